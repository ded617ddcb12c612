// The colours of the frame member kinds: fourteen codes picked from a small palette,
// all at once in "Frame Member Color" (7072) or one kind from its swatch on the bar of
// spans (7073). The codes and the cover's transparency belong to the house definition.
#pragma once

#include <cstdint>

#include "platform/device_contexts.h"
#include "platform/window_system.h"

struct PropertySet;

constexpr uint16_t frameMemberColorTemplate = 7072;
constexpr uint16_t memberColorChoiceTemplate = 7073;
constexpr int16_t groundColourSlot = 12, vinylColourSlot = 13;

// The bar's colour table: group 150, the labels 151 on and the swatch buttons 165 on.
enum : int16_t { colourTableGroup = 150, firstColourTableLabel = 151, firstColourSwatch = 165, lastColourSwatch = 178 };

struct MemberColourKind {
    const char* english;
    const char* korean;
    int16_t barLabel;           // the bar's label item
    const char* barText;
    int16_t barSwatch;          // the bar's swatch item
    int16_t group;              // dialog 7072: the group, then its radios and bitmaps
};
extern const MemberColourKind memberColourKinds[14];

// The fill of a code's swatch (red, green, blue); false for a code without one (5, or
// any value outside the palette).
bool memberColourFill(int16_t code, uint8_t rgb[3]);
// The swatch of a code, 21 x 15 pixels, a fill in a darker frame; null without one.
BitmapRef memberColourSwatch(int16_t code);
// The codes of a kind's choices in button order: 1, 2, 3, 4, 6, or 11, 12, 13 for the ground.
int16_t memberColourChoices(int16_t slot, const int16_t** codes);

// Start-up: every kind 1, the ground 13, the cover 70 per cent transparent.
void initMemberColorDefaults();
// Each swatch of the bar shows its kind's code; a code without a swatch leaves it.
void showMemberColorSwatches();
// Dialog 7072 over the frame. Cancel puts back every code and the transparency.
void showFrameMemberColorDialog();
// Dialog 7073 for the kind of a swatch item of the bar (165 to 178), beside the bar's
// colour table and on the screen. Cancel puts back that code.
void showMemberColorChoiceDialog(int16_t swatchItem);
// Three fractions into a set's colour bytes, each times 255 and truncated.
void setSetColourBytes(PropertySet* set, double r, double g, double b);
// A member colour code on one set: 1 grey (0.5 for rafters and purlins, 0.3 for the other
// kinds), 2 brown, 3 blue, 4 green, 6 yellow; any other code keeps the colour. The set
// keeps the code in its spare colour byte either way. A null set is ignored.
void setMemberKindColour(PropertySet* set, int16_t code);
// Every member kind's code onto its sets, then the cover colour.
void applyMemberColourChoices();
// The cover colour from the vinyl code (any code off the palette keeps the red, green and
// blue) and its alpha from the transparency level, 1 opaque, each level 10 per cent
// clearer. Returns the level - 1.
int16_t updateCoverColour();
// true keeps every code and the transparency, false puts them back.
void saveOrRestoreColourChoices(bool save);
// The same for one setting a dialog edits through a pointer.
void saveOrRestoreShortSetting(int16_t* setting, bool save);
// A selection change of the transparency list makes its index + 1 the level.
void onTransparencyComboChanged(WindowRef combo, uint16_t notification);

// Where dialog 7073 of the size goes for the colour table's screen rectangle: right-
// aligned with it, or with the screen when the table reaches past it; 20 below its top,
// raised to end 20 above the screen's bottom.
PixelPoint memberColorChoicePlace(const PixelRect& table, int32_t width, int32_t height, int32_t screenWidth,
                                  int32_t screenHeight);
