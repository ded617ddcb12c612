// The Screen preferences with their defaults; the preference file fills them when it is read.
#include "shell/screen_preferences.h"

ScreenPreferences screenPreferences = {3, 1, 1, 1};
