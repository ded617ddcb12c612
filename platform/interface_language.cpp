// The interface language code, read by every text that has language variants.
#include "platform/interface_language.h"

int16_t interfaceLanguage = 0;
uint8_t greenhouseKoreanTexts = 0;
