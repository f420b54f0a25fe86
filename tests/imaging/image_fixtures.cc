/*
 * Makes JPEG inputs with libjpeg in memory, bends a file's frame header so it claims another
 * coding, fakes ICC profiles, and reads back the segments, header fields and pixels of JPEG
 * output. MakeJpeg and DecodeJpeg each run one full libjpeg cycle and release the libjpeg object
 * before returning. ReadJpegFrame builds on ReadJpegSegments, which walks the marker segments from
 * just after SOI to the first SOS. ConvertedBytes passes the converter's output to these readers
 * as a string.
 */
#include "imaging/image_fixtures.h"

#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "imaging/convert/convert.h"

namespace shifrodel::testing {

// The order of calls matters. in_color_space must be set before jpeg_set_defaults, which bases its
// choices on it. jpeg_set_colorspace then overrides the coded space and its component layout.
// Markers may only be written between jpeg_start_compress and the first scanline. A component
// count other than 1 or 3 goes in as CMYK.
std::string MakeJpeg(const JpegSpec& spec) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long out_size = 0;
  // libjpeg allocates and grows this buffer itself. out and out_size hold the whole file only
  // after jpeg_finish_compress, and the buffer is released with std::free.
  jpeg_mem_dest(&info, &out, &out_size);
  info.image_width = spec.width;
  info.image_height = spec.height;
  info.input_components = spec.components;
  info.in_color_space = spec.components == 1   ? JCS_GRAYSCALE
                        : spec.components == 3 ? JCS_RGB
                                               : JCS_CMYK;
  jpeg_set_defaults(&info);
  jpeg_set_colorspace(&info, static_cast<J_COLOR_SPACE>(spec.coded_space));
  // JFIF would make readers take RGB data for YCbCr.
  info.write_JFIF_header = spec.coded_space != JCS_RGB;
  info.density_unit = static_cast<UINT8>(spec.density_unit);
  info.X_density = static_cast<UINT16>(spec.x_density);
  info.Y_density = static_cast<UINT16>(spec.y_density);
  // Replaces the single sequential scan with a progressive scan script, so the frame header
  // becomes SOF2 (0xC2).
  if (spec.progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  // Each int is the full marker code, such as JPEG_APP0 + 1 for APP1, and each string is the
  // payload without marker or length bytes.
  for (const auto& [marker, data] : spec.markers) {
    jpeg_write_marker(&info, marker, reinterpret_cast<const JOCTET*>(data.data()),
                      static_cast<unsigned>(data.size()));
  }
  // The row holds one interleaved scanline and is sized in size_t. spec.sample must be set, since
  // calling an empty std::function throws.
  std::vector<std::uint8_t> row(std::size_t{spec.width} * spec.components);
  while (info.next_scanline < info.image_height) {
    for (std::uint32_t x = 0; x < spec.width; ++x) {
      for (int c = 0; c < spec.components; ++c) {
        row[x * spec.components + c] = spec.sample(x, info.next_scanline, c);
      }
    }
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&info, &p, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string bytes(reinterpret_cast<const char*>(out), out_size);
  std::free(out);
  return bytes;
}

// Looks for the first 0xFF followed by a code from 0xC0 to 0xCF, starting past SOI. It skips 0xC4,
// 0xC8 and 0xCC, which are not frame headers. Byte i + 4 is the precision, the first byte after
// the two length bytes, and the bound i + 4 < size keeps it in range. With no match the file comes
// back unchanged.
std::string WithJpegFrame(std::string jpeg, std::uint8_t marker, std::uint8_t precision) {
  for (std::size_t i = 2; i + 4 < jpeg.size(); ++i) {
    const auto at = static_cast<std::uint8_t>(jpeg[i + 1]);
    if (static_cast<std::uint8_t>(jpeg[i]) == 0xFF && at >= 0xC0 && at <= 0xCF && at != 0xC4 &&
        at != 0xC8 && at != 0xCC) {
      jpeg[i + 1] = static_cast<char>(marker);
      jpeg[i + 4] = static_cast<char>(precision);
      break;
    }
  }
  return jpeg;
}

// The size goes big-endian into bytes 0 to 3: the default filler of 100 gives 228, written 00 00
// 00 E4. Bytes 12, 16 and 36 take the device class, the colour space and "acsp". The filler bytes
// are i * 7 truncated to a byte, so they are not constant.
std::string FakeIccProfile(const char space[4], std::size_t filler) {
  std::string profile(128 + filler, '\0');
  const std::uint32_t size = static_cast<std::uint32_t>(profile.size());
  for (int i = 0; i < 4; ++i) profile[i] = static_cast<char>(size >> (24 - 8 * i));
  std::memcpy(&profile[12], "mntr", 4);
  std::memcpy(&profile[16], space, 4);
  std::memcpy(&profile[36], "acsp", 4);
  for (std::size_t i = 128; i < profile.size(); ++i) profile[i] = static_cast<char>(i * 7);
  return profile;
}

// SOI is skipped without being checked. Each segment is 0xFF, a code and a big-endian length that
// counts itself, so FF E1 00 10 gives a 14-byte payload and puts the next segment 18 bytes on. The
// walk stops after SOS, where entropy-coded data begins, or at a byte that is not 0xFF.
std::vector<JpegSegment> ReadJpegSegments(const std::string& jpeg) {
  std::vector<JpegSegment> segments;
  std::size_t at = 2;
  while (at + 4 <= jpeg.size() && static_cast<std::uint8_t>(jpeg[at]) == 0xFF) {
    const int marker = static_cast<std::uint8_t>(jpeg[at + 1]);
    const std::size_t length =
        static_cast<std::uint8_t>(jpeg[at + 2]) * 256 + static_cast<std::uint8_t>(jpeg[at + 3]);
    segments.push_back({marker, jpeg.substr(at + 4, length - 2)});
    if (marker == 0xDA) break;
    at += 2 + length;
  }
  return segments;
}

JpegFrame ReadJpegFrame(const std::string& jpeg) {
  JpegFrame frame;
  for (const JpegSegment& s : ReadJpegSegments(jpeg)) {
    const auto byte = [&s](std::size_t i) { return static_cast<std::uint8_t>(s.payload.at(i)); };
    // Only SOF0 to SOF2 are read. Byte 0 is the precision, followed by height, width and component
    // count. Each component takes 3 bytes from byte 6, and the sampling byte at 7 + 3c holds h in
    // its high nibble and v in its low.
    if (s.marker == 0xC0 || s.marker == 0xC1 || s.marker == 0xC2) {
      frame.sof_marker = s.marker;
      frame.height = byte(1) * 256 + byte(2);
      frame.width = byte(3) * 256 + byte(4);
      for (int c = 0; c < byte(5); ++c) {
        frame.sampling.emplace_back(byte(7 + 3 * c) >> 4, byte(7 + 3 * c) & 15);
      }
    } else if (s.marker == 0xE0 && s.payload.compare(0, 5, std::string("JFIF\0", 5)) == 0) {
      frame.jfif_unit = byte(7);
      frame.x_density = byte(8) * 256 + byte(9);
      frame.y_density = byte(10) * 256 + byte(11);
    } else if (s.marker == 0xEE && s.payload.compare(0, 5, "Adobe") == 0) {
      frame.adobe = true;
    } else if (s.marker == 0xE2 &&
               s.payload.compare(0, 12, std::string("ICC_PROFILE\0", 12)) == 0) {
      // Skips the 12-byte name plus the chunk's sequence number and count. Chunks are joined in
      // file order.
      frame.icc_profile += s.payload.substr(14);
      frame.metadata.push_back(s);
    } else if ((s.marker >= 0xE0 && s.marker <= 0xEF) || s.marker == 0xFE) {
      frame.metadata.push_back(s);
    }
  }
  return frame;
}

// The output is in libjpeg's default colour space, and each scanline is read straight into pixels
// at its row offset.
DecodedImage DecodeJpeg(const std::string& jpeg) {
  jpeg_decompress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size());
  jpeg_read_header(&info, TRUE);
  jpeg_start_decompress(&info);
  DecodedImage image;
  image.width = info.output_width;
  image.height = info.output_height;
  image.components = info.output_components;
  image.pixels.resize(std::size_t{image.width} * image.height * image.components);
  while (info.output_scanline < info.output_height) {
    JSAMPROW p =
        image.pixels.data() + std::size_t{info.output_scanline} * image.width * image.components;
    jpeg_read_scanlines(&info, &p, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return image;
}

std::optional<std::string> ConvertedBytes(File& source, SourceFormat format, int quality,
                                          const ProgressFn& progress) {
  Conversion conversion = ConvertToJpeg(source, format, quality, NativeFileSystem(), progress);
  if (!conversion.ok()) return std::nullopt;
  return conversion.jpeg.ReadAll();
}

}  // namespace shifrodel::testing
