"""Arranges pg_dump's plain schema dump of the whole database as one readable file per schema.

pg_dump orders objects so that they can be restored: every table first, then every constraint,
every index, every policy, every grant, each in a block of its own, far from its table. A reader
wants each table with its constraints, indexes, row-level security, policies, triggers and grants
in one place, and each function with its owner and grants. So the dump is cut at pg_dump's entry
headers ("-- Name: …; Type: …; Schema: …; Owner: …") and the entries are regrouped by the object
they belong to, in name order, which depends neither on object ids nor on the order of the
migrations. The result is for reading and comparing, not for restoring.
"""
import re
from dataclasses import dataclass

HEADER = re.compile(
    r"^--\n-- Name: (?P<tag>.*?); Type: (?P<type>.*?); Schema: (?P<schema>.*?); Owner: (?P<owner>.*)\n--\n",
    re.M,
)
# What pg_dump writes between entries and after the last one: session settings, the restrict key
# (random per run), the closing comment.
NOISE_LINE = re.compile(r"SET \w+ = .*;|\\(?:un)?restrict \S+|-- PostgreSQL database dump complete|--|")
# The two blank lines pg_dump writes before the owner, an entry's last statement.
OWNER_GAP = re.compile(r"\n\n\n(ALTER [A-Z ]+ [^\n]* OWNER TO [^\n]+;)\Z")

# Where an entry stands within its object's block.
RANK = {
    "SCHEMA": 0, "TYPE": 0, "DOMAIN": 0, "TABLE": 0, "VIEW": 0, "MATERIALIZED VIEW": 0,
    "FUNCTION": 0, "PROCEDURE": 0, "AGGREGATE": 0, "COMMENT": 1, "SEQUENCE": 2,
    "SEQUENCE OWNED BY": 3, "DEFAULT": 4, "CONSTRAINT": 5, "CHECK CONSTRAINT": 5,
    "FK CONSTRAINT": 6, "INDEX": 7, "ROW SECURITY": 8, "POLICY": 9, "TRIGGER": 10, "RULE": 11,
    "ACL": 12, "DEFAULT ACL": 13, "EXTENSION": 14,
}
SECTIONS = [
    ("types", "Types and domains"),
    ("tables", "Tables, each with its constraints, indexes, row-level security, policies, triggers and grants"),
    ("sequences", "Sequences"),
    ("views", "Views, each with its grants"),
    ("functions", "Functions and procedures, each with its owner and grants"),
    ("other", "Other objects"),
]
RELATION_SECTION = {"TABLE": "tables", "VIEW": "views", "MATERIALIZED VIEW": "views"}
ROUTINES = ("FUNCTION", "PROCEDURE", "AGGREGATE")
# Entries named "<relation> <name>" by pg_dump.
ON_RELATION = ("DEFAULT", "CONSTRAINT", "CHECK CONSTRAINT", "FK CONSTRAINT", "POLICY", "TRIGGER", "RULE")
# The object of a COMMENT or ACL entry, from its name: "TABLE x", "COLUMN x.c", "FUNCTION f(…)", …
NAMED_OBJECT = re.compile(
    r"^(?:(?P<kind>SCHEMA|EXTENSION|TABLE|VIEW|MATERIALIZED VIEW|SEQUENCE|TYPE|DOMAIN|FUNCTION|PROCEDURE|"
    r"AGGREGATE|INDEX) (?P<name>.+)|COLUMN (?P<relation>[^.]+)\.(?P<column>.+)|"
    r"(?:CONSTRAINT|POLICY|TRIGGER|RULE) \S+ ON (?P<on>.+))$"
)
IDENTIFIER = r'(?:"(?:[^"]|"")+"|[^\s."(]+)'
INDEX_ON = re.compile(rf"^CREATE (?:UNIQUE )?INDEX \S+ ON (?:ONLY )?{IDENTIFIER}\.(?P<name>{IDENTIFIER}) USING ", re.M)
OWNED_BY = re.compile(rf"OWNED BY {IDENTIFIER}\.(?P<name>{IDENTIFIER})\.{IDENTIFIER};")
EXTENSION_IN = re.compile(rf"WITH SCHEMA (?P<name>{IDENTIFIER});")
# A routine's signature with its argument names, as its grants and comments name it.
ROUTINE_OWNER = re.compile(rf"^ALTER (?:FUNCTION|PROCEDURE|AGGREGATE) {IDENTIFIER}\.(?P<signature>.+) OWNER TO \S+;$", re.M)


class LayoutError(Exception):
    """The dump holds something this layout cannot place."""


@dataclass
class Entry:
    tag: str
    type: str
    schema: str
    body: str


def unquote(identifier):
    if identifier.startswith('"'):
        return identifier[1:-1].replace('""', '"')
    return identifier


def clean(body):
    lines = body.split("\n")
    while lines and NOISE_LINE.fullmatch(lines[-1]):
        lines.pop()
    return OWNER_GAP.sub(r"\n\1", "\n".join(lines).strip("\n"))


def entries(dump):
    heads = list(HEADER.finditer(dump))
    out = []
    for i, head in enumerate(heads):
        end = heads[i + 1].start() if i + 1 < len(heads) else len(dump)
        out.append(Entry(head["tag"], head["type"], head["schema"], clean(dump[head.end():end])))
    return out


def view_definitions(found):
    """pg_dump breaks a dependency loop of a view by a placeholder view and a later "_RETURN" rule
    that replaces it; a reader wants the real definition where the view stands."""
    rules = {(e.schema, e.tag[: -len(" _RETURN")]): e for e in found if e.type == "RULE" and e.tag.endswith(" _RETURN")}
    kept = []
    for e in found:
        if e.type == "RULE" and (e.schema, e.tag[: -len(" _RETURN")]) in rules:
            continue
        rule = rules.get((e.schema, e.tag)) if e.type in ("VIEW", "MATERIALIZED VIEW") else None
        if rule is not None:
            placeholder, gap, rest = e.body.partition(";\n")
            if not placeholder.startswith("CREATE VIEW ") or not rule.body.startswith("CREATE OR REPLACE VIEW "):
                raise LayoutError(f"view {e.schema}.{e.tag}: its placeholder and rule are not of the known form")
            e = Entry(e.tag, e.type, e.schema, "CREATE VIEW " + rule.body[len("CREATE OR REPLACE VIEW "):] + "\n" + rest)
        kept.append(e)
    return kept


def arrange(dump):
    """{schema name: [(section, group name, [entries])]} and the entries of no schema."""
    found = view_definitions(entries(dump))
    relations = {(e.schema, e.tag): RELATION_SECTION[e.type] for e in found if e.type in RELATION_SECTION}
    sequence_owner = {}
    for e in found:
        if e.type == "SEQUENCE OWNED BY":
            owner = OWNED_BY.search(e.body)
            if owner and (e.schema, unquote(owner["name"])) in relations:
                sequence_owner[(e.schema, e.tag)] = unquote(owner["name"])
    # pg_dump names a routine by its argument types, its grants and comments by the names too.
    routine_group = {}
    for e in found:
        if e.type in ROUTINES:
            owner = ROUTINE_OWNER.search(e.body)
            if not owner:
                raise LayoutError(f"routine {e.schema}.{e.tag}: no owner in its statement")
            routine_group[(e.schema, e.tag)] = routine_group[(e.schema, owner["signature"])] = owner["signature"]
    extension_schema = {}
    for e in found:
        if e.type == "EXTENSION":
            place = EXTENSION_IN.search(e.body)
            if not place:
                raise LayoutError(f"extension {e.tag}: no schema in its statement")
            extension_schema[e.tag] = unquote(place["name"])

    def relation_group(schema, name):
        if (schema, name) not in relations:
            raise LayoutError(f"{schema}.{name}: no table or view of that name in the dump")
        return relations[(schema, name)], name

    def place(e):
        """(schema, section, group, order within the group); schema None: the cluster's own."""
        if e.type == "SCHEMA":
            return e.tag, "schema", "", (0, "")
        if e.type == "EXTENSION":
            return extension_schema[e.tag], "schema", "", (RANK["EXTENSION"], e.tag, 0)
        if e.type == "DEFAULT ACL":
            return (None if e.schema == "-" else e.schema), "schema", "", (RANK["DEFAULT ACL"], e.tag)
        if e.type in ("COMMENT", "ACL"):
            named = NAMED_OBJECT.match(e.tag)
            if not named:
                return e.schema, "other", f"{e.type} {e.tag}", (0, e.tag)
            kind, name = named["kind"], named["name"]
            if kind == "SCHEMA":
                return name, "schema", "", (RANK[e.type], e.tag)
            if kind == "EXTENSION":
                return extension_schema[name], "schema", "", (RANK["EXTENSION"], name, 1)
            if kind in ROUTINES:
                if (e.schema, name) not in routine_group:
                    raise LayoutError(f"{e.schema}.{name}: no routine of that signature in the dump")
                return e.schema, "functions", routine_group[(e.schema, name)], (RANK[e.type], e.tag)
            if kind in ("TYPE", "DOMAIN"):
                return e.schema, "types", name, (RANK[e.type], e.tag)
            if kind == "SEQUENCE" and (e.schema, name) not in sequence_owner:
                return e.schema, "sequences", name, (RANK[e.type], e.tag)
            if kind == "SEQUENCE":
                return e.schema, *relation_group(e.schema, sequence_owner[(e.schema, name)]), (RANK[e.type], e.tag)
            if kind == "INDEX":
                return e.schema, "other", e.tag, (RANK[e.type], e.tag)
            relation = name or named["relation"] or named["on"]
            return e.schema, *relation_group(e.schema, relation), (RANK[e.type], e.tag)
        if e.type in ROUTINES:
            return e.schema, "functions", routine_group[(e.schema, e.tag)], (0, e.tag)
        if e.type in ("TYPE", "DOMAIN"):
            return e.schema, "types", e.tag, (0, e.tag)
        if e.type in RELATION_SECTION:
            return e.schema, RELATION_SECTION[e.type], e.tag, (0, e.tag)
        if e.type in ("SEQUENCE", "SEQUENCE OWNED BY"):
            owner = sequence_owner.get((e.schema, e.tag))
            if owner is None:
                return e.schema, "sequences", e.tag, (RANK[e.type], e.tag)
            return e.schema, *relation_group(e.schema, owner), (RANK[e.type], e.tag)
        if e.type == "ROW SECURITY":
            return e.schema, *relation_group(e.schema, e.tag), (RANK[e.type], e.tag)
        if e.type in ON_RELATION:
            return e.schema, *relation_group(e.schema, e.tag.split(" ", 1)[0]), (RANK[e.type], e.tag)
        if e.type == "INDEX":
            on = INDEX_ON.search(e.body)
            if not on:
                raise LayoutError(f"index {e.schema}.{e.tag}: no table in its statement")
            return e.schema, *relation_group(e.schema, unquote(on["name"])), (RANK[e.type], e.tag)
        return e.schema, "other", f"{e.type} {e.tag}", (0, e.tag)

    placed = {}
    for e in found:
        schema, section, group, order = place(e)
        placed.setdefault(schema, {}).setdefault((section, group), []).append((order, e))
    return placed


def render_schema(schema, groups):
    header = groups.pop(("schema", ""), [])
    lines = [
        f"-- The schema {schema} as a new instance has it after every migration in backend/sql/: its tables",
        "-- with their constraints, indexes, row-level security, policies, triggers and grants, its views",
        "-- and its functions with their current bodies, each object in one place, in name order.",
        "-- Generated by scripts/schema-snapshot from a fresh instance; do not edit. A change of the schema",
        "-- is a new migration; then run scripts/schema-snapshot, which rewrites this folder.",
        "",
    ]
    lines += [e.body + "\n" for _, e in sorted(header, key=lambda pair: pair[0])]
    for section, title in SECTIONS:
        names = sorted(group for (s, group) in groups if s == section)
        if not names:
            continue
        lines += [f"-- {title}", "-- " + "=" * 96, ""]
        for name in names:
            members = sorted(groups[(section, name)], key=lambda pair: pair[0])
            lines += [f"-- {schema}.{name}", ""] + [e.body + "\n" for _, e in members]
    return "\n".join(lines).rstrip("\n") + "\n"


def render_cluster(roles_dump, groups):
    """The roles and their memberships (pg_dumpall --roles-only without passwords) and privileges
    by default of no schema."""
    kept = [line for line in roles_dump.splitlines() if re.match(r"(CREATE ROLE|ALTER ROLE|GRANT) ", line)]
    lines = [
        "-- The cluster's roles and their memberships as a new instance has them after every migration in",
        "-- backend/sql/ (without passwords). Generated by scripts/schema-snapshot; do not edit.",
        "",
    ] + kept
    defaults = [e.body for members in groups.values() for _, e in sorted(members, key=lambda pair: pair[0])]
    if defaults:
        lines += ["", "-- Privileges by default in every schema", ""] + defaults
    return "\n".join(lines) + "\n"


def snapshot(dump, roles_dump):
    """{file name: text} for the dump of the whole database and of its roles."""
    placed = arrange(dump)
    files = {"roles.sql": render_cluster(roles_dump, placed.pop(None, {}))}
    for schema, groups in placed.items():
        if not re.fullmatch(r"[a-z_][a-z0-9_]*", schema) or schema == "roles":
            raise LayoutError(f'schema "{schema}": no plain file name for it')
        files[f"{schema}.sql"] = render_schema(schema, groups)
    return files
