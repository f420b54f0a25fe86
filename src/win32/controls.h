// The native window's controls as they are laid out: kind, design place at
// 96 dpi in the client area, caption, hint and the window-model control each
// one shows. Listed in the tab order, so that creating them in this order
// gives the window its tab order.
#ifndef SHIFRODEL_WIN32_CONTROLS_H_
#define SHIFRODEL_WIN32_CONTROLS_H_

#include <optional>
#include <span>

#include "window/window_controls.h"

namespace shifrodel {

class MainWindowModel;

enum class TWin32Kind {
  kLabel,
  kEdit,
  kButton,      // a push button; btRun is the default one, btClose the cancel one
  kFlatButton,  // takes no focus; `click` handles it
  kCheckBox,
  kRadioButton,  // the first one of a group starts it
  kGroupBox,
  kUpDown,
};

struct TWin32Control {
  TWin32Kind kind;
  const wchar_t* name;
  std::optional<TControl> control;  // the model's control, when it has state
  int left;
  int top;
  int width;   // 0: a label as wide as its text
  int height;  // 0: a label as high as its text
  const wchar_t* caption;
  const wchar_t* hint;  // nullptr: none
  bool bold = false;
  bool group_start = false;  // a radio button that starts its group
  // A flat button's handler: it has no state, so the model knows it by this.
  void (MainWindowModel::*click)() = nullptr;
};

inline constexpr int kDesignClientWidth = 418;
inline constexpr int kDesignClientHeight = 395;

std::span<const TWin32Control> Win32Controls();

}  // namespace shifrodel

#endif  // SHIFRODEL_WIN32_CONTROLS_H_
