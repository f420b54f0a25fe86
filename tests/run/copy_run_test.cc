// The copy run as a whole: its checks before the walk, fp.log, the walk,
// stopping, the final caption and the exit after the run.
#include "run/copy_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <new>

#include "platform/temporary_files.h"
#include "run/copy_run_fixture.h"
#include "run/quality_text.h"
#include "support/small_disk.h"
#ifndef _WIN32
#include "support/special_files.h"
#endif

namespace shifrodel::testing {
namespace {

TEST_F(CopyRunTest, RefusesAnEmptySourceFolder) {
  options_.SourceFolder = "";
  EXPECT_EQ(Run(), TRunOutcome::kRefused);
  EXPECT_EQ(window_.Status(), W("Выберите папку для обработки"));
  EXPECT_EQ(window_.marked_fields(), std::vector<TFolderField>{TFolderField::kSource});
  EXPECT_TRUE(window_.job_states().empty());
  EXPECT_FALSE(fs_.FileExists("fp.log"));
}

TEST_F(CopyRunTest, RefusesADestinationThatCannotBeMade) {
  struct Case {
    const char* what;
    std::function<void()> setup;
    const char* caption;
    TFolderField field;
  };
  const Case cases[] = {
      {"empty destination", [this] { options_.TargetFolder = ""; }, "Выберите результирующую папку",
       TFolderField::kTarget},
      {"destination not creatable",
       [this] { fs_.Fail(FsOp::kForceFolders, options_.TargetFolder); },
       "Выберите результирующую папку", TFolderField::kTarget},
      {"miscellaneous not creatable",
       [this] { fs_.Fail(FsOp::kForceFolders, options_.OtherFolder); },
       "Выберите результирующую папку \"Разное\"", TFolderField::kOther},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window_ = ScriptedWindow();
    fs_.Clear();
    options_.TargetFolder = dir_ / "dst";
    c.setup();
    EXPECT_EQ(Run(), TRunOutcome::kRefused);
    EXPECT_EQ(window_.Status(), W(c.caption));
    EXPECT_EQ(window_.marked_fields(), std::vector<TFolderField>{c.field});
    EXPECT_TRUE(window_.job_states().empty());
    EXPECT_FALSE(fs_.FileExists("fp.log"));
  }
}

// A control character in a folder or the prefix would split the record
// lines that hold it; nothing is created before the refusal.
TEST_F(CopyRunTest, RefusesControlCharactersInTheFoldersAndThePrefix) {
  struct Case {
    const char* what;
    std::function<void()> setup;
    const char* caption;
    TFolderField field;
  };
  const Case cases[] = {
      {"source", [this] { options_.SourceFolder += "\tx"; }, "Недопустимые символы в имени папки",
       TFolderField::kSource},
      {"destination", [this] { options_.TargetFolder += "\n"; },
       "Недопустимые символы в имени папки", TFolderField::kTarget},
      {"miscellaneous, even while unused",
       [this] {
         options_.OtherFolder += "\r";
         options_.CopyOther = FixedField(false);
       },
       "Недопустимые символы в имени папки", TFolderField::kOther},
      {"prefix", [this] { options_.DescriptionPrefix = FixedField(std::string("DVD\r\n1")); },
       "Недопустимые символы в префиксе", TFolderField::kPrefix},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window_ = ScriptedWindow();
    options_ = TRunOptions();
    options_.SourceFolder = dir_ / "src";
    options_.TargetFolder = dir_ / "dst";
    options_.OtherFolder = dir_ / "misc";
    c.setup();
    EXPECT_EQ(Run(), TRunOutcome::kRefused);
    EXPECT_EQ(window_.Status(), W(c.caption));
    EXPECT_EQ(window_.marked_fields(), std::vector<TFolderField>{c.field});
    EXPECT_TRUE(window_.job_states().empty());
    EXPECT_FALSE(fs_.FolderExists(options_.TargetFolder));
    EXPECT_FALSE(fs_.FileExists("fp.log"));
  }
}

// The prefix is read at every file; a text with control characters that it
// takes on during the run never reaches a record.
TEST_F(CopyRunTest, APrefixThatTakesOnControlCharactersDuringTheRunIsNotUsed) {
  Source("ф 1.tif");
  std::string prefix = "DVD1";
  options_.DescriptionPrefix = [&prefix] { return prefix; };
  window_.OnPump([&prefix] { prefix = "DVD\r\n2"; });
  EXPECT_EQ(Run(), TRunOutcome::kFinished);
  const std::string record = Read("dst\\Ф.    1\\descript.ion");
  EXPECT_NE(record.find(" DVD1\\"), std::string::npos) << record;
  EXPECT_EQ(record.find('\n'), std::string::npos) << record;
}

TEST_F(CopyRunTest, CreatesAMissingDestinationWithItsParents) {
  options_.TargetFolder = Path("new\\deeper\\dst") + PathDelim();
  Source("ф 1.tif");
  EXPECT_EQ(Run(), TRunOutcome::kFinished);
  EXPECT_EQ(Read("new\\deeper\\dst\\Ф.    1\\Ф.1.jpg"), "jpeg:scan");
}

TEST_F(CopyRunTest, MiscellaneousFolderIsNotCheckedWhenCopyingOtherFilesIsOff) {
  options_.CopyOther = FixedField(false);
  fs_.Fail(FsOp::kForceFolders, options_.OtherFolder);
  Source("ф 1.tif");
  EXPECT_EQ(Run(), TRunOutcome::kFinished);
  EXPECT_FALSE(fs_.FolderExists(options_.OtherFolder));
  EXPECT_EQ(state_.OtherRoot, options_.OtherFolder + PathDelim());
}

TEST(ParseQuality, ReadsTheFieldLikeTheRun) {
  const std::pair<const char*, int> cases[] = {
      {"75%", 75}, {" 80 % ", 80}, {"101", 100}, {"5", 30},   {"abc", 75},
      {"", 75},    {"%%75", 75},   {"30%", 30},  {"-4%", 30}, {"$50", 80},
  };
  for (const auto& [text, quality] : cases) EXPECT_EQ(ParseQuality(text), quality) << text;
}

TEST_F(CopyRunTest, QualityIsWrittenBackAndUsedForTheWholeRun) {
  options_.QualityText = " 80 % ";
  Source("ф 1.tif");
  Run();
  EXPECT_EQ(window_.quality_text(), "80%");
  EXPECT_EQ(image_.JpegQuality(), 80);
  EXPECT_EQ(converter_.last_quality(), 80);
}

TEST_F(CopyRunTest, ProblemLogThatCannotBeCreatedStopsTheRunBeforeItStarts) {
  options_.QualityText = "abc";
  fs_.Fail(FsOp::kHoldFile, "fp.log", 13);
  Source("ф 1.tif");
  EXPECT_EQ(Run(), TRunOutcome::kRefused);
  EXPECT_EQ(window_.errors(), std::vector<std::string>{"I/O error 13"});
  EXPECT_EQ(window_.quality_text(), "75%");
  EXPECT_TRUE(window_.job_states().empty());
  EXPECT_EQ(converter_.conversions(), 0);
}

TEST_F(CopyRunTest, ProblemLogIsDeletedWithoutProblemsAndStartsEmptyEveryRun) {
  const std::string broken = Source("ф 1.tif", "broken");
  window_.Answer({TAnswer::kNo});
  Run();
  EXPECT_EQ(ProblemLog(), broken + "\t" + Path("dst\\Ф.    1\\Ф.1.jpg") + "\r\n");
  EXPECT_EQ(window_.Status(), W("Готово. Проблем 1"));

  window_.Answer({TAnswer::kNo});
  Run();  // the next run counts from 0 again
  EXPECT_EQ(state_.ProblemCount, 1);
  EXPECT_EQ(ProblemLog(), broken + "\t" + Path("dst\\Ф.    1\\Ф.1.jpg") + "\r\n");

  fs_.DeleteFile(broken);
  Source("ф 2.tif");
  Run();
  EXPECT_FALSE(fs_.FileExists("fp.log"));
  EXPECT_EQ(window_.Status(), W("Готово."));
}

TEST_F(CopyRunTest, ProblemLogWriteFailureIsReportedAfterTheClosingSteps) {
  Source("ф 1.tif", "broken");
  window_.Answer({TAnswer::kNo});
  fs_.FailWritesAfter(0, [](std::string_view p) { return p == "fp.log"; });
  EXPECT_EQ(Run(), TRunOutcome::kFinished);
  ASSERT_EQ(window_.errors().size(), 1u);
  EXPECT_EQ(window_.job_states().back(), TJobState::kIdle);
  EXPECT_EQ(window_.Status(), W("Готово. Проблем 1"));
  // The report comes after the caption and the pointer are restored.
  const auto& log = window_.log();
  EXPECT_EQ(log.back().rfind("error: ", 0), 0u);
  EXPECT_EQ(log[log.size() - 2], "pointer: normal");
}

// fp.log that is a link to another file: that file is never emptied or
// deleted, the link stays, and the run does not start.
TEST_F(CopyRunTest, AProblemLogThatIsALinkRefusesTheRunAndTouchesNothing) {
  const std::string scan = dir_.WriteFile("scan.tif", "irreplaceable");
  const std::filesystem::path log = OsPath(Path("fp.log"));
  Source("ф 1.tif");
  struct Case {
    const char* what;
    std::function<void()> make;
  };
  std::vector<Case> cases = {
      {"hard link", [&] { std::filesystem::create_hard_link(OsPath(scan), log); }},
  };
#ifndef _WIN32
  cases.push_back({"symbolic link", [&] { std::filesystem::create_symlink("scan.tif", log); }});
  cases.push_back({"folder", [&] { std::filesystem::create_directory(log); }});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window_ = ScriptedWindow();
    c.make();
    EXPECT_EQ(Run(), TRunOutcome::kRefused);
    EXPECT_EQ(window_.errors(), std::vector<std::string>{W("fp.log не является обычным файлом.")});
    EXPECT_TRUE(window_.job_states().empty());
    EXPECT_EQ(converter_.conversions(), 0);
    EXPECT_EQ(dir_.ReadFile("scan.tif"), "irreplaceable");
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(log)));
    std::filesystem::remove(log);
  }
}

TEST_F(CopyRunTest, ASecondRunInTheSameWorkingFolderIsRefusedAndLeavesTheFirstRunsLog) {
  HoldFailure failure = HoldFailure::kNone;
  std::unique_ptr<HeldFile> first = NativeFileSystem().HoldFile("fp.log", &failure);
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(first->Write("first run\r\n", 11));
  Source("ф 1.tif");
  EXPECT_EQ(Run(), TRunOutcome::kRefused);
  EXPECT_EQ(window_.errors(), std::vector<std::string>{W("fp.log занят другим запуском.")});
  EXPECT_TRUE(window_.job_states().empty());
  EXPECT_EQ(converter_.conversions(), 0);
  ASSERT_TRUE(first->Close());
  EXPECT_EQ(ProblemLog(), "first run\r\n");

  // Once the first run has let go, the next one starts.
  window_ = ScriptedWindow();
  EXPECT_EQ(Run(), TRunOutcome::kFinished);
  EXPECT_FALSE(fs_.FileExists("fp.log"));
}

// A destination folder whose list cannot be written costs its files their
// lines, silently at the time, and the run says so when it has ended.
TEST_F(CopyRunTest, DescriptionsThatCouldNotBeWrittenAreReportedAfterTheClosingSteps) {
  Source("ф 1.tif");
  Source("ф 2.tif");
  const std::filesystem::path blocker = OsPath(Path("dst\\Ф.    1\\descript.ion"));
  std::filesystem::create_directories(blocker);
  EXPECT_EQ(Run(), TRunOutcome::kFinished);
  EXPECT_EQ(Read("dst\\Ф.    1\\Ф.1.jpg"), "jpeg:scan");
  EXPECT_NE(Read("dst\\Ф.    2\\descript.ion"), "<missing>");
  EXPECT_EQ(window_.Status(), W("Готово."));
  EXPECT_FALSE(fs_.FileExists("fp.log"));
  EXPECT_EQ(state_.UndescribedFiles, std::vector<std::string>{Path("dst\\Ф.    1\\Ф.1.jpg")});
  EXPECT_EQ(window_.errors(),
            std::vector<std::string>{W("Не все описания удалось записать в descript.ion.")});
  EXPECT_EQ(window_.log()[window_.log().size() - 2], "pointer: normal");

  // The next run starts with a clean slate.
  std::filesystem::remove(blocker);
  window_ = ScriptedWindow();
  Run();
  EXPECT_TRUE(window_.errors().empty());
  EXPECT_TRUE(state_.UndescribedFiles.empty());
}

// Whatever throws during the walk (memory run out in a listing or in a
// conversion, on the run's thread or a worker's), the run stops there, goes
// through its closing steps and says what happened.
TEST_F(CopyRunTest, AnUnexpectedFailureEndsTheRunWithItsClosingSteps) {
  struct Case {
    const char* what;
    FsOp op;
    int workers;
  };
  const Case cases[] = {
      {"listing", FsOp::kListFolder, 1},
      {"conversion", FsOp::kReadWholeFile, 1},
      {"conversion on several workers", FsOp::kReadWholeFile, 3},
  };
  const std::string source = Source("ф 1.tif");
  Source("ф 2.tif");
  options_.ExitAfterRun = FixedField(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window_ = ScriptedWindow();
    fs_.Clear();
    fs_.ScriptDiskFree({std::uint64_t{1} << 32});
    fs_.FailWhere(c.op, [&](std::string_view p) { return p.starts_with(options_.SourceFolder); })
        .Throws();
    EXPECT_EQ(RunCopy(job_, image_, options_, c.workers), TRunOutcome::kStopped);
    EXPECT_EQ(window_.job_states().back(), TJobState::kIdle);
    EXPECT_EQ(window_.Status(), W("Прервано."));
    EXPECT_FALSE(window_.busy_pointer());
    EXPECT_FALSE(window_.closed());
    ASSERT_EQ(window_.errors().size(), 1u);
    EXPECT_EQ(window_.errors()[0], W("Непредвиденная ошибка: ") + std::bad_alloc().what());
    EXPECT_FALSE(fs_.FileExists("fp.log"));
    EXPECT_EQ(&image_.converter(), &converter_);
  }
}

TEST_F(CopyRunTest, RunShowsItsStatesInOrder) {
  Source("ф 1.tif");
  Run();
  const std::vector<std::string> expected = {"quality: 75%",
                                             "state: copy-run",
                                             "status: " + W("Обработка..."),
                                             "pointer: busy",
                                             "pump",
                                             "status: " + W("ф 1.tif"),
                                             "title: " + W("ф 1.tif"),
                                             "state: idle",
                                             "title: " + W("Шифродел"),
                                             "status: " + W("Готово."),
                                             "pointer: normal"};
  EXPECT_EQ(window_.log(), expected);
}

TEST_F(CopyRunTest, StopTakesEffectBeforeTheNextEntry) {
  for (int i = 1; i <= 5; ++i) Source(("ф " + std::to_string(i) + ".tif").c_str());
  options_.ExitAfterRun = FixedField(true);
  window_.OnPump([this] {
    if (window_.pump_count() == 2) state_.StopRequested = true;  // Stop pressed before file 2
  });
  EXPECT_EQ(Run(), TRunOutcome::kStopped);
  EXPECT_EQ(converter_.conversions(), 2);  // the file whose pump saw Stop is still done
  EXPECT_EQ(window_.Status(), W("Прервано."));
  EXPECT_FALSE(window_.closed());
}

TEST_F(CopyRunTest, CancelInAQuestionAboutTheLastFileStopsWithoutExit) {
  Source("ф 1.tif", "broken");
  options_.ExitAfterRun = FixedField(true);
  options_.ExitOnlyIfNoProblems = FixedField(false);
  window_.Answer({TAnswer::kCancel});
  EXPECT_EQ(Run(), TRunOutcome::kStopped);
  EXPECT_EQ(window_.Status(), W("Прервано. Проблем 1"));
  EXPECT_FALSE(window_.closed());
}

TEST_F(CopyRunTest, ExitAfterTheRun) {
  struct Case {
    bool exit_after;
    bool only_if_no_problems;
    bool with_problem;
    bool closes;
  };
  const Case cases[] = {
      {false, true, false, false}, {true, true, false, true}, {true, false, false, true},
      {true, true, true, false},   {true, false, true, true},
  };
  int fund = 0;
  for (const Case& c : cases) {
    window_ = ScriptedWindow();
    if (fund > 0) fs_.DeleteFile(Path(("src\\ф " + std::to_string(fund) + ".tif").c_str()));
    ++fund;
    Source(("ф " + std::to_string(fund) + ".tif").c_str(), c.with_problem ? "broken" : "scan");
    if (c.with_problem) window_.Answer({TAnswer::kNo});
    options_.ExitAfterRun = FixedField(c.exit_after);
    options_.ExitOnlyIfNoProblems = FixedField(c.only_if_no_problems);
    Run();
    EXPECT_EQ(window_.closed(), c.closes)
        << c.exit_after << c.only_if_no_problems << c.with_problem;
  }
}

TEST_F(CopyRunTest, PerFileOptionsAreReadAfreshForEveryFile) {
  Source("ф 1 оп 1.tif");
  Source("Опись\\титул.tif");
  Source("ф 2 оп 1.jpg", "jpeg bytes");
  // Whatever the listing order, each file sees the options set before it.
  bool copy_other = true;
  std::string prefix;
  TJpegHandling handling = TJpegHandling::jhConvert;
  options_.CopyOther = [&] { return copy_other; };
  options_.DescriptionPrefix = [&] { return prefix; };
  options_.JpegHandling = [&] { return handling; };
  window_.OnPump([&] {
    copy_other = !copy_other;
    prefix = "P" + std::to_string(window_.pump_count());
    handling = window_.pump_count() % 2 ? TJpegHandling::jhCopy : TJpegHandling::jhConvert;
  });
  Run();
  EXPECT_EQ(window_.pump_count(), 3);
  // Each file's record names the prefix of its own pump.
  const std::string d1 = Read("dst\\Ф.    1\\Оп.   1\\descript.ion");
  const std::string d2 = Read("dst\\Ф.    2\\Оп.   1\\descript.ion");
  EXPECT_NE(d1.find(" P"), std::string::npos);
  EXPECT_NE(d2.find(" P"), std::string::npos);
  EXPECT_NE(d1.substr(d1.find(" P"), 3), d2.substr(d2.find(" P"), 3));
}

TEST_F(CopyRunTest, SourceFolderThatDoesNotExistEndsAtOnce) {
  options_.SourceFolder = Path("nowhere");
  EXPECT_EQ(Run(), TRunOutcome::kFinished);
  EXPECT_EQ(window_.Status(), W("Готово."));
  EXPECT_EQ(window_.pump_count(), 0);
}

TEST_F(CopyRunTest, RootsWithAndWithoutTrailingSeparatorPlaceAlike) {
  Source("Опись\\титул.tif");
  options_.TargetFolder += PathDelim();
  Run();
  EXPECT_EQ(state_.SourceRoot, options_.SourceFolder + PathDelim());
  EXPECT_EQ(state_.TargetRoot, options_.TargetFolder);
  EXPECT_EQ(Read("misc\\Опись\\титул.jpg"), "jpeg:scan");

  options_.SourceFolder += PathDelim();
  Run();
  EXPECT_EQ(state_.SourceRoot, options_.SourceFolder);
  // The walk joins with one more separator; the relative folder is the same.
  EXPECT_EQ(Read("misc\\Опись\\титул.jpg"), "jpeg:scan");
  EXPECT_EQ(state_.ProblemCount, 0);
}

TEST_F(CopyRunTest, WalkIsDepthFirstInTheFileSystemsOrder) {
  Source("a\\ф 1.tif");
  Source("ф 2.tif");
  Source("a\\b\\ф 3.tif");
  Source("ф 4.tif");
  // The order the file system lists, folders finished before what follows them.
  std::vector<std::string> expected;
  std::function<void(const std::string&)> list = [&](const std::string& folder) {
    const auto entries = NativeFileSystem().ListFolder(folder);
    for (const DirEntry& e : *entries) {
      const std::string path = JoinPath(folder, e.name);
      if (e.kind == EntryKind::kFolder) {
        list(path);
      } else {
        expected.push_back(path.substr(state_.SourceRoot.size()));
      }
    }
  };
  Run();
  list(options_.SourceFolder);
  std::vector<std::string> captions(window_.statuses().begin() + 1, window_.statuses().end() - 1);
  EXPECT_EQ(captions, expected);
}

TEST_F(CopyRunTest, OutputTreesInsideTheSourceAreLeftOut) {
  options_.TargetFolder = Path("src\\out");
  options_.OtherFolder = Path("src\\misc");
  options_.ExistingFiles = FixedField(TExistingFilePolicy::efRename);
  Source("ф 1.tif");
  Source("титул.tif");
  for (int run = 0; run < 2; ++run) {
    EXPECT_EQ(Run(), TRunOutcome::kFinished);
    EXPECT_EQ(converter_.conversions(), 2 * (run + 1));  // never its own output
  }
  EXPECT_TRUE(Exists("src\\out\\Ф.    1\\Ф.1 (Копия 1).jpg"));
  EXPECT_FALSE(Exists("src\\out\\Ф.    1\\Ф.1 (Копия 2).jpg"));
}

// Only the trees that the run writes into are left out, and only below the
// source folder: the archive tree always, the miscellaneous tree while files
// without a cipher are copied.
TEST_F(CopyRunTest, OnlyTheTreesTheRunWritesIntoAreLeftOut) {
  struct Case {
    const char* what;
    const char* target;  // below the case's folder
    const char* other;
    bool copy_other;
    int conversions;  // of src\ф 1.tif and src\inner\ф 2.tif
  };
  const Case cases[] = {
      {"archive tree inside the source", "src\\inner", "misc", true, 1},
      {"miscellaneous tree inside the source", "dst", "src\\inner", true, 1},
      {"miscellaneous tree not written into", "dst", "src\\inner", false, 2},
      {"archive tree holding the source", "", "misc", true, 2},
      {"archive tree that is the source", "src", "misc", true, 2},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string root = "case" + std::to_string(++n);
    dir_.WriteFile(NativeSeparators(root + "\\src\\ф 1.tif"), "scan");
    dir_.WriteFile(NativeSeparators(root + "\\src\\inner\\ф 2.tif"), "scan");
    options_.SourceFolder = Path((root + "\\src").c_str());
    options_.TargetFolder = Path((root + "\\" + c.target).c_str());
    options_.OtherFolder = Path((root + "\\" + c.other).c_str());
    options_.CopyOther = FixedField(c.copy_other);
    const int before = converter_.conversions();
    EXPECT_EQ(Run(), TRunOutcome::kFinished);
    EXPECT_EQ(converter_.conversions() - before, c.conversions);
    EXPECT_EQ(state_.ProblemCount, 0);
  }
}

// An archive tree chosen as the source maps every file onto itself: nothing
// is written, and the records keep the files' true origins.
TEST_F(CopyRunTest, AnArchiveTreeWalkedAsItsOwnSourceKeepsItsRecords) {
  Source("ф 1.tif");
  Run();
  const std::string record = Read("dst\\Ф.    1\\descript.ion");
  options_.SourceFolder = options_.TargetFolder;
  options_.ExistingFiles = FixedField(TExistingFilePolicy::efRewrite);
  EXPECT_EQ(Run(), TRunOutcome::kFinished);
  EXPECT_EQ(converter_.conversions(), 1);
  EXPECT_EQ(Read("dst\\Ф.    1\\descript.ion"), record);
  EXPECT_EQ(state_.ProblemCount, 0);
}

// A run killed while writing leaves a temporary file of ours behind. The
// next run removes such files from each folder it writes to, looking once
// per folder, and touches nothing else.
TEST_F(CopyRunTest, ClearsOurLeftoversOnceFromEachFolderItWritesTo) {
  Source("ф 1 а.tif");
  Source("ф 1 б.tif");
  Source("ф 2.tif");
  const std::string ours = NewTemporaryName();
  const auto leave = [&](const char* folder) {
    return dir_.WriteFile(NativeSeparators(folder) + ours, "a complete copy");
  };
  const std::string in_1 = leave("dst\\Ф.    1\\");
  const std::string in_2 = leave("dst\\Ф.    2\\");
  const std::string in_3 = leave("dst\\Ф.    3\\");
  const std::vector<const char*> users = {"dst\\Ф.    1\\.~1a2b3c4d.tmp",
                                          "dst\\Ф.    1\\Ф.1 а.jpg_"};
  for (const char* user : users) dir_.WriteFile(NativeSeparators(user), "the user's");

  EXPECT_EQ(Run(), TRunOutcome::kFinished);

  EXPECT_FALSE(fs_.FileExists(in_1));
  EXPECT_FALSE(fs_.FileExists(in_2));
  EXPECT_TRUE(fs_.FileExists(in_3));  // no file went there
  for (const char* user : users) EXPECT_EQ(Read(user), "the user's") << user;
  EXPECT_EQ(Read("dst\\Ф.    1\\Ф.1 б.jpg"), "jpeg:scan");
  EXPECT_EQ(fs_.Calls(FsOp::kListFolder, Path("dst\\Ф.    1\\")), 1);

  // Every run looks again.
  leave("dst\\Ф.    1\\");
  options_.ExistingFiles = FixedField(TExistingFilePolicy::efLeave);
  EXPECT_EQ(Run(), TRunOutcome::kFinished);
  EXPECT_FALSE(fs_.FileExists(in_1));
}

// An output folder that is the source folder itself, by any spelling: the
// files already there are the user's, never replaced, renamed over or
// described as copies; the file that would have replaced one is logged.
TEST_F(CopyRunTest, AnOutputFolderThatIsTheSourceFolderNeverReplacesASourceFile) {
  struct Case {
    const char* what;
    TExistingFilePolicy policy;
    TJpegHandling handling;
    const char* source;
    bool archive;  // the archive folder is the source folder, else the miscellaneous one
  };
  const Case cases[] = {
      {"rewrite", TExistingFilePolicy::efRewrite, TJpegHandling::jhConvert, "фото.tif", false},
      {"ask", TExistingFilePolicy::efAsk, TJpegHandling::jhConvert, "фото.bmp", false},
      {"rename", TExistingFilePolicy::efRename, TJpegHandling::jhConvert, "фото.tif", false},
      {"leave", TExistingFilePolicy::efLeave, TJpegHandling::jhConvert, "фото.tif", false},
      {"copy as is", TExistingFilePolicy::efRewrite, TJpegHandling::jhCopy, "фото.jpeg", false},
      {"archive tree", TExistingFilePolicy::efRewrite, TJpegHandling::jhConvert, "ф 1.tif", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window_ = ScriptedWindow();
    window_.Answer({TAnswer::kOk});
    options_.ExistingFiles = FixedField(c.policy);
    options_.JpegHandling = FixedField(c.handling);
    options_.TargetFolder = c.archive ? options_.SourceFolder + PathDelim() : Path("dst");
    options_.OtherFolder = c.archive ? Path("misc") : options_.SourceFolder + PathDelim();
    const char* original_name = c.archive ? "src\\Ф.    1\\Ф.1.jpg" : "src\\фото.jpg";
    const std::string original = Source(original_name + 4, "original scan");
    const std::string source = Source(c.source, "new");

    EXPECT_EQ(Run(), TRunOutcome::kFinished);
    EXPECT_EQ(Read(original_name), "original scan");
    EXPECT_TRUE(window_.questions().empty());
    EXPECT_EQ(ProblemLog(), source + "\t" + original + "\r\n");
    EXPECT_EQ(window_.Status(), W("Готово. Проблем 1"));
    // Nothing written beside them: no copy name, no description list.
    EXPECT_EQ(fs_.ListFolder(std::string(ExtractFileFolder(original)))->size(),
              c.archive ? 1u : 2u);
    ASSERT_TRUE(fs_.DeleteFile(source));
    ASSERT_TRUE(fs_.DeleteFile(original));
  }
}

#ifdef _WIN32
TEST_F(CopyRunTest, AnOutputFolderSpelledInAnotherCaseIsTheSourceFolder) {
  options_.OtherFolder = Path("SRC");
  Source("фото.jpg", "original scan");
  const std::string source = Source("фото.tif", "new");
  EXPECT_EQ(Run(), TRunOutcome::kFinished);
  EXPECT_EQ(Read("src\\фото.jpg"), "original scan");
  EXPECT_EQ(ProblemLog(), source + "\t" + Path("SRC\\фото.jpg") + "\r\n");
}
#else
TEST_F(CopyRunTest, AnOutputFolderLinkedToTheSourceFolderIsTheSourceFolder) {
  std::filesystem::create_directory_symlink("src", OsPath(Path("link")));
  options_.OtherFolder = Path("link");
  Source("фото.jpg", "original scan");
  const std::string source = Source("фото.tif", "new");
  EXPECT_EQ(Run(), TRunOutcome::kFinished);
  EXPECT_EQ(Read("src\\фото.jpg"), "original scan");
  EXPECT_EQ(ProblemLog(), source + "\t" + Path("link\\фото.jpg") + "\r\n");
}
#endif

// Output trees strictly inside the source folder are left out of the walk,
// so what lies in them is output, which the existing-file policy governs.
TEST_F(CopyRunTest, AnOutputTreeInsideTheSourceFolderIsStillReplacedByPolicy) {
  options_.OtherFolder = Path("src\\misc");
  options_.ExistingFiles = FixedField(TExistingFilePolicy::efRewrite);
  dir_.WriteFile(NativeSeparators("src\\misc\\фото.jpg"), "last run's output");
  Source("фото.tif", "new");
  EXPECT_EQ(Run(), TRunOutcome::kFinished);
  EXPECT_EQ(Read("src\\misc\\фото.jpg"), "jpeg:new");
  EXPECT_EQ(state_.ProblemCount, 0);
}

// A folder that exists but cannot be listed (no permission, a failing
// medium) is passed over, and the run says so.
TEST_F(CopyRunTest, AFolderThatCannotBeListedIsLogged) {
  Source("a\\ф 1.tif");
  Source("b\\ф 2.tif");
  fs_.Fail(FsOp::kListFolder, Path("src\\a"));
  EXPECT_EQ(Run(), TRunOutcome::kFinished);
  EXPECT_EQ(converter_.conversions(), 1);
  EXPECT_EQ(ProblemLog(), Path("src\\a") + "\t\r\n");
  EXPECT_EQ(window_.Status(), W("Готово. Проблем 1"));
}

#ifndef _WIN32
// A link back into a folder that holds it would never end; the run passes
// it over and says so.
TEST_F(CopyRunTest, ALinkLoopEndsAndIsLogged) {
  Source("a\\ф 1.tif");
  std::filesystem::create_directory_symlink(Cp1251ToUtf8(options_.SourceFolder),
                                            Cp1251ToUtf8(Path("src\\a\\loop")));
  EXPECT_EQ(Run(), TRunOutcome::kFinished);
  EXPECT_EQ(converter_.conversions(), 1);
  EXPECT_EQ(ProblemLog(), Path("src\\a\\loop") + "\t\r\n");
}

// A linked folder is walked like any other, once: met again through another
// link, its files would go to the same destinations a second time.
TEST_F(CopyRunTest, LinkedFoldersAreWalkedOnce) {
  Source("a\\ф 1.tif");
  dir_.WriteFile(NativeSeparators("outside\\ф 2.tif"), "scan");
  std::filesystem::create_directory_symlink(Cp1251ToUtf8(Path("outside")),
                                            Cp1251ToUtf8(Path("src\\outside")));
  std::filesystem::create_directory_symlink(Cp1251ToUtf8(Path("src\\a")),
                                            Cp1251ToUtf8(Path("src\\a again")));
  options_.ExistingFiles = FixedField(TExistingFilePolicy::efRename);
  EXPECT_EQ(Run(), TRunOutcome::kFinished);
  EXPECT_EQ(converter_.conversions(), 2);
  EXPECT_TRUE(Exists("dst\\Ф.    1\\Ф.1.jpg"));
  EXPECT_TRUE(Exists("dst\\Ф.    2\\Ф.2.jpg"));
  EXPECT_FALSE(Exists("dst\\Ф.    1\\Ф.1 (Копия 1).jpg"));
  EXPECT_EQ(state_.ProblemCount, 0);
}

// A pipe, a device or a socket is never opened, whatever leads to it: an
// open or a read could wait for ever. One with an image's name is logged.
TEST_F(CopyRunTest, PipesAndDevicesAreLoggedAndNeverOpened) {
  Source("ф 1.tif");
  WatchedFifo pipe(Path("src\\ф 2.tif"));
  std::filesystem::create_symlink("ф 2.tif", Cp1251ToUtf8(Path("src\\ф 3.tif")));
  std::filesystem::create_symlink("/dev/null", Cp1251ToUtf8(Path("src\\ф 4.tif")));
  WatchedFifo other(Path("src\\notes"));
  // The list of the first file's destination folder is a pipe as well.
  NativeFileSystem().ForceFolders(Path("dst\\Ф.    1"));
  WatchedFifo list(Path("dst\\Ф.    1\\descript.ion"));
  EXPECT_EQ(Run(), TRunOutcome::kFinished);
  EXPECT_FALSE(pipe.rescued() || other.rescued() || list.rescued());
  EXPECT_EQ(Read("dst\\Ф.    1\\Ф.1.jpg"), "jpeg:scan");
  const std::string log = ProblemLog();
  EXPECT_NE(log.find(Path("src\\ф 2.tif") + "\t\r\n"), std::string::npos) << log;
  for (const char* n : {"3", "4"}) {
    const std::string source = Path((std::string("src\\ф ") + n + ".tif").c_str());
    EXPECT_NE(log.find(source + "\t" + Path("dst\\Ф.    ") + n), std::string::npos) << log;
    EXPECT_FALSE(Exists((std::string("dst\\Ф.    ") + n + "\\Ф." + n + ".jpg").c_str()));
  }
  EXPECT_EQ(state_.ProblemCount, 3);
}

// Bytes 0x00-0x1F in a name would split the lines of fp.log and descript.ion:
// such a file or folder is logged with "?" in their places, never converted.
TEST_F(CopyRunTest, NamesWithControlCharactersAreLoggedNeverConverted) {
  Source("ф 1.tif");
  Source("ф 2\tx.tif");
  Source("ф 3\r\n.tif");
  Source("a\nb\\ф 4.tif");
  EXPECT_EQ(Run(), TRunOutcome::kFinished);
  EXPECT_EQ(converter_.conversions(), 1);
  const std::string log = ProblemLog();
  for (const char* name : {"ф 2?x.tif", "ф 3??.tif", "a?b"}) {
    EXPECT_NE(log.find(Path("src") + PathDelim() + W(name) + "\t\r\n"), std::string::npos) << log;
  }
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3);
  EXPECT_EQ(state_.ProblemCount, 3);
}

// A folder whose path is longer than the system takes cannot be listed nor
// its files opened; the run names it instead of passing it over in silence.
TEST_F(CopyRunTest, AFolderTooDeepForTheSystemIsLogged) {
  Source("ф 1.tif");
  DeepFolder deep(Path("src"), W("ф 2.tif"));
  EXPECT_EQ(Run(), TRunOutcome::kFinished);
  EXPECT_EQ(converter_.conversions(), 1);
  EXPECT_EQ(ProblemLog(), deep.too_long() + "\t\r\n");
}

TEST_F(CopyRunTest, NameThatWindows1251CannotRepresentIsLoggedNeverConverted) {
  Source("ф 1.tif");
  const std::string native = Cp1251ToUtf8(Path("src")) + "/ф 2 日本.tif";
  std::ofstream(native) << "scan";
  std::filesystem::create_directory(Cp1251ToUtf8(Path("src")) + "/папка 日本");
  Run();
  EXPECT_EQ(converter_.conversions(), 1);
  EXPECT_EQ(state_.ProblemCount, 2);
  const std::string log = ProblemLog();
  EXPECT_NE(log.find(Path("src") + PathDelim() + W("ф 2 ??.tif") + "\t\r\n"), std::string::npos);
  EXPECT_NE(log.find(Path("src") + PathDelim() + W("папка ??") + "\t\r\n"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(native));
}

TEST_F(CopyRunTest, FullDestinationDiskAsksAndLogsTheFileThatDidNotFit) {
  SmallDisk disk(24u << 20);
  if (!disk.available()) GTEST_SKIP() << "cannot mount a small disk here";
  fs_.Clear();  // measure the real disk
  options_.TargetFolder = disk.path();
  Source("ф 1.tif");
  const std::string big = Source("ф 2.tif", std::string(26u << 20, 'x'));
  Source("ф 3.tif");
  window_.Answer({TAnswer::kNo});
  EXPECT_EQ(Run(), TRunOutcome::kFinished);
  ASSERT_EQ(window_.questions().size(), 1u);
  EXPECT_EQ(window_.questions()[0].text.rfind(W("Невозможно сохранить файл:")), 0u);
  const std::string big_dest = JoinPath(disk.path(), W("Ф.    2")) + PathDelim() + W("Ф.2.jpg");
  EXPECT_EQ(ProblemLog(), big + "\t" + big_dest + "\r\n");
  EXPECT_FALSE(fs_.FileExists(big_dest));
  const std::string folder2 = JoinPath(disk.path(), W("Ф.    2"));
  EXPECT_EQ(fs_.ListFolder(folder2)->size(), 0u);  // no partial or temporary file left
  for (const char* name : {"Ф.    1", "Ф.    3"}) {
    const std::string folder = JoinPath(disk.path(), W(name));
    EXPECT_EQ(
        fs_.ReadWholeFile(JoinPath(folder, W(name).substr(0, 2) + W(name).substr(6) + ".jpg")),
        "jpeg:scan");
  }
}

TEST_F(CopyRunTest, LowSpaceOnTheDestinationDiskAsks) {
  SmallDisk disk(16u << 20);
  if (!disk.available()) GTEST_SKIP() << "cannot mount a small disk here";
  fs_.Clear();
  options_.TargetFolder = disk.path();
  Source("ф 1.tif");
  window_.Answer({TAnswer::kOk, TAnswer::kCancel});
  EXPECT_EQ(Run(), TRunOutcome::kStopped);
  ASSERT_EQ(window_.questions().size(), 2u);
  EXPECT_EQ(window_.questions()[0].text.rfind(W("Мало свободного места на диске ") + disk.path() +
                                              ": (16 Mb)"),
            0u);
  EXPECT_EQ(converter_.conversions(), 0);
}
#endif

}  // namespace
}  // namespace shifrodel::testing
