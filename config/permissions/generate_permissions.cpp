// Build-time generator: reads the readable permission table (permissions.json), expands every
// module's allow-/deny- permission pairs, resolves the grant lists ahead of time and writes the
// constants of the permission set as C++ rows (see permission_rows.h).
//
//   generate_permissions <permissions.json> <output.cpp>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// One permission of a manifest. The command lists hold bare names such as "remove_at", without the
// "plugin:" prefix. A scope is unset when the input lacks the key, which differs from a present
// but empty array: the latter still opens a global scope entry for the module in generate().
struct Permission {
  std::string identifier;
  std::vector<std::string> allowCommands;
  std::vector<std::string> denyCommands;
  std::optional<json> scopeAllow;
  std::optional<json> scopeDeny;
};

// The key is what references name, while the module goes into the full command names. The two can
// differ: the manifest "core:menu" has the module "menu", so its commands become
// "plugin:menu|...".
struct Manifest {
  std::string key;
  std::string module;  // empty for the built-in namespace itself
  std::vector<std::string> defaultSet;
  std::map<std::string, Permission> permissions;
};

// One entry of "grants" without its permission list. generate() stores a copy under every command
// the entry reaches; remoteUrl stays empty unless remote is set.
struct Grant {
  std::vector<std::string> windows;
  std::vector<std::string> webviews;
  bool remote = false;
  std::string remoteUrl;
};

// Throws instead of exiting, so that main reports each failure in one place and returns 1.
[[noreturn]] void fail(const std::string& message) {
  throw std::runtime_error(message);
}

// Used for permission identifiers only: the command "remove_at" yields "allow-remove-at", but the
// command keeps its underscore in the rows.
std::string hyphenated(std::string name) {
  for (auto& c : name) {
    if (c == '_') c = '-';
  }
  return name;
}

// A missing field counts as an empty list, so optional lists need no check by the caller. An item
// that is not a string makes get throw, which ends the run.
std::vector<std::string> stringList(const json& node, const char* field) {
  std::vector<std::string> out;
  if (!node.contains(field)) return out;
  for (const auto& item : node.at(field)) out.push_back(item.get<std::string>());
  return out;
}

// Lists are written as one space-separated string and split again at run time, so a name with a
// space in it would come back as two entries.
void checkWord(const std::string& text) {
  if (text.find_first_of(" \t\n\"\\") != std::string::npos)
    fail("unexpected character in: " + text);
}

// Builds the map that references are resolved against. The sorted map also fixes the order of the
// generated rows, whatever order the input lists the manifests in.
std::map<std::string, Manifest> readManifests(const json& root) {
  std::map<std::string, Manifest> manifests;
  for (const auto& node : root.at("manifests")) {
    Manifest m;
    m.key = node.at("key").get<std::string>();
    m.module = node.value("module", std::string());
    m.defaultSet = stringList(node, "defaultSet");
    for (const auto& command : stringList(node, "commands")) {
      checkWord(command);
      // The full name is "plugin:<module>|<command>", so a command cannot be addressed without a
      // module.
      if (m.module.empty()) fail("commands without a module in " + m.key);
      Permission allow{"allow-" + hyphenated(command), {command}, {}, {}, {}};
      Permission deny{"deny-" + hyphenated(command), {}, {command}, {}, {}};
      // emplace keeps an existing entry, so a command listed twice still gives a single allow/deny
      // pair.
      m.permissions.emplace(allow.identifier, allow);
      m.permissions.emplace(deny.identifier, deny);
    }
    // Extras come after the generated pairs, so an extra that reuses an identifier such as
    // "allow-log" of a listed command is caught as a duplicate below.
    for (const auto& extra : node.value("extraPermissions", json::array())) {
      Permission p;
      p.identifier = extra.at("identifier").get<std::string>();
      p.allowCommands = stringList(extra, "allowCommands");
      p.denyCommands = stringList(extra, "denyCommands");
      if (extra.contains("scopeAllow")) p.scopeAllow = extra.at("scopeAllow");
      if (extra.contains("scopeDeny")) p.scopeDeny = extra.at("scopeDeny");
      if (!m.permissions.emplace(p.identifier, p).second) fail("duplicate " + p.identifier);
    }
    // Default members are joined with spaces as well, so they obey the same character rule as
    // commands.
    for (const auto& member : m.defaultSet) checkWord(member);
    if (!manifests.emplace(m.key, m).second) fail("duplicate manifest " + m.key);
  }
  return manifests;
}

// A reference is "<manifest>:<permission>" (split at the last colon) or, inside a manifest's own
// default set, a bare permission identifier. "default" names the manifest's default set.
std::pair<std::string, std::string> splitReference(const std::string& ref, const std::string& own) {
  // The last colon is the right one because manifest keys can hold colons themselves:
  // "core:menu:default" splits into "core:menu" and "default".
  auto colon = ref.rfind(':');
  if (colon == std::string::npos) return {own, ref};
  return {ref.substr(0, colon), ref.substr(colon + 1)};
}

// Turns references into concrete permissions. It keeps a reference to the manifest map, which must
// outlive it; in generate() both are locals, with the map declared first.
class Resolver {
 public:
  explicit Resolver(const std::map<std::string, Manifest>& manifests) : manifests_(manifests) {}

  // Every (manifest, permission) that `ref` stands for, each once.
  void expand(const std::string& ref, const std::string& own,
              std::set<std::pair<std::string, std::string>>& out, int depth = 0) const {
    // Stops default sets that refer to each other in a circle, which would otherwise recurse
    // without end. A grant's own reference starts at depth 0 and each nested default set adds one.
    if (depth > 16) fail("permission sets nest too deeply at " + ref);
    auto [key, id] = splitReference(ref, own);
    auto it = manifests_.find(key);
    if (it == manifests_.end()) fail("unknown manifest in reference " + ref);
    if (id == "default") {
      // Members are expanded with this manifest as their owner, so the bare "allow-open-url" in
      // the set of "opener" becomes ("opener", "allow-open-url").
      for (const auto& member : it->second.defaultSet) expand(member, key, out, depth + 1);
      return;
    }
    if (!it->second.permissions.count(id)) fail("unknown permission " + ref);
    out.emplace(key, id);
  }

 private:
  const std::map<std::string, Manifest>& manifests_;
};

// The counterpart of words() in permission_set.cpp. An empty list becomes an empty string, which
// words() turns back into an empty list.
std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& item : items) {
    if (!out.empty()) out += ' ';
    out += item;
  }
  return out;
}

// C++ string literal of `text` (raw literal; the delimiter cannot occur in our JSON).
std::string literal(const std::string& text) {
  // A raw literal ends at the first closing delimiter, so such text would break the generated
  // source. Otherwise quotes and backslashes in the JSON need no escaping: main becomes
  // R"rivo(main)rivo".
  if (text.find(")rivo\"") != std::string::npos) fail("text holds the literal delimiter");
  return "R\"rivo(" + text + ")rivo\"";
}

// Writes one row per pair of command and grant. Rows of one command stay together, in the order
// their grants were added, and that order carries over into the run-time set.
void writeGrantRows(std::ostream& out, const char* name,
                    const std::map<std::string, std::vector<Grant>>& commands) {
  out << "constexpr GrantRow " << name << "[] = {\n";
  for (const auto& [command, grants] : commands) {
    for (const auto& g : grants) {
      out << "    {" << literal(command) << ", " << literal(joined(g.windows)) << ", "
          << literal(joined(g.webviews)) << ", " << (g.remote ? "true" : "false") << ", "
          << literal(g.remoteUrl) << "},\n";
    }
  }
  if (commands.empty()) out << "    {\"\", \"\", \"\", false, \"\"},\n";
  out << "};\n";
}

std::string generate(const json& root) {
  const auto manifests = readManifests(root);
  Resolver resolver(manifests);

  // Both maps are keyed by the full command name; a command gets one Grant for each grant entry
  // and permission that names it.
  std::map<std::string, std::vector<Grant>> allowed;
  std::map<std::string, std::vector<Grant>> denied;
  std::map<std::string, std::pair<json, json>> globalScopes;  // module -> (allow, deny)

  for (const auto& node : root.at("grants")) {
    Grant grant;
    grant.windows = stringList(node, "windows");
    grant.webviews = stringList(node, "webviews");
    for (const auto& w : grant.windows) checkWord(w);
    for (const auto& w : grant.webviews) checkWord(w);
    const auto context = node.value("context", std::string("local"));
    if (context == "remote") {
      grant.remote = true;
      grant.remoteUrl = node.at("remoteUrl").get<std::string>();
    } else if (context != "local") {
      fail("unknown grant context " + context);
    }
    // The set is fresh for each grant entry: a permission reached both directly and through a
    // default set counts once here, while a second entry naming it adds its own rows.
    std::set<std::pair<std::string, std::string>> granted;
    // A grant has no manifest of its own, so its references need the "<manifest>:" part; a bare
    // name would be looked up under an empty key.
    for (const auto& ref : stringList(node, "permissions")) resolver.expand(ref, "", granted);
    for (const auto& [key, id] : granted) {
      // Neither lookup can miss, because expand has already rejected unknown manifests and
      // permissions.
      const auto& manifest = manifests.at(key);
      const auto& p = manifest.permissions.at(id);
      const bool hasCommands = !p.allowCommands.empty() || !p.denyCommands.empty();
      // The tables carry scopes per module only. A scope meant for particular commands would
      // spread to the whole module, so the combination stops the build.
      if ((p.scopeAllow || p.scopeDeny) && hasCommands) {
        fail("command-bound scopes are not supported: " + key + ":" + id);
      }
      for (const auto& c : p.allowCommands) {
        allowed["plugin:" + manifest.module + "|" + c].push_back(grant);
      }
      for (const auto& c : p.denyCommands) {
        denied["plugin:" + manifest.module + "|" + c].push_back(grant);
      }
      if (p.scopeAllow || p.scopeDeny) {
        // A new entry starts as two JSON nulls. Making both arrays lets the side without entries
        // be written as "[]" instead of "null".
        auto& [allow, deny] = globalScopes[manifest.module];
        if (allow.is_null()) allow = json::array();
        if (deny.is_null()) deny = json::array();
        if (p.scopeAllow) {
          for (const auto& v : *p.scopeAllow) allow.push_back(v);
        }
        if (p.scopeDeny) {
          for (const auto& v : *p.scopeDeny) deny.push_back(v);
        }
      }
    }
  }

  std::ostringstream out;
  out << "// Generated by generate_permissions from config/permissions/permissions.json. Do not "
         "edit.\n"
      << "#include \"permission_rows.h\"\n\n"
      << "namespace rivo::config::generated {\nnamespace {\n\n";

  out << "constexpr ManifestRow kManifests[] = {\n";
  for (const auto& [key, m] : manifests) {
    out << "    {" << literal(key) << ", " << literal(joined(m.defaultSet)) << "},\n";
  }
  out << "};\n\n";

  out << "constexpr PermissionRow kPermissions[] = {\n";
  for (const auto& [key, m] : manifests) {
    // An absent allow scope is written as empty text, which the reader takes as unset, whereas an
    // empty array is written as "[]". The deny scope has no column here and reaches the output
    // only through the global scopes.
    for (const auto& [id, p] : m.permissions) {
      out << "    {" << literal(key) << ", " << literal(id) << ", "
          << literal(joined(p.allowCommands)) << ", " << literal(joined(p.denyCommands)) << ", "
          << literal(p.scopeAllow ? p.scopeAllow->dump() : std::string()) << "},\n";
    }
  }
  out << "};\n\n";

  writeGrantRows(out, "kAllowed", allowed);
  out << "\n";
  writeGrantRows(out, "kDenied", denied);
  out << "\n";

  out << "constexpr GlobalScopeRow kGlobalScopes[] = {\n";
  for (const auto& [module, lists] : globalScopes) {
    out << "    {" << literal(module) << ", " << literal(lists.first.dump()) << ", "
        << literal(lists.second.dump()) << "},\n";
  }
  if (globalScopes.empty()) out << "    {\"\", \"[]\", \"[]\"},\n";
  out << "};\n\n}  // namespace\n\n";

  // Counts rows, not commands: one command with two grants adds 2. The placeholder row is not
  // counted, so an empty table gets a span of length 0.
  std::size_t allowedRows = 0;
  for (const auto& entry : allowed) allowedRows += entry.second.size();
  std::size_t deniedRows = 0;
  for (const auto& entry : denied) deniedRows += entry.second.size();
  // A missing key means that local application commands need no grant.
  const bool checksApp = root.value("checksAppCommands", false);
  // Empty tables still hold one placeholder row (C++ has no empty arrays); the spans leave it out.
  out << "const Tables& tables() {\n"
      << "  static const Tables t{kManifests, kPermissions,\n"
      << "                        std::span<const GrantRow>(kAllowed, " << allowedRows << "),\n"
      << "                        std::span<const GrantRow>(kDenied, " << deniedRows << "),\n"
      << "                        std::span<const GlobalScopeRow>(kGlobalScopes, "
      << globalScopes.size() << "),\n"
      << "                        " << (checksApp ? "true" : "false") << "};\n"
      << "  return t;\n}\n\n}  // namespace rivo::config::generated\n";

  std::cerr << "permissions: " << manifests.size() << " manifests, " << allowed.size()
            << " allowed commands\n";
  return out.str();
}

}  // namespace

// Returns 2 for wrong usage and 1 for any failure while reading, resolving or writing, so a build
// step can stop on it.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: generate_permissions <permissions.json> <output.cpp>\n";
    return 2;
  }
  try {
    std::ifstream in(argv[1]);
    if (!in) fail(std::string("cannot read ") + argv[1]);
    const auto code = generate(json::parse(in));
    // The code goes to a temporary file beside the target and is renamed at the end, so a failed
    // write does not leave a half-written source at the output path.
    const std::string tmp = std::string(argv[2]) + ".tmp";
    {
      std::ofstream out(tmp, std::ios::trunc);
      out << code;
      // Write errors may show only when the buffer is emptied, hence the explicit flush. The
      // enclosing block then closes the file before the rename.
      if (!out.flush()) fail(std::string("cannot write ") + tmp);
    }
    if (std::rename(tmp.c_str(), argv[2]) != 0) fail(std::string("cannot write ") + argv[2]);
  } catch (const std::exception& e) {
    std::cerr << "generate_permissions: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
