// What each control of the window does, with the model driven as the user
// drives the window: the colour rules, the prefix that ticks its box, the
// exit switches, the folder browser, the boxes, the dropped items and the
// keys that close the window.
#include <gtest/gtest.h>

#include "scripted_view.h"
#include "text/cp1251_literal.h"
#include "text/path_rules.h"

namespace shifrodel::testing {
namespace {

using shifrodel::operator""_cp1251;

// The INI file starts cbPref unticked, so that typing is what ticks it.
TEST(WindowHandlers, TypingInThePrefixTicksCbPref) {
  ModelHarness h;
  h.WriteIni("[Main]\ncbPref=0\n");
  MainWindowModel& m = h.Create();
  EXPECT_EQ(h.State(TControl::edPref).colour, TFieldColour::kBtnFace);
  m.TextEdited(TControl::edPref, u"DVD#0012");
  EXPECT_TRUE(h.State(TControl::cbPref).checked);
  EXPECT_EQ(h.State(TControl::edPref).colour, TFieldColour::kWindow);
  // Unticking only greys the field's colour: it stays enabled and can still be typed in.
  m.Toggled(TControl::cbPref, false);
  EXPECT_EQ(h.State(TControl::edPref).colour, TFieldColour::kBtnFace);
  EXPECT_TRUE(h.State(TControl::edPref).enabled);
  // A prefix marked yellow turns white when edited, its box ticked already.
  m.Toggled(TControl::cbPref, true);
  // The prefix is marked yellow while cbPref is ticked already, so the whitening cannot come from
  // the tick rule.
  m.MarkField(TFolderField::kPrefix);
  m.TextEdited(TControl::edPref, u"DVD#0013");
  EXPECT_EQ(h.State(TControl::edPref).colour, TFieldColour::kWindow);
}

TEST(WindowHandlers, ColourRulesOfTheFolderFields) {
  ModelHarness h;
  MainWindowModel& m = h.Create();
  m.MarkField(TFolderField::kTarget);
  // Both destinations are marked yellow before typing in edDirDestOther.
  m.MarkField(TFolderField::kOther);
  EXPECT_EQ(h.State(TControl::edDirDest).colour, TFieldColour::kYellow);
  // Typing in either destination whitens only edDirDest.
  m.TextEdited(TControl::edDirDestOther, u"G:\\Photo\\Разноеx");
  EXPECT_EQ(h.State(TControl::edDirDest).colour, TFieldColour::kWindow);
  EXPECT_EQ(h.State(TControl::edDirDestOther).colour, TFieldColour::kYellow);
  // Unticking cbCopyOther greys edDirDestOther without disabling it, and ticking it again gives
  // the window colour, so the yellow mark is lost.
  m.Toggled(TControl::cbCopyOther, false);
  EXPECT_EQ(h.State(TControl::edDirDestOther).colour, TFieldColour::kBtnFace);
  EXPECT_TRUE(h.State(TControl::edDirDestOther).enabled);
  m.Toggled(TControl::cbCopyOther, true);
  EXPECT_EQ(h.State(TControl::edDirDestOther).colour, TFieldColour::kWindow);
  m.MarkField(TFolderField::kSource);
  // Editing the source field clears its mark too.
  m.TextEdited(TControl::edDirSrc, u"D:\\");
  EXPECT_EQ(h.State(TControl::edDirSrc).colour, TFieldColour::kWindow);
}

TEST(WindowHandlers, ExitAfterConvertEnablesItsCondition) {
  ModelHarness h;
  MainWindowModel& m = h.Create();
  // cbExitAfterConvertGood is enabled only while cbExitAfterConvert is ticked.
  m.Toggled(TControl::cbExitAfterConvert, true);
  EXPECT_TRUE(h.State(TControl::cbExitAfterConvertGood).enabled);
  m.Toggled(TControl::cbExitAfterConvertGood, false);
  m.Toggled(TControl::cbExitAfterConvert, false);
  EXPECT_FALSE(h.State(TControl::cbExitAfterConvertGood).enabled);
  // The untick made while the box was enabled persists once it is disabled again.
  EXPECT_FALSE(h.State(TControl::cbExitAfterConvertGood).checked);
}

// The Excists and JPEG groups are separate: a choice in one leaves the other's selection alone.
TEST(WindowHandlers, RadioButtonsOfAGroupExcludeEachOther) {
  ModelHarness h;
  MainWindowModel& m = h.Create();
  m.Toggled(TControl::rbExcistsAns, true);
  EXPECT_FALSE(h.State(TControl::rbExcistsRewrite).checked);
  EXPECT_TRUE(h.State(TControl::rbJPEGConvert).checked);
  m.Toggled(TControl::rbJPEGCopy, true);
  EXPECT_FALSE(h.State(TControl::rbJPEGConvert).checked);
  EXPECT_TRUE(h.State(TControl::rbExcistsAns).checked);
}

// Tab enters a group at its selected option, at the first while none is.
TEST(WindowHandlers, TabStopsOnTheSelectedOption) {
  const TControl group[] = {TControl::rbExcistsLeave, TControl::rbExcistsAns,
                            TControl::rbExcistsRename, TControl::rbExcistsRewrite};
  // Collects the members of the Excists group that Tab stops on.
  auto stops = [&](const ModelHarness& h) {
    std::vector<TControl> on;
    for (TControl member : group) {
      if (h.State(member).tab_stop) on.push_back(member);
    }
    return on;
  };
  ModelHarness h;
  MainWindowModel& m = h.Create();
  // The design selects Rewrite in one group and Convert in the other, so each group has exactly
  // that one stop.
  EXPECT_EQ(stops(h), std::vector<TControl>{TControl::rbExcistsRewrite});
  EXPECT_TRUE(h.State(TControl::rbJPEGConvert).tab_stop);
  EXPECT_FALSE(h.State(TControl::rbJPEGCopy).tab_stop);
  m.Toggled(TControl::rbExcistsAns, true);
  EXPECT_EQ(stops(h), std::vector<TControl>{TControl::rbExcistsAns});

  ModelHarness none;
  // All four Excists options end up unselected here, so the stop falls to the first, Leave.
  none.WriteIni("[Main]\nExcistsRewrite=0\n");
  none.Create();
  EXPECT_EQ(stops(none), std::vector<TControl>{TControl::rbExcistsLeave});
}

TEST(WindowHandlers, FolderButtonsTakeTheBrowsersTrimmedResult) {
  ModelHarness h;
  // cbCopyOther starts unticked, so that the browsers are seen ticking it.
  h.WriteIni("[Main]\nCopyOther=0\n");
  MainWindowModel& m = h.Create();
  // Leading and trailing spaces and tabs are trimmed from the browser's result.
  h.view().Browse(u" \t/data/Сканы 2007  ");
  m.sbDirSrcClick();
  EXPECT_EQ(h.State(TControl::edDirSrc).text, u"/data/Сканы 2007");
  // A result made only of spaces trims to nothing and leaves the field as it was.
  h.view().Browse(u"   ");
  m.sbDirSrcClick();
  EXPECT_EQ(h.State(TControl::edDirSrc).text, u"/data/Сканы 2007");
  // Cancelled: the field keeps its text, and cbCopyOther is ticked anyway.
  h.view().Browse(u"");
  m.sbDirDestClick();
  EXPECT_EQ(h.State(TControl::edDirDest).text, u"G:\\Photo");
  EXPECT_TRUE(h.State(TControl::cbCopyOther).checked);
  EXPECT_EQ(h.State(TControl::edDirDestOther).colour, TFieldColour::kWindow);
  m.Toggled(TControl::cbCopyOther, false);
  h.view().Browse(u"/archive/misc");
  // Choosing a folder for edDirDestOther ticks cbCopyOther.
  m.sbDirDestOtherClick();
  EXPECT_EQ(h.State(TControl::edDirDestOther).text, u"/archive/misc");
  EXPECT_TRUE(h.State(TControl::cbCopyOther).checked);
  // Every click opens the browser once, cancelled ones included: four clicks, four calls.
  EXPECT_EQ(h.view().browsed(), 4);
}

// Even while idle, both stop buttons only set StopRequested: the caption keeps its design text.
TEST(WindowHandlers, StopButtonsOnlySetTheStopFlag) {
  ModelHarness h;
  MainWindowModel& m = h.Create();
  m.btStopClick();
  EXPECT_TRUE(m.run_state().StopRequested);
  // The flag is reset so that the second button is seen setting it again.
  m.run_state().StopRequested = false;
  m.btStopRepackClick();
  EXPECT_TRUE(m.run_state().StopRequested);
  EXPECT_EQ(h.State(TControl::fmMain).text, u"Шифродел 4.4");
}

// The toolkits pass every click of a control through Clicked: a push button
// runs its own handler, any other control is left as it is.
TEST(WindowHandlers, ClickedRunsOnlyAPushButtonsHandler) {
  // stops is the expected StopRequested, boxes the number of boxes shown, closes whether the view
  // ends up closed.
  struct Case {
    TControl control;
    bool stops;
    std::size_t boxes;
    bool closes;
  };
  const Case cases[] = {
      {TControl::btStop, true, 0, false},         {TControl::btStopRepack, true, 0, false},
      {TControl::btAbout, false, 1, false},       {TControl::btClose, false, 0, true},
      {TControl::cbPref, false, 0, false},        {TControl::edDirSrc, false, 0, false},
      {TControl::rbJPEGConvert, false, 0, false},
  };
  for (const Case& c : cases) {
    // The control's enum value names the failing case in the output.
    SCOPED_TRACE(static_cast<int>(c.control));
    ModelHarness h;
    MainWindowModel& m = h.Create();
    // Scripted for btAbout's box; the other controls never use it.
    h.view().Answer(u"ОК");
    // Taken before the click, to show that a click through Clicked neither toggles a check box nor
    // selects a radio button.
    const bool prefix_on = h.State(TControl::cbPref).checked;
    const bool convert = h.State(TControl::rbJPEGConvert).checked;
    m.Clicked(c.control);
    EXPECT_EQ(m.run_state().StopRequested, c.stops);
    EXPECT_EQ(h.view().boxes().size(), c.boxes);
    EXPECT_EQ(h.view().closed(), c.closes);
    EXPECT_EQ(h.State(TControl::cbPref).checked, prefix_on);
    EXPECT_EQ(h.State(TControl::rbJPEGConvert).checked, convert);
  }
}

TEST(WindowHandlers, AboutBoxShowsTheProgram) {
  ModelHarness h;
  h.Create();
  h.view().Answer(u"ОК");
  // Enter on the focused btAbout opens the box as a click does.
  EXPECT_TRUE(h.Press(TKey::kEnter, TControl::btAbout));
  ASSERT_EQ(h.view().boxes().size(), std::size_t{1});
  const TMessageBox& box = h.view().boxes().front();
  EXPECT_EQ(box.caption, u"Шифродел 4.4 от 23.10.2007");
  EXPECT_EQ(box.buttons, std::vector<std::u16string>{u"ОК"});
  EXPECT_EQ(box.icon, TBoxIcon::kNone);
  // The list starts with one empty line, which collects the text before the first \r; the text is
  // split on \r alone.
  std::vector<std::u16string> lines(1);
  for (char16_t c : box.text) {
    if (c == u'\r') {
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  // Nine lines: the title, a blank line, four lines whose text this test leaves open, a blank
  // line, the description and a pointer to the read-me file.
  ASSERT_EQ(lines.size(), std::size_t{9});
  EXPECT_EQ(lines[0], u"Шифродел 4.4 от 23.10.2007");
  EXPECT_TRUE(lines[1].empty());
  for (int i = 2; i < 6; ++i) EXPECT_FALSE(lines[i].empty());
  EXPECT_TRUE(lines[6].empty());
  EXPECT_EQ(lines[7], u"Копирование файлов фонда пользования по архивному шифру.");
  EXPECT_EQ(lines[8], u"См. Read_Me.txt");
}

// The answer comes back as the index of the label clicked in the view, which Ask turns back into a
// TAnswer.
TEST(WindowHandlers, QuestionsAreModalBoxesOfTheWindow) {
  ModelHarness h;
  MainWindowModel& m = h.Create();
  h.view().Answer(u"Нет");
  h.view().Answer(u"Отмена");
  // "Нет" is the second of the three buttons, index 1, so kNo.
  EXPECT_EQ(m.Ask("Файл существует:\r\"a\""_cp1251, TQuestionButtons::kYesNoCancel), TAnswer::kNo);
  EXPECT_EQ(m.Ask("Мало места"_cp1251, TQuestionButtons::kOkCancel), TAnswer::kCancel);
  // A box closed without a button counts as its escape button: Cancel.
  EXPECT_EQ(m.Ask("Мало места"_cp1251, TQuestionButtons::kOkCancel), TAnswer::kCancel);
  // The third box had no scripted answer, so ShowBox returned its escape button, index 1, which
  // Ask reads as Cancel.
  const std::vector<TMessageBox>& boxes = h.view().boxes();
  ASSERT_EQ(boxes.size(), std::size_t{3});
  EXPECT_EQ(boxes[0].caption, u"Внимание!");
  EXPECT_EQ(boxes[0].icon, TBoxIcon::kNone);
  EXPECT_EQ(boxes[0].text, u"Файл существует:\r\"a\"");
  EXPECT_EQ(boxes[0].buttons, (std::vector<std::u16string>{u"Да", u"Нет", u"Отмена"}));
  EXPECT_EQ(boxes[0].default_button, 0);
  // The escape button is the last one: Отмена, at index 2 of three.
  EXPECT_EQ(boxes[0].escape_button, 2);
  EXPECT_EQ(boxes[1].buttons, (std::vector<std::u16string>{u"ОК", u"Отмена"}));
  EXPECT_EQ(boxes[1].default_button, 0);
  EXPECT_EQ(boxes[1].escape_button, 1);
}

// Each service takes Windows-1251 text and shows it as UTF-16 in its control or in the view.
TEST(WindowHandlers, ServicesShowTheirTexts) {
  ModelHarness h;
  MainWindowModel& m = h.Create();
  m.SetStatus("Готово. Проблем 3"_cp1251);
  EXPECT_EQ(h.State(TControl::fmMain).text, u"Готово. Проблем 3");
  EXPECT_EQ(m.Status(), "Готово. Проблем 3"_cp1251);
  m.SetTaskTitle("ф 12 оп 1 д 1 л 1.tif"_cp1251);
  EXPECT_EQ(h.view().task_title(), u"ф 12 оп 1 д 1 л 1.tif");
  m.SetFreeSpaceText("Свободно 19 Mb"_cp1251);
  EXPECT_EQ(h.State(TControl::lbFreeSpace).text, u"Свободно 19 Mb");
  m.SetQualityText("80%");
  EXPECT_EQ(h.State(TControl::edPack).text, u"80%");
  h.view().ClearDrawn();
  m.SetQualityText("80%");
  // Setting the same text again draws nothing, since only changed controls are drawn.
  EXPECT_TRUE(h.view().drawn().empty()) << "an unchanged control is not drawn again";
  m.SetBusyPointer(true);
  EXPECT_TRUE(h.view().busy());
}

// A dropped folder becomes the source itself, a dropped file gives its folder, several items give
// the folder of the first, a file in the root gives the root, and a path cut at 255 characters
// ends in a name that is no folder, so its folder "data" is taken.
TEST(WindowHandlers, DropsSetTheSourceFolderWhereverTheyLand) {
  ModelHarness h;
  MainWindowModel& m = h.Create();
  const std::string folder = h.dir() / "Сканы 2007"_cp1251;
  const std::string file =
      h.dir().WriteFile(JoinPath("Сканы 2007"_cp1251, "ф 1 оп 2 д 3 л 4.tif"_cp1251), "x");
  const std::string other = h.dir().WriteFile(JoinPath("Другое"_cp1251, "a.tif"), "x");
  // Built from PathDelim, so the long path uses this system's separator.
  const std::u16string sep(1, static_cast<char16_t>(PathDelim()));
  const std::u16string root = U16(h.dir().path()) + sep;
  const struct {
    std::vector<std::u16string> dropped;
    std::u16string source;
  } cases[] = {
      {{U16(folder)}, U16(folder)},
      {{U16(file)}, U16(folder)},
      {{U16(other), U16(folder), U16(file)}, U16(h.dir() / "Другое"_cp1251)},
#ifdef _WIN32
      {{u"C:\\a.tif"}, u"C:"},
#else
      {{u"/a.tif"}, u"/"},
#endif
      // Cut at 255 characters: a name that is no folder, in the folder "data".
      {{root + u"data" + sep + std::u16string(300, u'а') + sep + u"x.tif"}, root + u"data"},
  };
  int fronts = 0;
  for (const auto& c : cases) {
    // The field is cleared before each drop, so a text left by the previous case cannot pass for
    // the result.
    m.TextEdited(TControl::edDirSrc, u"");
    m.WMDropFiles(c.dropped);
    EXPECT_EQ(h.State(TControl::edDirSrc).text, c.source) << Utf8(c.dropped.front());
    // Every drop also brings the window to the front, one call each.
    EXPECT_EQ(h.view().brought_to_front(), ++fronts);
  }
}

// A path with characters outside Windows-1251 is refused: the source keeps its text and the
// caption says why.
TEST(WindowHandlers, DropsTheCoreCannotTakeAreRefused) {
  ModelHarness h;
  MainWindowModel& m = h.Create();
  const std::u16string before = h.State(TControl::edDirSrc).text;
  m.WMDropFiles({u"/data/日本/a.tif"});
  EXPECT_EQ(h.State(TControl::edDirSrc).text, before);
  EXPECT_EQ(h.State(TControl::fmMain).text, u"Путь содержит знаки вне кодировки Windows-1251");
}

TEST(WindowHandlers, CloseAndEscEndTheProgramWhenIdle) {
  for (bool by_esc : {false, true}) {
    ModelHarness h;
    MainWindowModel& m = h.Create();
    // A different prefix per route, so the INI file found afterwards proves that this route saved
    // the settings.
    m.TextEdited(TControl::edPref, by_esc ? u"esc" : u"close");
    if (by_esc) {
      EXPECT_TRUE(h.Press(TKey::kEscape, TControl::edDirSrc));
    } else {
      m.btCloseClick();
    }
    // While no job runs, both btClose and Esc close the window at once.
    EXPECT_TRUE(h.view().closed());
    h.Destroy();
    EXPECT_NE(h.ReadIni().find(by_esc ? "edPref=esc\r\n" : "edPref=close\r\n"), std::string::npos);
  }
}

// Typed characters that Windows-1251 lacks would be written as "?" into
// every description: the run is refused with the prefix marked.
TEST(WindowHandlers, APrefixOutsideWindows1251IsRefused) {
  ModelHarness h;
  MainWindowModel& m = h.Create();
  h.PrepareCopyRun();
  m.TextEdited(TControl::edPref, u"Опись №3 日本");
  // The prefix turns yellow as soon as the typed text holds characters that Windows-1251 lacks.
  EXPECT_EQ(h.State(TControl::edPref).colour, TFieldColour::kYellow);
  m.btRunClick();
  EXPECT_EQ(h.State(TControl::fmMain).text, u"Префикс содержит знаки вне кодировки Windows-1251");
  // The run is refused before it creates the destination folder.
  EXPECT_FALSE(h.fs().FolderExists(h.dir() / "dst"));
  // "№" exists in Windows-1251, so this prefix is accepted and its mark cleared.
  m.TextEdited(TControl::edPref, u"Опись №3");
  EXPECT_EQ(h.State(TControl::edPref).colour, TFieldColour::kWindow);
  m.btRunClick();
  EXPECT_EQ(h.State(TControl::fmMain).text, u"Готово.");
  h.Destroy();
  // The prefix is saved in the INI file as Windows-1251 bytes.
  EXPECT_NE(h.ReadIni().find("edPref=Опись №3\r\n"_cp1251), std::string::npos);
}

}  // namespace
}  // namespace shifrodel::testing
