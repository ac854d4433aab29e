#include "platform/ui/SettingsFile.h"

#include <QCoreApplication>
#include <QStandardPaths>

namespace ui {

QString SettingsFilePath() {
  const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  const QString program = QCoreApplication::applicationName();
  return config + u'/' + program + u'/' + program + QStringLiteral(".conf");
}

}  // namespace ui
