// The problem log's life in a run: created or emptied at the start, one
// line per file without a destination, removed at the end when empty.
#include "run/problem_log.h"

#include "text/cp1251_literal.h"

namespace shifrodel {

Result<void> OpenProblemLog(JobContext& job) {
  HoldFailure failure = HoldFailure::kNone;
  int error = 0;
  job.state.ProblemLog = job.fs.HoldFile(kProblemLogName, &failure, &error);
  job.state.ProblemCount = 0;
  job.state.ProblemLogFailed = false;
  if (job.state.ProblemLog) return {};
  if (failure == HoldFailure::kBusy) return Fail("fp.log занят другим запуском."_cp1251);
  if (failure == HoldFailure::kNotPlainFile)
    return Fail("fp.log не является обычным файлом."_cp1251);
  return Fail("I/O error " + std::to_string(error != 0 ? error : -1));
}

void LogProblem(JobContext& job, const std::string& source, const std::string& destination) {
  const std::string line = source + '\t' + destination + "\r\n";
  if (!job.state.ProblemLog || !job.state.ProblemLog->Write(line.data(), line.size())) {
    job.state.ProblemLogFailed = true;
  }
  ++job.state.ProblemCount;
}

// Only the file this run holds is deleted, and while it still holds it: a
// log that another run has made meanwhile under the same name stays.
void CloseProblemLog(JobContext& job) {
  if (!job.state.ProblemLog) return;
  if (job.state.ProblemCount <= 0) {
    job.state.ProblemLog->DeleteAndClose();
  } else if (!job.state.ProblemLog->Close()) {
    job.state.ProblemLogFailed = true;
  }
  job.state.ProblemLog.reset();
}

}  // namespace shifrodel
