/*
 * Converts test texts between UTF-8 and Windows-1251 through the core's codec, and turns
 * Windows-1251 paths into the platform's own forms.
 */
#include "support/test_text.h"

#include <gtest/gtest.h>

#include "text/cp1251_codec.h"
#include "text/path_rules.h"

namespace shifrodel::testing {

std::string W(std::string_view utf8) {
  std::string out;
  EXPECT_TRUE(Utf8ToCp1251(utf8, &out)) << "no Windows-1251 form: " << utf8;
  return out;
}

std::string U(std::string_view cp1251) { return Cp1251ToUtf8(cp1251); }

std::string NativeSeparators(std::string_view utf8_path) {
  std::string path = W(utf8_path);
  for (char& c : path) {
    if (c == '\\') c = PathDelim();
  }
  return path;
}

std::filesystem::path OsPath(const std::string& cp1251) {
  const std::string utf8 = Cp1251ToUtf8(cp1251);
  // The path is built from UTF-8 as a u8string, so std::filesystem reads the same bytes the same
  // way on every platform.
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace shifrodel::testing
