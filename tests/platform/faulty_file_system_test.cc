/*
 * Tests a FaultyFileSystem that passes each call through to the real disk until a fault is set for
 * an operation, chosen by path, by a predicate on either path, or for every call. A fault can fail
 * with a chosen error number, throw std::bad_alloc, or be used up after a set number of uses. A
 * byte budget cuts writes short, a script replaces the DiskFree figures, and an action can run
 * before a matching call. Every call is counted per operation and per path. The last test checks a
 * FakeClock that stands still until moved.
 */
#include "support/faulty_file_system.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <new>

#include "support/fake_clock.h"
#include "support/temp_dir.h"

namespace shifrodel::testing {
namespace {

// The counts cover failed calls as well: this path is read twice, once ending well and once
// failing, and b.jpg once, which gives 3 in all and 2 for this path.
TEST(FaultyFileSystem, ForwardsUntilAFaultIsSetAndCountsEveryCall) {
  TempDir dir;
  FaultyFileSystem fs;
  const std::string path = dir.WriteFile("a.jpg", "abc");
  EXPECT_TRUE(fs.FileExists(path));
  EXPECT_EQ(fs.ReadWholeFile(path), "abc");
  fs.Fail(FsOp::kReadWholeFile, path);
  EXPECT_EQ(fs.ReadWholeFile(path), std::nullopt);
  EXPECT_EQ(fs.ReadWholeFile(dir.WriteFile("b.jpg", "b")), "b");
  EXPECT_EQ(fs.Calls(FsOp::kReadWholeFile), 3);
  EXPECT_EQ(fs.Calls(FsOp::kReadWholeFile, path), 2);
  EXPECT_EQ(fs.Calls(FsOp::kFileExists), 1);
  fs.Clear();
  EXPECT_EQ(fs.ReadWholeFile(path), "abc");
}

TEST(FaultyFileSystem, FaultsMatchByPredicateEitherPathAndCount) {
  TempDir dir;
  FaultyFileSystem fs;
  const std::string a = dir.WriteFile("a.tif", "a");
  const std::string b = dir.WriteFile("b.jpg", "b");
  // The predicate is tried against the source and the target of a copy, and Times(1) lets the
  // fault fail only one matching call.
  fs.FailWhere(FsOp::kCopyFile, [](std::string_view p) { return p.ends_with(".tif"); }).Times(1);
  EXPECT_FALSE(fs.CopyFile(b, dir / "c.tif"));  // the target matches
  EXPECT_FALSE(fs.FileExists(dir / "c.tif"));
  EXPECT_TRUE(fs.CopyFile(a, dir / "d.jpg"));  // the one failure is used up
  // Without a predicate the fault matches every DeleteFile call, and the failed delete leaves the
  // file where it was.
  fs.FailWhere(FsOp::kDeleteFile);
  EXPECT_FALSE(fs.DeleteFile(a));
  EXPECT_TRUE(fs.FileExists(a));
}

// Without an error number a fault reports kInjectedError. A failed create leaves no file, and a
// failed OpenWrite leaves the old bytes.
TEST(FaultyFileSystem, OpenAndCreateReportTheChosenErrorNumber) {
  TempDir dir;
  FaultyFileSystem fs;
  const std::string path = dir.WriteFile("a.jpg", "a");
  fs.Fail(FsOp::kOpenRead, path, EACCES);
  fs.Fail(FsOp::kCreateWrite, dir / "new.jpg");
  int error = 0;
  EXPECT_EQ(fs.OpenRead(path, &error), nullptr);
  EXPECT_EQ(error, EACCES);
  EXPECT_EQ(fs.CreateWrite(dir / "new.jpg", &error), nullptr);
  EXPECT_EQ(error, kInjectedError);
  EXPECT_FALSE(fs.FileExists(dir / "new.jpg"));
  fs.Fail(FsOp::kOpenWrite, path, EROFS);
  EXPECT_EQ(fs.OpenWrite(path, &error), nullptr);
  EXPECT_EQ(error, EROFS);
  EXPECT_EQ(dir.ReadFile("a.jpg"), "a");
}

// Times(1) limits the throwing fault to one read, so the next read reaches the disk. A HoldFile
// fault reports kSystemError with the chosen number and creates nothing.
TEST(FaultyFileSystem, AThrowingFaultRunsOutOfMemoryOnlyWhereChosen) {
  TempDir dir;
  FaultyFileSystem fs;
  const std::string path = dir.WriteFile("descript.ion", "list");
  fs.Fail(FsOp::kReadWholeFile, path).Throws().Times(1);
  EXPECT_THROW(fs.ReadWholeFile(path), std::bad_alloc);
  EXPECT_EQ(fs.ReadWholeFile(path), "list");
  fs.Fail(FsOp::kHoldFile, dir / "fp.log", EACCES);
  HoldFailure failure = HoldFailure::kNone;
  int error = 0;
  EXPECT_EQ(fs.HoldFile(dir / "fp.log", &failure, &error), nullptr);
  EXPECT_EQ(failure, HoldFailure::kSystemError);
  EXPECT_EQ(error, EACCES);
  EXPECT_FALSE(fs.FileExists(dir / "fp.log"));
}

TEST(FaultyFileSystem, AFullDiskCutsAWrittenFileAndRefusesWholeWrites) {
  TempDir dir;
  FaultyFileSystem fs;
  const std::string old_list = dir.WriteFile("descript.ion", "old");
  const std::string source = dir.WriteFile("src.jpg", "0123456789");
  // Six bytes of room: the first write takes 4, and the second finds only 2 left. Its first two
  // bytes reach the file, so Write fails and the file reads "012345".
  fs.FailWritesAfter(6);

  auto file = fs.CreateWrite(dir / "out.jpg");
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(file->Write("0123", 4));
  EXPECT_FALSE(file->Write("4567", 4));
  EXPECT_TRUE(file->Close());
  EXPECT_EQ(dir.ReadFile("out.jpg"), "012345");

  // Atomic writes and copies that do not fit change nothing and leave nothing behind. An empty
  // content needs no room, so it still succeeds.
  EXPECT_FALSE(fs.WriteFileAtomically(old_list, "new"));
  EXPECT_EQ(dir.ReadFile("descript.ion"), "old");
  EXPECT_FALSE(fs.CopyFile(source, dir / "copy.jpg"));
  EXPECT_FALSE(fs.FileExists(dir / "copy.jpg"));
  EXPECT_TRUE(fs.WriteFileAtomically(old_list, ""));
}

TEST(FaultyFileSystem, RoomIsSharedOnlyByTheMatchingFiles) {
  TempDir dir;
  FaultyFileSystem fs;
  const std::string source = dir.WriteFile("src.jpg", "0123456789");
  // Only .jpg targets draw on the 12 bytes. one.jpg takes 10, two.jpg needs 10 of the 2 left, and
  // two.bak is not counted. x.jpg then takes the last 2, so y.jpg cannot have even 1.
  fs.FailWritesAfter(12, [](std::string_view p) { return p.ends_with(".jpg"); });
  EXPECT_TRUE(fs.CopyFile(source, dir / "one.jpg"));
  EXPECT_FALSE(fs.CopyFile(source, dir / "two.jpg"));  // 2 bytes left
  EXPECT_TRUE(fs.CopyFile(source, dir / "two.bak"));
  EXPECT_TRUE(fs.WriteFileAtomically(dir / "x.jpg", "12"));
  EXPECT_FALSE(fs.WriteFileAtomically(dir / "y.jpg", "1"));
}

TEST(FaultyFileSystem, DiskFreeFollowsItsScriptAndRepeatsTheLastFigure) {
  TempDir dir;
  FaultyFileSystem fs;
  // Until a script is set, DiskFree asks the real disk.
  EXPECT_TRUE(fs.DiskFree(dir.path()).has_value());  // the real disk
  // The script gives 30 MiB, then a failure, then 10 MiB on every later call, all on volume
  // "G:\\", whatever path is asked about.
  fs.ScriptDiskFree({30u << 20, std::nullopt, 10u << 20}, "G:\\");
  EXPECT_EQ(fs.DiskFree(dir.path())->free_bytes, 30u << 20);
  EXPECT_EQ(fs.DiskFree(dir.path()), std::nullopt);
  for (int i = 0; i < 2; ++i) {
    const std::optional<DiskSpace> space = fs.DiskFree("G:\\Photo\\x.jpg");
    ASSERT_TRUE(space.has_value());
    EXPECT_EQ(space->free_bytes, 10u << 20);
    EXPECT_EQ(space->volume, "G:\\");
  }
  // One real call and four scripted ones make 5.
  EXPECT_EQ(fs.Calls(FsOp::kDiskFree), 5);
}

TEST(FaultyFileSystem, AnActionRunsOnceBeforeTheFirstMatchingCall) {
  TempDir dir;
  FaultyFileSystem fs;
  const std::string path = dir.WriteFile("a.tif", "old");
  int runs = 0;
  // FileExists is a different operation and does not trigger the action. The first read triggers
  // it, and the rewrite lands before that read takes place.
  fs.Before(FsOp::kReadWholeFile, path, [&] {
    ++runs;
    dir.WriteFile("a.tif", "new");
  });
  EXPECT_TRUE(fs.FileExists(path));
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(fs.ReadWholeFile(path), "new");
  EXPECT_EQ(fs.ReadWholeFile(path), "new");
  EXPECT_EQ(runs, 1);
}

TEST(FakeClock, StandsStillAdvancesAndWraps) {
  // The clock starts 256 ticks below the 32-bit wrap, and reads do not move it.
  FakeClock clock(0xFFFFFF00u);
  EXPECT_EQ(clock.TickCount(), 0xFFFFFF00u);
  EXPECT_EQ(clock.TickCount(), 0xFFFFFF00u);
  // 0xFFFFFF00 + 500 wraps to 500 - 256 = 244, and the signed difference still gives 500.
  clock.Advance(500);
  EXPECT_EQ(clock.TickCount(), 244u);
  EXPECT_EQ(static_cast<std::int32_t>(clock.now() - 0xFFFFFF00u), 500);
  // From now on each read returns the current value and then adds 10, so the reads give 244 and
  // then 254.
  clock.AdvanceOnEveryRead(10);
  EXPECT_EQ(clock.TickCount(), 244u);
  EXPECT_EQ(clock.TickCount(), 254u);
  clock.Set(7);
  EXPECT_EQ(clock.now(), 7u);
  // Only the five TickCount calls count as reads. now() does not.
  EXPECT_EQ(clock.reads(), 5);
}

}  // namespace
}  // namespace shifrodel::testing
