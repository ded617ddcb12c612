// Plain text on the system clipboard.
#pragma once

#include <cstdint>

// Puts the text on the clipboard in place of what it held; false without a clipboard.
bool putTextOnClipboard(const char* text);
// Copies the clipboard's plain text (cut to capacity - 1); its length, -1 without a clipboard.
int32_t readClipboardText(char* buffer, int32_t capacity);
