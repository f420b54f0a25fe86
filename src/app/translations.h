// Qt's own texts in Russian: the folder browser, the edit fields' context
// menus and the standard buttons speak the window's language.
#ifndef SHIFRODEL_APP_TRANSLATIONS_H_
#define SHIFRODEL_APP_TRANSLATIONS_H_

#include <QCoreApplication>

namespace shifrodel {

// Installs Qt's Russian translations into `app` (which owns them); false
// when they are not installed on this system, and Qt's texts stay English.
bool InstallRussianTranslations(QCoreApplication& app);

}  // namespace shifrodel

#endif  // SHIFRODEL_APP_TRANSLATIONS_H_
