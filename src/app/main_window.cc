// The window's life on Qt and the drawing of the behaviour's state: every
// control shows what the behaviour holds, and every event of a control goes
// to the behaviour.
#include "app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>

namespace shifrodel {
namespace {

QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }

}  // namespace

TfmMain::TfmMain(const MainWindowEnvironment& environment, QWidget* parent)
    : QWidget(parent), model_(environment) {
  setObjectName("fmMain");
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                 Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  widgets_[static_cast<int>(TControl::fmMain)] = this;
  CreateControls();
  // The first place is set when the window is first shown: a place set
  // before the window exists is taken for the frame's and moved by a frame
  // that Qt only guesses.
  frame_position_ = QPoint(kFirstPosition.x, kFirstPosition.y);
  setAcceptDrops(true);
  model_.Attach(*this);
  ConnectHandlers();
}

TfmMain::~TfmMain() {
  disconnect(focus_tracking_);
  model_.FormDestroy({frame_position_.x(), frame_position_.y()});
}

TControl TfmMain::ControlOf(const QWidget* widget) const {
  for (int i = 0; i < kControlCount; ++i) {
    if (widgets_[i] == widget && widget != nullptr) return static_cast<TControl>(i);
  }
  return TControl::fmMain;
}

QColor TfmMain::Colour(TFieldColour colour) {
  switch (colour) {
    case TFieldColour::kWindow:
      return QApplication::palette().color(QPalette::Base);
    case TFieldColour::kBtnFace:
      return QApplication::palette().color(QPalette::Button);
    case TFieldColour::kYellow:
      break;
  }
  return QColor(255, 255, 0);
}

void TfmMain::Draw(TControl control) {
  QWidget* widget = Widget(control);
  if (widget == nullptr) return;
  const TControlState& state = model_.State(control);
  if (control == TControl::fmMain) {
    setWindowTitle(Q(state.text));
    return;
  }
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    if (edit->text() != Q(state.text)) edit->setText(Q(state.text));
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, Colour(state.colour));
    edit->setPalette(palette);
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(Q(state.text));
    label->adjustSize();
  } else if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
    // Exclusive buttons cannot be cleared; the group may have none selected.
    radio->setAutoExclusive(false);
    radio->setChecked(state.checked);
    radio->setAutoExclusive(true);
    radio->setFocusPolicy(state.tab_stop ? Qt::StrongFocus : Qt::ClickFocus);
  } else if (auto* box = qobject_cast<QCheckBox*>(widget)) {
    box->setChecked(state.checked);
  }
  widget->setEnabled(state.enabled);
  widget->setVisible(state.visible);
  if (model_.focus() == control && state.visible && state.enabled && focusWidget() != widget) {
    widget->setFocus();
  }
}

void TfmMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
}

// A close asked for during a job waits until the job's handler has returned.
void TfmMain::closeEvent(QCloseEvent* event) {
  if (!model_.CloseQuery()) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

// Enter and Esc reach the window when the focused control does not take
// them itself (a focused button presses itself on Enter).
void TfmMain::keyPressEvent(QKeyEvent* event) {
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (plain && (enter || event->key() == Qt::Key_Escape)) {
    model_.FocusMoved(ControlOf(focusWidget()));
    model_.KeyDown(enter ? TKey::kEnter : TKey::kEscape);
    return;
  }
  QWidget::keyPressEvent(event);
}

// edPackKeyDown: the Up and Down keys.
bool TfmMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Widget(TControl::edPack) && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      return model_.edPackKeyDown(key == Qt::Key_Up ? TKey::kUp : TKey::kDown);
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TfmMain::ConnectHandlers() {
  connect(sbDirSrc_, &QToolButton::clicked, this, [this] { model_.sbDirSrcClick(); });
  connect(sbDirDest_, &QToolButton::clicked, this, [this] { model_.sbDirDestClick(); });
  connect(sbDirDestOther_, &QToolButton::clicked, this, [this] { model_.sbDirDestOtherClick(); });
  connect(udPack_, &UpDownArrows::Stepped, this,
          [this](TStepDirection direction) { model_.udPackClick(direction); });
  for (int i = 0; i < kControlCount; ++i) {
    const TControl id = static_cast<TControl>(i);
    if (auto* button = qobject_cast<QPushButton*>(Widget(id))) {
      connect(button, &QPushButton::clicked, this, [this, id] { model_.Clicked(id); });
    } else if (auto* edit = qobject_cast<QLineEdit*>(Widget(id))) {
      connect(edit, &QLineEdit::textChanged, this,
              [this, id](const QString& text) { model_.TextEdited(id, text.toStdU16String()); });
    } else if (auto* box = qobject_cast<QAbstractButton*>(Widget(id)); box && box->isCheckable()) {
      connect(box, &QAbstractButton::toggled, this,
              [this, id](bool checked) { model_.Toggled(id, checked); });
    }
  }
  Widget(TControl::edPack)->installEventFilter(this);
  focus_tracking_ =
      connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        const TControl id = ControlOf(now);
        if (id != TControl::fmMain) model_.FocusMoved(id);
      });
}

}  // namespace shifrodel
