// What the window's behaviour asks of Qt: the message pump, the boxes, the
// folder browser, the pointer, the task-bar title, the front and the close.
// Qt gives every window a task-bar button of its own showing its caption, so
// there is no separate application button whose text could be set: the task
// title is kept as the application's display name (through the application
// name, which Qt does not append to captions, unlike an explicit display
// name).
#include <QApplication>
#include <QGuiApplication>

#include "app/folder_browser.h"
#include "app/main_window.h"
#include "app/message_box.h"

namespace shifrodel {

void TfmMain::PumpMessages() { QCoreApplication::processEvents(); }

int TfmMain::ShowBox(const TMessageBox& box) { return ShowMessageBox(this, box); }

std::u16string TfmMain::SelectFolder() { return shifrodel::SelectFolder(this).toStdU16String(); }

void TfmMain::SetBusyPointer(bool busy) {
  if (busy) {
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
  } else {
    QGuiApplication::restoreOverrideCursor();
  }
}

void TfmMain::SetTaskTitle(const std::u16string& text) {
  QCoreApplication::setApplicationName(QString::fromStdU16String(text));
}

void TfmMain::BringToFront() {
  raise();
  activateWindow();
}

void TfmMain::Close() { close(); }

}  // namespace shifrodel
