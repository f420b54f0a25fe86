#include "app/product.h"

namespace shifrodel {

QStringList BandLines() {
  return {QString::fromStdU16String(kWindowCaption),
          QStringLiteral("Копии сканов для читального зала: по фондам, описям и делам.")};
}

}  // namespace shifrodel
