// The quality step of edPack through the arrows and the Up and Down keys.
#include <gtest/gtest.h>

#include "scripted_view.h"

namespace shifrodel::testing {
namespace {

// The step keeps the quality within 30 to 100 and appends "%": "75" steps up to 76%, text that
// reads as no number ("abc", "75%%") counts as 30 so Up gives 31% and Down stays at 30%, and a
// value outside the range is clamped after the step, so 0% up gives 30% and 150% down gives 100%;
// "$40%" is read as a hex number, 64, and steps to 65%.
TEST(QualityStep, StepsWithin30To100) {
  const struct {
    std::u16string text;
    TStepDirection direction;
    std::u16string shown;
  } cases[] = {
      {u"100%", TStepDirection::kUp, u"100%"},   {u"30%", TStepDirection::kDown, u"30%"},
      {u"75", TStepDirection::kUp, u"76%"},      {u"abc", TStepDirection::kUp, u"31%"},
      {u"abc", TStepDirection::kDown, u"30%"},   {u"0%", TStepDirection::kUp, u"30%"},
      {u"150%", TStepDirection::kDown, u"100%"}, {u"75%%", TStepDirection::kUp, u"31%"},
      {u"", TStepDirection::kUp, u""},           {u"%", TStepDirection::kDown, u"%"},
      {u" $4B", TStepDirection::kUp, u"76%"},    {u"$40%", TStepDirection::kUp, u"65%"},
      {u"75%", TStepDirection::kDown, u"74%"},   {u"2147483647", TStepDirection::kUp, u"100%"},
  };
  // One harness serves every case, since each case sets edPack's text itself before stepping.
  ModelHarness h;
  MainWindowModel& m = h.Create();
  for (const auto& c : cases) {
    const bool up = c.direction == TStepDirection::kUp;
    // The arrows, and the keys while edPack has the focus.
    m.TextEdited(TControl::edPack, c.text);
    m.udPackClick(c.direction);
    EXPECT_EQ(h.State(TControl::edPack).text, c.shown) << "arrow on " << Utf8(c.text);
    // The text is reset so that the key starts from the same value as the arrow did, not from the
    // arrow's result.
    m.TextEdited(TControl::edPack, c.text);
    // Press gives edPack the focus first; true means the model took the key.
    EXPECT_TRUE(h.Press(up ? TKey::kUp : TKey::kDown, TControl::edPack));
    EXPECT_EQ(h.State(TControl::edPack).text, c.shown) << "key on " << Utf8(c.text);
  }
}

// The first start shows 75%, so one step down gives 74%.
TEST(QualityStep, AtStartTheDownArrowGives74) {
  ModelHarness h;
  h.Create().udPackClick(TStepDirection::kDown);
  EXPECT_EQ(h.State(TControl::edPack).text, u"74%");
}

TEST(QualityStep, UpAndDownElsewhereAreNotTaken) {
  ModelHarness h;
  h.Create();
  // Up and Down step the quality only while edPack has the focus: elsewhere KeyDown returns false
  // and edPack keeps its 75%.
  EXPECT_FALSE(h.Press(TKey::kUp, TControl::edPref));
  EXPECT_EQ(h.State(TControl::edPack).text, u"75%");
}

}  // namespace
}  // namespace shifrodel::testing
