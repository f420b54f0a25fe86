// The window as built: every control of the design table, the tab order, the
// window's frame, captions that fit, and what each handler does.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "app/up_down_arrows.h"
#include "text/cp1251_literal.h"
#include "window_harness.h"

namespace shifrodel::testing {

using shifrodel::operator""_cp1251;

// A control of the window as designed: its object name, its class, its parent's object name, its
// place in design units, its caption and its hint.
struct DesignRow {
  const char* name;
  const char* kind;  // the Qt class
  // "fmMain" is the window itself.
  const char* parent;
  QRect place;  // a label's is its corner only
  const char* caption;
  const char* hint;
};

// The design of the window, control by control.
const DesignRow kDesign[] = {
    {"Label2",
     "QLabel",
     "fmMain",
     {8, 8, 0, 0},
     "Папка для обработки (откуда копировать)",
     "Папка, из которой будут конвертироваться файлы"},
    {"edDirSrc", "QLineEdit", "fmMain", {8, 24, 377, 21}, "C:\\Мои документы\\Мои рисунки", ""},
    {"sbDirSrc", "QToolButton", "fmMain", {384, 24, 25, 22}, "...", "Выбрать папку"},
    {"btRun", "QPushButton", "fmMain", {8, 56, 89, 25}, "&Начать!", "Начать конвертацию в JPEG"},
    {"btStop", "QPushButton", "fmMain", {8, 56, 89, 25}, "&Стоп", "Остановить процесс конвертации"},
    {"btRepack",
     "QPushButton",
     "fmMain",
     {104, 56, 105, 25},
     "&Перепаковка TIFF",
     "Перепаковка TIFF файлов в папке с лучшим сжатием"},
    {"btStopRepack",
     "QPushButton",
     "fmMain",
     {152, 56, 89, 25},
     "&Стоп",
     "Остановить процесс перепаковки"},
    {"btClose", "QPushButton", "fmMain", {224, 56, 89, 25}, "В&ыход", "Выход из программы"},
    {"btAbout",
     "QPushButton",
     "fmMain",
     {320, 56, 89, 25},
     "&О программе",
     "Информация о программе и авторе"},
    {"cbPref",
     "QCheckBox",
     "fmMain",
     {8, 87, 185, 17},
     "&Добавить перед описанием",
     "Описание добавляется перед исходным местоположением файла в descript.ion"},
    {"lbFreeSpace", "QLabel", "fmMain", {200, 87, 0, 0}, "Свободное место на диске", ""},
    {"edPref", "QLineEdit", "fmMain", {8, 104, 154, 21}, "DVD#001", ""},
    {"Label1",
     "QLabel",
     "fmMain",
     {8, 176, 0, 0},
     "Результирующая папка (куда копировать)",
     "Папка, в которую копируются готовые файлы"},
    {"edDirDest", "QLineEdit", "fmMain", {8, 192, 377, 21}, "G:\\Photo", ""},
    {"sbDirDest", "QToolButton", "fmMain", {384, 192, 25, 22}, "...", "Выбрать папку"},
    {"cbCopyOther",
     "QCheckBox",
     "fmMain",
     {8, 223, 321, 17},
     "Копировать файлы без шифра в папку \"Разное\"",
     ""},
    {"edDirDestOther", "QLineEdit", "fmMain", {8, 240, 377, 21}, "G:\\Photo\\Разное", ""},
    {"sbDirDestOther", "QToolButton", "fmMain", {384, 240, 25, 22}, "...", "Выбрать папку"},
    {"lbPack",
     "QLabel",
     "fmMain",
     {8, 272, 0, 0},
     "Сжатие",
     "Выберите сжатие для JPEG файлов\nОптимальное сжатие - 75%\nМинимальное - 30%\n"
     "Максимальное - 95%"},
    {"edPack", "QLineEdit", "fmMain", {56, 272, 49, 21}, "75%", ""},
    {"udPack", "shifrodel::UpDownArrows", "fmMain", {104, 272, 16, 24}, "", ""},
    {"gbJPEG", "QGroupBox", "fmMain", {8, 296, 185, 57}, " Обработка JPEG файлов ", ""},
    {"rbJPEGConvert",
     "QRadioButton",
     "gbJPEG",
     {8, 16, 137, 17},
     "Конвертировать",
     "Конвертировать JPEG файлы в любом случае"},
    {"rbJPEGCopy",
     "QRadioButton",
     "gbJPEG",
     {8, 32, 137, 17},
     "Копировать как есть",
     "Не конвертировать лишний раз, сохранить качество"},
    {"gbExcists", "QGroupBox", "fmMain", {224, 264, 185, 89}, " Существующие файлы ", ""},
    {"rbExcistsLeave", "QRadioButton", "gbExcists", {8, 16, 113, 17}, "Пропустить", ""},
    {"rbExcistsAns", "QRadioButton", "gbExcists", {8, 32, 113, 17}, "Спросить", ""},
    {"rbExcistsRename",
     "QRadioButton",
     "gbExcists",
     {8, 48, 161, 17},
     "Переименовать",
     "Если файл существует, то к имени нового файла будет добавлено \"(Копия x)\", где x  - "
     "номер копии"},
    {"rbExcistsRewrite", "QRadioButton", "gbExcists", {8, 64, 113, 17}, "Заменить", ""},
    {"cbExitAfterConvert",
     "QCheckBox",
     "fmMain",
     {8, 360, 281, 17},
     "Выйти из программы после завершения",
     "Выйти из программы после завершения конвертации"},
    {"cbExitAfterConvertGood",
     "QCheckBox",
     "fmMain",
     {24, 376, 209, 17},
     "Если не было ошибок",
     "Выйти из программы, если не было ошибок"},
};

// A label's text, an edit's text, a button's text or a group's title; any other widget, such as
// the up-down arrows, gives an empty string, matching its empty caption in the design.
QString CaptionOf(QWidget* w) {
  if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
  if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
  if (auto* group = qobject_cast<QGroupBox*>(w)) return group->title();
  return QString();
}

// Rounds to the nearest pixel; at scale 1.25, for example, 377 gives 471.25 and becomes 471.
int Scaled(int design, double scale) { return static_cast<int>(std::lround(design * scale)); }

class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  // The background colour of an edit, which the field colours set.
  static QColor Base(QLineEdit* field) { return field->palette().color(QPalette::Base); }

 private slots:
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

  void everyControlIsAsDesigned() {
    WindowHarness h;
    TfmMain& w = h.Show();
    // The layout is only ever enlarged from the design, never shrunk.
    const double s = w.layout_scale();
    QVERIFY(s >= 1.0);
    for (const DesignRow& row : kDesign) {
      QWidget* control = h.Child<QWidget>(row.name);
      QVERIFY2(control != nullptr, row.name);
      // The class name as moc gives it, with the namespace for udPack.
      QCOMPARE(control->metaObject()->className(), row.kind);
      QCOMPARE(control->parentWidget()->objectName(), QString::fromLatin1(row.parent));
      QCOMPARE(CaptionOf(control), QString::fromUtf8(row.caption));
      QCOMPARE(control->toolTip(), QString::fromUtf8(row.hint));
      QCOMPARE(control->pos(), QPoint(Scaled(row.place.x(), s), Scaled(row.place.y(), s)));
      // Labels are placed by their corner only, with zero size, so their size is not checked.
      if (!row.place.isEmpty()) {
        // A size is compared as the difference of the scaled edges, so rounding never adds up: x 8
        // and width 377 at 1.25 give 481 minus 10, which is 471.
        QCOMPARE(control->width(),
                 Scaled(row.place.x() + row.place.width(), s) - Scaled(row.place.x(), s));
        QCOMPARE(control->height(),
                 Scaled(row.place.y() + row.place.height(), s) - Scaled(row.place.y(), s));
      }
    }
    QVERIFY(h.Child<QPushButton>("btRun")->font().bold());
    // The default button, so Enter in an edit starts a run.
    QVERIFY(h.Child<QPushButton>("btRun")->isDefault());
    QVERIFY(h.Child<QToolButton>("sbDirSrc")->autoRaise());
    // The folder buttons are flat and never take the focus, which is why the tab order leaves them
    // out.
    QCOMPARE(h.Child<QToolButton>("sbDirSrc")->focusPolicy(), Qt::NoFocus);
    // Both stop buttons start hidden, under btRun and btRepack.
    for (const char* hidden : {"btStop", "btStopRepack"}) {
      QVERIFY2(h.Child<QWidget>(hidden)->isHidden(), hidden);
    }
  }

  void theWindowIsFixedWithoutMaximise() {
    WindowHarness h;
    TfmMain& w = h.Show();
    // Equal minimum and maximum sizes make the window fixed.
    QCOMPARE(w.minimumSize(), w.maximumSize());
    // 418 by 395 design units, scaled like the controls.
    QCOMPARE(w.size(), QSize(Scaled(418, w.layout_scale()), Scaled(395, w.layout_scale())));
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(w.windowFlags() & Qt::WindowCloseButtonHint);
    // The window accepts drops.
    QVERIFY(w.acceptDrops());
  }

  void noCaptionIsClipped() {
    WindowHarness h;
    TfmMain& w = h.Show();
    // A long free-space text is set first, so the label is measured with it.
    w.model().SetFreeSpaceText("Свободно более 1024 Mb"_cp1251);
    for (QWidget* control : w.findChildren<QWidget*>()) {
      // The control's rectangle in the window's coordinates.
      const QRect inWindow(control->mapTo(&w, QPoint(0, 0)), control->size());
      // Only shown controls must lie inside the window; the hidden stop buttons share the places
      // of the buttons they replace.
      if (!control->isHidden()) {
        QVERIFY2(w.rect().contains(inWindow), qPrintable(control->objectName()));
      }
      // Edits and folder buttons are skipped for fitting; an edit's text may scroll.
      if (qobject_cast<QLineEdit*>(control) || qobject_cast<QToolButton*>(control)) continue;
      // A button's or a label's caption must fit in the size it was given.
      if (qobject_cast<QAbstractButton*>(control) || qobject_cast<QLabel*>(control)) {
        QVERIFY2(control->sizeHint().width() <= control->width(),
                 qPrintable(control->objectName()));
        QVERIFY2(control->sizeHint().height() <= control->height(),
                 qPrintable(control->objectName()));
      }
    }
    QLineEdit* pack = h.Child<QLineEdit>("edPack");
    // "100%" must fit in the quality edit with 6 pixels to spare for its frame.
    QVERIFY(pack->fontMetrics().horizontalAdvance(QStringLiteral("100%")) < pack->width() - 6);
  }

  void tabOrderFollowsTheDesign() {
    WindowHarness h;
    h.Show();
    const QStringList expected = {"edDirSrc",
                                  "btRun",
                                  "btStop",
                                  "btRepack",
                                  "btStopRepack",
                                  "btClose",
                                  "btAbout",
                                  "cbPref",
                                  "edPref",
                                  "edDirDest",
                                  "cbCopyOther",
                                  "edDirDestOther",
                                  "edPack",
                                  "udPack",
                                  "rbJPEGConvert",
                                  "rbJPEGCopy",
                                  "rbExcistsLeave",
                                  "rbExcistsAns",
                                  "rbExcistsRename",
                                  "rbExcistsRewrite",
                                  "cbExitAfterConvert",
                                  "cbExitAfterConvertGood"};
    // Goes once round the focus chain from edDirSrc, keeping only named widgets that can take the
    // focus, so the unnamed widgets inside Qt's controls are skipped.
    QStringList order;
    QWidget* start = h.Child<QWidget>("edDirSrc");
    QWidget* w = start;
    do {
      if (w->focusPolicy() != Qt::NoFocus && !w->objectName().isEmpty()) {
        order << w->objectName();
      }
      w = w->nextInFocusChain();
    } while (w != start);
    QCOMPARE(order, expected);
  }

  // Tab enters a group of options at the selected one (at the first while
  // none is selected).
  void tabEntersAGroupAtTheSelectedOption() {
    // One option of each group chosen, none of the existing-file options chosen, and Ask chosen.
    for (const char* ini : {"rgJPEG=0\nExcistsRewrite=1\n",
                            "ExcistsLeave=0\nExcistsAns=0\nExcistsRename=0\nExcistsRewrite=0\n",
                            "ExcistsAns=1\nExcistsRewrite=0\n"}) {
      WindowHarness h;
      // The settings are read from their [Main] section when the window is shown.
      h.WriteIni(std::string("[Main]\n") + ini);
      TfmMain& w = h.Show();
      // The expected stop in the existing-file group: the checked option, or the first one while
      // none is.
      QRadioButton* existing = h.Child<QRadioButton>("rbExcistsLeave");
      for (const char* name : {"rbExcistsAns", "rbExcistsRename", "rbExcistsRewrite"}) {
        if (h.Child<QRadioButton>(name)->isChecked()) existing = h.Child<QRadioButton>(name);
      }
      // udPack comes just before the two groups in the tab order.
      h.Child<QWidget>("udPack")->setFocus();
      QTest::keyClick(w.focusWidget(), Qt::Key_Tab);
      QCOMPARE(w.focusWidget(), h.Child<QWidget>(h.Child<QRadioButton>("rbJPEGCopy")->isChecked()
                                                     ? "rbJPEGCopy"
                                                     : "rbJPEGConvert"));
      QTest::keyClick(w.focusWidget(), Qt::Key_Tab);
      QCOMPARE(w.focusWidget(), existing);
      // One Tab leaves each group, so each group is a single stop.
      QTest::keyClick(w.focusWidget(), Qt::Key_Tab);
      QCOMPARE(w.focusWidget(), h.Child<QWidget>("cbExitAfterConvert"));
    }
  }

  void typingInThePrefixTicksCbPref() {
    WindowHarness h;
    // The prefix box starts off.
    h.WriteIni("[Main]\ncbPref=0\n");
    h.Show();
    QLineEdit* pref = h.Child<QLineEdit>("edPref");
    QCheckBox* box = h.Child<QCheckBox>("cbPref");
    // An unticked box gives its field the button-face colour but leaves it enabled.
    QCOMPARE(Base(pref), TfmMain::Colour(TFieldColour::kBtnFace));
    QVERIFY(pref->isEnabled());
    // Typing one character ticks the box and restores the window colour.
    QTest::keyClicks(pref, "2");
    QVERIFY(box->isChecked());
    QCOMPARE(Base(pref), TfmMain::Colour(TFieldColour::kWindow));
    // Unticking the box turns the field grey again.
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(!box->isChecked());
    QCOMPARE(Base(pref), TfmMain::Colour(TFieldColour::kBtnFace));
  }

  // A prefix that a refused run marked yellow turns white when edited, its
  // box being ticked already.
  void aMarkedPrefixTurnsWhiteWhenEdited() {
    WindowHarness h;
    h.WriteIni("[Main]\ncbPref=1\n");
    TfmMain& w = h.Show();
    QLineEdit* pref = h.Child<QLineEdit>("edPref");
    w.model().MarkField(TFolderField::kPrefix);
    QCOMPARE(Base(pref), TfmMain::Colour(TFieldColour::kYellow));
    QTest::keyClicks(pref, "2");
    QCOMPARE(Base(pref), TfmMain::Colour(TFieldColour::kWindow));
  }

  void colourRulesOfTheFolderFields() {
    WindowHarness h;
    TfmMain& w = h.Show();
    QLineEdit* dest = h.Child<QLineEdit>("edDirDest");
    QLineEdit* other = h.Child<QLineEdit>("edDirDestOther");
    QCheckBox* copy_other = h.Child<QCheckBox>("cbCopyOther");
    // Both folder fields are marked yellow as a refused run would mark them.
    w.model().MarkField(TFolderField::kTarget);
    w.model().MarkField(TFolderField::kOther);
    QCOMPARE(Base(dest), TfmMain::Colour(TFieldColour::kYellow));
    // The yellow is pure RGB yellow.
    QCOMPARE(TfmMain::Colour(TFieldColour::kYellow), QColor(255, 255, 0));
    // Typing in the other-folder field clears the destination's mark but keeps its own.
    QTest::keyClicks(other, "x");
    QCOMPARE(Base(dest), TfmMain::Colour(TFieldColour::kWindow));
    QCOMPARE(Base(other), TfmMain::Colour(TFieldColour::kYellow));
    // Unticking copy-other greys its field and keeps it enabled.
    copy_other->click();
    QCOMPARE(Base(other), TfmMain::Colour(TFieldColour::kBtnFace));
    QVERIFY(other->isEnabled());
    // Ticking it again gives the window colour, not the earlier yellow.
    copy_other->click();
    QCOMPARE(Base(other), TfmMain::Colour(TFieldColour::kWindow));
    w.model().MarkField(TFolderField::kTarget);
    // Typing in the destination clears the destination's own mark.
    QTest::keyClicks(dest, "y");
    QCOMPARE(Base(dest), TfmMain::Colour(TFieldColour::kWindow));
  }

  void exitAfterConvertEnablesItsCondition() {
    WindowHarness h;
    h.Show();
    QCheckBox* exit = h.Child<QCheckBox>("cbExitAfterConvert");
    QCheckBox* good = h.Child<QCheckBox>("cbExitAfterConvertGood");
    // Ticking the exit option enables its condition.
    exit->click();
    QVERIFY(good->isEnabled());
    // One click leaves the condition unticked, so here it starts ticked.
    good->click();
    QVERIFY(!good->isChecked());
    // Unticking the exit option disables the condition and clears its tick.
    exit->click();
    QVERIFY(!good->isEnabled());
    QVERIFY(!good->isChecked());
  }

  void folderButtonsTakeTheBrowsersTrimmedResult() {
    WindowHarness h;
    h.Show();
    {
      // The browser's answer holds only inside its block; leading and trailing blanks are trimmed
      // from it.
      ScriptedFolderBrowser browser(QStringLiteral(" \t/data/Сканы 2007  "));
      h.Child<QToolButton>("sbDirSrc")->click();
      QCOMPARE(browser.calls(), 1);
    }
    QCOMPARE(h.Child<QLineEdit>("edDirSrc")->text(), QStringLiteral("/data/Сканы 2007"));
    {
      // A result of blanks only counts as Cancel and leaves the field as it was.
      ScriptedFolderBrowser browser(QStringLiteral("   "));
      h.Child<QToolButton>("sbDirSrc")->click();
    }
    QCOMPARE(h.Child<QLineEdit>("edDirSrc")->text(), QStringLiteral("/data/Сканы 2007"));
    // Choosing a folder for the other files ticks copy-other again.
    h.Child<QCheckBox>("cbCopyOther")->setChecked(false);
    {
      ScriptedFolderBrowser browser(QStringLiteral("/archive/misc"));
      h.Child<QToolButton>("sbDirDestOther")->click();
    }
    QCOMPARE(h.Child<QLineEdit>("edDirDestOther")->text(), QStringLiteral("/archive/misc"));
    QVERIFY(h.Child<QCheckBox>("cbCopyOther")->isChecked());
  }

  void cancelledDestinationBrowserStillTicksCopyOther() {
    WindowHarness h;
    // Copy-other starts off, so its field is grey.
    h.WriteIni("[Main]\nCopyOther=0\n");
    h.Show();
    QLineEdit* other = h.Child<QLineEdit>("edDirDestOther");
    QCOMPARE(Base(other), TfmMain::Colour(TFieldColour::kBtnFace));
    // An empty result is the browser's Cancel.
    ScriptedFolderBrowser cancelled{QString()};
    h.Child<QToolButton>("sbDirDest")->click();
    // A cancelled choice leaves the destination's default text.
    QCOMPARE(h.Child<QLineEdit>("edDirDest")->text(), QStringLiteral("G:\\Photo"));
    // Copy-other is ticked even though nothing was chosen, and its field turns white.
    QVERIFY(h.Child<QCheckBox>("cbCopyOther")->isChecked());
    QCOMPARE(Base(other), TfmMain::Colour(TFieldColour::kWindow));
  }

  void stopButtonsOnlySetTheStopFlag() {
    WindowHarness h;
    TfmMain& w = h.Show();
    const QString caption = w.windowTitle();
    for (const char* stop : {"btStop", "btStopRepack"}) {
      // The flag is reset before each button, so each one must set it alone.
      w.model().run_state().StopRequested = false;
      h.Child<QPushButton>(stop)->click();
      // click() works on these buttons while they are hidden.
      QVERIFY2(w.model().run_state().StopRequested, stop);
    }
    // Neither button changes the caption; all they do is set the flag.
    QCOMPARE(w.windowTitle(), caption);
  }

  void aboutBoxShowsTheProgram() {
    WindowHarness h;
    h.Show();
    ScriptedBoxes boxes;
    boxes.Answer(QStringLiteral("ОК"));
    h.Child<QPushButton>("btAbout")->click();
    QCOMPARE(boxes.shown().size(), std::size_t{1});
    const TBoxView& box = boxes.shown().front();
    // The program's name and its version line both the caption and the first line of the text.
    QCOMPARE(box.caption, QStringLiteral("Шифродел 4.4 от 23.10.2007"));
    QCOMPARE(box.buttons, QStringList{QStringLiteral("ОК")});
    QCOMPARE(box.icon, QMessageBox::NoIcon);
    // Box texts reach the view with '\n' where the model's text has carriage returns, as the
    // question boxes below show.
    const QStringList lines = box.text.split(u'\n');
    // The program line, a blank line, four text lines, a blank line and two fixed lines.
    QCOMPARE(lines.size(), 9);
    QCOMPARE(lines[0], QStringLiteral("Шифродел 4.4 от 23.10.2007"));
    QVERIFY(lines[1].isEmpty());
    for (int i = 2; i < 6; ++i) QVERIFY(!lines[i].isEmpty());
    QVERIFY(lines[6].isEmpty());
    QCOMPARE(lines[7], QStringLiteral("Копирование файлов фонда пользования по архивному шифру."));
    QCOMPARE(lines[8], QStringLiteral("См. Read_Me.txt"));
  }

  void closeAndEscEndTheProgramWhenIdle() {
    for (bool by_esc : {false, true}) {
      WindowHarness h;
      TfmMain& w = h.Show();
      // A different prefix in each pass shows that the closing saved this pass's settings.
      h.Child<QLineEdit>("edPref")->setText(by_esc ? "esc" : "close");
      if (by_esc) {
        QTest::keyClick(h.Child<QLineEdit>("edDirSrc"), Qt::Key_Escape);
      } else {
        h.Child<QPushButton>("btClose")->click();
      }
      QVERIFY(!w.isVisible());
      // The settings file is read after the window is destroyed; its lines end in CR LF.
      h.Destroy();
      QVERIFY(h.ReadIni().find(by_esc ? "edPref=esc\r\n" : "edPref=close\r\n") !=
              std::string::npos);
    }
  }

  void enterPressesTheFocusedButton() {
    WindowHarness h;
    h.Show();
    ScriptedBoxes boxes;
    boxes.Answer(QStringLiteral("ОК"));
    QPushButton* about = h.Child<QPushButton>("btAbout");
    about->setFocus();
    // Enter on a focused button presses that button, not the default btRun.
    QTest::keyClick(about, Qt::Key_Return);
    QCOMPARE(boxes.shown().size(), std::size_t{1});
  }

  void questionsAreModalBoxesOfTheWindow() {
    WindowHarness h;
    TfmMain& w = h.Show();
    ScriptedBoxes boxes;
    boxes.Answer(QStringLiteral("Нет"));
    boxes.Answer(QStringLiteral("Отмена"));
    // The model's text uses carriage returns; "Нет" maps to TAnswer::kNo.
    QCOMPARE(
        w.model().Ask("Файл существует:\r\"a\"\r\rНажмите"_cp1251, TQuestionButtons::kYesNoCancel),
        TAnswer::kNo);
    // Two buttons this time; "Отмена" maps to kCancel.
    QCOMPARE(w.model().Ask("Мало места"_cp1251, TQuestionButtons::kOkCancel), TAnswer::kCancel);
    const TBoxView& three = boxes.shown()[0];
    QCOMPARE(three.caption, QStringLiteral("Внимание!"));
    QCOMPARE(three.icon, QMessageBox::NoIcon);
    QCOMPARE(three.text, QStringLiteral("Файл существует:\n\"a\"\n\nНажмите"));
    QCOMPARE(three.buttons, (QStringList{"Да", "Нет", "Отмена"}));
    // The first button is the default and the last one answers Esc.
    QCOMPARE(three.default_button, 0);
    QCOMPARE(three.escape_button, 2);
    const TBoxView& two = boxes.shown()[1];
    QCOMPARE(two.buttons, (QStringList{"ОК", "Отмена"}));
    QCOMPARE(two.default_button, 0);
    QCOMPARE(two.escape_button, 1);
  }

  void servicesShowTheirTexts() {
    WindowHarness h;
    TfmMain& w = h.Show();
    // The status is shown as the window's caption and reads back unchanged.
    w.model().SetStatus("Готово. Проблем 3"_cp1251);
    QCOMPARE(w.windowTitle(), QStringLiteral("Готово. Проблем 3"));
    QCOMPARE(w.model().Status(), "Готово. Проблем 3"_cp1251);
    // The task-bar title goes to the application's display name and leaves the caption alone.
    w.model().SetTaskTitle("ф 12 оп 1 д 1 л 1.tif"_cp1251);
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("ф 12 оп 1 д 1 л 1.tif"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Готово. Проблем 3"));
    w.model().SetTaskTitle("Шифродел"_cp1251);
    // The free-space text goes to the lbFreeSpace label.
    w.model().SetFreeSpaceText("Свободно 19 Mb"_cp1251);
    QCOMPARE(h.Child<QLabel>("lbFreeSpace")->text(), QStringLiteral("Свободно 19 Mb"));
    // The quality text goes straight into the edPack edit.
    w.model().SetQualityText("80%");
    QCOMPARE(h.Child<QLineEdit>("edPack")->text(), QStringLiteral("80%"));
    w.model().SetBusyPointer(true);
    // Two busy calls and one normal call leave no override cursor, so repeated calls do not stack.
    w.model().SetBusyPointer(true);
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
    w.model().SetBusyPointer(false);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
  }
};

}  // namespace shifrodel::testing

// Builds main, which creates the QApplication and runs every private slot in order.
QTEST_MAIN(shifrodel::testing::MainWindowTest)
#include "main_window_test.moc"
