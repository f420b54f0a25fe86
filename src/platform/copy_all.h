// The streamed copy that both file systems use to write a file from another
// open file: the same loop over the File interface, whatever the handle the
// bytes go to.
#ifndef SHIFRODEL_PLATFORM_COPY_ALL_H_
#define SHIFRODEL_PLATFORM_COPY_ALL_H_

#include <cstddef>
#include <functional>

#include "platform/file_system.h"

namespace shifrodel {

// Where the bytes go: true when all `size` bytes at `data` were written.
using WriteBytesFn = std::function<bool(const void* data, std::size_t size)>;

// The whole of `content`, from its start, into `write`, a megabyte at a
// time. False when `content` cannot be read or `write` fails.
bool CopyAll(File& content, const WriteBytesFn& write);

}  // namespace shifrodel

#endif  // SHIFRODEL_PLATFORM_COPY_ALL_H_
