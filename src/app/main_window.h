// TfmMain, the program's one window on Qt: it creates the controls, forwards
// their events to the window's behaviour (MainWindowModel) and draws the
// state that the behaviour holds. It is the behaviour's view: boxes, the
// folder browser, the pointer, the task-bar title and the message pump.
#ifndef SHIFRODEL_APP_MAIN_WINDOW_H_
#define SHIFRODEL_APP_MAIN_WINDOW_H_

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QWidget>
#include <array>
#include <string>
#include <vector>

#include "app/up_down_arrows.h"
#include "window/main_window_model.h"
#include "window/window_view.h"

namespace shifrodel {

class TfmMain : public QWidget, public WindowView {
  Q_OBJECT

 public:
  // Creation: the behaviour loads the settings, then the controls are built
  // and drawn.
  explicit TfmMain(const MainWindowEnvironment& environment, QWidget* parent = nullptr);
  // Destruction: the behaviour writes every setting back.
  ~TfmMain() override;

  MainWindowModel& model() { return model_; }
  // How much the design layout was enlarged so that no caption is clipped.
  double layout_scale() const { return scale_; }
  static QColor Colour(TFieldColour colour);

  // The view of the behaviour.
  void Draw(TControl control) override;
  void PumpMessages() override;
  int ShowBox(const TMessageBox& box) override;
  std::u16string SelectFolder() override;
  void SetBusyPointer(bool busy) override;
  void SetTaskTitle(const std::u16string& text) override;
  void BringToFront() override;
  void Close() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
#ifdef Q_OS_WIN
  bool nativeEvent(const QByteArray& type, void* message, qintptr* result) override;
#else
  void moveEvent(QMoveEvent* event) override;
#endif

 private:
  struct Placed {
    QWidget* control;
    QRect design;
    bool auto_size;  // a label: as large as its text
  };

  // Building the window (main_window_layout.cc).
  void CreateControls();
  void CreateBand();
  void CreateGroupBoxes();
  QPushButton* AddButton(TControl id, const char* name, const QString& caption, const QString& hint,
                         QRect place);
  QLabel* AddLabel(QWidget* parent, const char* name, const QString& caption, QPoint place);
  QLineEdit* AddEdit(TControl id, const char* name, QRect place);
  QToolButton* AddFolderButton(const char* name, QRect place);
  QCheckBox* AddCheckBox(TControl id, const char* name, const QString& caption, const QString& hint,
                         QRect place);
  QRadioButton* AddRadioButton(TControl id, QGroupBox* group, const char* name,
                               const QString& caption, const QString& hint, QRect place);
  void Register(TControl id, QWidget* control);
  void Place(QWidget* control, QRect design, bool auto_size = false);
  void ApplyLayout();
  void SetTabOrder();
  void ConnectHandlers();

  QWidget* Widget(TControl control) const { return widgets_[static_cast<int>(control)]; }
  // The control of a widget; fmMain for one the behaviour does not know.
  TControl ControlOf(const QWidget* widget) const;

  // The window's place (main_window_snap.cc): FormShow moves it to the
  // stored place, snapped by the behaviour before the move.
  void FormShow();
#ifndef Q_OS_WIN
  // Moves the window to `top_left` snapped to the work area: moveEvent
  // snaps each move once it has happened.
  void MoveWindow(QPoint top_left);
#endif

  MainWindowModel model_;
  // Where the frame stands: pos() as it was at the last move. Under a window
  // manager Qt learns the frame's size after the window has been placed,
  // without a move, and pos() then reads the frame's size off a place that
  // was the frame's already.
  QPoint frame_position_;
  std::array<QWidget*, kControlCount> widgets_{};
  std::vector<Placed> placed_;
  QMetaObject::Connection focus_tracking_;
  double scale_ = 1.0;
  bool shown_ = false;
#ifndef Q_OS_WIN
  bool snapping_ = false;  // inside the move that snapping makes
#endif

  UpDownArrows* udPack_ = nullptr;
  QToolButton* sbDirSrc_ = nullptr;
  QToolButton* sbDirDest_ = nullptr;
  QToolButton* sbDirDestOther_ = nullptr;
};

}  // namespace shifrodel

#endif  // SHIFRODEL_APP_MAIN_WINDOW_H_
