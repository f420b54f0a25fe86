// Text where the window meets Win32: the behaviour's UTF-16 strings are the
// wide API's strings, and a control's text and its size in its font.
#ifndef SHIFRODEL_WIN32_WIN32_TEXT_H_
#define SHIFRODEL_WIN32_WIN32_TEXT_H_

#include <windows.h>

#include <string>

namespace shifrodel {

inline const wchar_t* W(const std::u16string& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}

inline std::u16string U16(const wchar_t* text) { return reinterpret_cast<const char16_t*>(text); }

inline std::u16string WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      ::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return U16(text.c_str());
}

// How large `text` is in `font` on `control`'s screen.
inline SIZE TextSize(HWND control, HFONT font, const std::u16string& text) {
  HDC dc = ::GetDC(control);
  HGDIOBJ old = ::SelectObject(dc, font);
  SIZE size{};
  ::GetTextExtentPoint32W(dc, W(text), static_cast<int>(text.size()), &size);
  ::SelectObject(dc, old);
  ::ReleaseDC(control, dc);
  return size;
}

}  // namespace shifrodel

#endif  // SHIFRODEL_WIN32_WIN32_TEXT_H_
