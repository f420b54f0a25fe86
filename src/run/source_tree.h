// Which files belong to a copy run's source tree: those the run may read
// but never replace. The source folder's tree, less the archive tree and the
// miscellaneous tree where they lie strictly inside it (the walk leaves those
// out: they hold the run's own output). An output folder that is the source
// folder itself, or holds it, is part of the source tree.
#ifndef SHIFRODEL_RUN_SOURCE_TREE_H_
#define SHIFRODEL_RUN_SOURCE_TREE_H_

#include <string>

#include "job/job_context.h"
#include "job/run_options.h"

namespace shifrodel {

// Whether a file at `path` would be a file of the source tree; the roots
// come from `job.state`, and the miscellaneous tree counts as output only
// while files without a cipher go there. Paths are compared with their
// links resolved (and without regard to letter case where the system takes
// names so). When the place cannot be resolved, the answer is yes.
bool InSourceTree(JobContext& job, const TRunOptions& options, const std::string& path);

}  // namespace shifrodel

#endif  // SHIFRODEL_RUN_SOURCE_TREE_H_
