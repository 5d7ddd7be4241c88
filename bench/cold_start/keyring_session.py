#!/usr/bin/python3
"""Sets the host's stored session aside in the keyring and puts it back, so that the cold start
bench can start the host signed out and signed in by turns, with the same keyring:
    keyring_session.py aside FILE   every entry of the host's credential schema into FILE, and out
                                    of the keyring (nothing to do when none is there)
    keyring_session.py back FILE    the entries of FILE into the keyring again, FILE removed
Debian's own Python, which has the GObject bindings (python3-gi)."""
import json
import os
import sys

import gi

gi.require_version("Secret", "1")
from gi.repository import Secret  # noqa: E402

SCHEMA = Secret.Schema.new(
    "com.belura.rivo.Credential",
    Secret.SchemaFlags.NONE,
    {name: Secret.SchemaAttributeType.STRING for name in ("service", "user", "target")},
)
FLAGS = Secret.SearchFlags.ALL | Secret.SearchFlags.UNLOCK | Secret.SearchFlags.LOAD_SECRETS


def aside(path):
    entries = []
    for item in Secret.password_search_sync(SCHEMA, {}, FLAGS, None):
        attributes = {k: v for k, v in item.get_attributes().items() if k in ("service", "user", "target")}
        entries.append({"attributes": attributes, "label": item.get_label(), "secret": item.retrieve_secret_sync(None).get_text()})
    if not entries:
        return
    with open(path, "w", encoding="utf-8") as out:
        json.dump(entries, out)
    for entry in entries:
        Secret.password_clear_sync(SCHEMA, entry["attributes"], None)


def back(path):
    if not os.path.exists(path):
        return
    with open(path, encoding="utf-8") as kept:
        entries = json.load(kept)
    for entry in entries:
        Secret.password_store_sync(SCHEMA, entry["attributes"], Secret.COLLECTION_DEFAULT, entry["label"], entry["secret"], None)
    os.remove(path)


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("aside", "back"):
        sys.exit(__doc__)
    (aside if sys.argv[1] == "aside" else back)(sys.argv[2])
