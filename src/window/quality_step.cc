// The quality step on the text of edPack.
#include "window/quality_step.h"

#include <algorithm>
#include <cstdint>

#include "run/quality_text.h"
#include "text/int_text.h"

namespace shifrodel {

std::optional<std::string> StepQuality(std::string_view text, TStepDirection direction) {
  // "75%" becomes 75 and steps Up to "76%"; "100%" stepped Up clamps to "100%"; "%" alone leaves
  // nothing and gives nullopt.
  if (text.ends_with('%')) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  // Text that is not a number starts from kMinQuality, so Down stays at the minimum.
  std::int64_t value = IntTextOr(text, kMinQuality);
  value += direction == TStepDirection::kUp ? 1 : -1;
  return std::to_string(std::clamp<std::int64_t>(value, kMinQuality, kMaxQuality)) + '%';
}

}  // namespace shifrodel
