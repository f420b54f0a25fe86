// The layout of the main window. Radio buttons are placed in the client
// area at their group box's place plus their place inside it: they are the
// window's own children, so that their notifications reach the window.
#include "win32/controls.h"

#include "window/main_window_model.h"

namespace shifrodel {
namespace {

using K = TWin32Kind;
using C = TControl;

// The radio buttons in each group box are placed from these origins plus their offset within the
// box, so a box moves with its buttons by changing one pair. rbJPEGConvert lands at 16, 312.
constexpr int kJpegLeft = 8, kJpegTop = 296;
// Offsets of 16 to 64 with buttons 17 high end at 81, inside the box's 89; rbExcistsRewrite lands
// at 232, 328.
constexpr int kExistsLeft = 224, kExistsTop = 264;

// Entries with nullopt in place of a TControl are controls the model never names; the three "..."
// buttons reach it only through the member function that follows them. btRun and btStop are given
// the same place and size.
const TWin32Control kControls[] = {
    {K::kLabel, L"Label2", std::nullopt, 8, 8, 0, 0, L"Папка для обработки (откуда копировать)",
     L"Папка, из которой будут конвертироваться файлы"},
    {K::kEdit, L"edDirSrc", C::edDirSrc, 8, 24, 377, 21, L"", nullptr},
    {K::kFlatButton, L"sbDirSrc", std::nullopt, 384, 24, 25, 22, L"...", L"Выбрать папку", false,
     false, &MainWindowModel::sbDirSrcClick},
    {K::kButton, L"btRun", C::btRun, 8, 56, 89, 25, L"&Начать!", L"Начать конвертацию в JPEG",
     true},
    {K::kButton, L"btStop", C::btStop, 8, 56, 89, 25, L"&Стоп", L"Остановить процесс конвертации"},
    {K::kButton, L"btRepack", C::btRepack, 104, 56, 105, 25, L"&Перепаковка TIFF",
     L"Перепаковка TIFF файлов в папке с лучшим сжатием"},
    {K::kButton, L"btStopRepack", C::btStopRepack, 152, 56, 89, 25, L"&Стоп",
     L"Остановить процесс перепаковки"},
    {K::kButton, L"btClose", C::btClose, 224, 56, 89, 25, L"В&ыход", L"Выход из программы"},
    {K::kButton, L"btAbout", C::btAbout, 320, 56, 89, 25, L"&О программе",
     L"Информация о программе и авторе"},
    {K::kCheckBox, L"cbPref", C::cbPref, 8, 87, 185, 17, L"&Добавить перед описанием",
     L"Описание добавляется перед исходным местоположением файла в descript.ion"},
    {K::kLabel, L"lbFreeSpace", C::lbFreeSpace, 200, 87, 0, 0, L"", nullptr},
    {K::kEdit, L"edPref", C::edPref, 8, 104, 154, 21, L"", nullptr},
    {K::kLabel, L"Label7", std::nullopt, 8, 136, 0, 0, L"Шифродел 4.4", nullptr, true},
    {K::kLabel, L"Label8", std::nullopt, 8, 154, 0, 0,
     L"Копии сканов для читального зала: по фондам, описям и делам.", nullptr},
    {K::kLabel, L"Label1", std::nullopt, 8, 176, 0, 0, L"Результирующая папка (куда копировать)",
     L"Папка, в которую копируются готовые файлы"},
    {K::kEdit, L"edDirDest", C::edDirDest, 8, 192, 377, 21, L"", nullptr},
    {K::kFlatButton, L"sbDirDest", std::nullopt, 384, 192, 25, 22, L"...", L"Выбрать папку", false,
     false, &MainWindowModel::sbDirDestClick},
    {K::kCheckBox, L"cbCopyOther", C::cbCopyOther, 8, 223, 321, 17,
     L"Копировать файлы без шифра в папку \"Разное\"", nullptr},
    {K::kEdit, L"edDirDestOther", C::edDirDestOther, 8, 240, 377, 21, L"", nullptr},
    {K::kFlatButton, L"sbDirDestOther", std::nullopt, 384, 240, 25, 22, L"...", L"Выбрать папку",
     false, false, &MainWindowModel::sbDirDestOtherClick},
    {K::kLabel, L"lbPack", std::nullopt, 8, 272, 0, 0, L"Сжатие",
     L"Выберите сжатие для JPEG файлов\r\nОптимальное сжатие - 75%\r\nМинимальное - 30%\r\n"
     L"Максимальное - 95%"},
    {K::kEdit, L"edPack", C::edPack, 56, 272, 49, 21, L"", nullptr},
    {K::kUpDown, L"udPack", C::udPack, 104, 272, 16, 24, L"", nullptr},
    {K::kGroupBox, L"gbJPEG", std::nullopt, kJpegLeft, kJpegTop, 185, 57,
     L" Обработка JPEG файлов ", nullptr},
    {K::kRadioButton, L"rbJPEGConvert", C::rbJPEGConvert, kJpegLeft + 8, kJpegTop + 16, 137, 17,
     L"Конвертировать", L"Конвертировать JPEG файлы в любом случае", false, true},
    {K::kRadioButton, L"rbJPEGCopy", C::rbJPEGCopy, kJpegLeft + 8, kJpegTop + 32, 137, 17,
     L"Копировать как есть", L"Не конвертировать лишний раз, сохранить качество"},
    {K::kGroupBox, L"gbExcists", std::nullopt, kExistsLeft, kExistsTop, 185, 89,
     L" Существующие файлы ", nullptr},
    {K::kRadioButton, L"rbExcistsLeave", C::rbExcistsLeave, kExistsLeft + 8, kExistsTop + 16, 113,
     17, L"Пропустить", nullptr, false, true},
    {K::kRadioButton, L"rbExcistsAns", C::rbExcistsAns, kExistsLeft + 8, kExistsTop + 32, 113, 17,
     L"Спросить", nullptr},
    {K::kRadioButton, L"rbExcistsRename", C::rbExcistsRename, kExistsLeft + 8, kExistsTop + 48, 161,
     17, L"Переименовать",
     L"Если файл существует, то к имени нового файла будет добавлено \"(Копия x)\", где x  - "
     L"номер копии"},
    {K::kRadioButton, L"rbExcistsRewrite", C::rbExcistsRewrite, kExistsLeft + 8, kExistsTop + 64,
     113, 17, L"Заменить", nullptr},
    {K::kCheckBox, L"cbExitAfterConvert", C::cbExitAfterConvert, 8, 360, 281, 17,
     L"Выйти из программы после завершения", L"Выйти из программы после завершения конвертации"},
    {K::kCheckBox, L"cbExitAfterConvertGood", C::cbExitAfterConvertGood, 24, 376, 209, 17,
     L"Если не было ошибок", L"Выйти из программы, если не было ошибок"},
};

}  // namespace

// A view over the static table; no copy is made, and it stays valid for as long as the program
// runs.
std::span<const TWin32Control> Win32Controls() { return kControls; }

}  // namespace shifrodel
