#pragma once
// Where the program's settings file is: $XDG_CONFIG_HOME/<program>/<program>.conf, else under
// ~/.config. Formed anew each time, since QSettings' own user scope keeps the folder it saw first.
#include <QString>

namespace ui {

QString SettingsPath();

}  // namespace ui
