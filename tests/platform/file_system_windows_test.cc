// The native file system on Windows, checked against the wide API itself:
// what our interface reports must be what the system holds, whatever the
// system's ANSI code page (1252 under wine here).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/dos_time.h"
#include "platform/executable_path.h"
#include "platform/file_system.h"
#include "platform/windows_path.h"
#include "support/temp_dir.h"
#include "support/test_text.h"
#include "text/path_rules.h"

namespace shifrodel {
namespace {

using testing::TempDir;
using testing::W;

// Builds the wide-API name of an entry directly inside `dir` by joining with a single backslash,
// so the checks reach the system without going through the interface's own path handling.
std::wstring Wide(const TempDir& dir, const wchar_t* name) {
  return Widen(dir.path()) + L"\\" + name;
}

// Returns the first listed entry whose name matches exactly. A listing that fails counts as empty,
// so a missing folder and a missing name both give nullopt.
std::optional<DirEntry> Entry(FileSystem& fs, const std::string& folder, const std::string& name) {
  for (DirEntry& e : fs.ListFolder(folder).value_or(std::vector<DirEntry>{})) {
    if (e.name == name) return e;
  }
  return std::nullopt;
}

// FSCTL_SET_REPARSE_POINT of <winioctl.h>.
constexpr DWORD kSetReparsePoint = 0x000900A4;

// Runs both ways: names made through the interface must be found by the wide API, and a name made
// by the wide API must survive listing, copying, renaming and deleting through the interface.
TEST(WindowsFileSystem, CyrillicNamesAreTheSystemsOwnCharacters) {
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  // Made through the interface, seen by the wide API under their real names.
  dir.WriteFile(W("Опись.jpg"), "x");
  // ForceFolders must create a folder whose name holds a space and Ё, and the system must see it
  // with the directory bit set.
  ASSERT_TRUE(fs.ForceFolders(dir / W("Фонд Ё")));
  EXPECT_NE(::GetFileAttributesW(Wide(dir, L"Опись.jpg").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(::GetFileAttributesW(Wide(dir, L"Фонд Ё").c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);

  // Made by the wide API, listed, copied, renamed and deleted through the interface.
  const HANDLE h = ::CreateFileW(Wide(dir, L"ф 12 оп 1 д 45 л 3.tif").c_str(), GENERIC_WRITE, 0,
                                 nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  ::CloseHandle(h);
  const std::string name = W("ф 12 оп 1 д 45 л 3.tif");
  // `name` is the interface's form of the same characters the wide API used, so a match shows that
  // listing converted them back exactly.
  const std::optional<DirEntry> e = Entry(fs, dir.path(), name);
  ASSERT_TRUE(e.has_value());
  EXPECT_TRUE(e->name_ok);
  EXPECT_EQ(e->kind, EntryKind::kFile);
  ASSERT_TRUE(fs.CopyFile(dir / name, dir / W("Ф.12.Оп.1.Д.45.Л.3.jpg")));
  EXPECT_NE(::GetFileAttributesW(Wide(dir, L"Ф.12.Оп.1.Д.45.Л.3.jpg").c_str()),
            INVALID_FILE_ATTRIBUTES);
  // After the rename, both must hold: the new wide name exists and the old one is gone.
  ASSERT_TRUE(fs.RenameFile(dir / name, dir / W("ещё.tif")));
  EXPECT_NE(::GetFileAttributesW(Wide(dir, L"ещё.tif").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(::GetFileAttributesW(Wide(dir, L"ф 12 оп 1 д 45 л 3.tif").c_str()),
            INVALID_FILE_ATTRIBUTES);
  ASSERT_TRUE(fs.DeleteFile(dir / W("ещё.tif")));
  EXPECT_EQ(::GetFileAttributesW(Wide(dir, L"ещё.tif").c_str()), INVALID_FILE_ATTRIBUTES);
}

// The two ideographs have no Windows-1251 form, so the interface cannot name this file faithfully.
// The listing must still return it, with `name_ok` cleared.
TEST(WindowsFileSystem, NamesWithoutAWindows1251FormAreMarked) {
  TempDir dir;
  const HANDLE h = ::CreateFileW(Wide(dir, L"日本.jpg").c_str(), GENERIC_WRITE, 0, nullptr,
                                 CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  ::CloseHandle(h);
  const auto entries = NativeFileSystem().ListFolder(dir.path());
  ASSERT_TRUE(entries.has_value());
  ASSERT_EQ(entries->size(), 1u);
  EXPECT_FALSE((*entries)[0].name_ok);
  // Each of the two unrepresentable characters comes back as one question mark, and the extension
  // is kept as it is.
  EXPECT_EQ((*entries)[0].name, "??.jpg");
}

TEST(WindowsFileSystem, AttributesAreTheSystemsBits) {
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  const std::string path = dir.WriteFile("descript.ion", "x");
  const std::wstring wide = Wide(dir, L"descript.ion");
  // kAttrDirectory is passed too. The system must end with only hidden and read-only, so a
  // directory bit asked for on a plain file is not stored.
  ASSERT_TRUE(fs.SetAttributes(path, kAttrHidden | kAttrReadOnly | kAttrDirectory));
  // The archive bit is masked off on both sides because the system may set it when the file is
  // written.
  EXPECT_EQ(::GetFileAttributesW(wide.c_str()) & ~DWORD{FILE_ATTRIBUTE_ARCHIVE},
            DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY});
  EXPECT_EQ(fs.GetAttributes(path).value_or(0) & ~kAttrArchive, kAttrHidden | kAttrReadOnly);
  EXPECT_FALSE(fs.DeleteFile(path));  // a read-only file refuses
  ASSERT_TRUE(fs.SetAttributes(path, kAttrNormal));
  EXPECT_EQ(::GetFileAttributesW(wide.c_str()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY),
            0u);
  ASSERT_TRUE(fs.SetAttributes(path, kAttrHidden));
  // The listing must report the same bits that GetAttributes and the system report.
  EXPECT_EQ(Entry(fs, dir.path(), "descript.ion")->attributes & ~DWORD{FILE_ATTRIBUTE_ARCHIVE},
            kAttrHidden);
}

// The description list's way of writing: attributes normal, the list
// written anew, then hidden alone; the list ends hidden and writable even
// when it was read-only before.
TEST(WindowsFileSystem, RewrittenHiddenListStaysHiddenAndEndsWritable) {
  // Follows the description list's writing order twice: clear the attributes, write the list anew,
  // then set hidden alone. The second content is longer than the first, so each pass truly
  // replaces the file.
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  const std::string list = dir.WriteFile("descript.ion", "a.jpg x");
  const std::wstring wide = Wide(dir, L"descript.ion");
  ASSERT_TRUE(fs.SetAttributes(list, kAttrHidden | kAttrReadOnly));
  for (const char* content : {"a.jpg y\r\n", "a.jpg y\r\nb.jpg z\r\n"}) {
    ASSERT_TRUE(fs.SetAttributes(list, kAttrNormal));
    ASSERT_TRUE(fs.WriteFileAtomically(list, content));
    ASSERT_TRUE(fs.SetAttributes(list, kAttrHidden));
    // Content must match byte for byte, CR LF pairs included.
    EXPECT_EQ(dir.ReadFile("descript.ion"), content);
    EXPECT_EQ(::GetFileAttributesW(wide.c_str()) & ~DWORD{FILE_ATTRIBUTE_ARCHIVE},
              DWORD{FILE_ATTRIBUTE_HIDDEN});
  }
  // Written as it stands, the list keeps its attributes, read-only included.
  ASSERT_TRUE(fs.SetAttributes(list, kAttrHidden | kAttrReadOnly));
  // Written without first clearing the attributes, the list must still be written, and it keeps
  // hidden and read-only.
  ASSERT_TRUE(fs.WriteFileAtomically(list, "c.jpg"));
  EXPECT_EQ(dir.ReadFile("descript.ion"), "c.jpg");
  EXPECT_EQ(::GetFileAttributesW(wide.c_str()) & ~DWORD{FILE_ATTRIBUTE_ARCHIVE},
            DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY});
  // And a hidden file can be created anew in place.
  ASSERT_TRUE(fs.SetAttributes(list, kAttrHidden));
  // Creating over an existing hidden file must succeed, keep the hidden bit, and leave no second
  // entry beside it.
  auto file = fs.CreateWrite(list);
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(file->Write("d", 1));
  EXPECT_TRUE(file->Close());
  EXPECT_EQ(dir.ReadFile("descript.ion"), "d");
  EXPECT_NE(::GetFileAttributesW(wide.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(fs.ListFolder(dir.path())->size(), 1u);
  // A hidden file is opened for writing as it is; a read-only one is refused.
  file = fs.OpenWrite(list);
  ASSERT_NE(file, nullptr);
  // Seek to the end returns 1, the single byte "d", which shows that OpenWrite kept the content
  // instead of truncating it.
  EXPECT_EQ(file->Seek(0, SEEK_END), 1);
  EXPECT_TRUE(file->Write("e", 1));
  EXPECT_TRUE(file->Close());
  EXPECT_EQ(dir.ReadFile("descript.ion"), "de");
  EXPECT_NE(::GetFileAttributesW(wide.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  ASSERT_TRUE(fs.SetAttributes(list, kAttrHidden | kAttrReadOnly));
  int error = 0;
  EXPECT_EQ(fs.OpenWrite(list, &error), nullptr);
  // The error out-parameter carries the system's own number, not one the interface translated.
  EXPECT_EQ(error, ERROR_ACCESS_DENIED);
  ASSERT_TRUE(fs.SetAttributes(list, kAttrHidden));
}

// A copy takes the source's read-only bit. Copying onto that read-only target must then fail,
// leave the target's old bytes, and leave no extra file.
TEST(WindowsFileSystem, CopyTakesTheReadOnlyStateAndRefusesAReadOnlyTarget) {
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  const std::string from = dir.WriteFile("from.jpg", "new");
  ASSERT_TRUE(fs.SetAttributes(from, kAttrReadOnly));
  const std::string to = dir / "to.jpg";
  ASSERT_TRUE(fs.CopyFile(from, to));
  EXPECT_NE(fs.GetAttributes(to).value_or(0) & kAttrReadOnly, 0u);
  const std::string other = dir.WriteFile("other.jpg", "other");
  EXPECT_FALSE(fs.CopyFile(other, to));
  EXPECT_EQ(dir.ReadFile("to.jpg"), "new");
  // Exactly from.jpg, other.jpg and to.jpg remain.
  EXPECT_EQ(fs.ListFolder(dir.path())->size(), 3u);  // no temporary file left
}

TEST(WindowsFileSystem, FreeSpaceIsMeasuredOnTheVolumeRoot) {
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  // None of these folders exist. DiskFree must still climb to the volume the path would lie on.
  const std::string later = JoinPath(JoinPath(dir / W("Ф. 12"), W("Оп. 1")), "x.jpg");
  const std::optional<DiskSpace> below = fs.DiskFree(later);
  ASSERT_TRUE(below.has_value());
  // The volume is the root of the drive the folder lies on: "C:\".
  ASSERT_EQ(below->volume.size(), 3u) << below->volume;
  EXPECT_EQ(below->volume.substr(1), ":\\");
  // The drive letter is compared without case, since the temporary path and the reported volume
  // may differ in case.
  EXPECT_EQ(std::toupper(static_cast<unsigned char>(below->volume[0])),
            std::toupper(static_cast<unsigned char>(dir.path()[0])));
  // Both the root "X:\" and the bare "X:" must resolve to the same volume.
  for (const std::string& drive : {below->volume, below->volume.substr(0, 2)}) {
    const std::optional<DiskSpace> root = fs.DiskFree(drive);
    ASSERT_TRUE(root.has_value()) << drive;
    EXPECT_EQ(root->volume, below->volume);
    ULARGE_INTEGER available, total, total_free;
    ASSERT_TRUE(
        ::GetDiskFreeSpaceExW(Widen(below->volume).c_str(), &available, &total, &total_free));
    // Free space changes between the two readings, so the interface's figure only has to lie
    // within 64 MiB of the system's total free bytes.
    EXPECT_NEAR(static_cast<double>(root->free_bytes), static_cast<double>(total_free.QuadPart),
                64.0 * 1024 * 1024);
    // Free bytes, within the same tolerance, must be at least what the system offers this caller.
    EXPECT_GE(root->free_bytes + 64 * 1024 * 1024, available.QuadPart);
  }
  // A path on a drive that is expected not to exist gives no result rather than zero.
  EXPECT_EQ(fs.DiskFree("Q:\\no such drive\\x.jpg"), std::nullopt);
}

// SetLastWriteDosTime must set the last-write time, read in local time, and leave the access time
// alone. Reading it back gives the DOS two-second form.
TEST(WindowsFileSystem, LastWriteTimeIsTheLocalTwoSecondFormAlone) {
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  const std::string path = dir.WriteFile("scan.tif", "x");
  const std::wstring wide = Wide(dir, L"scan.tif");
  FILETIME access;
  access.dwLowDateTime = 0;
  access.dwHighDateTime = 0x01C00000;  // in 1996
  {
    const HANDLE h =
        ::CreateFileW(wide.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(::SetFileTime(h, nullptr, &access, nullptr));
    ::CloseHandle(h);
  }
  // Set before writing the time, so the call must work on a read-only file.
  ASSERT_TRUE(fs.SetAttributes(path, kAttrReadOnly));  // times may still be set
  ASSERT_TRUE(fs.SetLastWriteDosTime(path, *PackDosTime({2007, 10, 23, 17, 45, 58})));

  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(::GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data));
  FILETIME local;
  SYSTEMTIME t;
  // DOS times are local, so the stored UTC time is converted to local before it is compared field
  // by field.
  ASSERT_TRUE(::FileTimeToLocalFileTime(&data.ftLastWriteTime, &local));
  ASSERT_TRUE(::FileTimeToSystemTime(&local, &t));
  EXPECT_EQ(t.wYear, 2007);
  EXPECT_EQ(t.wMonth, 10);
  EXPECT_EQ(t.wDay, 23);
  EXPECT_EQ(t.wHour, 17);
  EXPECT_EQ(t.wMinute, 45);
  EXPECT_EQ(t.wSecond, 58);
  // The high word set beforehand must be unchanged, showing that the access time was not touched.
  EXPECT_EQ(data.ftLastAccessTime.dwHighDateTime, access.dwHighDateTime);

  // An odd second reads back as the even one below it.
  t.wSecond = 59;
  // Builds local 17:45:59.900, converts it to UTC and writes it directly. The DOS form stores
  // seconds halved, so reading it back must give 17:45:58.
  t.wMilliseconds = 900;
  FILETIME odd_local, odd;
  ASSERT_TRUE(::SystemTimeToFileTime(&t, &odd_local));
  ASSERT_TRUE(::LocalFileTimeToFileTime(&odd_local, &odd));
  ASSERT_TRUE(fs.SetAttributes(path, kAttrNormal));
  {
    const HANDLE h =
        ::CreateFileW(wide.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(::SetFileTime(h, nullptr, nullptr, &odd));
    ::CloseHandle(h);
  }
  EXPECT_EQ(fs.GetLastWriteDosTime(path), PackDosTime({2007, 10, 23, 17, 45, 58}));
}

// ReplaceFile moves the fresh file onto the target's name, even though the target is hidden, and
// the fresh name disappears.
TEST(WindowsFileSystem, ReplaceFileSwapsInOneStep) {
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  const std::string target = dir.WriteFile(W("скан.tif"), "old");
  const std::string fresh = dir.WriteFile(W("скан.tif_"), "new");
  ASSERT_TRUE(fs.SetAttributes(target, kAttrHidden));
  ASSERT_TRUE(fs.ReplaceFile(fresh, target));
  EXPECT_EQ(dir.ReadFile(W("скан.tif")), "new");
  EXPECT_EQ(::GetFileAttributesW(Wide(dir, L"скан.tif_").c_str()), INVALID_FILE_ATTRIBUTES);
  // A read-only target stays, and so does the new file.
  dir.WriteFile(W("скан.tif_"), "newer");
  ASSERT_TRUE(fs.SetAttributes(target, kAttrReadOnly));
  // With a read-only target the replacement fails, and both files keep their bytes.
  EXPECT_FALSE(fs.ReplaceFile(fresh, target));
  EXPECT_EQ(dir.ReadFile(W("скан.tif")), "new");
  EXPECT_EQ(dir.ReadFile(W("скан.tif_")), "newer");
}

TEST(WindowsFileSystem, LongPathsTakeThePrefixedForm) {
  // Short absolute and relative paths pass through unchanged.
  EXPECT_EQ(WidePath("C:\\a\\b.jpg"), L"C:\\a\\b.jpg");
  EXPECT_EQ(WidePath("a\\b.jpg"), L"a\\b.jpg");
  // Each tail is 3 × (1 + 100) = 303 characters, so with "C:\a" the path reaches 307, past the 260
  // limit.
  const std::string part(100, 'x');
  const std::string tail = "\\" + part + "\\" + part + "\\" + part;
  EXPECT_EQ(WidePath("C:\\a" + tail), L"\\\\?\\C:\\a" + Widen(tail));
  // Forward slashes become backslashes before the "\\?\" prefix is added.
  EXPECT_EQ(WidePath("C:/a" + tail), L"\\\\?\\C:\\a" + Widen(tail));
  // A UNC path drops its leading pair of backslashes and takes the "\\?\UNC\" form.
  EXPECT_EQ(WidePath("\\\\server\\share" + tail), L"\\\\?\\UNC\\server\\share" + Widen(tail));
  // A path that already carries the prefix is left alone. WithoutLongPrefix turns both prefixed
  // forms back.
  EXPECT_EQ(WidePath("\\\\?\\C:\\a"), L"\\\\?\\C:\\a");
  EXPECT_EQ(WithoutLongPrefix(L"\\\\?\\UNC\\server\\share\\a"), L"\\\\server\\share\\a");
  EXPECT_EQ(WithoutLongPrefix(L"\\\\?\\C:\\a"), L"C:\\a");
}

TEST(WindowsFileSystem, PathsBeyond260CharactersWork) {
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  std::string deep = dir.path();
  // Appends numbered Cyrillic folders until the path string reaches 300. Every call below then
  // runs on a path past the classic limit.
  for (int i = 0; deep.size() < 300; ++i) deep = JoinPath(deep, W("Опись ") + std::to_string(i));
  ASSERT_TRUE(fs.ForceFolders(deep));
  EXPECT_TRUE(fs.FolderExists(deep));
  const std::string list = JoinPath(deep, "descript.ion");
  ASSERT_TRUE(fs.WriteFileAtomically(list, "a.jpg x"));
  EXPECT_EQ(fs.ReadWholeFile(list), "a.jpg x");
  // Seven is the length of "a.jpg x".
  EXPECT_EQ(fs.FileSize(list), 7);
  ASSERT_TRUE(fs.SetAttributes(list, kAttrHidden));
  EXPECT_EQ(fs.GetAttributes(list).value_or(0) & kAttrHidden, kAttrHidden);
  ASSERT_TRUE(fs.CopyFile(list, JoinPath(deep, "copy")));
  ASSERT_TRUE(fs.RenameFile(JoinPath(deep, "copy"), JoinPath(deep, W("копия"))));
  ASSERT_TRUE(fs.SetLastWriteDosTime(list, *PackDosTime({2010, 5, 6, 7, 8, 10})));
  EXPECT_EQ(fs.GetLastWriteDosTime(list), PackDosTime({2010, 5, 6, 7, 8, 10}));
  const auto entries = fs.ListFolder(deep);
  ASSERT_TRUE(entries.has_value());
  // Exactly descript.ion and the renamed копия: the rename left no entry under "copy".
  EXPECT_EQ(entries->size(), 2u);
  // The folder "new" does not exist, so DiskFree must climb a long path to its volume.
  EXPECT_TRUE(fs.DiskFree(JoinPath(deep, "new\\x.jpg")).has_value());
  const std::optional<std::string> canonical = fs.CanonicalPath(list);
  ASSERT_TRUE(canonical.has_value());
  // Only the tail is compared, the last folder plus the file name, so the check does not depend on
  // how the head is spelled.
  EXPECT_TRUE(canonical->ends_with(JoinPath(ExtractFileName(deep), "descript.ion")));
  ASSERT_TRUE(fs.DeleteFile(JoinPath(deep, W("копия"))));
  auto file = fs.OpenRead(list);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Size(), 7);
}

// Makes `link` a link to the folder `target` (both in `dir`): a symbolic
// link where the system allows one, else a junction.
bool MakeFolderLink(const TempDir& dir, const wchar_t* target, const wchar_t* link) {
  const std::wstring wide_target = Wide(dir, target);
  const std::wstring wide_link = Wide(dir, link);
  // A call that reports success counts only if the link path then shows the reparse-point bit.
  const auto is_link = [&] {
    const DWORD a = ::GetFileAttributesW(wide_link.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT);
  };
  // First tries a directory symbolic link. The unprivileged flag lets it work without elevated
  // rights where the system allows that.
  if (::CreateSymbolicLinkW(
          wide_link.c_str(), wide_target.c_str(),
          SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) &&
      is_link()) {
    return true;
  }
  // Fallback, a junction: create an empty folder, then open it. Backup semantics are needed to
  // open a folder, and the open-reparse-point flag opens the folder itself.
  if (::CreateDirectoryW(wide_link.c_str(), nullptr)) {
    const HANDLE h =
        ::CreateFileW(wide_link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    // A mount-point reparse buffer: tag, sizes, then the substitute name and
    // the print name, each ending in a null character.
    const std::wstring substitute = L"\\??\\" + wide_target;
    // UTF-16 byte counts, without the terminating null.
    const WORD substitute_bytes = static_cast<WORD>(substitute.size() * 2);
    const WORD print_bytes = static_cast<WORD>(wide_target.size() * 2);
    // The layout is an 8-byte header, 8 bytes of offsets and lengths, then the names, each with a
    // 2-byte null. For a 10-character target: substitute 14 characters = 28 bytes, print 20 bytes,
    // buffer 16 + 28 + 2 + 20 + 2 = 68.
    std::vector<char> buffer(16 + substitute_bytes + 2 + print_bytes + 2, '\0');
    const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
    // The data length excludes the 8-byte header: 60 in the example.
    const WORD data_bytes = static_cast<WORD>(buffer.size() - 8);
    // The substitute name sits at offset 0 with its length, and the print name sits past the
    // substitute's null. In the example: {0, 28, 30, 20}.
    const WORD offsets[4] = {0, substitute_bytes, static_cast<WORD>(substitute_bytes + 2),
                             print_bytes};
    std::memcpy(buffer.data(), &tag, 4);
    std::memcpy(buffer.data() + 4, &data_bytes, 2);
    std::memcpy(buffer.data() + 8, offsets, 8);
    std::memcpy(buffer.data() + 16, substitute.data(), substitute_bytes);
    std::memcpy(buffer.data() + 16 + substitute_bytes + 2, wide_target.data(), print_bytes);
    DWORD returned = 0;
    const bool made =
        h != INVALID_HANDLE_VALUE &&
        ::DeviceIoControl(h, kSetReparsePoint, buffer.data(), static_cast<DWORD>(buffer.size()),
                          nullptr, 0, &returned, nullptr);
    // The handle is closed whether or not the ioctl succeeded.
    if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    if (made && is_link()) return true;
    ::RemoveDirectoryW(wide_link.c_str());
  }
  return false;
}

void RemoveFolderLink(const TempDir& dir, const wchar_t* link) {
  const std::wstring wide_link = Wide(dir, link);
  // A folder link is removed as a directory. If that fails, it is tried as a file.
  if (!::RemoveDirectoryW(wide_link.c_str())) ::DeleteFileW(wide_link.c_str());
}

// Wine creates no links through the API; its build puts a folder
// "link-fixture" beside the test program, with a host link "link" to its
// folder "target", which wine reports as a reparse point.
TEST(WindowsFileSystem, AFolderLinkIsListedAsALinkNeverAsAFolder) {
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  std::string folder = dir.path();
  // Without an executable path the fixture path is relative and is not found, so the test builds
  // its own link.
  const std::string fixture =
      JoinPath(ExtractFileFolder(ExecutablePath().value_or("")), "link-fixture");
  if (fs.FolderExists(fixture)) {
    folder = fixture;
  } else {
    dir.WriteFile(JoinPath("target", "inside.jpg"), "x");
    // GTEST_SKIP returns from the test, so nothing below runs without a link.
    if (!MakeFolderLink(dir, L"target", L"link")) GTEST_SKIP() << "no folder links here";
  }
  const std::optional<DirEntry> link = Entry(fs, folder, "link");
  const std::optional<DirEntry> target = Entry(fs, folder, "target");
  // Removed before any ASSERT can return early, so a link the test made itself never outlives the
  // test. The prebuilt fixture is left alone.
  if (folder == dir.path()) RemoveFolderLink(dir, L"link");
  ASSERT_TRUE(link.has_value());
  EXPECT_EQ(link->kind, EntryKind::kLink);
  // Even though it leads to a folder, the link must not carry the directory bit, so nothing treats
  // it as a folder to descend into.
  EXPECT_EQ(link->attributes & kAttrDirectory, 0u);
  EXPECT_NE(link->attributes & kAttrReparsePoint, 0u);
  ASSERT_TRUE(target.has_value());
  EXPECT_EQ(target->kind, EntryKind::kFolder);
}

TEST(WindowsFileSystem, OpenAndCreateReportTheSystemsErrorNumber) {
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  const std::string read_only = dir.WriteFile("read-only", "x");
  ASSERT_TRUE(fs.SetAttributes(read_only, kAttrReadOnly));
  ASSERT_TRUE(fs.ForceFolders(dir / "folder"));
  // Each case opens for reading or creates for writing and expects the system error number. A
  // missing file and a missing parent give different errors, and create over a read-only file or a
  // folder is refused.
  struct Case {
    bool create;
    std::string path;
    int error;
  } const cases[] = {
      {false, dir / "missing", ERROR_FILE_NOT_FOUND},
      {false, JoinPath(dir / "missing", "x"), ERROR_PATH_NOT_FOUND},
      {true, JoinPath(dir / "missing", "x"), ERROR_PATH_NOT_FOUND},
      {true, read_only, ERROR_ACCESS_DENIED},
      {true, dir / "folder", ERROR_ACCESS_DENIED},
  };
  for (const Case& c : cases) {
    int error = 0;
    const auto opened = c.create ? fs.CreateWrite(c.path, &error) : fs.OpenRead(c.path, &error);
    EXPECT_EQ(opened, nullptr) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
  }
  // The refused create did not truncate the read-only file.
  EXPECT_EQ(dir.ReadFile("read-only"), "x");
}

// An anonymous temporary file lies in the temporary folder under a name of
// its own while open, shut to others, and is gone once closed.
TEST(WindowsFileSystem, AnAnonymousTemporaryFileIsGoneOnceClosed) {
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  // TMP is saved so it can be restored at the end. One extra character holds the terminating null.
  wchar_t old[MAX_PATH + 1];
  // Returns 0 when TMP is unset, and more than MAX_PATH when its value did not fit.
  const DWORD old_length = ::GetEnvironmentVariableW(L"TMP", old, MAX_PATH + 1);
  // The system's temporary-folder lookup reads TMP first, so the anonymous file lands in `dir`
  // where it can be listed.
  ASSERT_TRUE(::SetEnvironmentVariableW(L"TMP", Widen(dir.path()).c_str()));
  {
    const std::unique_ptr<File> temp = fs.CreateAnonymousTemp();
    ASSERT_NE(temp, nullptr);
    ASSERT_TRUE(temp->Write("bytes", 5));
    const auto entries = fs.ListFolder(dir.path());
    ASSERT_TRUE(entries.has_value());
    ASSERT_EQ(entries->size(), 1u);
    // Opening the file by its name fails while it is held, showing that it is shut to others.
    EXPECT_EQ(fs.OpenRead(dir / entries->front().name), nullptr);
  }
  // The unique_ptr closed the file at the end of the block, and the folder must now be empty.
  EXPECT_EQ(fs.ListFolder(dir.path())->size(), 0u);
  ::SetEnvironmentVariableW(L"TMP", old_length > 0 && old_length <= MAX_PATH ? old : nullptr);
}

TEST(WindowsFileSystem, TheSettingsFileLiesBesideTheExe) {
  const std::optional<std::string> exe = ExecutablePath();
  ASSERT_TRUE(exe.has_value());
  EXPECT_EQ(ExtractFileExt(*exe), ".exe");
  // The path is absolute with a drive letter.
  EXPECT_EQ(exe->substr(1, 2), ":\\") << *exe;
  const std::string ini = ChangeFileExt(*exe, ".ini");
  EXPECT_EQ(ExtractFileFolder(ini), ExtractFileFolder(*exe));
  // ChangeFileExt swaps only the extension, so the settings file takes the executable's base name.
  EXPECT_EQ(ExtractFileName(ini), "shifrodel_tests.ini");
  EXPECT_TRUE(NativeFileSystem().FileExists(*exe));
}

// Run as a child from a Cyrillic folder by the test below: writes what
// ExecutablePath() says into the file that the parent names.
TEST(WindowsFileSystem, ChildReportsItsPath) {
  wchar_t report[1024];
  // Without the variable this is an ordinary run, not one started by the parent, so it skips.
  if (::GetEnvironmentVariableW(L"SHIFRODEL_REPORT_TO", report, 1024) == 0) {
    GTEST_SKIP() << "run by ExecutablePathHoldsCyrillicFolders";
  }
  std::string to;
  // The reported path must convert into the interface's form, or the child fails rather than write
  // a garbled name.
  ASSERT_TRUE(Narrow(report, &to));
  ASSERT_TRUE(NativeFileSystem().WriteFileAtomically(to, ExecutablePath().value_or("<none>")));
}

TEST(WindowsFileSystem, ExecutablePathHoldsCyrillicFolders) {
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  // The test program is copied into a Cyrillic folder under a Cyrillic name and rerun from there,
  // so that ExecutablePath has to report non-ASCII folders.
  const std::string folder = dir / W("Программы");
  ASSERT_TRUE(fs.ForceFolders(folder));
  const std::string copy = JoinPath(folder, W("Шифродел.exe"));
  ASSERT_TRUE(fs.CopyFile(*ExecutablePath(), copy));
  const std::string report = dir / "report";
  // The child inherits this variable, because CreateProcessW gets a null environment, and reads it
  // to learn where to report.
  ASSERT_TRUE(::SetEnvironmentVariableW(L"SHIFRODEL_REPORT_TO", Widen(report).c_str()));
  std::wstring command =
      L"\"" + Widen(copy) + L"\" --gtest_filter=WindowsFileSystem.ChildReportsItsPath";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // `command.data()` passes a writable buffer, since CreateProcessW may change the command line in
  // place.
  ASSERT_TRUE(::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &process));
  ::WaitForSingleObject(process.hProcess, 60000);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  ::SetEnvironmentVariableW(L"SHIFRODEL_REPORT_TO", nullptr);
  // The child must report exactly the path of the copy, Cyrillic folder and name included.
  EXPECT_EQ(dir.ReadFile("report"), copy);
  // The settings file the copy would use lies beside it and takes its Cyrillic base name.
  EXPECT_EQ(ChangeFileExt(dir.ReadFile("report"), ".ini"), JoinPath(folder, W("Шифродел.ini")));
}

}  // namespace
}  // namespace shifrodel
