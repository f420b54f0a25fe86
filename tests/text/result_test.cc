/*
 * Tests Result: it holds a value or the reason there is none, passes a failure on across value
 * types, works as Result<void>, and takes a reason type of the caller's own.
 */
#include "text/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace shifrodel {
namespace {

struct Shape {
  virtual ~Shape() = default;
};
struct Square : Shape {};

Result<std::unique_ptr<Shape>> MakeShape(bool square) {
  if (!square) return Fail("no square today");
  return std::make_unique<Square>();
}

// A caller that passes on a failure of another value type unchanged.
Result<int> Sides(bool square) {
  Result<std::unique_ptr<Shape>> shape = MakeShape(square);
  // TakeWhy takes the reason out of shape, and wrapped in Failure it becomes the failure of a
  // Result<int>.
  if (!shape) return Failure{shape.TakeWhy()};
  return 4;
}

TEST(Result, CarriesTheValueOrWhyThereIsNone) {
  Result<std::unique_ptr<Shape>> made = MakeShape(true);
  ASSERT_TRUE(made.ok());
  EXPECT_NE(dynamic_cast<Square*>(made->get()), nullptr);

  const Result<int> sides = Sides(true);
  ASSERT_TRUE(sides);
  EXPECT_EQ(*sides, 4);

  const Result<int> none = Sides(false);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.why(), "no square today");
}

TEST(Result, OfNothingTellsOnlyWhetherAndWhy) {
  // A default-made Result<void> is a success.
  const Result<void> done;
  EXPECT_TRUE(done.ok());
  const Result<void> failed = Fail("the disk is full");
  EXPECT_FALSE(failed.ok());
  EXPECT_EQ(failed.why(), "the disk is full");
}

TEST(Result, TakesAWhyOfItsOwnWhereCallersTellFailuresApart) {
  enum class Fault { kBroken, kUnknown };
  // A Failure of the enum builds a failed Result whose why() is that enum value.
  const Result<int, Fault> broken = Failure{Fault::kBroken};
  ASSERT_FALSE(broken.ok());
  EXPECT_EQ(broken.why(), Fault::kBroken);
}

}  // namespace
}  // namespace shifrodel
