// The help dialogs of the load window's "?" buttons: the pictures of the load kinds
// with a list to choose the kind shown, the projected-area rule and the arrow direction.
// The pictures are sketches drawn when a dialog opens, so no picture file ships.
#pragma once

#include <cstdint>

#include "platform/device_contexts.h"
#include "platform/window_system.h"

enum LoadHelpDialog : uint16_t { projectedAreaHelpDialog = 180, loadKindPicturesDialog = 181, arrowDirectionHelpDialog = 299 };
enum LoadHelpItem : int16_t { loadHelpKindList = 2, loadHelpPicture = 3 };
constexpr uint16_t projectedAreaPicture = 3019, arrowDirectionPicture = 3024;
constexpr int16_t loadHelpEntryCount = 18;

// Each hides the load window while its dialog runs and shows and repaints it after.
void showLoadKindPictures();
void showProjectedAreaHelp();
void showArrowDirectionHelp();

// Entries 1..18 of the kind list and the kinds they name; -1 and 0 outside.
int16_t loadKindOfPictureEntry(int16_t entry);
int16_t pictureEntryOfLoadKind(int16_t kind);
uint16_t loadKindPictureNumber(int16_t kind);
// The picture, black lines and words on white; null for an unknown number. The caller
// deletes it.
BitmapRef drawLoadHelpPicture(uint16_t picture);
