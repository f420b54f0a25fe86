// Our temporary files' names, and the removal of the ones a killed process
// left: ours go, whatever merely looks like them stays.
#include "platform/temporary_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "support/temp_dir.h"
#include "text/path_rules.h"

namespace shifrodel {
namespace {

using testing::TempDir;

TEST(TemporaryFiles, NamesAreOfOurFormAndOnlyOursPass) {
  std::set<std::string> fresh;
  for (int i = 0; i < 100; ++i) {
    const std::string name = NewTemporaryName();
    EXPECT_TRUE(IsTemporaryName(name)) << name;
    EXPECT_TRUE(name.starts_with(".~shifrodel-") && name.ends_with(".tmp")) << name;
    fresh.insert(name);
  }
  // 100 distinct entries in the set show that each call gave a new name.
  EXPECT_EQ(fresh.size(), 100u);

  const std::string of_scan = TemporaryNameFor("scan.tif");
  EXPECT_TRUE(IsTemporaryName(of_scan));
  // TemporaryNameFor yields the same name for the same file and a different one for another.
  EXPECT_EQ(TemporaryNameFor("scan.tif"), of_scan);
  EXPECT_NE(TemporaryNameFor("scan.tiff"), of_scan);

  std::string wrong_check = of_scan;
  // Swaps the last character before ".tmp" between '0' and '1'; the changed name must be rejected.
  wrong_check[wrong_check.size() - 5] = wrong_check[wrong_check.size() - 5] == '0' ? '1' : '0';
  std::string upper = of_scan;
  // Upper-cases the letters a to f, and only between the 12-character ".~shifrodel-" prefix and
  // the ".tmp" suffix, so that a form check differing only in case is caught.
  std::transform(upper.begin() + 12, upper.end() - 4, upper.begin() + 12,
                 [](char c) { return c >= 'a' && c <= 'f' ? static_cast<char>(c - 32) : c; });
  for (const std::string& name :
       {wrong_check, of_scan + ".bak", "x" + of_scan, of_scan.substr(1), std::string("scan.tif_"),
        std::string(".~1a2b3c4d.tmp"), std::string(".~shifrodel-1a2b3c4d-zzzz.tmp"),
        std::string(".~shifrodel-1a2b3c4d0000.tmp"), std::string()}) {
    EXPECT_FALSE(IsTemporaryName(name)) << name;
  }
  // When the name holds no letter a to f, the copy stays equal to a valid name, so the check runs
  // only if something changed.
  if (upper != of_scan) {
    EXPECT_FALSE(IsTemporaryName(upper)) << upper;
  }
}

TEST(TemporaryFiles, LeftoversOfOursGoAndNothingElse) {
  TempDir dir;
  FileSystem& fs = NativeFileSystem();
  const std::string ours = NewTemporaryName();
  const std::string read_only = TemporaryNameFor("scan.tif");
  dir.WriteFile(ours, "a complete copy");
  // The leftover is marked read-only, and it must still be removed.
  ASSERT_TRUE(
      fs.SetAttributes(dir.WriteFile(read_only, "a copy of a read-only scan"), kAttrReadOnly));
  std::string lookalike = NewTemporaryName();
  // Made the same way as wrong_check above, so it only looks like ours and must survive.
  lookalike[lookalike.size() - 5] = lookalike[lookalike.size() - 5] == '0' ? '1' : '0';
  const std::vector<std::string> users = {
      lookalike, "scan.tif_", ".~1a2b3c4d.tmp", ours + ".bak", "scan.tif",
  };
  for (const std::string& name : users) dir.WriteFile(name, "the user's");
  ASSERT_TRUE(fs.ForceFolders(dir / NewTemporaryName()));  // a folder is never ours

  RemoveLeftoverTemporaries(fs, dir.path());

  const std::vector<DirEntry> entries = fs.ListFolder(dir.path()).value_or(std::vector<DirEntry>{});
  std::vector<std::string> left;
  for (const DirEntry& e : entries) {
    if (e.kind == EntryKind::kFile) left.push_back(e.name);
  }
  std::vector<std::string> expected = users;
  std::sort(left.begin(), left.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
  for (const std::string& name : users) EXPECT_EQ(dir.ReadFile(name), "the user's") << name;
  // Both temporaries are gone, so the files left are exactly the users' files, plus the one folder
  // named like a temporary.
  EXPECT_EQ(entries.size(), users.size() + 1);
  // A folder given with its separator, as the file step has it.
  dir.WriteFile(ours, "another leftover");
  // The trailing separator must not stop the removal.
  RemoveLeftoverTemporaries(fs, dir.path() + PathDelim());
  EXPECT_FALSE(fs.FileExists(dir / ours));
}

}  // namespace
}  // namespace shifrodel
