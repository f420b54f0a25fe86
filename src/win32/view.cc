// What the window's behaviour asks of Win32: drawing a control as the
// behaviour holds it, the message pump, message boxes with the behaviour's
// button labels, the shell's folder browser, the busy pointer, the task
// title, the front and the close.
#include "win32/main_window.h"
// The window's header brings <windows.h>, which the shell's headers need first.
#include <commctrl.h>
#include <shlobj.h>

namespace shifrodel {
namespace {

// The box being opened: its buttons get the behaviour's labels as soon as the
// system creates it.
const TMessageBox* g_opening_box = nullptr;
HHOOK g_box_hook = nullptr;

// The system's buttons of a box with this many buttons, first to last.
std::vector<int> ButtonIds(std::size_t count) {
  if (count >= 3) return {IDYES, IDNO, IDCANCEL};
  if (count == 2) return {IDOK, IDCANCEL};
  return {IDOK};
}

LRESULT CALLBACK LabelButtons(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_ACTIVATE && g_opening_box != nullptr) {
    HWND box = reinterpret_cast<HWND>(wparam);
    const std::vector<int> ids = ButtonIds(g_opening_box->buttons.size());
    for (std::size_t i = 0; i < ids.size() && i < g_opening_box->buttons.size(); ++i) {
      ::SetDlgItemTextW(box, ids[i], W(g_opening_box->buttons[i]));
    }
    g_opening_box = nullptr;
  }
  return ::CallNextHookEx(g_box_hook, code, wparam, lparam);
}

// Labels the buttons of the one box opened while it lives.
class BoxLabels {
 public:
  explicit BoxLabels(const TMessageBox& box) {
    g_opening_box = &box;
    g_box_hook = ::SetWindowsHookExW(WH_CBT, &LabelButtons, nullptr, ::GetCurrentThreadId());
  }
  ~BoxLabels() {
    if (g_box_hook != nullptr) ::UnhookWindowsHookEx(g_box_hook);
    g_box_hook = nullptr;
    g_opening_box = nullptr;
  }
  BoxLabels(const BoxLabels&) = delete;
  BoxLabels& operator=(const BoxLabels&) = delete;
};

// The folder browser's OK button is enabled whatever item is selected.
int CALLBACK EnableOk(HWND dialog, UINT, LPARAM, LPARAM) {
  ::SendMessageW(dialog, BFFM_ENABLEOK, 0, 1);
  return 0;
}

// An item list of the shell, freed with its owner.
struct ItemListDeleter {
  void operator()(ITEMIDLIST* items) const { ::CoTaskMemFree(items); }
};
using UniqueItemList = std::unique_ptr<ITEMIDLIST, ItemListDeleter>;

}  // namespace

void TfmMain::Draw(TControl control) {
  HWND handle = HandleOf(control);
  if (handle == nullptr) return;
  const TControlState& state = model_.State(control);
  drawing_ = true;
  if (control == TControl::fmMain) {
    if (WindowText(window_) != state.text) ::SetWindowTextW(window_, W(state.text));
    drawing_ = false;
    return;
  }
  wchar_t window_class[32] = {};
  ::GetClassNameW(handle, window_class, 32);
  const std::wstring_view kind = window_class;
  if (kind == WC_EDITW) {
    if (WindowText(handle) != state.text) ::SetWindowTextW(handle, W(state.text));
    ::InvalidateRect(handle, nullptr, TRUE);
  } else if (kind == WC_STATICW) {
    ::SetWindowTextW(handle, W(state.text));
    const SIZE size = TextSize(
        handle, reinterpret_cast<HFONT>(::SendMessageW(handle, WM_GETFONT, 0, 0)), state.text);
    ::SetWindowPos(handle, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
  } else if (kind == WC_BUTTONW) {
    const LONG_PTR style = ::GetWindowLongPtrW(handle, GWL_STYLE);
    const LONG_PTR type = style & BS_TYPEMASK;
    if (type == BS_AUTOCHECKBOX || type == BS_AUTORADIOBUTTON) {
      ::SendMessageW(handle, BM_SETCHECK, state.checked ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    if (type == BS_AUTORADIOBUTTON) {
      ::SetWindowLongPtrW(handle, GWL_STYLE,
                          state.tab_stop ? style | WS_TABSTOP : style & ~LONG_PTR{WS_TABSTOP});
    }
  }
  ::EnableWindow(handle, state.enabled);
  ::ShowWindow(handle, state.visible ? SW_SHOWNA : SW_HIDE);
  if (model_.focus() == control && state.visible && state.enabled && ::GetFocus() != handle &&
      ::IsWindowVisible(window_)) {
    ::SetFocus(handle);
  }
  drawing_ = false;
}

void TfmMain::PumpMessages() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    Dispatch(message);
  }
}

int TfmMain::ShowBox(const TMessageBox& box) {
  const std::vector<int> ids = ButtonIds(box.buttons.size());
  UINT type = box.icon == TBoxIcon::kError ? MB_ICONERROR : 0;
  if (ids.size() == 3) type |= MB_YESNOCANCEL;
  if (ids.size() == 2) type |= MB_OKCANCEL;
  if (box.default_button == 1) type |= MB_DEFBUTTON2;
  if (box.default_button == 2) type |= MB_DEFBUTTON3;
  // The behaviour breaks lines with single carriage returns.
  std::u16string text = box.text;
  for (char16_t& c : text) {
    if (c == u'\r') c = u'\n';
  }
  int pressed = 0;
  {
    const BoxLabels labels(box);
    pressed = ::MessageBoxW(window_, W(text), W(box.caption), type | MB_APPLMODAL);
  }
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (ids[i] == pressed) return static_cast<int>(i);
  }
  return box.escape_button;
}

std::u16string TfmMain::SelectFolder() {
  ITEMIDLIST* root_items = nullptr;
  ::SHGetSpecialFolderLocation(window_, CSIDL_DRIVES, &root_items);
  const UniqueItemList root(root_items);
  wchar_t display_name[MAX_PATH] = {};
  BROWSEINFOW browse{};
  browse.hwndOwner = window_;
  browse.pidlRoot = root.get();
  browse.pszDisplayName = display_name;
  browse.lpszTitle = L"Выбор папки";
  browse.lpfn = &EnableOk;
  const UniqueItemList chosen(::SHBrowseForFolderW(&browse));
  if (chosen == nullptr) return {};
  wchar_t path[MAX_PATH] = {};
  if (!::SHGetPathFromIDListW(chosen.get(), path)) return {};
  return reinterpret_cast<const char16_t*>(path);
}

void TfmMain::SetBusyPointer(bool busy) {
  POINT pointer;
  ::GetCursorPos(&pointer);
  HWND under = ::WindowFromPoint(pointer);
  if (under == window_ || ::GetAncestor(under, GA_ROOT) == window_) {
    ::SetCursor(::LoadCursorW(nullptr, busy ? IDC_APPSTARTING : IDC_ARROW));
  }
}

// The hidden application window holds the title, as the shell's task list
// names the program; the window's own button shows its caption.
void TfmMain::SetTaskTitle(const std::u16string& text) {
  if (application_ != nullptr) ::SetWindowTextW(application_, W(text));
}

void TfmMain::BringToFront() { ::SetForegroundWindow(window_); }

void TfmMain::Close() { ::PostMessageW(window_, WM_CLOSE, 0, 0); }

}  // namespace shifrodel
