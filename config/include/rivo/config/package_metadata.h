/*
 * Declares a semantic version, with its parsing, text form and ordering, and the package record
 * that carries one. Parsing returns a Result, so callers must check for failure before using the
 * version.
 */
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rivo/result.h"

namespace rivo::config {

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> preRelease;
  // Plays no part in compare: 1.0.0+a and 1.0.0+b rank equal.
  std::vector<std::string> buildMetadata;

  std::string toString() const;
  // Precedence as semantic versioning defines it (build metadata ignored).
  int compare(const SemanticVersion& other) const;
};

Result<SemanticVersion> parseSemanticVersion(std::string_view text);

struct PackageMetadata {
  std::string name;
  SemanticVersion version;
  std::string authors;
  std::string description;
  std::string shortName;
};

}  // namespace rivo::config
