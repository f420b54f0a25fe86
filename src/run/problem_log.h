// The problem log fp.log: one line per file that ended without a destination
// file (source, tab, destination, CR LF), in the process's working folder.
// Created or emptied at the start of every copy run, deleted at its end when
// no line was written. The run holds it as its own meanwhile: a second run in
// the same working folder is refused, and a link named fp.log is never
// followed, so no other file is ever emptied or deleted in its place.
#ifndef SHIFRODEL_RUN_PROBLEM_LOG_H_
#define SHIFRODEL_RUN_PROBLEM_LOG_H_

#include <string>

#include "job/job_context.h"
#include "text/result.h"

namespace shifrodel {

inline constexpr char kProblemLogName[] = "fp.log";

// Creates or empties fp.log and sets ProblemCount to 0. Fails with the error
// report that refuses the run when the log cannot be had.
Result<void> OpenProblemLog(JobContext& job);

// Appends one line and counts one more problem. A failed write is kept in
// ProblemLogFailed and reported when the run has ended.
void LogProblem(JobContext& job, const std::string& source, const std::string& destination);

// Writes out and closes the log; deletes it when the run had no problems.
void CloseProblemLog(JobContext& job);

}  // namespace shifrodel

#endif  // SHIFRODEL_RUN_PROBLEM_LOG_H_
