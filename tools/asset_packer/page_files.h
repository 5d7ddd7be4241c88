#pragma once
// Reading the page build output folder into (key, bytes) pairs.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "rivo/result.h"

namespace rivo::tools {

struct PageFile {
  std::string key;  // "/" + the path relative to the folder, "/" separated
  std::vector<std::uint8_t> bytes;
};

// Every regular file under `root`, sorted by key so that the output does not depend on the order
// in which the file system lists them.
Result<std::vector<PageFile>> readPageFiles(const std::filesystem::path& root);

Result<std::vector<std::uint8_t>> readFileBytes(const std::filesystem::path& file);

}  // namespace rivo::tools
