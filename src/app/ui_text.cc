// The window's two conversions between Qt's strings and the core's
// Windows-1251 bytes: a lossy one for what is only shown, an exact one for
// what the core will use as a path.
#include "app/ui_text.h"

#include "text/cp1251_codec.h"

namespace shifrodel {

QString FromCp1251(std::string_view text) { return QString::fromStdU16String(Cp1251ToUtf16(text)); }

std::string ToCp1251(const QString& text) {
  std::string out;
  Utf16ToCp1251(text.toStdU16String(), &out);
  return out;
}

}  // namespace shifrodel
