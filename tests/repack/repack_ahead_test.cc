// The repack with its coming TIFF files re-encoded ahead on worker threads:
// whole trees repacked with one and with several workers leave the same
// files, tell the same outcomes and show the same captions, also when Stop
// ends them midway; work done ahead stands only for the file that was read,
// a failure ahead is done again at the file's turn, and work ahead never
// used leaves nothing behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <map>
#include <vector>

#include "platform/dos_time.h"
#include "platform/temporary_files.h"
#include "repack/repack_file.h"
#include "repack/tiff_fixture.h"
#include "repack/tiff_repack.h"
#include "support/fake_clock.h"
#include "support/faulty_file_system.h"
#include "support/scripted_window.h"
#include "support/temp_dir.h"
#include "support/test_text.h"
#include "text/cp1251_codec.h"
#include "text/path_rules.h"

namespace shifrodel::testing {
namespace {

constexpr std::uint64_t kPlentyOfSpace = std::uint64_t{1} << 40;

std::uint32_t OldTime() { return *PackDosTime({2007, 5, 6, 10, 20, 31}); }

// Every file of the tree, relative to its root, with its bytes and date.
std::map<std::string, std::string> TreeFiles(const std::string& root) {
  std::map<std::string, std::string> files;
  const std::filesystem::path top = Cp1251ToUtf8(root);
  for (const auto& e : std::filesystem::recursive_directory_iterator(top)) {
    if (!e.is_regular_file()) continue;
    std::string relative;
    Utf8ToCp1251(e.path().lexically_relative(top).string(), &relative);
    const std::string path = JoinPath(root, relative);
    files[relative] = NativeFileSystem().ReadWholeFile(path).value_or("<unreadable>") + "@" +
                      std::to_string(NativeFileSystem().GetLastWriteDosTime(path).value_or(0));
  }
  return files;
}

std::vector<std::string> TemporaryFilesIn(const std::string& root) {
  std::vector<std::string> found;
  for (const auto& e : std::filesystem::recursive_directory_iterator(Cp1251ToUtf8(root))) {
    if (IsTemporaryName(e.path().filename().string())) found.push_back(e.path().string());
  }
  return found;
}

std::string Relative(std::string text, const std::string& root) {
  for (std::size_t at; (at = text.find(root)) != std::string::npos;) {
    text.replace(at, root.size(), "<root>");
  }
  return text;
}

// What a repack did, with the tree's folder replaced by "<root>".
struct RepackRecord {
  std::map<std::string, std::string> files;
  std::vector<std::string> outcomes;
  // Every window call but the message pumps, whose number depends on how
  // long the turns wait for the workers.
  std::vector<std::string> window;
  bool operator==(const RepackRecord&) const = default;
};

void PrintTo(const RepackRecord& record, std::ostream* os) {
  *os << "\nfiles:";
  for (const auto& [path, content] : record.files) {
    *os << "\n  " << path << " (" << content.size() << " bytes, "
        << std::hash<std::string>()(content) << ")";
  }
  *os << "\noutcomes:";
  for (const std::string& line : record.outcomes) *os << "\n  " << line;
  *os << "\nwindow:";
  for (const std::string& line : record.window) *os << "\n  " << line;
}

// A tree of every kind of file the repack meets, spread over folders, with
// enough scans that several are in flight at once.
void BuildTree(const TempDir& dir) {
  const auto scan = [&dir](const std::string& relative, TestPage page) {
    const std::string path = dir / NativeSeparators(relative);
    NativeFileSystem().ForceFolders(std::string(ExtractFileFolder(path)));
    WriteTiff(path, {page, page});
    NativeFileSystem().SetLastWriteDosTime(path, OldTime());
    return path;
  };
  for (int i = 0; i < 6; ++i) {
    TestPage smooth;
    smooth.width = 256 + 32 * i;
    smooth.seed = i + 1;
    scan("scan " + std::to_string(i) + ".tif", smooth);
    scan("fund\\case " + std::to_string(i) + ".TIFF", smooth);
  }
  TestPage noise;
  noise.noise = true;
  scan("fund\\noise.tif", noise);
  TestPage lzw;
  lzw.compression = COMPRESSION_LZW;
  scan("fund\\inventory\\lzw.tif", lzw);
  TestPage rgb;
  rgb.samples = 3;
  rgb.photometric = PHOTOMETRIC_RGB;
  rgb.tile = 32;
  scan("fund\\inventory\\colour.tif", rgb);
  const std::string read_only = scan("fund\\inventory\\read-only.tif", {});
  NativeFileSystem().SetAttributes(read_only, kAttrReadOnly);
  // Dated like the scans, so that trees written at different moments compare.
  for (const auto& [relative, content] :
       {std::pair{"fund\\empty.tif", ""},
        std::pair{"fund\\inventory\\jpeg.tif", "\xFF\xD8 no tiff"},
        std::pair{"notes.txt", "not a scan"}, std::pair{"scan 0.tif_", "the user's copy"}}) {
    const std::string path = dir.WriteFile(NativeSeparators(relative), content);
    NativeFileSystem().SetLastWriteDosTime(path, OldTime());
  }
}

// Lets the tree go: a read-only file keeps no test folder from going.
void ReleaseTree(const TempDir& dir) {
  NativeFileSystem().SetAttributes(dir / NativeSeparators("fund\\inventory\\read-only.tif"), 0);
}

std::string Describe(const TRepackOutcome& o) {
  return o.path + " " + std::to_string(static_cast<int>(o.result)) + " " +
         std::to_string(o.old_size) + " " + std::to_string(o.new_size) + " " + o.reason + " " +
         o.note;
}

// Repacks a fresh copy of the tree with `workers`; `stop_at`, when not
// empty, is the name of the TIFF file during whose turn Stop is pressed.
RepackRecord RecordRepack(int workers, const std::string& stop_at = {}) {
  TempDir dir;
  BuildTree(dir);
  FaultyFileSystem fs;
  fs.ScriptDiskFree({kPlentyOfSpace});
  ScriptedWindow window;
  FakeClock clock;
  TRunState state;
  JobContext job{state, window, fs, clock};
  if (!stop_at.empty()) {
    // Pressed at the first pump of the file's turn once its name shows,
    // which may be one while its turn waits for a worker.
    window.OnPump([&] {
      if (window.Status() == stop_at || window.Status() == stop_at + "...") {
        state.StopRequested = true;
      }
    });
  }
  RepackRecord record;
  TRepackOptions options;
  options.SourceFolder = dir.path();
  options.Workers = workers;
  options.OnFileDone = [&](const TRepackOutcome& o) {
    record.outcomes.push_back(Relative(Describe(o), dir.path()));
  };
  RunRepack(job, options);
  EXPECT_EQ(TemporaryFilesIn(dir.path()), std::vector<std::string>())
      << workers << " workers, stopped at " << stop_at;
  for (const std::string& line : window.log()) {
    if (line != "pump") record.window.push_back(Relative(line, dir.path()));
  }
  ReleaseTree(dir);
  record.files = TreeFiles(dir.path());
  return record;
}

// The names of the TIFF files in the order their turns came.
std::vector<std::string> TurnOrder(const RepackRecord& record) {
  constexpr std::string_view kStatus = "status: ";
  std::vector<std::string> names;
  for (const std::string& line : record.window) {
    if (line.starts_with(kStatus) && line.ends_with("...")) {
      names.push_back(line.substr(kStatus.size(), line.size() - kStatus.size() - 3));
    }
  }
  return names;
}

TEST(RepackAhead, SameFilesOutcomesAndCaptionsWithOneAndWithSeveralWorkers) {
  const RepackRecord one = RecordRepack(1);
  ASSERT_GE(one.outcomes.size(), 15u);
  for (int workers : {2, 4}) {
    EXPECT_EQ(RecordRepack(workers), one) << workers << " workers";
  }
}

TEST(RepackAhead, StopEndsTheWalkAtTheSameFileAndLeavesNoTemporaryFile) {
  const std::vector<std::string> order = TurnOrder(RecordRepack(1));
  ASSERT_GE(order.size(), 10u);
  for (const std::string& name : {order.front(), order[order.size() / 2], order.back()}) {
    const RepackRecord one = RecordRepack(1, name);
    EXPECT_EQ(TurnOrder(one).back(), name);
    EXPECT_NE(std::find(one.window.begin(), one.window.end(), "status: " + W("Прервано.")),
              one.window.end());
    for (int workers : {2, 3}) {
      EXPECT_EQ(RecordRepack(workers, name), one) << workers << " workers, stopped at " << name;
    }
  }
}

// Near the free-space guard's limit nothing is written ahead: every scan's
// temporary file is created during the scan's own turn.
TEST(RepackAhead, WritesNothingAheadWhenTheDiskIsNearlyFull) {
  TempDir dir;
  FaultyFileSystem fs;
  fs.ScriptDiskFree({std::uint64_t{25} << 20});
  ScriptedWindow window;
  FakeClock clock;
  TRunState state;
  JobContext job{state, window, fs, clock};
  std::map<std::string, std::string> status_at_creation;
  for (int i = 0; i < 4; ++i) {
    const std::string name = "scan " + std::to_string(i) + ".tif";
    TestPage page;
    page.width = 1024;
    page.height = 1536;
    WriteTiff(dir / name, {page});
    const std::string temporary = dir / TemporaryNameFor(name);
    fs.Before(FsOp::kCreateWrite, temporary,
              [&, name] { status_at_creation[name] = window.Status(); });
  }
  TRepackOptions options;
  options.SourceFolder = dir.path();
  options.Workers = 2;
  RunRepack(job, options);
  ASSERT_EQ(status_at_creation.size(), 4u);
  for (const auto& [name, status] : status_at_creation) EXPECT_EQ(status, name + "...");
  EXPECT_TRUE(window.questions().empty());
}

// One scan's turn with its work done ahead on a worker first, the test
// waiting for that work before the turn comes.
class ScanDoneAhead : public ::testing::Test {
 protected:
  ScanDoneAhead() { fs_.ScriptDiskFree({kPlentyOfSpace}); }

  std::string Scan(const std::string& name, TestPage page = {}) {
    const std::string path = dir_ / name;
    WriteTiff(path, {page});
    NativeFileSystem().SetLastWriteDosTime(path, OldTime());
    return path;
  }

  // Re-encodes `path` ahead and waits until the worker is done with it;
  // the faults armed for the worker are gone by the scan's turn.
  void DoAhead(const std::string& path) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    ahead_.Add(path, [this, path, done] {
      std::unique_ptr<ReencodedTiff> work;
      try {
        work = ReencodeTiffAhead(fs_, path);
      } catch (...) {
        done->set_value();
        throw;
      }
      done->set_value();
      return work;
    });
    finished.wait();
    fs_.Clear();
    fs_.ScriptDiskFree({kPlentyOfSpace});
  }

  TRepackOutcome Turn(const std::string& path) {
    return RepackTiffFile(job_, path, std::string(ExtractFileName(path)), &ahead_);
  }

  TempDir dir_;
  FaultyFileSystem fs_;
  ScriptedWindow window_;
  FakeClock clock_;
  TRunState state_;
  JobContext job_{state_, window_, fs_, clock_};
  TiffWorkAhead ahead_{1, 2};
};

TEST_F(ScanDoneAhead, IsUsedAtItsTurnWithoutReadingTheScanAgain) {
  const std::string scan = Scan("scan.tif");
  DoAhead(scan);
  const int opened = fs_.Calls(FsOp::kOpenRead, scan);
  const TRepackOutcome outcome = Turn(scan);
  EXPECT_EQ(outcome.result, TRepackResult::kReplaced) << outcome.reason;
  EXPECT_EQ(fs_.Calls(FsOp::kOpenRead, scan), opened);
  EXPECT_EQ(CompressionOf(scan), COMPRESSION_LZW);
  EXPECT_EQ(NativeFileSystem().GetLastWriteDosTime(scan), OldTime());
  EXPECT_TRUE(TemporaryFilesIn(dir_.path()).empty());
}

// How another program changes a scan after it was read ahead.
struct Change {
  const char* name;
  // Writes the scan's new version; returns whether it is a TIFF image.
  std::function<bool(const TempDir& dir, const std::string& path)> apply;
};

void PrintTo(const Change& change, std::ostream* os) { *os << change.name; }

class ScanChangedAfterItWasReadAhead : public ScanDoneAhead,
                                       public ::testing::WithParamInterface<Change> {};

// The turn reads the scan as it is now: its new version is repacked, or left
// when it is no TIFF image; the older pixels are never put in its place.
TEST_P(ScanChangedAfterItWasReadAhead, IsReadAgainAtItsTurn) {
#ifdef _WIN32
  GTEST_SKIP() << "a scan read ahead stays open until its turn, and Windows lets no other "
                  "program write, replace or delete a file open so";
#endif
  const std::string scan = Scan("scan.tif");
  DoAhead(scan);
  const bool is_tiff = GetParam().apply(dir_, scan);
  const std::vector<std::string> pages = DecodedPages(scan);
  const std::string bytes = NativeFileSystem().ReadWholeFile(scan).value_or("");
  const TRepackOutcome outcome = Turn(scan);
  if (is_tiff) {
    EXPECT_EQ(outcome.result, TRepackResult::kReplaced) << outcome.reason;
    EXPECT_EQ(DecodedPages(scan), pages);
    EXPECT_EQ(CompressionOf(scan), COMPRESSION_LZW);
  } else {
    EXPECT_EQ(outcome.result, TRepackResult::kLeft);
    EXPECT_EQ(NativeFileSystem().ReadWholeFile(scan), bytes);
  }
  EXPECT_TRUE(TemporaryFilesIn(dir_.path()).empty());
}

TestPage OtherPixels() {
  TestPage page;
  page.seed = 7;
  return page;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ScanChangedAfterItWasReadAhead,
    ::testing::Values(Change{"RescannedInPlaceToTheSameSize",
                             [](const TempDir&, const std::string& path) {
                               WriteTiff(path, {OtherPixels()});
                               return true;
                             }},
                      Change{"ReplacedByAnotherOfTheSameSizeAndDate",
                             [](const TempDir& dir, const std::string& path) {
                               const std::string other = dir / "rescan.tif";
                               WriteTiff(other, {OtherPixels()});
                               NativeFileSystem().SetLastWriteDosTime(other, OldTime());
                               NativeFileSystem().ReplaceFile(other, path);
                               return true;
                             }},
                      Change{"GrownByAPage",
                             [](const TempDir&, const std::string& path) {
                               WriteTiff(path, {TestPage{}, OtherPixels()});
                               return true;
                             }},
                      Change{"OverwrittenWithNoImage",
                             [](const TempDir& dir, const std::string& path) {
                               dir.WriteFile(std::string(ExtractFileName(path)),
                                             "no image any more");
                               return false;
                             }}),
    [](const auto& info) { return std::string(info.param.name); });

// What fails or throws on the worker is done again at the scan's turn.
struct WorkerFault {
  const char* name;
  std::function<void(FaultyFileSystem& fs, const std::string& scan)> arm;
};

void PrintTo(const WorkerFault& fault, std::ostream* os) { *os << fault.name; }

class ScanFailingAhead : public ScanDoneAhead, public ::testing::WithParamInterface<WorkerFault> {};

TEST_P(ScanFailingAhead, IsRepackedAtItsTurnAndItsTemporaryFileGoes) {
  const std::string scan = Scan("scan.tif");
  GetParam().arm(fs_, scan);
  DoAhead(scan);
  const TRepackOutcome outcome = Turn(scan);
  EXPECT_EQ(outcome.result, TRepackResult::kReplaced) << outcome.reason;
  EXPECT_EQ(CompressionOf(scan), COMPRESSION_LZW);
  EXPECT_TRUE(TemporaryFilesIn(dir_.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ScanFailingAhead,
    ::testing::Values(WorkerFault{"CannotOpen",
                                  [](FaultyFileSystem& fs, const std::string& scan) {
                                    fs.Fail(FsOp::kOpenRead, scan).Times(1);
                                  }},
                      WorkerFault{"OutOfMemory",
                                  [](FaultyFileSystem& fs, const std::string& scan) {
                                    fs.Fail(FsOp::kOpenRead, scan).Throws().Times(1);
                                  }},
                      WorkerFault{"DiskFullWhileWriting",
                                  [](FaultyFileSystem& fs, const std::string&) {
                                    fs.FailWritesAfter(100, [](std::string_view path) {
                                      return IsTemporaryName(ExtractFileName(path));
                                    });
                                  }},
                      WorkerFault{"ReadBackFails",
                                  [](FaultyFileSystem& fs, const std::string&) {
                                    fs.FailWhere(FsOp::kOpenRead, [](std::string_view path) {
                                      return IsTemporaryName(ExtractFileName(path));
                                    });
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// Work ahead that no turn takes (the repack stopped first) is dropped with
// its temporary file, also while it is still under way.
TEST_F(ScanDoneAhead, WorkNeverTakenLeavesNoTemporaryFile) {
  std::vector<std::string> scans;
  for (int i = 0; i < 3; ++i) {
    TestPage page;
    page.width = 1024;
    scans.push_back(Scan("scan " + std::to_string(i) + ".tif", page));
  }
  {
    TiffWorkAhead ahead(2, 3);
    for (const std::string& scan : scans) {
      ahead.Add(scan, [this, scan] { return ReencodeTiffAhead(fs_, scan); });
    }
  }
  EXPECT_TRUE(TemporaryFilesIn(dir_.path()).empty());
  for (const std::string& scan : scans) EXPECT_EQ(CompressionOf(scan), COMPRESSION_NONE);
}

}  // namespace
}  // namespace shifrodel::testing
