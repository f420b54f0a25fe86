// The window's own behaviours: the quality steps, edge snapping and items
// dropped onto the window.
#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "app/translations.h"
#include "app/up_down_arrows.h"
#include "text/cp1251_literal.h"
#include "window_harness.h"

namespace shifrodel::testing {

using shifrodel::operator""_cp1251;

// Every slot builds its own harness and window.
class WindowBehavioursTest : public QObject {
  Q_OBJECT

 private:
  // Drops local files onto the window or one of its controls, as the
  // desktop shell does.
  static bool Drop(QWidget& window, const QStringList& paths) {
    // The drag-enter event is sent first, and the drop follows only if it was accepted. The return
    // value tells whether the window took the drag at all.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    data.setText(paths.join(u'\n'));  // file managers offer the paths as text too
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &drop);
    return true;
  }

 private slots:
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

  // Each row gives the field's text, the direction, and the expected text; a null expected text
  // means the field must stay as typed.
  void qualityStep_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("stepped");  // null: the field stays as it is
    // Values stay within 30..100. For example, 0% up gives 30% and 150% down gives 100%, while a
    // non-number counts as 30: up gives 31%, down stays at 30%.
    QTest::newRow("100% up stays") << "100%" << true << "100%";
    QTest::newRow("30% down stays") << "30%" << false << "30%";
    QTest::newRow("75% down") << "75%" << false << "74%";
    QTest::newRow("no per-cent sign") << "75" << true << "76%";
    QTest::newRow("not a number up") << "abc" << true << "31%";
    QTest::newRow("not a number down") << "abc" << false << "30%";
    QTest::newRow("0% up") << "0%" << true << "30%";
    QTest::newRow("150% down") << "150%" << false << "100%";
    // Only one trailing sign is removed, which leaves "75%", not a number, so the value counts as
    // 30 and steps to 31%.
    QTest::newRow("one sign removed only") << "75%%" << true << "31%";
    // $40 is 64 in hexadecimal, so one step up gives 65%.
    QTest::newRow("hexadecimal") << "$40%" << true << "65%";
    QTest::newRow("largest integer") << "2147483647" << true << "100%";
    // An empty text or a lone sign is left untouched rather than stepped.
    QTest::newRow("empty") << "" << true << QString();
    QTest::newRow("sign only") << "%" << false << QString();
  }

  // The same step is checked three ways: clicking the arrow, pressing Up/Down in the field, and
  // pressing it on the arrows widget. The text is reset before each.
  void qualityStep() {
    QFETCH(QString, text);
    QFETCH(bool, up);
    QFETCH(QString, stepped);
    WindowHarness h;
    h.Show();
    QLineEdit* pack = h.Child<QLineEdit>("edPack");
    const QString shown = stepped.isNull() ? text : stepped;
    pack->setText(text);
    UpDownArrows* arrows = h.Child<UpDownArrows>("udPack");
    QTest::mouseClick(up ? arrows->up() : arrows->down(), Qt::LeftButton);
    QCOMPARE(pack->text(), shown);
    pack->setText(text);
    QTest::keyClick(pack, up ? Qt::Key_Up : Qt::Key_Down);
    QCOMPARE(pack->text(), shown);
    pack->setText(text);
    QTest::keyClick(arrows, up ? Qt::Key_Up : Qt::Key_Down);
    QCOMPARE(pack->text(), shown);
  }

  void dropsSetTheSourceFolder() {
    WindowHarness h;
    TfmMain& w = h.Show();
    QLineEdit* source = h.Child<QLineEdit>("edDirSrc");
    // Paths built through dir() are Windows-1251 bytes; FromCp1251 turns them into the QString
    // form a drop carries.
    const std::string folder = h.dir() / "Сканы 2007"_cp1251;
    const std::string file = h.dir().WriteFile("Сканы 2007/ф 1 оп 2 д 3 л 4.tif"_cp1251, "x");
    const std::string other = h.dir().WriteFile("Другое/a.tif"_cp1251, "x");

    // A dropped folder sets itself, and a dropped file sets its folder. With several items only
    // the first counts, here the file inside "Другое".
    QVERIFY(Drop(w, {FromCp1251(folder)}));
    QCOMPARE(source->text(), FromCp1251(folder));
    source->clear();
    QVERIFY(Drop(w, {FromCp1251(file)}));
    QCOMPARE(source->text(), FromCp1251(folder));
    QVERIFY(Drop(w, {FromCp1251(other), FromCp1251(folder), FromCp1251(file)}));
    QCOMPARE(source->text(), FromCp1251(h.dir() / "Другое"_cp1251));
#ifdef Q_OS_WIN
    // A file at the root gives the drive without a separator on Windows, but "/" elsewhere.
    QVERIFY(Drop(w, {QStringLiteral("C:\\a.tif")}));
    QCOMPARE(source->text(), QStringLiteral("C:"));
#else
    QVERIFY(Drop(w, {QStringLiteral("/a.tif")}));
    QCOMPARE(source->text(), QStringLiteral("/"));
#endif
  }

  // A field does not take the drop for itself: wherever it lands, the first
  // item sets the source folder.
  void dropsOnAFieldSetTheSourceFolder() {
    WindowHarness h;
    h.Show();
    const QString folder = FromCp1251(h.dir() / "Сканы 2007"_cp1251);
    h.dir().WriteFile("Сканы 2007/a.tif"_cp1251, "x");
    // edDirSrc is cleared before each drop, so its new text can only come from that drop. The
    // field dropped on keeps its own text.
    for (const char* name : {"edDirDest", "edPref", "edDirDestOther", "edPack", "edDirSrc"}) {
      QLineEdit* field = h.Child<QLineEdit>(name);
      const QString before = field->text();
      h.Child<QLineEdit>("edDirSrc")->clear();
      QVERIFY2(Drop(*field, {folder}), name);
      QCOMPARE(h.Child<QLineEdit>("edDirSrc")->text(), folder);
      // edDirSrc itself is skipped here, since the drop is meant to change it.
      if (field != h.Child<QLineEdit>("edDirSrc")) QCOMPARE(field->text(), before);
    }
  }

  // The folder browser and the fields' context menus are Qt's own: they
  // speak Russian like the rest of the window.
  void qtsOwnTextsAreRussian() {
    // Translations must be installed before Qt's own context strings are looked up in Russian.
    QVERIFY(InstallRussianTranslations(*QCoreApplication::instance()));
    QCOMPARE(QCoreApplication::translate("QLineEdit", "&Copy"), QStringLiteral("&Копировать"));
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Directory:"), QStringLiteral("Каталог:"));
  }

  // The path is "/data/" (6 characters) followed by 300 letters. Cut at 255 characters, it keeps
  // 249 of them, and the cut path's folder is "/data" (the native "\data" on Windows), which is
  // the prefix with its separator chopped.
  void aDroppedPathIsCutAt255Characters() {
    WindowHarness h;
    TfmMain& w = h.Show();
    const QString folder = QDir::toNativeSeparators(QStringLiteral("/data/"));
    QVERIFY(Drop(w, {folder + QString(300, u'а') + QDir::separator() + QStringLiteral("x.tif")}));
    QCOMPARE(h.Child<QLineEdit>("edDirSrc")->text(), folder.chopped(1));
  }

  // The drag is accepted, but a path with characters outside Windows-1251 leaves the field as it
  // was and puts the message in the window title.
  void dropsTheCoreCannotTakeAreRefused() {
    WindowHarness h;
    TfmMain& w = h.Show();
    QLineEdit* source = h.Child<QLineEdit>("edDirSrc");
    const QString before = source->text();
    QVERIFY(Drop(w, {QDir::toNativeSeparators(QStringLiteral("/data/日本/a.tif"))}));
    QCOMPARE(source->text(), before);
    QCOMPARE(w.windowTitle(), QStringLiteral("Путь содержит знаки вне кодировки Windows-1251"));

    // The drag-enter is sent directly here because a non-local URL must be refused already at
    // enter.
    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://example.org/a.tif"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &web, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &enter);
    QVERIFY(!enter.isAccepted());
  }
};

}  // namespace shifrodel::testing

QTEST_MAIN(shifrodel::testing::WindowBehavioursTest)
#include "window_behaviours_test.moc"
