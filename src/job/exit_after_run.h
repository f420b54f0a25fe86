// The rule both jobs follow when they end: the program closes after a run
// when the user asked for it, unless the run was stopped, and, when asked
// so, only if the run had no problems.
#ifndef SHIFRODEL_JOB_EXIT_AFTER_RUN_H_
#define SHIFRODEL_JOB_EXIT_AFTER_RUN_H_

#include "job/job_context.h"
#include "job/run_options.h"

namespace shifrodel {

// Closes the window when the rule above says so. The fields are read at
// this moment, the second only when the run had problems.
void ExitAfterRun(JobContext& job, const LiveField<bool>& exit_after_run,
                  const LiveField<bool>& exit_only_if_no_problems);

}  // namespace shifrodel

#endif  // SHIFRODEL_JOB_EXIT_AFTER_RUN_H_
