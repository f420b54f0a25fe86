// Compiled as part of the platform layer, which must see its own headers and
// those of the text layer below it, and not the copy run's far above.
#include "platform/file_system.h"
#include "text/trim.h"

#include "run/copy_run.h"
