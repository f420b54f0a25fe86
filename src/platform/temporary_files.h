// The names of this program's own temporary files, which lie beside the
// files they become (a copy, a converted image, a description list, a
// repacked TIFF) until they take their place. A process killed at the wrong
// moment leaves one behind; the next visit removes it. So that nothing but
// our own leftovers is ever removed, every name has one fixed form,
// ".~shifrodel-XXXXXXXX-CCCC.tmp": eight lower-case hexadecimal digits and
// four more that are a check of the eight keyed with a constant of this
// program. A name a user or another program chose passes that check by
// chance once in 65536 times even when it has the very same form.
#ifndef SHIFRODEL_PLATFORM_TEMPORARY_FILES_H_
#define SHIFRODEL_PLATFORM_TEMPORARY_FILES_H_

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace shifrodel {

// A name of our form with random digits, for a file that no other turn
// will look for.
std::string NewTemporaryName();

// The name of the temporary file that belongs to the file named `name` (a
// repacked TIFF's): the same name every time, so that a leftover can be
// found when that file's turn comes again.
std::string TemporaryNameFor(std::string_view name);

// Whether a file name (not a path) is of our form, check included.
bool IsTemporaryName(std::string_view name);

// Removes every file of `folder` whose name is of our form, and nothing
// else; links and folders are never touched.
void RemoveLeftoverTemporaries(FileSystem& fs, const std::string& folder);

}  // namespace shifrodel

#endif  // SHIFRODEL_PLATFORM_TEMPORARY_FILES_H_
