// asset_packer <page build folder> <output .cpp>
// Writes the C++ source of the embedded asset table (atomically, so a failed run leaves no half
// file).
#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>

#include "pack.h"

namespace {

rivo::Status writeAtomically(const std::filesystem::path& file, const std::string& content) {
  std::error_code ec;
  // The error code is not examined here: if the folder is still missing, opening the temporary
  // file fails and the write check reports it.
  std::filesystem::create_directories(file.parent_path(), ec);
  // Sits beside the target, so the rename stays within one folder and replaces the old file in one
  // step.
  const std::filesystem::path temp = file.string() + ".tmp";
  {
    // The inner scope closes the stream before the file is renamed.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) return rivo::Error{"cannot write " + temp.string()};
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) return rivo::Error{"cannot replace " + file.string() + ": " + ec.message()};
  return rivo::okStatus();
}

}  // namespace

int main(int argc, char** argv) {
  // Wrong usage exits with 2, a failed pack or write with 1.
  if (argc != 3) {
    std::fprintf(stderr, "usage: asset_packer <page build folder> <output .cpp>\n");
    return 2;
  }
  rivo::Result<rivo::tools::PackedTable> table = rivo::tools::packPageFolder(argv[1]);
  if (!table) {
    std::fprintf(stderr, "asset_packer: %s\n", table.error().c_str());
    return 1;
  }
  // Reached only with a complete table, so a packing error leaves the existing output untouched.
  const rivo::Status written =
      writeAtomically(argv[2], rivo::tools::assetTableSource(table.value()));
  if (!written) {
    std::fprintf(stderr, "asset_packer: %s\n", written.error().c_str());
    return 1;
  }
  return 0;
}
