// The TIFF decoder's entry: opens the file through libtiff, names a sound
// image that no road reads, tries the scanline road first and the RGBA road
// after it, and turns the result as the Orientation tag says.
#include "imaging/tiff/tiff_decoder.h"

#include "imaging/oriented_decoder.h"
#include "imaging/tiff/tiff_file.h"
#include "imaging/tiff/tiff_rgba_decoder.h"
#include "imaging/tiff/tiff_scanline_decoder.h"
#include "imaging/unsupported_image.h"
#include "text/cp1251_literal.h"

namespace shifrodel {
namespace {

// Every strip or tile of a sound file holds data; one of none means a
// damaged directory, even where the part of the image we need is whole.
bool EveryStrileHasData(TIFF* tiff) {
  const std::uint32_t count = TIFFNumberOfStrips(tiff);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (TIFFGetStrileByteCount(tiff, i) == 0) return false;
  }
  return count > 0;
}

std::string SampleKind(std::uint16_t format) {
  switch (format) {
    case SAMPLEFORMAT_UINT:
      return "целые"_cp1251;
    case SAMPLEFORMAT_INT:
      return "целые со знаком"_cp1251;
    case SAMPLEFORMAT_IEEEFP:
      return "с плавающей точкой"_cp1251;
    case SAMPLEFORMAT_COMPLEXINT:
    case SAMPLEFORMAT_COMPLEXIEEEFP:
      return "комплексные"_cp1251;
    default:
      return "SampleFormat "_cp1251 + std::to_string(format);
  }
}

std::string ColourModel(TIFF* tiff) {
  std::uint16_t photometric = 0;
  if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric)) return "цвета не названы"_cp1251;
  switch (photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
      return "оттенки серого"_cp1251;
    case PHOTOMETRIC_RGB:
      return "RGB";
    case PHOTOMETRIC_PALETTE:
      return "палитра"_cp1251;
    case PHOTOMETRIC_SEPARATED:
      return "цвета печати"_cp1251;
    default:
      return "PhotometricInterpretation " + std::to_string(photometric);
  }
}

// What kind of image the file holds, for one that neither road reads while
// libtiff has found nothing wrong with it.
std::string DescribeVariant(TIFF* tiff) {
  std::uint16_t bits = 1, samples = 1, format = SAMPLEFORMAT_UINT;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
  return "TIFF такого вида не читается: "_cp1251 + ColourModel(tiff) + ", "_cp1251 +
         std::to_string(samples) + " x "_cp1251 + std::to_string(bits) + " бит, "_cp1251 +
         SampleKind(format);
}

}  // namespace

DecoderOpening OpenTiffDecoder(File& file, FileSystem& fs) {
  Result<std::unique_ptr<TiffFile>> opened = TiffFile::Open(file);
  if (!opened) return BadImage();
  std::unique_ptr<TiffFile> tiff = std::move(*opened);
  ImageHeader header;
  if (!TIFFGetField(tiff->tiff(), TIFFTAG_IMAGEWIDTH, &header.width) ||
      !TIFFGetField(tiff->tiff(), TIFFTAG_IMAGELENGTH, &header.height) || header.width == 0 ||
      header.height == 0 || !EveryStrileHasData(tiff->tiff())) {
    return BadImage();
  }
  // Known before any buffer is allocated for the rows.
  if (!FitsInJpeg(header.width, header.height)) {
    return UnsupportedImage(TooLargeForJpeg(header.width, header.height));
  }
  TiffImageFacts facts = ReadTiffImageFacts(tiff->tiff());
  header.x_dpi = facts.x_dpi;
  header.y_dpi = facts.y_dpi;
  header.icc_profile = std::move(facts.icc_profile);
  std::unique_ptr<ImageDecoder> decoder = OpenTiffScanlineDecoder(tiff, header);
  if (!decoder) {
    // An image that neither road reads is of a kind not read here, unless
    // libtiff has found the file broken on the way.
    if (!TiffRgbaReads(tiff->tiff())) {
      if (tiff->failed()) return BadImage();
      return UnsupportedImage(DescribeVariant(tiff->tiff()));
    }
    auto rgba = OpenTiffRgbaDecoder(std::move(tiff), header);
    if (!rgba) return rgba;
    decoder = std::move(*rgba);
  }
  return OrientDecoder(std::move(decoder), facts.orientation, fs);
}

}  // namespace shifrodel
