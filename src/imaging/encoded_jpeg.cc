// EncodedJpeg's storage: bytes kept in memory until they pass the limit,
// then moved to an anonymous temporary file; saved and read back the same
// way whichever holds them.
#include "imaging/encoded_jpeg.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace shifrodel {

EncodedJpeg::EncodedJpeg(const std::string& bytes)
    : memory_(bytes.begin(), bytes.end()), size_(bytes.size()) {}

bool EncodedJpeg::Append(FileSystem& fs, const void* data, std::size_t size) {
  if (file_ == nullptr && memory_.size() + size > kMemoryLimit) {
    file_ = fs.CreateAnonymousTemp();
    if (file_ == nullptr || !file_->Write(memory_.data(), memory_.size())) return false;
    std::vector<char>().swap(memory_);
  }
  if (file_ != nullptr) {
    if (!file_->Write(data, size)) return false;
  } else {
    // Grown by doubling, never past the limit.
    if (memory_.capacity() < memory_.size() + size) {
      memory_.reserve(
          std::min(kMemoryLimit, std::max(memory_.size() + size, 2 * memory_.capacity())));
    }
    const auto* bytes = static_cast<const char*>(data);
    memory_.insert(memory_.end(), bytes, bytes + size);
  }
  size_ += size;
  return true;
}

bool EncodedJpeg::Save(FileSystem& fs, const std::string& path) const {
  return file_ == nullptr ? fs.WriteFileAtomically(path, {memory_.data(), memory_.size()})
                          : fs.WriteFileAtomicallyFrom(path, *file_);
}

std::optional<std::string> EncodedJpeg::ReadAll() const {
  if (file_ == nullptr) return std::string(memory_.begin(), memory_.end());
  std::string bytes(static_cast<std::size_t>(size_), '\0');
  if (file_->Seek(0, SEEK_SET) != 0) return std::nullopt;
  for (std::size_t done = 0; done < bytes.size();) {
    const std::int64_t n = file_->Read(bytes.data() + done, bytes.size() - done);
    if (n <= 0) return std::nullopt;
    done += static_cast<std::size_t>(n);
  }
  return bytes;
}

}  // namespace shifrodel
