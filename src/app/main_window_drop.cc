// Items dropped onto the window, anywhere on it: their local paths go to the
// behaviour, which takes the first one as the source folder.
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <vector>

#include "app/main_window.h"

namespace shifrodel {
namespace {

// The dropped items that are local files or folders, in the platform's form.
std::vector<std::u16string> LocalPaths(const QMimeData* data) {
  std::vector<std::u16string> paths;
  if (data == nullptr || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) break;
    paths.push_back(QDir::toNativeSeparators(url.toLocalFile()).toStdU16String());
  }
  return paths;
}

}  // namespace

void TfmMain::dragEnterEvent(QDragEnterEvent* event) {
  if (!LocalPaths(event->mimeData()).empty()) event->acceptProposedAction();
}

void TfmMain::dropEvent(QDropEvent* event) {
  const std::vector<std::u16string> paths = LocalPaths(event->mimeData());
  if (paths.empty()) return;
  event->acceptProposedAction();
  model_.WMDropFiles(paths);
}

}  // namespace shifrodel
