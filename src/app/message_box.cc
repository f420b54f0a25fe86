// The message boxes on Qt: each job question becomes a QMessageBox with the
// Russian labels of its buttons, or is answered by the tests' hook; the
// error report and the About box go the same way.
#include "app/message_box.h"

#include <QPushButton>
#include <vector>

namespace shifrodel {
namespace {

MessageBoxHook* g_hook = nullptr;

// The jobs break lines with single carriage returns.
QString WithLineBreaks(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  return text;
}

class Box {
 public:
  Box(QWidget* owner, const QString& caption, const QString& text, QMessageBox::Icon icon)
      : box_(owner) {
    box_.setWindowTitle(caption);
    box_.setIcon(icon);
    box_.setTextFormat(Qt::PlainText);
    box_.setText(WithLineBreaks(text));
  }

  void AddButton(const QString& label, QMessageBox::ButtonRole role) {
    buttons_.push_back(box_.addButton(label, role));
  }

  void SetDefaultButton(int index) { box_.setDefaultButton(buttons_[index]); }

  void SetEscapeButton(int index) { box_.setEscapeButton(buttons_[index]); }

  // Shows the box, or lets the hook answer it; the index of the button pressed.
  int Run() {
    if (g_hook != nullptr) {
      const int pressed = g_hook->Press(View());
      const bool known = pressed >= 0 && pressed < static_cast<int>(buttons_.size());
      return known ? pressed : IndexOf(box_.escapeButton());
    }
    box_.exec();
    return IndexOf(box_.clickedButton());
  }

 private:
  int IndexOf(const QAbstractButton* button) const {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
      if (buttons_[i] == button) return static_cast<int>(i);
    }
    return IndexOf(box_.escapeButton());
  }

  TBoxView View() const {
    TBoxView view;
    view.caption = box_.windowTitle();
    view.text = box_.text();
    for (const QPushButton* button : buttons_) view.buttons << button->text();
    view.default_button = IndexOf(box_.defaultButton());
    view.escape_button = IndexOf(box_.escapeButton());
    view.icon = box_.icon();
    return view;
  }

  QMessageBox box_;
  std::vector<QPushButton*> buttons_;
};

}  // namespace

void SetMessageBoxHook(MessageBoxHook* hook) { g_hook = hook; }

int ShowMessageBox(QWidget* owner, const TMessageBox& message) {
  Box box(owner, QString::fromStdU16String(message.caption),
          QString::fromStdU16String(message.text),
          message.icon == TBoxIcon::kError ? QMessageBox::Critical : QMessageBox::NoIcon);
  for (const std::u16string& label : message.buttons) {
    box.AddButton(QString::fromStdU16String(label), QMessageBox::ActionRole);
  }
  box.SetDefaultButton(message.default_button);
  box.SetEscapeButton(message.escape_button);
  return box.Run();
}

}  // namespace shifrodel
