// save_download's naming, numbering and file creation in a scratch folder.
#include "rivo/commands/save_download.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "temp_folder.h"

namespace rivo::commands {
namespace {

using testing::TempFolder;

// Binary mode and a whole-buffer copy bring NUL bytes and line ends back unchanged. A file that
// cannot be opened reads as an empty string.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The stream is a temporary, so the file is flushed and closed when the statement ends and can be
// read straight after.
void writeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Replacement counts code points, not bytes: U+0080 takes two bytes and becomes a single
// underscore, while U+00A0 just above the control range is kept. Literals are split before a "d"
// or "b" because a hex escape would otherwise take that letter in as another digit.
TEST(SanitiseFileName, ReplacesForbiddenAndControlCharactersOneForOne) {
  // The fields are std::string because one input begins with a NUL, at which a C string would end.
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"a\\b/c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
      {std::string("\0", 1) + "\x1F\x7F", "___"},
      {"\xC2\x80x\xC2\x85y\xC2\x9F", "_x_y_"},  // U+0080, U+0085, U+009F
      {"\xC2\xA0 S\xC3\xBC"
       "d \xE2\x82\xAC",
       "\xC2\xA0 S\xC3\xBC"
       "d \xE2\x82\xAC"},  // kept
      {"\t\r\n", "___"},
      {"  lead and trail  ", "  lead and trail  "},
      {"a\xED\xA0\x80"
       "b\xED\xBF\xBF",
       "a\xEF\xBF\xBD"
       "b\xEF\xBF\xBD"},  // lone surrogates: one U+FFFD each
      {"x\xFF\xE2\x82.csv", "x\xEF\xBF\xBD\xEF\xBF\xBD.csv"},
      {"...", "..."},
      {"Leads-Nord/S\xC3\xBC"
       "d: 2025.csv",
       "Leads-Nord_S\xC3\xBC"
       "d_ 2025.csv"},
  };
  for (const auto& c : cases) EXPECT_EQ(sanitise_file_name(c.in), c.out) << c.in;
}

// The split is at the last dot, so "archive.tar.gz" gives "archive.tar" and "gz". A name whose
// only dot comes first, like ".csv", is all stem and gets the default "txt". A trailing dot means
// an extension that is present but empty, so "a." does not get the default.
TEST(SplitFileName, StemAndExtensionWithDefaults) {
  const struct {
    const char* name;
    const char* stem;
    const char* extension;
  } cases[] = {
      {"report", "report", "txt"},
      {"", "export", "txt"},
      {".", "export", "txt"},
      {"..", "export", "txt"},
      {".csv", ".csv", "txt"},
      {"a.", "a", ""},
      {"archive.tar.gz", "archive.tar", "gz"},
      {"a.csv", "a", "csv"},
      {"...", "..", ""},
  };
  for (const auto& c : cases) {
    const auto parts = split_file_name(c.name);
    EXPECT_EQ(parts.stem, c.stem) << c.name;
    EXPECT_EQ(parts.extension, c.extension) << c.name;
  }
  // Number 1 stands for the plain name without a suffix. The dot is written even before an empty
  // extension, so "a." survives being split and joined again.
  EXPECT_EQ(candidate_name({"a", ""}, 1), "a.");
  EXPECT_EQ(candidate_name({"a", "csv"}, 12), "a (12).csv");
}

// Runs cleaning, splitting and numbering together. With "a.csv" and "a (2).csv" taken, the first
// free candidate is number 3.
TEST(SaveDownload, WritesUnderTheNamesOfTheExamples) {
  const struct {
    std::vector<std::string> taken;
    std::string fileName;
    std::string writtenAs;
  } cases[] = {
      {{},
       "Leads-Nord/S\xC3\xBC"
       "d: 2025.csv",
       "Leads-Nord_S\xC3\xBC"
       "d_ 2025.csv"},
      {{}, "report", "report.txt"},
      {{}, "", "export.txt"},
      {{}, ".csv", ".csv.txt"},
      {{"archive.tar.gz"}, "archive.tar.gz", "archive.tar (2).gz"},
      {{"a.csv", "a (2).csv"}, "a.csv", "a (3).csv"},
  };
  for (const auto& c : cases) {
    // A new folder for each case keeps files of earlier cases from shifting the numbers.
    TempFolder folder;
    for (const auto& name : c.taken) writeFile(folder.path() / name, "old");
    auto path = save_download_into(folder.path(), c.fileName, "inhalt");
    ASSERT_TRUE(path) << path.error();
    EXPECT_EQ(path.value(), (folder.path() / c.writtenAs).string());
    EXPECT_EQ(readFile(folder.path() / c.writtenAs), "inhalt");
    // Taken names must keep their old contents, as a save adds a file and replaces none.
    for (const auto& name : c.taken) EXPECT_EQ(readFile(folder.path() / name), "old");
    // One entry more than before the save: the new file and nothing else.
    EXPECT_EQ(folder.entries().size(), c.taken.size() + 1) << "no temporary file is left";
  }
}

// The first save takes "x.csv". The second finds that name used and number 2 occupied by a folder,
// so it gets 3, and the third gets 4.
TEST(SaveDownload, RepeatedSavesNumberOnAndFoldersCountAsTaken) {
  TempFolder folder;
  std::filesystem::create_directory(folder.path() / "x (2).csv");
  EXPECT_EQ(save_download_into(folder.path(), "x.csv", "1").value(),
            (folder.path() / "x.csv").string());
  EXPECT_EQ(save_download_into(folder.path(), "x.csv", "2").value(),
            (folder.path() / "x (3).csv").string());
  EXPECT_EQ(save_download_into(folder.path(), "x.csv", "3").value(),
            (folder.path() / "x (4).csv").string());
  EXPECT_EQ(readFile(folder.path() / "x.csv"), "1");
  // The folder must still be a folder, not replaced by a file of that name.
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "x (2).csv"));
}

TEST(SaveDownload, ContentsAreWrittenByteForByte) {
  // Covers no bytes at all, a byte order mark with CRLF line ends, and an embedded NUL. The
  // explicit length 8 is 3 + 1 + 4 bytes; without it the string would stop at the NUL.
  const std::string contents[] = {"", "\xEF\xBB\xBFName;Ort\r\nA;B\r\n",
                                  std::string("nul\0byte", 8)};
  for (const auto& text : contents) {
    TempFolder folder;
    auto path = save_download_into(folder.path(), "e.csv", text);
    ASSERT_TRUE(path) << path.error();
    EXPECT_EQ(readFile(path.value()), text);
  }
}

// A link counts as a taken name even when its target does not exist, so both saves move on to
// number 2.
TEST(SaveDownload, NeverFollowsOrReplacesSymbolicLinks) {
  TempFolder folder;
  TempFolder elsewhere;
  // A dangling link: writing through it would create the target.
  std::filesystem::create_symlink(elsewhere.path() / "planted", folder.path() / "d.csv");
  // A link to an existing file: writing through it would overwrite the file.
  writeFile(elsewhere.path() / "victim", "keep me");
  std::filesystem::create_symlink(elsewhere.path() / "victim", folder.path() / "v.csv");

  auto dangling = save_download_into(folder.path(), "d.csv", "new");
  ASSERT_TRUE(dangling) << dangling.error();
  EXPECT_EQ(dangling.value(), (folder.path() / "d (2).csv").string());
  auto linked = save_download_into(folder.path(), "v.csv", "new");
  ASSERT_TRUE(linked) << linked.error();
  EXPECT_EQ(linked.value(), (folder.path() / "v (2).csv").string());

  // Had the dangling link been followed, "planted" would appear here beside "victim".
  EXPECT_EQ(elsewhere.entries(), (std::set<std::string>{"victim"}));
  EXPECT_EQ(readFile(elsewhere.path() / "victim"), "keep me");
  // The links themselves must remain too, since a rename over them would replace the link without
  // touching its target.
  EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "d.csv"));
  EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "v.csv"));
}

// Runs in a child process: a file-size limit of 4 bytes makes the write fail with EFBIG.
[[noreturn]] void saveOverTheSizeLimit(const std::filesystem::path& folder) {
  // The default action of SIGXFSZ ends the process; with the signal ignored, the write returns an
  // error that the code can report.
  std::signal(SIGXFSZ, SIG_IGN);
  // Soft and hard limit are both 4 bytes, so the 4096 bytes below cannot be written in full.
  const rlimit limit{4, 4};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  auto result = save_download_into(folder, "big.csv", std::string(4096, 'x'));
  // The verdict leaves the child as its exit code: 0 if the save failed with exactly this text,
  // otherwise 1.
  const bool expected = !result && result.error() == "File too large (os error 27)";
  ::_exit(expected ? 0 : 1);
}

TEST(SaveDownload, AFailedWriteLeavesNoFileBehind) {
  TempFolder folder;
  // The death test runs the call in a child process, so the size limit and the ignored signal do
  // not affect the other tests.
  EXPECT_EXIT(saveOverTheSizeLimit(folder.path()), ::testing::ExitedWithCode(0), "");
  // The parent looks into the folder after the child has ended, so a partly written or temporary
  // file would show up here.
  EXPECT_TRUE(folder.entries().empty());
}

TEST(SaveDownload, SystemErrorsAreReportedWithTheirNumber) {
  TempFolder folder;
  // The name is 300 + 4 = 304 bytes long, above the 255 bytes that common Linux file systems
  // allow.
  auto tooLong = save_download_into(folder.path(), std::string(300, 'n') + ".csv", "x");
  ASSERT_FALSE(tooLong);
  EXPECT_EQ(tooLong.error(), "File name too long (os error 36)");
  EXPECT_TRUE(folder.entries().empty());

  // save_download_into expects its folder to exist and reports the system's error instead of
  // creating it.
  auto missing = save_download_into(folder.path() / "missing" / "deeper", "a.csv", "x");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
}

// The new home has no Downloads folder, so the first save succeeds only if save_download creates
// it. Without a known folder there is nothing to create, and the call answers an error.
TEST(SaveDownload, CreatesTheDownloadsFolderOrNamesItUnknown) {
  TempFolder home;
  const auto downloads = home.path() / "Downloads";
  auto path = save_download(downloads, "liste.csv", "x");
  ASSERT_TRUE(path) << path.error();
  EXPECT_EQ(path.value(), (downloads / "liste.csv").string());

  auto unknown = save_download(std::nullopt, "liste.csv", "x");
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error(), "unknown path");
}

// The surrogate's three bytes become one U+FFFD in the file name, and the returned path must carry
// the same replacement, or the caller would hold a path that names no file.
TEST(SaveDownload, TheReturnedPathNamesTheFileAlsoForLoneSurrogates) {
  TempFolder folder;
  // "lone\ud800.csv" as the bridge hands page strings over.
  auto path = save_download_into(folder.path(), "lone\xED\xA0\x80.csv", "x");
  ASSERT_TRUE(path) << path.error();
  EXPECT_EQ(path.value(), (folder.path() / "lone\xEF\xBF\xBD.csv").string());
  EXPECT_EQ(folder.entries(), (std::set<std::string>{"lone\xEF\xBF\xBD.csv"}));
  // Opens the returned string itself rather than a rebuilt path, which proves that it leads to the
  // file.
  std::ifstream written(path.value(), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "x");
}

}  // namespace
}  // namespace rivo::commands
