// The small panels the greenhouse edit tools open beside the pointer over what was picked:
// the position of a column line (template 7061) or the truss panel count of a span (7062)
// for the geometry tool, the section of the picked members (7004) for the section tool,
// the clamp kind and direction of the picked members' joints (7005) for the joint tool.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/device_contexts.h"
#include "platform/window_system.h"

struct Curve;
struct PropertySet;

constexpr uint16_t columnLinePanelTemplate = 7061, spanPanelsPanelTemplate = 7062, memberSectionPanelTemplate = 7004,
                   clampPanelTemplate = 7005;
enum : int16_t {
    panelSectionList = 1, panelFirstDimension = 2, panelThirdDimension = 3, panelPropertyButton = 4,
    panelUnitText = 5, panelMessageLine = 6, panelLabel = 7, panelColumnEdit = 12, panelSpanCountEdit = 13
};
// The clamp panel: the kinds in the order of the clamp sets, then "Fixed".
enum : int16_t { panelClampList = 1, panelClampGroup = 2, panelLongitudinal = 7, panelLateral = 8, panelClampHelp = 9 };
constexpr int16_t clampKindCount = 5;

struct PickedMemberPanels {
    WindowRef panel;             // the open panel, null when none
    uint16_t kind;               // its template
    int16_t columnLine, span;    // what the geometry tool picked; -1 none
    bool columnPicked;
    Curve* currentMember;
    bool frameMembers;           // rafter sections, else purlin sections
    std::vector<Curve*> members;
    // The picked members' places in the curve table: a rebuild makes the curves again there.
    std::vector<int32_t> memberPlaces;
    PropertySet* currentMaterialSet;   // what the section panel shows; the working set once edited
    bool workingSetChosen;             // currentMaterialSet is the selection's own working set
    bool sectionSetsChanged;           // a working set was made or given: the table is cleaned at close
    // The section tool's limits of the diameter and the wall: the two minima, then the two maxima.
    double sectionLimits[4];
    std::string message;         // the panel's message line
    BitmapRef clampHelpPicture;  // the sketch of the clamp help dialog while it is open
};
PickedMemberPanels& pickedMemberPanels();

// A column line i may move to within a tenth of the span beside it of the next line; the
// outer lines have no outer bound. Refused: the message line says so, nothing changes.
// Taken: the spans beside it get their panel counts again and the house is rebuilt.
bool validateColumnPosition(int16_t line, double x);
// A truss span count below 4 becomes 4, an odd one the next even; the span takes it and the
// house is rebuilt. Returns the count stored.
int16_t validateTrussSpanCount(int16_t span, int32_t count);
// The clamp kind k (0 to 4, another value "Fixed") for every picked member's joints,
// each keeping its direction; the house is rebuilt with the clamps.
void setPickedMembersClampKind(int16_t kind);
// The direction of the current member's clamp (1 longitudinal, 0 lateral); nothing when
// its joints are fixed.
void setPickedMemberClampDirection(uint8_t direction);

// What the geometry tool's press found under the pointer; false when nothing.
bool pickForGreenhouseTool(Curve* curve);
// The press of the greenhouse edit tools in the view.
void pressGreenhouseEditTool();
// The section and joint tools select members as the curve tool does (click, Shift-click,
// window); a click on a member already selected confirms: the selection keeps the members
// of its plane (frame or longitudinal) and the tool's panel opens. The joint tool takes
// longitudinal members only and does not extend a pick to the curves continuing it.
void pressMemberSelectionTool();
// Start and leave of tools 81 to 83: the selection cleared, curves highlighted.
void startGreenhouseEditTool(int16_t tool);
void leaveGreenhouseEditTool(int16_t tool);
// A typed dimension of the section panel (which 0 the diameter, 1 the wall): within its
// limits, and with the other field a valid size too, it goes into the working set, which
// every selected member then carries; otherwise nothing happens.
void setEditedSectionDimension(int16_t which, double value);
void assignEditedSectionToSelection();
// The tip over the member under the pointer (point in view pixels; x below -900 only takes
// the last tip off): the section tool its pipe ("%g x %g", diameter and wall), the joint
// tool its clamp's name or "Fixed(No clamp)".
void showGreenhouseToolTip(PixelPoint point, const Curve* curve);
void openGreenhouseToolPanel();
// The "?" of the clamp panel: the modal picture of the two clamp directions.
constexpr uint16_t clampHelpDialog = 2018;
enum : int16_t { clampHelpPictureItem = 2 };
void showClampDirectionHelp();
void closeGreenhouseToolPanel();
