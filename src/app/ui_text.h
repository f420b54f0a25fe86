// Text where the window meets the core: Qt's UTF-16 strings on one side, the
// core's Windows-1251 bytes on the other.
#ifndef SHIFRODEL_APP_UI_TEXT_H_
#define SHIFRODEL_APP_UI_TEXT_H_

#include <QString>
#include <string>
#include <string_view>

namespace shifrodel {

QString FromCp1251(std::string_view text);

// Every character that Windows-1251 lacks becomes "?".
std::string ToCp1251(const QString& text);

}  // namespace shifrodel

#endif  // SHIFRODEL_APP_UI_TEXT_H_
