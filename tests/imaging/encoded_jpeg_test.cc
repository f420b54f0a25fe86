// The bytes of an encoded JPEG file: kept in memory up to a few megabytes,
// in an anonymous temporary file beyond, and saved atomically either way.
#include "imaging/encoded_jpeg.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/faulty_file_system.h"
#include "support/temp_dir.h"

namespace shifrodel {
namespace {

using testing::FaultyFileSystem;
using testing::FsOp;
using testing::TempDir;

constexpr std::size_t kBlock = 64 << 10;

std::string Block(int n) { return std::string(kBlock, static_cast<char>('a' + n % 26)); }

TEST(EncodedJpegTest, ALargeFileMovesIntoATemporaryFileAndSavesWhole) {
  TempDir dir;
  FaultyFileSystem fs;
  EncodedJpeg jpeg;
  std::string expected;
  int n = 0;
  for (; expected.size() + kBlock <= EncodedJpeg::kMemoryLimit; ++n) {
    ASSERT_TRUE(jpeg.Append(fs, Block(n).data(), kBlock));
    expected += Block(n);
  }
  EXPECT_EQ(fs.Calls(FsOp::kCreateAnonymousTemp), 0);
  EXPECT_EQ(jpeg.memory_bytes(), EncodedJpeg::kMemoryLimit);
  for (int more = 0; more < 20; ++more, ++n) {
    ASSERT_TRUE(jpeg.Append(fs, Block(n).data(), kBlock));
    expected += Block(n);
  }
  EXPECT_EQ(fs.Calls(FsOp::kCreateAnonymousTemp), 1);
  EXPECT_EQ(jpeg.memory_bytes(), 0u);
  EXPECT_EQ(jpeg.size(), expected.size());
  EXPECT_EQ(jpeg.ReadAll(), expected);

  // Saved twice, as after a failed save: the same bytes each time.
  const EncodedJpeg moved = std::move(jpeg);
  ASSERT_TRUE(moved.Save(fs, dir / "a.jpg"));
  ASSERT_TRUE(moved.Save(fs, dir / "b.jpg"));
  EXPECT_EQ(dir.ReadFile("a.jpg"), expected);
  EXPECT_EQ(dir.ReadFile("b.jpg"), expected);
}

// Whether the bytes lie in memory or in a temporary file, a save that fails
// (a full disk, a refused write) leaves the older file whole, and a retry
// may pass.
TEST(EncodedJpegTest, AFailedSaveKeepsTheOlderFileWhole) {
  FaultyFileSystem fs;
  const std::string contents[] = {"small", std::string(EncodedJpeg::kMemoryLimit + 1, 'x')};
  for (const std::string& content : contents) {
    TempDir dir;
    const std::string path = dir.WriteFile("scan.jpg", "older");
    EncodedJpeg jpeg;
    ASSERT_TRUE(jpeg.Append(fs, content.data(), content.size()));
    fs.FailWritesAfter(3, [&path](std::string_view p) { return p == path; });
    EXPECT_FALSE(jpeg.Save(fs, path));
    fs.Clear();
    fs.Fail(FsOp::kWriteFileAtomically, path).Times(1);
    EXPECT_FALSE(jpeg.Save(fs, path));
    EXPECT_EQ(dir.ReadFile("scan.jpg"), "older");
    ASSERT_TRUE(jpeg.Save(fs, path));
    fs.Clear();
    EXPECT_EQ(dir.ReadFile("scan.jpg"), content);
    EXPECT_EQ(fs.ListFolder(dir.path())->size(), 1u);
  }
}

TEST(EncodedJpegTest, WithoutATemporaryFileALargeFileIsNotKept) {
  const std::string large(EncodedJpeg::kMemoryLimit + 1, 'x');
  FaultyFileSystem refusing;
  refusing.FailWhere(FsOp::kCreateAnonymousTemp);
  EncodedJpeg jpeg;
  EXPECT_TRUE(jpeg.Append(refusing, "small", 5));
  EXPECT_FALSE(jpeg.Append(refusing, large.data(), large.size()));
  FaultyFileSystem full;
  full.FailWritesAfter(EncodedJpeg::kMemoryLimit, [](std::string_view p) { return p.empty(); });
  EncodedJpeg other;
  EXPECT_FALSE(other.Append(full, large.data(), large.size()));
}

}  // namespace
}  // namespace shifrodel
