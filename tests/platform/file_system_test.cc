// The native file system through its interface alone: what every platform
// must do the same way.
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/clock.h"
#include "platform/dos_time.h"
#include "platform/executable_path.h"
#include "platform/same_file.h"
#include "support/temp_dir.h"
#include "support/test_text.h"
#include "text/path_rules.h"

namespace shifrodel {
namespace {

using testing::TempDir;
using testing::W;

// A failed listing counts as empty here, so the comparison fails instead of dereferencing nothing.
std::vector<std::string> Names(FileSystem& fs, const std::string& folder) {
  std::vector<std::string> names;
  for (const DirEntry& e : fs.ListFolder(folder).value_or(std::vector<DirEntry>{})) {
    names.push_back(e.name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(NativeFileSystem, CyrillicNamesRoundTripThroughTheListing) {
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  const std::string name = W("ф 12 оп 1 д 45 л 3.tif");
  dir.WriteFile(name, "x");
  ASSERT_TRUE(fs.ForceFolders(dir / W("Опись 5")));
  // One Cyrillic file and one Cyrillic folder come back with their names intact, their kinds and
  // the matching directory bit.
  const auto entries = fs.ListFolder(dir.path());
  ASSERT_TRUE(entries.has_value());
  ASSERT_EQ(entries->size(), 2u);
  for (const DirEntry& e : *entries) {
    EXPECT_TRUE(e.name_ok);
    if (e.name == name) {
      EXPECT_EQ(e.kind, EntryKind::kFile);
      EXPECT_EQ(e.attributes & kAttrDirectory, 0u);
    } else {
      EXPECT_EQ(e.name, W("Опись 5"));
      EXPECT_EQ(e.kind, EntryKind::kFolder);
      EXPECT_NE(e.attributes & kAttrDirectory, 0u);
    }
  }
  // Listing a missing path or a file gives nothing at all, rather than an empty list.
  EXPECT_EQ(fs.ListFolder(dir / "missing"), std::nullopt);
  EXPECT_EQ(fs.ListFolder(dir / name), std::nullopt);
}

TEST(NativeFileSystem, ExistenceTellsFilesFromFolders) {
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  const std::string file = dir.WriteFile(W("Д. 45.jpg"), "x");
  const std::string folder = dir / W("Оп. 1");
  ASSERT_TRUE(fs.ForceFolders(folder));
  struct Case {
    std::string path;
    bool file, folder;
  } const cases[] = {
      {file, true, false},
      {folder, false, true},
      {dir / "missing", false, false},
      {JoinPath(file, "below"), false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fs.FileExists(c.path), c.file) << c.path;
    EXPECT_EQ(fs.FolderExists(c.path), c.folder) << c.path;
  }
}

TEST(NativeFileSystem, ForceFoldersCreatesEveryMissingParent) {
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  // Three levels, none of which exist yet.
  const std::string deep = JoinPath(JoinPath(dir / W("Ф. 12"), W("Оп. 1")), W("Д. 45"));
  EXPECT_TRUE(fs.ForceFolders(deep));
  EXPECT_TRUE(fs.FolderExists(deep));
  EXPECT_TRUE(fs.ForceFolders(deep));  // already there
  // A trailing delimiter changes nothing.
  EXPECT_TRUE(fs.ForceFolders(deep + PathDelim()));
  const std::string file = dir.WriteFile("file", "x");
  // A file in the way, a file as the target, or an empty path is a failure.
  EXPECT_FALSE(fs.ForceFolders(JoinPath(file, "sub")));
  EXPECT_FALSE(fs.ForceFolders(file));
  EXPECT_FALSE(fs.ForceFolders(""));
}

TEST(NativeFileSystem, CopyFileReplacesAndKeepsTheLastWriteTime) {
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  // The source holds a NUL byte, and the target is longer. The copy must end up as exactly these 3
  // bytes, so the target is cut as well as overwritten.
  const std::string from = dir.WriteFile(W("исходный.jpg"), std::string("a\0b", 3));
  const std::uint32_t when = *PackDosTime({2001, 2, 3, 4, 5, 6});
  ASSERT_TRUE(fs.SetLastWriteDosTime(from, when));
  const std::string to = dir.WriteFile(W("Ф.12.jpg"), "an older and longer file");
  ASSERT_TRUE(fs.CopyFile(from, to));
  EXPECT_EQ(dir.ReadFile(W("Ф.12.jpg")), std::string("a\0b", 3));
  // The copy carries the source's last write time across.
  EXPECT_EQ(fs.GetLastWriteDosTime(to), when);
  // No temporary file is left beside the two.
  EXPECT_EQ(Names(fs, dir.path()), (std::vector<std::string>{W("Ф.12.jpg"), W("исходный.jpg")}));
}

TEST(NativeFileSystem, FailedCopiesLeaveTheTargetAndNothingElse) {
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  const std::string from = dir.WriteFile("from.jpg", "new");
  const std::string to = dir.WriteFile("to.jpg", "old");
  ASSERT_TRUE(fs.ForceFolders(dir / "folder"));
  // A missing source, a folder as source, a folder as target, and a target in a missing folder all
  // fail.
  EXPECT_FALSE(fs.CopyFile(dir / "missing.jpg", to));
  EXPECT_FALSE(fs.CopyFile(dir / "folder", to));
  EXPECT_FALSE(fs.CopyFile(from, dir / "folder"));
  EXPECT_FALSE(fs.CopyFile(from, JoinPath(dir / "no such folder", "to.jpg")));
  EXPECT_EQ(dir.ReadFile("to.jpg"), "old");
  // The target keeps "old", and neither folder gains a file.
  EXPECT_EQ(Names(fs, dir.path()), (std::vector<std::string>{"folder", "from.jpg", "to.jpg"}));
  EXPECT_EQ(Names(fs, dir / "folder"), std::vector<std::string>{});
}

TEST(NativeFileSystem, RenameRefusesAnExistingTarget) {
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  const std::string a = dir.WriteFile(W("а.jpg"), "a");
  const std::string b = dir.WriteFile(W("б.jpg"), "b");
  // Rename never overwrites: b keeps its bytes.
  EXPECT_FALSE(fs.RenameFile(a, b));
  EXPECT_EQ(dir.ReadFile(W("б.jpg")), "b");
  EXPECT_TRUE(fs.RenameFile(a, dir / W("в.jpg")));
  EXPECT_FALSE(fs.FileExists(a));
  EXPECT_EQ(dir.ReadFile(W("в.jpg")), "a");
  // The old name is gone after the rename, so renaming it again fails.
  EXPECT_FALSE(fs.RenameFile(a, dir / W("г.jpg")));
}

TEST(NativeFileSystem, ReplaceFilePutsTheNewFileInPlace) {
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  const std::string target = dir.WriteFile("scan.tif", "old");
  const std::string fresh = dir.WriteFile("scan.tif_", "new");
  ASSERT_TRUE(fs.ReplaceFile(fresh, target));
  EXPECT_EQ(dir.ReadFile("scan.tif"), "new");
  // The new file's own name disappears with the replacement.
  EXPECT_FALSE(fs.FileExists(fresh));
  // A second replace, with the source gone, fails and leaves the target as it was.
  EXPECT_FALSE(fs.ReplaceFile(fresh, target));
  EXPECT_EQ(dir.ReadFile("scan.tif"), "new");
}

// A file's stamp changes when the file is replaced by another of the same
// size and time; an open handle tells the stamp of the file it reads.
TEST(NativeFileSystem, StampsTellAReplacedFileFromTheOneThatWasRead) {
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  const std::string scan = dir.WriteFile("scan.tif", "first");
  // Both files below get this time, and both hold 5 bytes, so only something beyond size and time
  // can tell them apart.
  const std::uint32_t when = *fs.GetLastWriteDosTime(scan);
  std::optional<FileStamp> read;
  {
    // Windows does not replace a file that is open for reading.
    auto open = fs.OpenRead(scan);
    ASSERT_NE(open, nullptr);
    // The handle's stamp must equal the stamp read by path while the file is unchanged.
    read = open->Stamp();
  }
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read, fs.GetFileStamp(scan));
  EXPECT_EQ(read->size, 5);

  const std::string rescan = dir.WriteFile("rescan.tif", "again");
  ASSERT_TRUE(fs.SetLastWriteDosTime(scan, when));
  ASSERT_TRUE(fs.SetLastWriteDosTime(rescan, when));
  const std::optional<FileStamp> before = fs.GetFileStamp(scan);
  ASSERT_TRUE(fs.ReplaceFile(rescan, scan));
  const std::optional<FileStamp> after = fs.GetFileStamp(scan);
  ASSERT_TRUE(after.has_value());
  // Same size and the same last write time, but another file: the stamp must differ.
  EXPECT_NE(after, before);
  EXPECT_FALSE(fs.GetFileStamp(dir / "missing.tif").has_value());
}

TEST(NativeFileSystem, ReadOnlyAttributeIsSetAndCleared) {
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  const std::string path = dir.WriteFile("list", "x");
  // value_or picks a fallback that makes a failed read fail each check.
  EXPECT_EQ(fs.GetAttributes(path).value_or(0) & kAttrReadOnly, 0u);
  ASSERT_TRUE(fs.SetAttributes(path, kAttrReadOnly));
  EXPECT_NE(fs.GetAttributes(path).value_or(0) & kAttrReadOnly, 0u);
  ASSERT_TRUE(fs.SetAttributes(path, kAttrNormal));
  EXPECT_EQ(fs.GetAttributes(path).value_or(kAttrReadOnly) & kAttrReadOnly, 0u);
  EXPECT_NE(fs.GetAttributes(dir.path()).value_or(0) & kAttrDirectory, 0u);
  EXPECT_EQ(fs.GetAttributes(dir / "missing"), std::nullopt);
  EXPECT_FALSE(fs.SetAttributes(dir / "missing", kAttrNormal));
}

TEST(NativeFileSystem, ReadWholeFileReadsEveryByte) {
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  std::string content(300000, '\0');
  // A repeating pattern of i * 7 over 300000 bytes, which takes more than one read to cover.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
  const std::string path = dir.WriteFile(W("опись.bin"), content);
  EXPECT_EQ(fs.ReadWholeFile(path), content);
  EXPECT_EQ(fs.FileSize(path), 300000);
  // An empty file reads as an empty string, while a missing path or a folder reads as nothing.
  EXPECT_EQ(fs.ReadWholeFile(dir.WriteFile("empty", "")), "");
  EXPECT_EQ(fs.ReadWholeFile(dir / "missing"), std::nullopt);
  EXPECT_EQ(fs.ReadWholeFile(dir.path()), std::nullopt);
  EXPECT_EQ(fs.FileSize(dir / "missing"), std::nullopt);
  EXPECT_EQ(fs.FileSize(dir.path()), std::nullopt);
}

TEST(NativeFileSystem, WriteFileAtomicallyReplacesAndLeavesNoTemporaryFile) {
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  const std::string path = dir.WriteFile("list", "old content, longer");
  // The shorter content must replace the longer one whole, with no old tail left.
  ASSERT_TRUE(fs.WriteFileAtomically(path, "new"));
  EXPECT_EQ(dir.ReadFile("list"), "new");
  // An atomic write also creates a missing file, here with no bytes.
  ASSERT_TRUE(fs.WriteFileAtomically(dir / W("новый"), ""));
  EXPECT_EQ(dir.ReadFile(W("новый")), "");
  EXPECT_FALSE(fs.WriteFileAtomically(JoinPath(dir / "missing", "list"), "x"));
  // The failed write in a missing folder left nothing, and no temporary name remains.
  EXPECT_EQ(Names(fs, dir.path()), (std::vector<std::string>{"list", W("новый")}));
}

TEST(NativeFileSystem, WriteFileAtomicallyKeepsAReadOnlyState) {
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  const std::string path = dir.WriteFile("list", "old");
  ASSERT_TRUE(fs.SetAttributes(path, kAttrReadOnly));
  ASSERT_TRUE(fs.WriteFileAtomically(path, "new"));
  EXPECT_EQ(dir.ReadFile("list"), "new");
  // The new content takes the place of a read-only file, and the read-only state survives.
  EXPECT_NE(fs.GetAttributes(path).value_or(0) & kAttrReadOnly, 0u);
  EXPECT_EQ(Names(fs, dir.path()), std::vector<std::string>{"list"});
}

// A file too large to hold in memory waits in an anonymous temporary file
// and streams from there, whole whatever its position, into its place.
TEST(NativeFileSystem, AnAnonymousTemporaryFileStreamsIntoAnAtomicWrite) {
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  const std::unique_ptr<File> temp = fs.CreateAnonymousTemp();
  ASSERT_NE(temp, nullptr);
  // 3 << 20 is 3 MiB.
  std::string content(3 << 20, '\0');  // several rounds of the copy's buffer
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7 / 5);
  ASSERT_TRUE(temp->Write(content.data(), content.size()));
  EXPECT_EQ(temp->Size(), static_cast<std::int64_t>(content.size()));
  const std::string path = dir.WriteFile(W("Ф.1.jpg"), "older");
  ASSERT_TRUE(fs.WriteFileAtomicallyFrom(path, *temp));
  EXPECT_EQ(dir.ReadFile(W("Ф.1.jpg")), content);
  // Again, from wherever the file stands.
  temp->Seek(12345, SEEK_SET);
  ASSERT_TRUE(fs.WriteFileAtomicallyFrom(dir / W("Ф.2.jpg"), *temp));
  EXPECT_EQ(dir.ReadFile(W("Ф.2.jpg")), content);
  EXPECT_FALSE(fs.WriteFileAtomicallyFrom(JoinPath(dir / "missing", "x.jpg"), *temp));
  // The failed write in the missing folder left no temporary file.
  EXPECT_EQ(Names(fs, dir.path()), (std::vector<std::string>{W("Ф.1.jpg"), W("Ф.2.jpg")}));
}

TEST(NativeFileSystem, LastWriteTimeRoundTripsToTheEvenSecond) {
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  const std::string path = dir.WriteFile("scan.tif", "x");
  struct Case {
    LocalDateTime set;
    // DOS times keep even seconds: 59 reads as 58 and 1 reads as 0, while 58 and 0 stay as they
    // are.
    int second_read;
  } const cases[] = {
      {{2007, 10, 23, 17, 45, 58}, 58},
      {{1980, 1, 1, 12, 0, 0}, 0},
      {{2024, 2, 29, 23, 59, 59}, 58},
      {{2039, 7, 1, 8, 30, 1}, 0},  // past the 32-bit time_t of old systems
  };
  for (const Case& c : cases) {
    const std::uint32_t dos = *PackDosTime(c.set);
    ASSERT_TRUE(fs.SetLastWriteDosTime(path, dos)) << c.set.year;
    const std::optional<std::uint32_t> read = fs.GetLastWriteDosTime(path);
    ASSERT_TRUE(read.has_value());
    LocalDateTime expected = c.set;
    expected.second = c.second_read;
    EXPECT_EQ(*read, *PackDosTime(expected)) << c.set.year;
  }
  // February 30 and month 13 get packed, but SetLastWriteDosTime refuses them.
  EXPECT_FALSE(fs.SetLastWriteDosTime(path, *PackDosTime({2007, 2, 30, 0, 0, 0})));
  EXPECT_FALSE(fs.SetLastWriteDosTime(path, *PackDosTime({2007, 13, 1, 0, 0, 0})));
  EXPECT_FALSE(fs.SetLastWriteDosTime(dir / "missing", *PackDosTime({2007, 1, 1, 0, 0, 0})));
  EXPECT_EQ(fs.GetLastWriteDosTime(dir / "missing"), std::nullopt);
}

TEST(NativeFileSystem, DiskFreeOfAPathNotCreatedYetIsItsNearestFolders) {
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  const std::optional<DiskSpace> here = fs.DiskFree(dir.path());
  ASSERT_TRUE(here.has_value());
  EXPECT_GT(here->free_bytes, 0u);
  EXPECT_FALSE(here->volume.empty());
  // Neither folder of this path exists. Its free space is that of the nearest existing folder,
  // here the test folder, and asking creates nothing.
  const std::string later = JoinPath(JoinPath(dir / W("Ф. 12"), W("Оп. 1")), "x.jpg");
  const std::optional<DiskSpace> there = fs.DiskFree(later);
  ASSERT_TRUE(there.has_value());
  EXPECT_EQ(there->volume, here->volume);
  // Other programs may write in between, so a 64 MiB difference is allowed.
  EXPECT_NEAR(static_cast<double>(there->free_bytes), static_cast<double>(here->free_bytes),
              64.0 * 1024 * 1024);
  EXPECT_FALSE(fs.FileExists(later));
  EXPECT_FALSE(fs.FolderExists(dir / W("Ф. 12")));
}

TEST(NativeFileSystem, CanonicalPathIsAbsoluteAndResolved) {
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  const std::string file = dir.WriteFile(JoinPath(W("Опись"), "a.jpg"), "x");
  const std::optional<std::string> direct = fs.CanonicalPath(file);
  ASSERT_TRUE(direct.has_value());
  // Resolving ".." must lead to the same canonical path as the direct spelling.
  const std::string roundabout =
      JoinPath(JoinPath(JoinPath(dir / W("Опись"), ".."), W("Опись")), "a.jpg");
  EXPECT_EQ(fs.CanonicalPath(roundabout), direct);
  EXPECT_EQ(ExtractFileName(*direct), "a.jpg");
  EXPECT_EQ(fs.CanonicalPath(dir / "missing"), std::nullopt);
}

TEST(NativeFileSystem, FilesReadWriteSeekAndMeasure) {
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  const std::string path = dir / W("журнал.log");
  // error starts at -1, so a success that did not set it to 0 would show.
  int error = -1;
  auto out = fs.CreateWrite(path, &error);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(error, 0);
  EXPECT_TRUE(out->Write("0123456789", 10));
  EXPECT_EQ(out->Size(), 10);
  EXPECT_TRUE(out->Sync());
  EXPECT_TRUE(out->Close());
  auto in = fs.OpenRead(path, &error);
  ASSERT_NE(in, nullptr);
  // Seek returns the new position: 4 bytes back from an end of 10 is 6.
  EXPECT_EQ(in->Seek(-4, SEEK_END), 6);
  char buffer[8] = {};
  // Only 4 of the 8 bytes asked for are left, and the next read at the end gives 0.
  EXPECT_EQ(in->Read(buffer, sizeof buffer), 4);
  EXPECT_EQ(std::string(buffer, 4), "6789");
  EXPECT_EQ(in->Read(buffer, sizeof buffer), 0);
  EXPECT_EQ(in->Seek(2, SEEK_SET), 2);
  // From 2, one step forward gives 3.
  EXPECT_EQ(in->Seek(1, SEEK_CUR), 3);
  EXPECT_EQ(in->Size(), 10);
  EXPECT_TRUE(in->Close());
  // Creating truncates.
  out = fs.CreateWrite(path);
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(out->Close());
  EXPECT_EQ(fs.FileSize(path), 0);
}

// An existing file opened for writing keeps its bytes; a cut takes it back
// to a length without moving the position. Nothing is created.
TEST(NativeFileSystem, OpenWriteKeepsTheFileAndTruncateCutsIt) {
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  const std::string path = dir.WriteFile(W("опись.txt"), "0123456789");
  int error = -1;
  auto file = fs.OpenWrite(path, &error);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(file->Size(), 10);
  EXPECT_EQ(file->Seek(0, SEEK_END), 10);
  // The 3 bytes are written at the end, making 13.
  EXPECT_TRUE(file->Write("abc", 3));
  // Cutting to 11 keeps "a" and drops "bc". The position stays at 13, beyond the new end.
  EXPECT_TRUE(file->Truncate(11));
  EXPECT_EQ(file->Seek(0, SEEK_CUR), 13);
  EXPECT_TRUE(file->Close());
  EXPECT_EQ(dir.ReadFile(W("опись.txt")), "0123456789a");

  // OpenWrite on a missing path sets a non-zero error and creates no file.
  EXPECT_EQ(fs.OpenWrite(dir / "missing", &error), nullptr);
  EXPECT_NE(error, 0);
  EXPECT_FALSE(fs.FileExists(dir / "missing"));
}

TEST(NativeFileSystem, AHeldFileIsEmptiedAndNoOtherHolderMayHaveIt) {
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  const std::string path = dir.WriteFile("fp.log", "last run's lines");
  // failure and error start out set, so a success that did not reset them to kNone and 0 would
  // show.
  HoldFailure failure = HoldFailure::kBusy;
  int error = -1;
  std::unique_ptr<HeldFile> held = fs.HoldFile(path, &failure, &error);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(failure, HoldFailure::kNone);
  EXPECT_EQ(error, 0);
  // Holding empties the last run's lines before anything is written.
  EXPECT_EQ(fs.FileSize(path), 0);
  EXPECT_TRUE(held->Write("mine", 4));

  // A second holder is turned away and empties nothing.
  EXPECT_EQ(fs.HoldFile(path, &failure), nullptr);
  EXPECT_EQ(failure, HoldFailure::kBusy);
  EXPECT_TRUE(held->Close());
  EXPECT_EQ(dir.ReadFile("fp.log"), "mine");

  held = fs.HoldFile(path, &failure);
  ASSERT_NE(held, nullptr);
  // A holder may delete the file while closing it.
  EXPECT_TRUE(held->DeleteAndClose());
  EXPECT_FALSE(fs.FileExists(path));

  // A missing file is created; a folder is refused.
  held = fs.HoldFile(dir / "new.log", &failure);
  ASSERT_NE(held, nullptr);
  // Dropping the holder leaves the newly created file in place.
  held.reset();
  EXPECT_TRUE(fs.FileExists(dir / "new.log"));
  ASSERT_TRUE(fs.ForceFolders(dir / "folder.log"));
  // A folder is refused even when its name looks like a file's.
  EXPECT_EQ(fs.HoldFile(dir / "folder.log", &failure), nullptr);
  EXPECT_EQ(failure, HoldFailure::kNotPlainFile);
}

TEST(NativeFileSystem, AnUpdateLockWaitsForItsHolderOnlySoLong) {
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  const std::string list = dir / "descript.ion";
  // Held on another thread, which counts as another holder everywhere.
  enum { kWaiting, kHeld, kNotTaken };
  std::atomic<int> holder_state = kWaiting;
  std::thread holder([&] {
    // The holder takes the lock without waiting, keeps it for 300 ms, and releases it when the
    // thread ends.
    const std::unique_ptr<UpdateLock> lock = fs.LockForUpdate(list, 0);
    holder_state = lock ? kHeld : kNotTaken;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  });
  while (holder_state == kWaiting) std::this_thread::yield();
  ASSERT_EQ(holder_state, kHeld);

  // Fifty milliseconds are not enough while the holder still sleeps.
  EXPECT_EQ(fs.LockForUpdate(list, 50), nullptr);
  const auto start = std::chrono::steady_clock::now();
  // The 10-second wait succeeds once the holder lets go, and the remaining wait is over 100 ms
  // because the holder held the lock for 300 ms.
  EXPECT_NE(fs.LockForUpdate(list, 10'000), nullptr);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  holder.join();
  // A list in a missing folder cannot be locked at all.
  EXPECT_EQ(fs.LockForUpdate(JoinPath(dir / "missing folder", "descript.ion"), 0), nullptr);
}

TEST(SameFile, TellsASpellingOfAFileFromAnotherFile) {
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  const std::string scan = dir.WriteFile("scan.tif", "x");
  const std::string other = dir.WriteFile("other.tif", "x");
  EXPECT_TRUE(SameFile(fs, scan, scan));
  // A spelling through "." leads to the same file.
  EXPECT_TRUE(SameFile(fs, scan, JoinPath(JoinPath(dir.path(), "."), "scan.tif")));
  // An upper-case spelling is the same file only where names ignore case, so the result must equal
  // kCaselessNames.
  EXPECT_EQ(SameFile(fs, scan, dir / "SCAN.TIF"), kCaselessNames);
  EXPECT_FALSE(SameFile(fs, scan, other));
  EXPECT_FALSE(SameFile(fs, scan, dir / "missing.tif"));
}

TEST(ExecutablePath, NamesThisTestProgram) {
  const std::optional<std::string> path = ExecutablePath();
  ASSERT_TRUE(path.has_value());
  EXPECT_TRUE(NativeFileSystem().FileExists(*path)) << *path;
  const std::string_view name = ExtractFileName(*path);
  // The test programs' names begin with "shifrodel_".
  EXPECT_TRUE(name.starts_with("shifrodel_")) << *path;
}

TEST(SystemClock, TicksInMilliseconds) {
  Clock& clock = SystemClock();
  const std::uint32_t start = clock.TickCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The difference is taken as a signed 32-bit value, so a wrap of the tick count between the two
  // reads still gives a small positive figure.
  const auto elapsed = static_cast<std::int32_t>(clock.TickCount() - start);
  EXPECT_GE(elapsed, 40);
  EXPECT_LT(elapsed, 5000);
}

}  // namespace
}  // namespace shifrodel
