#pragma once
#include <filesystem>

#include "asset_table_source.h"
#include "brotli_compress.h"
#include "page_files.h"
#include "rivo/result.h"

namespace rivo::tools {

// Compresses every file, lays out the perfect hash and hashes the entry script. The page must have
// "/index.html", and the script it loads must be one of the files. The shipped table uses the
// smallest streams; a test host that packs a folder at start wants a fast pack instead.
Result<PackedTable> packPage(std::vector<PageFile> files,
                             int brotliQuality = kHighestBrotliQuality);

Result<PackedTable> packPageFolder(const std::filesystem::path& root,
                                   int brotliQuality = kHighestBrotliQuality);

}  // namespace rivo::tools
