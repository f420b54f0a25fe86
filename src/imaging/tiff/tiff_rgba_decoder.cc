// The RGBA road: libtiff's TIFFRGBAImage fills a band of rows at a time,
// top down, and each pixel's premultiplied colour is laid over white.
#include "imaging/tiff/tiff_rgba_decoder.h"

#include <algorithm>
#include <new>
#include <vector>

#include "imaging/pixel_rows.h"

namespace shifrodel {
namespace {

class RgbaDecoder final : public ImageDecoder {
 public:
  RgbaDecoder(std::unique_ptr<TiffFile> file, const ImageHeader& header, std::uint32_t band_rows)
      : file_(std::move(file)), header_(header), band_rows_(band_rows) {
    header_.format = PixelFormat::kRgb8;
  }
  ~RgbaDecoder() override {
    if (begun_) TIFFRGBAImageEnd(&image_);
  }

  // False when libtiff cannot start on the image: it is damaged.
  bool Begin() {
    char message[1024];
    if (!TIFFRGBAImageBegin(&image_, file_->tiff(), 1, message)) return false;
    begun_ = true;
    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(file_->tiff(), TIFFTAG_COMPRESSION, &compression);
    if (TIFFIsTiled(file_->tiff()) && compression == COMPRESSION_NONE) {
      // libtiff 4.5 insists that the read buffer of an uncompressed tile be
      // exactly one tile long, but rounds the buffers it allocates itself
      // up to whole kilobytes; so the buffer is ours.
      const std::int64_t tile_size = TIFFTileSize64(file_->tiff());
      if (tile_size <= 0 || tile_size > TiffFile::kMaxAllocation) return false;
      raw_tile_.resize(static_cast<std::size_t>(tile_size));
      TIFFReadBufferSetup(file_->tiff(), raw_tile_.data(), tile_size);
    }
    // Orientation is applied later, for the whole image: libtiff would only
    // flip within each band.
    image_.orientation = ORIENTATION_TOPLEFT;
    image_.req_orientation = ORIENTATION_TOPLEFT;
    band_.resize(std::size_t{header_.width} * band_rows_);
    return !file_->failed();
  }

  const ImageHeader& header() const override { return header_; }

  bool ReadRows(std::uint8_t* out, std::uint32_t count) override {
    const std::size_t width = header_.width;
    if (failed_ || count > header_.height - row_) return false;
    for (std::uint32_t i = 0; i < count; ++i, ++row_) {
      if (row_ >= band_top_ + band_height_ && !LoadBand()) {
        // The band is not whole: no row of it, nor any later, may go out.
        failed_ = true;
        return false;
      }
      const std::uint32_t* pixel = band_.data() + (row_ - band_top_) * width;
      std::uint8_t* rgb = out + i * width * 3;
      for (std::size_t x = 0; x < width; ++x, rgb += 3) {
        // libtiff delivers colour premultiplied by its opacity.
        const std::uint32_t p = pixel[x];
        rgb[0] = PremultipliedOverWhite(TIFFGetR(p), TIFFGetA(p));
        rgb[1] = PremultipliedOverWhite(TIFFGetG(p), TIFFGetA(p));
        rgb[2] = PremultipliedOverWhite(TIFFGetB(p), TIFFGetA(p));
      }
    }
    return true;
  }

 private:
  bool LoadBand() {
    band_top_ = row_;
    band_height_ = std::min(band_rows_, header_.height - row_);
    image_.row_offset = static_cast<int>(band_top_);
    image_.col_offset = 0;
    return TIFFRGBAImageGet(&image_, band_.data(), header_.width, band_height_) && !file_->failed();
  }

  // libtiff reads tiles into raw_tile_ until the handle is closed, so the
  // buffer is declared first and outlives file_.
  std::vector<std::uint8_t> raw_tile_;
  std::unique_ptr<TiffFile> file_;
  ImageHeader header_;
  std::uint32_t band_rows_;
  TIFFRGBAImage image_{};
  bool begun_ = false;
  std::vector<std::uint32_t> band_;
  std::uint32_t band_top_ = 0;
  std::uint32_t band_height_ = 0;
  std::uint32_t row_ = 0;
  bool failed_ = false;  // the first failure ends the image for good
};

// Rows in one band: a strip, or a row of tiles.
std::uint32_t BandRows(TIFF* tiff, std::uint32_t height) {
  std::uint32_t rows = height;
  if (TIFFIsTiled(tiff)) {
    TIFFGetField(tiff, TIFFTAG_TILELENGTH, &rows);
  } else {
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rows);
  }
  return std::clamp<std::uint32_t>(rows, 1, height);
}

}  // namespace

bool TiffRgbaReads(TIFF* tiff) {
  char message[1024];
  return TIFFRGBAImageOK(tiff, message) != 0;
}

DecoderOpening OpenTiffRgbaDecoder(std::unique_ptr<TiffFile> file, const ImageHeader& header) {
  const std::uint32_t band_rows = BandRows(file->tiff(), header.height);
  if (std::uint64_t{header.width} * band_rows * 4 > TiffFile::kMaxAllocation) {
    throw std::bad_alloc();
  }
  auto decoder = std::make_unique<RgbaDecoder>(std::move(file), header, band_rows);
  if (!decoder->Begin()) return BadImage();
  return decoder;
}

}  // namespace shifrodel
