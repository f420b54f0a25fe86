// The window while its jobs run, through the real copy run and the real
// repack on temporary trees: the states of the controls and the pointer,
// the focus during and after a run, Stop, Enter and Esc, a close asked for
// meanwhile, and the destinations that a run refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/file_system.h"
#include "scripted_view.h"
#include "text/cp1251_codec.h"
#include "text/cp1251_literal.h"
#include "text/path_rules.h"

namespace shifrodel::testing {
namespace {

using shifrodel::operator""_cp1251;

// The controls that the state table names, as they stand.
std::vector<std::string> States(const ModelHarness& h, const ScriptedView& view) {
  std::vector<std::string> states;
  const std::pair<const char*, TControl> buttons[] = {{"btRun", TControl::btRun},
                                                      {"btStop", TControl::btStop},
                                                      {"btRepack", TControl::btRepack},
                                                      {"btStopRepack", TControl::btStopRepack}};
  for (const auto& [name, button] : buttons) {
    states.push_back(std::string(name) + (h.State(button).visible ? " shown" : " hidden") +
                     (h.State(button).enabled ? "" : " disabled"));
  }
  bool fields = true;
  for (TControl field :
       {TControl::edDirSrc, TControl::edDirDest, TControl::edDirDestOther, TControl::edPack}) {
    fields = fields && h.State(field).enabled;
  }
  states.push_back(fields ? "fields enabled" : "fields disabled");
  bool others = true;
  for (TControl other :
       {TControl::btClose, TControl::btAbout, TControl::cbPref, TControl::edPref,
        TControl::cbCopyOther, TControl::udPack, TControl::rbJPEGConvert, TControl::rbJPEGCopy,
        TControl::rbExcistsLeave, TControl::rbExcistsAns, TControl::rbExcistsRename,
        TControl::rbExcistsRewrite, TControl::cbExitAfterConvert}) {
    others = others && h.State(other).enabled && h.State(other).visible;
  }
  states.push_back(others ? "others usable" : "others not usable");
  states.push_back(view.busy() ? "busy" : "normal pointer");
  return states;
}

const std::vector<std::string> kIdle = {"btRun shown",         "btStop hidden",  "btRepack shown",
                                        "btStopRepack hidden", "fields enabled", "others usable",
                                        "normal pointer"};

// The content of the file of this name that the run wrote into dst, or
// "<missing>".
std::string Written(ModelHarness& h, const std::string& name) {
  const std::filesystem::path root(Cp1251ToUtf16(h.dir() / "dst"));
  if (!std::filesystem::exists(root)) return "<missing>";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.path().filename() == std::filesystem::path(Cp1251ToUtf16(name))) {
      std::ifstream in(entry.path(), std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  return "<missing>";
}

// Runs `action` once, at the next pump of a job.
void AtNextPump(ScriptedView& view, std::function<void()> action) {
  view.OnPump([&view, action = std::move(action)] {
    view.OnPump(nullptr);
    action();
  });
}

TEST(JobStates, CopyRunStatesAndTheFocusAfterIt) {
  // Enter in a field or a click on btRun: the focus comes back where it was,
  // so that the next Enter does not land on another button.
  for (TControl start : {TControl::edDirSrc, TControl::btRun, TControl::edPack}) {
    ModelHarness h;
    MainWindowModel& m = h.Create();
    h.PrepareCopyRun();
    EXPECT_EQ(States(h, h.view()), kIdle);
    std::vector<std::string> during;
    std::u16string caption;
    TControl focus = TControl::fmMain;
    AtNextPump(h.view(), [&] {
      during = States(h, h.view());
      caption = h.State(TControl::fmMain).text;
      focus = m.focus();
      // What a toolkit does when the focused button is hidden.
      m.FocusMoved(TControl::btClose);
    });
    EXPECT_TRUE(h.Press(TKey::kEnter, start));
    EXPECT_EQ(during, (std::vector<std::string>{"btRun hidden", "btStop shown",
                                                "btRepack shown disabled", "btStopRepack hidden",
                                                "fields disabled", "others usable", "busy"}));
    EXPECT_EQ(caption, u"Обработка...");
    EXPECT_EQ(focus, TControl::btStop);
    EXPECT_EQ(States(h, h.view()), kIdle);
    EXPECT_EQ(h.State(TControl::fmMain).text, u"Готово.");
    EXPECT_EQ(h.view().task_title(), u"Шифродел");
    EXPECT_EQ(m.focus(), start);
    EXPECT_EQ(Written(h, "Ф.12.Оп.1.Д.1.Л.3.jpg"_cp1251), "jpeg:3");
    EXPECT_FALSE(h.view().closed());
  }
}

TEST(JobStates, StopAndRepackGiveTheFocusBack) {
  ModelHarness h;
  MainWindowModel& m = h.Create();
  h.PrepareCopyRun();
  AtNextPump(h.view(), [&] { EXPECT_TRUE(h.Press(TKey::kEnter, m.focus())); });
  EXPECT_TRUE(h.Press(TKey::kEnter, TControl::edPref));
  EXPECT_EQ(h.State(TControl::fmMain).text, u"Прервано.");
  EXPECT_EQ(m.focus(), TControl::edPref);

  h.dir().WriteFile(JoinPath("src", "a.tif"), "not a TIFF file");
  TControl focus = TControl::fmMain;
  std::vector<std::string> during;
  AtNextPump(h.view(), [&] {
    during = States(h, h.view());
    focus = m.focus();
    m.FocusMoved(TControl::btClose);
  });
  m.FocusMoved(TControl::btRepack);
  m.btRepackClick();
  EXPECT_EQ(during, (std::vector<std::string>{"btRun shown disabled", "btStop hidden",
                                              "btRepack hidden", "btStopRepack shown",
                                              "fields enabled", "others usable", "busy"}));
  EXPECT_EQ(focus, TControl::btStopRepack);
  EXPECT_EQ(States(h, h.view()), kIdle);
  EXPECT_EQ(m.focus(), TControl::btRepack);
  EXPECT_EQ(h.dir().ReadFile(JoinPath("src", "a.tif")), "not a TIFF file");
}

TEST(JobStates, EnterAndEscDuringTheRun) {
  ModelHarness h;
  MainWindowModel& m = h.Create();
  h.PrepareCopyRun();
  bool closed_during_run = true;
  AtNextPump(h.view(), [&] {
    EXPECT_TRUE(h.Press(TKey::kEnter, TControl::cbPref));   // btRun is hidden: nothing
    EXPECT_TRUE(h.Press(TKey::kEscape, TControl::cbPref));  // waits for the end of the run
    closed_during_run = h.view().closed();
  });
  m.btRunClick();
  EXPECT_FALSE(closed_during_run);
  EXPECT_EQ(h.State(TControl::fmMain).text, u"Готово.");
  EXPECT_TRUE(h.view().closed());
  EXPECT_NE(Written(h, "descript.ion"), "<missing>");
}

TEST(JobStates, ExitAfterFinishClosesOnceTheRunHasReturned) {
  ModelHarness h;
  MainWindowModel& m = h.Create();
  h.PrepareCopyRun();
  m.Toggled(TControl::cbExitAfterConvert, true);
  bool closed_during_run = true;
  AtNextPump(h.view(), [&] { closed_during_run = h.view().closed(); });
  m.btRunClick();
  EXPECT_FALSE(closed_during_run);
  EXPECT_TRUE(h.view().closed());
}

TEST(JobStates, OptionsChangedDuringTheRunApplyFromTheNextFile) {
  ModelHarness h;
  MainWindowModel& m = h.Create();
  h.PrepareCopyRun();
  AtNextPump(h.view(), [&] {
    m.TextEdited(TControl::edPref, u"CD#9");
    m.Toggled(TControl::rbJPEGCopy, true);
  });
  m.btRunClick();
  const std::string list = Written(h, "descript.ion");
  EXPECT_NE(list.find("CD#9"), std::string::npos) << list;
  EXPECT_EQ(list.find("DVD#001"), std::string::npos) << list;
  EXPECT_EQ(Written(h, "Ф.12.Оп.1.Д.1.Л.3.jpg"_cp1251), "3");
}

// On this system the factory folders ("G:\Photo") are no absolute paths:
// a run would create folders of that name in the working folder.
TEST(JobStates, DestinationsThatAreNoAbsolutePathsAreRefused) {
  if (kNativePathStyle == PathStyle::kWindows) GTEST_SKIP() << "drive paths are absolute here";
  const struct {
    std::u16string dest;
    std::u16string other;
    bool copy_other;
    std::u16string caption;
    TControl marked;
  } cases[] = {
      {u"G:\\Photo", u"G:\\Photo\\Разное", true, u"Выберите результирующую папку",
       TControl::edDirDest},
      {u"dst", u"", false, u"Выберите результирующую папку", TControl::edDirDest},
      {u"", u"", false, u"Выберите результирующую папку", TControl::edDirDest},
      {u"/", u"G:\\Photo\\Разное", true, u"Выберите результирующую папку \"Разное\"",
       TControl::edDirDestOther},
  };
  for (const auto& c : cases) {
    ModelHarness h;
    MainWindowModel& m = h.Create();
    h.PrepareCopyRun();
    m.TextEdited(TControl::edDirDest, c.dest);
    m.TextEdited(TControl::edDirDestOther, c.other);
    m.Toggled(TControl::cbCopyOther, c.copy_other);
    EXPECT_TRUE(h.Press(TKey::kEnter, TControl::edDirSrc));
    EXPECT_EQ(h.State(TControl::fmMain).text, c.caption) << Utf8(c.dest);
    EXPECT_EQ(h.State(c.marked).colour, TFieldColour::kYellow) << Utf8(c.dest);
    EXPECT_EQ(States(h, h.view()), kIdle);
    const auto listed = NativeFileSystem().ListFolder(h.dir().path());
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->size(), std::size_t{1}) << "only src; nothing created";
  }
}

}  // namespace
}  // namespace shifrodel::testing
