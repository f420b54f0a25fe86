#include "descr/description_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "support/faulty_file_system.h"
#include "support/small_disk.h"
#include "support/temp_dir.h"
#include "support/test_text.h"
#include "text/cp1251_codec.h"
#include "text/path_rules.h"

namespace shifrodel {
namespace {

using testing::FaultyFileSystem;
using testing::FsOp;
using testing::TempDir;
using testing::W;

struct ListCase {
  const char* what;
  std::optional<std::string> before;  // nullopt: no list yet
  const char* name;
  const char* description;
  std::string after;
};

TEST(SetFileDescription, ListCases) {
  const ListCase cases[] = {
      {"new list", std::nullopt, "a.jpg", "x", "a.jpg x"},
      {"empty list", "", "a.jpg", "x", "a.jpg x\r\n"},
      {"no final line break", "a.jpg x", "b.jpg", "y", "a.jpg x\r\nb.jpg y\r\n"},
      {"name in another case", "A.JPG old\r\n", "a.jpg", "new", "a.jpg new\r\n"},
      {"identical repeats", "a.jpg x\r\nb.jpg y\r\nA.jpg X\r\n", "a.jpg", "z",
       "a.jpg z\r\nb.jpg y\r\na.jpg z\r\n"},
      {"consecutive repeats", "a.jpg x\r\na.jpg x\r\n", "a.jpg", "z", "a.jpg z\r\na.jpg z\r\n"},
      {"different repeats", "a.jpg x\r\na.jpg y\r\n", "a.jpg", "z", "a.jpg z\r\na.jpg y\r\n"},
      {"a line that only contains the old text", "b.jpg see a.jpg x\r\na.jpg x\r\n", "a.jpg", "z",
       "b.jpg see a.jpg x\r\na.jpg z\r\n"},
      {"longer name is another file", "a.jpg.bak x\r\nba.jpg x\r\n", "a.jpg", "z",
       "a.jpg.bak x\r\nba.jpg x\r\na.jpg z\r\n"},
      {"quoted name with a space", "\"my scan.jpg\" old\r\n", "my scan.jpg", "new",
       "\"my scan.jpg\" new\r\n"},
      {"bare form of a spaced name is not found", "my scan.jpg old\r\n", "my scan.jpg", "new",
       "my scan.jpg old\r\n\"my scan.jpg\" new\r\n"},
      {"quoted form of a plain name is not found", "\"a.jpg\" old\r\n", "a.jpg", "new",
       "\"a.jpg\" old\r\na.jpg new\r\n"},
      {"LF-only list: the first line is found but not replaced", "a.jpg x\nb.jpg y\n", "a.jpg", "z",
       "a.jpg x\nb.jpg y\n"},
      {"LF-only list: other names get a new line", "a.jpg x\nb.jpg y\n", "b.jpg", "z",
       "a.jpg x\nb.jpg y\nb.jpg z\r\n"},
      {"last line ends with a lone LF", "a.jpg x\r\nb.jpg y\n", "b.jpg", "z",
       "a.jpg x\r\nb.jpg y\n"},
      {"other lines stay byte for byte", "\xEF\xBB\xBFhdr\r\n\tb.jpg  y \r\na.jpg x\r\n\r\n",
       "a.jpg", "new", "\xEF\xBB\xBFhdr\r\n\tb.jpg  y \r\na.jpg new\r\n\r\n"},
      {"Cyrillic case", "\xD1\xCA\xC0\xCD.jpg x\r\n", "\xF1\xEA\xE0\xED.jpg", "y",
       "\xF1\xEA\xE0\xED.jpg y\r\n"},
  };
  for (const ListCase& c : cases) {
    TempDir dir;
    if (c.before) dir.WriteFile("descript.ion", *c.before);
    EXPECT_TRUE(SetFileDescription(NativeFileSystem(), dir / c.name, c.description)) << c.what;
    EXPECT_EQ(dir.ReadFile("descript.ion"), c.after) << c.what;
  }
}

TEST(SetFileDescription, CopyRunDescriptionOfASpacedPath) {
  TempDir dir;
  const std::string file = dir / W("Ф.12.Оп.1.Д.45.Л.3 фото.jpg");
  const std::string description = '"' + file + "\" " + W("DVD#001\\C:\\Скан\\ф 12.tif");
  SetFileDescription(NativeFileSystem(), file, description);
  EXPECT_EQ(dir.ReadFile("descript.ion"),
            '"' + W("Ф.12.Оп.1.Д.45.Л.3 фото.jpg") + "\" " + description);
}

#ifndef _WIN32
TEST(SetFileDescription, KeepsTheListsPermissionBits) {
  TempDir dir;
  const std::string list = dir.WriteFile("descript.ion", "a.jpg x\r\n");
  const std::string native = Cp1251ToUtf8(list);
  ASSERT_EQ(::chmod(native.c_str(), 0444), 0);
  SetFileDescription(NativeFileSystem(), dir / "b.jpg", "y");
  EXPECT_EQ(dir.ReadFile("descript.ion"), "a.jpg x\r\nb.jpg y\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(native.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
}
#endif

TEST(SetFileDescription, FullDiskKeepsTheOldListAndLeavesNoTemporaryFile) {
  testing::SmallDisk disk(256 * 1024);
  if (!disk.available()) GTEST_SKIP() << "cannot mount a small disk here";
  std::string list;
  for (int i = 0; i < 1000; ++i) list += "scan" + std::to_string(i) + ".jpg some text\r\n";
  const std::string list_path = JoinPath(disk.path(), "descript.ion");
  auto file = NativeFileSystem().CreateWrite(list_path);
  ASSERT_TRUE(file && file->Write(list.data(), list.size()) && file->Close());
  disk.Fill(4096);

  EXPECT_FALSE(SetFileDescription(NativeFileSystem(), JoinPath(disk.path(), "new.jpg"), "text"));

  EXPECT_EQ(NativeFileSystem().ReadWholeFile(list_path), list);
  const auto entries = NativeFileSystem().ListFolder(disk.path());
  ASSERT_TRUE(entries.has_value());
  EXPECT_EQ(entries->size(), 2u);  // the list and the filler
}

// On a real disk that fills up in the middle of the line: the part written
// is cut off again.
TEST(DescriptionLists, AnAppendThatFillsTheDiskIsCutBack) {
  testing::SmallDisk disk(256 * 1024);
  if (!disk.available()) GTEST_SKIP() << "cannot mount a small disk here";
  const std::string list_path = JoinPath(disk.path(), "descript.ion");
  // The list ends 10 bytes before a block's end, once the run has added its
  // first line.
  const std::string first_line = "a.jpg x\r\n";
  std::string list;
  for (int i = 0; list.size() < 4096 - 10 - first_line.size() - 20; ++i) {
    list += "scan" + std::to_string(1000 + i) + ".jpg text\r\n";
  }
  list.resize(4096 - 10 - first_line.size() - 2, '-');
  list += "\r\n";
  auto file = NativeFileSystem().CreateWrite(list_path);
  ASSERT_TRUE(file && file->Write(list.data(), list.size()) && file->Close());
  DescriptionLists lists(NativeFileSystem());
  ASSERT_TRUE(lists.Describe(JoinPath(disk.path(), "a.jpg"), "x"));
  const std::string before = list + first_line;
  ASSERT_EQ(NativeFileSystem().ReadWholeFile(list_path), before);
  disk.Fill(1);

  EXPECT_FALSE(lists.Describe(JoinPath(disk.path(), "b.jpg"), std::string(100, 'y')));
  EXPECT_EQ(NativeFileSystem().ReadWholeFile(list_path), before);
  const auto entries = NativeFileSystem().ListFolder(disk.path());
  ASSERT_TRUE(entries.has_value());
  EXPECT_EQ(entries->size(), 2u);  // the list and the filler
}

// Whatever keeps the line from being written, the list stays as it was and
// the caller is told.
TEST(SetFileDescription, AListThatCannotBeUpdatedIsLeftAndReported) {
  struct Case {
    const char* what;
    std::function<void(const TempDir& dir, FaultyFileSystem& fs)> setup;
  };
  const Case cases[] = {
      {"a folder of that name",
       [](const TempDir& dir, FaultyFileSystem& fs) {
         ASSERT_TRUE(fs.ForceFolders(dir / "descript.ion"));
       }},
      {"a list that cannot be read",
       [](const TempDir& dir, FaultyFileSystem& fs) {
         fs.Fail(FsOp::kReadWholeFile, dir.WriteFile("descript.ion", "a.jpg x\r\n"));
       }},
      {"a list another process keeps locked",
       [](const TempDir& dir, FaultyFileSystem& fs) {
         fs.Fail(FsOp::kLockForUpdate, dir.WriteFile("descript.ion", "a.jpg x\r\n"));
       }},
      {"a list that outgrows the memory while it is read",
       [](const TempDir& dir, FaultyFileSystem& fs) {
         fs.Fail(FsOp::kReadWholeFile, dir.WriteFile("descript.ion", "a.jpg x\r\n")).Throws();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    FaultyFileSystem fs;
    c.setup(dir, fs);
    const std::string before = dir.ReadFile("descript.ion");
    EXPECT_FALSE(SetFileDescription(fs, dir / "b.jpg", "y"));
    EXPECT_EQ(dir.ReadFile("descript.ion"), before);
    EXPECT_EQ(fs.ListFolder(dir.path())->size(), 1u);  // no temporary file left
  }
}

// What another program does to a list between two files of a run.
enum class Outside { kNothing, kAppendsALine, kReplacesTheList, kDeletesTheList };

void ActOutside(Outside act, const TempDir& dir) {
  const std::string list = dir / "descript.ion";
  switch (act) {
    case Outside::kNothing:
      break;
    case Outside::kAppendsALine: {
      // In place: the same file, grown.
      auto file = NativeFileSystem().OpenWrite(list);
      ASSERT_NE(file, nullptr);
      ASSERT_GE(file->Seek(0, SEEK_END), 0);
      ASSERT_TRUE(file->Write("c.jpg other\r\n", 13));
      ASSERT_TRUE(file->Close());
      break;
    }
    case Outside::kReplacesTheList: {
      // Another file of the same size, which mentions the names met so far.
      const std::optional<std::string> old = NativeFileSystem().ReadWholeFile(list);
      ASSERT_TRUE(old.has_value());
      std::string content = "c.jpg z\r\n" + *old;
      content.resize(old->size(), '-');
      ASSERT_TRUE(NativeFileSystem().WriteFileAtomically(list, content));
      break;
    }
    case Outside::kDeletesTheList:
      ASSERT_TRUE(NativeFileSystem().DeleteFile(list));
      break;
  }
}

struct Step {
  const char* name;
  const char* description;
  Outside before = Outside::kNothing;
};

struct RunCase {
  const char* what;
  std::optional<std::string> list;  // nullopt: no list yet
  std::vector<Step> steps;
};

// A run's lists, kept in memory between its files, hold after every file
// exactly what the list read and rewritten whole for that file holds.
TEST(DescriptionLists, EveryFileLeavesTheListTheWholeRewriteGives) {
  const RunCase cases[] = {
      {"new names, then the first one again in another case",
       std::nullopt,
       {{"a.jpg", "1"}, {"b.jpg", "2"}, {"c.jpg", "3"}, {"A.JPG", "4"}, {"d.jpg", "5"}}},
      {"no final line break",
       "x.jpg 1",
       {{"y.jpg", "2"}, {"X.JPG", "3"}, {"z.jpg", "4"}, {"Y.jpg", "5"}}},
      {"a lone CR at the end", "x.jpg 1\r", {{"y.jpg", "2"}, {"y.jpg", "3"}}},
      {"an empty list", "", {{"a.jpg", "1"}, {"b.jpg", "2"}, {"a.jpg", "3"}}},
      {"a list of one LF", "\n", {{"a.jpg", "1"}, {"a.jpg", "2"}, {"b.jpg", "3"}}},
      {"LF-only lines: a line added after them is not found again",
       "a.jpg x\nb.jpg y\n",
       {{"b.jpg", "1"}, {"b.jpg", "2"}, {"a.jpg", "3"}, {"c.jpg", "4"}, {"c.jpg", "5"}}},
      {"names with spaces and quotes",
       "\"a.jpg\" q\r\nmy scan.jpg bare\r\n",
       {{"my scan.jpg", "1"},
        {"a.jpg", "2"},
        {"MY SCAN.JPG", "3"},
        {"\"a.jpg\"", "4"},
        {"\"my", "5"},
        {"b c d.jpg", "6"},
        {"b c d.jpg", "7"}}},
      {"Cyrillic names differing in case",
       std::nullopt,
       {{"\xD1\xCA\xC0\xCD.jpg", "1"},
        {"\xE0.jpg", "2"},
        {"\xF1\xEA\xE0\xED.jpg", "3"},
        {"\xC0.JPG", "4"}}},
      {"a name whose line only contains another",
       "b.jpg see a.jpg x\r\n",
       {{"a.jpg", "x"}, {"a.jpg.bak", "y"}, {"a.jpg", "z"}}},
      {"another program adds a line between two files",
       std::nullopt,
       {{"a.jpg", "1"}, {"b.jpg", "2"}, {"c.jpg", "3", Outside::kAppendsALine}, {"d.jpg", "4"}}},
      {"another program adds a line that a later file then finds",
       std::nullopt,
       {{"a.jpg", "1"}, {"b.jpg", "2", Outside::kAppendsALine}, {"c.jpg", "3"}}},
      {"another program replaces the list by one of the same size",
       std::nullopt,
       {{"a.jpg", "1"}, {"b.jpg", "2"}, {"c.jpg", "3", Outside::kReplacesTheList}, {"d.jpg", "4"}}},
      {"another program deletes the list",
       std::nullopt,
       {{"a.jpg", "1"}, {"b.jpg", "2"}, {"c.jpg", "3", Outside::kDeletesTheList}, {"d.jpg", "4"}}},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir run_dir;
    TempDir whole_dir;
    if (c.list) {
      run_dir.WriteFile("descript.ion", *c.list);
      whole_dir.WriteFile("descript.ion", *c.list);
    }
    DescriptionLists lists(NativeFileSystem());
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.name + std::string(" ") + step.description);
      ActOutside(step.before, run_dir);
      ActOutside(step.before, whole_dir);
      EXPECT_TRUE(lists.Describe(run_dir / step.name, step.description));
      EXPECT_TRUE(SetFileDescription(NativeFileSystem(), whole_dir / step.name, step.description));
      ASSERT_EQ(run_dir.ReadFile("descript.ion"), whole_dir.ReadFile("descript.ion"));
    }
  }
}

// A new name's line is added in place: the list is neither read again nor
// rewritten, whatever its size.
TEST(DescriptionLists, ANewNameIsAppendedWithoutRewritingTheList) {
  TempDir dir;
  FaultyFileSystem fs;
  DescriptionLists lists(fs);
  ASSERT_TRUE(lists.Describe(dir / "first.jpg", "x"));
  const int reads = fs.Calls(FsOp::kReadWholeFile);
  const int rewrites = fs.Calls(FsOp::kWriteFileAtomically);
  std::string expected = "first.jpg x\r\n";
  for (int i = 0; i < 50; ++i) {
    const std::string name = "scan" + std::to_string(i) + ".jpg";
    ASSERT_TRUE(lists.Describe(dir / name, "from " + name));
    expected += name + " from " + name + "\r\n";
  }
  EXPECT_EQ(fs.Calls(FsOp::kReadWholeFile), reads);
  EXPECT_EQ(fs.Calls(FsOp::kWriteFileAtomically), rewrites);
  EXPECT_EQ(dir.ReadFile("descript.ion"), expected);
  // A name already there has its line replaced through the whole rewrite.
  ASSERT_TRUE(lists.Describe(dir / "SCAN7.JPG", "again"));
  EXPECT_EQ(fs.Calls(FsOp::kWriteFileAtomically), rewrites + 1);
}

// A line that does not fit is cut off again: the list holds what it held,
// and the name is described once the disk has room.
TEST(DescriptionLists, AFailedAppendLeavesTheListAsItWas) {
  TempDir dir;
  FaultyFileSystem fs;
  DescriptionLists lists(fs);
  ASSERT_TRUE(lists.Describe(dir / "a.jpg", "x"));
  ASSERT_TRUE(lists.Describe(dir / "b.jpg", "y"));
  const std::string before = dir.ReadFile("descript.ion");
  const int opened = fs.Calls(FsOp::kOpenWrite);
  fs.FailWritesAfter(5);
  EXPECT_FALSE(lists.Describe(dir / "c.jpg", "a line longer than the room left"));
  EXPECT_GT(fs.Calls(FsOp::kOpenWrite), opened);  // it was appended, not rewritten
  EXPECT_EQ(dir.ReadFile("descript.ion"), before);
  EXPECT_EQ(fs.ListFolder(dir.path())->size(), 1u);

  fs.Clear();
  EXPECT_TRUE(lists.Describe(dir / "c.jpg", "z"));
  EXPECT_EQ(dir.ReadFile("descript.ion"), before + "c.jpg z\r\n");
}

// Where files carry attributes, a list a run appends to ends hidden alone,
// even when it was made read-only between two files.
TEST(DescriptionLists, AnAppendedListEndsHiddenAlone) {
  if (!kDosFileAttributes) GTEST_SKIP() << "files carry no attributes here";
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  DescriptionLists lists(fs);
  const std::string list = dir / "descript.ion";
  ASSERT_TRUE(lists.Describe(dir / "a.jpg", "x"));
  ASSERT_TRUE(lists.Describe(dir / "b.jpg", "y"));
  EXPECT_EQ(fs.GetAttributes(list).value_or(0) & ~std::uint32_t{kAttrArchive}, kAttrHidden);
  ASSERT_TRUE(fs.SetAttributes(list, kAttrHidden | kAttrReadOnly));
  ASSERT_TRUE(lists.Describe(dir / "c.jpg", "z"));
  EXPECT_EQ(dir.ReadFile("descript.ion"), "a.jpg x\r\nb.jpg y\r\nc.jpg z\r\n");
  EXPECT_EQ(fs.GetAttributes(list).value_or(0) & ~std::uint32_t{kAttrArchive}, kAttrHidden);
}

// A list that cannot be opened for the append (held by another program, no
// right to write it in place) is rewritten whole instead.
TEST(DescriptionLists, AListThatCannotBeAppendedToIsRewrittenWhole) {
  TempDir dir;
  FaultyFileSystem fs;
  DescriptionLists lists(fs);
  ASSERT_TRUE(lists.Describe(dir / "a.jpg", "x"));
  fs.FailWhere(FsOp::kOpenWrite);
  EXPECT_TRUE(lists.Describe(dir / "b.jpg", "y"));
  EXPECT_TRUE(lists.Describe(dir / "c.jpg", "z"));
  EXPECT_EQ(dir.ReadFile("descript.ion"), "a.jpg x\r\nb.jpg y\r\nc.jpg z\r\n");
}

// Another process's update of the same list is waited for, never overlapped:
// the list does not change while the other holds it.
TEST(SetFileDescription, WaitsForAnotherUpdateOfTheSameList) {
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  const std::string list = dir.WriteFile("descript.ion", "a.jpg x\r\n");
  std::atomic<bool> held = false;
  std::string seen_while_held;
  std::thread other([&] {
    const std::unique_ptr<UpdateLock> lock = fs.LockForUpdate(list, 0);
    held = lock != nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    seen_while_held = dir.ReadFile("descript.ion");
  });
  while (!held) std::this_thread::yield();
  EXPECT_TRUE(SetFileDescription(fs, dir / "b.jpg", "y"));
  other.join();
  EXPECT_EQ(seen_while_held, "a.jpg x\r\n");
  EXPECT_EQ(dir.ReadFile("descript.ion"), "a.jpg x\r\nb.jpg y\r\n");
}

#ifndef _WIN32
// Two processes filling one list at once: each line written is kept.
// Each process fills it line by line, or as a run does, with the lists kept
// in memory between its files.
TEST(SetFileDescription, TwoProcessesUpdatingOneListLoseNoLine) {
  for (const bool as_a_run : {false, true}) {
    SCOPED_TRACE(as_a_run ? "as a run" : "line by line");
    TempDir dir;
    constexpr int kPerProcess = 150;
    const auto fill = [&dir, as_a_run](const char* prefix) {
      DescriptionLists lists(NativeFileSystem());
      for (int i = 0; i < kPerProcess; ++i) {
        const std::string file = dir / (prefix + std::to_string(i) + ".jpg");
        if (as_a_run) {
          lists.Describe(file, "x");
        } else {
          SetFileDescription(NativeFileSystem(), file, "x");
        }
      }
    };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      fill("child");
      ::_exit(0);
    }
    fill("parent");
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string list = dir.ReadFile("descript.ion");
    for (const char* prefix : {"child", "parent"}) {
      for (int i = 0; i < kPerProcess; ++i) {
        const std::string line = prefix + std::to_string(i) + ".jpg x\r\n";
        EXPECT_NE(list.find(line), std::string::npos) << line;
      }
    }
    // No line twice, none torn.
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 2 * kPerProcess);
  }
}

// A list far beyond any real one (a sparse file of 100 GB) is left as it is
// rather than read into memory.
TEST(SetFileDescription, AHugeListIsLeftUntouched) {
  TempDir dir;
  const std::string list = dir.WriteFile("descript.ion", "a.jpg x\r\n");
  constexpr off_t kHuge = off_t{100} << 30;
  ASSERT_EQ(::truncate(Cp1251ToUtf8(list).c_str(), kHuge), 0);
  EXPECT_FALSE(SetFileDescription(NativeFileSystem(), dir / "b.jpg", "y"));
  EXPECT_EQ(NativeFileSystem().FileSize(list), kHuge);
  EXPECT_EQ(NativeFileSystem().ListFolder(dir.path())->size(), 1u);
}
#endif

}  // namespace
}  // namespace shifrodel
