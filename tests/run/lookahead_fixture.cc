/*
 * Runs a scenario through a copy run and records what it leaves: each regular file under the
 * temporary folder with its bytes, each window log line, and the problem count, with the folder's
 * path replaced by "<root>" so that runs in fresh folders compare equal.
 */
#include "run/lookahead_fixture.h"

#include <filesystem>

namespace shifrodel::testing {
namespace {

// Replaces every occurrence, e.g. root "C:\t" turns "C:\t\dst\a.jpg" into "<root>\dst\a.jpg".
std::string Relative(std::string text, const std::string& root) {
  for (std::size_t at; (at = text.find(root)) != std::string::npos;) {
    text.replace(at, root.size(), "<root>");
  }
  return text;
}

}  // namespace

RunRecord LookaheadRun::RecordRun(const Scenario& scenario, int workers) {
  converter_.set_delay_ms(2);
  scenario.setup(*this);
  // Without this wait, a busy machine could let the run's own thread convert every file first.
  if (workers > 1) noting_.AwaitOtherThreads();
  RunCopy(job_, image_, options_, workers);
  RunRecord record;
  const std::filesystem::path root = Cp1251ToUtf8(dir_.path());
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    std::string path;
    // Keys go back to CP1251 to match the paths the fixture writes.
    Utf8ToCp1251(e.path().lexically_relative(root).string(), &path);
    // A file that cannot be read is recorded as "?".
    record.files[path] = Relative(fs_.ReadWholeFile(dir_ / path).value_or("?"), dir_.path());
  }
  for (const std::string& line : window_.log())
    record.window.push_back(Relative(line, dir_.path()));
  record.problems = state_.ProblemCount;
  return record;
}

void ExpectSameResultsOnEveryCore(const Scenario& scenario) {
  RunRecord one;
  {
    LookaheadRun run;
    one = run.RecordRun(scenario, 1);
    EXPECT_EQ(run.converted_ahead(), 0);
  }
  EXPECT_FALSE(one.files.empty());
  for (int workers : {2, 4}) {
    LookaheadRun run;
    EXPECT_EQ(run.RecordRun(scenario, workers), one) << workers << " workers";
    EXPECT_GT(run.converted_ahead(), 0) << workers << " workers";
  }
}

}  // namespace shifrodel::testing
