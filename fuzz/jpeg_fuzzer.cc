// Feeds arbitrary bytes to the JPEG decoder (libjpeg), and on to the
// encoder, which keeps a JPEG source's colour model and coding.
#include <utility>

#include "fuzz_one_image.h"
#include "imaging/jpeg/jpeg_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  shifrodel::FuzzOneImage(data, size, shifrodel::SourceFormat::kJpeg,
                          [](shifrodel::File& file) -> shifrodel::DecoderOpening {
                            auto opened = shifrodel::OpenJpegDecoder(file);
                            if (!opened) return shifrodel::Failure{opened.TakeWhy()};
                            return std::move(*opened);
                          });
  return 0;
}
