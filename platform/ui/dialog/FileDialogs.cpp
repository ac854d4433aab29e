#include "platform/ui/dialog/FileDialogs.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>

namespace ui {
namespace {

// Icons and type names from the file's name only. The base classes ask the MIME database with
// its default match, which reads the file's content whenever the name leaves any doubt (a name
// without a suffix, such as /proc/kmsg).
class NameOnlyIconProvider : public QFileIconProvider {
 public:
  using QFileIconProvider::icon;  // the icons of the kinds (folder, file, drive): the style's

  QIcon icon(const QFileInfo& info) const override {
    if (info.isRoot()) return icon(Drive);
    if (info.isDir()) return icon(Folder);
    const QIcon themed = QIcon::fromTheme(TypeByName(info).iconName());
    return themed.isNull() ? icon(File) : themed;
  }

  // Folders, drives and links keep the base class's names: it reads only regular files.
  QString type(const QFileInfo& info) const override {
    if (!info.isFile()) return QFileIconProvider::type(info);
    const QMimeType mime = TypeByName(info);
    return mime.comment().isEmpty() ? mime.name() : mime.comment();
  }

 private:
  QMimeType TypeByName(const QFileInfo& info) const {
    return m_types.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
  }

  QMimeDatabase m_types;
};

// Configures a dialog the way every file dialog of the layer is. The toolkit's own dialog, never
// the desktop's: only ours takes the icon provider, and a desktop's may sniff content as well.
void Prepare(QFileDialog& dialog) {
  // One for every dialog, and never deleted: it keeps nothing of any dialog, and outlives them all.
  static NameOnlyIconProvider* const provider = new NameOnlyIconProvider;
  // First: a dialog that would be the desktop's has no model to give the provider to.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setIconProvider(provider);
}

}  // namespace

QString AskSaveFileName(QWidget* parent, const QString& caption) {
  QFileDialog dialog(parent, caption);
  Prepare(dialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  if (dialog.exec() != QDialog::Accepted) return QString();
  const QStringList chosen = dialog.selectedFiles();
  return chosen.isEmpty() ? QString() : chosen.first();
}

QString AskOpenFileName(QWidget* parent, const QString& caption) {
  QFileDialog dialog(parent, caption);
  Prepare(dialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters({QStringLiteral("Profiles (*.json)"), QStringLiteral("All files (*)")});
  if (dialog.exec() != QDialog::Accepted) return QString();
  const QStringList chosen = dialog.selectedFiles();
  return chosen.isEmpty() ? QString() : chosen.first();
}

}  // namespace ui
