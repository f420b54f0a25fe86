// Drives shifrodel.exe from outside, through the Win32 API only, as a user's
// tools would see it: starts it, finds its window, reads back every control
// (class, text, place, state), the tab order, the caption during and after
// a copy run, and the INI file it leaves behind.
//   window_probe.exe controls PROGRAM.exe [DPI]
//   window_probe.exe copy|close-during-run PROGRAM.exe SOURCE DESTINATION MISCELLANEOUS
//   window_probe.exe snap PROGRAM.exe
//   window_probe.exe pictures PROGRAM.exe SOURCE DESTINATION MISCELLANEOUS FOLDER
// Prints one line per failure and exits with 1 when there was one. The
// pictures mode writes the window idle, running, asking, done and showing
// the About box as BMP files into FOLDER.
#include <windows.h>
// The common controls' header needs <windows.h> first.
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

int g_failures = 0;

std::string Narrow(const std::wstring& text, UINT code_page) {
  const int size =
      ::WideCharToMultiByte(code_page, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(code_page, 0, text.c_str(), -1, out.data(), size, nullptr, nullptr);
  out.resize(out.size() - 1);
  return out;
}

std::string Utf8(const std::wstring& text) { return Narrow(text, CP_UTF8); }
std::string Cp1251(const std::wstring& text) { return Narrow(text, 1251); }

void Fail(const std::wstring& what) {
  std::printf("FAIL: %s\n", Utf8(what).c_str());
  std::fflush(stdout);
  ++g_failures;
}

void Expect(bool ok, const std::wstring& what) {
  if (!ok) Fail(what);
}

// A control's text as it shows it now (GetWindowText gives another
// process's controls only the text they were created with).
std::wstring Text(HWND window) {
  wchar_t text[1024] = {};
  DWORD_PTR length = 0;
  ::SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_BLOCK, 5000,
                        &length);
  return text;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  ::GetClassNameW(window, name, 64);
  return name;
}

// A running copy of the program, ended at the latest when this goes.
class Program {
 public:
  explicit Program(const std::wstring& path) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    std::wstring command = L"\"" + path + L"\"";
    started_ = ::CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                nullptr, &startup, &process_);
    if (!started_) Fail(L"cannot start " + path);
  }
  ~Program() {
    if (!started_) return;
    if (::WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
      ::TerminateProcess(process_.hProcess, 99);
    }
    ::CloseHandle(process_.hThread);
    ::CloseHandle(process_.hProcess);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The program's main window once it is shown, or nullptr after `seconds`.
  HWND WaitForWindow(int seconds) const {
    for (int i = 0; i < seconds * 10 && started_; ++i) {
      HWND window = nullptr;
      while ((window = ::FindWindowExW(nullptr, window, L"ShifrodelMainWindow", nullptr))) {
        DWORD owner = 0;
        ::GetWindowThreadProcessId(window, &owner);
        if (owner == process_.dwProcessId && ::IsWindowVisible(window)) return window;
      }
      ::Sleep(100);
    }
    Fail(L"the window did not appear");
    return nullptr;
  }

  // The program's open message box or dialog with this caption (any caption
  // when empty), or nullptr.
  HWND Box(const std::wstring& caption) const {
    HWND box = nullptr;
    while ((box = ::FindWindowExW(nullptr, box, L"#32770",
                                  caption.empty() ? nullptr : caption.c_str()))) {
      DWORD owner = 0;
      ::GetWindowThreadProcessId(box, &owner);
      if (owner == process_.dwProcessId && ::IsWindowVisible(box)) return box;
    }
    return nullptr;
  }

  bool WaitForExit(int seconds) const {
    return started_ && ::WaitForSingleObject(process_.hProcess, seconds * 1000) == WAIT_OBJECT_0;
  }

 private:
  PROCESS_INFORMATION process_{};
  bool started_ = false;
};

// Waits up to `seconds` for the program's box or dialog with this caption
// (any caption when empty); fails with `missing`, or with the caption, when
// none came.
HWND WaitForBox(const Program& program, const std::wstring& caption, int seconds,
                const std::wstring& missing = L"") {
  for (int i = 0; i < seconds * 10; ++i) {
    if (HWND box = program.Box(caption)) return box;
    ::Sleep(100);
  }
  Fail(missing.empty() ? L"no box \"" + caption + L"\"" : missing);
  return nullptr;
}

// Clicks `button` as the system does: its notification to `owner`.
void PostClick(HWND owner, HWND button) {
  ::PostMessageW(owner, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
}

// Answers the question `box` with its second button; whether that one reads
// "Нет".
bool AnswerNo(HWND box) {
  HWND no = ::GetDlgItem(box, IDNO);
  const bool labelled = no != nullptr && Text(no) == L"Нет";
  PostClick(box, no);
  return labelled;
}

// Presses Esc in the window, as a user does: the key goes to the focused
// control, or to the window when none has the focus.
void PressEscape(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  const DWORD thread = ::GetWindowThreadProcessId(window, nullptr);
  HWND target = window;
  if (::GetGUIThreadInfo(thread, &info) && info.hwndFocus != nullptr) target = info.hwndFocus;
  ::PostMessageW(target, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
  ::PostMessageW(target, WM_KEYUP, VK_ESCAPE, 0xC0010001);
}

// The INI file beside the program, key by key, in the file's order.
std::vector<std::pair<std::string, std::string>> ReadIni(const std::wstring& path) {
  std::ifstream file(std::filesystem::path(path), std::ios::binary);
  std::vector<std::pair<std::string, std::string>> keys;
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t equals = line.find('=');
    if (equals != std::string::npos)
      keys.emplace_back(line.substr(0, equals), line.substr(equals + 1));
  }
  return keys;
}

void WriteIni(const std::wstring& path, const std::string& text) {
  std::ofstream file(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
  file << "[Main]\r\n" << text;
}

std::wstring IniPath(const std::wstring& program) {
  return program.substr(0, program.rfind(L'.')) + L".ini";
}

// An INI file beside the program that gives the three folders.
void WriteFolders(const std::wstring& program, const std::wstring& source,
                  const std::wstring& destination, const std::wstring& miscellaneous) {
  WriteIni(IniPath(program), "DirSource=" + Cp1251(source) + "\r\nDirDest=" + Cp1251(destination) +
                                 "\r\nDirDestOther=" + Cp1251(miscellaneous) + "\r\n");
}

// The screen's DPI that the test sets up; places are scaled from 96 dpi.
int g_dpi = 96;

int Scaled(int design) { return ::MulDiv(design, g_dpi, 96); }

struct ExpectedControl {
  const wchar_t* window_class;
  const wchar_t* text;           // nullptr: an edit's or label's text, not compared
  int left, top, width, height;  // width 0: a label, sized by its text
  bool visible;
};

const ExpectedControl kLayout[] = {
    {L"Static", L"Папка для обработки (откуда копировать)", 8, 8, 0, 0, true},
    {L"Edit", L"C:\\Мои документы\\Мои рисунки", 8, 24, 377, 21, true},
    {L"Button", L"...", 384, 24, 25, 22, true},
    {L"Button", L"&Начать!", 8, 56, 89, 25, true},
    {L"Button", L"&Стоп", 8, 56, 89, 25, false},
    {L"Button", L"&Перепаковка TIFF", 104, 56, 105, 25, true},
    {L"Button", L"&Стоп", 152, 56, 89, 25, false},
    {L"Button", L"В&ыход", 224, 56, 89, 25, true},
    {L"Button", L"&О программе", 320, 56, 89, 25, true},
    {L"Button", L"&Добавить перед описанием", 8, 87, 185, 17, true},
    {L"Static", nullptr, 200, 87, 0, 0, true},
    {L"Edit", L"DVD#001", 8, 104, 154, 21, true},
    {L"Static", L"Результирующая папка (куда копировать)", 8, 176, 0, 0, true},
    {L"Edit", L"G:\\Photo", 8, 192, 377, 21, true},
    {L"Button", L"...", 384, 192, 25, 22, true},
    {L"Button", L"Копировать файлы без шифра в папку \"Разное\"", 8, 223, 321, 17, true},
    {L"Edit", L"G:\\Photo\\Разное", 8, 240, 377, 21, true},
    {L"Button", L"...", 384, 240, 25, 22, true},
    {L"Static", L"Сжатие", 8, 272, 0, 0, true},
    {L"Edit", L"75%", 56, 272, 49, 21, true},
    {L"msctls_updown32", L"", 104, 272, 16, 24, true},
    {L"Button", L" Обработка JPEG файлов ", 8, 296, 185, 57, true},
    {L"Button", L"Конвертировать", 16, 312, 137, 17, true},
    {L"Button", L"Копировать как есть", 16, 328, 137, 17, true},
    {L"Button", L" Существующие файлы ", 224, 264, 185, 89, true},
    {L"Button", L"Пропустить", 232, 280, 113, 17, true},
    {L"Button", L"Спросить", 232, 296, 113, 17, true},
    {L"Button", L"Переименовать", 232, 312, 161, 17, true},
    {L"Button", L"Заменить", 232, 328, 113, 17, true},
    {L"Button", L"Выйти из программы после завершения", 8, 360, 281, 17, true},
    {L"Button", L"Если не было ошибок", 24, 376, 209, 17, true},
};

// The window's child at this place with this class and text.
HWND FindControl(HWND window, const ExpectedControl& expected) {
  for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    RECT place;
    ::GetWindowRect(child, &place);
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
    if (::lstrcmpiW(ClassOf(child).c_str(), expected.window_class) != 0) continue;
    if (place.left != Scaled(expected.left) || place.top != Scaled(expected.top)) continue;
    if (expected.text != nullptr && Text(child) != expected.text) continue;
    return child;
  }
  return nullptr;
}

HWND ByText(HWND window, const std::wstring& text) {
  for (const ExpectedControl& expected : kLayout) {
    if (expected.text != nullptr && text == expected.text && expected.visible) {
      return FindControl(window, expected);
    }
  }
  return nullptr;
}

bool Checked(HWND button) { return ::SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// The hints of the window's tool tips, by the text of the control each one
// belongs to (read from the program's memory: the tool tip control answers
// in pointers of its own process).
std::multimap<std::wstring, std::wstring> Hints(HWND window) {
  std::multimap<std::wstring, std::wstring> hints;
  DWORD process_id = 0;
  ::GetWindowThreadProcessId(window, &process_id);
  HWND tips = nullptr;
  while ((tips = ::FindWindowExW(nullptr, tips, L"tooltips_class32", nullptr))) {
    if (::GetWindow(tips, GW_OWNER) == window) break;
  }
  if (tips == nullptr) return hints;
  HANDLE process =
      ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process_id);
  if (process == nullptr) return hints;
  constexpr std::size_t kTextSize = 1024;
  auto* remote = static_cast<char*>(
      ::VirtualAllocEx(process, nullptr, sizeof(TTTOOLINFOW) + kTextSize * sizeof(wchar_t),
                       MEM_COMMIT, PAGE_READWRITE));
  const int count = static_cast<int>(::SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0));
  for (int i = 0; remote != nullptr && i < count; ++i) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.lpszText = reinterpret_cast<wchar_t*>(remote + sizeof(tool));
    wchar_t text[kTextSize] = {};
    ::WriteProcessMemory(process, remote, &tool, sizeof(tool), nullptr);
    ::WriteProcessMemory(process, remote + sizeof(tool), text, sizeof(text), nullptr);
    if (!::SendMessageW(tips, TTM_ENUMTOOLSW, static_cast<WPARAM>(i),
                        reinterpret_cast<LPARAM>(remote))) {
      continue;
    }
    ::ReadProcessMemory(process, remote, &tool, sizeof(tool), nullptr);
    ::ReadProcessMemory(process, remote + sizeof(tool), text, sizeof(text) - sizeof(wchar_t),
                        nullptr);
    hints.emplace(Text(reinterpret_cast<HWND>(tool.uId)), text);
  }
  if (remote != nullptr) ::VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  ::CloseHandle(process);
  return hints;
}

void CheckHints(HWND window) {
  const std::multimap<std::wstring, std::wstring> expected = {
      {L"Папка для обработки (откуда копировать)",
       L"Папка, из которой будут конвертироваться файлы"},
      {L"...", L"Выбрать папку"},
      {L"...", L"Выбрать папку"},
      {L"...", L"Выбрать папку"},
      {L"&Начать!", L"Начать конвертацию в JPEG"},
      {L"&Стоп", L"Остановить процесс конвертации"},
      {L"&Перепаковка TIFF", L"Перепаковка TIFF файлов в папке с лучшим сжатием"},
      {L"&Стоп", L"Остановить процесс перепаковки"},
      {L"В&ыход", L"Выход из программы"},
      {L"&О программе", L"Информация о программе и авторе"},
      {L"&Добавить перед описанием",
       L"Описание добавляется перед исходным местоположением файла в descript.ion"},
      {L"Результирующая папка (куда копировать)", L"Папка, в которую копируются готовые файлы"},
      {L"Сжатие",
       L"Выберите сжатие для JPEG файлов\r\nОптимальное сжатие - 75%\r\n"
       L"Минимальное - 30%\r\nМаксимальное - 95%"},
      {L"Конвертировать", L"Конвертировать JPEG файлы в любом случае"},
      {L"Копировать как есть", L"Не конвертировать лишний раз, сохранить качество"},
      {L"Переименовать",
       L"Если файл существует, то к имени нового файла будет добавлено \"(Копия x)\", где x  - "
       L"номер копии"},
      {L"Выйти из программы после завершения", L"Выйти из программы после завершения конвертации"},
      {L"Если не было ошибок", L"Выйти из программы, если не было ошибок"},
  };
  const std::multimap<std::wstring, std::wstring> hints = Hints(window);
  Expect(hints == expected, L"the hints differ: " + std::to_wstring(hints.size()) + L" read");
  for (const auto& [control, hint] : expected) {
    bool found = false;
    const auto [first, last] = hints.equal_range(control);
    for (auto it = first; it != last; ++it) found = found || it->second == hint;
    Expect(found, L"no hint \"" + hint + L"\" on \"" + control + L"\"");
  }
}

void CheckControls(HWND window) {
  Expect(Text(window) == L"Шифродел 4.4", L"caption: " + Text(window));
  RECT client;
  ::GetClientRect(window, &client);
  Expect(client.right == Scaled(418) && client.bottom == Scaled(395),
         L"client area " + std::to_wstring(client.right) + L"x" + std::to_wstring(client.bottom));
  for (const ExpectedControl& expected : kLayout) {
    const std::wstring name = std::wstring(expected.window_class) + L" \"" +
                              (expected.text ? expected.text : L"") + L"\" at " +
                              std::to_wstring(expected.left) + L"," + std::to_wstring(expected.top);
    HWND control = FindControl(window, expected);
    if (control == nullptr) {
      Fail(L"no " + name);
      continue;
    }
    RECT place;
    ::GetWindowRect(control, &place);
    if (expected.width != 0) {
      Expect(place.right - place.left == Scaled(expected.width) &&
                 place.bottom - place.top == Scaled(expected.height),
             L"size of " + name);
    }
    Expect((::IsWindowVisible(control) != FALSE) == expected.visible, L"visibility of " + name);
  }
  // The default and cancel buttons, and the start-up states of the boxes.
  HWND run = ByText(window, L"&Начать!");
  HWND close = ByText(window, L"В&ыход");
  Expect(run && ::GetDlgCtrlID(run) == IDOK &&
             (::GetWindowLongW(run, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON,
         L"btRun is not the default button");
  Expect(close && ::GetDlgCtrlID(close) == IDCANCEL, L"btClose is not the cancel button");
  const std::pair<const wchar_t*, bool> ticks[] = {
      {L"&Добавить перед описанием", true},
      {L"Копировать файлы без шифра в папку \"Разное\"", true},
      {L"Конвертировать", true},
      {L"Копировать как есть", false},
      {L"Пропустить", false},
      {L"Заменить", true},
      {L"Выйти из программы после завершения", false},
      {L"Если не было ошибок", true},
  };
  for (const auto& [text, ticked] : ticks) {
    HWND box = ByText(window, text);
    Expect(box && Checked(box) == ticked, std::wstring(L"tick of ") + text);
  }
  HWND good = ByText(window, L"Если не было ошибок");
  Expect(good && !::IsWindowEnabled(good), L"cbExitAfterConvertGood is enabled");

  CheckHints(window);

  // The tab order from edDirSrc round to it: hidden and disabled controls
  // are passed, each group of radio buttons is entered at its selected one.
  const wchar_t* const order[] = {L"&Начать!",
                                  L"&Перепаковка TIFF",
                                  L"В&ыход",
                                  L"&О программе",
                                  L"&Добавить перед описанием",
                                  L"DVD#001",
                                  L"G:\\Photo",
                                  L"Копировать файлы без шифра в папку \"Разное\"",
                                  L"G:\\Photo\\Разное",
                                  L"75%",
                                  L"",
                                  L"Конвертировать",
                                  L"Заменить",
                                  L"Выйти из программы после завершения",
                                  L"C:\\Мои документы\\Мои рисунки"};
  HWND at = ByText(window, L"C:\\Мои документы\\Мои рисунки");
  for (const wchar_t* next : order) {
    at = at ? ::GetNextDlgTabItem(window, at, FALSE) : nullptr;
    Expect(at && Text(at) == next, std::wstring(L"tab order: expected \"") + next + L"\", got \"" +
                                       (at ? Text(at) : L"nothing") + L"\"");
  }
}

// The fourteen keys with the wanted values; in the write order when the
// program made the file from nothing (in a file that had keys already they
// keep their lines).
void CheckSavedIni(const std::wstring& ini, const std::map<std::string, std::string>& values,
                   bool fresh_file) {
  const auto keys = ReadIni(ini);
  const std::vector<std::string> order = {
      "Left",           "Top",    "DirSource",    "DirDest",    "CopyOther",
      "DirDestOther",   "Pack",   "ExcistsLeave", "ExcistsAns", "ExcistsRename",
      "ExcistsRewrite", "rgJPEG", "cbPref",       "edPref"};
  std::vector<std::string> names;
  for (const auto& [name, value] : keys) {
    names.push_back(name);
    const auto wanted = values.find(name);
    Expect(wanted == values.end() || value == wanted->second,
           L"INI value of " + std::wstring(name.begin(), name.end()));
  }
  if (!fresh_file) {
    std::sort(names.begin(), names.end());
    std::vector<std::string> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    Expect(names == sorted, L"the INI does not hold the fourteen keys");
    return;
  }
  Expect(names == order, L"the INI does not hold the fourteen keys in their order");
}

// Waits up to five seconds for `control` to show `text`.
bool WaitForText(HWND control, const std::wstring& text) {
  for (int i = 0; i < 50; ++i) {
    if (Text(control) == text) return true;
    ::Sleep(100);
  }
  return false;
}

// What a user does to the controls reaches the window's behaviour: unticking
// cbPref, typing a prefix (which ticks it again), a click on udPack's down
// arrow and the Up key twice in edPack.
void UseControls(HWND window) {
  HWND pref_box = ByText(window, L"&Добавить перед описанием");
  HWND pref = ByText(window, L"DVD#001");
  HWND pack = ByText(window, L"75%");
  HWND arrows = FindControl(window, {L"msctls_updown32", L"", 104, 272, 16, 24, true});
  if (!pref_box || !pref || !pack || !arrows) {
    Fail(L"no cbPref, edPref, edPack or udPack");
    return;
  }
  DWORD_PTR result = 0;
  ::SendMessageTimeoutW(pref_box, BM_CLICK, 0, 0, SMTO_BLOCK, 5000, &result);
  Expect(!Checked(pref_box), L"a click did not untick cbPref");
  const wchar_t prefix[] = L"CD#7";
  ::SendMessageTimeoutW(pref, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(prefix), SMTO_BLOCK, 5000,
                        &result);
  Expect(Checked(pref_box), L"typing a prefix did not tick cbPref");

  RECT place;
  ::GetClientRect(arrows, &place);
  const LPARAM lower_half = MAKELPARAM(place.right / 2, place.bottom * 3 / 4);
  ::PostMessageW(arrows, WM_LBUTTONDOWN, MK_LBUTTON, lower_half);
  ::PostMessageW(arrows, WM_LBUTTONUP, 0, lower_half);
  Expect(WaitForText(pack, L"74%"), L"the down arrow gave " + Text(pack));
  for (int i = 0; i < 2; ++i) {
    ::PostMessageW(pack, WM_KEYDOWN, VK_UP, 0x01480001);
    ::PostMessageW(pack, WM_KEYUP, VK_UP, 0xC1480001);
  }
  Expect(WaitForText(pack, L"76%"), L"the Up key twice gave " + Text(pack));
}

// The child of `dialog` that shows `text`, or nullptr.
HWND ChildWithText(HWND dialog, const std::wstring& text) {
  for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (Text(child) == text) return child;
  }
  return nullptr;
}

// sbDirDest opens the shell's folder browser titled "Выбор папки" with OK
// enabled; cancelled, it leaves edDirDest as it was and still ticks
// cbCopyOther.
void BrowseAndCancel(const Program& program, HWND window) {
  HWND copy_other = ByText(window, L"Копировать файлы без шифра в папку \"Разное\"");
  HWND browse = FindControl(window, {L"Button", L"...", 384, 192, 25, 22, true});
  if (!copy_other || !browse) {
    Fail(L"no cbCopyOther or sbDirDest");
    return;
  }
  DWORD_PTR result = 0;
  ::SendMessageTimeoutW(copy_other, BM_CLICK, 0, 0, SMTO_BLOCK, 5000, &result);
  Expect(!Checked(copy_other), L"a click did not untick cbCopyOther");
  PostClick(window, browse);
  HWND dialog = WaitForBox(program, L"", 30, L"sbDirDest opened no folder browser");
  if (dialog == nullptr) return;
  Expect(ChildWithText(dialog, L"Выбор папки") != nullptr, L"the folder browser has no title");
  HWND ok = ::GetDlgItem(dialog, IDOK);
  Expect(ok && ::IsWindowEnabled(ok), L"the folder browser's OK button is not enabled");
  PostClick(dialog, ::GetDlgItem(dialog, IDCANCEL));
  for (int i = 0; i < 100 && program.Box(L"") != nullptr; ++i) ::Sleep(100);
  for (int i = 0; i < 50 && !Checked(copy_other); ++i) ::Sleep(100);
  Expect(Checked(copy_other), L"cancelling the folder browser did not tick cbCopyOther");
  HWND destination = FindControl(window, {L"Edit", nullptr, 8, 192, 377, 21, true});
  Expect(destination && Text(destination) == L"G:\\Photo",
         L"cancelling the folder browser changed edDirDest");
}

void Close(const Program& program, HWND window) {
  PressEscape(window);
  Expect(program.WaitForExit(30), L"Esc did not end the program");
}

int Controls(const std::wstring& exe) {
  HDC screen = ::GetDC(nullptr);
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  if (dpi != g_dpi) {
    Fail(L"the screen has " + std::to_wstring(dpi) + L" dpi, not " + std::to_wstring(g_dpi));
    return 1;
  }
  const std::wstring ini = IniPath(exe);
  ::DeleteFileW(ini.c_str());
  {
    Program program(exe);
    HWND window = program.WaitForWindow(60);
    if (window == nullptr) return 1;
    CheckControls(window);
    RECT frame;
    ::GetWindowRect(window, &frame);
    Expect(frame.left == 182 && frame.top == 103,
           L"first place " + std::to_wstring(frame.left) + L"," + std::to_wstring(frame.top));
    UseControls(window);
    BrowseAndCancel(program, window);
    Close(program, window);
  }
  CheckSavedIni(ini,
                {{"Left", "182"},
                 {"Top", "103"},
                 {"DirSource", Cp1251(L"C:\\Мои документы\\Мои рисунки")},
                 {"DirDest", "G:\\Photo"},
                 {"CopyOther", "1"},
                 {"DirDestOther", Cp1251(L"G:\\Photo\\Разное")},
                 {"Pack", "76%"},
                 {"ExcistsLeave", "0"},
                 {"ExcistsAns", "0"},
                 {"ExcistsRename", "0"},
                 {"ExcistsRewrite", "1"},
                 {"rgJPEG", "1"},
                 {"cbPref", "1"},
                 {"edPref", "CD#7"}},
                true);
  return g_failures > 0;
}

// A copy run started with btRun: the broken scan's question holds the run
// (btStop shown, btRun hidden meanwhile), "Нет" keeps the scan out, and the
// caption ends with the one problem.
int Copy(const std::wstring& exe, const std::wstring& source, const std::wstring& destination,
         const std::wstring& miscellaneous, bool close_during_run) {
  WriteFolders(exe, source, destination, miscellaneous);
  Program program(exe);
  HWND window = program.WaitForWindow(60);
  if (window == nullptr) return 1;
  HWND run = ByText(window, L"&Начать!");
  HWND stop = FindControl(window, {L"Button", L"&Стоп", 8, 56, 89, 25, false});
  if (run == nullptr || stop == nullptr) {
    Fail(L"no btRun or btStop");
    return 1;
  }
  PostClick(window, run);
  bool asked = false;
  std::wstring caption;
  for (int i = 0; i < 1200 && ::IsWindow(window); ++i) {
    ::Sleep(100);
    if (HWND box = program.Box(L"Внимание!")) {
      if (asked) continue;
      asked = true;
      Expect(::IsWindowVisible(stop) && !::IsWindowVisible(run),
             L"during the run btStop is not shown in btRun's place");
      if (close_during_run) {
        ::PostMessageW(window, WM_CLOSE, 0, 0);
        ::Sleep(1000);
        Expect(::IsWindowVisible(window) && program.Box(L"Внимание!") == box,
               L"a close during the run did not wait for the run");
      }
      Expect(AnswerNo(box), L"the question's second button is not \"Нет\"");
      continue;
    }
    caption = Text(window);
    if (caption.rfind(L"Готово.", 0) == 0 || caption.rfind(L"Прервано.", 0) == 0) break;
  }
  Expect(asked, L"the broken scan was not asked about");
  if (close_during_run) {
    // The run went to its end, then the program ended and saved its settings.
    Expect(program.WaitForExit(60), L"the program did not end after the run");
    std::ifstream log("fp.log", std::ios::binary);
    const std::string lines(std::istreambuf_iterator<char>(log), {});
    Expect(std::count(lines.begin(), lines.end(), '\n') == 1, L"fp.log does not hold one problem");
    CheckSavedIni(IniPath(exe), {{"DirDest", Cp1251(destination)}}, false);
    return g_failures > 0;
  }
  Expect(caption == L"Готово. Проблем 1", L"caption after the run: " + caption);
  Expect(::IsWindowVisible(run) && !::IsWindowVisible(stop), L"btRun is not back after the run");
  Close(program, window);
  return g_failures > 0;
}

// A stored place far left of the screen comes back at the work area's edge,
// and is saved from there.
int Snap(const std::wstring& exe) {
  WriteIni(IniPath(exe), "Left=-5000\r\nTop=103\r\n");
  RECT work;
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  Program program(exe);
  HWND window = program.WaitForWindow(60);
  if (window == nullptr) return 1;
  RECT frame;
  ::GetWindowRect(window, &frame);
  Expect(frame.left == work.left && frame.top == 103,
         L"Left=-5000 placed the window at " + std::to_wstring(frame.left) + L"," +
             std::to_wstring(frame.top) + L", the work area starts at " +
             std::to_wstring(work.left));
  Close(program, window);
  CheckSavedIni(IniPath(exe), {{"Left", std::to_string(work.left)}, {"Top", "103"}}, false);
  return g_failures > 0;
}

// The screen under the window and the box it shows, if any, as a BMP file.
void Picture(HWND window, HWND box, const std::wstring& path) {
  RECT area;
  ::GetWindowRect(window, &area);
  if (box != nullptr) {
    RECT box_area;
    ::GetWindowRect(box, &box_area);
    ::UnionRect(&area, &area, &box_area);
  }
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  HDC screen = ::GetDC(nullptr);
  HDC memory = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  ::BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
  ::SelectObject(memory, old);
  BITMAPINFOHEADER header{};
  header.biSize = sizeof(header);
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  const int stride = (width * 3 + 3) & ~3;
  std::vector<char> pixels(static_cast<std::size_t>(stride) * height);
  ::GetDIBits(memory, bitmap, 0, height, pixels.data(), reinterpret_cast<BITMAPINFO*>(&header),
              DIB_RGB_COLORS);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ::ReleaseDC(nullptr, screen);
  BITMAPFILEHEADER file_header{};
  file_header.bfType = 0x4D42;
  file_header.bfOffBits = sizeof(file_header) + sizeof(header);
  file_header.bfSize = file_header.bfOffBits + static_cast<DWORD>(pixels.size());
  std::ofstream file(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(&file_header), sizeof(file_header));
  file.write(reinterpret_cast<const char*>(&header), sizeof(header));
  file.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
}

int Pictures(const std::wstring& exe, const std::wstring& source, const std::wstring& destination,
             const std::wstring& miscellaneous, const std::wstring& folder) {
  WriteFolders(exe, source, destination, miscellaneous);
  Program program(exe);
  HWND window = program.WaitForWindow(60);
  if (window == nullptr) return 1;
  ::Sleep(500);
  Picture(window, nullptr, folder + L"\\idle.bmp");
  HWND run = ByText(window, L"&Начать!");
  PostClick(window, run);
  ::Sleep(300);
  Picture(window, nullptr, folder + L"\\running.bmp");
  if (HWND box = WaitForBox(program, L"Внимание!", 120)) {
    ::Sleep(300);
    Picture(window, box, folder + L"\\question.bmp");
    AnswerNo(box);
  }
  for (int i = 0; i < 1200 && Text(window).rfind(L"Готово.", 0) != 0; ++i) ::Sleep(100);
  ::Sleep(300);
  Picture(window, nullptr, folder + L"\\done.bmp");
  HWND about = ByText(window, L"&О программе");
  PostClick(window, about);
  if (HWND box = WaitForBox(program, L"Шифродел 4.4 от 23.10.2007", 30)) {
    ::Sleep(300);
    Picture(window, box, folder + L"\\about.bmp");
    PostClick(box, ::GetDlgItem(box, IDOK));
  }
  ::Sleep(300);
  Close(program, window);
  return g_failures > 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // The probe sees the screen in its real pixels, as the program does.
  ::SetProcessDPIAware();
  const std::wstring mode = argc > 2 ? argv[1] : L"";
  if (mode == L"controls") {
    if (argc > 3) g_dpi = _wtoi(argv[3]);
    return Controls(argv[2]);
  }
  if (mode == L"snap") return Snap(argv[2]);
  if ((mode == L"copy" || mode == L"close-during-run") && argc == 6) {
    return Copy(argv[2], argv[3], argv[4], argv[5], mode == L"close-during-run");
  }
  if (mode == L"pictures" && argc == 7)
    return Pictures(argv[2], argv[3], argv[4], argv[5], argv[6]);
  std::printf(
      "usage: window_probe controls PROGRAM.exe [DPI] | snap PROGRAM.exe |\n"
      "       copy|close-during-run PROGRAM.exe SRC DEST MISC | pictures PROGRAM.exe SRC DEST "
      "MISC FOLDER\n");
  return 2;
}
