#pragma once
#include <filesystem>

#include "asset_table_source.h"
#include "page_files.h"
#include "rivo/result.h"

namespace rivo::tools {

// Compresses every file, lays out the perfect hash and hashes the entry script. The page must have
// "/index.html", and the script it loads must be one of the files.
Result<PackedTable> packPage(std::vector<PageFile> files);

Result<PackedTable> packPageFolder(const std::filesystem::path& root);

}  // namespace rivo::tools
