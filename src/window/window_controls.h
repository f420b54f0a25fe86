// The main window's controls that have state, and the state each holds.
#ifndef SHIFRODEL_WINDOW_WINDOW_CONTROLS_H_
#define SHIFRODEL_WINDOW_WINDOW_CONTROLS_H_

#include <string>

namespace shifrodel {

// fmMain is the window itself: its text is the caption, the status line.
enum class TControl {
  fmMain,
  edDirSrc,
  btRun,
  btStop,
  btRepack,
  btStopRepack,
  btClose,
  btAbout,
  cbPref,
  lbFreeSpace,
  edPref,
  edDirDest,
  cbCopyOther,
  edDirDestOther,
  edPack,
  udPack,
  rbJPEGConvert,
  rbJPEGCopy,
  rbExcistsLeave,
  rbExcistsAns,
  rbExcistsRename,
  rbExcistsRewrite,
  cbExitAfterConvert,
  cbExitAfterConvertGood,
};
inline constexpr int kControlCount = static_cast<int>(TControl::cbExitAfterConvertGood) + 1;

// The colours that mark a field: clWindow normal, clBtnFace for a field
// whose check box is off, clYellow for a folder that cannot be used.
enum class TFieldColour { kWindow, kBtnFace, kYellow };

struct TControlState {
  std::u16string text;  // an edit's text, a label's caption, the window's caption
  bool checked = false;
  bool enabled = true;
  bool visible = true;
  // Tab stops here; in a group of radio buttons only the selected one does
  // (the first one while none is).
  bool tab_stop = true;
  TFieldColour colour = TFieldColour::kWindow;
};

}  // namespace shifrodel

#endif  // SHIFRODEL_WINDOW_WINDOW_CONTROLS_H_
