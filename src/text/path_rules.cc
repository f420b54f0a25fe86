// Splitting and joining Windows-1251 paths by the rules of the system the
// program runs on: file name, folder, extension.
#include "text/path_rules.h"

namespace shifrodel {

std::size_t LastDelimiter(std::string_view path, PathStyle style) {
  // The search runs from the end. In Windows style "C:name" gives 1, since ":" ends a drive.
  for (std::size_t i = path.size(); i > 0; --i) {
    if (IsPathDelimiter(path[i - 1], style)) return i - 1;
  }
  return std::string_view::npos;
}

std::string_view ExtractFileName(std::string_view path, PathStyle style) {
  const std::size_t d = LastDelimiter(path, style);
  // With no delimiter, the whole path is the file name.
  return d == std::string_view::npos ? path : path.substr(d + 1);
}

std::string_view ExtractFileFolder(std::string_view path, PathStyle style) {
  const std::size_t d = LastDelimiter(path, style);
  // The folder keeps its trailing delimiter: "C:\a\b.txt" gives "C:\a\".
  return d == std::string_view::npos ? std::string_view() : path.substr(0, d + 1);
}

namespace {

std::size_t ExtensionStart(std::string_view path, PathStyle style) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos) return dot;
  const std::size_t d = LastDelimiter(path, style);
  // A full stop before the last delimiter belongs to a folder: "dir.x\file" has no extension,
  // while "file." has the extension ".".
  if (d != std::string_view::npos && d > dot) return std::string_view::npos;
  return dot;
}

}  // namespace

std::string_view ExtractFileExt(std::string_view path, PathStyle style) {
  const std::size_t dot = ExtensionStart(path, style);
  return dot == std::string_view::npos ? std::string_view() : path.substr(dot);
}

std::string ChangeFileExt(std::string_view path, std::string_view ext, PathStyle style) {
  const std::size_t dot = ExtensionStart(path, style);
  // ChangeFileExt("a\b.exe", ".ini") gives "a\b.ini", and "a\b" gives "a\b.ini".
  std::string out(dot == std::string_view::npos ? path : path.substr(0, dot));
  out += ext;
  return out;
}

bool IsAbsolutePath(std::string_view path, PathStyle style) {
  if (style == PathStyle::kPosix) return path.starts_with('/');
  if (path.starts_with("\\\\")) return true;
  const bool drive = path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
  // OR-ing 0x20 turns an ASCII capital into its small letter, so drive letters in either case pass
  // the range test below.
  const char letter = path.empty() ? 0 : static_cast<char>(path[0] | 0x20);
  return drive && letter >= 'a' && letter <= 'z';
}

std::string JoinPath(std::string_view folder, std::string_view name, PathStyle style) {
  std::string out;
  out.reserve(folder.size() + 1 + name.size());
  out += folder;
  out += PathDelim(style);
  out += name;
  return out;
}

}  // namespace shifrodel
