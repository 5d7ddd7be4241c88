#pragma once
// Saving a text as a new file in the user's Downloads folder.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "rivo/result.h"

namespace rivo::commands {

// Every backslash, slash, colon, asterisk, question mark, double quote, <, >, | and control
// character (U+0000–U+001F, U+007F–U+009F) becomes one "_"; a lone surrogate or an invalid
// UTF-8 sequence becomes U+FFFD; nothing else changes.
std::string sanitise_file_name(std::string_view name);

struct NameParts {
  std::string stem;       // "export" where the name has none
  std::string extension;  // "txt" where the name has none
};

// Splits a sanitised name at its last dot (a leading dot belongs to the stem).
NameParts split_file_name(std::string_view name);

// The name tried for attempt `n`: "stem.ext" for n < 2, else "stem (n).ext".
std::string candidate_name(const NameParts& parts, long long n);

// Writes `contents` as a new file in `folder` under the sanitised `fileName`, numbered while the
// name is taken, and returns the file's full path. The file appears under its final name only
// when completely written; an existing entry (also a symbolic link) is never replaced or followed.
Result<std::string> save_download_into(const std::filesystem::path& folder,
                                       std::string_view fileName, std::string_view contents);

// The same into the user's Downloads folder, created when missing ("unknown path" when the
// system names none).
Result<std::string> save_download(const std::optional<std::filesystem::path>& downloads,
                                  std::string_view fileName, std::string_view contents);

}  // namespace rivo::commands
