// The window's place: the first showing restores the stored one, and edge
// snapping keeps the window inside the screen's work area, both decided by
// the window's behaviour on the outer frame. On Windows every placement, the
// user's drags and the program's moves alike, passes WM_WINDOWPOSCHANGING,
// where the proposed position is adjusted before the move. Other platforms
// have no such message: the program's own moves are adjusted before they
// are made, and the user's moves once they have happened.
#include <QGuiApplication>
#include <QMoveEvent>
#include <QScreen>
#include <QWindow>

#include "app/main_window.h"

#ifdef Q_OS_WIN
#include <QtCore/qt_windows.h>
#endif

namespace shifrodel {
namespace {

TRect ToRect(const QRect& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }

}  // namespace

void TfmMain::FormShow() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const TPoint place = model_.FormShow(ToRect(QRect(frame_position_, frameGeometry().size())),
                                       ToRect(screen->availableGeometry()));
  move(place.x, place.y);
  // Also where it seems to stand already: a window whose place was never set
  // is placed by the window manager.
  if (QWindow* handle = windowHandle()) handle->setPosition(geometry().topLeft());
  frame_position_ = QPoint(place.x, place.y);
}

#ifdef Q_OS_WIN

// WMWindowPosChanging, in the system's own pixels.
bool TfmMain::nativeEvent(const QByteArray& type, void* message, qintptr* result) {
  const MSG* msg = static_cast<const MSG*>(message);
  if (type == "windows_generic_MSG" && msg->message == WM_WINDOWPOSCHANGING) {
    auto* pos = reinterpret_cast<WINDOWPOS*>(msg->lParam);
    RECT work;
    if (!(pos->flags & SWP_NOMOVE) && !::IsIconic(pos->hwnd) &&
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) {
      TRect frame{pos->x, pos->y, pos->cx, pos->cy};
      if (pos->flags & SWP_NOSIZE) {
        RECT now;
        ::GetWindowRect(pos->hwnd, &now);
        frame.width = now.right - now.left;
        frame.height = now.bottom - now.top;
      }
      const TPoint snapped = model_.WMWindowPosChanging(
          frame, {work.left, work.top, work.right - work.left, work.bottom - work.top});
      pos->x = snapped.x;
      pos->y = snapped.y;
      frame_position_ = QPoint(snapped.x, snapped.y);
    }
  }
  return QWidget::nativeEvent(type, message, result);
}

#else

void TfmMain::MoveWindow(QPoint top_left) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) {
    move(top_left);
    return;
  }
  QRect frame = frameGeometry();
  frame.moveTopLeft(top_left);
  const TPoint snapped =
      model_.WMWindowPosChanging(ToRect(frame), ToRect(screen->availableGeometry()));
  if (QPoint(snapped.x, snapped.y) != pos()) move(snapped.x, snapped.y);
  frame_position_ = QPoint(snapped.x, snapped.y);
}

void TfmMain::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (!shown_) return;  // the place is set when the window is first shown
  frame_position_ = pos();
  if (snapping_ || !isVisible()) return;
  snapping_ = true;
  MoveWindow(pos());
  snapping_ = false;
}

#endif

}  // namespace shifrodel
