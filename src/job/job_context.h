// What every job works with: the process-wide run state, the window, the
// file system and the clock. The window, the console front end and the
// tests each put one together; the jobs use nothing else of the world.
#ifndef SHIFRODEL_JOB_JOB_CONTEXT_H_
#define SHIFRODEL_JOB_JOB_CONTEXT_H_

#include "job/run_state.h"
#include "job/window_services.h"
#include "platform/clock.h"
#include "platform/file_system.h"

namespace shifrodel {

struct JobContext {
  TRunState& state;
  WindowServices& window;
  FileSystem& fs;
  Clock& clock;
};

}  // namespace shifrodel

#endif  // SHIFRODEL_JOB_JOB_CONTEXT_H_
