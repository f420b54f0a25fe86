// Building the window: every control with its caption, hint, design place and
// tab order, and one place where the handlers are wired to their signals.
// Places are laid out for an 11-pixel font; when the platform's font needs
// more room the whole layout grows by one factor, so that no caption is
// clipped and the proportions stay.
#include <QApplication>
#include <QFont>
#include <algorithm>
#include <cmath>

#include "app/main_window.h"

namespace shifrodel {
namespace {

// The client area in design pixels; ApplyLayout scales it by the same factor as the controls and
// fixes the window to it.
constexpr QSize kDesignClientSize(418, 395);

// Rounds to the nearest pixel, so 97 × 1.25 = 121.25 gives 121.
int Scaled(int design, double scale) { return static_cast<int>(std::lround(design * scale)); }

// Scales the edges, so that neighbours that touch in the design still touch.
QRect Scaled(const QRect& design, double scale) {
  // With scale 1.25, btRun's 8..97 becomes 10..121, and a neighbour whose design edge is at 97
  // also starts at 121, so no gap or overlap appears from rounding each width on its own.
  const int left = Scaled(design.x(), scale);
  const int top = Scaled(design.y(), scale);
  return QRect(left, top, Scaled(design.x() + design.width(), scale) - left,
               Scaled(design.y() + design.height(), scale) - top);
}

// The room a control's content needs: a button's or box's whole caption, an
// edit's line of text (its text scrolls, so only its height counts), the
// "..." of a flat button.
QSize NeededSize(const QWidget* control) {
  // A zero width means an edit's width never drives the scale.
  if (qobject_cast<const QLineEdit*>(control)) return QSize(0, control->sizeHint().height());
  if (const auto* flat = qobject_cast<const QToolButton*>(control)) {
    const QFontMetrics metrics = flat->fontMetrics();
    // The text's advance plus 4 pixels stands in for sizeHint, which would add the style's button
    // margins that a flat "..." button does not need.
    return QSize(metrics.horizontalAdvance(flat->text()) + 4, metrics.height());
  }
  return control->sizeHint();
}

}  // namespace

void TfmMain::CreateControls() {
  QLabel* label2 =
      AddLabel(this, "Label2", QStringLiteral("Папка для обработки (откуда копировать)"), {8, 8});
  label2->setToolTip(QStringLiteral("Папка, из которой будут конвертироваться файлы"));
  AddEdit(TControl::edDirSrc, "edDirSrc", {8, 24, 377, 21});
  // The folder buttons get no TControl; ConnectHandlers wires their clicks by the stored pointers.
  sbDirSrc_ = AddFolderButton("sbDirSrc", {384, 24, 25, 22});

  QPushButton* run = AddButton(TControl::btRun, "btRun", QStringLiteral("&Начать!"),
                               QStringLiteral("Начать конвертацию в JPEG"), {8, 56, 89, 25});
  QFont bold = run->font();
  bold.setBold(true);
  run->setFont(bold);
  run->setDefault(true);
  // btStop shares btRun's rectangle; which of the two is seen follows the visible state that Draw
  // applies.
  AddButton(TControl::btStop, "btStop", QStringLiteral("&Стоп"),
            QStringLiteral("Остановить процесс конвертации"), {8, 56, 89, 25});
  AddButton(TControl::btRepack, "btRepack", QStringLiteral("&Перепаковка TIFF"),
            QStringLiteral("Перепаковка TIFF файлов в папке с лучшим сжатием"), {104, 56, 105, 25});
  // btStopRepack's place overlaps btRepack's; as with btStop, visibility decides which one shows.
  AddButton(TControl::btStopRepack, "btStopRepack", QStringLiteral("&Стоп"),
            QStringLiteral("Остановить процесс перепаковки"), {152, 56, 89, 25});
  AddButton(TControl::btClose, "btClose", QStringLiteral("В&ыход"),
            QStringLiteral("Выход из программы"), {224, 56, 89, 25});
  AddButton(TControl::btAbout, "btAbout", QStringLiteral("&О программе"),
            QStringLiteral("Информация о программе и авторе"), {320, 56, 89, 25});

  AddCheckBox(
      TControl::cbPref, "cbPref", QStringLiteral("&Добавить перед описанием"),
      QStringLiteral("Описание добавляется перед исходным местоположением файла в descript.ion"),
      {8, 87, 185, 17});
  // The free-space label starts empty and is registered so that Draw can set its text and resize
  // it.
  Register(TControl::lbFreeSpace, AddLabel(this, "lbFreeSpace", QString(), {200, 87}));
  AddEdit(TControl::edPref, "edPref", {8, 104, 154, 21});
  CreateBand();

  QLabel* label1 =
      AddLabel(this, "Label1", QStringLiteral("Результирующая папка (куда копировать)"), {8, 176});
  label1->setToolTip(QStringLiteral("Папка, в которую копируются готовые файлы"));
  AddEdit(TControl::edDirDest, "edDirDest", {8, 192, 377, 21});
  sbDirDest_ = AddFolderButton("sbDirDest", {384, 192, 25, 22});
  AddCheckBox(TControl::cbCopyOther, "cbCopyOther",
              QStringLiteral("Копировать файлы без шифра в папку \"Разное\""), QString(),
              {8, 223, 321, 17});
  AddEdit(TControl::edDirDestOther, "edDirDestOther", {8, 240, 377, 21});
  sbDirDestOther_ = AddFolderButton("sbDirDestOther", {384, 240, 25, 22});

  QLabel* pack = AddLabel(this, "lbPack", QStringLiteral("Сжатие"), {8, 272});
  pack->setToolTip(
      QStringLiteral("Выберите сжатие для JPEG файлов\nОптимальное сжатие - 75%\n"
                     "Минимальное - 30%\nМаксимальное - 95%"));
  AddEdit(TControl::edPack, "edPack", {56, 272, 49, 21});
  // The arrows are built here rather than through an Add helper, so they are registered and placed
  // by hand; ApplyLayout leaves them out when it works out the scale.
  udPack_ = new UpDownArrows(this);
  udPack_->setObjectName("udPack");
  Register(TControl::udPack, udPack_);
  Place(udPack_, {104, 272, 16, 24});

  CreateGroupBoxes();

  AddCheckBox(TControl::cbExitAfterConvert, "cbExitAfterConvert",
              QStringLiteral("Выйти из программы после завершения"),
              QStringLiteral("Выйти из программы после завершения конвертации"), {8, 360, 281, 17});
  AddCheckBox(TControl::cbExitAfterConvertGood, "cbExitAfterConvertGood",
              QStringLiteral("Если не было ошибок"),
              QStringLiteral("Выйти из программы, если не было ошибок"), {24, 376, 209, 17});

  // Geometry is set only once every control has recorded its place; a control placed after this
  // call would keep no geometry.
  ApplyLayout();
  SetTabOrder();
}

// The band under the prefix: the program's name and version and what it is for.
void TfmMain::CreateBand() {
  QLabel* name = AddLabel(this, "Label7", QString::fromStdU16String(kWindowCaption), {8, 136});
  QFont bold = name->font();
  bold.setBold(true);
  name->setFont(bold);
  AddLabel(this, "Label8",
           QStringLiteral("Копии сканов для читального зала: по фондам, описям и делам."),
           {8, 154});
}

void TfmMain::CreateGroupBoxes() {
  // Group boxes are placed but not registered, so the behaviour never draws them; their radio
  // buttons' places are relative to the box and are scaled with it.
  auto* jpeg = new QGroupBox(QStringLiteral(" Обработка JPEG файлов "), this);
  jpeg->setObjectName("gbJPEG");
  Place(jpeg, {8, 296, 185, 57});
  AddRadioButton(TControl::rbJPEGConvert, jpeg, "rbJPEGConvert", QStringLiteral("Конвертировать"),
                 QStringLiteral("Конвертировать JPEG файлы в любом случае"), {8, 16, 137, 17});
  AddRadioButton(TControl::rbJPEGCopy, jpeg, "rbJPEGCopy", QStringLiteral("Копировать как есть"),
                 QStringLiteral("Не конвертировать лишний раз, сохранить качество"),
                 {8, 32, 137, 17});

  auto* existing = new QGroupBox(QStringLiteral(" Существующие файлы "), this);
  existing->setObjectName("gbExcists");
  Place(existing, {224, 264, 185, 89});
  AddRadioButton(TControl::rbExcistsLeave, existing, "rbExcistsLeave", QStringLiteral("Пропустить"),
                 QString(), {8, 16, 113, 17});
  AddRadioButton(TControl::rbExcistsAns, existing, "rbExcistsAns", QStringLiteral("Спросить"),
                 QString(), {8, 32, 113, 17});
  AddRadioButton(TControl::rbExcistsRename, existing, "rbExcistsRename",
                 QStringLiteral("Переименовать"),
                 QStringLiteral("Если файл существует, то к имени нового файла будет добавлено "
                                "\"(Копия x)\", где x  - номер копии"),
                 {8, 48, 161, 17});
  AddRadioButton(TControl::rbExcistsRewrite, existing, "rbExcistsRewrite",
                 QStringLiteral("Заменить"), QString(), {8, 64, 113, 17});
}

// Fills the slot that Widget and ControlOf read; an unregistered control maps to fmMain.
void TfmMain::Register(TControl id, QWidget* control) { widgets_[static_cast<int>(id)] = control; }

QPushButton* TfmMain::AddButton(TControl id, const char* name, const QString& caption,
                                const QString& hint, QRect place) {
  auto* button = new QPushButton(caption, this);
  Register(id, button);
  button->setObjectName(name);
  button->setToolTip(hint);
  // Enter presses the button that has the focus; elsewhere it presses btRun.
  button->setAutoDefault(true);
  Place(button, place);
  return button;
}

QLabel* TfmMain::AddLabel(QWidget* parent, const char* name, const QString& caption, QPoint place) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(name);
  // A label records a 1×1 design size and is marked auto_size, so only its position is scaled and
  // ApplyLayout gives it its own sizeHint.
  Place(label, QRect(place, QSize(1, 1)), true);
  return label;
}

QLineEdit* TfmMain::AddEdit(TControl id, const char* name, QRect place) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(name);
  // A drop anywhere on the window is the window's: it sets the source folder.
  edit->setAcceptDrops(false);
  Register(id, edit);
  Place(edit, place);
  return edit;
}

QToolButton* TfmMain::AddFolderButton(const char* name, QRect place) {
  auto* button = new QToolButton(this);
  button->setObjectName(name);
  button->setText(QStringLiteral("..."));
  button->setToolTip(QStringLiteral("Выбрать папку"));
  button->setAutoRaise(true);
  // With no focus policy these buttons cannot take the keyboard focus, and they are left out of
  // the tab chain.
  button->setFocusPolicy(Qt::NoFocus);
  Place(button, place);
  return button;
}

QCheckBox* TfmMain::AddCheckBox(TControl id, const char* name, const QString& caption,
                                const QString& hint, QRect place) {
  auto* box = new QCheckBox(caption, this);
  Register(id, box);
  box->setObjectName(name);
  box->setToolTip(hint);
  Place(box, place);
  return box;
}

QRadioButton* TfmMain::AddRadioButton(TControl id, QGroupBox* group, const char* name,
                                      const QString& caption, const QString& hint, QRect place) {
  // Parenting the radio buttons to their group makes Qt's auto-exclusivity act within each group
  // on its own.
  auto* button = new QRadioButton(caption, group);
  Register(id, button);
  button->setObjectName(name);
  button->setToolTip(hint);
  Place(button, place);
  return button;
}

void TfmMain::Place(QWidget* control, QRect design, bool auto_size) {
  // Only records the design place; nothing is sized before ApplyLayout.
  placed_.push_back({control, design, auto_size});
}

// Sizes and places every control, with the layout grown by the factor that
// lets every control's content fit its place (1 when the design fits as it
// is).
void TfmMain::ApplyLayout() {
  // Starting again from 1 lets a later call recompute the scale rather than only grow it.
  scale_ = 1.0;
  for (const Placed& p : placed_) {
    // Labels size themselves, group boxes only contain, and the arrows draw at any size, so none
    // of them may force a larger layout.
    if (p.auto_size || qobject_cast<QGroupBox*>(p.control) || p.control == udPack_) continue;
    const QSize need = NeededSize(p.control);
    // A button designed at 89×25 whose sizeHint is 100×24 needs 100 / 89 ≈ 1.124, and the largest
    // such ratio over all controls wins.
    scale_ = std::max({scale_, double(need.width()) / p.design.width(),
                       double(need.height()) / p.design.height()});
  }
  // 1.124 × 20 = 22.47 rounds up to 23, giving 1.15; a scale of exactly 1.0 stays 1.0.
  scale_ = std::ceil(scale_ * 20) / 20;  // in steps of 5 %, for round numbers
  for (const Placed& p : placed_) {
    QRect place = Scaled(p.design, scale_);
    if (p.auto_size) place.setSize(p.control->sizeHint());
    p.control->setGeometry(place);
  }
  // At 1.15 the 418×395 design gives 481×454; the fixed size keeps the user from resizing the
  // window.
  const QRect client = Scaled(QRect(QPoint(0, 0), kDesignClientSize), scale_);
  setFixedSize(client.size());
}

void TfmMain::SetTabOrder() {
  // Labels, group boxes and the folder buttons are absent, so Tab never reaches them; udPack is in
  // the chain after edPack.
  const TControl chain[] = {
      TControl::edDirSrc,
      TControl::btRun,
      TControl::btStop,
      TControl::btRepack,
      TControl::btStopRepack,
      TControl::btClose,
      TControl::btAbout,
      TControl::cbPref,
      TControl::edPref,
      TControl::edDirDest,
      TControl::cbCopyOther,
      TControl::edDirDestOther,
      TControl::edPack,
      TControl::udPack,
      TControl::rbJPEGConvert,
      TControl::rbJPEGCopy,
      TControl::rbExcistsLeave,
      TControl::rbExcistsAns,
      TControl::rbExcistsRename,
      TControl::rbExcistsRewrite,
      TControl::cbExitAfterConvert,
      TControl::cbExitAfterConvertGood,
  };
  // Each pair links one control to the next, so the whole chain follows the array's order.
  for (std::size_t i = 1; i < std::size(chain); ++i) {
    setTabOrder(Widget(chain[i - 1]), Widget(chain[i]));
  }
}

}  // namespace shifrodel
