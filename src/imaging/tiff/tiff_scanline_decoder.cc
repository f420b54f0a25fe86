// The scanline road: the layouts it takes are recognised from the tags,
// and each scanline is scaled from its sample format and bit depth into
// 8-bit grey, RGB or CMYK before the shared row conversions.
#include "imaging/tiff/tiff_scanline_decoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "imaging/pixel_rows.h"

namespace shifrodel {
namespace {

enum class Model { kBilevel, kGrey, kPalette, kRgb, kCmyk };

enum class Alpha { kNone, kAssociated, kUnassociated };

// How samples are stored: unsigned integers, two's-complement integers or
// IEEE floating point.
enum class Sample { kUnsigned, kSigned, kFloat };

// How samples read as numbers become 8-bit ones: `low` gives 0 and `high`
// 255, linearly between, rounded; values outside are clamped and NaN gives 0.
struct SampleRange {
  double low = 0;
  double high = 1;

  std::uint8_t Eight(double value) const {
    if (!(value > low)) return 0;
    if (value >= high) return 255;
    return static_cast<std::uint8_t>((value - low) * 255 / (high - low) + 0.5);
  }
};

struct Layout {
  Model model = Model::kRgb;
  Sample sample = Sample::kUnsigned;
  int bits = 8;
  int samples = 3;  // samples per pixel, extra samples included
  int colours = 3;  // the colour samples among them
  Alpha alpha = Alpha::kNone;
  bool min_is_white = false;
  SampleRange range;  // for wide samples (see IsWide)
};

// Samples that go through SampleRange: floating-point, signed and 32-bit
// ones. Unsigned samples of up to 16 bits are scaled by integer arithmetic.
bool IsWide(const Layout& layout) {
  return layout.sample != Sample::kUnsigned || layout.bits == 32;
}

bool BitsAllowed(Model model, Sample sample, int bits) {
  if (sample == Sample::kFloat) {
    return (model == Model::kGrey || model == Model::kRgb) &&
           (bits == 16 || bits == 32 || bits == 64);
  }
  if (sample == Sample::kSigned) {
    return (model == Model::kGrey || model == Model::kRgb) &&
           (bits == 8 || bits == 16 || bits == 32);
  }
  switch (model) {
    case Model::kBilevel:
      return bits == 1;
    case Model::kGrey:
    case Model::kRgb:
      return (bits >= 2 && bits <= 16) || bits == 32;
    case Model::kPalette:
      return bits == 1 || bits == 2 || bits == 4 || bits == 8;
    case Model::kCmyk:
      return bits == 8 || bits == 16;
  }
  return false;
}

// The range of wide samples. A file may state it in SMinSampleValue and
// SMaxSampleValue; otherwise an integer type's whole range is taken, as
// for 16-bit samples (so a 32-bit one keeps its top 8 bits, rounded, and a
// signed one has its middle, 0, at 128), and 0 to 1 for floating point,
// the nominal range of floating-point images.
SampleRange RangeOf(TIFF* tiff, Sample sample, int bits) {
  double low = 0;
  double high = 0;
  if (TIFFGetField(tiff, TIFFTAG_SMINSAMPLEVALUE, &low) &&
      TIFFGetField(tiff, TIFFTAG_SMAXSAMPLEVALUE, &high) && std::isfinite(low) &&
      std::isfinite(high) && high > low) {
    return {low, high};
  }
  switch (sample) {
    case Sample::kFloat:
      return {0, 1};
    case Sample::kSigned:
      return {-std::ldexp(1.0, bits - 1), std::ldexp(1.0, bits - 1) - 1};
    case Sample::kUnsigned:
      break;
  }
  return {0, std::ldexp(1.0, bits) - 1};
}

// The colour model when the file does not name it, as libtiff's own RGBA
// reader takes it: one colour sample is grey, three are RGB.
std::optional<std::uint16_t> PhotometricOf(TIFF* tiff, int samples) {
  std::uint16_t photometric = 0;
  if (TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric)) return photometric;
  std::uint16_t extra_count = 0;
  std::uint16_t* extra = nullptr;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extra_count, &extra);
  if (samples - extra_count == 1) return PHOTOMETRIC_MINISBLACK;
  if (samples - extra_count == 3) return PHOTOMETRIC_RGB;
  return std::nullopt;
}

// The layout of the current image, or nullopt when this road does not take it.
std::optional<Layout> ReadLayout(TIFF* tiff) {
  if (TIFFIsTiled(tiff)) return std::nullopt;
  std::uint16_t planar = PLANARCONFIG_CONTIG, bits = 1, samples = 1, format = SAMPLEFORMAT_UINT;
  std::uint16_t compression = COMPRESSION_NONE, inks = INKSET_CMYK;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
  const std::optional<std::uint16_t> photometric = PhotometricOf(tiff, samples);
  if (!photometric || (planar != PLANARCONFIG_CONTIG && samples > 1)) return std::nullopt;
  Layout layout;
  switch (format) {
    case SAMPLEFORMAT_UINT:
      layout.sample = Sample::kUnsigned;
      break;
    case SAMPLEFORMAT_INT:
      layout.sample = Sample::kSigned;
      break;
    case SAMPLEFORMAT_IEEEFP:
      layout.sample = Sample::kFloat;
      break;
    default:
      return std::nullopt;
  }
  layout.bits = bits;
  layout.samples = samples;
  switch (*photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
      layout.model = bits == 1 ? Model::kBilevel : Model::kGrey;
      layout.colours = 1;
      layout.min_is_white = *photometric == PHOTOMETRIC_MINISWHITE;
      break;
    case PHOTOMETRIC_PALETTE:
      layout.model = Model::kPalette;
      layout.colours = 1;
      break;
    case PHOTOMETRIC_YCBCR:
      // Only JPEG-compressed YCbCr comes as RGB scanlines: libjpeg converts.
      if (compression != COMPRESSION_JPEG || bits != 8) return std::nullopt;
      if (!TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB)) return std::nullopt;
      layout.model = Model::kRgb;
      break;
    case PHOTOMETRIC_RGB:
      layout.model = Model::kRgb;
      break;
    case PHOTOMETRIC_SEPARATED:
      TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &inks);
      if (inks != INKSET_CMYK) return std::nullopt;
      layout.model = Model::kCmyk;
      layout.colours = 4;
      break;
    default:
      return std::nullopt;
  }
  if (!BitsAllowed(layout.model, layout.sample, bits) || samples < layout.colours) {
    return std::nullopt;
  }
  if (IsWide(layout)) layout.range = RangeOf(tiff, layout.sample, bits);
  std::uint16_t extra_count = 0;
  std::uint16_t* extra = nullptr;
  if (samples > layout.colours && TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extra_count, &extra) &&
      extra_count > 0) {
    if (extra[0] == EXTRASAMPLE_ASSOCALPHA) layout.alpha = Alpha::kAssociated;
    if (extra[0] == EXTRASAMPLE_UNASSALPHA) layout.alpha = Alpha::kUnassociated;
  }
  // A bi-level image with more than one sample, or an image of fewer than
  // 8 bits with an alpha channel, goes the general road.
  if ((layout.model == Model::kBilevel && samples != 1) ||
      (layout.alpha != Alpha::kNone && bits < 8)) {
    return std::nullopt;
  }
  return layout;
}

// The value of an IEEE half-precision number.
double HalfToDouble(std::uint16_t half) {
  const int exponent = half >> 10 & 0x1F;
  const int mantissa = half & 0x3FF;
  double value = 0;
  if (exponent == 0) {
    value = std::ldexp(mantissa, -24);
  } else if (exponent == 31) {
    value = mantissa != 0 ? std::nan("") : HUGE_VAL;
  } else {
    value = std::ldexp(mantissa + 1024, exponent - 25);
  }
  return (half & 0x8000) != 0 ? -value : value;
}

// Sample `i` of a row of `bits`-bit samples (up to 16) packed with the first
// in the high bits, as libtiff delivers any depth but whole bytes. The row
// must have two bytes to spare after its end.
unsigned PackedSample(const std::uint8_t* row, std::size_t i, int bits) {
  const std::size_t bit = i * static_cast<std::size_t>(bits);
  const std::uint8_t* p = row + bit / 8;
  const std::uint32_t window = std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
  return window >> (24 - bit % 8 - bits) & ((1u << bits) - 1);
}

class ScanlineDecoder final : public ImageDecoder {
 public:
  ScanlineDecoder(std::unique_ptr<TiffFile> file, const ImageHeader& header, const Layout& layout)
      : file_(std::move(file)),
        header_(header),
        layout_(layout),
        bits_to_rgb_(layout.min_is_white ? 255 : 0, layout.min_is_white ? 0 : 255) {
    header_.format = PixelFormat::kRgb8;
    // Two bytes to spare for PackedSample.
    raw_.resize(static_cast<std::size_t>(TIFFScanlineSize64(file_->tiff())) + 2);
    if (NeedsSamples()) samples_.resize(std::size_t{header_.width} * layout_.samples);
    if (layout_.model == Model::kPalette) LoadPalette();
  }

  const ImageHeader& header() const override { return header_; }

  bool ReadRows(std::uint8_t* out, std::uint32_t count) override {
    const std::size_t stride = std::size_t{header_.width} * 3;
    if (failed_ || count > header_.height - row_) return false;
    for (std::uint32_t i = 0; i < count; ++i, ++row_) {
      std::uint8_t* rgb = out + i * stride;
      // Plain 8-bit RGB is read straight into the output row.
      const bool direct = IsPlainRgb8();
      if (TIFFReadScanline(file_->tiff(), direct ? rgb : raw_.data(), row_, 0) < 0 ||
          file_->failed()) {
        failed_ = true;
        return false;
      }
      if (!direct) ConvertRow(rgb);
    }
    return true;
  }

 private:
  bool IsPlainRgb8() const {
    return layout_.model == Model::kRgb && layout_.sample == Sample::kUnsigned &&
           layout_.bits == 8 && layout_.samples == 3;
  }
  bool IsPlainRgb16() const {
    return layout_.model == Model::kRgb && layout_.sample == Sample::kUnsigned &&
           layout_.bits == 16 && layout_.samples == 3;
  }
  // Whether rows pass through 8-bit samples before the colour conversion.
  bool NeedsSamples() const {
    return layout_.model != Model::kBilevel && !IsPlainRgb16() &&
           !(layout_.sample == Sample::kUnsigned && layout_.bits == 8 &&
             layout_.alpha == Alpha::kNone && layout_.model != Model::kPalette);
  }

  void LoadPalette() {
    std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    palette_.fill({0, 0, 0});
    if (!TIFFGetField(file_->tiff(), TIFFTAG_COLORMAP, &red, &green, &blue)) return;
    const int entries = 1 << layout_.bits;
    // Some writers store 8-bit values in the 16-bit map: taken as they are.
    bool eight_bit = true;
    for (int i = 0; i < entries; ++i) {
      if (red[i] > 255 || green[i] > 255 || blue[i] > 255) eight_bit = false;
    }
    const auto to8 = [eight_bit](std::uint16_t v) {
      return eight_bit ? static_cast<std::uint8_t>(v) : SixteenToEight(v);
    };
    for (int i = 0; i < entries; ++i) palette_[i] = {to8(red[i]), to8(green[i]), to8(blue[i])};
  }

  // The raw scanline as 8-bit samples (palette indices stay indices).
  void UnpackSamples() {
    const std::size_t count = std::size_t{header_.width} * layout_.samples;
    if (IsWide(layout_)) {
      UnpackWideSamples(count);
      return;
    }
    if (layout_.bits == 16) {
      SixteenToEightRow(reinterpret_cast<const std::uint16_t*>(raw_.data()), samples_.data(),
                        count);
      return;
    }
    if (layout_.bits == 8) {
      std::copy_n(raw_.data(), count, samples_.data());
      return;
    }
    const int bits = layout_.bits;
    const unsigned mask = (1u << bits) - 1;
    const bool scale = layout_.model != Model::kPalette;
    for (std::size_t i = 0; i < count; ++i) {
      const unsigned v = PackedSample(raw_.data(), i, bits);
      samples_[i] = static_cast<std::uint8_t>(scale ? (v * 255 + mask / 2) / mask : v);
    }
  }

  void UnpackWideSamples(std::size_t count) {
    const auto as_double = [](auto v) { return static_cast<double>(v); };
    switch (layout_.sample) {
      case Sample::kFloat:
        if (layout_.bits == 16) return ScaleSamples<std::uint16_t>(count, HalfToDouble);
        if (layout_.bits == 32) return ScaleSamples<float>(count, as_double);
        return ScaleSamples<double>(count, as_double);
      case Sample::kSigned:
        if (layout_.bits == 8) return ScaleSamples<std::int8_t>(count, as_double);
        if (layout_.bits == 16) return ScaleSamples<std::int16_t>(count, as_double);
        return ScaleSamples<std::int32_t>(count, as_double);
      case Sample::kUnsigned:
        return ScaleSamples<std::uint32_t>(count, as_double);
    }
  }

  // Samples of type T, in the machine's byte order as libtiff leaves them,
  // through `value` and the layout's range to 8 bits.
  template <typename T, typename Value>
  void ScaleSamples(std::size_t count, Value value) {
    const std::uint8_t* raw = raw_.data();
    for (std::size_t i = 0; i < count; ++i, raw += sizeof(T)) {
      T stored;
      std::memcpy(&stored, raw, sizeof stored);
      samples_[i] = layout_.range.Eight(value(stored));
    }
  }

  void ConvertRow(std::uint8_t* rgb) {
    const std::size_t width = header_.width;
    if (layout_.model == Model::kBilevel) {
      bits_to_rgb_.Row(raw_.data(), rgb, width);
      return;
    }
    if (IsPlainRgb16()) {
      // Rounded straight into the output row.
      SixteenToEightRow(reinterpret_cast<const std::uint16_t*>(raw_.data()), rgb, width * 3);
      return;
    }
    const std::uint8_t* s = raw_.data();
    if (NeedsSamples()) {
      UnpackSamples();
      s = samples_.data();
    }
    const int step = layout_.samples;
    switch (layout_.model) {
      case Model::kGrey:
        if (step == 1 && !layout_.min_is_white) {
          GreyToRgbRow(s, rgb, width);
          break;
        }
        for (std::size_t x = 0; x < width; ++x, s += step, rgb += 3) {
          const std::uint8_t g = layout_.min_is_white ? 255 - s[0] : s[0];
          rgb[0] = rgb[1] = rgb[2] = OverWhite(g, s);
        }
        break;
      case Model::kPalette:
        for (std::size_t x = 0; x < width; ++x, s += step, rgb += 3) {
          const auto& colour = palette_[s[0]];
          rgb[0] = OverWhite(colour[0], s);
          rgb[1] = OverWhite(colour[1], s);
          rgb[2] = OverWhite(colour[2], s);
        }
        break;
      case Model::kRgb:
        for (std::size_t x = 0; x < width; ++x, s += step, rgb += 3) {
          rgb[0] = OverWhite(s[0], s);
          rgb[1] = OverWhite(s[1], s);
          rgb[2] = OverWhite(s[2], s);
        }
        break;
      case Model::kCmyk:
        for (std::size_t x = 0; x < width; ++x, s += step, rgb += 3) {
          CmykToRgb(s[0], s[1], s[2], s[3], rgb);
          for (int c = 0; c < 3; ++c) rgb[c] = OverWhite(rgb[c], s);
        }
        break;
      case Model::kBilevel:
        break;
    }
  }

  // A colour value of the pixel whose samples start at `s`, laid over white.
  std::uint8_t OverWhite(std::uint8_t value, const std::uint8_t* s) const {
    if (layout_.alpha == Alpha::kNone) return value;
    const unsigned alpha = s[layout_.colours];
    if (layout_.alpha == Alpha::kAssociated) return PremultipliedOverWhite(value, alpha);
    return shifrodel::OverWhite(value, alpha);
  }

  std::unique_ptr<TiffFile> file_;
  ImageHeader header_;
  Layout layout_;
  std::vector<std::uint8_t> raw_;
  std::vector<std::uint8_t> samples_;
  BitsToRgb bits_to_rgb_;
  std::array<std::array<std::uint8_t, 3>, 256> palette_{};
  std::uint32_t row_ = 0;
  bool failed_ = false;  // the first failure ends the image for good
};

}  // namespace

std::unique_ptr<ImageDecoder> OpenTiffScanlineDecoder(std::unique_ptr<TiffFile>& file,
                                                      const ImageHeader& header) {
  const std::optional<Layout> layout = ReadLayout(file->tiff());
  if (!layout) return nullptr;
  // The scanline must hold the pixels that the layout promises.
  const std::uint64_t bits_needed = std::uint64_t{header.width} * layout->samples * layout->bits;
  const std::int64_t scanline = TIFFScanlineSize64(file->tiff());
  if (scanline <= 0 || static_cast<std::uint64_t>(scanline) * 8 < bits_needed) return nullptr;
  return std::make_unique<ScanlineDecoder>(std::move(file), header, *layout);
}

}  // namespace shifrodel
