// The single-span definition bar (template 7000) at the top left of the frame: the
// house's length, widths, heights, arc radius, rafter interval and count, purlin counts
// and the two sections. Each accepted value goes into the definition and, while "Instant
// Update" is on, the house is rebuilt at once.
#pragma once

#include <cstdint>

#include "greenhouse/general_setting_sheet.h"
#include "greenhouse/greenhouse_definition.h"

#include "platform/window_system.h"

enum : int16_t {
    barFixedItem = 1, barLengthItem = 14, barBaseWidthItem = 15, barCrestWidthItem = 16, barSideHeightItem = 17,
    barCrestHeightItem = 18, barArcRadiusItem = 20, barIntervalItem = 21, barRafterCountItem = 22,
    barSidePurlinItem = 23, barArchPurlinItem = 24, barRafterDiameterItem = 25, barRafterWallItem = 26,
    barPurlinDiameterItem = 27, barPurlinWallItem = 28, barInstantUpdateItem = 32, barAdvancedSettingItem = 60
};
// The size lists beside the fields, the "?" and "Property" buttons of the two sections and
// the three edit-tool buttons of the strip under the bar.
enum : int16_t {
    barBaseWidthList = 2, barCrestWidthList = 3, barSideHeightList = 4, barCrestHeightList = 5, barArcRadiusList = 7,
    barIntervalList = 8, barRafterCountList = 9, barSidePurlinList = 10, barArchPurlinList = 11,
    barRafterSectionList = 12, barPurlinSectionList = 13, barRafterPictureItem = 35, barPurlinPictureItem = 36,
    barRafterPropertyItem = 37, barPurlinPropertyItem = 38, barGeometryToolButton = 55, barSectionToolButton = 56,
    barJointToolButton = 57
};

// The entry a size list shows for a value: the first within 1e-5 (counts: equal), else
// count, the list's "Other".
int16_t barListEntryOf(const double* values, int16_t count, double v);
int16_t barCountEntryOf(const int16_t* counts, int16_t count, int32_t v);
// A pipe shows its catalogue row (both dimensions within 1e-5) or "Other" (count); a
// section of another shape "Specified Section" (count + 1).
int16_t barSectionEntryOf(const SectionSpec* rows, int16_t count, const SectionSpec& section);

// The groups of the bar, each a label's row: its list, fields and buttons.
constexpr int32_t barGroupCount = 12;

// The bar's own windows, the code of the list last chosen or shown, each group's rectangle
// in the bar's client pixels, the group whose hover frame is drawn (-1 none) and whether
// frames are held off (a rebuild of the house, while its lists and members are remade).
struct DefinitionBarState {
    WindowRef toolStrip;
    int16_t currentItem;
    PixelRect groupRects[barGroupCount];
    int16_t framedGroup;
    bool framesHeld;
    // A list's choice is being applied (its section dialog may be up): a further list
    // notice queued meanwhile is dropped, since the lists are shown afresh at its end.
    bool applyingListChoice;
    // Where the pointer's polling last found the pointer over the bar, on the screen.
    PixelPoint lastHoverPoint;
};
DefinitionBarState& definitionBarState();
// The pointer put back on the middle of the item it rested on, after a value of the bar
// changed the house; nothing while a button is held or no item is hovered.
void moveCursorToHoveredBarItem();
// The pointer over the bar or one of its items (screen pixels), from the pointer's polling:
// the bar's face hears the moves over it, its items pass theirs on this way.
void hoverDefinitionBar(PixelPoint screenPoint);
// The pointer off both bars: no item of theirs is hovered or framed any more. A bar hears
// no move once the pointer has left it, so the polling tells it.
void leaveDefinitionBars();
// That middle on the screen; false with no single-span bar item hovered.
bool hoveredBarItemScreenCentre(PixelPoint* out);

// Holds the bar's hover frames off while it lives (the one shown removed first); frames are
// drawn again once it goes.
struct BarHoverFramesHeld {
    BarHoverFramesHeld();
    ~BarHoverFramesHeld();
    BarHoverFramesHeld(const BarHoverFramesHeld&) = delete;
    BarHoverFramesHeld& operator=(const BarHoverFramesHeld&) = delete;
    bool wasHeld;
};

// A bar's hover frame: the rectangle's outline (right and bottom outside), 2 pixels across
// it, inverted by XOR; drawn a second time at the same place it is gone.
void toggleBarHoverFrame(WindowRef bar, const PixelRect& rect);
// A group's hover rectangle: its items' rectangles together, grown by 2 pixels on each side
// so that the frame runs on the bar's face between the items.
PixelRect barGroupFrame(const PixelRect* items, int32_t count);
// The group whose rectangle holds the point (edges included), -1 for none.
int16_t barGroupAtPoint(const PixelRect* rects, int32_t count, PixelPoint point);
// The group of a size list (its code as in currentItem), -1 for none.
int16_t barGroupOfList(int16_t list);
// The hover frame, drawn by XOR on the bar: a group's frame on (the one shown before taken
// off), or with -1 removed, the bar repainted.
void frameDefinitionBarGroup(int16_t group);
// The frame of the list last chosen or shown, unless a mouse button is down.
void frameCurrentDefinitionBarItem();

struct PropertySet;
// The section dialog on the set with the section in it; on O.K. the section (a hollow
// circle back as a pipe) is written and true returned, else the set keeps its own.
bool editSectionOfSet(PropertySet* set, SectionSpec* section);
// The bar's command: an edit's change (acting when its text converts), a check box or a button.
void handleDefinitionBarCommand(int16_t item, uint16_t notification);
// A crest height above the gates and below what the arc radius, eave width and eave height
// allow; a refusal is noticed with the bound it broke.
bool checkCrestHeight(double candidate);
// The three edit-tool buttons of the strip, all released: usable, or greyed and half-set.
// The edit tools' buttons shown up, none of them holding its tool.
void releaseToolButtons();
void enableToolButtons(bool enable);
// The size lists again from the menu-item lists, each showing the house's value.
void refillDefinitionBarLists();
// Writes the definition's values into the bar's fields.
void showDefinitionBarValues();
