// Feeds arbitrary bytes to our Photoshop reader, and on to the JPEG encoder.
#include "fuzz_one_image.h"
#include "imaging/psd/psd_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  shifrodel::FuzzOneImage(data, size, shifrodel::SourceFormat::kPsd, shifrodel::OpenPsdDecoder);
  return 0;
}
