// The program's name, version and the texts that introduce it: the window's
// title and the band under the buttons.
#ifndef SHIFRODEL_APP_PRODUCT_H_
#define SHIFRODEL_APP_PRODUCT_H_

#include <QString>
#include <QStringList>

#include "window/main_window_model.h"

namespace shifrodel {

// The application title.
inline const QString kApplicationTitle = QString::fromStdU16String(kProductName);

// The lines of the band between the prefix field and the destination folder.
QStringList BandLines();

}  // namespace shifrodel

#endif  // SHIFRODEL_APP_PRODUCT_H_
