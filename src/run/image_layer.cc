// The image layer's two calls on top of the converter: a load keeps the
// encoded bytes and the reason of a failure, a save writes them out.
#include "run/image_layer.h"

#include <algorithm>
#include <utility>

namespace shifrodel {

void ImageLayer::LoadImageFile(const std::string& path) {
  Conversion conversion = converter_->Convert(path, quality_, progress_);
  load_failure_ = conversion.failure;
  load_reason_ = std::move(conversion.reason);
  load_stamp_ = conversion.stamp;
  io_failed_ = !conversion.ok();
  loaded_.reset();
  if (conversion.ok()) loaded_ = std::move(conversion.jpeg);
}

void ImageLayer::SaveJpegFile(const std::string& path) {
  io_failed_ = !loaded_.has_value() || !loaded_->Save(fs_, path);
}

void ImageLayer::SetJpegQuality(int quality) { quality_ = std::clamp(quality, 1, 100); }

}  // namespace shifrodel
