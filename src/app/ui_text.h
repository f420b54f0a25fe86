// Qt's text in the core's Windows-1251 bytes, where the program hands the
// core a text of Qt's own.
#ifndef SHIFRODEL_APP_UI_TEXT_H_
#define SHIFRODEL_APP_UI_TEXT_H_

#include <QString>
#include <string>

namespace shifrodel {

// Every character that Windows-1251 lacks becomes "?".
std::string ToCp1251(const QString& text);

}  // namespace shifrodel

#endif  // SHIFRODEL_APP_UI_TEXT_H_
