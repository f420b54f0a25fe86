// The window while its jobs run, driven through the real copy run and the
// real repack on temporary trees: the states of the controls, the pointer,
// the captions, questions answered from a script, Stop, Enter and Esc, and a
// close asked for meanwhile.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "app/ui_text.h"
#include "text/cp1251_codec.h"
#include "text/cp1251_literal.h"
#include "window_harness.h"

namespace shifrodel::testing {

using shifrodel::operator""_cp1251;

// Each slot builds its own WindowHarness, so no window, tree or settings carry over between slots.
// A job runs inside the button's click() and returns only when it ends, so checks of the running
// state are taken from callbacks queued with AtNextPump, and checks after click() see the finished
// job.
class JobStatesTest : public QObject {
  Q_OBJECT

 private:
  // Runs `action` the next time the window handles its messages, which a job
  // lets it do before each file.
  static void AtNextPump(std::function<void()> action) { QTimer::singleShot(0, std::move(action)); }

  // A tree of three scans with a cipher, the window pointed at it.
  static void PrepareCopyRun(WindowHarness& h) {
    // The three names differ only in the sheet number, and each file's content is its digit, so
    // the run has three small cipher-named scans to copy.
    for (const char* sheet : {"1", "2", "3"}) {
      // _cp1251 makes the name a CP1251 byte string, the form the harness paths take, since they
      // go through FromCp1251 before reaching the edits.
      h.dir().WriteFile("src/ф 12 оп 1 д 1 л "_cp1251 + sheet + ".jpg", sheet);
    }
    h.Show();
    // Source, destination and the folder for files without a cipher; only the source exists before
    // a run.
    h.Child<QLineEdit>("edDirSrc")->setText(FromCp1251(h.dir() / "src"));
    h.Child<QLineEdit>("edDirDest")->setText(FromCp1251(h.dir() / "dst"));
    h.Child<QLineEdit>("edDirDestOther")->setText(FromCp1251(h.dir() / "misc"));
  }

  // The files the run wrote, by name.
  static QStringList Written(WindowHarness& h, const char* tree = "dst") {
    // Only file names are kept, not paths, so the nesting of the written tree does not matter; the
    // list is sorted so that QCOMPARE against a literal list is stable.
    QStringList names;
    // The harness path is CP1251, so it is converted before std::filesystem walks it.
    const std::filesystem::path root(Cp1251ToUtf8(h.dir() / tree));
    // A tree that was never created gives an empty list, which lets a refused run be checked with
    // isEmpty.
    if (!std::filesystem::exists(root)) return names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      if (entry.is_regular_file())
        names << QString::fromStdString(entry.path().filename().string());
    }
    names.sort();
    return names;
  }

  // Every descript.ion of the destination tree, one after the other.
  static std::string Descriptions(WindowHarness& h) {
    // The descript.ion files are appended in the iterator's order. There is no exists check here,
    // so it is called only after a run that created dst.
    std::string all;
    const std::filesystem::path root(Cp1251ToUtf8(h.dir() / "dst"));
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      if (entry.path().filename() == "descript.ion") {
        // Back to CP1251 for NativeFileSystem; a file that cannot be read adds nothing because of
        // value_or("").
        all += NativeFileSystem()
                   .ReadWholeFile(ToCp1251(QString::fromStdString(entry.path().string())))
                   .value_or("");
      }
    }
    return all;
  }

  // The controls that the state table names, as they stand.
  static QStringList States(WindowHarness& h) {
    // One string per entry, so a failed QCOMPARE names the control that differs.
    QStringList states;
    // The four buttons that the jobs hide, show and disable.
    for (const char* name : {"btRun", "btStop", "btRepack", "btStopRepack"}) {
      const QPushButton* button = h.Child<QPushButton>(name);
      // isHidden reports an explicit hide whatever the parents do, so the check does not depend on
      // the window being on screen.
      states << QString::fromLatin1(name) + (button->isHidden() ? " hidden" : " shown") +
                    (button->isEnabled() ? "" : " disabled");
    }
    // The four edits are folded into one flag, because the copy run disables them together.
    bool fields = true;
    for (const char* name : {"edDirSrc", "edDirDest", "edDirDestOther", "edPack"}) {
      fields = fields && h.Child<QLineEdit>(name)->isEnabled();
    }
    states << (fields ? "fields enabled" : "fields disabled");
    bool others = true;
    // The controls that stay enabled during both jobs.
    for (const char* name :
         {"btClose", "btAbout", "sbDirSrc", "sbDirDest", "sbDirDestOther", "cbPref", "edPref",
          "cbCopyOther", "udPack", "rbJPEGConvert", "rbJPEGCopy", "rbExcistsLeave", "rbExcistsAns",
          "rbExcistsRename", "rbExcistsRewrite", "cbExitAfterConvert"}) {
      others = others && h.Child<QWidget>(name)->isEnabled();
    }
    states << (others ? "others usable" : "others not usable");
    // Without an override cursor the pointer counts as normal; only Qt::BusyCursor counts as busy.
    const QCursor* cursor = QGuiApplication::overrideCursor();
    states << (cursor != nullptr && cursor->shape() == Qt::BusyCursor ? "busy" : "normal pointer");
    return states;
  }

  // The state before and after every job; the static local is built once and shared by all slots.
  static const QStringList& Idle() {
    static const QStringList idle = {"btRun shown",         "btStop hidden",  "btRepack shown",
                                     "btStopRepack hidden", "fields enabled", "others usable",
                                     "normal pointer"};
    return idle;
  }

 private slots:
  // Several slots close the window on purpose, and later slots still need the application running.
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

  // One worker converts on the main thread and three convert ahead; both rows must give the same
  // states and files.
  void copyRunStates_data() {
    QTest::addColumn<int>("workers");
    QTest::newRow("on the main thread") << 1;
    QTest::newRow("converting ahead") << 3;
  }

  void copyRunStates() {
    QFETCH(int, workers);
    WindowHarness h;
    // The worker count is set before the window is shown and run.
    h.set_workers(workers);
    PrepareCopyRun(h);
    TfmMain& w = h.window();
    QCOMPARE(States(h), Idle());
    QStringList during;
    QString caption;
    QWidget* focus = nullptr;
    // Taken at the first pump, before the first file is handled.
    AtNextPump([&] {
      during = States(h);
      caption = w.windowTitle();
      focus = w.focusWidget();
    });
    // Returns only after the whole run.
    h.Child<QPushButton>("btRun")->click();
    QCOMPARE(during,
             (QStringList{"btRun hidden", "btStop shown", "btRepack shown disabled",
                          "btStopRepack hidden", "fields disabled", "others usable", "busy"}));
    QCOMPARE(caption, QStringLiteral("Обработка..."));
    // The run moves the focus to btStop, which is why Enter during a run stops it.
    QCOMPARE(focus, h.Child<QWidget>("btStop"));
    QCOMPARE(States(h), Idle());
    // The run ends idle with the "Готово." caption, and the task-bar title is the program's name
    // again.
    QCOMPARE(w.windowTitle(), QStringLiteral("Готово."));
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Шифродел"));
    // The spaces of the source names become the dotted form with capitals, so "ф 12 оп 1 д 1 л
    // 1.jpg" is written as "Ф.12.Оп.1.Д.1.Л.1.jpg"; one descript.ion comes with the three scans.
    QCOMPARE(Written(h), (QStringList{"descript.ion", "Ф.12.Оп.1.Д.1.Л.1.jpg",
                                      "Ф.12.Оп.1.Д.1.Л.2.jpg", "Ф.12.Оп.1.Д.1.Л.3.jpg"}));
    // With no exit option ticked, the window stays open.
    QVERIFY(w.isVisible());
  }

  // The focus goes back where it was before the run, so the next Enter does
  // what the last one did instead of pressing another button.
  void theFocusComesBackAfterTheRun() {
    WindowHarness h;
    PrepareCopyRun(h);
    TfmMain& w = h.window();
    // An edit, the Run button itself and another edit: Enter from each must start a run.
    for (const char* name : {"edDirSrc", "btRun", "edPref"}) {
      QWidget* start = h.Child<QWidget>(name);
      start->setFocus();
      QTest::keyClick(start, Qt::Key_Return);
      QCOMPARE(w.windowTitle(), QStringLiteral("Готово."));
      QCOMPARE(w.focusWidget(), start);
      // The caption is cleared so that the next check proves a second run took place.
      w.setWindowTitle(QString());
      // Enter goes to whatever holds the focus after the run, which must be the start widget
      // again.
      QTest::keyClick(w.focusWidget(), Qt::Key_Return);
      QCOMPARE(w.windowTitle(), QStringLiteral("Готово."));
      // The start widget's name labels a failure.
      QVERIFY2(w.isVisible(), name);
    }
  }

  void refusedRunMarksTheFieldAndStaysIdle() {
    WindowHarness h;
    PrepareCopyRun(h);
    TfmMain& w = h.window();
    QLineEdit* other = h.Child<QLineEdit>("edDirDestOther");
    // A regular file at this path makes any folder under it impossible to create.
    const std::string blocker = h.dir().WriteFile("file", "x");
    other->setText(FromCp1251(blocker + "/misc"));
    h.Child<QPushButton>("btRun")->click();
    // The refusal names the "Разное" folder in the caption, marks its field yellow and starts
    // nothing.
    QCOMPARE(w.windowTitle(), QStringLiteral("Выберите результирующую папку \"Разное\""));
    QCOMPARE(other->palette().color(QPalette::Base), TfmMain::Colour(TFieldColour::kYellow));
    QCOMPARE(States(h), Idle());
    // Typing in the marked other-folder field leaves its yellow.
    QTest::keyClicks(other, "x");
    QCOMPARE(other->palette().color(QPalette::Base), TfmMain::Colour(TFieldColour::kYellow));

    QLineEdit* dest = h.Child<QLineEdit>("edDirDest");
    // An empty destination is refused with its own caption.
    dest->clear();
    h.Child<QPushButton>("btRun")->click();
    QCOMPARE(w.windowTitle(), QStringLiteral("Выберите результирующую папку"));
    QCOMPARE(dest->palette().color(QPalette::Base), TfmMain::Colour(TFieldColour::kYellow));

    QLineEdit* source = h.Child<QLineEdit>("edDirSrc");
    // A source of only spaces counts as empty.
    source->setText(QStringLiteral("  "));
    h.Child<QPushButton>("btRun")->click();
    QCOMPARE(w.windowTitle(), QStringLiteral("Выберите папку для обработки"));
    QCOMPARE(source->palette().color(QPalette::Base), TfmMain::Colour(TFieldColour::kYellow));
    // Typing in the source field takes its yellow away, unlike the other-folder field above.
    QTest::keyClicks(source, "x");
    QCOMPARE(source->palette().color(QPalette::Base), TfmMain::Colour(TFieldColour::kWindow));
    QCOMPARE(States(h), Idle());
    // None of the three refused runs wrote anything.
    QVERIFY(Written(h).isEmpty());
  }

  void questionsHoldTheRunInItsState() {
    WindowHarness h;
    PrepareCopyRun(h);
    // The first run copies all three scans, so in the second run every target exists.
    h.Child<QPushButton>("btRun")->click();
    // The Ask option is chosen only after the first run, so only the second run asks.
    h.Child<QRadioButton>("rbExcistsAns")->setChecked(true);
    ScriptedBoxes boxes;
    QStringList during;
    // The scripted answers are given by button label, in order; the first one also records the
    // states while its box is up.
    boxes.Answer(QStringLiteral("ОК"), [&](const TBoxView&) { during = States(h); });
    boxes.Answer(QStringLiteral("Отмена"));
    boxes.Answer(QStringLiteral("ОК"));
    h.Child<QPushButton>("btRun")->click();
    // Three boxes for three existing files: the Cancel given to the second does not end the run
    // before the third asks.
    QCOMPARE(boxes.shown().size(), std::size_t{3});
    QCOMPARE(boxes.unexpected(), 0);
    QCOMPARE(boxes.shown()[0].caption, QStringLiteral("Внимание!"));
    QVERIFY(boxes.shown()[0].text.startsWith(QStringLiteral("Файл существует:\n\"")));
    // While a question is up, the run keeps its own state.
    QCOMPARE(during[0], QStringLiteral("btRun hidden"));
    QCOMPARE(h.window().windowTitle(), QStringLiteral("Готово."));
  }

  void optionsChangedDuringTheRunApplyFromTheNextFile() {
    WindowHarness h;
    PrepareCopyRun(h);
    // The prefix the run starts with.
    h.Child<QLineEdit>("edPref")->setText(QStringLiteral("DVD#001"));
    // At the first pump, before the first file is described, both the prefix and the destination
    // are changed.
    AtNextPump([&] {
      h.Child<QLineEdit>("edPref")->setText(QStringLiteral("CD#9"));
      h.Child<QLineEdit>("edDirDest")->setText(QStringLiteral("/elsewhere"));
    });
    h.Child<QPushButton>("btRun")->click();
    // All four files still land in dst, so the destination the run started with stays in force.
    QCOMPARE(Written(h).size(), 4);
    const std::string list = Descriptions(h);
    // Each description carries the new prefix and none carries the old one, so the prefix is read
    // per file.
    QVERIFY2(list.find("CD#9") != std::string::npos, list.c_str());
    QVERIFY(list.find("DVD#001") == std::string::npos);
  }

  void stopEndsTheRunBetweenFiles() {
    WindowHarness h;
    PrepareCopyRun(h);
    // Stop is pressed at the first pump, before the first file has finished.
    AtNextPump([&] { h.Child<QPushButton>("btStop")->click(); });
    h.Child<QPushButton>("btRun")->click();
    // A stopped run has its own caption and still returns to idle.
    QCOMPARE(h.window().windowTitle(), QStringLiteral("Прервано."));
    QCOMPARE(States(h), Idle());
    QCOMPARE(Written(h).size(), 2);  // the file whose turn had come, and its description
  }

  void stopIsTakenDuringOneLongConversion() {
    WindowHarness h;
    PrepareCopyRun(h);
    // The hook fires inside the conversion and clears itself, so only one click is queued.
    h.converter().before_progress = [&] {
      h.converter().before_progress = nullptr;
      // A real mouse click while the conversion is in progress, delivered when it next lets
      // messages through.
      AtNextPump([&] { QTest::mouseClick(h.Child<QPushButton>("btStop"), Qt::LeftButton); });
    };
    h.Child<QPushButton>("btRun")->click();
    QCOMPARE(h.window().windowTitle(), QStringLiteral("Прервано."));
    QCOMPARE(Written(h).size(), 2);  // the file under way is finished
  }

  void enterAndEscWhenIdle() {
    WindowHarness h;
    PrepareCopyRun(h);
    TfmMain& w = h.window();
    // When idle, Enter in an edit presses the default btRun.
    QTest::keyClick(h.Child<QLineEdit>("edDirSrc"), Qt::Key_Return);
    QCOMPARE(w.windowTitle(), QStringLiteral("Готово."));
    QCOMPARE(Written(h).size(), 4);
    // Esc closes the window when idle.
    QTest::keyClick(h.Child<QLineEdit>("edPack"), Qt::Key_Escape);
    QVERIFY(!w.isVisible());
  }

  void enterAndEscDuringTheRun() {
    WindowHarness h;
    PrepareCopyRun(h);
    TfmMain& w = h.window();
    bool open_after_esc = false;
    AtNextPump([&] {
      QWidget* option = h.Child<QWidget>("cbPref");
      option->setFocus();
      QTest::keyClick(option, Qt::Key_Return);  // btRun is hidden: nothing
      QTest::keyClick(option, Qt::Key_Escape);  // waits for the end of the run
      // Queued one pump later, after the Esc has been handled, to see that the window is still
      // open.
      AtNextPump([&] { open_after_esc = w.isVisible(); });
    });
    h.Child<QPushButton>("btRun")->click();
    QVERIFY(open_after_esc);
    QCOMPARE(w.windowTitle(), QStringLiteral("Готово."));
    QCOMPARE(Written(h).size(), 4);
    // The Esc taken during the run closes the window once the run has ended.
    QVERIFY(!w.isVisible());
  }

  void enterOnTheFocusedStopButtonStops() {
    WindowHarness h;
    PrepareCopyRun(h);
    // At the first pump the focus is btStop, so Enter presses it.
    AtNextPump([&] { QTest::keyClick(h.window().focusWidget(), Qt::Key_Return); });
    h.Child<QPushButton>("btRun")->click();
    QCOMPARE(h.window().windowTitle(), QStringLiteral("Прервано."));
  }

  void repackStates() {
    WindowHarness h;
    // Neither file is a valid TIFF, so the repack has nothing it can rewrite.
    h.dir().WriteFile("src/a.tif", "not a TIFF file");
    h.dir().WriteFile("src/sub/b.TIFF", "nor this");
    TfmMain& w = h.Show();
    h.Child<QLineEdit>("edDirSrc")->setText(FromCp1251(h.dir() / "src"));
    QStringList during;
    QWidget* focus = nullptr;
    AtNextPump([&] {
      during = States(h);
      focus = w.focusWidget();
    });
    h.Child<QPushButton>("btRepack")->click();
    // During a repack btRun is shown but disabled and the edits stay enabled, unlike in a copy
    // run.
    QCOMPARE(during,
             (QStringList{"btRun shown disabled", "btStop hidden", "btRepack hidden",
                          "btStopRepack shown", "fields enabled", "others usable", "busy"}));
    // The focus moves to the repack's own Stop button.
    QCOMPARE(focus, h.Child<QWidget>("btStopRepack"));
    QCOMPARE(States(h), Idle());
    QCOMPARE(w.windowTitle(), QStringLiteral("Готово."));
    // The file the repack could not read is left byte for byte as it was.
    QCOMPARE(h.dir().ReadFile("src/a.tif"), std::string("not a TIFF file"));
  }

  void repackStopsAtItsStopButtonAndIgnoresEnter() {
    WindowHarness h;
    h.dir().WriteFile("src/a.tif", "x");
    h.dir().WriteFile("src/b.tif", "y");
    TfmMain& w = h.Show();
    h.Child<QLineEdit>("edDirSrc")->setText(FromCp1251(h.dir() / "src"));
    // Exit after finishing is ticked, to show that a stop does not close the window.
    h.Child<QCheckBox>("cbExitAfterConvert")->setChecked(true);
    AtNextPump([&] {
      QWidget* option = h.Child<QWidget>("cbPref");
      option->setFocus();
      QTest::keyClick(option, Qt::Key_Return);  // btRun is disabled: nothing
      // Enter sent to the repack Stop button presses it.
      QTest::keyClick(h.Child<QWidget>("btStopRepack"), Qt::Key_Return);
    });
    h.Child<QPushButton>("btRepack")->click();
    QCOMPARE(w.windowTitle(), QStringLiteral("Прервано."));
    QVERIFY(w.isVisible());  // never closes itself after a stop
  }

  void exitAfterFinishClosesOnceTheRunHasReturned() {
    WindowHarness h;
    PrepareCopyRun(h);
    h.Child<QCheckBox>("cbExitAfterConvert")->setChecked(true);
    bool open_during_run = false;
    // Read at the first pump, while the run is still going.
    AtNextPump([&] { open_during_run = h.window().isVisible(); });
    h.Child<QPushButton>("btRun")->click();
    QVERIFY(open_during_run);
    // The window closes only after the run has returned.
    QVERIFY(!h.window().isVisible());
  }
};

}  // namespace shifrodel::testing

// Builds main, which creates the QApplication and runs every private slot in order.
QTEST_MAIN(shifrodel::testing::JobStatesTest)
#include "job_states_test.moc"
