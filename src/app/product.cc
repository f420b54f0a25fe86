// The texts that name the program, kept in one file so the caption, the
// band and the About box never disagree about what it is called.
#include "app/product.h"

namespace shifrodel {

QStringList BandLines() {
  return {QString::fromStdU16String(kWindowCaption),
          QStringLiteral("Копии сканов для читального зала: по фондам, описям и делам.")};
}

}  // namespace shifrodel
