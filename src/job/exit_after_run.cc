// The exit after a run, written once for the copy run and the repack.
#include "job/exit_after_run.h"

namespace shifrodel {

void ExitAfterRun(JobContext& job, const LiveField<bool>& exit_after_run,
                  const LiveField<bool>& exit_only_if_no_problems) {
  if (job.state.StopRequested || !exit_after_run()) return;
  if (job.state.ProblemCount == 0 || !exit_only_if_no_problems()) job.window.Close();
}

}  // namespace shifrodel
