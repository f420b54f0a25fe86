// The bytes of one encoded JPEG file between the conversion and the save:
// held in memory while they are few, and beyond kMemoryLimit in an
// anonymous temporary file, so that a large page costs no more memory than
// a small one. The temporary file goes when the object goes (and with the
// process, however it ends).
#ifndef SHIFRODEL_IMAGING_ENCODED_JPEG_H_
#define SHIFRODEL_IMAGING_ENCODED_JPEG_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace shifrodel {

class EncodedJpeg {
 public:
  // The most that Append keeps in memory.
  static constexpr std::size_t kMemoryLimit = std::size_t{4} << 20;

  EncodedJpeg() = default;
  // These bytes, held in memory however many they are.
  explicit EncodedJpeg(const std::string& bytes);
  EncodedJpeg(EncodedJpeg&&) noexcept = default;
  EncodedJpeg& operator=(EncodedJpeg&&) noexcept = default;

  // Adds bytes at the end. When the bytes would pass kMemoryLimit they all
  // move into an anonymous temporary file of `fs`, and later ones follow
  // them there. False when that file cannot be created or written; the
  // object is then incomplete and must not be saved.
  bool Append(FileSystem& fs, const void* data, std::size_t size);

  std::uint64_t size() const { return size_; }
  // The memory that the bytes take up now: at most kMemoryLimit once built
  // by Append.
  std::size_t memory_bytes() const { return memory_.capacity(); }

  // Writes the file at `path` through `fs`'s atomic write (a temporary file
  // beside it, renamed into place): on failure the older file there stays
  // whole. It may be saved again, to the same path or another.
  bool Save(FileSystem& fs, const std::string& path) const;

  // All the bytes, read back from the temporary file if need be; nullopt
  // when that read fails.
  std::optional<std::string> ReadAll() const;

 private:
  std::vector<char> memory_;
  std::unique_ptr<File> file_;  // the bytes once they have moved out of memory
  std::uint64_t size_ = 0;
};

}  // namespace shifrodel

#endif  // SHIFRODEL_IMAGING_ENCODED_JPEG_H_
