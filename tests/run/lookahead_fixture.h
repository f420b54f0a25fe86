// Runs of the same tree with one and with several workers, recorded whole so
// that they can be compared: every file the run leaves with its bytes, and
// every window call in order.
#ifndef SHIFRODEL_TESTS_RUN_LOOKAHEAD_FIXTURE_H_
#define SHIFRODEL_TESTS_RUN_LOOKAHEAD_FIXTURE_H_

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "run/copy_run_fixture.h"

namespace shifrodel::testing {

// The temporary folder's path is replaced by "<root>", so that runs in
// different folders compare.
struct RunRecord {
  std::map<std::string, std::string> files;
  std::vector<std::string> window;
  int problems = 0;
  bool operator==(const RunRecord&) const = default;
};

class LookaheadRun;

// Passes conversions on to another converter and counts those that begin
// on another thread than the one that made it: in a copy run, the
// conversions ahead, since the file step converts on the run's own thread.
class ThreadNotingConverter final : public JpegConverter {
 public:
  explicit ThreadNotingConverter(JpegConverter& base) : base_(&base) {}

  void set_base(JpegConverter& base) { base_ = &base; }
  int on_other_threads() const {
    std::lock_guard lock(mutex_);
    return on_other_threads_;
  }
  // The next conversion on the owning thread first waits, ten seconds at
  // most, until one has begun on another: a run with workers then converts
  // ahead however busy the machine is, and one without them fails slowly.
  void AwaitOtherThreads() { await_ = true; }

  Conversion Convert(const std::string& path, int quality, const ProgressFn& progress) override {
    if (std::this_thread::get_id() != owner_) {
      {
        std::lock_guard lock(mutex_);
        ++on_other_threads_;
      }
      begun_.notify_all();
    } else if (await_) {
      await_ = false;
      std::unique_lock lock(mutex_);
      begun_.wait_for(lock, std::chrono::seconds(10), [this] { return on_other_threads_ > 0; });
    }
    return base_->Convert(path, quality, progress);
  }

 private:
  JpegConverter* base_;
  const std::thread::id owner_ = std::this_thread::get_id();
  bool await_ = false;  // read and written on the owning thread only
  mutable std::mutex mutex_;
  std::condition_variable begun_;
  int on_other_threads_ = 0;
};

struct Scenario {
  const char* name;
  // Builds the tree and scripts the window and the options.
  std::function<void(LookaheadRun&)> setup;
};

inline void PrintTo(const Scenario& scenario, std::ostream* os) { *os << scenario.name; }

class LookaheadRun : public CopyRunTest {
 public:
  LookaheadRun() { image_.set_converter(noting_); }

  // Converts through `converter` instead of the fake one.
  void UseConverter(JpegConverter& converter) { noting_.set_base(converter); }

  RunRecord RecordRun(const Scenario& scenario, int workers);
  // How many conversions the recorded run began on worker threads.
  int converted_ahead() const { return noting_.on_other_threads(); }

  void TestBody() override {}

  using CopyRunTest::dir_;
  using CopyRunTest::fs_;
  using CopyRunTest::options_;
  using CopyRunTest::Source;
  using CopyRunTest::state_;
  using CopyRunTest::window_;

 private:
  ThreadNotingConverter noting_{converter_};
};

// Runs the scenario with one worker, then with two and with four, in fresh
// folders each time, and expects the same record from all, and files
// converted ahead in every run with several workers (how many depends on how
// the threads are scheduled) and in none with one.
void ExpectSameResultsOnEveryCore(const Scenario& scenario);

}  // namespace shifrodel::testing

#endif  // SHIFRODEL_TESTS_RUN_LOOKAHEAD_FIXTURE_H_
