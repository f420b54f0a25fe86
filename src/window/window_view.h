// What the window's behaviour needs of a toolkit: drawing a control whose
// state changed, the message pump, modal boxes, the folder browser, the
// pointer, the task-bar title, bringing the window to the front and closing
// it. The Qt window implements it, the tests a scripted fake.
#ifndef SHIFRODEL_WINDOW_WINDOW_VIEW_H_
#define SHIFRODEL_WINDOW_WINDOW_VIEW_H_

#include <string>
#include <vector>

#include "window/window_controls.h"

namespace shifrodel {

enum class TBoxIcon { kNone, kError };

// A modal message box owned by the main window. Line breaks in `text` are
// single carriage returns (13).
struct TMessageBox {
  std::u16string caption;
  std::u16string text;
  TBoxIcon icon = TBoxIcon::kNone;
  std::vector<std::u16string> buttons;  // labels, first to last
  int default_button = 0;
  int escape_button = 0;
};

class WindowView {
 public:
  virtual ~WindowView() = default;

  // Shows `control` as the model now holds it (text, tick, colour, enabled,
  // visible, and the focus when the model gives it the focus).
  virtual void Draw(TControl control) = 0;
  // Handles every pending window message, then returns.
  virtual void PumpMessages() = 0;
  // Shows the box until the user presses a button; that button's index, or
  // the escape button's when the box was closed otherwise.
  virtual int ShowBox(const TMessageBox& box) = 0;
  // The platform's modal folder browser titled "Выбор папки", opened at the
  // computer level with nothing preselected; the chosen folder as the
  // platform gives it, empty after Cancel or for an item that is no folder.
  virtual std::u16string SelectFolder() = 0;
  // The busy pointer (an arrow with a small hourglass) or the normal one.
  virtual void SetBusyPointer(bool busy) = 0;
  // The text of the program's task-bar button.
  virtual void SetTaskTitle(const std::u16string& text) = 0;
  virtual void BringToFront() = 0;
  // Asks the window to close; the model's CloseQuery then decides.
  virtual void Close() = 0;
};

}  // namespace shifrodel

#endif  // SHIFRODEL_WINDOW_WINDOW_VIEW_H_
