// Whether a path belongs to the source tree, from the run's roots and the
// options as they stand.
#include "run/source_tree.h"

#include <optional>
#include <string_view>

#include "text/case_tables.h"
#include "text/path_rules.h"

namespace shifrodel {
namespace {

// Whether `inner` is `outer` or lies below it; both are resolved paths.
bool IsWithin(std::string_view inner, std::string_view outer) {
  if (outer.empty() || inner.size() < outer.size()) return false;
  const std::string_view head = inner.substr(0, outer.size());
  if (kCaselessNames ? !SameTextCaseless(head, outer) : head != outer) return false;
  return inner.size() == outer.size() || outer.back() == PathDelim() ||
         inner[outer.size()] == PathDelim();
}

}  // namespace

bool InSourceTree(JobContext& job, const TRunOptions& options, const std::string& path) {
  const std::optional<std::string> source = job.fs.CanonicalPath(job.state.SourceRoot);
  const std::optional<std::string> folder =
      job.fs.CanonicalPath(std::string(ExtractFileFolder(path)));
  if (!source || !folder) return true;
  if (!IsWithin(*folder, *source)) return false;
  const std::string* roots[] = {&job.state.TargetRoot, &job.state.OtherRoot};
  for (const std::string* root : roots) {
    if (root == &job.state.OtherRoot && !options.CopyOther()) continue;
    const std::optional<std::string> output = job.fs.CanonicalPath(*root);
    if (output && IsWithin(*output, *source) && !IsWithin(*source, *output) &&
        IsWithin(*folder, *output)) {
      return false;
    }
  }
  return true;
}

}  // namespace shifrodel
