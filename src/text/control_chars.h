// Control characters (bytes 0x00-0x1F) in names and texts. None may reach a
// line of fp.log or descript.ion: a tab, carriage return or line feed would
// split the line, or add one of its own.
#ifndef SHIFRODEL_TEXT_CONTROL_CHARS_H_
#define SHIFRODEL_TEXT_CONTROL_CHARS_H_

#include <string>
#include <string_view>

namespace shifrodel {

inline bool IsControlCharacter(char c) { return static_cast<unsigned char>(c) < 0x20; }

bool HasControlCharacters(std::string_view text);

// `text` with "?" in place of every control character: it may be shown,
// never used as a path.
std::string MaskControlCharacters(std::string_view text);

}  // namespace shifrodel

#endif  // SHIFRODEL_TEXT_CONTROL_CHARS_H_
