// The conversion pipeline: a JPEG source keeps its colour model, coding,
// density and metadata; every other format is read through its decoder and
// written as sequential YCbCr, with settings built for this one file.
#include "imaging/convert/convert.h"

#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "imaging/bmp/bmp_decoder.h"
#include "imaging/icc_profile.h"
#include "imaging/image_refusal.h"
#include "imaging/jpeg/jpeg_decoder.h"
#include "imaging/jpeg/jpeg_encoder.h"
#include "imaging/psd/psd_decoder.h"
#include "imaging/tiff/tiff_decoder.h"
#include "imaging/unsupported_image.h"

namespace shifrodel {
namespace {

// The settings every output starts from: the quality, and the density of
// the source's resolution.
JpegSettings BaseSettings(int quality, const ImageHeader& header) {
  JpegSettings settings;
  settings.quality = quality;
  const JfifDensity density = DensityForResolution(header.x_dpi, header.y_dpi);
  settings.x_density = density.x;
  settings.y_density = density.y;
  return settings;
}

// The JPEG file from `decoder`'s rows; a bad image when a row cannot be
// read or the encoder fails.
Result<EncodedJpeg, ImageRefusal> Encode(ImageDecoder& decoder, const JpegSettings& settings,
                                         FileSystem& fs, const ProgressFn& progress) {
  std::optional<EncodedJpeg> jpeg = EncodeJpeg(decoder, settings, fs, progress);
  if (!jpeg) return BadImage();
  return std::move(*jpeg);
}

Result<EncodedJpeg, ImageRefusal> ConvertJpeg(File& source, int quality, FileSystem& fs,
                                              const ProgressFn& progress) {
  Result<std::unique_ptr<JpegDecoder>, ImageRefusal> decoder = OpenJpegDecoder(source);
  if (!decoder) return Failure{decoder.TakeWhy()};
  JpegDecoder& jpeg = **decoder;
  JpegSettings settings = BaseSettings(quality, jpeg.header());
  settings.colour_model = jpeg.colour_model();
  settings.progressive = jpeg.progressive();
  settings.markers = jpeg.markers();
  return Encode(jpeg, settings, fs, progress);
}

// Any other source is written as sequential YCbCr from RGB pixels.
Result<EncodedJpeg, ImageRefusal> ConvertPixels(DecoderOpening decoder, int quality, FileSystem& fs,
                                                const ProgressFn& progress) {
  if (!decoder) return Failure{decoder.TakeWhy()};
  const ImageHeader& header = (*decoder)->header();
  if (!FitsInJpeg(header.width, header.height)) {
    return UnsupportedImage(TooLargeForJpeg(header.width, header.height));
  }
  JpegSettings settings = BaseSettings(quality, header);
  // The profile goes into the output only when it describes RGB pixels.
  if (IccProfileFits(header.icc_profile, PixelFormat::kRgb8))
    settings.icc_profile = header.icc_profile;
  return Encode(**decoder, settings, fs, progress);
}

Result<EncodedJpeg, ImageRefusal> ConvertFormat(File& source, SourceFormat format, int quality,
                                                FileSystem& fs, const ProgressFn& progress) {
  switch (format) {
    case SourceFormat::kJpeg:
      return ConvertJpeg(source, quality, fs, progress);
    case SourceFormat::kTiff:
      return ConvertPixels(OpenTiffDecoder(source, fs), quality, fs, progress);
    case SourceFormat::kBmp:
      return ConvertPixels(OpenBmpDecoder(source), quality, fs, progress);
    case SourceFormat::kPsd:
      return ConvertPixels(OpenPsdDecoder(source), quality, fs, progress);
  }
  return BadImage();
}

}  // namespace

Conversion ConvertToJpeg(File& source, SourceFormat format, int quality, FileSystem& fs,
                         const ProgressFn& progress) {
  try {
    Result<EncodedJpeg, ImageRefusal> jpeg = ConvertFormat(source, format, quality, fs, progress);
    if (jpeg) return Conversion::Converted(std::move(*jpeg));
    ImageRefusal refusal = jpeg.TakeWhy();
    if (refusal.failure == ConversionFailure::kUnsupported) {
      return Conversion::Unsupported(std::move(refusal.reason));
    }
    return Conversion::Failed(refusal.failure);
  } catch (const std::bad_alloc&) {
    return Conversion::Failed(ConversionFailure::kOutOfMemory);
  }
}

}  // namespace shifrodel
