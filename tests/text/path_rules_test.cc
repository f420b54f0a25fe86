/*
 * Tests the path helpers in both path styles through tables of cases: splitting a path into
 * folder, name and extension, changing the extension, joining, and telling absolute paths from the
 * rest.
 */
#include "text/path_rules.h"

#include <gtest/gtest.h>

namespace shifrodel {
namespace {

struct PathCase {
  const char* path;
  const char* folder;
  const char* name;
  const char* ext;
};

TEST(PathRules, WindowsSplitsAtBackslashAndColon) {
  // In Windows style a drive's colon also ends the folder, while a slash belongs to the name, as
  // "x/y.z" shows.
  const PathCase cases[] = {
      {"C:\\Scans\\a.tif", "C:\\Scans\\", "a.tif", ".tif"},
      {"C:a.tif", "C:", "a.tif", ".tif"},
      {"C:\\Scans.old\\readme", "C:\\Scans.old\\", "readme", ""},
      {"a.b.jpg", "", "a.b.jpg", ".jpg"},
      {"C:\\", "C:\\", "", ""},
      {"x/y.z", "", "x/y.z", ".z"},
  };
  for (const PathCase& c : cases) {
    EXPECT_EQ(ExtractFileFolder(c.path, PathStyle::kWindows), c.folder) << c.path;
    EXPECT_EQ(ExtractFileName(c.path, PathStyle::kWindows), c.name) << c.path;
    EXPECT_EQ(ExtractFileExt(c.path, PathStyle::kWindows), c.ext) << c.path;
  }
}

TEST(PathRules, PosixSplitsAtSlashOnly) {
  // In POSIX style backslashes and colons belong to the name.
  const PathCase cases[] = {
      {"/scans/a.tif", "/scans/", "a.tif", ".tif"},
      {"/scans/a\\b:c.tif", "/scans/", "a\\b:c.tif", ".tif"},
      {"/scans.old/readme", "/scans.old/", "readme", ""},
      {"a.tif", "", "a.tif", ".tif"},
      {"/", "/", "", ""},
  };
  for (const PathCase& c : cases) {
    EXPECT_EQ(ExtractFileFolder(c.path, PathStyle::kPosix), c.folder) << c.path;
    EXPECT_EQ(ExtractFileName(c.path, PathStyle::kPosix), c.name) << c.path;
    EXPECT_EQ(ExtractFileExt(c.path, PathStyle::kPosix), c.ext) << c.path;
  }
}

TEST(PathRules, ChangeFileExt) {
  EXPECT_EQ(ChangeFileExt("a.tif", ".jpg", PathStyle::kWindows), "a.jpg");
  EXPECT_EQ(ChangeFileExt("readme", ".jpg", PathStyle::kWindows), "readme.jpg");
  // A dot in the folder part is no extension, so the new extension is appended to the bare name.
  EXPECT_EQ(ChangeFileExt("d.x\\readme", ".jpg", PathStyle::kWindows), "d.x\\readme.jpg");
  // A trailing dot counts as the extension and is replaced, so "a.b." gives "a.b.jpg", not
  // "a.b..jpg".
  EXPECT_EQ(ChangeFileExt("a.b.", ".jpg", PathStyle::kPosix), "a.b.jpg");
  EXPECT_EQ(ChangeFileExt("/d.x/f", ".jpg", PathStyle::kPosix), "/d.x/f.jpg");
}

TEST(PathRules, JoinAlwaysAddsTheSeparator) {
  // The separator is added even after a root that already ends in one, which doubles the
  // backslash.
  EXPECT_EQ(JoinPath("C:\\", "a", PathStyle::kWindows), "C:\\\\a");
  EXPECT_EQ(JoinPath("/s", "a", PathStyle::kPosix), "/s/a");
}

// The factory folders of the window are Windows paths: on a POSIX system
// they name no place from the root and must not be created in the working
// folder.
TEST(PathRules, AbsolutePathsStartAtARootOfTheirSystem) {
  // A drive is absolute only with a separator of either kind after its colon. A lone leading
  // backslash, a digit in place of a letter and a drive-relative path are not absolute, and in
  // POSIX style only a leading slash is.
  const struct {
    const char* path;
    bool windows;
    bool posix;
  } cases[] = {
      {"G:\\Photo", true, false},
      {"g:/Photo", true, false},
      {"G:", false, false},
      {"G:Photo", false, false},
      {"\\\\server\\share", true, false},
      {"\\Photo", false, false},
      {"/srv/photo", false, true},
      {"Photo", false, false},
      {"", false, false},
      {"1:\\Photo", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsAbsolutePath(c.path, PathStyle::kWindows), c.windows) << c.path;
    EXPECT_EQ(IsAbsolutePath(c.path, PathStyle::kPosix), c.posix) << c.path;
  }
}

}  // namespace
}  // namespace shifrodel
