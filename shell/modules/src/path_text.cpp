/*
 * Takes "/"-separated paths apart and rebuilds them purely as text. join and resolve glue their
 * parts into one string and leave the clean-up to normalize, while dirname, extname and basename
 * work on the path as written, less its trailing slashes. The internal helpers return views into
 * their argument, so the public functions copy the outcome into a string before that text can go
 * away.
 */
#include "path_text.h"

namespace rivo::shell::modules::path_text {
namespace {

// Stops at one character so that the root survives: "/a//" becomes "/a" and "//" becomes "/".
std::string_view withoutTrailingSlashes(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return path;
}

// For "/" this is empty, which extname and basename then report as an error.
std::string_view lastComponent(std::string_view path) {
  path = withoutTrailingSlashes(path);
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool isAbsolute(std::string_view path) {
  return path.starts_with('/');
}

std::string normalize(std::string_view path) {
  const bool absolute = isAbsolute(path);
  const bool trailing = path.ends_with('/');
  std::vector<std::string_view> kept;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view segment = path.substr(start, end - start);
    start = end + 1;
    if (segment.empty() || segment == ".") continue;
    if (segment == "..") {
      // A ".." removes the name before it but never another "..": "a/../../b" gives "../b", while
      // "/../a" gives "/a".
      if (!kept.empty() && kept.back() != "..") {
        kept.pop_back();
      } else if (!absolute) {
        kept.push_back(segment);  // a relative path may climb above its start
      }
      continue;
    }
    kept.push_back(segment);
  }
  std::string out = absolute ? "/" : "";
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) out += '/';
    out += kept[i];
  }
  if (out.empty()) out = ".";
  if (trailing && out != "/") out += '/';
  return out;
}

std::string join(const std::vector<std::string>& parts) {
  std::string joined;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!joined.empty()) joined += '/';
    joined += part;
  }
  return normalize(joined);
}

std::string resolve(const std::vector<std::string>& parts, std::string_view cwd) {
  std::string resolved;
  // Walks from the right and stops at the first absolute part: {"/a", "/c", "d"} gives "/c/d".
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    if (it->empty()) continue;
    if (!resolved.empty()) resolved.insert(0, 1, '/');
    resolved.insert(0, *it);
    if (isAbsolute(*it)) break;
  }
  if (!isAbsolute(resolved)) resolved = std::string(cwd) + "/" + resolved;
  return std::string(withoutTrailingSlashes(normalize(resolved)));
}

Result<std::string> dirname(std::string_view path) {
  const std::string_view trimmed = withoutTrailingSlashes(path);
  if (trimmed.empty() || trimmed == "/") return Error{"Couldn't get the parent directory"};
  const auto slash = trimmed.rfind('/');
  if (slash == std::string_view::npos) return std::string(".");
  // A slash at index 0 is kept, so the parent of "/a" is "/" and not an empty string.
  return std::string(withoutTrailingSlashes(trimmed.substr(0, slash == 0 ? 1 : slash)));
}

Result<std::string> extname(std::string_view path) {
  const std::string_view name = lastComponent(path);
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size())
    return Error{"Couldn't get the extension of the file"};
  return std::string(name.substr(dot + 1));
}

Result<std::string> basename(std::string_view path, std::string_view ext) {
  std::string_view name = lastComponent(path);
  if (name.empty() || name == "/" || name == "." || name == "..")
    return Error{"Couldn't get the basename"};
  // A name equal to `ext` stays whole, so ".txt" without ".txt" is not empty.
  if (!ext.empty() && name.size() > ext.size() && name.ends_with(ext))
    name.remove_suffix(ext.size());
  return std::string(name);
}

}  // namespace rivo::shell::modules::path_text
