// The small panels the greenhouse edit tools open beside the pointer over what was picked:
// the position of a column line (template 7061) or the truss panel count of a span (7062)
// for the geometry tool, the section of the picked members (7004) for the section tool.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window_system.h"

struct Curve;
struct PropertySet;

constexpr uint16_t columnLinePanelTemplate = 7061, spanPanelsPanelTemplate = 7062, memberSectionPanelTemplate = 7004;
enum : int16_t {
    panelSectionList = 1, panelFirstDimension = 2, panelThirdDimension = 3, panelPropertyButton = 4,
    panelUnitText = 5, panelMessageLine = 6, panelLabel = 7, panelColumnEdit = 12, panelSpanCountEdit = 13
};

struct PickedMemberPanels {
    WindowRef panel;             // the open panel, null when none
    uint16_t kind;               // its template
    int16_t columnLine, span;    // what the geometry tool picked; -1 none
    bool columnPicked;
    Curve* currentMember;
    bool frameMembers;           // rafter sections, else purlin sections
    std::vector<Curve*> members;
    PropertySet* currentMaterialSet;
    std::string message;         // the panel's message line
};
PickedMemberPanels& pickedMemberPanels();

// A column line i may move to within a tenth of the span beside it of the next line; the
// outer lines have no outer bound. Refused: the message line says so, nothing changes.
// Taken: the spans beside it get their panel counts again and the house is rebuilt.
bool validateColumnPosition(int16_t line, double x);
// A truss span count below 4 becomes 4, an odd one the next even; the span takes it and the
// house is rebuilt. Returns the count stored.
int16_t validateTrussSpanCount(int16_t span, int32_t count);

// What the geometry or section tool's press found under the pointer; false when nothing.
bool pickForGreenhouseTool(Curve* curve);
// The press of the greenhouse edit tools in the view.
void pressGreenhouseEditTool();
void openGreenhouseToolPanel();
void closeGreenhouseToolPanel();
