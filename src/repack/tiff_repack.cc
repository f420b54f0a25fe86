// The repack job: walks the source tree, hands every TIFF file to the
// per-file repack, and ends with the caption and the exit after the run.
#include "repack/tiff_repack.h"

#include <cstdint>
#include <optional>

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

// How far ahead of the current file the walk is searched for TIFF files to
// re-encode ahead.
constexpr std::size_t kSearchAhead = 64;

// The largest file re-encoded ahead. A larger one is re-encoded at its own
// turn, so that Stop never waits long for work ahead that is under way.
constexpr std::int64_t kLargestAhead = std::int64_t{256} << 20;

// Whether a file may be re-encoded ahead: it is no larger than the above,
// and the temporary files of all the files in flight, were each twice as
// large as it (an LZW version of noise is somewhat larger), would fill at
// most a quarter of the room last measured. Near the guard's limit nothing
// is written ahead; a disk that cannot be measured holds nothing back.
bool RoomAhead(JobContext& job, const std::string& path, std::size_t in_flight) {
  if (!job.state.FreeSpaceUnknown && job.state.FreeSpaceMb <= 0) return false;
  const std::optional<std::int64_t> size = job.fs.FileSize(path);
  if (!size || *size > kLargestAhead) return false;
  if (job.state.FreeSpaceUnknown) return true;
  const std::int64_t free_bytes = std::int64_t{job.state.FreeSpaceMb} << 20;
  return *size * 2 * static_cast<std::int64_t>(in_flight) <= free_bytes / 4;
}

// Queues coming TIFF files of the walk for re-encoding ahead while it can
// take more. Runs on the main thread.
void ReencodeAhead(JobContext& job, SourceWalk& walk, TiffWorkAhead& ahead, std::size_t in_flight) {
  for (std::size_t i = 0; i < kSearchAhead && ahead.CanTakeMore(); ++i) {
    const WalkEntry* entry = walk.Peek(i);
    if (entry == nullptr) return;
    if (entry->kind != WalkEntry::kFile || ScanTypeOf(entry->path) != ScanType::kTiff ||
        ahead.Holds(entry->path) || !RoomAhead(job, entry->path, in_flight)) {
      continue;
    }
    ahead.Add(entry->path,
              [&fs = job.fs, path = entry->path] { return ReencodeTiffAhead(fs, path); });
  }
}

// Walks the tree in the order the file system lists each folder; every file
// passes the free-space guard, every TIFF file is repacked. Returns at once
// when the stop flag is set. A folder passed over and a TIFF file that
// cannot be taken are told as left, with the reason.
void RepackTree(JobContext& job, const std::string& folder, const RepackOutcomeFn& on_file,
                int workers) {
  SourceWalk walk(job, folder, RepackWalkRules());
  // Ends the work ahead when the walk ends, however it ends: nothing of it
  // runs on, and what it wrote goes.
  std::optional<TiffWorkAhead> ahead;
  const std::size_t in_flight = static_cast<std::size_t>(workers) + 1;
  if (workers > 1) ahead.emplace(workers, in_flight);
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
    if (ahead) ReencodeAhead(job, walk, *ahead, in_flight);
    const TRepackOutcome outcome = RepackTiffFile(
        job, entry->path, std::string(ExtractFileName(entry->path)), ahead ? &*ahead : nullptr);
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

  const Result<void> walked =
      WalkGuarded(job, [&] { RepackTree(job, folder, options.OnFileDone, options.Workers); });

  job.window.SetBusyPointer(false);
  job.window.SetJobState(TJobState::kIdle);
  const bool stopped = job.state.StopRequested;
  job.window.SetStatus(stopped ? "Прервано."_cp1251 : "Готово."_cp1251);
  job.window.SetTaskTitle("Шифродел"_cp1251);
  ExitAfterRun(job, options.ExitAfterRun, options.ExitOnlyIfNoProblems);
  if (!walked) job.window.ShowError(walked.why());
}

}  // namespace shifrodel
