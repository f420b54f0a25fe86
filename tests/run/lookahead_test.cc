// Conversion ahead of the file step: a run with several workers asks the
// same questions in the same order and leaves the same bytes on disk as a
// run with one, whatever the answers, stops and option changes.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <new>
#include <stdexcept>
#include <chrono>
#include <thread>

#include "run/lookahead_converter.h"
#include "run/lookahead_fixture.h"

namespace shifrodel::testing {
namespace {

std::string Fund(int i) { return "ф " + std::to_string(i) + " оп 1 д 1 л 1.tif"; }

void ManyFiles(LookaheadRun& r, int count) {
  for (int i = 1; i <= count; ++i) {
    const std::string folder = "п" + std::to_string(i % 3) + "\\" + std::to_string(i % 2) + "\\";
    r.Source((folder + Fund(i)).c_str(), "scan " + std::to_string(i));
  }
  r.Source("п1\\титул.tif", "title");
  r.Source("п2\\readme.txt", "not an image");
  r.Source("Ф.5.Оп.1.Д.1.Л.1.jpg", "same place as ф 5");  // two sources, one destination
}

const Scenario kScenarios[] = {
    {"plain", [](LookaheadRun& r) { ManyFiles(r, 24); }},
    {"unreadable_files_answered_no_yes_no",
     [](LookaheadRun& r) {
       ManyFiles(r, 12);
       for (int i : {3, 7, 11}) {
         r.Source(
             ("п" + std::to_string(i % 3) + "\\" + std::to_string(i % 2) + "\\" + Fund(i)).c_str(),
             "broken " + std::to_string(i));
       }
       r.window_.Answer({TAnswer::kNo, TAnswer::kYes, TAnswer::kNo});
     }},
    {"cancel_at_the_second_unreadable_file",
     [](LookaheadRun& r) {
       ManyFiles(r, 16);
       for (int i : {2, 9, 14}) {
         r.Source(
             ("п" + std::to_string(i % 3) + "\\" + std::to_string(i % 2) + "\\" + Fund(i)).c_str(),
             "broken");
       }
       r.window_.Answer({TAnswer::kNo, TAnswer::kCancel});
     }},
    {"stop_pressed_at_several_points",
     [](LookaheadRun& r) {
       ManyFiles(r, 20);
       r.window_.OnPump([&r] {
         if (r.window_.pump_count() == 9) r.state_.StopRequested = true;
       });
     }},
    {"ask_about_existing_files",
     [](LookaheadRun& r) {
       ManyFiles(r, 10);
       for (int i : {2, 3, 4, 8}) {
         const std::string n = std::to_string(i);
         r.dir_.WriteFile(
             NativeSeparators(
                 ("dst\\Ф.    " + n + "\\Оп.   1\\Д.     1\\Ф." + n + ".Оп.1.Д.1.Л.1.jpg").c_str()),
             "old");
       }
       r.options_.ExistingFiles = FixedField(TExistingFilePolicy::efAsk);
       r.window_.Answer({TAnswer::kOk, TAnswer::kCancel, TAnswer::kOk});
     }},
    {"options_changed_between_files",
     [](LookaheadRun& r) {
       ManyFiles(r, 18);
       r.Source("п0\\ф 40.jpg", "jpeg source");
       r.Source("п1\\ф 41.jpg", "jpeg source");
       // Changed at every pump: each file sees the options set before it.
       r.options_.ExistingFiles = [&r] {
         const TExistingFilePolicy policies[] = {TExistingFilePolicy::efRename,
                                                 TExistingFilePolicy::efLeave,
                                                 TExistingFilePolicy::efRewrite};
         return policies[r.window_.pump_count() % 3];
       };
       r.options_.JpegHandling = [&r] {
         return r.window_.pump_count() % 2 ? TJpegHandling::jhCopy : TJpegHandling::jhConvert;
       };
       r.options_.CopyOther = [&r] { return r.window_.pump_count() % 4 != 1; };
     }},
    {"failed_save_retried",
     [](LookaheadRun& r) {
       ManyFiles(r, 8);
       r.fs_
           .Fail(FsOp::kWriteFileAtomically,
                 r.dir_ / NativeSeparators("dst\\Ф.    4\\Оп.   1\\Д.     1\\Ф.4.Оп.1.Д.1.Л.1.jpg"))
           .Times(2);
       r.window_.Answer({TAnswer::kYes, TAnswer::kNo});
     }},
};

class LookaheadTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(LookaheadTest, SameResultsWithOneAndWithSeveralWorkers) {
  ExpectSameResultsOnEveryCore(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Trees, LookaheadTest, ::testing::ValuesIn(kScenarios),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LookaheadConverter, HoldsAtMostWorkersPlusOneFiles) {
  TempDir dir;
  FakeConverter base(NativeFileSystem());
  base.set_delay_ms(20);
  LookaheadConverter ahead(NativeFileSystem(), base, 2);
  int taken = 0;
  for (int i = 0; i < 10 && ahead.CanTakeMore(); ++i) {
    ahead.Prefetch(dir.WriteFile(std::to_string(i), "x"), 75);
    ++taken;
  }
  EXPECT_EQ(taken, 3);
  EXPECT_EQ(ahead.Convert(dir / "0", 75, nullptr).jpeg.ReadAll(), "jpeg:x");
  EXPECT_TRUE(ahead.CanTakeMore());
}

TEST(LookaheadConverter, WaitingKeepsTheWindowResponsive) {
  TempDir dir;
  FakeConverter base(NativeFileSystem());
  base.set_delay_ms(300);
  LookaheadConverter ahead(NativeFileSystem(), base, 1);
  const std::string path = dir.WriteFile("a", "x");
  ahead.Prefetch(path, 75);
  while (base.conversions() == 0) std::this_thread::yield();  // the worker has it
  int progress_calls = 0;
  EXPECT_EQ(ahead.Convert(path, 75, [&] { ++progress_calls; }).jpeg.ReadAll(), "jpeg:x");
  EXPECT_GE(progress_calls, 3);  // at least every 100 ms of the 300 ms wait
  EXPECT_EQ(base.conversions(), 1);
}

TEST(LookaheadConverter, DiscardedAndUnknownFilesAreConvertedOnTheCallersThread) {
  TempDir dir;
  FakeConverter base(NativeFileSystem());
  LookaheadConverter ahead(NativeFileSystem(), base, 2);
  const std::string a = dir.WriteFile("a", "x");
  ahead.Prefetch(a, 75);
  ahead.Discard(a);
  EXPECT_FALSE(ahead.Holds(a));
  EXPECT_EQ(ahead.Convert(a, 75, nullptr).jpeg.ReadAll(), "jpeg:x");
  EXPECT_EQ(ahead.Convert(dir.WriteFile("b", "broken"), 75, nullptr).failure,
            ConversionFailure::kBadImage);
}

// Waits until `count` conversions have ended, for five seconds at most.
void AwaitConversions(const FakeConverter& converter, int count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (converter.finished() < count && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::yield();
  }
  ASSERT_GE(converter.finished(), count);
}

// What was converted ahead stands for the file only while it is the file
// that was read: replaced before its turn, damaged by good or good by
// damaged, it is converted again from what it is now.
TEST(LookaheadConverter, AResultConvertedAheadStandsOnlyForTheFileThatWasRead) {
  const struct {
    const char* read;
    const char* now;  // nullptr: left as it was
    ConversionFailure failure;
    const char* jpeg;
    int conversions;
  } kCases[] = {
      {"broken scan", "rescan", ConversionFailure::kNone, "jpeg:rescan", 2},
      {"scan", "broken rescan", ConversionFailure::kBadImage, "", 2},
      {"broken scan", nullptr, ConversionFailure::kBadImage, "", 1},
      {"scan", nullptr, ConversionFailure::kNone, "jpeg:scan", 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.read);
    TempDir dir;
    FakeConverter base(NativeFileSystem());
    LookaheadConverter ahead(NativeFileSystem(), base, 1);
    const std::string path = dir.WriteFile("scan.tif", c.read);
    ahead.Prefetch(path, 75);
    AwaitConversions(base, 1);
    if (c.now != nullptr) Rescan(NativeFileSystem(), path, c.now);
    const Conversion conversion = ahead.Convert(path, 75, nullptr);
    EXPECT_EQ(conversion.failure, c.failure);
    EXPECT_EQ(conversion.jpeg.ReadAll(), c.jpeg);
    EXPECT_EQ(conversion.stamp, NativeFileSystem().GetFileStamp(path));
    EXPECT_EQ(base.conversions(), c.conversions);
  }
}

class LookaheadReplacedFile : public CopyRunTest {
 protected:
  // Runs over "ф 1.tif" and "ф 2.tif", both read as `read`, on two workers.
  // The file that the walk gives second, converted ahead while the file
  // step works on the first, is replaced by `rescan` before its turn; its
  // number is returned.
  char RunWithSecondReplaced(std::string_view read, std::string_view rescan) {
    const std::string paths[] = {Source("ф 1.tif", read), Source("ф 2.tif", read)};
    char second = 0;
    window_.OnPump([&] {
      if (window_.pump_count() != 2) return;
      // The caption names the file that the step has just done.
      second = window_.Status().find('1') != std::string::npos ? '2' : '1';
      AwaitConversions(converter_, 2);
      Rescan(fs_, paths[second - '1'], rescan);
    });
    RunCopy(job_, image_, options_, 2);
    window_.OnPump(nullptr);
    return second;
  }
  std::string SourceOf(char n) { return Path((std::string("src\\ф ") + n + ".tif").c_str()); }
  std::string DestinationOf(char n) {
    return Path((std::string("dst\\Ф.    ") + n + "\\Ф." + n + ".jpg").c_str());
  }
};

TEST_F(LookaheadReplacedFile, ADamagedScanReplacedByAGoodOneIsConvertedWithoutAQuestion) {
  window_.Answer({TAnswer::kNo});  // about the first, which stays damaged
  const char second = RunWithSecondReplaced("broken scan", "rescan");
  ASSERT_EQ(window_.questions().size(), 1u);
  EXPECT_EQ(window_.questions()[0].text.find(SourceOf(second)), std::string::npos);
  EXPECT_EQ(fs_.ReadWholeFile(DestinationOf(second)), "jpeg:rescan");
  EXPECT_EQ(state_.ProblemCount, 1);
}

TEST_F(LookaheadReplacedFile, AGoodScanReplacedByADamagedOneIsAskedAboutAsItIsNow) {
  window_.Answer({TAnswer::kYes});
  const char second = RunWithSecondReplaced("scan", "broken rescan");
  ASSERT_EQ(window_.questions().size(), 1u);
  EXPECT_NE(window_.questions()[0].text.find(SourceOf(second)), std::string::npos);
  EXPECT_FALSE(fs_.FileExists(SourceOf(second)));       // the damaged file the user judged
  EXPECT_FALSE(fs_.FileExists(DestinationOf(second)));  // nothing from bytes it no longer has
  EXPECT_EQ(ProblemLog(), SourceOf(second) + "\t" + DestinationOf(second) + "\r\n");
}

// A converter whose first conversion runs out of memory, as one among
// several large ones on the workers may, and whose later ones pass.
class FirstRunsOutOfMemory : public JpegConverter {
 public:
  Conversion Convert(const std::string&, int, const ProgressFn&) override {
    if (calls_++ == 0) return Conversion::Failed(ConversionFailure::kOutOfMemory);
    return Conversion::Converted(EncodedJpeg("jpeg"));
  }
  int calls() const { return calls_; }

 private:
  std::atomic<int> calls_ = 0;
};

TEST(LookaheadConverter, AFailureAheadIsTriedAgainWhenTheFilesTurnComes) {
  FirstRunsOutOfMemory base;
  LookaheadConverter ahead(NativeFileSystem(), base, 1);
  ahead.Prefetch("a", 75);
  while (base.calls() == 0) std::this_thread::yield();  // the worker has it
  const Conversion conversion = ahead.Convert("a", 75, nullptr);
  EXPECT_TRUE(conversion.ok());
  EXPECT_EQ(base.calls(), 2);
}

// A converter whose first conversion throws, as a decoder that meets what
// nobody foresaw may; the later ones pass.
class FirstThrows : public JpegConverter {
 public:
  explicit FirstThrows(std::function<void()> thrower) : thrower_(std::move(thrower)) {}
  Conversion Convert(const std::string&, int, const ProgressFn&) override {
    if (calls_++ == 0) thrower_();
    return Conversion::Converted(EncodedJpeg("jpeg"));
  }
  int calls() const { return calls_; }

 private:
  std::function<void()> thrower_;
  std::atomic<int> calls_ = 0;
};

TEST(LookaheadConverter, WhatAConversionAheadThrowsIsAFailureTriedAgainOnTheCallersThread) {
  const std::function<void()> throwers[] = {
      [] { throw std::bad_alloc(); },
      [] { throw std::runtime_error("unforeseen"); },
  };
  for (const auto& thrower : throwers) {
    FirstThrows base(thrower);
    LookaheadConverter ahead(NativeFileSystem(), base, 1);
    ahead.Prefetch("a", 75);
    while (base.calls() == 0) std::this_thread::yield();  // the worker has it
    EXPECT_TRUE(ahead.Convert("a", 75, nullptr).ok());
    EXPECT_EQ(base.calls(), 2);
  }
}

// A converter whose files are large: 80 MB each, which wait in temporary
// files rather than in memory.
class LargeFiles : public JpegConverter {
 public:
  Conversion Convert(const std::string&, int, const ProgressFn&) override {
    const std::string block(1 << 20, 'j');
    Conversion conversion;
    for (int i = 0; i < 80; ++i)
      conversion.jpeg.Append(NativeFileSystem(), block.data(), block.size());
    ++done_;
    return conversion;
  }
  int done() const { return done_; }

 private:
  std::atomic<int> done_ = 0;
};

// Only what is held in memory counts against the budget: three such files
// waiting would pass it if their bytes were counted.
TEST(LookaheadConverter, FilesWaitingInTemporaryFilesDoNotCountAgainstMemory) {
  LargeFiles base;
  LookaheadConverter ahead(NativeFileSystem(), base, 4);
  for (const char* path : {"a", "b", "c"}) ahead.Prefetch(path, 75);
  while (base.done() < 3) std::this_thread::yield();
  // The last worker may be a moment late in handing its file over.
  bool can_take_more = false;
  for (int i = 0; i < 100 && !can_take_more; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    can_take_more = ahead.CanTakeMore();
  }
  EXPECT_TRUE(can_take_more);
  const Conversion a = ahead.Convert("a", 75, nullptr);
  EXPECT_EQ(a.jpeg.size(), 80u << 20);
}

}  // namespace
}  // namespace shifrodel::testing
