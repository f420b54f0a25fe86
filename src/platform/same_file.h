// Whether two paths name one file, however they are spelt: the same place
// once links are resolved (letter case aside where the system ignores it),
// or two names (hard links) of one file. A scan is never written over
// through a second name of its own.
#ifndef SHIFRODEL_PLATFORM_SAME_FILE_H_
#define SHIFRODEL_PLATFORM_SAME_FILE_H_

#include <string>

#include "platform/file_system.h"

namespace shifrodel {

// False when either path names no file.
bool SameFile(FileSystem& fs, const std::string& a, const std::string& b);

}  // namespace shifrodel

#endif  // SHIFRODEL_PLATFORM_SAME_FILE_H_
