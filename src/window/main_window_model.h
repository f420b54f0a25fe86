// TfmMain's behaviour without a toolkit: the state of every control, one
// method per event of the window, the settings loaded at creation and saved
// at destruction, the run state, the image layer and the window services
// that the jobs call. A toolkit window creates the controls, forwards their
// events here and draws what the model holds through a WindowView.
#ifndef SHIFRODEL_WINDOW_MAIN_WINDOW_MODEL_H_
#define SHIFRODEL_WINDOW_MAIN_WINDOW_MODEL_H_

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "imaging/jpeg_converter.h"
#include "job/job_context.h"
#include "job/run_options.h"
#include "job/run_state.h"
#include "job/window_services.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "run/image_layer.h"
#include "settings/main_settings.h"
#include "settings/profile_file.h"
#include "window/edge_snap.h"
#include "window/quality_step.h"
#include "window/window_controls.h"
#include "window/window_view.h"

namespace shifrodel {

// What the window works with; the program passes the real ones, tests their
// own.
struct MainWindowEnvironment {
  FileSystem& fs;
  Clock& clock;
  JpegConverter& converter;
  // The INI file, Windows-1251.
  std::string settings_path;
  // Threads that convert the coming files of a copy run ahead of it.
  int workers = 1;
};

// The keys the window acts on by itself.
enum class TKey { kEnter, kEscape, kUp, kDown };

// The window's fixed texts.
inline constexpr char16_t kProductName[] = u"Шифродел";
inline constexpr char16_t kWindowCaption[] = u"Шифродел 4.4";
inline constexpr char16_t kAboutCaption[] = u"Шифродел 4.4 от 23.10.2007";
// The caption for a text that the core cannot take: it has characters that
// Windows-1251 lacks.
inline constexpr char16_t kNotWindows1251Caption[] =
    u"Путь содержит знаки вне кодировки Windows-1251";
// The window's place before the settings give one.
inline constexpr TPoint kFirstPosition{182, 103};

class MainWindowModel : public WindowServices {
 public:
  // Creation (FormCreate): opens the settings file, sets the caption and
  // loads the controls from the settings. Nothing is drawn before Attach.
  explicit MainWindowModel(const MainWindowEnvironment& environment);
  MainWindowModel(const MainWindowModel&) = delete;
  MainWindowModel& operator=(const MainWindowModel&) = delete;

  // Connects the view, which must outlive the model, and draws every
  // control once.
  void Attach(WindowView& view);

  const TControlState& State(TControl control) const {
    return controls_[static_cast<int>(control)];
  }
  TControl focus() const { return focus_; }
  // Whether the busy pointer is shown (SetBusyPointer).
  bool busy() const { return busy_; }
  TRunState& run_state() { return state_; }

  // The window's first showing (FormShow): where its frame goes, from the
  // stored Left and Top, each move snapped to `work_area`.
  TPoint FormShow(const TRect& frame, const TRect& work_area);
  // Destruction (FormDestroy): writes every setting, with the frame's place.
  // Reports a key that cannot be written in an error box.
  void FormDestroy(TPoint frame_position);
  // A close request (btClose, Esc, the title bar): true when the window may
  // close now; during a job it closes once the job has returned.
  bool CloseQuery();

  // What the user did to a control.
  void TextEdited(TControl control, const std::u16string& text);
  void Toggled(TControl control, bool checked);
  // A push button (btRun, btStop, btRepack, btStopRepack, btClose, btAbout)
  // clicked; any other control is left alone.
  void Clicked(TControl control);
  void FocusMoved(TControl control);
  // A key pressed while `focus()` has the focus; true when it was consumed.
  bool KeyDown(TKey key);

  // The handlers, named after their control and event.
  void btRunClick();
  void btStopClick();
  void btRepackClick();
  void btStopRepackClick();
  void btCloseClick();
  void btAboutClick();
  void sbDirSrcClick();
  void sbDirDestClick();
  void sbDirDestOtherClick();
  void cbPrefClick();
  void cbCopyOtherClick();
  void edPrefChange();
  void edDirSrcChange();
  void edDirDestChange();
  void cbExitAfterConvertClick();
  void udPackClick(TStepDirection direction);
  bool edPackKeyDown(TKey key);
  // The items dropped onto the window, first to last.
  void WMDropFiles(const std::vector<std::u16string>& paths);
  // Where a window proposed at `frame` is placed.
  TPoint WMWindowPosChanging(const TRect& frame, const TRect& work_area) const;

  // The window services.
  void SetStatus(const std::string& text) override;
  std::string Status() const override;
  void SetTaskTitle(const std::string& text) override;
  void SetFreeSpaceText(const std::string& text) override;
  TAnswer Ask(const std::string& text, TQuestionButtons buttons) override;
  void PumpMessages() override;
  void SetBusyPointer(bool busy) override;
  void SetJobState(TJobState state) override;
  void MarkField(TFolderField field) override;
  void SetQualityText(const std::string& text) override;
  void ShowError(const std::string& text) override;
  void NoteProblem(const std::string& text) override;
  void Close() override;

 private:
  TControlState& Mutable(TControl control) { return controls_[static_cast<int>(control)]; }
  void Draw(TControl control);
  // Setting a text or a tick to a different value fires the control's
  // change or click handler, as the user's action does.
  void SetText(TControl control, const std::u16string& text);
  void SetChecked(TControl control, bool checked);
  void SetColour(TControl control, TFieldColour colour);
  void SetEnabled(TControl control, bool enabled);
  void SetVisible(TControl control, bool visible);
  void SetFocus(TControl control);
  void FireChange(TControl control);
  // Tab enters each group of radio buttons at its selected button.
  void UpdateTabStops();
  void FireClick(TControl control);

  TMainSettings ControlSettings() const;
  void LoadControls();
  std::optional<TExistingFilePolicy> SelectedExistingFiles() const;
  std::string Cp1251Text(TControl control) const;
  // The text of a field, or nullopt (the caption saying why, the field
  // marked) when it has characters that Windows-1251 lacks.
  std::optional<std::string> ExactText(TControl control);
  // The copy run's options from the controls; nullopt when a field has
  // characters that Windows-1251 lacks.
  std::optional<TRunOptions> CopyRunOptions();
  std::u16string SelectFolder();
  int ShowBox(const TMessageBox& box);

  // Runs a job; a close asked for meanwhile takes effect when it returns,
  // and the focus goes back where it was before.
  template <typename Job>
  void RunJob(Job job);

  const int workers_;
  FileSystem& fs_;
  TRunState state_;
  ImageLayer image_;
  JobContext job_;
  ProfileFile settings_;
  WindowView* view_ = nullptr;

  std::array<TControlState, kControlCount> controls_;
  TControl focus_ = TControl::edDirSrc;
  bool busy_ = false;
  bool job_running_ = false;
  bool close_pending_ = false;
};

}  // namespace shifrodel

#endif  // SHIFRODEL_WINDOW_MAIN_WINDOW_MODEL_H_
