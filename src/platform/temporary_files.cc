// Names of our own temporary files, and the removal of those a killed
// process left behind.
#include "platform/temporary_files.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>

#include "text/path_rules.h"

namespace shifrodel {
namespace {

constexpr std::string_view kPrefix = ".~shifrodel-";
constexpr std::string_view kSuffix = ".tmp";
// The prefix, eight digits, "-", four digits, the suffix.
constexpr std::size_t kNameLength = kPrefix.size() + 8 + 1 + 4 + kSuffix.size();

// The four check digits of the eight: a mix of them with this program's key.
std::uint32_t CheckOf(std::uint32_t digits) {
  std::uint32_t x = (digits ^ 0x5348464Cu) * 0x9E3779B1u;
  x ^= x >> 15;
  x *= 0x85EBCA6Bu;
  x ^= x >> 13;
  return x & 0xFFFFu;
}

std::string NameOf(std::uint32_t digits) {
  char name[kNameLength + 1];
  std::snprintf(name, sizeof name, ".~shifrodel-%08x-%04x.tmp", static_cast<unsigned>(digits),
                static_cast<unsigned>(CheckOf(digits)));
  return name;
}

// Reads lower-case hexadecimal digits; false at any other character.
bool ReadHex(std::string_view text, std::uint32_t* value) {
  *value = 0;
  for (const char c : text) {
    std::uint32_t digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<std::uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<std::uint32_t>(c - 'a' + 10);
    } else {
      return false;
    }
    *value = *value << 4 | digit;
  }
  return true;
}

}  // namespace

std::string NewTemporaryName() {
  // Seeded with the clock as well: some systems' random device repeats
  // itself from one process to the next.
  static thread_local std::mt19937 random{
      std::random_device{}() ^
      static_cast<unsigned>(std::chrono::high_resolution_clock::now().time_since_epoch().count())};
  return NameOf(static_cast<std::uint32_t>(random()));
}

std::string TemporaryNameFor(std::string_view name) {
  // FNV-1a of the name's bytes.
  std::uint32_t hash = 2166136261u;
  for (const char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return NameOf(hash);
}

bool IsTemporaryName(std::string_view name) {
  if (name.size() != kNameLength || !name.starts_with(kPrefix) || !name.ends_with(kSuffix)) {
    return false;
  }
  const std::string_view middle = name.substr(kPrefix.size(), 8 + 1 + 4);
  std::uint32_t digits;
  std::uint32_t check;
  return middle[8] == '-' && ReadHex(middle.substr(0, 8), &digits) &&
         ReadHex(middle.substr(9), &check) && check == CheckOf(digits);
}

void RemoveLeftoverTemporaries(FileSystem& fs, const std::string& folder) {
  const auto entries = fs.ListFolder(folder);
  if (!entries) return;
  const std::string prefix =
      folder.empty() || IsPathDelimiter(folder.back()) ? folder : folder + PathDelim();
  for (const DirEntry& entry : *entries) {
    if (entry.kind != EntryKind::kFile || !entry.name_ok || !IsTemporaryName(entry.name)) continue;
    const std::string path = prefix + entry.name;
    // A copy takes its source's attributes before it takes its place, so a
    // leftover may be read-only, which Windows will not delete.
    if (kDosFileAttributes && (entry.attributes & kAttrReadOnly)) {
      fs.SetAttributes(path, entry.attributes & ~static_cast<std::uint32_t>(kAttrReadOnly));
    }
    fs.DeleteFile(path);
  }
}

}  // namespace shifrodel
