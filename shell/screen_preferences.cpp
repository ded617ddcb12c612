// The Screen preferences with their defaults; the preference file fills them when it is read.
#include "shell/screen_preferences.h"

static constexpr ScreenPreferences screenDefaults = {3, 1, 1, 1};

ScreenPreferences screenPreferences = screenDefaults;

void setDefaultScreenPreferences() { screenPreferences = screenDefaults; }
