// The scripted view and the model harness of the window's tests.
#include "scripted_view.h"

#include "text/cp1251_codec.h"
#include "text/cp1251_literal.h"
#include "text/path_rules.h"

namespace shifrodel::testing {

using shifrodel::operator""_cp1251;

// Turns Windows-1251 bytes into the UTF-16 text that the controls hold.
std::u16string U16(std::string_view cp1251) { return Cp1251ToUtf16(cp1251); }

// Goes through Windows-1251 to UTF-8, so that failure messages print readable text.
std::string Utf8(const std::u16string& text) {
  std::string cp1251;
  Utf16ToCp1251(text, &cp1251);
  return Cp1251ToUtf8(cp1251);
}

void ScriptedView::PumpMessages() {
  if (on_pump_) {
    // The action is copied before it runs, because it may call OnPump and replace or clear
    // on_pump_ while it is still running.
    const std::function<void()> action = on_pump_;
    action();
  }
}

// Every box is recorded; the front scripted answer is used up even when no button carries that
// label, and a box left unanswered counts as unexpected and returns its escape button.
int ScriptedView::ShowBox(const TMessageBox& box) {
  boxes_.push_back(box);
  if (!answers_.empty()) {
    const std::u16string answer = answers_.front();
    answers_.pop_front();
    for (std::size_t i = 0; i < box.buttons.size(); ++i) {
      if (box.buttons[i] == answer) return static_cast<int>(i);
    }
  }
  ++unexpected_boxes_;
  return box.escape_button;
}

std::u16string ScriptedView::SelectFolder() {
  ++browsed_;
  // An empty script gives an empty result, as a cancelled browser does; every call is counted.
  if (folders_.empty()) return u"";
  const std::u16string result = folders_.front();
  folders_.pop_front();
  return result;
}

void ScriptedView::Close() {
  // Without an attached model, or when CloseQuery refuses, the view stays open.
  if (model_ != nullptr && model_->CloseQuery()) closed_ = true;
}

// fs_ is declared before converter_, so it exists when the converter is built over it.
ModelHarness::ModelHarness() : converter_(fs_) {}

// May be called again after Destroy: the new model loads the settings from the same INI file.
MainWindowModel& ModelHarness::Create() {
  model_ = std::make_unique<MainWindowModel>(
      MainWindowEnvironment{fs_, clock_, converter_, dir_ / "shifrodel.ini", 1});
  view_.Attach(*model_);
  return *model_;
}

void ModelHarness::Destroy(TPoint position) {
  // FormDestroy writes the settings back before the model is released; model() is invalid
  // afterwards.
  model_->FormDestroy(position);
  model_.reset();
}

bool ModelHarness::Press(TKey key, TControl focus) {
  model_->FocusMoved(focus);
  return model_->KeyDown(key);
}

void ModelHarness::PrepareCopyRun() {
  for (const char* sheet : {"1", "2", "3"}) {
    // Each scan holds its sheet number as its only bytes, so a test can tell which file a written
    // copy came from.
    dir_.WriteFile(JoinPath("src", "ф 12 оп 1 д 1 л "_cp1251 + sheet + ".jpg"), sheet);
  }
  model_->TextEdited(TControl::edDirSrc, U16(dir_ / "src"));
  model_->TextEdited(TControl::edDirDest, U16(dir_ / "dst"));
  model_->TextEdited(TControl::edDirDestOther, U16(dir_ / "misc"));
}

}  // namespace shifrodel::testing
