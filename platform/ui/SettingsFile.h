#pragma once
// The program's settings file, where everything it remembers between runs is kept (the send
// field's choices, the window's place): $XDG_CONFIG_HOME/<program>/<program>.conf, else under
// ~/.config. The path is formed anew each time, since QSettings' own user scope keeps the folder
// it saw first.
#include <QString>

namespace ui {

QString SettingsFilePath();

}  // namespace ui
