// The copy run from start to end: it checks the folders and the prefix,
// opens fp.log, walks the source tree handing each file to the file step
// (with the conversions done ahead), then closes fp.log, sets the caption
// with the problem count, reports what could not be written, and closes
// the program after the run when asked to.
#include "run/copy_run.h"

#include <utility>

#include "job/exit_after_run.h"
#include "job/free_space_guard.h"
#include "job/source_walk.h"
#include "job/unexpected_failure.h"
#include "run/convert_ahead.h"
#include "run/file_step.h"
#include "run/lookahead_converter.h"
#include "run/problem_log.h"
#include "run/quality_text.h"
#include "run/run_roots.h"
#include "text/control_chars.h"
#include "text/cp1251_literal.h"
#include "text/path_rules.h"
#include "text/trim.h"

namespace shifrodel {
namespace {

// A destination folder that exists or could be created.
bool PrepareFolder(JobContext& job, const std::string& folder) {
  const std::string d = EndsWithPathDelim(folder) ? folder.substr(0, folder.size() - 1) : folder;
  if (d.empty()) return false;
  if (!job.fs.FolderExists(d)) job.fs.ForceFolders(d);
  return job.fs.FolderExists(d);
}

TRunOutcome Refuse(JobContext& job, const std::string& caption, TFolderField field) {
  job.window.SetStatus(caption);
  job.window.MarkField(field);
  return TRunOutcome::kRefused;
}

// The prefix field as the run reads it at every file: while the field holds
// control characters, the last prefix without them stays in force.
LiveField<std::string> UsablePrefix(LiveField<std::string> field, std::string last) {
  return [field = std::move(field), last = std::move(last)]() mutable {
    std::string prefix = field();
    if (!HasControlCharacters(prefix)) last = std::move(prefix);
    return last;
  };
}

// Puts the image layer's own converter back when the walk ends, however it
// ends.
class ConverterRestorer {
 public:
  explicit ConverterRestorer(ImageLayer& image) : image_(image), own_(image.converter()) {}
  ~ConverterRestorer() { image_.set_converter(own_); }
  ConverterRestorer(const ConverterRestorer&) = delete;
  ConverterRestorer& operator=(const ConverterRestorer&) = delete;

  JpegConverter& own() const { return own_; }

 private:
  ImageLayer& image_;
  JpegConverter& own_;
};

// The walk, handing every file to the file step; with several workers the
// coming files are converted ahead while the file step works.
void WalkAndProcess(JobContext& job, ImageLayer& image, const TRunOptions& options, int workers) {
  const ConverterRestorer restorer(image);
  std::optional<LookaheadConverter> ahead;
  if (workers > 1) {
    ahead.emplace(job.fs, restorer.own(), workers);
    image.set_converter(*ahead);
  }
  SourceWalk walk(job, options.SourceFolder, CopyRunWalkRules(options));
  DescriptionLists lists(job.fs);
  while (!job.state.StopRequested) {
    const std::optional<WalkEntry> entry = walk.Next();
    if (!entry) break;
    if (ahead) ConvertAhead(job, options, image.JpegQuality(), walk, *ahead);
    if (entry->kind != WalkEntry::kPassedOverFolder) job.window.PumpMessages();
    if (entry->kind == WalkEntry::kFile) {
      ProcessFile(job, image, options, lists, entry->path);
      if (ahead) ahead->Discard(entry->path);  // not needed after all
    } else if (entry->kind == WalkEntry::kPassedOverFolder || IsAcceptedSource(entry->path)) {
      // Never opened, never converted under a mangled name, never deleted:
      // the user is told which scan or folder was passed over.
      LogProblem(job, entry->path, "");
    }
  }
}

}  // namespace

TRunOutcome RunCopy(JobContext& job, ImageLayer& image, const TRunOptions& given, int workers) {
  if (Trim(given.SourceFolder).empty()) {
    return Refuse(job, "Выберите папку для обработки"_cp1251, TFolderField::kSource);
  }
  // A control character in a folder or the prefix would split every record
  // line that holds it, or add a line of its own. The miscellaneous folder
  // counts even while unused, since it may be switched on during the run.
  for (const auto& [text, field] : {std::pair{&given.SourceFolder, TFolderField::kSource},
                                    std::pair{&given.TargetFolder, TFolderField::kTarget},
                                    std::pair{&given.OtherFolder, TFolderField::kOther}}) {
    if (HasControlCharacters(*text)) {
      return Refuse(job, "Недопустимые символы в имени папки"_cp1251, field);
    }
  }
  const std::string prefix = given.DescriptionPrefix();
  if (HasControlCharacters(prefix)) {
    return Refuse(job, "Недопустимые символы в префиксе"_cp1251, TFolderField::kPrefix);
  }
  TRunOptions options = given;
  options.DescriptionPrefix = UsablePrefix(given.DescriptionPrefix, prefix);

  const bool copy_other = options.CopyOther();
  const std::string no_target = "Выберите результирующую папку"_cp1251;
  const std::string no_other = "Выберите результирующую папку \"Разное\""_cp1251;
  // A destination that names no place is refused before any folder is made.
  if (options.DestinationsMustBeAbsolute) {
    if (!IsAbsolutePath(options.TargetFolder)) {
      return Refuse(job, no_target, TFolderField::kTarget);
    }
    if (copy_other && !IsAbsolutePath(options.OtherFolder)) {
      return Refuse(job, no_other, TFolderField::kOther);
    }
  }
  if (!PrepareFolder(job, options.TargetFolder)) {
    return Refuse(job, no_target, TFolderField::kTarget);
  }
  if (copy_other && !PrepareFolder(job, options.OtherFolder)) {
    return Refuse(job, no_other, TFolderField::kOther);
  }
  const int quality = ParseQuality(options.QualityText);
  job.window.SetQualityText(std::to_string(quality) + "%");
  image.SetJpegQuality(quality);
  if (const Result<void> opened = OpenProblemLog(job); !opened) {
    job.window.ShowError(opened.why());
    return TRunOutcome::kRefused;
  }
  job.state.UndescribedFiles.clear();
  SetRunRoots(job.state, options);

  job.window.SetJobState(TJobState::kCopyRun);
  job.state.StopRequested = false;
  job.state.CleanedFolders.clear();
  ResetFreeSpaceCache(job);
  job.window.SetStatus("Обработка..."_cp1251);
  job.window.SetBusyPointer(true);

  const Result<void> walked =
      WalkGuarded(job, [&] { WalkAndProcess(job, image, options, workers); });

  job.window.SetJobState(TJobState::kIdle);
  CloseProblemLog(job);
  std::string caption = job.state.StopRequested ? "Прервано."_cp1251 : "Готово."_cp1251;
  job.window.SetTaskTitle("Шифродел"_cp1251);
  if (job.state.ProblemCount > 0)
    caption += " Проблем "_cp1251 + std::to_string(job.state.ProblemCount);
  job.window.SetStatus(caption);
  job.window.SetBusyPointer(false);
  if (job.state.ProblemLogFailed) {
    job.window.ShowError("Не все проблемы удалось записать в fp.log."_cp1251);
  }
  if (!job.state.UndescribedFiles.empty()) {
    job.window.ShowError("Не все описания удалось записать в descript.ion."_cp1251);
  }
  if (!walked) job.window.ShowError(walked.why());
  ExitAfterRun(job, options.ExitAfterRun, options.ExitOnlyIfNoProblems);
  return job.state.StopRequested ? TRunOutcome::kStopped : TRunOutcome::kFinished;
}

}  // namespace shifrodel
