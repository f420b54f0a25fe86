/*
 * Tests for the console front end. ParseAnswer maps a typed line to an answer, given the
 * question's buttons. ConsoleWindow reads one line per question from its input and writes
 * questions, button prompts, notes and status lines to its output, turning CR into line breaks.
 * Both streams are temporary files, rewound before they are read.
 */
#include "cli/console_window.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace shifrodel::cli {
namespace {

// Surrounding spaces and a trailing CR are ignored, and case does not matter. A word that is not
// one of this question's buttons, an empty line, or an abbreviation such as "y" gives Cancel.
TEST(ConsoleWindow, AnswersAreTheQuestionsButtonsInAnyCaseElseCancel) {
  struct Case {
    const char* line;
    TQuestionButtons buttons;
    TAnswer answer;
  };
  const Case cases[] = {
      {"ok", TQuestionButtons::kOkCancel, TAnswer::kOk},
      {" OK \r", TQuestionButtons::kOkCancel, TAnswer::kOk},
      {"cancel", TQuestionButtons::kOkCancel, TAnswer::kCancel},
      {"yes", TQuestionButtons::kOkCancel, TAnswer::kCancel},  // not a button of this question
      {"Yes", TQuestionButtons::kYesNoCancel, TAnswer::kYes},
      {"NO", TQuestionButtons::kYesNoCancel, TAnswer::kNo},
      {"ok", TQuestionButtons::kYesNoCancel, TAnswer::kCancel},
      {"", TQuestionButtons::kYesNoCancel, TAnswer::kCancel},
      {"y", TQuestionButtons::kYesNoCancel, TAnswer::kCancel},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseAnswer(c.line, c.buttons), c.answer) << c.line;
}

// The input holds two answers, so the third question meets end of input and gets Cancel. Each
// question is written with CR turned into a line break, followed by its button prompt.
TEST(ConsoleWindow, ReadsOneLinePerQuestionAndCancelsAtTheEndOfInput) {
  std::FILE* in = std::tmpfile();
  std::FILE* out = std::tmpfile();
  std::fputs("no\nyes\n", in);
  // Rewinding makes ConsoleWindow read the two answers from the start of the file.
  std::rewind(in);
  ConsoleWindow window(in, out);
  EXPECT_EQ(window.Ask("first\rline", TQuestionButtons::kYesNoCancel), TAnswer::kNo);
  EXPECT_EQ(window.Ask("second", TQuestionButtons::kYesNoCancel), TAnswer::kYes);
  EXPECT_EQ(window.Ask("third", TQuestionButtons::kOkCancel), TAnswer::kCancel);
  window.SetStatus("\xC3\xEE\xF2\xEE\xE2\xEE.");  // "Готово." in Windows-1251
  // Rewinding the output lets the test read back everything written to it.
  std::rewind(out);
  char text[256] = {};
  const std::size_t n = std::fread(text, 1, sizeof text - 1, out);
  EXPECT_EQ(std::string(text, n),
            "first\nline\n[yes/no/cancel] \nsecond\n[yes/no/cancel] \nthird\n[ok/cancel] \n"
            "Готово.\n");
  std::fclose(in);
  std::fclose(out);
}

// A note asks nothing and reads nothing, so an empty input is enough; its CR still becomes a line
// break.
TEST(ConsoleWindow, NotesOnFilesGoOutAsTheyAreWithoutAQuestion) {
  std::FILE* in = std::tmpfile();
  std::FILE* out = std::tmpfile();
  ConsoleWindow window(in, out);
  window.NoteProblem("why\rfile");
  window.SetStatus("next");
  std::rewind(out);
  char text[64] = {};
  const std::size_t n = std::fread(text, 1, sizeof text - 1, out);
  EXPECT_EQ(std::string(text, n), "why\nfile\nnext\n");
  std::fclose(in);
  std::fclose(out);
}

}  // namespace
}  // namespace shifrodel::cli
