// A job's walk under a guard: a failure that nobody expected (memory run
// out, a thread that cannot be started) must not leave the window in its
// running state with the job's files open, so the job stops there as if by
// its Stop button, goes through its closing steps, and reports the failure.
#ifndef SHIFRODEL_JOB_UNEXPECTED_FAILURE_H_
#define SHIFRODEL_JOB_UNEXPECTED_FAILURE_H_

#include <functional>

#include "job/job_context.h"
#include "text/result.h"

namespace shifrodel {

// Runs `walk`. When it throws, sets StopRequested and fails with the report
// to show after the closing steps.
Result<void> WalkGuarded(JobContext& job, const std::function<void()>& walk);

}  // namespace shifrodel

#endif  // SHIFRODEL_JOB_UNEXPECTED_FAILURE_H_
