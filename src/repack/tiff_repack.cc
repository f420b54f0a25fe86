// The repack job: walks the source tree, hands every TIFF file to the
// per-file repack, and ends with the caption and the exit after the run.
#include "repack/tiff_repack.h"

#include "job/exit_after_run.h"
#include "job/free_space_guard.h"
#include "job/source_walk.h"
#include "job/unexpected_failure.h"
#include "repack/repack_file.h"
#include "text/cp1251_literal.h"
#include "text/path_rules.h"
#include "text/scan_types.h"

namespace shifrodel {
namespace {

// Walks the tree in the order the file system lists each folder; every file
// passes the free-space guard, every TIFF file is repacked. Returns at once
// when the stop flag is set. A folder passed over and a TIFF file that
// cannot be taken are told as left, with the reason.
void RepackTree(JobContext& job, const std::string& folder, const RepackOutcomeFn& on_file) {
  SourceWalk walk(job, folder, RepackWalkRules());
  const auto tell_left = [&on_file](const WalkEntry& entry) {
    if (on_file) {
      on_file(
          {.path = entry.path, .result = TRepackResult::kLeft, .reason = entry.why, .note = {}});
    }
  };
  while (!job.state.StopRequested) {
    const std::optional<WalkEntry> entry = walk.Next();
    if (!entry) return;
    if (entry->kind == WalkEntry::kPassedOverFolder) {
      tell_left(*entry);
      continue;
    }
    RefreshFreeSpace(job, entry->path);
    if (!GuardFreeSpace(job, entry->path, TGuardActivity::gaRepack)) return;
    if (ScanTypeOf(entry->path) != ScanType::kTiff) continue;
    if (entry->kind == WalkEntry::kUnusableFile) {
      tell_left(*entry);
      continue;
    }
    const TRepackOutcome outcome =
        RepackTiffFile(job, entry->path, std::string(ExtractFileName(entry->path)));
    if (on_file) on_file(outcome);
  }
}

}  // namespace

void RunRepack(JobContext& job, const TRepackOptions& options) {
  job.state.StopRequested = false;
  std::string folder = options.SourceFolder;
  if (!folder.empty() && folder.back() != PathDelim()) folder += PathDelim();
  ResetFreeSpaceCache(job);
  job.window.SetBusyPointer(true);
  job.window.SetJobState(TJobState::kRepack);

  const std::string unexpected =
      WalkGuarded(job, [&] { RepackTree(job, folder, options.OnFileDone); });

  job.window.SetBusyPointer(false);
  job.window.SetJobState(TJobState::kIdle);
  const bool stopped = job.state.StopRequested;
  job.window.SetStatus(stopped ? "Прервано."_cp1251 : "Готово."_cp1251);
  job.window.SetTaskTitle("Шифродел"_cp1251);
  ExitAfterRun(job, options.ExitAfterRun, options.ExitOnlyIfNoProblems);
  if (!unexpected.empty()) job.window.ShowError(unexpected);
}

}  // namespace shifrodel
