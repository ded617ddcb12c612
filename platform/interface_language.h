// The language of the user interface's texts.
#pragma once

#include <cstdint>

// 0 English, 1 the second language, 2 Japanese, 3 Chinese.
extern int16_t interfaceLanguage;
