// The conversion pipeline: a JPEG source keeps its colour model, coding,
// density and metadata; every other format is read through its decoder and
// written as sequential YCbCr, with settings built for this one file.
#include "imaging/convert/convert.h"

#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "imaging/bmp/bmp_decoder.h"
#include "imaging/icc_profile.h"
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

std::optional<EncodedJpeg> ConvertJpeg(File& source, int quality, FileSystem& fs,
                                       const ProgressFn& progress, std::string* unsupported) {
  std::unique_ptr<JpegDecoder> decoder = OpenJpegDecoder(source, unsupported);
  if (!decoder) return std::nullopt;
  JpegSettings settings = BaseSettings(quality, decoder->header());
  settings.colour_model = decoder->colour_model();
  settings.progressive = decoder->progressive();
  settings.markers = decoder->markers();
  return EncodeJpeg(*decoder, settings, fs, progress);
}

// Any other source is written as sequential YCbCr from RGB pixels.
std::optional<EncodedJpeg> ConvertPixels(std::unique_ptr<ImageDecoder> decoder, int quality,
                                         FileSystem& fs, const ProgressFn& progress,
                                         std::string* unsupported) {
  if (!decoder) return std::nullopt;
  const ImageHeader& header = decoder->header();
  if (!FitsInJpeg(header.width, header.height)) {
    TellUnsupported(unsupported, TooLargeForJpeg(header.width, header.height));
    return std::nullopt;
  }
  JpegSettings settings = BaseSettings(quality, header);
  // The profile goes into the output only when it describes RGB pixels.
  if (IccProfileFits(header.icc_profile, PixelFormat::kRgb8))
    settings.icc_profile = header.icc_profile;
  return EncodeJpeg(*decoder, settings, fs, progress);
}

}  // namespace

Conversion ConvertToJpeg(File& source, SourceFormat format, int quality, FileSystem& fs,
                         const ProgressFn& progress) {
  std::string unsupported;
  std::optional<EncodedJpeg> jpeg;
  try {
    switch (format) {
      case SourceFormat::kJpeg:
        jpeg = ConvertJpeg(source, quality, fs, progress, &unsupported);
        break;
      case SourceFormat::kTiff:
        jpeg = ConvertPixels(OpenTiffDecoder(source, fs, &unsupported), quality, fs, progress,
                             &unsupported);
        break;
      case SourceFormat::kBmp:
        jpeg = ConvertPixels(OpenBmpDecoder(source), quality, fs, progress, &unsupported);
        break;
      case SourceFormat::kPsd:
        jpeg = ConvertPixels(OpenPsdDecoder(source), quality, fs, progress, &unsupported);
        break;
    }
  } catch (const std::bad_alloc&) {
    return Conversion::Failed(ConversionFailure::kOutOfMemory);
  }
  if (jpeg) return Conversion::Converted(std::move(*jpeg));
  if (!unsupported.empty()) return Conversion::Unsupported(std::move(unsupported));
  return Conversion::Failed(ConversionFailure::kBadImage);
}

}  // namespace shifrodel
