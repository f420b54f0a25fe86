// TfmMain on Win32: the program's one window made of the system's own
// controls. It creates them, forwards their notifications to the window's
// behaviour (MainWindowModel) and draws the state the behaviour holds; it is
// the behaviour's view: boxes, the folder browser, the pointer, the task-bar
// title and the message pump.
#ifndef SHIFRODEL_WIN32_MAIN_WINDOW_H_
#define SHIFRODEL_WIN32_MAIN_WINDOW_H_

#include <windows.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "win32/controls.h"
#include "win32/win32_text.h"
#include "window/main_window_model.h"
#include "window/window_view.h"

namespace shifrodel {

// A GDI object deleted with its owner.
struct GdiObjectDeleter {
  void operator()(HGDIOBJ object) const { ::DeleteObject(object); }
};
using UniqueFont = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectDeleter>;
using UniqueBrush = std::unique_ptr<std::remove_pointer_t<HBRUSH>, GdiObjectDeleter>;

class TfmMain : public WindowView {
 public:
  // Creation: the behaviour loads the settings, then the window and its
  // controls are created and drawn. `valid()` tells whether the system made
  // the window.
  explicit TfmMain(const MainWindowEnvironment& environment);
  // Destruction: the behaviour writes every setting back.
  ~TfmMain() override;
  TfmMain(const TfmMain&) = delete;
  TfmMain& operator=(const TfmMain&) = delete;

  bool valid() const { return window_ != nullptr; }
  // Shows the window at its stored place and runs the message loop until the
  // window is closed; the exit code.
  int Run();

  // The view of the behaviour.
  void Draw(TControl control) override;
  void PumpMessages() override;
  int ShowBox(const TMessageBox& box) override;
  std::u16string SelectFolder() override;
  void SetBusyPointer(bool busy) override;
  void SetTaskTitle(const std::u16string& text) override;
  void BringToFront() override;
  void Close() override;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);

  void CreateFonts();
  void CreateControls();
  void LayOut();
  void AddHint(HWND control, const wchar_t* hint);
  int Scaled(int design) const { return MulDiv(design, dpi_, 96); }
  HWND HandleOf(TControl control) const { return handles_[static_cast<int>(control)]; }
  // The model's control shown by `window`; fmMain for one it does not know.
  TControl ControlOf(HWND window) const;

  void OnCommand(int code, HWND control);
  // A key that the window acts on itself, before the dialog keys; true when
  // it was consumed.
  bool PreTranslateKey(const MSG& message);
  // Dispatches one message through the dialog keys; false on WM_QUIT.
  void Dispatch(MSG& message);
  void FormShow();
  void SnapPosition(WINDOWPOS& position) const;

  MainWindowModel model_;
  HWND application_ = nullptr;  // the hidden window that holds the task title
  HWND window_ = nullptr;
  HWND tooltip_ = nullptr;
  int dpi_ = 96;
  UniqueFont font_;
  UniqueFont bold_font_;
  UniqueBrush yellow_;
  std::vector<HWND> children_;  // one per entry of Win32Controls()
  std::array<HWND, kControlCount> handles_{};
  bool drawing_ = false;  // inside Draw: the notifications are the model's own
};

}  // namespace shifrodel

#endif  // SHIFRODEL_WIN32_MAIN_WINDOW_H_
