// The window's message boxes on Qt, with the caption, text, icon and buttons
// that the window's behaviour gives (carriage returns shown as line breaks). Tests
// install a hook that sees each box as it would be shown and presses one of
// its buttons instead of the user.
#ifndef SHIFRODEL_APP_MESSAGE_BOX_H_
#define SHIFRODEL_APP_MESSAGE_BOX_H_

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include "window/window_view.h"

namespace shifrodel {

// A box as the user would see it.
struct TBoxView {
  QString caption;
  QString text;
  QStringList buttons;  // labels, first to last
  int default_button = -1;
  int escape_button = -1;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};

class MessageBoxHook {
 public:
  virtual ~MessageBoxHook() = default;
  // The index of the button to press.
  virtual int Press(const TBoxView& box) = 0;
};

// While a hook is set, boxes are not shown: the hook answers them. nullptr
// shows them to the user again.
void SetMessageBoxHook(MessageBoxHook* hook);

// Shows `box` owned by `owner`; the index of the button pressed.
int ShowMessageBox(QWidget* owner, const TMessageBox& box);

}  // namespace shifrodel

#endif  // SHIFRODEL_APP_MESSAGE_BOX_H_
