// The folder browser on Qt: a QFileDialog for folders opened at the
// computer level, or the tests' hook in its place; what comes back is
// passed on as it is.
#include "app/folder_browser.h"

#include <QDir>
#include <QFileDialog>
#include <QUrl>

namespace shifrodel {
namespace {

FolderBrowserHook& Hook() {
  static FolderBrowserHook hook;
  return hook;
}

// The computer level of the name space: every drive on Windows (its
// "Computer" virtual folder), the root elsewhere.
QUrl ComputerLevel() {
#ifdef Q_OS_WIN
  return QUrl(QStringLiteral("clsid:0AC0837C-BBF8-452A-850D-79D08E667CA7"));
#else
  return QUrl::fromLocalFile(QStringLiteral("/"));
#endif
}

QString ShowDialog(QWidget* owner) {
  const QUrl chosen = QFileDialog::getExistingDirectoryUrl(
      owner, QStringLiteral("Выбор папки"), ComputerLevel(), QFileDialog::ShowDirsOnly);
  if (!chosen.isLocalFile()) return QString();
  return QDir::toNativeSeparators(chosen.toLocalFile());
}

}  // namespace

QString SelectFolder(QWidget* owner) { return Hook() ? Hook()() : ShowDialog(owner); }

void SetFolderBrowserHook(FolderBrowserHook hook) { Hook() = std::move(hook); }

}  // namespace shifrodel
