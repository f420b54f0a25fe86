// The per-folder description list "descript.ion": one line per described
// file, its name and a free text. SetFileDescription adds a file's line or
// replaces the one already there; every other byte of the list stays as it
// was, and the list is replaced in one atomic step, so a failed write never
// costs the other files their lines.
#ifndef SHIFRODEL_DESCR_DESCRIPTION_LIST_H_
#define SHIFRODEL_DESCR_DESCRIPTION_LIST_H_

#include <cstdint>
#include <string>

#include "platform/file_system.h"

namespace shifrodel {

// The longest list that is read: a larger one is no list of ours (it would
// not fit in memory beside its new version) and is left untouched.
inline constexpr std::int64_t kMaxDescriptionList = std::int64_t{64} << 20;

// How long an update waits for another process's update of the same list.
inline constexpr std::uint32_t kDescriptionLockWaitMs = 10'000;

// `path` is the described file's full path, `description` a non-empty text
// without CR or LF (both Windows-1251). Shows nothing; returns false when the
// line could not be written (the list cannot be read or written, is too
// large, or stays locked by another process), leaving the list as it was.
// Two processes that update one list take turns, so neither loses a line.
bool SetFileDescription(FileSystem& fs, const std::string& path, const std::string& description);

}  // namespace shifrodel

#endif  // SHIFRODEL_DESCR_DESCRIPTION_LIST_H_
