/*
 * Shared machinery for the window tests: a Windows-1251 to QString conversion, message boxes
 * answered from a queued script, a converter that hands back each file's own bytes, and a
 * folder-browser hook. WindowHarness builds TfmMain from an environment of its own file system,
 * converter, INI path and worker count plus the system clock. Show() creates the window on demand,
 * and Destroy() (in the header) ends it. ScriptedBoxes and ScriptedFolderBrowser install their
 * hooks for as long as they live and clear them in their destructors.
 */
#include "window_harness.h"

#include "app/folder_browser.h"
#include "platform/clock.h"
#include "text/cp1251_codec.h"

namespace shifrodel::testing {

QString FromCp1251(std::string_view text) { return QString::fromStdU16String(Cp1251ToUtf16(text)); }

// Every box is recorded first, whether or not the script answers it. An empty script or a label
// the box lacks gets the escape button and raises the unexpected count.
int ScriptedBoxes::Press(const TBoxView& box) {
  shown_.push_back(box);
  if (script_.empty()) {
    ++unexpected_;
    return box.escape_button;
  }
  Step step = std::move(script_.front());
  script_.pop_front();
  if (step.on_shown) step.on_shown(box);
  // The answer is found by its label among the box's buttons; -1 means the label is absent.
  const int index = box.buttons.indexOf(step.button);
  if (index < 0) ++unexpected_;
  return index < 0 ? box.escape_button : index;
}

// The quality argument is ignored. The stamp is read before the bytes, and progress is reported
// once, after before_progress when it is set.
Conversion BytesConverter::Convert(const std::string& path, int, const ProgressFn& progress) {
  const std::optional<FileStamp> stamp = NativeFileSystem().GetFileStamp(path);
  std::optional<std::string> bytes = NativeFileSystem().ReadWholeFile(path);
  if (!bytes) return Conversion::Failed(ConversionFailure::kCannotOpen);
  if (before_progress) before_progress();
  if (progress) progress();
  Conversion result = Conversion::Converted(EncodedJpeg(*bytes));
  result.stamp = stamp;
  return result;
}

WindowHarness::WindowHarness() = default;
WindowHarness::~WindowHarness() = default;

void WindowHarness::WriteIni(const std::string& text) const {
  dir_.WriteFile("shifrodel.ini", text);
}

// Any window already built is replaced, and the old one is destroyed by the unique_ptr.
TfmMain& WindowHarness::Create() {
  window_ = std::make_unique<TfmMain>(
      MainWindowEnvironment{fs_, SystemClock(), converter_, ini_path(), workers_});
  return *window_;
}

TfmMain& WindowHarness::Show() {
  if (!window_) Create();
  window_->show();
  return *window_;
}

ScriptedFolderBrowser::ScriptedFolderBrowser(QString result) {
  // The lambda holds its own copy of the shared counter, so calls() sees every call made through
  // the hook.
  SetFolderBrowserHook([result, calls = calls_] {
    ++*calls;
    return result;
  });
}

ScriptedFolderBrowser::~ScriptedFolderBrowser() { SetFolderBrowserHook(nullptr); }

}  // namespace shifrodel::testing
