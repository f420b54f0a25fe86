// The console's arguments and output: arguments arrive as UTF-8 on Linux
// and UTF-16 on Windows and become Windows-1251; output is written UTF-8,
// save to a Windows console, which is written UTF-16.
#ifndef SHIFRODEL_CLI_ARGUMENTS_H_
#define SHIFRODEL_CLI_ARGUMENTS_H_

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "text/result.h"

namespace shifrodel::cli {

// The arguments after the program's name, as Windows-1251; fails naming the
// first argument that Windows-1251 cannot represent (on Linux the message
// also holds that argument as given, for printing as it is).
Result<std::vector<std::string>> ArgumentsAsCp1251(int argc, char** argv);

// The value of --jobs: how many threads work, 1 to 256.
Result<int> JobsArgument(const std::string& value);

// Writes Windows-1251 text to a stream as UTF-8, whatever the console's code
// page; a Windows console is written UTF-16 instead.
void Print(std::FILE* stream, std::string_view cp1251);
void PrintLine(std::FILE* stream, std::string_view cp1251);

// True when the stream is a terminal (a person watches it).
bool IsTerminal(std::FILE* stream);

// Exit status for wrong usage of cipher, place and other simple commands,
// and for an argument that Windows-1251 cannot represent.
inline constexpr int kExitBadArguments = 2;

}  // namespace shifrodel::cli

#endif  // SHIFRODEL_CLI_ARGUMENTS_H_
