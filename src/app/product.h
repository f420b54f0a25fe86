// The program's name as Qt's application title, for the program and its
// screenshot tool alike.
#ifndef SHIFRODEL_APP_PRODUCT_H_
#define SHIFRODEL_APP_PRODUCT_H_

#include <QString>

#include "window/main_window_model.h"

namespace shifrodel {

// The application title.
inline const QString kApplicationTitle = QString::fromStdU16String(kProductName);

}  // namespace shifrodel

#endif  // SHIFRODEL_APP_PRODUCT_H_
