// Small window utilities of the shell: message peeking, numbers in window texts,
// names without their extension, colour components, the pens and brushes of one
// colour index, bitmaps tinted to the bar colour, list-view rows, and the raw
// seek and read of files.
#pragma once

#include <cstdint>

#include "platform/dialog_items.h"   // the button-face brush and the tinted bitmaps
#include "platform/drawing_primitives.h"
#include "platform/file_primitives.h"
#include "platform/window_system.h"

extern int32_t windowsVersion;

struct RgbWords {
    uint16_t red, green, blue;
};

void recordWindowsVersion();
bool peekMessage(MessageRecord* record);
// Cuts the name at its first "." in place; returns it.
char* stripExtension(char* name);
void clearWindowText(WindowRef window);
// Each 16-bit component as the colour tables convert it: trunc((c + 1) / 256) - 1, at
// least 0, so that 65535 gives 255 and dark stays dark.
void convertRgb16To8(RgbWords colour, RgbWords* out);
// Appends a row with the text; the new row's index, -1 on failure.
int32_t appendListViewRow(WindowRef listView, const char* text);
enum SeekMethod : int16_t { seekFromStart = 0, seekFromCurrent = 1, seekFromEnd = 2 };
// The new position; -1 when the move fails.
int32_t seekFile(FileHandle file, int32_t distance, int16_t method);
// 0 when all the bytes were read; 1 when the read failed or met the end of the file first.
int16_t readFile(FileHandle file, void* buffer, int32_t count);
