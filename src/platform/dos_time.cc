// Packing and unpacking of DOS date-time values, and the check that a
// packed value names a real moment.
#include "platform/dos_time.h"

namespace shifrodel {

// The year is stored as an offset from 1980 in the top seven bits of the date half, hence 1980 to
// 2107. Seconds are halved into five bits, so 59 packs as 29 and reads back as 58. Only the year
// is checked; the other fields are packed as given.
std::optional<std::uint32_t> PackDosTime(const LocalDateTime& t) {
  if (t.year < 1980 || t.year > 2107) return std::nullopt;
  const auto date = static_cast<std::uint32_t>((t.year - 1980) << 9 | t.month << 5 | t.day);
  const auto time = static_cast<std::uint32_t>(t.hour << 11 | t.minute << 5 | t.second / 2);
  return date << 16 | time;
}

// Nothing is checked here, so a value may unpack to month 0 or 13, or day 0.
LocalDateTime UnpackDosTime(std::uint32_t dos_time) {
  const std::uint32_t date = dos_time >> 16;
  const std::uint32_t time = dos_time & 0xFFFF;
  LocalDateTime t;
  t.year = static_cast<int>(1980 + (date >> 9));
  t.month = static_cast<int>(date >> 5 & 0x0F);
  t.day = static_cast<int>(date & 0x1F);
  t.hour = static_cast<int>(time >> 11);
  t.minute = static_cast<int>(time >> 5 & 0x3F);
  t.second = static_cast<int>((time & 0x1F) * 2);
  return t;
}

bool IsValidDosTime(std::uint32_t dos_time) {
  const LocalDateTime t = UnpackDosTime(dos_time);
  // Five bits of halved seconds reach 62, so 60 and 62 are refused here.
  if (t.month < 1 || t.month > 12 || t.hour > 23 || t.minute > 59 || t.second > 59) return false;
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = t.year % 4 == 0 && (t.year % 100 != 0 || t.year % 400 == 0);
  // The table gives February 29; in a non-leap year such as 2100 (divisible by 100, not by 400) it
  // is cut to 28.
  const int days = t.month == 2 && !leap ? 28 : kDays[t.month - 1];
  return t.day >= 1 && t.day <= days;
}

}  // namespace shifrodel
