// Qt's text in Windows-1251 for the core: a lossy conversion, every
// character the code page lacks written as "?".
#include "app/ui_text.h"

#include "text/cp1251_codec.h"

namespace shifrodel {

std::string ToCp1251(const QString& text) {
  std::string out;
  Utf16ToCp1251(text.toStdU16String(), &out);
  return out;
}

}  // namespace shifrodel
