// The streamed copy, written once over the File interface so that the POSIX
// and the Windows file systems read and write alike.
#include "platform/copy_all.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace shifrodel {
namespace {

constexpr std::size_t kCopyBuffer = std::size_t{1} << 20;

}  // namespace

bool CopyAll(File& content, const WriteBytesFn& write) {
  if (content.Seek(0, SEEK_SET) != 0) return false;
  std::vector<char> buffer(kCopyBuffer);
  for (;;) {
    const std::int64_t n = content.Read(buffer.data(), buffer.size());
    if (n < 0) return false;
    if (n == 0) return true;
    if (!write(buffer.data(), static_cast<std::size_t>(n))) return false;
  }
}

}  // namespace shifrodel
