// The file step with the real image layer: of the sources it cannot convert,
// only a damaged one is offered for deletion; a sound image of a kind the
// layer does not convert is told, logged and counted, and left alone.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "imaging/convert/file_jpeg_converter.h"
#include "imaging/image_fixtures.h"
#include "run/copy_run_fixture.h"

namespace shifrodel::testing {
namespace {

std::string GreyTiff(std::uint32_t width, std::uint32_t height, std::uint16_t bits) {
  TiffSpec spec;
  spec.width = width;
  spec.height = height;
  spec.photometric = PHOTOMETRIC_MINISBLACK;
  spec.samples = 1;
  spec.bits = bits;
  spec.compression = COMPRESSION_ADOBE_DEFLATE;
  spec.rows_per_strip = 16;
  spec.sample = [](std::uint32_t x, std::uint32_t, int) { return x % 200; };
  return MakeTiff(spec);
}

std::string FloatTiff() {
  TiffSpec spec;
  spec.photometric = PHOTOMETRIC_MINISBLACK;
  spec.samples = 1;
  spec.bits = 32;
  spec.sample_format = SAMPLEFORMAT_IEEEFP;
  spec.value = [](std::uint32_t x, std::uint32_t, int) { return x / 16.0; };
  return MakeTiff(spec);
}

std::vector<std::string> Sorted(std::vector<std::string> lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The lines of a text with CR LF line ends.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(text.substr(at, end - at));
  }
  return lines;
}

class FileStepImagesTest : public CopyRunTest {
 protected:
  FileStepImagesTest() { image_.set_converter(real_); }
  FileJpegConverter real_{fs_};
};

TEST_F(FileStepImagesTest, OnlyADamagedSourceIsOfferedForDeletion) {
  JpegSpec jpeg_spec;
  jpeg_spec.sample = [](std::uint32_t x, std::uint32_t y, int c) {
    return static_cast<std::uint8_t>(x * 16 + y * 3 + c * 40);
  };
  const std::string jpeg = MakeJpeg(jpeg_spec);
  // Sources "ф N.tif" or "ф N.jpg".
  const struct {
    char number;
    const char* type;
    std::string content;
    const char* reason;  // nullptr: converted; "": damaged
  } kCases[] = {
      {'1', "tif", GreyTiff(70000, 200, 8),
       "изображение 70000 x 200 точек: в JPEG не больше 65500 по стороне"},
      {'2', "tif", GreyTiff(64, 16, 24),
       "TIFF такого вида не читается: оттенки серого, 1 x 24 бит, целые"},
      {'3', "jpg", WithJpegFrame(jpeg, 0xC1, 12), "JPEG с точностью 12 бит"},
      {'4', "jpg", WithJpegFrame(jpeg, 0xC3, 8), "JPEG без потерь"},
      {'5', "jpg", jpeg.substr(0, jpeg.size() / 2), ""},
      {'6', "tif", GreyTiff(64, 16, 12), nullptr},
      {'7', "tif", FloatTiff(), nullptr},
  };
  std::vector<std::string> problems;
  std::vector<std::string> notes;
  for (const auto& c : kCases) {
    const std::string n(1, c.number);
    const std::string source = Source(("ф " + n + "." + c.type).c_str(), c.content);
    if (c.reason == nullptr) continue;
    problems.push_back(source + "\t" + Path(("dst\\Ф.    " + n + "\\Ф." + n + ".jpg").c_str()));
    if (*c.reason != '\0') {
      notes.push_back(W("Файл не преобразован (") + W(c.reason) + W("):\r") + source);
    }
  }
  window_.Answer({TAnswer::kNo});
  EXPECT_EQ(Run(), TRunOutcome::kFinished);
  ASSERT_EQ(window_.questions().size(), 1u);
  EXPECT_NE(window_.questions()[0].text.find(Path("src\\ф 5.jpg")), std::string::npos);
  // In the walk's order, which is the file system's.
  EXPECT_EQ(Sorted(window_.notes()), Sorted(notes));
  EXPECT_EQ(Sorted(Lines(ProblemLog())), Sorted(problems));
  EXPECT_EQ(window_.Status(), W("Готово. Проблем 5"));
  EXPECT_TRUE(Exists("dst\\Ф.    6\\Ф.6.jpg"));
  EXPECT_TRUE(Exists("dst\\Ф.    7\\Ф.7.jpg"));
  EXPECT_EQ(fs_.ListFolder(Path("src"))->size(), std::size(kCases));  // none deleted
}

}  // namespace
}  // namespace shifrodel::testing
