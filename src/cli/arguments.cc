// Where shifrodel-batch meets the console's text: the command line turned
// into Windows-1251 once, at the start, and every printed line turned back
// into what the console shows.
#include "cli/arguments.h"

#include <memory>

#include "text/cp1251_codec.h"
#include "text/int_text.h"

#ifdef _WIN32
#include <windows.h>
// The shell's declarations build on windows.h's types.
#include <io.h>
#include <shellapi.h>
#else
#include <unistd.h>
#endif

namespace shifrodel::cli {

Result<std::vector<std::string>> ArgumentsAsCp1251(int argc, char** argv) {
  std::vector<std::string> args;
#ifdef _WIN32
  (void)argv;
  (void)argc;
  int count = 0;
  const std::unique_ptr<LPWSTR, decltype(&LocalFree)> wide(
      CommandLineToArgvW(GetCommandLineW(), &count), &LocalFree);
  for (int i = 1; i < count && wide; ++i) {
    const std::wstring_view arg = wide.get()[i];
    std::string out;
    if (!Utf16ToCp1251(std::u16string(arg.begin(), arg.end()), &out)) {
      return Fail("argument " + std::to_string(i) +
                  " has characters that Windows-1251 cannot represent");
    }
    args.push_back(std::move(out));
  }
#else
  for (int i = 1; i < argc; ++i) {
    std::string out;
    if (!Utf8ToCp1251(argv[i], &out)) {
      return Fail("argument " + std::to_string(i) + " (\"" + argv[i] +
                  "\") has characters that Windows-1251 cannot represent");
    }
    args.push_back(std::move(out));
  }
#endif
  return args;
}

Result<int> JobsArgument(const std::string& value) {
  const int jobs = IntTextOr(value, 0);
  if (jobs < 1 || jobs > 256) return Fail("--jobs takes a number from 1 to 256");
  return jobs;
}

bool IsTerminal(std::FILE* stream) {
#ifdef _WIN32
  return _isatty(_fileno(stream)) != 0;
#else
  return ::isatty(::fileno(stream)) != 0;
#endif
}

void Print(std::FILE* stream, std::string_view cp1251) {
#ifdef _WIN32
  // A Windows console shows UTF-16 text whatever its code page, where UTF-8
  // bytes would be read in the console's OEM code page.
  if (IsTerminal(stream)) {
    const HANDLE console = ::GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    const std::u16string text = Cp1251ToUtf16(cp1251);
    DWORD written = 0;
    std::fflush(stream);
    if (::WriteConsoleW(console, text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) {
      return;
    }
  }
#endif
  const std::string utf8 = Cp1251ToUtf8(cp1251);
  std::fwrite(utf8.data(), 1, utf8.size(), stream);
}

void PrintLine(std::FILE* stream, std::string_view cp1251) {
  Print(stream, cp1251);
  std::fputc('\n', stream);
}

}  // namespace shifrodel::cli
