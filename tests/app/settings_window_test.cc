// The window and its settings file: the first start, the edge cases of the
// keys as the controls show them, a round trip of all fourteen keys, and an
// INI file that cannot be written.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include "app/up_down_arrows.h"
#include "window_harness.h"

namespace shifrodel::testing {

// Each slot builds its own WindowHarness, so every test starts from a fresh temporary folder with
// its own INI file and window.
class SettingsWindowTest : public QObject {
  Q_OBJECT

 private:
  // Reads the colour a field is painted on; the tests compare it with TfmMain::Colour to tell a
  // field shown as active (kWindow) from one shown greyed (kBtnFace).
  static QColor Base(QLineEdit* field) { return field->palette().color(QPalette::Base); }

 private slots:
  // The tests create and destroy many windows in turn; this keeps the application from quitting
  // when the last of them closes.
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

  // With no INI file written, the window shows its built-in defaults. cbExitAfterConvertGood is
  // ticked yet disabled while cbExitAfterConvert is off. The position 182,103 is also what
  // keysAfterAFailedWriteAreNotWritten finds written first.
  void firstStartShowsTheDesign() {
    WindowHarness h;
    TfmMain& w = h.Show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Шифродел 4.4"));
    QCOMPARE(h.Child<QLineEdit>("edDirSrc")->text(),
             QStringLiteral("C:\\Мои документы\\Мои рисунки"));
    QCOMPARE(h.Child<QLineEdit>("edDirDest")->text(), QStringLiteral("G:\\Photo"));
    QCOMPARE(h.Child<QLineEdit>("edDirDestOther")->text(), QStringLiteral("G:\\Photo\\Разное"));
    QCOMPARE(h.Child<QLineEdit>("edPack")->text(), QStringLiteral("75%"));
    QCOMPARE(h.Child<QLineEdit>("edPref")->text(), QStringLiteral("DVD#001"));
    QVERIFY(h.Child<QCheckBox>("cbCopyOther")->isChecked());
    QVERIFY(h.Child<QCheckBox>("cbPref")->isChecked());
    QCOMPARE(Base(h.Child<QLineEdit>("edDirDestOther")), TfmMain::Colour(TFieldColour::kWindow));
    QCOMPARE(Base(h.Child<QLineEdit>("edPref")), TfmMain::Colour(TFieldColour::kWindow));
    QVERIFY(h.Child<QRadioButton>("rbExcistsRewrite")->isChecked());
    QVERIFY(!h.Child<QRadioButton>("rbExcistsLeave")->isChecked());
    QVERIFY(h.Child<QRadioButton>("rbJPEGConvert")->isChecked());
    QVERIFY(!h.Child<QRadioButton>("rbJPEGCopy")->isChecked());
    QVERIFY(!h.Child<QCheckBox>("cbExitAfterConvert")->isChecked());
    QVERIFY(h.Child<QCheckBox>("cbExitAfterConvertGood")->isChecked());
    QVERIFY(!h.Child<QCheckBox>("cbExitAfterConvertGood")->isEnabled());
    QCOMPARE(w.pos(), QPoint(182, 103));
    QCOMPARE(w.focusWidget(), h.Child<QLineEdit>("edDirSrc"));
  }

  // Each row is the body of the [Main] section, the one radio button expected checked (empty means
  // none of the four), and the expected state of cbCopyOther.
  void settingsEdgeCases_data() {
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("selected");  // the one checked rbExcists..., or ""
    QTest::addColumn<bool>("copy_other");
    // With both ExcistsAns and ExcistsRewrite true, only rbExcistsRewrite ends up checked.
    QTest::newRow("two Excists keys true") << "ExcistsAns=1\nExcistsRewrite=1"
                                           << "rbExcistsRewrite" << true;
    // All four Excists keys false leave no radio button checked. CopyOther is absent here, so it
    // keeps its default of true.
    QTest::newRow("all Excists keys false")
        << "ExcistsLeave=0\nExcistsAns=0\nExcistsRename=0\nExcistsRewrite=0"
        << "" << true;
    // Here "yes" and "2" both load as ticked while "0x0" loads as unticked. These rows set no
    // Excists key, so the default rbExcistsRewrite stays.
    QTest::newRow("CopyOther=yes") << "CopyOther=yes"
                                   << "rbExcistsRewrite" << true;
    QTest::newRow("CopyOther=2") << "CopyOther=2"
                                 << "rbExcistsRewrite" << true;
    QTest::newRow("CopyOther=0x0") << "CopyOther=0x0"
                                   << "rbExcistsRewrite" << false;
  }

  void settingsEdgeCases() {
    QFETCH(QString, ini);
    QFETCH(QString, selected);
    QFETCH(bool, copy_other);
    WindowHarness h;
    // Each row's keys are joined by bare LF, but the section header and the final line end with
    // CRLF. Create() alone is enough, because the settings load when the window is built.
    h.WriteIni("[Main]\r\n" + ini.toStdString() + "\r\n");
    h.Create();
    // Every one of the four buttons is compared with `selected`, so an empty `selected` requires
    // all four to be unchecked.
    for (const char* name :
         {"rbExcistsLeave", "rbExcistsAns", "rbExcistsRename", "rbExcistsRewrite"}) {
      QCOMPARE(h.Child<QRadioButton>(name)->isChecked(), selected == QLatin1String(name));
    }
    QCOMPARE(h.Child<QCheckBox>("cbCopyOther")->isChecked(), copy_other);
    // The edDirDestOther field's colour follows the checkbox: kWindow when ticked, kBtnFace when
    // not.
    QCOMPARE(Base(h.Child<QLineEdit>("edDirDestOther")),
             TfmMain::Colour(copy_other ? TFieldColour::kWindow : TFieldColour::kBtnFace));
  }

  // Pack is shown as stored even when it is not a number. One step up from "abc" gives 31%, so the
  // step starts from 30.
  void packIsLoadedVerbatimAndSteppedFrom30() {
    WindowHarness h;
    h.WriteIni("[Main]\nPack=abc\n");
    h.Create();
    QLineEdit* pack = h.Child<QLineEdit>("edPack");
    QCOMPARE(pack->text(), QStringLiteral("abc"));
    QTest::mouseClick(h.Child<UpDownArrows>("udPack")->up(), Qt::LeftButton);
    QCOMPARE(pack->text(), QStringLiteral("31%"));
  }

  // The edPref key fills the field, while cbPref=0 keeps the box unticked and the field greyed.
  void loadingThePrefixDoesNotTickCbPref() {
    WindowHarness h;
    h.WriteIni("[Main]\nedPref=CD#7\ncbPref=0\n");
    h.Create();
    QCOMPARE(h.Child<QLineEdit>("edPref")->text(), QStringLiteral("CD#7"));
    QVERIFY(!h.Child<QCheckBox>("cbPref")->isChecked());
    QCOMPARE(Base(h.Child<QLineEdit>("edPref")), TfmMain::Colour(TFieldColour::kBtnFace));
  }

  // Left=-5000 and Top=99999 both lie far outside the screen. After Show the frame's left edge
  // sits on the work area's left and its bottom on the work area's bottom, so the window is pulled
  // in along both axes.
  void positionOutsideTheWorkAreaIsPulledIn() {
    WindowHarness h;
    h.WriteIni("[Main]\nLeft=-5000\nTop=99999\n");
    TfmMain& w = h.Show();
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(w.frameGeometry().left(), work.left());
    QCOMPARE(w.frameGeometry().bottom(), work.bottom());
  }

  // A stored place comes back where it was, start after start, once the
  // frame is known (the offscreen platform gives windows a frame too).
  void aStoredPlaceStaysPutAcrossStarts() {
    // The window is shown and destroyed three times. Each start must land where the first did, and
    // each destruction must write back Left=100 and Top=50 unchanged, so the stored place does not
    // drift by the frame's size.
    WindowHarness h;
    h.WriteIni("[Main]\r\nLeft=100\r\nTop=50\r\n");
    QPoint first;
    for (int start = 0; start < 3; ++start) {
      TfmMain& w = h.Show();
      // Lets the event loop run so the frame geometry has settled before it is read.
      QTest::qWait(50);
      if (start == 0) first = w.frameGeometry().topLeft();
      QCOMPARE(w.frameGeometry().topLeft(), first);
      h.Destroy();
      const std::string ini = h.ReadIni();
      QVERIFY2(ini.find("Left=100\r\nTop=50\r\n") != std::string::npos, ini.c_str());
    }
  }

  // Every control is changed and the window is moved, then destroyed to write the INI file. The
  // raw file is checked for the keys whose names differ from the controls, and a new window must
  // show every value again.
  void everyKeyRoundTrips() {
    WindowHarness h;
    h.Show();
    h.Child<QLineEdit>("edDirSrc")->setText(QStringLiteral("E:\\Фонд 12"));
    h.Child<QLineEdit>("edDirDest")->setText(QStringLiteral("F:\\Копии"));
    h.Child<QCheckBox>("cbCopyOther")->setChecked(false);
    h.Child<QLineEdit>("edDirDestOther")->setText(QStringLiteral("F:\\Прочее"));
    // The space in "80 %" must survive the round trip, since edPack is stored as plain text.
    h.Child<QLineEdit>("edPack")->setText(QStringLiteral("80 %"));
    h.Child<QRadioButton>("rbExcistsAns")->setChecked(true);
    h.Child<QRadioButton>("rbJPEGCopy")->setChecked(true);
    h.Child<QLineEdit>("edPref")->setText(QStringLiteral("Опись 3"));
    h.Child<QCheckBox>("cbPref")->setChecked(false);
    h.window().move(250, 140);
    h.Destroy();

    const std::string ini = h.ReadIni();
    // Only keys with a fixed written form are matched as raw lines. Choosing rbJPEGCopy stores
    // rgJPEG=0, and each Excists button gets its own 0/1 key.
    for (const char* line : {"Left=250\r\n", "Top=140\r\n", "CopyOther=0\r\n", "ExcistsLeave=0\r\n",
                             "ExcistsAns=1\r\n", "ExcistsRename=0\r\n", "ExcistsRewrite=0\r\n",
                             "rgJPEG=0\r\n", "cbPref=0\r\n"}) {
      QVERIFY2(ini.find(line) != std::string::npos, line);
    }

    // Destroy() reset the window, so Show() builds a new one that reads the file just written.
    h.Show();
    QCOMPARE(h.window().pos(), QPoint(250, 140));
    QCOMPARE(h.Child<QLineEdit>("edDirSrc")->text(), QStringLiteral("E:\\Фонд 12"));
    QCOMPARE(h.Child<QLineEdit>("edDirDest")->text(), QStringLiteral("F:\\Копии"));
    QVERIFY(!h.Child<QCheckBox>("cbCopyOther")->isChecked());
    QCOMPARE(h.Child<QLineEdit>("edDirDestOther")->text(), QStringLiteral("F:\\Прочее"));
    QCOMPARE(h.Child<QLineEdit>("edPack")->text(), QStringLiteral("80 %"));
    QVERIFY(h.Child<QRadioButton>("rbExcistsAns")->isChecked());
    QVERIFY(h.Child<QRadioButton>("rbJPEGCopy")->isChecked());
    QVERIFY(!h.Child<QRadioButton>("rbJPEGConvert")->isChecked());
    QCOMPARE(h.Child<QLineEdit>("edPref")->text(), QStringLiteral("Опись 3"));
    QVERIFY(!h.Child<QCheckBox>("cbPref")->isChecked());
  }

  // With the atomic write of the INI path failing, closing still completes. Exactly one critical
  // box names the path, and the file keeps its old bytes.
  void unwritableIniIsReportedAndShutDownGoesOn() {
    WindowHarness h;
    h.WriteIni("[Main]\r\nDirDest=H:\\Old\r\n");
    h.fs().Fail(FsOp::kWriteFileAtomically, h.ini_path());
    ScriptedBoxes boxes;
    // The script presses the box's "ОК" button, so that box is not counted as unexpected.
    boxes.Answer(QStringLiteral("ОК"));
    h.Show();
    h.Destroy();
    QCOMPARE(boxes.shown().size(), std::size_t{1});
    const TBoxView& box = boxes.shown().front();
    QCOMPARE(box.text, QStringLiteral("Unable to write to ") + FromCp1251(h.ini_path()));
    QCOMPARE(box.caption, QStringLiteral("Шифродел"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(h.ReadIni(), std::string("[Main]\r\nDirDest=H:\\Old\r\n"));
  }

  // The first two atomic writes succeed and every later one fails. The file ends with only the
  // Left and Top lines, and a single box is shown, so no key after the failure reaches the file.
  void keysAfterAFailedWriteAreNotWritten() {
    WindowHarness h;
    int writes = 0;
    h.fs().FailWhere(FsOp::kWriteFileAtomically,
                     [&writes](std::string_view) { return ++writes > 2; });
    ScriptedBoxes boxes;
    boxes.Answer(QStringLiteral("ОК"));
    h.Show();
    h.Destroy();
    QCOMPARE(h.ReadIni(), std::string("[Main]\r\nLeft=182\r\nTop=103\r\n"));
    QCOMPARE(boxes.shown().size(), std::size_t{1});
  }
};

}  // namespace shifrodel::testing

QTEST_MAIN(shifrodel::testing::SettingsWindowTest)
#include "settings_window_test.moc"
