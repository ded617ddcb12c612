// Dialog value validators: integers and reals read from dialog items within
// bounds, and the trace switches of the meshers.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct MeshTraceSwitches {
    uint8_t master;
    uint8_t traces[18];
    uint8_t stopRequested;
    uint8_t defaultOn;
    int32_t stopStep;      // -1: none
    int32_t stepLimit;
};
extern MeshTraceSwitches meshTraceSwitches;

void resetMeshTraceSwitches();

// The item's integer within [minimum, maximum] (both included); false for a
// negative item number, a text that is no integer or a value outside (the out
// value then stays as it was).
bool getDialogIntInRange(WindowRef dialog, int16_t item, int16_t minimum, int16_t maximum, int16_t* value);
// The item's real within [minimum, maximum]; false as above.
bool getDialogRealInRange(WindowRef dialog, int16_t item, double minimum, double maximum, double* value);
// A typed value refused: a notice names the field and quotes the text.
void reportRefusedNumber(const char* fieldName, const char* text);
// A count out of its bounds refused: a notice names the field and the bounds.
void reportCountOutOfBounds(const char* fieldName, int32_t minimum, int32_t maximum);
// A real out of its bounds refused: a notice names the field and the bounds.
void reportValueOutOfBounds(const char* fieldName, double minimum, double maximum);

// What an edit read while it is typed in holds.
enum class TypedNumber { read, unfinished, refused };
// The edit's real as it is typed: read; unfinished while more typing may still make a
// number ("-", "1e"); refused for a text that never can ("abc", "4x"): the notice names
// the field and the edit shows `kept` again.
TypedNumber readTypedReal(WindowRef dialog, int32_t item, const char* fieldName, double kept, double* value);
// The edit's count for a command (Generate, O.K.): anything but a whole number within
// [minimum, maximum] gets a notice naming the field, and false; the value stays as it was.
bool readCountForCommand(WindowRef dialog, int32_t item, const char* fieldName, int32_t minimum, int32_t maximum,
                         int32_t* value);
// The edit's real for a command; a text that is no number gets a notice and false.
bool readRealForCommand(WindowRef dialog, int32_t item, const char* fieldName, double* value);

// Reads the item's 1-based number into the 0-based index, clamping it to
// [minimum, limit - 1] and writing the clamped number back; true when the index changed.
bool readIndexFromDialogItem(WindowRef dialog, int16_t item, int32_t minimum, int32_t limit, int32_t* index);
// Called by several dialog initialisers; nothing to do.
void focusDialogItemNoop(WindowRef dialog, int16_t item);
void selectDialogItemNoop(WindowRef dialog, int16_t item);
