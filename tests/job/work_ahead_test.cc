// The queue of work done ahead: how many items it holds, what Take gives
// back, and that every result it does not hand out is destroyed by the time
// it goes.
#include "job/work_ahead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <new>

namespace shifrodel::testing {
namespace {

// A task that tells when it has started and then waits for the gate.
class Gated {
 public:
  template <typename T>
  std::function<T()> Task(T value) {
    return [this, value] {
      started_.set_value();
      open_.wait();
      return value;
    };
  }
  void WaitUntilStarted() { started_.get_future().wait(); }
  void Open() { gate_.set_value(); }

 private:
  std::promise<void> started_;
  std::promise<void> gate_;
  std::shared_future<void> open_ = gate_.get_future().share();
};

TEST(WorkAhead, HoldsAtMostItsBoundAndGivesBackWhatAWorkerDid) {
  Gated gated;
  WorkAhead<int> ahead(1, 2);
  ahead.Add("a", gated.Task(1));
  ahead.Add("b", [] { return 2; });
  EXPECT_FALSE(ahead.CanTakeMore());
  EXPECT_TRUE(ahead.Holds("b"));
  gated.WaitUntilStarted();
  gated.Open();
  EXPECT_EQ(ahead.Take("a", nullptr), 1);
  EXPECT_TRUE(ahead.CanTakeMore());
  EXPECT_FALSE(ahead.Holds("a"));
  EXPECT_EQ(ahead.Take("unknown", nullptr), std::nullopt);
}

TEST(WorkAhead, WorkNotStartedIsDroppedWhenTakenAndNeverRuns) {
  Gated gated;
  std::atomic<bool> ran{false};
  WorkAhead<int> ahead(1, 2);
  ahead.Add("busy", gated.Task(0));
  ahead.Add("later", [&ran] {
    ran = true;
    return 1;
  });
  gated.WaitUntilStarted();
  EXPECT_EQ(ahead.Take("later", nullptr), std::nullopt);
  EXPECT_FALSE(ahead.Holds("later"));
  gated.Open();
  EXPECT_EQ(ahead.Take("busy", nullptr), 0);
  EXPECT_FALSE(ran);
}

TEST(WorkAhead, WhatATaskThrowsIsWorkNotDone) {
  std::promise<void> started;
  WorkAhead<int> ahead(1, 1);
  ahead.Add("a", [&started]() -> int {
    started.set_value();
    throw std::bad_alloc();
  });
  started.get_future().wait();
  EXPECT_EQ(ahead.Take("a", nullptr), std::nullopt);
  EXPECT_FALSE(ahead.Holds("a"));
}

// Each result is a copy of one shared token; when none is left but the
// test's own, every result went.
TEST(WorkAhead, ResultsNeverTakenAreDestroyedWhenItGoes) {
  const auto token = std::make_shared<int>(0);
  Gated gated;
  {
    WorkAhead<std::shared_ptr<int>> ahead(2, 3);
    ahead.Add("done", [&token] { return token; });
    const std::function<int()> gate = gated.Task(0);
    ahead.Add("under way", [&token, gate] {
      gate();
      return token;
    });
    ahead.Add("queued", [&token] { return token; });
    gated.WaitUntilStarted();
    gated.Open();
  }
  EXPECT_EQ(token.use_count(), 1);
}

}  // namespace
}  // namespace shifrodel::testing
