// The window's life on Win32: the window class, the controls with their
// fonts, hints and tab order, the notifications that go to the behaviour,
// the message loop with the dialog keys, and the edge snapping of every
// placement.
#include "win32/main_window.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>

namespace shifrodel {
namespace {

constexpr wchar_t kWindowClass[] = L"ShifrodelMainWindow";
constexpr wchar_t kApplicationClass[] = L"ShifrodelApplication";
// Control ids are 100 plus the entry's index in Win32Controls(), so the entry at index 3 gets 103.
// ControlId makes the exceptions.
constexpr int kFirstControlId = 100;
// The style has no sizing frame and no maximize box, so the user cannot resize the window. LayOut
// turns the client size into the frame size with this same style, so the two must stay equal.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// btRun gets IDOK and btClose gets IDCANCEL. When the behaviour leaves Enter or Esc unhandled,
// IsDialogMessageW sends WM_COMMAND with these ids, which reaches these buttons. Every other
// control gets its table index plus kFirstControlId.
int ControlId(const TWin32Control& control, std::size_t index) {
  if (control.control == TControl::btRun) return IDOK;
  if (control.control == TControl::btClose) return IDCANCEL;
  return kFirstControlId + static_cast<int>(index);
}

// Whether the system has the font under this face name with Cyrillic letters.
bool HasCyrillicFont(const wchar_t* face) {
  // Setting the character set limits the enumeration to faces that have that set, so a face
  // without Cyrillic letters reports nothing.
  LOGFONTW wanted{};
  wanted.lfCharSet = RUSSIAN_CHARSET;
  ::lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
  bool found = false;
  HDC screen = ::GetDC(nullptr);
  ::EnumFontFamiliesExW(
      screen, &wanted,
      [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) -> int {
        *reinterpret_cast<bool*>(found) = true;
        // Returning 0 ends the enumeration at the first match, because one match answers the
        // question.
        return 0;
      },
      reinterpret_cast<LPARAM>(&found), 0);
  ::ReleaseDC(nullptr, screen);
  return found;
}

// A function of user32 that older systems lack, or nullptr.
template <typename Function>
Function SystemFunction(const char* name) {
  // GetProcAddress gives nullptr when user32 does not export the name. The result goes through
  // void* on its way to the requested pointer type.
  return reinterpret_cast<Function>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), name)));
}

}  // namespace

// model_ is declared first, so it exists before any window is made. The steps must run in this
// order: create the controls, lay them out, then attach the model. LayOut indexes children_, and
// the model is attached only once every control exists and has its place.
TfmMain::TfmMain(const MainWindowEnvironment& environment) : model_(environment) {
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  INITCOMMONCONTROLSEX classes{
      sizeof(classes), ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS | ICC_BAR_CLASSES | ICC_TAB_CLASSES};
  ::InitCommonControlsEx(&classes);
  // The screen's DPI is only a first value. GetDpiForWindow replaces it when the system has that
  // function.
  HDC screen = ::GetDC(nullptr);
  dpi_ = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);

  // The first class only uses the default procedure. It backs the hidden zero-sized popup that
  // owns the main window, and SetTaskTitle changes that popup's text.
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = ::DefWindowProcW;
  window_class.hInstance = instance;
  window_class.lpszClassName = kApplicationClass;
  ::RegisterClassExW(&window_class);
  // The temporary string lives until the end of this statement, so the pointer from W stays valid
  // during the call.
  application_ = ::CreateWindowExW(0, kApplicationClass, W(std::u16string(kProductName)), WS_POPUP,
                                   0, 0, 0, 0, nullptr, nullptr, instance, nullptr);

  // The same structure is reused for the second class, which keeps cbSize and hInstance.
  window_class.lpfnWndProc = &TfmMain::WindowProc;
  window_class.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.hIcon = ::LoadIconW(nullptr, IDI_APPLICATION);
  window_class.lpszClassName = kWindowClass;
  ::RegisterClassExW(&window_class);

  // The window is owned by the hidden popup, yet it keeps its own task-bar button through
  // WS_EX_APPWINDOW. Its size is 0 until LayOut sets it. `this` travels to WindowProc as the
  // creation parameter.
  window_ = ::CreateWindowExW(WS_EX_APPWINDOW, kWindowClass, L"", kWindowStyle, kFirstPosition.x,
                              kFirstPosition.y, 0, 0, application_, nullptr, instance, this);
  // On failure valid() is false. The destructor then still destroys the hidden popup.
  if (window_ == nullptr) return;
  if (auto dpi_for_window = SystemFunction<UINT(WINAPI*)(HWND)>("GetDpiForWindow")) {
    dpi_ = static_cast<int>(dpi_for_window(window_));
  }
  ::DragAcceptFiles(window_, TRUE);
  // The window owns this brush for the whole life of the window, because WM_CTLCOLOREDIT hands it
  // out for yellow fields.
  yellow_.reset(::CreateSolidBrush(RGB(255, 255, 0)));
  CreateControls();
  LayOut();
  model_.Attach(*this);
}

// The frame is read before DestroyWindow. This is the one place the top-left corner is still
// available to give to the behaviour.
TfmMain::~TfmMain() {
  if (window_ != nullptr) {
    RECT frame;
    ::GetWindowRect(window_, &frame);
    model_.FormDestroy({frame.left, frame.top});
    ::DestroyWindow(window_);
  }
  if (application_ != nullptr) ::DestroyWindow(application_);
}

// "MS Sans Serif" 8 pt where the system has it with Cyrillic letters, else
// the font of the system's message boxes.
void TfmMain::CreateFonts() {
  LOGFONTW font{};
  if (HasCyrillicFont(L"MS Sans Serif")) {
    // A negative height asks for the character height. 8 pt at 96 dpi is MulDiv(8, 96, 72) = 11
    // pixels, and at 144 dpi it is 16.
    font.lfHeight = -MulDiv(8, dpi_, 72);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = RUSSIAN_CHARSET;
    ::lstrcpynW(font.lfFaceName, L"MS Sans Serif", LF_FACESIZE);
  } else {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
      font = metrics.lfMessageFont;
    } else {
      ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    }
  }
  // reset deletes the previous font. LayOut calls this method again after a DPI change.
  font_.reset(::CreateFontIndirectW(&font));
  // The bold font is the same LOGFONT with only the weight changed.
  font.lfWeight = FW_BOLD;
  bold_font_.reset(::CreateFontIndirectW(&font));
}

void TfmMain::CreateControls() {
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  // The hint window is owned by the main window. TTS_ALWAYSTIP shows hints even when the window is
  // inactive.
  tooltip_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_,
                               nullptr, instance, nullptr);
  const std::span<const TWin32Control> controls = Win32Controls();
  // Creation follows the table's order, and that order is the tab order.
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const TWin32Control& c = controls[i];
    // The button class is the default. It covers push, flat, check and radio buttons and the group
    // box.
    const wchar_t* window_class = WC_BUTTONW;
    DWORD style = WS_CHILD | WS_VISIBLE;
    DWORD ex_style = 0;
    switch (c.kind) {
      case TWin32Kind::kLabel:
        window_class = WC_STATICW;
        // Without SS_NOTIFY a static passes the mouse through to its parent. With it, the label
        // receives the mouse, so its hint can show. Its clicks arrive as STN_CLICKED.
        style |= SS_LEFT | SS_NOPREFIX | SS_NOTIFY;
        break;
      case TWin32Kind::kEdit:
        window_class = WC_EDITW;
        // WS_GROUP puts each tab stop in its own group, so the dialog's arrow keys do not move
        // from it to the next control.
        style |= WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL;
        ex_style = WS_EX_CLIENTEDGE;
        break;
      case TWin32Kind::kButton:
        style |= WS_TABSTOP | WS_GROUP | BS_NOTIFY |
                 (c.control == TControl::btRun ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        break;
      case TWin32Kind::kFlatButton:
        // There is no WS_TABSTOP and no BS_NOTIFY, so Tab skips the flat button and it never
        // reports focus.
        style |= BS_PUSHBUTTON | BS_FLAT;
        break;
      case TWin32Kind::kCheckBox:
        style |= WS_TABSTOP | WS_GROUP | BS_NOTIFY | BS_AUTOCHECKBOX;
        break;
      case TWin32Kind::kRadioButton:
        // Only the first radio button of a group carries WS_GROUP. The arrow keys move among the
        // buttons up to the next control that has WS_GROUP.
        style |= WS_TABSTOP | BS_NOTIFY | BS_AUTORADIOBUTTON | (c.group_start ? WS_GROUP : 0);
        break;
      case TWin32Kind::kGroupBox:
        // A group box's WS_GROUP also ends the radio group before it.
        style |= BS_GROUPBOX | WS_GROUP;
        break;
      case TWin32Kind::kUpDown:
        window_class = UPDOWN_CLASSW;
        style |= WS_TABSTOP | WS_GROUP | UDS_ARROWKEYS;
        break;
    }
    // Controls start at size 0 at the origin, because LayOut gives them their places.
    HWND child = ::CreateWindowExW(ex_style, window_class, c.caption, style, 0, 0, 0, 0, window_,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId(c, i))),
                                   instance, nullptr);
    // The position sits at 50 in the range 0 to 100. Because it never moves, neither arrow ever
    // reaches a limit.
    if (c.kind == TWin32Kind::kUpDown) {
      // The arrows step the quality themselves: the position never moves.
      ::SendMessageW(child, UDM_SETRANGE32, 0, 100);
      ::SendMessageW(child, UDM_SETPOS32, 0, 50);
    }
    if (c.hint != nullptr) AddHint(child, c.hint);
    // children_ has the same indexes as the table, and both LayOut and OnCommand rely on that.
    children_.push_back(child);
    // handles_ is indexed by TControl. Entries without a model control leave their slot null.
    if (c.control) handles_[static_cast<int>(*c.control)] = child;
  }
  // fmMain maps to the window itself, so Draw can set the caption.
  handles_[static_cast<int>(TControl::fmMain)] = window_;
}

// Fonts, places and the window's size for the DPI of the window's screen:
// the design places are those of a 96-dpi screen.
void TfmMain::LayOut() {
  CreateFonts();
  ::SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, Scaled(400));
  const std::span<const TWin32Control> controls = Win32Controls();
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const TWin32Control& c = controls[i];
    HWND child = children_[i];
    HFONT font = c.bold ? bold_font_.get() : font_.get();
    ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // Scaled rounds design × dpi / 96. At 120 dpi a left of 10 becomes 13.
    SIZE size{Scaled(c.width), Scaled(c.height)};
    // A label's table size is replaced by its text's size in its own font.
    if (c.kind == TWin32Kind::kLabel) size = TextSize(child, font, WindowText(child));
    ::SetWindowPos(child, nullptr, Scaled(c.left), Scaled(c.top), size.cx, size.cy,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    ::InvalidateRect(child, nullptr, TRUE);
  }
  // At 144 dpi the client area of 418 × 395 becomes 627 × 593, since MulDiv rounds 592.5 up.
  RECT frame{0, 0, Scaled(kDesignClientWidth), Scaled(kDesignClientHeight)};
  using AdjustForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  // The DPI-aware version measures the borders at the window's DPI. Without it the system metrics
  // are used.
  if (auto adjust = SystemFunction<AdjustForDpi>("AdjustWindowRectExForDpi")) {
    adjust(&frame, kWindowStyle, FALSE, WS_EX_APPWINDOW, static_cast<UINT>(dpi_));
  } else {
    ::AdjustWindowRectEx(&frame, kWindowStyle, FALSE, WS_EX_APPWINDOW);
  }
  ::SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TfmMain::AddHint(HWND control, const wchar_t* hint) {
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  // TTF_IDISHWND makes uId the control's handle. TTF_SUBCLASS lets the hint window watch that
  // control's mouse messages itself.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = window_;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = const_cast<wchar_t*>(hint);
  ::SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

TControl TfmMain::ControlOf(HWND window) const {
  for (int i = 0; i < kControlCount; ++i) {
    // The null check keeps a null handle from matching an empty slot. Both unknown windows and the
    // main window itself give fmMain, which callers treat as "no control".
    if (handles_[i] == window && window != nullptr) return static_cast<TControl>(i);
  }
  return TControl::fmMain;
}

int TfmMain::Run() {
  // The window is placed before it is shown, so it first appears at its stored place.
  FormShow();
  ::ShowWindow(window_, SW_SHOWNORMAL);
  ::UpdateWindow(window_);
  // Focus is drawn only now, because Draw sets focus only once the window is visible.
  Draw(model_.focus());
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) Dispatch(message);
  // wParam of WM_QUIT carries the code given to PostQuitMessage.
  return static_cast<int>(message.wParam);
}

void TfmMain::Dispatch(MSG& message) {
  // The window's own keys come first. Otherwise IsDialogMessageW would turn Enter and Esc into
  // IDOK and IDCANCEL, and would use the arrows to move focus.
  if (PreTranslateKey(message)) return;
  if (::IsDialogMessageW(window_, &message)) return;
  ::TranslateMessage(&message);
  ::DispatchMessageW(&message);
}

// Enter and Esc go to the behaviour, which presses the focused button or the
// default or cancel one; Up and Down in edPack step the quality.
bool TfmMain::PreTranslateKey(const MSG& message) {
  if (message.message != WM_KEYDOWN) return false;
  // Keys bound for other top-level windows, such as an open box, pass through untouched.
  if (message.hwnd != window_ && ::GetAncestor(message.hwnd, GA_ROOT) != window_) return false;
  const bool plain = (::GetKeyState(VK_CONTROL) & 0x8000) == 0 &&
                     (::GetKeyState(VK_MENU) & 0x8000) == 0 &&
                     (::GetKeyState(VK_SHIFT) & 0x8000) == 0;
  // A key held with Ctrl, Alt or Shift is left to the dialog keys.
  if (!plain) return false;
  // A key goes to the control that has the focus.
  const TControl focused = ControlOf(message.hwnd);
  // The behaviour learns the focus before the key, so the key acts on that control.
  if (focused != TControl::fmMain) model_.FocusMoved(focused);
  switch (message.wParam) {
    case VK_RETURN:
      return model_.KeyDown(TKey::kEnter);
    case VK_ESCAPE:
      return model_.KeyDown(TKey::kEscape);
    case VK_UP:
    case VK_DOWN:
      // Up and Down are taken only in edPack, and only when the behaviour uses them. Elsewhere the
      // arrows still move among radio buttons.
      return focused == TControl::edPack &&
             model_.KeyDown(message.wParam == VK_UP ? TKey::kUp : TKey::kDown);
    default:
      return false;
  }
}

LRESULT CALLBACK TfmMain::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // WM_NCCREATE is the first message that carries the creation parameter. window_ is set here so
  // that Handle can already use it before CreateWindowExW returns.
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    auto* self = static_cast<TfmMain*>(create->lpCreateParams);
    self->window_ = window;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<TfmMain*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  // A few messages come before WM_NCCREATE. With no object stored yet, they get the default
  // handling.
  if (self == nullptr) return ::DefWindowProcW(window, message, wparam, lparam);
  return self->Handle(message, wparam, lparam);
}

LRESULT TfmMain::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      // Menu and accelerator commands have a null lparam, and OnCommand drops them.
      OnCommand(HIWORD(wparam), reinterpret_cast<HWND>(lparam));
      return 0;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lparam);
      // With the range 0 to 100, a positive delta means the up arrow.
      if (header->hwndFrom == HandleOf(TControl::udPack) && header->code == UDN_DELTAPOS) {
        const auto* step = reinterpret_cast<const NMUPDOWN*>(lparam);
        model_.udPackClick(step->iDelta > 0 ? TStepDirection::kUp : TStepDirection::kDown);
        // Returning nonzero cancels the change of position.
        return 1;  // the position stays
      }
      break;
    }
    case WM_CTLCOLOREDIT: {
      const TControl control = ControlOf(reinterpret_cast<HWND>(lparam));
      // Edits the behaviour does not know keep the system's colours.
      if (control == TControl::fmMain) break;
      HDC dc = reinterpret_cast<HDC>(wparam);
      // The system's colour brushes must not be deleted. yellow_ lives as long as the window.
      switch (model_.State(control).colour) {
        case TFieldColour::kWindow:
          ::SetBkColor(dc, ::GetSysColor(COLOR_WINDOW));
          return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_WINDOW));
        case TFieldColour::kBtnFace:
          ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
          return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
        case TFieldColour::kYellow:
          ::SetBkColor(dc, RGB(255, 255, 0));
          return reinterpret_cast<LRESULT>(yellow_.get());
      }
      break;
    }
    case WM_SETCURSOR:
      if (model_.busy()) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_APPSTARTING));
        // Returning TRUE keeps the default handling from putting the class's arrow back.
        return TRUE;
      }
      break;
    case WM_DROPFILES: {
      HDROP drop = reinterpret_cast<HDROP>(wparam);
      // The first item, whole: the behaviour cuts it as it needs.
      const UINT length = ::DragQueryFileW(drop, 0, nullptr, 0);
      std::wstring path(length + 1, L'\0');
      // The item counts only when the copy returns the full length.
      const bool has_item =
          length > 0 && ::DragQueryFileW(drop, 0, path.data(), length + 1) == length;
      ::DragFinish(drop);
      if (has_item) model_.WMDropFiles({U16(path.c_str())});
      return 0;
    }
    case WM_WINDOWPOSCHANGING:
      SnapPosition(*reinterpret_cast<WINDOWPOS*>(lparam));
      // The adjusted WINDOWPOS is used as it is. DefWindowProc is not called for this message.
      return 0;
    case WM_DPICHANGED: {
      // Moved to a screen of another DPI: laid out anew, at the place the
      // system proposes.
      dpi_ = HIWORD(wparam);
      LayOut();
      const RECT* proposed = reinterpret_cast<const RECT*>(lparam);
      ::SetWindowPos(window_, nullptr, proposed->left, proposed->top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_CLOSE:
      // A close during a job waits until the job's handler has returned.
      if (model_.CloseQuery()) ::PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return ::DefWindowProcW(window_, message, wparam, lparam);
}

void TfmMain::OnCommand(int code, HWND control) {
  // drawing_ stops the echoes of Draw's own changes, such as EN_CHANGE from SetWindowTextW, from
  // going back to the behaviour.
  if (drawing_ || control == nullptr) return;
  const TControl model_control = ControlOf(control);
  switch (code) {
    case EN_SETFOCUS:
    case BN_SETFOCUS:
      // Only controls with BS_NOTIFY or edits report focus.
      if (model_control != TControl::fmMain) model_.FocusMoved(model_control);
      return;
    case EN_CHANGE:
      if (model_control != TControl::fmMain) model_.TextEdited(model_control, WindowText(control));
      return;
    case BN_CLICKED:
      // STN_CLICKED from labels has the same code as BN_CLICKED. It reaches the switch below and
      // falls to its default.
      break;
    default:
      return;
  }
  // The handle's place in children_ gives its table entry, and the entry's kind chooses the call.
  const auto child = std::ranges::find(children_, control);
  if (child == children_.end()) return;
  const TWin32Control& c = Win32Controls()[static_cast<std::size_t>(child - children_.begin())];
  switch (c.kind) {
    case TWin32Kind::kButton:
      model_.Clicked(model_control);
      return;
    case TWin32Kind::kFlatButton:
      (model_.*c.click)();
      return;
    case TWin32Kind::kCheckBox:
    case TWin32Kind::kRadioButton:
      // Auto check boxes and radio buttons have already changed when BN_CLICKED arrives, so
      // BM_GETCHECK reads the new state.
      model_.Toggled(model_control, ::SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED);
      return;
    default:
      return;
  }
}

void TfmMain::FormShow() {
  RECT frame;
  RECT work;
  ::GetWindowRect(window_, &frame);
  // Without a work area the window stays at kFirstPosition.
  if (!::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) return;
  const TPoint place =
      model_.FormShow({frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top},
                      {work.left, work.top, work.right - work.left, work.bottom - work.top});
  ::SetWindowPos(window_, nullptr, place.x, place.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// WMWindowPosChanging: every placement, the user's drags and the program's
// moves alike, is adjusted before it happens.
void TfmMain::SnapPosition(WINDOWPOS& position) const {
  RECT work;
  // There is nothing to adjust for a placement that does not move or for a minimized window.
  // SPI_GETWORKAREA gives the primary screen's work area.
  if ((position.flags & SWP_NOMOVE) || ::IsIconic(window_) ||
      !::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) {
    return;
  }
  TRect frame{position.x, position.y, position.cx, position.cy};
  // With SWP_NOSIZE, cx and cy are not meaningful, so the window's current size is used.
  if (position.flags & SWP_NOSIZE) {
    RECT now;
    ::GetWindowRect(window_, &now);
    frame.width = now.right - now.left;
    frame.height = now.bottom - now.top;
  }
  const TPoint snapped = model_.WMWindowPosChanging(
      frame, {work.left, work.top, work.right - work.left, work.bottom - work.top});
  // Only the position is replaced, and the size in the placement stays as it was.
  position.x = snapped.x;
  position.y = snapped.y;
}

}  // namespace shifrodel
