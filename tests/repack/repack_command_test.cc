// shifrodel-batch repack: its arguments, its lines and its exit status.
#include <gtest/gtest.h>

#include "cli/commands.h"
#include "platform/file_system.h"
#include "repack/tiff_fixture.h"
#include "support/temp_dir.h"
#include "text/cp1251_codec.h"

namespace shifrodel::testing {
namespace {

// Sets up four cases, each checked in the verbose output: a real scan, a .tif file that holds
// text, a non-TIFF name, and a user's file named like the scan with "_" appended.
TEST(RepackCommand, PrintsOneLinePerTiffFileAndTheFinalCaption) {
  TempDir dir;
  const std::string scan = dir / "scan.tif";
  WriteTiff(scan, {TestPage{}});
  dir.WriteFile("broken.tif", "not a TIFF file");
  dir.WriteFile("notes.txt", "not an image");
  dir.WriteFile("scan.tif_", "the user's");
  // The size is taken before the run because the repack replaces the scan and the expected line
  // quotes both the old and the new size.
  const auto old_size = std::to_string(*NativeFileSystem().FileSize(scan));

  ::testing::internal::CaptureStdout();
  // --verbose gives one line per TIFF file; without it, as the next test shows, only the closing
  // caption is printed.
  const int status = cli::RunRepackCommand({"--verbose", dir.path()});
  const std::string out = ::testing::internal::GetCapturedStdout();

  EXPECT_EQ(status, 0);
  const std::string new_size = std::to_string(*NativeFileSystem().FileSize(scan));
  // Each line is the UTF-8 form of the Windows-1251 path, then a tab, then the outcome.
  EXPECT_NE(out.find(Cp1251ToUtf8(scan) + "\treplaced " + old_size + " -> " + new_size +
                     " (a file named scan.tif_ beside it is left as it is)\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(Cp1251ToUtf8(dir / "broken.tif") + "\tleft: not a TIFF file\n"),
            std::string::npos)
      << out;
  // A file without a TIFF extension gets no line at all, not even a "left" one.
  EXPECT_EQ(out.find("notes.txt"), std::string::npos) << out;
  EXPECT_TRUE(out.ends_with("\n\xD0\x93\xD0\xBE\xD1\x82\xD0\xBE\xD0\xB2\xD0\xBE.\n")) << out;
}

TEST(RepackCommand, WithoutVerbosePrintsOnlyTheFinalCaption) {
  TempDir dir;
  WriteTiff(dir / "scan.tif", {TestPage{}});
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(cli::RunRepackCommand({dir.path()}), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "\xD0\x93\xD0\xBE\xD1\x82\xD0\xBE\xD0\xB2\xD0\xBE.\n");
}

TEST(RepackCommand, RefusesWrongUsage) {
  // Each wrong form gives kExitCopyUsage: no folder, two folders, an unknown option, a --jobs
  // value of 0, 257, a word or an empty string, and --jobs with nothing after it.
  EXPECT_EQ(cli::RunRepackCommand({}), cli::kExitCopyUsage);
  EXPECT_EQ(cli::RunRepackCommand({"a", "b"}), cli::kExitCopyUsage);
  EXPECT_EQ(cli::RunRepackCommand({"--quiet", "a"}), cli::kExitCopyUsage);
  for (const char* jobs : {"0", "257", "two", ""}) {
    EXPECT_EQ(cli::RunRepackCommand({"--jobs", jobs, "a"}), cli::kExitCopyUsage) << jobs;
  }
  EXPECT_EQ(cli::RunRepackCommand({"a", "--jobs"}), cli::kExitCopyUsage);
}

TEST(RepackCommand, RepacksWithTheWorkersItIsGiven) {
  // The LZW result is checked with one worker and with several; stdout is captured only to keep it
  // out of the test log.
  for (const char* jobs : {"1", "3"}) {
    TempDir dir;
    const std::string scan = dir / "scan.tif";
    WriteTiff(scan, {TestPage{}});
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(cli::RunRepackCommand({"--jobs", jobs, dir.path()}), 0);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(CompressionOf(scan), COMPRESSION_LZW) << jobs;
  }
}

}  // namespace
}  // namespace shifrodel::testing
