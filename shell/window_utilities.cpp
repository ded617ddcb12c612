// Window utilities: the button-face brush, window texts as numbers, colour
// components and the raw file reads of the shell.
#include "shell/window_utilities.h"

#include "graphics/rendering/colour_tables.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int32_t windowsVersion = 0;

// Only one system version exists on this platform.
void recordWindowsVersion() { windowsVersion = 1; }

bool peekMessage(MessageRecord* record) { return peekMessage(record, true); }

char* stripExtension(char* name) {
    if (char* dot = strchr(name, '.')) *dot = 0;
    return name;
}

void clearWindowText(WindowRef window) {
    setItemWindowText(window, "");
    updateWindow(window);
}

// The colour tables' own conversion, so that a near-black colour stays dark.
void convertRgb16To8(RgbWords colour, RgbWords* out) {
    out->red = convertChannel16To8(colour.red);
    out->green = convertChannel16To8(colour.green);
    out->blue = convertChannel16To8(colour.blue);
}

int32_t appendListViewRow(WindowRef listView, const char* text) { return addListViewRow(listView, text); }

int32_t seekFile(FileHandle file, int32_t distance, int16_t method) {
    switch (method) {
    case seekFromStart: return seekFileFromStart(file, distance);
    case seekFromCurrent: return seekFileRelative(file, distance);
    case seekFromEnd: return seekFileFromEnd(file, distance);
    default: return -1;
    }
}

int16_t readFile(FileHandle file, void* buffer, int32_t count) { return readFileBytes(file, buffer, count); }
