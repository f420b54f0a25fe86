// The repack over a real folder tree, with a scripted window, a clock that
// stands still and a file system that fails where a test asks it to.
#include "repack/tiff_repack.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <new>

#include "platform/dos_time.h"
#include "platform/temporary_files.h"
#include "repack/tiff_fixture.h"
#include "support/fake_clock.h"
#include "support/faulty_file_system.h"
#include "support/scripted_window.h"
#ifndef _WIN32
#include "support/special_files.h"
#endif
#include "support/temp_dir.h"
#include "support/test_text.h"
#include "text/cp1251_codec.h"
#include "text/path_rules.h"

namespace shifrodel::testing {
namespace {

constexpr std::uint64_t kPlentyOfSpace = std::uint64_t{1} << 40;

// A DOS time of a day in the archive's past (DOS times keep even seconds).
std::uint32_t OldTime() { return *PackDosTime({2007, 5, 6, 10, 20, 31}); }

// The temporary file of the TIFF file at `path`.
std::string Temporary(const std::string& path) {
  return std::string(ExtractFileFolder(path)) + TemporaryNameFor(ExtractFileName(path));
}

class RepackTest : public ::testing::Test {
 protected:
  RepackTest() { fs_.ScriptDiskFree({kPlentyOfSpace}); }

  // A smooth uncompressed scan, which LZW makes smaller, dated OldTime().
  std::string Scan(const std::string& relative, TestPage page = {}) {
    const std::string path = dir_ / relative;
    NativeFileSystem().ForceFolders(std::string(ExtractFileFolder(path)));
    WriteTiff(path, {page});
    NativeFileSystem().SetLastWriteDosTime(path, OldTime());
    return path;
  }

  void Run(TRepackOptions options = {}) {
    if (options.SourceFolder.empty()) options.SourceFolder = dir_.path();
    options.OnFileDone = [this](const TRepackOutcome& o) { outcomes_.push_back(o); };
    RunRepack(job_, options);
  }

  const TRepackOutcome* OutcomeOf(const std::string& path) const {
    for (const auto& o : outcomes_) {
      if (o.path == path) return &o;
    }
    return nullptr;
  }

  std::string Bytes(const std::string& path) const {
    return NativeFileSystem().ReadWholeFile(path).value_or("<missing>");
  }
  bool Exists(const std::string& path) const { return NativeFileSystem().FileExists(path); }
  std::uint32_t Time(const std::string& path) const {
    return NativeFileSystem().GetLastWriteDosTime(path).value_or(0);
  }

  TempDir dir_;
  FaultyFileSystem fs_;
  ScriptedWindow window_;
  FakeClock clock_;
  TRunState state_;
  JobContext job_{state_, window_, fs_, clock_};
  std::vector<TRepackOutcome> outcomes_;
};

TEST_F(RepackTest, ReplacesAShrinkingScanInOneStepKeepingItsLastWriteTime) {
  const std::string scan = Scan("scan.tif");
  const auto samples = DecodedPages(scan);
  const auto tags = CarriedTagListing(scan);
  const auto old_size = *NativeFileSystem().FileSize(scan);

  Run();

  ASSERT_EQ(outcomes_.size(), 1u);
  EXPECT_EQ(outcomes_[0].result, TRepackResult::kReplaced) << outcomes_[0].reason;
  EXPECT_EQ(outcomes_[0].old_size, old_size);
  EXPECT_LT(outcomes_[0].new_size, old_size);
  EXPECT_EQ(*NativeFileSystem().FileSize(scan), outcomes_[0].new_size);
  EXPECT_EQ(CompressionOf(scan), COMPRESSION_LZW);
  EXPECT_EQ(DecodedPages(scan), samples);
  EXPECT_EQ(CarriedTagListing(scan), tags);
  EXPECT_EQ(Time(scan), OldTime());
  EXPECT_FALSE(Exists(Temporary(scan)));
  // The scan never lacks its name: no delete of it, no rename, one replace.
  EXPECT_EQ(fs_.Calls(FsOp::kReplaceFile, scan), 1);
  EXPECT_EQ(fs_.Calls(FsOp::kDeleteFile, scan), 0);
  EXPECT_EQ(fs_.Calls(FsOp::kRenameFile), 0);
}

TEST_F(RepackTest, ShowsTheNameThenTheNameWithDotsAndPumpsTwicePerTiffFile) {
  const std::string name = W("ф 12 оп 1 д 45 л 3.tif");
  Scan(name);
  dir_.WriteFile("notes.txt", "not an image");
  Run();
  EXPECT_EQ(window_.log(), (std::vector<std::string>{
                               "pointer: busy", "state: repack", "pump", "status: " + name,
                               "status: " + name + "...", "pump", "pointer: normal", "state: idle",
                               "status: " + W("Готово."), "title: " + W("Шифродел")}));
  EXPECT_FALSE(window_.closed());
}

TEST_F(RepackTest, RepacksTiffExtensionsInAnyCaseAndNothingElse) {
  const std::vector<std::string> repacked = {Scan("a.TIF"), Scan("b.Tiff"), Scan("c.tiff")};
  const std::vector<std::string> left = {Scan("d.tif_"), Scan("e.tiff.bak"), Scan("f.tifx"),
                                         Scan("g")};
  std::vector<std::string> before;
  for (const auto& path : left) before.push_back(Bytes(path));
  Run();
  EXPECT_EQ(outcomes_.size(), repacked.size());
  for (const auto& path : repacked) EXPECT_EQ(CompressionOf(path), COMPRESSION_LZW) << path;
  for (std::size_t i = 0; i < left.size(); ++i) EXPECT_EQ(Bytes(left[i]), before[i]) << left[i];
}

TEST_F(RepackTest, LeavesAFileWhoseNewVersionIsNoSmallerByteForByteWithItsTime) {
  const std::string scan = Scan("scan.tif");
  Run();
  ASSERT_EQ(outcomes_.at(0).result, TRepackResult::kReplaced);
  // The same encoder gives the same bytes again: a version of equal size.
  NativeFileSystem().SetLastWriteDosTime(scan, *PackDosTime({2011, 1, 2, 3, 4, 6}));
  const std::string bytes = Bytes(scan);
  outcomes_.clear();

  Run();

  ASSERT_EQ(outcomes_.size(), 1u);
  EXPECT_EQ(outcomes_[0].result, TRepackResult::kKept);
  EXPECT_EQ(outcomes_[0].new_size, outcomes_[0].old_size);
  EXPECT_EQ(Bytes(scan), bytes);
  EXPECT_EQ(Time(scan), *PackDosTime({2011, 1, 2, 3, 4, 6}));
  EXPECT_FALSE(Exists(Temporary(scan)));
}

TEST_F(RepackTest, LeavesAnLzwFileThatDoesNotShrinkUntouched) {
  TestPage noise;
  noise.noise = true;
  noise.width = 256;
  noise.height = 256;
  noise.compression = COMPRESSION_LZW;
  const std::string scan = Scan("noise.tif", noise);
  const std::string bytes = Bytes(scan);
  Run();
  ASSERT_EQ(outcomes_.size(), 1u);
  EXPECT_EQ(outcomes_[0].result, TRepackResult::kKept);
  EXPECT_GE(outcomes_[0].new_size, outcomes_[0].old_size);
  EXPECT_EQ(Bytes(scan), bytes);
  EXPECT_EQ(Time(scan), OldTime());
  EXPECT_FALSE(Exists(Temporary(scan)));
}

TEST_F(RepackTest, LeavesFilesThatAreNoTiffAndGoesOn) {
  const std::string empty = dir_.WriteFile("empty.tif", "");
  const std::string jpeg =
      dir_.WriteFile("photo.tif", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10));
  const std::string scan = Scan("scan.tif");
  Run();
  ASSERT_NE(OutcomeOf(empty), nullptr);
  ASSERT_NE(OutcomeOf(jpeg), nullptr);
  EXPECT_EQ(OutcomeOf(empty)->result, TRepackResult::kLeft);
  EXPECT_EQ(OutcomeOf(jpeg)->result, TRepackResult::kLeft);
  EXPECT_EQ(Bytes(empty), "");
  EXPECT_EQ(Bytes(jpeg), std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10));
  EXPECT_FALSE(Exists(Temporary(empty)));
  EXPECT_FALSE(Exists(Temporary(jpeg)));
  EXPECT_EQ(OutcomeOf(scan)->result, TRepackResult::kReplaced);
  EXPECT_EQ(window_.Status(), W("Готово."));
}

TEST_F(RepackTest, RepacksHiddenFilesAndFilesInHiddenFolders) {
  const std::string hidden = Scan(".hidden.tif");
  const std::string inside = Scan(NativeSeparators(".archive\\2007\\scan.tif"));
  Run();
  EXPECT_EQ(CompressionOf(hidden), COMPRESSION_LZW);
  EXPECT_EQ(CompressionOf(inside), COMPRESSION_LZW);
}

TEST_F(RepackTest, StopDuringAFileFinishesItAndEndsTheWalk) {
  Scan("a.tif");
  Scan("b.tif");
  int pumps = 0;
  window_.OnPump([&] {
    if (++pumps == 2) state_.StopRequested = true;  // the Stop button, during the first file
  });
  TRepackOptions options;
  options.ExitAfterRun = FixedField(true);
  options.ExitOnlyIfNoProblems = FixedField(false);
  Run(options);
  ASSERT_EQ(outcomes_.size(), 1u);
  EXPECT_EQ(outcomes_[0].result, TRepackResult::kReplaced);
  EXPECT_EQ(window_.Status(), W("Прервано."));
  EXPECT_EQ(window_.job_states().back(), TJobState::kIdle);
  EXPECT_FALSE(window_.closed());
}

struct ExitCase {
  std::int32_t problems;  // left by the last copy run
  bool exit_after_run;
  bool only_if_no_problems;
  bool closes;
};

class RepackExit : public RepackTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(RepackExit, ClosesTheWindowAsTheCheckBoxesAndTheLastCopyRunSay) {
  state_.ProblemCount = GetParam().problems;
  TRepackOptions options;
  options.ExitAfterRun = FixedField(GetParam().exit_after_run);
  options.ExitOnlyIfNoProblems = FixedField(GetParam().only_if_no_problems);
  Run(options);
  EXPECT_EQ(window_.closed(), GetParam().closes);
  EXPECT_EQ(state_.ProblemCount, GetParam().problems);
}

INSTANTIATE_TEST_SUITE_P(Cases, RepackExit,
                         ::testing::Values(ExitCase{0, true, true, true},
                                           ExitCase{2, true, true, false},
                                           ExitCase{2, true, false, true},
                                           ExitCase{0, false, false, false}));

TEST_F(RepackTest, AsksAboutLowSpaceAtAnyFileAndCancelEndsTheWalk) {
  dir_.WriteFile("notes.txt", "x");
  const std::string scan = Scan("scan.tif");
  const std::string bytes = Bytes(scan);
  fs_.ScriptDiskFree({10u << 20});
  window_.Answer({TAnswer::kCancel});
  Run();
  ASSERT_EQ(window_.questions().size(), 1u);
  EXPECT_NE(window_.questions()[0].text.find(W("перепаковку")), std::string::npos);
  EXPECT_TRUE(outcomes_.empty());
  EXPECT_EQ(Bytes(scan), bytes);
  EXPECT_EQ(window_.Status(), W("Прервано."));
}

TEST_F(RepackTest, AnEmptyFolderTextWalksTheCurrentFolder) {
  const std::string scan = Scan("scan.tif");
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(Cp1251ToUtf8(dir_.path()));
  RunRepack(job_, TRepackOptions{});
  std::filesystem::current_path(previous);
  EXPECT_EQ(CompressionOf(scan), COMPRESSION_LZW);
  EXPECT_EQ(window_.statuses().front(), "scan.tif");
}

// Whatever throws during the walk (memory run out in a listing), the repack
// stops there, goes through its closing steps and says what happened.
TEST_F(RepackTest, AnUnexpectedFailureEndsTheRepackWithItsClosingSteps) {
  const std::string scan = Scan(JoinPath("sub", "scan.tif"));
  const std::string before = Bytes(scan);
  fs_.FailWhere(
         FsOp::kListFolder,
         [](std::string_view folder) { return folder.find("sub") != std::string_view::npos; })
      .Throws();
  TRepackOptions options;
  options.ExitAfterRun = FixedField(true);
  Run(options);
  EXPECT_EQ(window_.job_states().back(), TJobState::kIdle);
  EXPECT_FALSE(window_.busy_pointer());
  EXPECT_EQ(window_.Status(), W("Прервано."));
  EXPECT_FALSE(window_.closed());
  EXPECT_EQ(window_.errors(),
            std::vector<std::string>{W("Непредвиденная ошибка: ") + std::bad_alloc().what()});
  EXPECT_EQ(Bytes(scan), before);
}

// A file whose repack runs out of memory (here as its copy is read back) is
// left whole, without its temporary file; the repack goes on to the next.
TEST_F(RepackTest, AFileThatRunsOutOfMemoryIsLeftAndTheRepackGoesOn) {
  const std::string first = Scan("a.tif");
  const std::string second = Scan("b.tif");
  const std::string before = Bytes(first);
  fs_.Fail(FsOp::kOpenRead, Temporary(first)).Throws();
  Run();
  ASSERT_NE(OutcomeOf(first), nullptr);
  EXPECT_EQ(OutcomeOf(first)->result, TRepackResult::kLeft);
  EXPECT_EQ(OutcomeOf(first)->reason, "it does not fit in the memory at hand");
  EXPECT_EQ(Bytes(first), before);
  EXPECT_FALSE(Exists(Temporary(first)));
  ASSERT_NE(OutcomeOf(second), nullptr);
  EXPECT_EQ(OutcomeOf(second)->result, TRepackResult::kReplaced) << OutcomeOf(second)->reason;
  EXPECT_EQ(window_.Status(), W("Готово."));
  EXPECT_TRUE(window_.errors().empty());
}

TEST_F(RepackTest, AMissingSourceFolderVisitsNothing) {
  TRepackOptions options;
  options.SourceFolder = dir_ / "missing";
  Run(options);
  EXPECT_TRUE(outcomes_.empty());
  EXPECT_EQ(window_.Status(), W("Готово."));
}

#ifndef _WIN32
// What the walk cannot take is told as left, with the reason, and never
// opened: a pipe would hold the repack for ever, and replacing a link would
// put a file in its place. A linked folder is walked once.
TEST_F(RepackTest, TellsWhatItCannotTakeAndNeverOpensIt) {
  const std::string scan = Scan("real/scan.tif");
  std::filesystem::create_symlink("real/scan.tif", Cp1251ToUtf8(dir_ / "link.tif"));
  std::filesystem::create_directory_symlink(Cp1251ToUtf8(dir_.path()),
                                            Cp1251ToUtf8(dir_ / "real/loop"));
  std::filesystem::create_directory_symlink("real", Cp1251ToUtf8(dir_ / "again"));
  WatchedFifo pipe(dir_ / "pipe.tif");
  Scan("tab\tname.tif");
  DeepFolder deep(dir_.path(), "deep.tif");
  Run();
  EXPECT_FALSE(pipe.rescued());
  struct Left {
    std::string path;
    const char* why;
  };
  const Left lefts[] = {
      {dir_ / "link.tif", "it is a link, not the file itself"},
      {dir_ / "pipe.tif", "it is not a regular file"},
      {dir_ / "tab?name.tif", "its name has control characters"},
      {deep.too_long(), "the folder cannot be listed"},
  };
  for (const Left& left : lefts) {
    const TRepackOutcome* outcome = OutcomeOf(left.path);
    ASSERT_NE(outcome, nullptr) << left.path;
    EXPECT_EQ(outcome->result, TRepackResult::kLeft);
    EXPECT_EQ(outcome->reason, left.why);
  }
  EXPECT_TRUE(std::filesystem::is_symlink(Cp1251ToUtf8(dir_ / "link.tif")));
  // The scan is repacked once, through one of the two ways to its folder;
  // the loop is told from the way it was reached.
  const TRepackOutcome* direct = OutcomeOf(scan);
  const TRepackOutcome* linked = OutcomeOf(dir_ / "again/scan.tif");
  ASSERT_NE(direct == nullptr, linked == nullptr);
  EXPECT_EQ((direct != nullptr ? direct : linked)->result, TRepackResult::kReplaced);
  EXPECT_NE(OutcomeOf(direct != nullptr ? dir_ / "real/loop" : dir_ / "again/loop"), nullptr);
  EXPECT_EQ(outcomes_.size(), std::size(lefts) + 2);
}
#endif

// An uncompressed 64 x 64 grey page whose strip lies beyond 2 GiB, in a
// sparse file that takes a few kilobytes of disk.
std::string WriteScanOfMoreThanTwoGibibytes(const std::string& path) {
  constexpr std::uint32_t kStripAt = 0x90000000u;
  const std::uint16_t entries[][4] = {
      {256, 3, 1, 64}, {257, 3, 1, 64}, {258, 3, 1, 8},  {259, 3, 1, 1},    {262, 3, 1, 1},
      {273, 4, 1, 0},  {277, 3, 1, 1},  {278, 3, 1, 64}, {279, 4, 1, 4096},
  };
  std::string head("II*\0\x08\0\0\0", 8);
  const auto put = [&head](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) head += static_cast<char>(v >> (8 * i));
  };
  put(std::size(entries), 2);
  for (const auto& e : entries) {
    put(e[0], 2);
    put(e[1], 2);
    put(e[2], 4);
    put(e[0] == 273 ? kStripAt : e[3], 4);
  }
  put(0, 4);
  std::string strip(4096, '\0');
  for (std::size_t i = 0; i < strip.size(); ++i) strip[i] = static_cast<char>(i / 64 + i % 64);
  std::ofstream out(Cp1251ToUtf8(path), std::ios::binary);
  out.write(head.data(), static_cast<std::streamsize>(head.size()));
  out.seekp(kStripAt);
  out.write(strip.data(), static_cast<std::streamsize>(strip.size()));
  return path;
}

TEST_F(RepackTest, AScanOfTwoGibibytesOrMoreThatShrinksIsReplaced) {
  const std::string scan = WriteScanOfMoreThanTwoGibibytes(dir_ / "huge.tif");
  const auto samples = DecodedPages(scan);
  ASSERT_EQ(*NativeFileSystem().FileSize(scan), 0x90001000ll);
  Run();
  ASSERT_EQ(outcomes_.size(), 1u);
  EXPECT_EQ(outcomes_[0].result, TRepackResult::kReplaced) << outcomes_[0].reason;
  EXPECT_EQ(outcomes_[0].old_size, 0x90001000ll);
  EXPECT_LT(*NativeFileSystem().FileSize(scan), 8192);
  EXPECT_EQ(DecodedPages(scan), samples);
}

TEST_F(RepackTest, LeavesAReadOnlyScanWithoutWritingATemporaryFile) {
  const std::string scan = Scan("scan.tif");
  const std::string bytes = Bytes(scan);
  ASSERT_TRUE(NativeFileSystem().SetAttributes(scan, kAttrReadOnly));
  Run();
  EXPECT_EQ(outcomes_.at(0).result, TRepackResult::kLeft);
  EXPECT_EQ(outcomes_.at(0).reason, "it is read-only");
  EXPECT_EQ(fs_.Calls(FsOp::kCreateWrite), 0);
  EXPECT_EQ(Bytes(scan), bytes);
  NativeFileSystem().SetAttributes(scan, 0);
}

// A file named like the scan with "_" appended is the user's, whatever it
// holds: it is never touched, it keeps no scan from being repacked, and the
// repack says it is there.
TEST_F(RepackTest, LeavesAUsersFileNamedWithAnUnderscoreAndRepacksTheScan) {
  const std::string scan = Scan("scan.tif");
  const std::string users = dir_.WriteFile("scan.tif_", "the user's copy");
  Run();
  ASSERT_NE(OutcomeOf(scan), nullptr);
  EXPECT_EQ(OutcomeOf(scan)->result, TRepackResult::kReplaced) << OutcomeOf(scan)->reason;
  EXPECT_EQ(OutcomeOf(scan)->note, "a file named scan.tif_ beside it is left as it is");
  EXPECT_EQ(Bytes(users), "the user's copy");
  EXPECT_EQ(fs_.Calls(FsOp::kDeleteFile, users), 0);
}

// A turn killed midway leaves its temporary file: the scan's next turn
// removes it, whatever becomes of the scan. Other files of our form stay
// until the turns of the scans they belong to.
TEST_F(RepackTest, RemovesTheLeftoverOfAKilledTurnWhenItsScanComesAgain) {
  const std::string scan = Scan("scan.tif");
  const std::string read_only = Scan("read-only.tif");
  ASSERT_TRUE(NativeFileSystem().SetAttributes(read_only, kAttrReadOnly));
  const std::string others = dir_.WriteFile(TemporaryNameFor("gone.tif"), "of another scan");
  for (const std::string& path : {scan, read_only}) {
    dir_.WriteFile(std::string(ExtractFileName(Temporary(path))), "a complete LZW version");
  }
  Run();
  EXPECT_EQ(OutcomeOf(scan)->result, TRepackResult::kReplaced) << OutcomeOf(scan)->reason;
  EXPECT_EQ(OutcomeOf(read_only)->result, TRepackResult::kLeft);
  EXPECT_FALSE(Exists(Temporary(scan)));
  EXPECT_FALSE(Exists(Temporary(read_only)));
  EXPECT_EQ(Bytes(others), "of another scan");
  NativeFileSystem().SetAttributes(read_only, 0);
}

// How another program puts a newer version of a scan in its place.
struct NewerVersion {
  const char* name;
  bool in_place;  // written over the same file, or a new file renamed over it
};

class RepackNewerVersion : public RepackTest, public ::testing::WithParamInterface<NewerVersion> {};

TEST_P(RepackNewerVersion, OfTheSameSizeAndDosTimeDuringTheTurnIsNeverOverwritten) {
  const std::string scan = Scan("scan.tif");
  // Dated between two DOS times, as a file written by a program is.
  const std::filesystem::path native = OsPath(scan);
  std::filesystem::last_write_time(
      native, std::filesystem::last_write_time(native) + std::chrono::milliseconds(1500));
  ASSERT_EQ(Time(scan), OldTime());
  std::string newer = Bytes(scan);
  newer[100] = static_cast<char>(newer[100] ^ 0x55);  // a sample of the first strip
  // Just before the repack looks at the scan a last time: on Windows no
  // other program can change it while the repack holds it open.
  fs_.Before(FsOp::kGetFileStamp, scan, [&] {
    if (GetParam().in_place) {
      std::fstream file(native, std::ios::in | std::ios::out | std::ios::binary);
      file.write(newer.data(), static_cast<std::streamsize>(newer.size()));
    } else {
      dir_.WriteFile("scan.new", newer);
      std::filesystem::rename(OsPath(dir_ / "scan.new"), native);
    }
    NativeFileSystem().SetLastWriteDosTime(scan, OldTime());
  });

  Run();

  ASSERT_EQ(outcomes_.size(), 1u);
  EXPECT_EQ(outcomes_[0].result, TRepackResult::kLeft);
  EXPECT_EQ(outcomes_[0].reason, "it changed while it was being repacked");
  EXPECT_TRUE(Bytes(scan) == newer) << "the newer version was overwritten";
  EXPECT_EQ(NativeFileSystem().ListFolder(dir_.path())->size(), 1u) << "a file was left beside it";
}

INSTANTIATE_TEST_SUITE_P(Ways, RepackNewerVersion,
                         ::testing::Values(NewerVersion{"WrittenInPlace", true},
                                           NewerVersion{"RenamedOverIt", false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct HardFailure {
  const char* name;
  // Makes the file system fail for the scan at `path` or its temporary file.
  std::function<void(FaultyFileSystem& fs, const std::string& path)> inject;
  const char* reason;
};

HardFailure Failing(const char* name, FsOp op, bool on_temporary, const char* reason) {
  return {name,
          [=](FaultyFileSystem& fs, const std::string& path) {
            fs.Fail(op, on_temporary ? Temporary(path) : path);
          },
          reason};
}

class RepackHardFailure : public RepackTest, public ::testing::WithParamInterface<HardFailure> {};

TEST_P(RepackHardFailure, SkipsTheFileLeavingItIntactAndGoesOn) {
  const std::string failing = Scan(NativeSeparators("a\\scan.tif"));
  const std::string good = Scan(NativeSeparators("b\\scan.tif"));
  const std::string bytes = Bytes(failing);
  GetParam().inject(fs_, failing);
  Run();
  ASSERT_NE(OutcomeOf(failing), nullptr);
  EXPECT_EQ(OutcomeOf(failing)->result, TRepackResult::kLeft);
  EXPECT_NE(OutcomeOf(failing)->reason.find(GetParam().reason), std::string::npos)
      << OutcomeOf(failing)->reason;
  EXPECT_EQ(Bytes(failing), bytes);
  EXPECT_FALSE(Exists(Temporary(failing)));
  EXPECT_EQ(OutcomeOf(good)->result, TRepackResult::kReplaced);
  EXPECT_EQ(window_.job_states().back(), TJobState::kIdle);
  EXPECT_FALSE(window_.busy_pointer());
  EXPECT_EQ(window_.Status(), W("Готово."));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RepackHardFailure,
    ::testing::Values(Failing("ScanCannotBeOpened", FsOp::kOpenRead, false, "opened"),
                      Failing("AttributesCannotBeRead", FsOp::kGetAttributes, false, "attributes"),
                      Failing("TemporaryCannotBeCreated", FsOp::kCreateWrite, true, "created"),
                      Failing("SizeCannotBeMeasured", FsOp::kFileSize, true, "size"),
                      Failing("ReplaceFails", FsOp::kReplaceFile, false, "replaced"),
                      HardFailure{"DiskFillsUp",
                                  [](FaultyFileSystem& fs, const std::string& path) {
                                    fs.FailWritesAfter(1000, [path](std::string_view p) {
                                      return p == Temporary(path);
                                    });
                                  },
                                  "written"}),
    [](const auto& info) { return std::string(info.param.name); });

// Overwrites `count` bytes of a file at `offset` with `value`.
void Overwrite(const std::string& path, long offset, std::size_t count, char value) {
  std::fstream f(Cp1251ToUtf8(path), std::ios::in | std::ios::out | std::ios::binary);
  ASSERT_TRUE(f.is_open()) << path;
  f.seekp(offset);
  const std::string bytes(count, value);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct Damage {
  const char* name;
  std::vector<TiffSpec> pages;
  // Damages the written file in a way that libtiff reports but reads past.
  std::function<void(const std::string& path)> damage;
  const char* reason;  // a part of the outcome's reason
};

std::vector<Damage> Damages() {
  TestPage fax;
  fax.bits = 1;
  fax.photometric = PHOTOMETRIC_MINISWHITE;
  fax.compression = COMPRESSION_CCITTFAX4;
  fax.rows_per_strip = fax.height;
  TestPage tiled_fax = fax;
  tiled_fax.tile = 32;
  TestPage one_strip;
  one_strip.rows_per_strip = one_strip.height;
  // The data of the first strip or tile follows the 8-byte header.
  const auto bad_codes = [](const std::string& path) { Overwrite(path, 40, 3, '\xFF'); };
  return {
      {"BadCodeWordsInAFaxStrip", {fax}, bad_codes, "Bad code word"},
      {"BadCodeWordsInAFaxTile", {tiled_fax}, bad_codes, "Bad code word"},
      {"BogusStripByteCountsOnTheSecondPage",
       {TestPage{}, one_strip},
       [](const std::string& path) { SetEntryValue(path, 1, TIFFTAG_STRIPBYTECOUNTS, 100); },
       "page 2"},
  };
}

class RepackDamagedScan : public RepackTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(RepackDamagedScan, LeavesItByteForByteWithItsTime) {
  const std::string scan = dir_ / "scan.tif";
  WriteTiff(scan, GetParam().pages);
  if (HasFatalFailure()) return;
  GetParam().damage(scan);
  if (HasFatalFailure()) return;
  NativeFileSystem().SetLastWriteDosTime(scan, OldTime());
  const std::string bytes = Bytes(scan);
  Run();
  ASSERT_EQ(outcomes_.size(), 1u);
  EXPECT_EQ(outcomes_[0].result, TRepackResult::kLeft);
  EXPECT_NE(outcomes_[0].reason.find(GetParam().reason), std::string::npos) << outcomes_[0].reason;
  EXPECT_TRUE(Bytes(scan) == bytes) << "the scan has changed";
  EXPECT_EQ(Time(scan), OldTime());
  EXPECT_FALSE(Exists(Temporary(scan)));
}

INSTANTIATE_TEST_SUITE_P(Files, RepackDamagedScan, ::testing::ValuesIn(Damages()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace shifrodel::testing
