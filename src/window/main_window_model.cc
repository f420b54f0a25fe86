// The window's behaviour: creation with the settings loaded, the first
// showing, destruction with the settings saved, what each control does, the
// states of the jobs and the services the jobs call.
#include "window/main_window_model.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "repack/tiff_repack.h"
#include "run/copy_run.h"
#include "text/cp1251_codec.h"
#include "text/path_rules.h"

namespace shifrodel {
namespace {

// WMDropFiles cuts the first dropped path to at most this many UTF-16 units before converting it
// to Windows-1251.
constexpr std::size_t kMaxDroppedPath = 255;

// Every text that reaches a control from the core or from the settings passes through here, since
// the controls hold UTF-16.
std::u16string U16(std::string_view cp1251) { return Cp1251ToUtf16(cp1251); }

// Every character that Windows-1251 lacks becomes "?".
std::string Cp1251(const std::u16string& text) {
  std::string out;
  // The result of Utf16ToCp1251 is ignored, so the lossy text is returned either way;
  // Cp1251Exactly is the checking variant.
  Utf16ToCp1251(text, &out);
  return out;
}

// Used wherever a lossy conversion would turn a path or prefix into a different one; nullopt when
// Utf16ToCp1251 reports a character it cannot represent.
std::optional<std::string> Cp1251Exactly(const std::u16string& text) {
  std::string out;
  if (!Utf16ToCp1251(text, &out)) return std::nullopt;
  return out;
}

// Without leading and trailing characters 0 to 32.
std::u16string TrimBlanks(const std::u16string& text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && text[first] <= 0x20) ++first;
  while (last > first && text[last - 1] <= 0x20) --last;
  return text.substr(first, last - first);
}

// The folder part of a path without its trailing separator: "C:\Scans\a.tif"
// gives "C:\Scans", "C:\a.tif" gives "C:". The POSIX root stays "/".
std::string FolderOf(const std::string& path) {
  std::string folder(ExtractFileFolder(path));
  if (folder.size() > 1 && folder.back() == PathDelim()) folder.pop_back();
  return folder;
}

// Maps a field to its edit control; kPrefix breaks out of the switch, so it and any value outside
// the enum both give edPref.
TControl FieldControl(TFolderField field) {
  switch (field) {
    case TFolderField::kSource:
      return TControl::edDirSrc;
    case TFolderField::kTarget:
      return TControl::edDirDest;
    case TFolderField::kOther:
      return TControl::edDirDestOther;
    case TFolderField::kPrefix:
      break;
  }
  return TControl::edPref;
}

// The inverse of FieldControl for the three folder edits; every other control, edPref included,
// gives kPrefix.
TFolderField ControlField(TControl control) {
  switch (control) {
    case TControl::edDirSrc:
      return TFolderField::kSource;
    case TControl::edDirDest:
      return TFolderField::kTarget;
    case TControl::edDirDestOther:
      return TFolderField::kOther;
    default:
      return TFolderField::kPrefix;
  }
}

// Pairs each existing-file radio button with its policy. LoadControls ticks the matching button,
// and SelectedExistingFiles returns the first ticked one in this order.
constexpr std::pair<TControl, TExistingFilePolicy> kExistingFileButtons[] = {
    {TControl::rbExcistsLeave, TExistingFilePolicy::efLeave},
    {TControl::rbExcistsAns, TExistingFilePolicy::efAsk},
    {TControl::rbExcistsRename, TExistingFilePolicy::efRename},
    {TControl::rbExcistsRewrite, TExistingFilePolicy::efRewrite},
};

// The push buttons and what a click on each does.
constexpr std::pair<TControl, void (MainWindowModel::*)()> kButtonHandlers[] = {
    {TControl::btRun, &MainWindowModel::btRunClick},
    {TControl::btStop, &MainWindowModel::btStopClick},
    {TControl::btRepack, &MainWindowModel::btRepackClick},
    {TControl::btStopRepack, &MainWindowModel::btStopRepackClick},
    {TControl::btClose, &MainWindowModel::btCloseClick},
    {TControl::btAbout, &MainWindowModel::btAboutClick},
};

// Only the six controls of kButtonHandlers count, so Enter on any other focused control falls back
// to btRun.
bool IsPushButton(TControl control) {
  return std::ranges::any_of(kButtonHandlers,
                             [control](const auto& entry) { return entry.first == control; });
}

// Built once, on first use. The first member of each group is where Tab enters when no member is
// ticked, and Toggled unticks the other members of the group that a ticked button belongs to.
const std::vector<std::vector<TControl>>& RadioGroups() {
  static const std::vector<std::vector<TControl>> groups = {
      {TControl::rbJPEGConvert, TControl::rbJPEGCopy},
      {TControl::rbExcistsLeave, TControl::rbExcistsAns, TControl::rbExcistsRename,
       TControl::rbExcistsRewrite},
  };
  return groups;
}

// The radio buttons of the group that `control` belongs to; empty for a
// control that is no radio button.
std::vector<TControl> RadioGroup(TControl control) {
  // Returns a copy of the group; for a control in no group it returns an empty list, so Toggled
  // unticks nothing.
  for (const std::vector<TControl>& group : RadioGroups()) {
    for (TControl member : group) {
      if (member == control) return group;
    }
  }
  return {};
}

}  // namespace

// Members are built in declaration order, and job_ is handed state_ and *this; state_ is declared
// before job_, so moving it below job_ would hand job_ an unbuilt object.
MainWindowModel::MainWindowModel(const MainWindowEnvironment& environment)
    : workers_(environment.workers),
      fs_(environment.fs),
      image_(environment.fs, environment.converter),
      job_{state_, *this, environment.fs, environment.clock},
      settings_(environment.fs, environment.settings_path) {
  // The design state.
  Mutable(TControl::edDirSrc).text = u"C:\\Мои документы\\Мои рисунки";
  // These design values are set through Mutable, which neither draws nor fires handlers. view_ is
  // still null here, and Attach draws them later.
  Mutable(TControl::btStop).visible = false;
  Mutable(TControl::btStopRepack).visible = false;
  Mutable(TControl::lbFreeSpace).text = u"Свободное место на диске";
  Mutable(TControl::edPref).text = u"DVD#001";
  Mutable(TControl::edDirDest).text = u"G:\\Photo";
  Mutable(TControl::cbCopyOther).checked = true;
  Mutable(TControl::edDirDestOther).text = u"G:\\Photo\\Разное";
  Mutable(TControl::edPack).text = u"75%";
  Mutable(TControl::rbJPEGCopy).checked = true;
  Mutable(TControl::rbExcistsLeave).checked = true;
  Mutable(TControl::cbExitAfterConvertGood).checked = true;
  // cbExitAfterConvertClick later enables this box only while cbExitAfterConvert is ticked.
  Mutable(TControl::cbExitAfterConvertGood).enabled = false;
  // A long conversion lets the window repaint and take a click on Stop.
  image_.SetProgress([this] { PumpMessages(); });

  Mutable(TControl::fmMain).text = kWindowCaption;
  // LoadControls sets the radio buttons through Mutable, so the tab stops are brought in line only
  // afterwards.
  LoadControls();
  UpdateTabStops();
}

// Draws every control by index from 0 to kControlCount − 1, so the view picks up everything set
// while Draw was a no-op.
void MainWindowModel::Attach(WindowView& view) {
  view_ = &view;
  for (int i = 0; i < kControlCount; ++i) Draw(static_cast<TControl>(i));
}

void MainWindowModel::Draw(TControl control) {
  if (view_ != nullptr) view_->Draw(control);
}

// An equal text returns early with no draw and no handler. A different one fires FireChange, so
// setting edDirSrc, for example, also turns it white through edDirSrcChange.
void MainWindowModel::SetText(TControl control, const std::u16string& text) {
  if (State(control).text == text) return;
  Mutable(control).text = text;
  Draw(control);
  FireChange(control);
}

// FireClick runs only when the tick really changes, which is why LoadControls, cbPref handling and
// edPrefChange also call the click handlers directly.
void MainWindowModel::SetChecked(TControl control, bool checked) {
  if (State(control).checked == checked) return;
  Mutable(control).checked = checked;
  Draw(control);
  FireClick(control);
}

void MainWindowModel::SetColour(TControl control, TFieldColour colour) {
  if (State(control).colour == colour) return;
  Mutable(control).colour = colour;
  Draw(control);
}

void MainWindowModel::SetEnabled(TControl control, bool enabled) {
  if (State(control).enabled == enabled) return;
  Mutable(control).enabled = enabled;
  Draw(control);
}

void MainWindowModel::SetVisible(TControl control, bool visible) {
  if (State(control).visible == visible) return;
  Mutable(control).visible = visible;
  Draw(control);
}

// Both the new and the old control are redrawn so that the view can move its focus mark; when they
// are the same, it is drawn once. Visibility and enabled state are not checked here.
void MainWindowModel::SetFocus(TControl control) {
  const TControl before = focus_;
  focus_ = control;
  Draw(control);
  if (before != control) Draw(before);
}

// In each group the ticked members get a tab stop, or only the first member when none is ticked.
// With rbExcistsRename ticked, only it stops; with none ticked, rbExcistsLeave does. A control is
// drawn only when its flag changes.
void MainWindowModel::UpdateTabStops() {
  for (const std::vector<TControl>& group : RadioGroups()) {
    bool any = false;
    for (TControl member : group) any = any || State(member).checked;
    for (TControl member : group) {
      const bool stop = State(member).checked || (!any && member == group.front());
      if (State(member).tab_stop == stop) continue;
      Mutable(member).tab_stop = stop;
      Draw(member);
    }
  }
}

// edDirDest and edDirDestOther both go to edDirDestChange; edPack, fmMain and every other control
// have no change handler.
void MainWindowModel::FireChange(TControl control) {
  switch (control) {
    case TControl::edPref:
      edPrefChange();
      break;
    case TControl::edDirSrc:
      edDirSrcChange();
      break;
    case TControl::edDirDest:
    case TControl::edDirDestOther:
      edDirDestChange();
      break;
    default:
      break;
  }
}

// Only these three check boxes have click handlers; radio buttons fire nothing here.
void MainWindowModel::FireClick(TControl control) {
  switch (control) {
    case TControl::cbPref:
      cbPrefClick();
      break;
    case TControl::cbCopyOther:
      cbCopyOtherClick();
      break;
    case TControl::cbExitAfterConvert:
      cbExitAfterConvertClick();
      break;
    default:
      break;
  }
}

std::string MainWindowModel::Cp1251Text(TControl control) const {
  return Cp1251(State(control).text);
}

// Takes a snapshot of the controls. ExistingFiles is nullopt when no existing-file button is
// ticked, and Position is left as TMainSettings builds it. FormDestroy sets Position afterwards.
TMainSettings MainWindowModel::ControlSettings() const {
  TMainSettings s;
  s.DirSource = Cp1251Text(TControl::edDirSrc);
  s.DirDest = Cp1251Text(TControl::edDirDest);
  s.CopyOther = State(TControl::cbCopyOther).checked;
  s.DirDestOther = Cp1251Text(TControl::edDirDestOther);
  s.Pack = Cp1251Text(TControl::edPack);
  s.ExistingFiles = SelectedExistingFiles();
  s.JpegConvert = State(TControl::rbJPEGConvert).checked;
  s.PrefixOn = State(TControl::cbPref).checked;
  s.Prefix = Cp1251Text(TControl::edPref);
  return s;
}

// In the order of the keys; each colour rule is applied at least once,
// whether or not the state changed, and loading the prefix does not tick
// cbPref.
void MainWindowModel::LoadControls() {
  // At creation the controls still hold the design state, so that state is what LoadSettings
  // receives together with the file.
  const TMainSettings s = LoadSettings(settings_, ControlSettings());
  SetText(TControl::edDirSrc, U16(s.DirSource));
  SetText(TControl::edDirDest, U16(s.DirDest));
  SetChecked(TControl::cbCopyOther, s.CopyOther);
  cbCopyOtherClick();
  SetText(TControl::edDirDestOther, U16(s.DirDestOther));
  SetText(TControl::edPack, U16(s.Pack));
  // Set through Mutable, so no handler runs and no group unticking happens. When no policy
  // matches, no button is ticked, and UpdateTabStops then gives rbExcistsLeave the tab stop.
  for (const auto& [button, value] : kExistingFileButtons) {
    Mutable(button).checked = s.ExistingFiles == value;
    Draw(button);
  }
  Mutable(TControl::rbJPEGConvert).checked = s.JpegConvert;
  Mutable(TControl::rbJPEGCopy).checked = !s.JpegConvert;
  SetChecked(TControl::cbPref, s.PrefixOn);
  cbPrefClick();
  // SetText here would fire edPrefChange, which ticks cbPref, so the text is written and drawn
  // directly.
  Mutable(TControl::edPref).text = U16(s.Prefix);
  Draw(TControl::edPref);
}

std::optional<TExistingFilePolicy> MainWindowModel::SelectedExistingFiles() const {
  for (const auto& [button, value] : kExistingFileButtons) {
    if (State(button).checked) return value;
  }
  return std::nullopt;
}

// Snaps twice: first with the stored Left and the frame's own Top, keeping only x, then with that
// x and the stored Top. With a work area of 0,0,1024,768, a frame 300×200 and a stored Left 1000,
// Top 10: 1000+300 ≥ 1004 gives x 724, then 10 ≤ 20 gives y 0, so the result is (724, 0).
TPoint MainWindowModel::FormShow(const TRect& frame, const TRect& work_area) {
  const TWindowPosition stored = LoadPosition(settings_, {frame.left, frame.top});
  TRect placed = frame;
  placed.left = stored.Left;
  const TPoint across = WMWindowPosChanging(placed, work_area);
  placed = {across.x, stored.Top, frame.width, frame.height};
  return WMWindowPosChanging(placed, work_area);
}

// The position the window reports replaces whatever ControlSettings left in Position. A failed
// save shows an error box naming the settings file's path.
void MainWindowModel::FormDestroy(TPoint frame_position) {
  TMainSettings s = ControlSettings();
  s.Position = {frame_position.x, frame_position.y};
  if (SaveSettings(settings_, s)) return;
  ShowError("Unable to write to " + settings_.path());
}

// During a job the close is refused and only remembered. RunJob calls Close once the job returns,
// and repeated requests just set the same flag.
bool MainWindowModel::CloseQuery() {
  if (!job_running_) return true;
  close_pending_ = true;
  return false;
}

void MainWindowModel::TextEdited(TControl control, const std::u16string& text) {
  SetText(control, text);
}

// Ticking a radio button unticks the others of its group through Mutable, with no handler.
// SetChecked then fires the ticked control's own handler if its state changed.
void MainWindowModel::Toggled(TControl control, bool checked) {
  if (checked) {
    for (TControl member : RadioGroup(control)) {
      if (member != control && State(member).checked) {
        Mutable(member).checked = false;
        Draw(member);
      }
    }
  }
  SetChecked(control, checked);
  UpdateTabStops();
}

// Finds the button by linear search and calls its handler through the member pointer. A control
// not in the table does nothing.
void MainWindowModel::Clicked(TControl control) {
  for (const auto& [button, handler] : kButtonHandlers) {
    if (button != control) continue;
    (this->*handler)();
    return;
  }
}

// Only records the focus, unlike SetFocus, which also draws.
void MainWindowModel::FocusMoved(TControl control) { focus_ = control; }

// Enter presses the focused button, else btRun (the default button) when it
// can be pressed; Esc presses btClose (the cancel button).
bool MainWindowModel::KeyDown(TKey key) {
  switch (key) {
    case TKey::kEnter: {
      // During a copy run btRun is hidden by SetJobState, so Enter on a non-button does nothing
      // yet is still reported as consumed.
      const TControl pressed = IsPushButton(focus_) ? focus_ : TControl::btRun;
      if (State(pressed).visible && State(pressed).enabled) Clicked(pressed);
      return true;
    }
    case TKey::kEscape:
      btCloseClick();
      return true;
    case TKey::kUp:
    case TKey::kDown:
      break;
  }
  // Up and Down are consumed only while edPack has the focus, where they step the quality.
  return focus_ == TControl::edPack && edPackKeyDown(key);
}

template <typename Job>
void MainWindowModel::RunJob(Job job) {
  // A job started while another is running, for instance through messages pumped during a
  // conversion, returns at once.
  if (job_running_) return;
  const TControl before = focus_;
  job_running_ = true;
  job();
  job_running_ = false;
  // The focus goes back where it was, so that Enter does what it did before.
  const bool usable = State(before).visible && State(before).enabled;
  // The earlier control may now be hidden or disabled, for example btStop after a copy run, so
  // btRun takes the focus instead.
  SetFocus(usable ? before : TControl::btRun);
  if (close_pending_) {
    close_pending_ = false;
    Close();
  }
}

// The caption names the prefix or a path, depending on the field. The field turns yellow through
// MarkField and white again when its change handler runs.
std::optional<std::string> MainWindowModel::ExactText(TControl control) {
  std::optional<std::string> text = Cp1251Exactly(State(control).text);
  if (!text) {
    SetText(TControl::fmMain, control == TControl::edPref
                                  ? u"Префикс содержит знаки вне кодировки Windows-1251"
                                  : kNotWindows1251Caption);
    MarkField(ControlField(control));
  }
  return text;
}

std::optional<TRunOptions> MainWindowModel::CopyRunOptions() {
  TRunOptions options;
  std::optional<std::string> source, target, other, prefix;
  // The check stops at the first field that fails, so only that field is captioned and marked. The
  // prefix is checked even when cbPref is unticked.
  if (!(source = ExactText(TControl::edDirSrc)) || !(target = ExactText(TControl::edDirDest)) ||
      !(other = ExactText(TControl::edDirDestOther)) || !(prefix = ExactText(TControl::edPref))) {
    return std::nullopt;
  }
  options.SourceFolder = std::move(*source);
  options.TargetFolder = std::move(*target);
  options.OtherFolder = std::move(*other);
  // The quality text is read once, lossily. The options below are functions that read the controls
  // each time they are called, so changes made during the run take effect.
  options.QualityText = Cp1251Text(TControl::edPack);
  options.DestinationsMustBeAbsolute = true;
  options.CopyOther = [this] { return State(TControl::cbCopyOther).checked; };
  options.ExistingFiles = [this] {
    return SelectedExistingFiles().value_or(TExistingFilePolicy::efRewrite);
  };
  options.JpegHandling = [this] {
    return State(TControl::rbJPEGCopy).checked ? TJpegHandling::jhCopy : TJpegHandling::jhConvert;
  };
  // A prefix typed during the run with characters that Windows-1251 lacks
  // leaves the last one that it can represent in force.
  options.DescriptionPrefix = [this, last = std::make_shared<std::string>(std::move(*prefix))] {
    if (!State(TControl::cbPref).checked) return std::string();
    if (auto exact = Cp1251Exactly(State(TControl::edPref).text)) *last = std::move(*exact);
    return *last;
  };
  options.ExitAfterRun = [this] { return State(TControl::cbExitAfterConvert).checked; };
  options.ExitOnlyIfNoProblems = [this] { return State(TControl::cbExitAfterConvertGood).checked; };
  return options;
}

void MainWindowModel::btRunClick() {
  std::optional<TRunOptions> options = CopyRunOptions();
  if (!options) return;
  // The lambda captures options by reference, which holds because RunJob calls the job before
  // returning.
  RunJob([&] { RunCopy(job_, image_, *options, workers_); });
}

// Sets the flag in the run state that job_ was built with; nothing here waits. btStopRepackClick
// sets the same flag.
void MainWindowModel::btStopClick() { state_.StopRequested = true; }

void MainWindowModel::btRepackClick() {
  // Repacking needs only the source folder; if it fails, edDirSrc is captioned and marked.
  const std::optional<std::string> source = ExactText(TControl::edDirSrc);
  if (!source) return;
  TRepackOptions options;
  options.SourceFolder = *source;
  options.ExitAfterRun = [this] { return State(TControl::cbExitAfterConvert).checked; };
  options.ExitOnlyIfNoProblems = [this] { return State(TControl::cbExitAfterConvertGood).checked; };
  options.Workers = workers_;
  RunJob([&] { RunRepack(job_, options); });
}

void MainWindowModel::btStopRepackClick() { state_.StopRequested = true; }

void MainWindowModel::btCloseClick() { Close(); }

void MainWindowModel::btAboutClick() {
  const std::u16string lines[] = {
      kAboutCaption,
      u"",
      u"Проект «Шифродел», версия 4.4.",
      u"Для фонда пользования архива: копии сканов",
      u"раскладываются по фондам, описям и делам,",
      u"а TIFF-файлы пересжимаются без потерь.",
      u"",
      u"Копирование файлов фонда пользования по архивному шифру.",
      u"См. Read_Me.txt",
  };
  TMessageBox box{kAboutCaption, u"", TBoxIcon::kNone, {u"ОК"}, 0, 0};
  // Joins the lines with a carriage return between each pair, none after the last.
  for (std::size_t i = 0; i < std::size(lines); ++i) {
    if (i > 0) box.text += u'\r';
    box.text += lines[i];
  }
  ShowBox(box);
}

std::u16string MainWindowModel::SelectFolder() {
  // Without a view, or when the dialog gives only blanks, the result is empty and callers leave
  // their field alone.
  return view_ != nullptr ? TrimBlanks(view_->SelectFolder()) : std::u16string();
}

int MainWindowModel::ShowBox(const TMessageBox& box) {
  // Without a view the answer is the box's escape_button.
  return view_ != nullptr ? view_->ShowBox(box) : box.escape_button;
}

void MainWindowModel::sbDirSrcClick() {
  const std::u16string folder = SelectFolder();
  if (!folder.empty()) SetText(TControl::edDirSrc, folder);
}

void MainWindowModel::sbDirDestClick() {
  const std::u16string folder = SelectFolder();
  if (!folder.empty()) SetText(TControl::edDirDest, folder);
  // cbCopyOther is ticked even when the dialog was cancelled; when this changes it,
  // cbCopyOtherClick turns edDirDestOther white.
  SetChecked(TControl::cbCopyOther, true);
}

void MainWindowModel::sbDirDestOtherClick() {
  const std::u16string folder = SelectFolder();
  if (!folder.empty()) SetText(TControl::edDirDestOther, folder);
  SetChecked(TControl::cbCopyOther, true);
}

void MainWindowModel::cbPrefClick() {
  // Ticked gives the window colour and unticked the button face, so a yellow mark on edPref is
  // overwritten either way.
  SetColour(TControl::edPref,
            State(TControl::cbPref).checked ? TFieldColour::kWindow : TFieldColour::kBtnFace);
}

void MainWindowModel::cbCopyOtherClick() {
  SetColour(TControl::edDirDestOther,
            State(TControl::cbCopyOther).checked ? TFieldColour::kWindow : TFieldColour::kBtnFace);
}

// Typing in the prefix switches it on; a prefix marked yellow turns white,
// unless it still holds characters that Windows-1251 lacks.
void MainWindowModel::edPrefChange() {
  // The explicit cbPrefClick covers an already ticked box, where SetChecked fires nothing, so a
  // yellow prefix turns white first and is marked again if it still cannot be represented.
  SetChecked(TControl::cbPref, true);
  cbPrefClick();
  if (!Cp1251Exactly(State(TControl::edPref).text)) MarkField(TFolderField::kPrefix);
}

// A source field that a refused run marked yellow turns white when edited.
void MainWindowModel::edDirSrcChange() { SetColour(TControl::edDirSrc, TFieldColour::kWindow); }

void MainWindowModel::edDirDestChange() { SetColour(TControl::edDirDest, TFieldColour::kWindow); }

void MainWindowModel::cbExitAfterConvertClick() {
  SetEnabled(TControl::cbExitAfterConvertGood, State(TControl::cbExitAfterConvert).checked);
}

void MainWindowModel::udPackClick(TStepDirection direction) {
  // The text is read lossily. When StepQuality returns nullopt the field stays as it is, and
  // edPack has no change handler to fire.
  if (const auto stepped = StepQuality(Cp1251Text(TControl::edPack), direction)) {
    SetText(TControl::edPack, U16(*stepped));
  }
}

bool MainWindowModel::edPackKeyDown(TKey key) {
  if (key != TKey::kUp && key != TKey::kDown) return false;
  udPackClick(key == TKey::kUp ? TStepDirection::kUp : TStepDirection::kDown);
  return true;
}

void MainWindowModel::WMDropFiles(const std::vector<std::u16string>& paths) {
  if (paths.empty()) return;
  // Only the first path counts, cut to 255 units before the exact conversion. If it fails, the
  // caption says so and edSrc is unchanged; the window is brought to the front either way.
  const std::optional<std::string> dropped =
      Cp1251Exactly(paths.front().substr(0, kMaxDroppedPath));
  if (dropped) {
    // A folder goes in as it is and a file gives its folder: dropping "C:\Scans\a.tif" sets
    // "C:\Scans", which also turns edDirSrc white.
    SetText(TControl::edDirSrc, U16(fs_.FolderExists(*dropped) ? *dropped : FolderOf(*dropped)));
  } else {
    SetText(TControl::fmMain, kNotWindows1251Caption);
  }
  if (view_ != nullptr) view_->BringToFront();
}

TPoint MainWindowModel::WMWindowPosChanging(const TRect& frame, const TRect& work_area) const {
  return SnapToWorkArea(frame, work_area);
}

void MainWindowModel::SetStatus(const std::string& text) { SetText(TControl::fmMain, U16(text)); }

std::string MainWindowModel::Status() const { return Cp1251Text(TControl::fmMain); }

void MainWindowModel::SetTaskTitle(const std::string& text) {
  if (view_ != nullptr) view_->SetTaskTitle(U16(text));
}

void MainWindowModel::SetFreeSpaceText(const std::string& text) {
  SetText(TControl::lbFreeSpace, U16(text));
}

TAnswer MainWindowModel::Ask(const std::string& text, TQuestionButtons buttons) {
  using Choices = std::vector<std::pair<std::u16string, TAnswer>>;
  const Choices choices =
      buttons == TQuestionButtons::kYesNoCancel
          ? Choices{{u"Да", TAnswer::kYes}, {u"Нет", TAnswer::kNo}, {u"Отмена", TAnswer::kCancel}}
          : Choices{{u"ОК", TAnswer::kOk}, {u"Отмена", TAnswer::kCancel}};
  // Отмена, the last choice, sits at index size − 1, which is what the last number of the box
  // receives.
  TMessageBox box{u"Внимание!", U16(text), TBoxIcon::kNone,
                  {},           0,         static_cast<int>(choices.size()) - 1};
  for (const auto& choice : choices) box.buttons.push_back(choice.first);
  // The index that ShowBox returns selects the answer paired with that button.
  return choices[static_cast<std::size_t>(ShowBox(box))].second;
}

void MainWindowModel::PumpMessages() {
  if (view_ != nullptr) view_->PumpMessages();
}

void MainWindowModel::SetBusyPointer(bool busy) {
  // Only a change is recorded and passed to the view.
  if (busy == busy_) return;
  busy_ = busy;
  if (view_ != nullptr) view_->SetBusyPointer(busy);
}

// A copy run hides btRun, shows btStop, disables btRepack and the four fields, and focuses btStop.
// A repack disables btRun, hides btRepack, shows btStopRepack and focuses it, leaving the fields
// enabled. Any other state restores the buttons without moving the focus. edPref is never
// disabled, so the prefix stays editable during a run.
void MainWindowModel::SetJobState(TJobState state) {
  const bool copy = state == TJobState::kCopyRun;
  const bool repack = state == TJobState::kRepack;
  SetVisible(TControl::btRun, !copy);
  SetEnabled(TControl::btRun, !repack);
  SetVisible(TControl::btStop, copy);
  SetVisible(TControl::btRepack, !repack);
  SetEnabled(TControl::btRepack, !copy);
  SetVisible(TControl::btStopRepack, repack);
  for (TControl field :
       {TControl::edDirSrc, TControl::edDirDest, TControl::edDirDestOther, TControl::edPack}) {
    SetEnabled(field, !copy);
  }
  if (copy) SetFocus(TControl::btStop);
  if (repack) SetFocus(TControl::btStopRepack);
}

void MainWindowModel::MarkField(TFolderField field) {
  SetColour(FieldControl(field), TFieldColour::kYellow);
}

void MainWindowModel::SetQualityText(const std::string& text) {
  SetText(TControl::edPack, U16(text));
}

void MainWindowModel::ShowError(const std::string& text) {
  // An error icon with a single ОК button.
  ShowBox({kProductName, U16(text), TBoxIcon::kError, {u"ОК"}, 0, 0});
}

// The window keeps to its caption: such a file counts in the final
// "Проблем N" and is listed in fp.log, without a box to click away per file.
void MainWindowModel::NoteProblem(const std::string&) {}

void MainWindowModel::Close() {
  if (view_ != nullptr) view_->Close();
}

}  // namespace shifrodel
