// The window's settings: what the controls show at a first start and after
// loading unusual INI files, the position restored through the edge
// snapping, every key written back at destruction, and an INI file that
// cannot be written.
#include <gtest/gtest.h>

#include "scripted_view.h"
#include "text/cp1251_literal.h"

namespace shifrodel::testing {
namespace {

using shifrodel::operator""_cp1251;

// Rectangles are x, y, width and height: a work area 728 pixels high and a window 426 by 420 at
// (182, 103).
constexpr TRect kWork{0, 0, 1024, 728};
constexpr TRect kFrame{182, 103, 426, 420};

// Without an INI file, every control shows its design value.
TEST(SettingsModel, FirstStartShowsTheDesign) {
  ModelHarness h;
  MainWindowModel& m = h.Create();
  EXPECT_EQ(h.State(TControl::fmMain).text, u"Шифродел 4.4");
  EXPECT_EQ(h.State(TControl::edDirSrc).text, u"C:\\Мои документы\\Мои рисунки");
  EXPECT_EQ(h.State(TControl::edDirDest).text, u"G:\\Photo");
  EXPECT_EQ(h.State(TControl::edDirDestOther).text, u"G:\\Photo\\Разное");
  EXPECT_EQ(h.State(TControl::edPack).text, u"75%");
  EXPECT_EQ(h.State(TControl::edPref).text, u"DVD#001");
  EXPECT_TRUE(h.State(TControl::cbCopyOther).checked);
  EXPECT_TRUE(h.State(TControl::cbPref).checked);
  EXPECT_EQ(h.State(TControl::edDirDestOther).colour, TFieldColour::kWindow);
  EXPECT_EQ(h.State(TControl::edPref).colour, TFieldColour::kWindow);
  EXPECT_TRUE(h.State(TControl::rbExcistsRewrite).checked);
  EXPECT_FALSE(h.State(TControl::rbExcistsLeave).checked);
  EXPECT_TRUE(h.State(TControl::rbJPEGConvert).checked);
  EXPECT_FALSE(h.State(TControl::rbJPEGCopy).checked);
  EXPECT_FALSE(h.State(TControl::cbExitAfterConvert).checked);
  EXPECT_TRUE(h.State(TControl::cbExitAfterConvertGood).checked);
  // Ticked but disabled, because cbExitAfterConvert is off.
  EXPECT_FALSE(h.State(TControl::cbExitAfterConvertGood).enabled);
  EXPECT_FALSE(h.State(TControl::btStop).visible);
  EXPECT_FALSE(h.State(TControl::btStopRepack).visible);
  EXPECT_EQ(m.focus(), TControl::edDirSrc);
  // With no Left or Top stored, the frame's own position is used; it lies more than 20 pixels from
  // each edge, so the snapping leaves it at (182, 103).
  EXPECT_EQ(m.FormShow(kFrame, kWork), (TPoint{182, 103}));
  // Attaching drew every control once.
  EXPECT_EQ(h.view().drawn().size(), std::size_t{kControlCount});
}

// When several Excists keys are 1, the one that comes last in the order Leave, Ans, Rename,
// Rewrite is selected; all 0 leaves none selected, which fmMain stands for in the table.
TEST(SettingsModel, UnusualFiles) {
  const struct {
    const char* ini;
    TControl selected;  // fmMain: none of the four
    // CopyOther values "yes" and "2" both leave the box ticked, while "0x0" unticks it.
    bool copy_other;
  } cases[] = {
      {"ExcistsAns=1\nExcistsRewrite=1", TControl::rbExcistsRewrite, true},
      {"ExcistsLeave=1\nExcistsAns=1\nExcistsRewrite=0", TControl::rbExcistsAns, true},
      {"ExcistsLeave=0\nExcistsAns=0\nExcistsRename=0\nExcistsRewrite=0", TControl::fmMain, true},
      {"CopyOther=yes", TControl::rbExcistsRewrite, true},
      {"CopyOther=2", TControl::rbExcistsRewrite, true},
      {"CopyOther=0x0", TControl::rbExcistsRewrite, false},
  };
  for (const auto& c : cases) {
    ModelHarness h;
    // CRLF line ends here, LF alone in the other tests: the loader takes both.
    h.WriteIni(std::string("[Main]\r\n") + c.ini + "\r\n");
    h.Create();
    for (TControl button : {TControl::rbExcistsLeave, TControl::rbExcistsAns,
                            TControl::rbExcistsRename, TControl::rbExcistsRewrite}) {
      EXPECT_EQ(h.State(button).checked, button == c.selected) << c.ini;
    }
    EXPECT_EQ(h.State(TControl::cbCopyOther).checked, c.copy_other) << c.ini;
    // The colour of edDirDestOther follows cbCopyOther: the window colour while ticked, the button
    // face otherwise.
    EXPECT_EQ(h.State(TControl::edDirDestOther).colour,
              c.copy_other ? TFieldColour::kWindow : TFieldColour::kBtnFace)
        << c.ini;
  }
}

// A Pack value that is no number is still shown as stored; the first step counts it as 30 and
// gives 31%.
TEST(SettingsModel, PackIsLoadedVerbatimAndSteppedFrom30) {
  ModelHarness h;
  h.WriteIni("[Main]\nPack=abc\n");
  MainWindowModel& m = h.Create();
  EXPECT_EQ(h.State(TControl::edPack).text, u"abc");
  m.udPackClick(TStepDirection::kUp);
  EXPECT_EQ(h.State(TControl::edPack).text, u"31%");
}

// Only typing in edPref ticks cbPref; loading a prefix leaves the stored cbPref=0, so the field
// stays greyed.
TEST(SettingsModel, LoadingThePrefixDoesNotTickCbPref) {
  ModelHarness h;
  h.WriteIni("[Main]\nedPref=CD#7\ncbPref=0\n");
  h.Create();
  EXPECT_EQ(h.State(TControl::edPref).text, u"CD#7");
  EXPECT_FALSE(h.State(TControl::cbPref).checked);
  EXPECT_EQ(h.State(TControl::edPref).colour, TFieldColour::kBtnFace);
}

// A stored position passes through the snapping: (250, 140) is kept, (-5000, 99999) is pulled into
// the work area at (0, 728 - 420 = 308), Left=15 is within 20 pixels of the edge and goes to 0,
// and an unreadable Left falls back to the design's 182 while Top=$10, under 20 pixels from the
// top in any reading, goes to 0.
TEST(SettingsModel, PositionIsRestoredThroughTheSnapping) {
  const struct {
    const char* ini;
    TPoint placed;
  } cases[] = {
      {"", {182, 103}},
      {"Left=250\nTop=140", {250, 140}},
      {"Left=-5000\nTop=99999", {0, 728 - 420}},
      {"Left=15\nTop=-20", {0, 0}},
      {"Left=abc\nTop=$10", {182, 0}},
  };
  for (const auto& c : cases) {
    // A new harness per case, since each needs its own INI file.
    ModelHarness h;
    h.WriteIni(std::string("[Main]\n") + c.ini + "\n");
    EXPECT_EQ(h.Create().FormShow(kFrame, kWork), c.placed) << c.ini;
  }
}

// Every control is changed away from its design value, so that each key written shows the edited
// value and not a default.
TEST(SettingsModel, EveryKeyRoundTrips) {
  ModelHarness h;
  MainWindowModel& m = h.Create();
  m.TextEdited(TControl::edDirSrc, u"E:\\Фонд 12");
  m.TextEdited(TControl::edDirDest, u"F:\\Копии");
  m.Toggled(TControl::cbCopyOther, false);
  m.TextEdited(TControl::edDirDestOther, u"F:\\Прочее");
  m.TextEdited(TControl::edPack, u"80 %");
  m.Toggled(TControl::rbExcistsAns, true);
  m.Toggled(TControl::rbJPEGCopy, true);
  m.TextEdited(TControl::edPref, u"Опись 3");
  m.Toggled(TControl::cbPref, false);
  // The position passed here is what is written as Left and Top.
  h.Destroy({250, 140});

  // The whole file is compared: the key order, the CRLF line ends and the Windows-1251 bytes are
  // all fixed by this text.
  EXPECT_EQ(h.ReadIni(),
            "[Main]\r\nLeft=250\r\nTop=140\r\nDirSource=E:\\Фонд 12\r\nDirDest=F:\\Копии\r\n"
            "CopyOther=0\r\nDirDestOther=F:\\Прочее\r\nPack=80 %\r\nExcistsLeave=0\r\n"
            "ExcistsAns=1\r\nExcistsRename=0\r\nExcistsRewrite=0\r\nrgJPEG=0\r\ncbPref=0\r\n"
            "edPref=Опись 3\r\n"_cp1251);

  // The same harness creates a fresh model over the INI file just written.
  MainWindowModel& again = h.Create();
  // (250, 140) lies more than 20 pixels from every edge of the work area (its right edge at 676,
  // its bottom at 560), so it comes back unchanged.
  EXPECT_EQ(again.FormShow(kFrame, kWork), (TPoint{250, 140}));
  EXPECT_EQ(h.State(TControl::edDirSrc).text, u"E:\\Фонд 12");
  EXPECT_EQ(h.State(TControl::edDirDest).text, u"F:\\Копии");
  EXPECT_FALSE(h.State(TControl::cbCopyOther).checked);
  EXPECT_EQ(h.State(TControl::edDirDestOther).text, u"F:\\Прочее");
  EXPECT_EQ(h.State(TControl::edPack).text, u"80 %");
  EXPECT_TRUE(h.State(TControl::rbExcistsAns).checked);
  EXPECT_FALSE(h.State(TControl::rbExcistsLeave).checked);
  EXPECT_TRUE(h.State(TControl::rbJPEGCopy).checked);
  EXPECT_FALSE(h.State(TControl::rbJPEGConvert).checked);
  EXPECT_EQ(h.State(TControl::edPref).text, u"Опись 3");
  EXPECT_FALSE(h.State(TControl::cbPref).checked);
}

TEST(SettingsModel, UnwritableIniIsReportedAndShutDownGoesOn) {
  ModelHarness h;
  h.WriteIni("[Main]\r\nDirDest=H:\\Old\r\n");
  // Only the atomic write of the INI file fails; loading it still works, so the DirDest value is
  // read at creation.
  h.fs().Fail(FsOp::kWriteFileAtomically, h.dir() / "shifrodel.ini");
  // The error box needs a scripted answer, or it would count as unexpected.
  h.view().Answer(u"ОК");
  h.Create();
  h.Destroy();
  ASSERT_EQ(h.view().boxes().size(), std::size_t{1});
  const TMessageBox& box = h.view().boxes().front();
  // The message names the full path of the INI file.
  EXPECT_EQ(box.text, U16("Unable to write to " + h.dir() / "shifrodel.ini"));
  EXPECT_EQ(box.caption, u"Шифродел");
  EXPECT_EQ(box.icon, TBoxIcon::kError);
  // The failed atomic write leaves the old file untouched.
  EXPECT_EQ(h.ReadIni(), "[Main]\r\nDirDest=H:\\Old\r\n");
}

}  // namespace
}  // namespace shifrodel::testing
