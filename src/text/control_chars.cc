// The check and the masking of control characters in names and texts.
#include "text/control_chars.h"

#include <algorithm>

namespace shifrodel {

bool HasControlCharacters(std::string_view text) {
  return std::any_of(text.begin(), text.end(), IsControlCharacter);
}

std::string MaskControlCharacters(std::string_view text) {
  std::string masked(text);
  std::replace_if(masked.begin(), masked.end(), IsControlCharacter, '?');
  return masked;
}

}  // namespace shifrodel
