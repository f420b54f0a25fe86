// A view for the window model's tests: it keeps no widgets, records what the
// model asked of it, answers boxes and the folder browser from a script, and
// runs a test's action at every message pump (where a job lets the window
// take clicks). A window over a temporary folder with its INI file there.
#ifndef SHIFRODEL_TESTS_WINDOW_SCRIPTED_VIEW_H_
#define SHIFRODEL_TESTS_WINDOW_SCRIPTED_VIEW_H_

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/fake_clock.h"
#include "support/fake_converter.h"
#include "support/faulty_file_system.h"
#include "support/temp_dir.h"
#include "support/working_folder.h"
#include "text/cp1251_codec.h"
#include "window/main_window_model.h"
#include "window/window_view.h"

namespace shifrodel::testing {

class ScriptedView : public WindowView {
 public:
  void Attach(MainWindowModel& model) {
    model_ = &model;
    model.Attach(*this);
  }

  // The next box is answered with the button of this label.
  void Answer(const std::u16string& button) { answers_.push_back(button); }
  // The next folder browsers give these raw results.
  void Browse(const std::u16string& result) { folders_.push_back(result); }
  // Runs at every pump; the action may replace itself.
  void OnPump(std::function<void()> action) { on_pump_ = std::move(action); }

  void Draw(TControl control) override { drawn_.push_back(control); }
  void PumpMessages() override;
  int ShowBox(const TMessageBox& box) override;
  std::u16string SelectFolder() override;
  void SetBusyPointer(bool busy) override { busy_ = busy; }
  void SetTaskTitle(const std::u16string& text) override { task_title_ = text; }
  void BringToFront() override { ++brought_to_front_; }
  // As a toolkit window does: asks the model whether it may close.
  void Close() override;

  const std::vector<TControl>& drawn() const { return drawn_; }
  void ClearDrawn() { drawn_.clear(); }
  const std::vector<TMessageBox>& boxes() const { return boxes_; }
  int unexpected_boxes() const { return unexpected_boxes_; }
  int browsed() const { return browsed_; }
  bool busy() const { return busy_; }
  const std::u16string& task_title() const { return task_title_; }
  int brought_to_front() const { return brought_to_front_; }
  bool closed() const { return closed_; }

 private:
  MainWindowModel* model_ = nullptr;
  std::deque<std::u16string> answers_;
  std::deque<std::u16string> folders_;
  std::function<void()> on_pump_;
  std::vector<TControl> drawn_;
  std::vector<TMessageBox> boxes_;
  int unexpected_boxes_ = 0;
  int browsed_ = 0;
  bool busy_ = false;
  std::u16string task_title_;
  int brought_to_front_ = 0;
  bool closed_ = false;
};

// A model with its view over a temporary folder ("shifrodel.ini" there), the
// native file system behind a fault injector, and a converter that writes a
// file's own bytes.
class ModelHarness {
 public:
  ModelHarness();

  TempDir& dir() { return dir_; }
  FaultyFileSystem& fs() { return fs_; }
  ScriptedView& view() { return view_; }
  void WriteIni(const std::string& text) const { dir_.WriteFile("shifrodel.ini", text); }
  std::string ReadIni() const { return dir_.ReadFile("shifrodel.ini"); }

  // Creates the model (its settings loaded) and attaches the view.
  MainWindowModel& Create();
  MainWindowModel& model() { return *model_; }
  // Destroys the model as the window's destruction does, at `position`.
  void Destroy(TPoint position = kFirstPosition);

  const TControlState& State(TControl control) const { return model_->State(control); }
  // Gives a control the focus and presses a key there, as the user does.
  bool Press(TKey key, TControl focus);

  // A tree of three scans with a cipher, and the folders pointed at it.
  void PrepareCopyRun();

 private:
  TempDir dir_;
  // A run writes fp.log into the working folder: each test has its own, so
  // that test programs running side by side never share one.
  ScopedWorkingFolder here_{Cp1251ToUtf16(dir_.path())};
  FaultyFileSystem fs_;
  FakeClock clock_;
  FakeConverter converter_;
  ScriptedView view_;
  std::unique_ptr<MainWindowModel> model_;
};

// Text for the tests' expectations and messages.
std::u16string U16(std::string_view cp1251);
std::string Utf8(const std::u16string& text);

}  // namespace shifrodel::testing

#endif  // SHIFRODEL_TESTS_WINDOW_SCRIPTED_VIEW_H_
