// The native file system on POSIX systems: links, permission bits, names
// that Windows-1251 cannot hold, mount points and full disks.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/dos_time.h"
#include "platform/file_beside_posix.h"
#include "platform/file_system.h"
#include "platform/temporary_files.h"
#include "support/small_disk.h"
#include "support/special_files.h"
#include "support/temp_dir.h"
#include "support/test_text.h"
#include "text/cp1251_codec.h"
#include "text/path_rules.h"

namespace shifrodel {
namespace {

using testing::SmallDisk;
using testing::TempDir;
using testing::W;
using testing::WatchedFifo;

// The tests spell paths in Windows-1251, while system calls take UTF-8.
std::string Os(const std::string& cp1251) { return Cp1251ToUtf8(cp1251); }

// lstat does not follow a link, so a link reports itself. A failure is recorded against the test,
// and a zeroed struct is returned.
struct stat Lstat(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(Os(path).c_str(), &st), 0) << path;
  return st;
}

// Mode keeps the permission bits and the setuid, setgid and sticky bits, and drops the file type.
mode_t Mode(const std::string& path) { return Lstat(path).st_mode & 07777; }

// The names of the folder in the order in which readdir gives them.
std::vector<std::string> RawOrder(const std::string& folder) {
  // This lists the folder straight from readdir, without NativeFileSystem, skipping "." and "..".
  std::vector<std::string> names;
  DIR* dir = ::opendir(Os(folder).c_str());
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

TEST(PosixFileSystem, ListsInTheFileSystemsOrderAndNeverTakesALinkForAFolder) {
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  // 7919 mod 40 is 39, so i * 7919 % 40 runs 0, 39, 38, and so on. Each of f0 to f39 is made once,
  // in an order that is neither sorted nor the loop's own.
  for (int i = 0; i < 40; ++i) dir.WriteFile("f" + std::to_string(i * 7919 % 40), "x");
  ASSERT_TRUE(fs.ForceFolders(dir / "folder"));
  // Link targets are relative to the folder. "loop" names itself, and "nowhere" does not exist.
  ASSERT_EQ(::symlink("folder", Os(dir / "link to folder").c_str()), 0);
  ASSERT_EQ(::symlink("loop", Os(dir / "loop").c_str()), 0);
  ASSERT_EQ(::symlink("f1", Os(dir / "link to file").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere", Os(dir / "dangling").c_str()), 0);
  ASSERT_EQ(::mkfifo(Os(dir / "pipe").c_str(), 0600), 0);

  const std::optional<std::vector<DirEntry>> entries = fs.ListFolder(dir.path());
  ASSERT_TRUE(entries.has_value());
  std::vector<std::string> order;
  for (const DirEntry& e : *entries) order.push_back(Os(e.name));
  // The listing must keep the order readdir gives, not sort it.
  EXPECT_EQ(order, RawOrder(dir.path()));

  struct Case {
    const char* name;
    EntryKind kind;
  } const cases[] = {
      {"f3", EntryKind::kFile},
      {"folder", EntryKind::kFolder},
      {"link to folder", EntryKind::kLink},
      {"loop", EntryKind::kLink},
      {"link to file", EntryKind::kLink},
      {"dangling", EntryKind::kLink},
      {"pipe", EntryKind::kOther},
  };
  // Each link reports kLink, whatever it points at or whether it points anywhere. Its attributes
  // carry the reparse-point bit and never the directory bit, so a walk does not descend through
  // it.
  for (const Case& c : cases) {
    const auto e = std::find_if(entries->begin(), entries->end(),
                                [&](const DirEntry& d) { return d.name == c.name; });
    ASSERT_NE(e, entries->end()) << c.name;
    EXPECT_EQ(e->kind, c.kind) << c.name;
    EXPECT_TRUE(e->name_ok) << c.name;
    if (c.kind == EntryKind::kLink) {
      EXPECT_EQ(e->attributes & kAttrDirectory, 0u) << c.name;
      EXPECT_NE(e->attributes & kAttrReparsePoint, 0u) << c.name;
    }
  }
  EXPECT_TRUE(fs.FolderExists(dir / "link to folder"));  // it is one, but not to descend into
  // A link to itself cannot be listed.
  EXPECT_EQ(fs.ListFolder(dir / "loop"), std::nullopt);
}

TEST(PosixFileSystem, NamesWithoutAWindows1251FormAreMarked) {
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  // The raw form of the folder is used here so that the names below go to the system as bytes,
  // without the Windows-1251 conversion.
  const std::string native = Os(dir.path()) + "/";
  for (const char* name : {"日本.jpg", "\xFF\xFE.jpg", "Опись.jpg"}) {
    const int fd = ::open((native + name).c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0) << name;
    ::close(fd);
  }
  const auto entries = fs.ListFolder(dir.path());
  ASSERT_TRUE(entries.has_value());
  ASSERT_EQ(entries->size(), 3u);
  int unrepresentable = 0;
  // Only the Cyrillic name has a Windows-1251 form. The other two come back with '?' in place of
  // what cannot be held, keep their ".jpg", and are marked not name_ok.
  for (const DirEntry& e : *entries) {
    if (e.name == W("Опись.jpg")) {
      EXPECT_TRUE(e.name_ok);
    } else {
      EXPECT_FALSE(e.name_ok) << testing::U(e.name);
      EXPECT_NE(e.name.find('?'), std::string::npos);
      EXPECT_TRUE(e.name.ends_with(".jpg"));
      ++unrepresentable;
    }
  }
  EXPECT_EQ(unrepresentable, 2);
}

TEST(PosixFileSystem, AttributesAreTheOwnerWriteBitAndALeadingDot) {
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  // Read-only follows the owner's write bit alone, so 0464, where the group may write, still
  // counts as read-only. Hidden follows a leading dot in the name.
  struct Case {
    const char* name;
    mode_t mode;
    std::uint32_t attributes;
  } const cases[] = {
      {"plain", 0644, kAttrNormal},
      {"read-only", 0444, kAttrReadOnly},
      {"group may write", 0464, kAttrReadOnly},
      {".hidden", 0644, kAttrHidden},
      {".both", 0400, kAttrHidden | kAttrReadOnly},
  };
  for (const Case& c : cases) {
    const std::string path = dir.WriteFile(c.name, "x");
    ASSERT_EQ(::chmod(Os(path).c_str(), c.mode), 0);
    EXPECT_EQ(fs.GetAttributes(path), c.attributes) << c.name;
  }
  const std::string path = dir / "plain";
  ASSERT_EQ(::chmod(Os(path).c_str(), 0666), 0);
  // Read-only clears all three write bits, 0666 to 0444. Hidden and archive change no bit, since
  // hiddenness comes from the name.
  ASSERT_TRUE(fs.SetAttributes(path, kAttrReadOnly | kAttrHidden | kAttrArchive));
  EXPECT_EQ(Mode(path), 0444u);
  ASSERT_TRUE(fs.SetAttributes(path, kAttrHidden));
  EXPECT_EQ(Mode(path), 0644u);  // only the owner gets the write bit back
  // A folder reports the directory attribute and nothing else.
  EXPECT_EQ(fs.GetAttributes(dir.path()), kAttrDirectory);
}

// When the copy replaces a file, it takes the source's 0640 and drops the target's 0666.
TEST(PosixFileSystem, CopyTakesTheSourcesPermissionBits) {
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  const std::string from = dir.WriteFile("from.jpg", "x");
  ASSERT_EQ(::chmod(Os(from).c_str(), 0640), 0);
  const std::string to = dir.WriteFile("to.jpg", "old");
  ASSERT_EQ(::chmod(Os(to).c_str(), 0666), 0);
  ASSERT_TRUE(fs.CopyFile(from, to));
  EXPECT_EQ(Mode(to), 0640u);
}

TEST(PosixFileSystem, FileSizeOfAFileBeyondTwoGigabytes) {
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  const std::string path = dir.WriteFile("big.tif", "");
  // 3 GiB + 5 lies beyond what a signed 32-bit size can hold, so sizes and positions must be
  // 64-bit.
  const std::int64_t size = (std::int64_t{3} << 30) + 5;
  ASSERT_EQ(::truncate(Os(path).c_str(), size), 0);  // sparse: no room taken
  EXPECT_EQ(fs.FileSize(path), size);
  auto file = fs.OpenRead(path);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Size(), size);
  // Seek returns the new position, one byte before the end.
  EXPECT_EQ(file->Seek(-1, SEEK_END), size - 1);
}

// The atomic write puts a new file in place, yet the old file's 0604 survives.
TEST(PosixFileSystem, WriteFileAtomicallyKeepsThePermissionBits) {
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  const std::string path = dir.WriteFile("descript.ion", "old");
  ASSERT_EQ(::chmod(Os(path).c_str(), 0604), 0);
  ASSERT_TRUE(fs.WriteFileAtomically(path, "new"));
  EXPECT_EQ(Mode(path), 0604u);
  EXPECT_EQ(dir.ReadFile("descript.ion"), "new");
}

// The replaced target keeps its 0600, not the 0644 of the file that takes its place.
TEST(PosixFileSystem, ReplaceFileKeepsTheReplacedFilesPermissionBits) {
  TempDir dir;
  const std::string target = dir.WriteFile("scan.tif", "old");
  const std::string fresh = dir.WriteFile("scan.tif_", "new");
  ASSERT_EQ(::chmod(Os(target).c_str(), 0600), 0);
  ASSERT_EQ(::chmod(Os(fresh).c_str(), 0644), 0);
  ASSERT_TRUE(NativeFileSystem().ReplaceFile(fresh, target));
  EXPECT_EQ(dir.ReadFile("scan.tif"), "new");
  EXPECT_EQ(Mode(target), 0600u);
}

TEST(PosixFileSystem, AFullDiskLeavesTheOldFileAndNoTemporaryFile) {
  // A 256 KiB tmpfs. The test is skipped where it cannot be mounted.
  SmallDisk disk(256 * 1024);
  if (!disk.available()) GTEST_SKIP() << "cannot mount a tmpfs here";
  FileSystem& fs = NativeFileSystem();
  const std::string list = JoinPath(disk.path(), "descript.ion");
  const std::string jpeg = JoinPath(disk.path(), "a.jpg");
  ASSERT_TRUE(fs.WriteFileAtomically(list, "old list"));
  ASSERT_TRUE(fs.WriteFileAtomically(jpeg, "old jpeg"));
  TempDir elsewhere;
  const std::string big = elsewhere.WriteFile("big.jpg", std::string(512 * 1024, 'b'));
  disk.Fill(16 * 1024);
  // The listing is taken after Fill, so whatever Fill created belongs to the "before" state.
  const std::vector<std::string> before = RawOrder(disk.path());

  // Neither the 64 KiB list nor the 512 KiB copy fits. The old contents stay, and the listing is
  // unchanged, so no temporary file is left.
  EXPECT_FALSE(fs.WriteFileAtomically(list, std::string(64 * 1024, 'n')));
  EXPECT_FALSE(fs.CopyFile(big, jpeg));
  EXPECT_EQ(fs.ReadWholeFile(list), "old list");
  EXPECT_EQ(fs.ReadWholeFile(jpeg), "old jpeg");
  EXPECT_EQ(RawOrder(disk.path()), before);
}

// The folder's names in sorted order.
std::vector<std::string> Sorted(const std::string& folder) {
  // Readdir order varies, so sorting lets whole listings be compared.
  std::vector<std::string> names = RawOrder(folder);
  std::sort(names.begin(), names.end());
  return names;
}

// Every test below runs once asking for an anonymous file where possible and once for a named one.
class FileBesideTest : public ::testing::TestWithParam<FileBeside::Kind> {
 protected:
  // Creates the file and writes `content`. Skips the test when anonymous
  // files were asked for and this file system has none.
  void Write(FileBeside& file, const std::string& content) {
    // A non-empty temporary name after asking for an anonymous file means the file system gave a
    // named one instead.
    ASSERT_TRUE(file.Create(0644, GetParam())) << std::strerror(errno);
    if (GetParam() == FileBeside::Kind::kAnonymousWherePossible && !file.temporary_name().empty()) {
      GTEST_SKIP() << "no anonymous files on this file system";
    }
    ASSERT_EQ(::write(file.fd(), content.data(), content.size()),
              static_cast<ssize_t>(content.size()));
  }
  // A skip or a fatal failure inside Write only leaves Write, so each test asks Ended and returns
  // itself.
  bool Ended() const { return IsSkipped() || HasFatalFailure(); }
};

TEST_P(FileBesideTest, HasAName_OnlyOfOurForm_AndOnlyWhileItIsNotAnonymous) {
  TempDir dir;
  // The test runs first with no a.jpg and then over an existing one. The second pass overwrites
  // the "new" left by the first with "old".
  for (const bool existing : {false, true}) {
    if (existing) dir.WriteFile("a.jpg", "old");
    const std::vector<std::string> before = Sorted(dir.path());
    FileBeside file(Os(dir / "a.jpg"));
    Write(file, "new");
    if (Ended()) return;
    // While it is being written.
    std::vector<std::string> during = before;
    // Only the named kind adds an entry while it is written, and that entry must have the
    // temporary form. An anonymous file leaves the listing as it was.
    if (GetParam() == FileBeside::Kind::kNamed) {
      const std::string name = file.temporary_name().substr(file.temporary_name().rfind('/') + 1);
      EXPECT_TRUE(IsTemporaryName(name)) << name;
      during.push_back(name);
      std::sort(during.begin(), during.end());
    }
    EXPECT_EQ(Sorted(dir.path()), during) << (existing ? "replacing" : "new");
    ASSERT_TRUE(file.PutInPlace());
    EXPECT_EQ(dir.ReadFile("a.jpg"), "new");
    // Once in place, no temporary name is left beside a.jpg.
    EXPECT_EQ(Sorted(dir.path()), std::vector<std::string>{"a.jpg"});
  }
}

TEST_P(FileBesideTest, LeavesNothingWhenItIsNotOrCannotBePutInPlace) {
  TempDir dir;
  dir.WriteFile("a.jpg", "old");
  dir.WriteFile("folder/inside", "x");
  {
    FileBeside file(Os(dir / "a.jpg"));
    Write(file, "half a file");  // and then a write fails
    if (Ended()) return;
  }
  {
    // The target here is a folder, so PutInPlace fails, and the temporary file must still go.
    FileBeside file(Os(dir / "folder"));
    Write(file, "new");
    if (Ended()) return;
    EXPECT_FALSE(file.PutInPlace());  // a folder is never replaced by a file
  }
  EXPECT_EQ(dir.ReadFile("a.jpg"), "old");
  EXPECT_EQ(Sorted(dir.path()), (std::vector<std::string>{"a.jpg", "folder"}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, FileBesideTest,
                         ::testing::Values(FileBeside::Kind::kAnonymousWherePossible,
                                           FileBeside::Kind::kNamed),
                         [](const auto& info) {
                           // These become the suffixes of the test names.
                           return info.param == FileBeside::Kind::kNamed ? "Named" : "Anonymous";
                         });

TEST(PosixFileSystem, ALinkNamedLikeOurLeftoversStays) {
  TempDir dir;
  const std::string target = dir.WriteFile("scan.tif", "the scan");
  // The link carries a name of the form RemoveLeftoverTemporaries clears.
  const std::string link = NewTemporaryName();
  ASSERT_EQ(::symlink("scan.tif", Os(dir / link).c_str()), 0);
  // The link is not a plain file, so it stays, and the file it points at is untouched.
  RemoveLeftoverTemporaries(NativeFileSystem(), dir.path());
  EXPECT_EQ(Sorted(dir.path()), (std::vector<std::string>{link, "scan.tif"}));
  EXPECT_EQ(dir.ReadFile("scan.tif"), "the scan");
}

// The system's temporary folder as TMPDIR names it, for one test.
class TemporaryFolder {
 public:
  explicit TemporaryFolder(const std::string& folder) {
    // The old TMPDIR is kept so the destructor can restore it, or unset TMPDIR if there was none.
    if (const char* old = std::getenv("TMPDIR")) old_ = old;
    ::setenv("TMPDIR", Os(folder).c_str(), 1);
  }
  ~TemporaryFolder() {
    if (old_) {
      ::setenv("TMPDIR", old_->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }

 private:
  std::optional<std::string> old_;
};

// An anonymous temporary file has no name in the temporary folder while it
// is open, so nothing is left there, not even when the process is killed.
TEST(PosixFileSystem, AnAnonymousTemporaryFileNeverShowsInTheTemporaryFolder) {
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  // TMPDIR points at the test folder, so a named temporary file would show up in it.
  const TemporaryFolder temporary(dir.path());
  {
    const std::unique_ptr<File> temp = fs.CreateAnonymousTemp();
    ASSERT_NE(temp, nullptr);
    ASSERT_TRUE(temp->Write("bytes", 5));
    // The file is open and written, and the folder is still empty.
    EXPECT_EQ(fs.ListFolder(dir.path())->size(), 0u);
  }
  // The child makes and writes a temporary file and then kills itself, so no destructor or cleanup
  // runs. The parent checks that the child died by a signal and that nothing was left.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::unique_ptr<File> temp = fs.CreateAnonymousTemp();
    if (temp != nullptr) temp->Write("bytes", 5);
    ::raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(fs.ListFolder(dir.path())->size(), 0u);
  int error = 0;
  // With TMPDIR naming a missing folder, creation fails with ENOENT.
  const TemporaryFolder missing(dir / "missing");
  EXPECT_EQ(fs.CreateAnonymousTemp(&error), nullptr);
  EXPECT_EQ(error, ENOENT);
}

TEST(PosixFileSystem, LastWriteTimeIsLocalTimeAndLeavesTheAccessTime) {
  const char* old_tz = std::getenv("TZ");
  const std::string saved = old_tz ? old_tz : "";
  ::setenv("TZ", "MSK-3", 1);  // three hours east of UTC, no daylight saving
  ::tzset();
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  const std::string path = dir.WriteFile("scan.tif", "x");
  // The access time is set to 1000000000 and the write time is left alone, so the check below
  // shows that setting the write time keeps it.
  const timespec access[2] = {{1000000000, 0}, {0, UTIME_OMIT}};
  ASSERT_EQ(::utimensat(AT_FDCWD, Os(path).c_str(), access, 0), 0);

  ASSERT_TRUE(fs.SetLastWriteDosTime(path, *PackDosTime({2007, 10, 23, 17, 45, 58})));
  const struct stat st = Lstat(path);
  tm utc{};
  // tm_year counts from 1900 and tm_mon from 0, so this is 2007-10-23 14:45:58 UTC, which is
  // 17:45:58 local at UTC+3.
  utc.tm_year = 107, utc.tm_mon = 9, utc.tm_mday = 23, utc.tm_hour = 14, utc.tm_min = 45;
  utc.tm_sec = 58;
  EXPECT_EQ(st.st_mtime, ::timegm(&utc));
  EXPECT_EQ(st.st_atime, 1000000000);

  // A write time of 14:45:59.999999999 UTC is 17:45:59.999 local. DOS times step by two seconds,
  // and the read gives 58, so both the fraction and the odd second are dropped.
  const timespec odd[2] = {{0, UTIME_OMIT}, {::timegm(&utc) + 1, 999999999}};
  ASSERT_EQ(::utimensat(AT_FDCWD, Os(path).c_str(), odd, 0), 0);
  EXPECT_EQ(fs.GetLastWriteDosTime(path), PackDosTime({2007, 10, 23, 17, 45, 58}));

  // TZ is restored, or unset if it was not set before.
  if (old_tz) {
    ::setenv("TZ", saved.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}

TEST(PosixFileSystem, DiskFreeCountsTheBlocksThisProcessMayFill) {
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  struct statvfs vfs {};
  ASSERT_EQ(::statvfs(Os(dir.path()).c_str(), &vfs), 0);
  const std::optional<DiskSpace> space = fs.DiskFree(dir.path());
  ASSERT_TRUE(space.has_value());
  // Blocks kept for root are free only to root: anyone else meets a full
  // disk before them. Other programs may write meanwhile, hence the margin.
  const fsblkcnt_t blocks = ::geteuid() == 0 ? vfs.f_bfree : vfs.f_bavail;
  // The expectation uses f_bavail for a normal user and f_bfree for root, times the fragment size,
  // within 64 MiB.
  EXPECT_NEAR(static_cast<double>(space->free_bytes),
              static_cast<double>(blocks) * static_cast<double>(vfs.f_frsize), 64.0 * 1024 * 1024);
  // The root of the tree is its own volume.
  EXPECT_EQ(fs.DiskFree("/")->volume, "/");
}

TEST(PosixFileSystem, DiskFreeNamesTheMountPointAsTheVolume) {
  SmallDisk disk(1024 * 1024);
  if (!disk.available()) GTEST_SKIP() << "cannot mount a tmpfs here";
  FileSystem& fs = NativeFileSystem();
  struct statvfs vfs {};
  ASSERT_EQ(::statvfs(Os(disk.path()).c_str(), &vfs), 0);
  const std::uint64_t free_bytes = static_cast<std::uint64_t>(vfs.f_bfree) * vfs.f_frsize;
  const std::string canonical = *fs.CanonicalPath(disk.path());
  ASSERT_TRUE(fs.ForceFolders(JoinPath(disk.path(), W("Ф. 12"))));
  // The mount root, a folder on it and a file not yet made all report the mount's canonical path
  // as their volume and the tmpfs's own free figure.
  for (const std::string& path :
       {disk.path(), JoinPath(disk.path(), W("Ф. 12")),
        JoinPath(JoinPath(JoinPath(disk.path(), W("Ф. 12")), W("Оп. 1")), "x.jpg")}) {
    const std::optional<DiskSpace> space = fs.DiskFree(path);
    ASSERT_TRUE(space.has_value()) << path;
    EXPECT_EQ(space->volume, canonical) << path;
    EXPECT_EQ(space->free_bytes, free_bytes) << path;
  }
  // The figure is at most the 1 MiB of the tmpfs, so it cannot be that of the disk below it.
  EXPECT_LE(free_bytes, 1024u * 1024u);
}

TEST(PosixFileSystem, CanonicalPathResolvesLinks) {
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  dir.WriteFile(JoinPath(W("Опись"), "a.jpg"), "x");
  // The link holds a relative target, and its own name is plain ASCII.
  ASSERT_EQ(::symlink(Os(W("Опись")).c_str(), Os(dir / "link").c_str()), 0);
  // The expected path is built from the canonical form of the test folder, since the folder's own
  // path may itself pass through links.
  const std::string real = *fs.CanonicalPath(dir.path());
  EXPECT_EQ(fs.CanonicalPath(JoinPath(dir / "link", "a.jpg")),
            JoinPath(JoinPath(real, W("Опись")), "a.jpg"));
  EXPECT_TRUE(real.starts_with("/"));
}

TEST(PosixFileSystem, OpenAndCreateReportTheSystemsErrorNumber) {
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  const std::string file = dir.WriteFile("file", "x");
  ASSERT_TRUE(fs.ForceFolders(dir / "folder"));
  struct Case {
    bool create;
    std::string path;
    int error;
  } const cases[] = {
      {false, dir / "missing", ENOENT},
      {false, JoinPath(file, "below"), ENOTDIR},
      {true, JoinPath(dir / "missing", "new"), ENOENT},
      {true, dir / "folder", EISDIR},
      {true, dir / std::string(300, 'n'), ENAMETOOLONG},
  };
  for (const Case& c : cases) {
    int error = 0;
    const auto opened = c.create ? fs.CreateWrite(c.path, &error) : fs.OpenRead(c.path, &error);
    EXPECT_EQ(opened, nullptr) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
  }
}

TEST(PosixFileSystem, HoldingNeverFollowsALinkNorEmptiesAFileWithSeveralNames) {
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  const std::string target = dir.WriteFile("scan.tif", "irreplaceable");
  ASSERT_EQ(::symlink("scan.tif", Os(dir / "symlink.log").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere", Os(dir / "dangling.log").c_str()), 0);
  ASSERT_EQ(::link(Os(target).c_str(), Os(dir / "hardlink.log").c_str()), 0);
  ASSERT_EQ(::mkfifo(Os(dir / "fifo.log").c_str(), 0666), 0);
  // A symbolic link, a dangling link, a second hard name of scan.tif and a fifo are each refused
  // as not a plain file, before anything is emptied or created.
  for (const char* name : {"symlink.log", "dangling.log", "hardlink.log", "fifo.log"}) {
    HoldFailure failure = HoldFailure::kNone;
    EXPECT_EQ(fs.HoldFile(dir / name, &failure), nullptr) << name;
    EXPECT_EQ(failure, HoldFailure::kNotPlainFile) << name;
  }
  // The file behind both kinds of link keeps its bytes, the links stay links, and the dangling
  // link's target is not created.
  EXPECT_EQ(dir.ReadFile("scan.tif"), "irreplaceable");
  EXPECT_EQ(Lstat(dir / "symlink.log").st_mode & S_IFMT, S_IFLNK);
  EXPECT_EQ(Lstat(dir / "dangling.log").st_mode & S_IFMT, S_IFLNK);
  EXPECT_FALSE(fs.FileExists(dir / "nowhere"));
}

TEST(PosixFileSystem, AHeldFileIsDeletedOnlyWhileItStillHasItsName) {
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  HoldFailure failure = HoldFailure::kNone;
  std::unique_ptr<HeldFile> held = fs.HoldFile(dir / "fp.log", &failure);
  ASSERT_NE(held, nullptr);
  // Somebody moves it away and another file takes the name.
  ASSERT_TRUE(fs.RenameFile(dir / "fp.log", dir / "moved.log"));
  dir.WriteFile("fp.log", "someone else's");
  // DeleteAndClose sees that the name no longer leads to its own file, so it fails and deletes
  // neither file.
  EXPECT_FALSE(held->DeleteAndClose());
  EXPECT_EQ(dir.ReadFile("fp.log"), "someone else's");
  EXPECT_TRUE(fs.FileExists(dir / "moved.log"));
}

// Opening or reading a pipe or a device could wait for ever: whatever opens
// a file refuses anything but a regular file, at once, also through a link.
TEST(PosixFileSystem, NeverOpensAPipeADeviceOrAFolderAsAFile) {
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  WatchedFifo pipe(dir / "pipe");
  ASSERT_EQ(::symlink("pipe", Os(dir / "link to pipe").c_str()), 0);
  ASSERT_TRUE(fs.ForceFolders(dir / "folder"));
  // The cases: a fifo opened directly or through a link and /dev/null fail with ENXIO, and a
  // folder fails with EISDIR.
  struct Case {
    std::string path;
    int error;
  } const cases[] = {
      {dir / "pipe", ENXIO},
      {dir / "link to pipe", ENXIO},
      {"/dev/null", ENXIO},
      {dir / "folder", EISDIR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    int error = 0;
    EXPECT_EQ(fs.OpenRead(c.path, &error), nullptr);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(fs.CreateWrite(c.path, &error), nullptr);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(fs.ReadWholeFile(c.path), std::nullopt);
    // A failed copy must not leave a "copy" behind, or the later cases would not start from the
    // same state.
    EXPECT_FALSE(fs.CopyFile(c.path, dir / "copy"));
    EXPECT_FALSE(fs.FileExists(dir / "copy"));
  }
  EXPECT_FALSE(pipe.rescued());
}

TEST(PosixFileSystem, CreateOnAReadOnlyMediumReportsIt) {
  TempDir dir;
  // Mounting a read-only tmpfs over the test folder needs privileges, so the test is skipped where
  // the mount fails.
  if (::mount("tmpfs", Os(dir.path()).c_str(), "tmpfs", MS_RDONLY, "size=64k") != 0) {
    GTEST_SKIP() << "cannot mount a tmpfs here";
  }
  FileSystem& fs = NativeFileSystem();
  int error = 0;
  EXPECT_EQ(fs.CreateWrite(dir / "new", &error), nullptr);
  EXPECT_EQ(error, EROFS);
  EXPECT_FALSE(fs.WriteFileAtomically(dir / "new", "x"));
  // The lazy unmount frees the folder even if something still holds it, so the TempDir can clean
  // up.
  EXPECT_FALSE(fs.ForceFolders(dir / "sub"));
  ::umount2(Os(dir.path()).c_str(), MNT_DETACH);
}

}  // namespace
}  // namespace shifrodel
