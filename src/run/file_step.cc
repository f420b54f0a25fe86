// The file step: target path, policy, free-space guard, conversion or copy
// with rereads of a source that changed, the question about damaged
// sources, and the line in descript.ion or in fp.log.
#include "run/file_step.h"

#include <algorithm>
#include <optional>
#include <string>

#include "cipher/target_path.h"
#include "descr/description_list.h"
#include "job/free_space_guard.h"
#include "platform/temporary_files.h"
#include "run/existing_file_policy.h"
#include "run/problem_log.h"
#include "text/cp1251_literal.h"
#include "text/path_rules.h"
#include "text/scan_types.h"

namespace shifrodel {
namespace {

constexpr std::size_t kMaxCaption = 1024;

// How often a damaged source that changed while it was read is read again
// before the user is asked about it.
constexpr int kMaxRereads = 3;

// The destination, quoted when it holds a space, then the source with the
// prefix in front.
std::string Description(const std::string& destination, const std::string& prefix,
                        const std::string& source) {
  std::string text =
      destination.find(' ') == std::string::npos ? destination : '"' + destination + '"';
  text += ' ';
  if (!prefix.empty()) text += prefix + '\\';
  text += source;
  return text;
}

void ShowProgress(JobContext& job, const std::string& source) {
  std::string_view shown = source;
  shown.remove_prefix(std::min(job.state.SourceRoot.size(), shown.size()));
  job.window.SetStatus(std::string(shown.substr(0, kMaxCaption)));
  job.window.SetTaskTitle(std::string(ExtractFileName(source)));
}

// Why a source that is not damaged could not be converted.
std::string WhyNotConverted(const ImageLayer& image) {
  switch (image.LoadFailure()) {
    case ConversionFailure::kUnsupported:
      return image.LoadFailureReason();
    case ConversionFailure::kCannotOpen:
      return "файл не открывается"_cp1251;
    case ConversionFailure::kOutOfMemory:
      return "не хватило памяти"_cp1251;
    case ConversionFailure::kNone:
    case ConversionFailure::kBadImage:
      break;
  }
  return {};
}

// Whether the file at a path is the one that the last load read.
enum class TSameFile { kSame, kChanged, kUnknown };

TSameFile CompareWithLoaded(JobContext& job, const ImageLayer& image, const std::string& source) {
  const std::optional<FileStamp> now = job.fs.GetFileStamp(source);
  if (!now.has_value() || !image.LoadStamp().has_value()) return TSameFile::kUnknown;
  return *now == *image.LoadStamp() ? TSameFile::kSame : TSameFile::kChanged;
}

// Asks whether to delete a source judged damaged. True when the step is
// done with it; false when the file was replaced while the question stood
// (the user may take a while, and a rescan may come meanwhile): it is not
// deleted but converted anew, and a damaged version asked about anew. A
// file gone, or one whose stamp cannot be read, is left as it is.
bool AskAboutDamagedSource(JobContext& job, const ImageLayer& image, const std::string& source) {
  const TAnswer answer =
      job.window.Ask("Невозможно прочитать файл. Возможно, файл повреждён:\r"_cp1251 + source +
                         "\r\rУдалить файл?"_cp1251,
                     TQuestionButtons::kYesNoCancel);
  if (answer == TAnswer::kCancel) job.state.StopRequested = true;
  if (answer != TAnswer::kYes) return true;
  switch (CompareWithLoaded(job, image, source)) {
    case TSameFile::kSame:
      job.fs.DeleteFile(source);
      return true;
    case TSameFile::kChanged:
      return false;
    case TSameFile::kUnknown:
      break;
  }
  return true;
}

// Converts the source into the destination; false when it could not be
// opened or converted, or the file not written: the destination then holds
// what it held (saves are atomic), and the file is a problem of the run. A
// damaged source the user was asked about is not such a failure.
bool Convert(JobContext& job, ImageLayer& image, const std::string& source,
             const std::string& destination) {
  int rereads = 0;
  for (;;) {
    image.LoadImageFile(source);
    if (!image.IoFailed()) break;
    // Only a damaged image is offered for deletion: a file that could not
    // be opened, did not fit in memory, or is of a kind not converted here
    // may be a good scan. The user is told why it was passed over.
    if (image.LoadFailure() != ConversionFailure::kBadImage) {
      job.window.NoteProblem("Файл не преобразован ("_cp1251 + WhyNotConverted(image) +
                             "):\r"_cp1251 + source);
      return false;
    }
    // The question concerns the file as it is now: one that changed while
    // it was read (a scan still being written) is read again, a few times
    // at most, so that a file that never rests cannot hold the run.
    if (CompareWithLoaded(job, image, source) == TSameFile::kChanged && rereads++ < kMaxRereads) {
      continue;
    }
    if (AskAboutDamagedSource(job, image, source)) return true;
  }
  for (;;) {
    image.SaveJpegFile(destination);
    if (!image.IoFailed()) return true;
    const TAnswer answer = job.window.Ask(
        "Невозможно сохранить файл:\r"_cp1251 + destination + "\r\rПовторить сохранение?"_cp1251,
        TQuestionButtons::kYesNoCancel);
    if (answer == TAnswer::kYes) continue;
    if (answer == TAnswer::kCancel) job.state.StopRequested = true;
    return false;
  }
}

}  // namespace

bool IsAcceptedSource(std::string_view source_path) { return ScanTypeOf(source_path).has_value(); }

bool IsJpegSource(std::string_view source_path) {
  return ScanTypeOf(source_path) == ScanType::kJpeg;
}

void ProcessFile(JobContext& job, ImageLayer& image, const TRunOptions& options,
                 DescriptionLists& lists, const std::string& source_path) {
  const std::string prefix = options.DescriptionPrefix();
  UpdateFreeSpaceLabel(job);
  const TargetRoots roots{job.state.SourceRoot, job.state.TargetRoot, job.state.OtherRoot};
  std::optional<std::string> destination = BuildTargetPath(source_path, roots, options.CopyOther());
  if (!destination || !IsAcceptedSource(source_path)) return;

  ShowProgress(job, source_path);
  const std::string folder(ExtractFileFolder(*destination));
  job.fs.ForceFolders(folder);
  // The first file of a run that goes to a folder clears it of the leftovers
  // of an earlier run killed while writing there.
  if (job.state.CleanedFolders.insert(folder).second) RemoveLeftoverTemporaries(job.fs, folder);
  const TPolicyDecision decision =
      ApplyExistingFilePolicy(job, options, source_path, &*destination);
  // The run's own output met again already names its true origin.
  if (decision == TPolicyDecision::kIsSource) return;
  // A file of the source tree is never written over, nor described as a
  // copy of another: both files stay as they are, and the user is told.
  if (decision == TPolicyDecision::kSourceTreeFile) {
    LogProblem(job, source_path, *destination);
    return;
  }

  RefreshFreeSpace(job, *destination);
  if (!GuardFreeSpace(job, *destination, TGuardActivity::gaCopy)) return;

  bool failed = false;
  if (decision == TPolicyDecision::kWrite) {
    // "Copy as is" is for JPEG files: any other source is converted, since
    // its bytes under a ".jpg" name would not be a JPEG file.
    if (options.JpegHandling() == TJpegHandling::jhCopy && IsJpegSource(source_path)) {
      failed = !job.fs.CopyFile(source_path, *destination);
    } else {
      failed = !Convert(job, image, source_path, *destination);
    }
  }

  // A file at the destination after a skip or a damaged source is described
  // as coming from this source; after a failure it keeps its own record.
  if (!failed && job.fs.FileExists(*destination)) {
    // A list that cannot be written costs the file nothing but its line;
    // the run names such files when it has ended.
    if (!lists.Describe(*destination, Description(*destination, prefix, source_path))) {
      job.state.UndescribedFiles.push_back(*destination);
    }
  } else {
    LogProblem(job, source_path, *destination);
  }
}

}  // namespace shifrodel
