// The per-user settings folder where logs, preferences and recent-file lists
// live: $QUADRIVEL_HOME, else $XDG_CONFIG_HOME/quadrivel, else ~/.config/quadrivel.
#pragma once

#include <string>

const std::string& settingsFolderPath();
// Creates the folder and its parents; an existing folder is no error.
bool createSettingsFolder();
// The full path of a file of the settings folder, the name kept as the program spells it.
std::string settingsFilePath(const char* fileName);
// Forgets the folder found earlier, so that a changed environment is read again.
void forgetSettingsFolder();
