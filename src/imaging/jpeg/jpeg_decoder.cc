// The JPEG decoder on libjpeg: a source manager over our File, a memory
// limit that grows with the file's size, and the coding, density and
// metadata collected from the header for the encoder to keep.
#include "imaging/jpeg/jpeg_decoder.h"

#include <jerror.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "imaging/jpeg/libjpeg_errors.h"
#include "imaging/unsupported_image.h"
#include "text/cp1251_literal.h"

namespace shifrodel {
namespace {

constexpr std::size_t kInputBufferSize = 64 * 1024;

// A progressive file keeps every coefficient in memory. Each block costs at
// least one bit of the first DC scan, so a real file needs at most 8 * 128
// bytes of coefficients per byte of file; a header that claims more is
// damaged, and libjpeg fails at the allocation instead of making it.
constexpr long kCoefficientBytesPerFileByte = 1024;
constexpr long kFixedMemory = 16L << 20;
constexpr long kMaxMemory = 1L << 30;

// libjpeg's source manager over a File.
struct FileSource {
  jpeg_source_mgr manager;  // first: libjpeg's pointer is also ours
  File* file;
  JOCTET buffer[kInputBufferSize];
};

void InitSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr info) {
  auto* source = reinterpret_cast<FileSource*>(info->src);
  const std::int64_t got = source->file->Read(source->buffer, kInputBufferSize);
  if (got <= 0) {
    // The data end early: a warning (an error for our strict manager), and
    // an end-of-image marker so that libjpeg itself would stop cleanly.
    WARNMS(info, JWRN_JPEG_EOF);
    source->buffer[0] = 0xFF;
    source->buffer[1] = JPEG_EOI;
    source->manager.bytes_in_buffer = 2;
  } else {
    source->manager.bytes_in_buffer = static_cast<std::size_t>(got);
  }
  source->manager.next_input_byte = source->buffer;
  return TRUE;
}

void SkipInput(j_decompress_ptr info, long count) {
  jpeg_source_mgr& manager = *info->src;
  while (count > static_cast<long>(manager.bytes_in_buffer)) {
    count -= static_cast<long>(manager.bytes_in_buffer);
    FillInput(info);
  }
  if (count > 0) {
    manager.next_input_byte += count;
    manager.bytes_in_buffer -= static_cast<std::size_t>(count);
  }
}

void TermSource(j_decompress_ptr) {}

bool IsJfifHeader(const jpeg_saved_marker_ptr m) {
  return m->marker == JPEG_APP0 && m->data_length >= 5 && std::memcmp(m->data, "JFIF\0", 5) == 0;
}

bool IsAdobeSegment(const jpeg_saved_marker_ptr m) {
  return m->marker == JPEG_APP0 + 14 && m->data_length >= 5 &&
         std::memcmp(m->data, "Adobe", 5) == 0;
}

std::optional<JpegColourModel> ColourModelOf(J_COLOR_SPACE space) {
  switch (space) {
    case JCS_GRAYSCALE:
      return JpegColourModel::kGrey;
    case JCS_YCbCr:
      return JpegColourModel::kYCbCr;
    case JCS_RGB:
      return JpegColourModel::kRgb;
    case JCS_CMYK:
      return JpegColourModel::kCmyk;
    case JCS_YCCK:
      return JpegColourModel::kYcck;
    default:
      return std::nullopt;
  }
}

class LibjpegDecoder final : public JpegDecoder {
 public:
  explicit LibjpegDecoder(File& file) {
    source_.file = &file;
    source_.manager.init_source = InitSource;
    source_.manager.fill_input_buffer = FillInput;
    source_.manager.skip_input_data = SkipInput;
    source_.manager.resync_to_restart = jpeg_resync_to_restart;
    source_.manager.term_source = TermSource;
    source_.manager.bytes_in_buffer = 0;
    source_.manager.next_input_byte = nullptr;
    InstallLibjpegErrors(reinterpret_cast<j_common_ptr>(&info_), &errors_, true);
  }
  // Safe whether or not the object was created, or only partly.
  ~LibjpegDecoder() override { jpeg_destroy_decompress(&info_); }

  // Creates the object, reads the header and starts decompression; when
  // any of that fails, tells a sound file that libjpeg does not decode from
  // a damaged one.
  Result<void, ImageRefusal> Start(std::int64_t file_size) {
    errors_.manager.msg_code = 0;
    if (RunGuarded(errors_, [this, file_size] { return StartGuarded(file_size); })) return {};
    if (unsupported_.empty()) unsupported_ = UnsupportedKind(file_size);
    if (!unsupported_.empty()) return UnsupportedImage(unsupported_);
    return BadImage();
  }

  const ImageHeader& header() const override { return header_; }
  JpegColourModel colour_model() const override { return colour_model_; }
  bool progressive() const override { return progressive_; }
  const std::vector<JpegMarker>& markers() const override { return markers_; }

  bool ReadRows(std::uint8_t* out, std::uint32_t count) override {
    if (failed_ || count > info_.output_height - info_.output_scanline) return false;
    if (!RunGuarded(errors_, [this, out, count] { return ReadGuarded(out, count); })) {
      failed_ = true;
    }
    return !failed_;
  }

 private:
  bool StartGuarded(std::int64_t file_size) {
    jpeg_create_decompress(&info_);
    info_.src = &source_.manager;
    jpeg_save_markers(&info_, JPEG_COM, 0xFFFF);
    for (int i = 0; i < 16; ++i) jpeg_save_markers(&info_, JPEG_APP0 + i, 0xFFFF);
    if (jpeg_read_header(&info_, TRUE) != JPEG_HEADER_OK) return false;
    const auto model = ColourModelOf(info_.jpeg_color_space);
    if (!model) {
      unsupported_ = "JPEG из "_cp1251 + std::to_string(info_.num_components) + " каналов"_cp1251;
      return false;
    }
    colour_model_ = *model;
    progressive_ = info_.progressive_mode;
    switch (colour_model_) {
      case JpegColourModel::kGrey:
        info_.out_color_space = JCS_GRAYSCALE;
        header_.format = PixelFormat::kGrey8;
        break;
      case JpegColourModel::kCmyk:
      case JpegColourModel::kYcck:
        info_.out_color_space = JCS_CMYK;
        header_.format = PixelFormat::kCmyk8;
        break;
      default:
        info_.out_color_space = JCS_RGB;
        header_.format = PixelFormat::kRgb8;
        break;
    }
    info_.dct_method = JDCT_ISLOW;
    info_.mem->max_memory_to_use = std::min(
        kMaxMemory,
        kFixedMemory + kCoefficientBytesPerFileByte *
                           static_cast<long>(std::min<std::int64_t>(file_size, kMaxMemory)));
    if (info_.saw_JFIF_marker && info_.density_unit == 1) {
      header_.x_dpi = info_.X_density;
      header_.y_dpi = info_.Y_density;
    } else if (info_.saw_JFIF_marker && info_.density_unit == 2) {
      header_.x_dpi = info_.X_density * 2.54;
      header_.y_dpi = info_.Y_density * 2.54;
    }
    for (jpeg_saved_marker_ptr m = info_.marker_list; m != nullptr; m = m->next) {
      if (IsJfifHeader(m) || IsAdobeSegment(m)) continue;
      markers_.push_back(
          {m->marker, std::string(reinterpret_cast<const char*>(m->data), m->data_length)});
    }
    jpeg_start_decompress(&info_);
    header_.width = info_.output_width;
    header_.height = info_.output_height;
    return true;
  }

  bool ReadGuarded(std::uint8_t* out, std::uint32_t count) {
    const std::size_t stride = std::size_t{info_.output_width} * info_.output_components;
    for (std::uint32_t i = 0; i < count;) {
      JSAMPROW row = out + i * stride;
      i += jpeg_read_scanlines(&info_, &row, 1);
    }
    // The last rows read: a damaged end of the data must show now.
    if (info_.output_scanline == info_.output_height) jpeg_finish_decompress(&info_);
    return true;
  }

  // The refusals of libjpeg that concern what it decodes, not the data;
  // empty for any other. They come from the frame header, whose fields are
  // read by then.
  std::string UnsupportedKind(std::int64_t file_size) const {
    const int parameter = errors_.manager.msg_parm.i[0];
    switch (errors_.manager.msg_code) {
      case JERR_BAD_PRECISION:
        return "JPEG с точностью "_cp1251 + std::to_string(parameter) + " бит"_cp1251;
      case JERR_ARITH_NOTIMPL:
        return "JPEG с арифметическим кодированием"_cp1251;
      case JERR_SOF_UNSUPPORTED:
        if (parameter == 0xC3 || parameter == 0xC7 || parameter == 0xCB || parameter == 0xCF) {
          return "JPEG без потерь"_cp1251;
        }
        if (parameter == 0xC5 || parameter == 0xC6 || parameter == 0xCD || parameter == 0xCE) {
          return "иерархический JPEG"_cp1251;
        }
        return {};
      case JERR_IMAGE_TOO_BIG:
        return ClaimsMoreThanItHolds(file_size)
                   ? std::string()
                   : TooLargeForJpeg(info_.image_width, info_.image_height);
      default:
        return {};
    }
  }

  // Each 8x8 block of a Huffman-coded image costs at least one bit: a file
  // too short for the blocks that its header claims is damaged, not large.
  bool ClaimsMoreThanItHolds(std::int64_t file_size) const {
    const std::uint64_t blocks =
        (std::uint64_t{info_.image_width} + 7) / 8 * ((std::uint64_t{info_.image_height} + 7) / 8);
    return !info_.arith_code && blocks > static_cast<std::uint64_t>(file_size) * 8;
  }

  jpeg_decompress_struct info_{};
  LibjpegErrors errors_;
  FileSource source_;
  ImageHeader header_;
  JpegColourModel colour_model_ = JpegColourModel::kYCbCr;
  bool progressive_ = false;
  bool failed_ = false;
  std::vector<JpegMarker> markers_;
  std::string unsupported_;
};

}  // namespace

Result<std::unique_ptr<JpegDecoder>, ImageRefusal> OpenJpegDecoder(File& file) {
  const std::int64_t size = file.Size();
  if (size <= 0) return BadImage();
  auto decoder = std::make_unique<LibjpegDecoder>(file);
  Result<void, ImageRefusal> started = decoder->Start(size);
  if (!started) return Failure{started.TakeWhy()};
  return decoder;
}

}  // namespace shifrodel
