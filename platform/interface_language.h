// The interface language of the user-interface texts.
#pragma once

#include <cstdint>

// 0 English, 1 second language, 2 Japanese, 3 Chinese.
extern int16_t interfaceLanguage;
// The greenhouse edition's second texts are Korean (every brand but the structural one).
extern uint8_t greenhouseKoreanTexts;
