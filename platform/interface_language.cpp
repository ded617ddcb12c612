// The interface language, English until the preferences choose another.
#include "platform/interface_language.h"

int16_t interfaceLanguage = 0;
