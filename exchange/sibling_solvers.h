// Interfaces to the geotechnical sibling solvers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

void setUnsaturatedFlowProjectDefaults();
void setGeotechnicalProjectDefaults();
void resetUnsaturatedFlowData();
void resetGeotechnicalRunState();
// [0] mode (3 enables the per-stage time increment), [1] switches the first output
// choice of a new stage on.
extern int16_t siblingSolverSettings[2];
// The work flow of a sibling run: 0 analysis and output extraction, 1 analysis only,
// 2 output extraction from the previous analysis.
extern int16_t WorkFlowOption;

// The components the sibling programs can extract; a component's result code is
// 101 + its position. Kind 1 displacements (a vector), 2 to 5 other values (4 and 5
// principal values with their axes, which the vector view offers), 6 member values, which
// the member diagrams read.
constexpr int16_t siblingComponentRoom = 200, selectedComponentRoom = 100;
constexpr int16_t siblingDisplacements = 1, firstSiblingValueKind = 2, lastSiblingValueKind = 5,
                  firstSiblingPrincipalKind = 4, lastSiblingPrincipalKind = 5, siblingMemberValues = 6;
struct SiblingOutputComponent {
    int16_t kind;
    char name[256];
};
extern SiblingOutputComponent siblingOutputComponents[siblingComponentRoom];
extern int16_t siblingOutputComponentCount;

// The selected components of the last run, in table order: what the result views offer.
struct SelectedComponentList {
    int16_t count;
    int16_t codes[selectedComponentRoom];
    char names[selectedComponentRoom][61];
    // The list positions of the plane stress tensor (xx, yy, xy) that the stress-state views
    // read; -1 each when the run selected no such item or is three-dimensional.
    int32_t tensorComponentSlots[3] = {-1, -1, -1};
};
extern SelectedComponentList GeotechnicalOutputItems;

// The kind of the component with a result code; 0 for a code outside the table.
int16_t getGeotechnicalItemKind(int32_t code);

struct SiblingOutputTable;
// The component selection of the run from the ticked items applicable to the dimension:
// "brenwick.ppi" (the flags in one framed record) and "brenwick.ppd" (count, then code and
// name per selected component) in the folder; the selected list becomes the one the result
// views offer. False when a file cannot be written.
bool writeSiblingComponentSelection(const std::string& folder, const SiblingOutputTable& table,
                                    const std::vector<int32_t>& itemSelection, int16_t dimension);
// The selection the selection program left in "brenwic.ppi"; false for a missing file or
// one whose record does not hold one flag per component. The tensor slots follow the
// first tensor item whose components are all selected.
bool readSiblingComponentSelection(const std::string& folder, const SiblingOutputTable& table, int16_t dimension);
// Rebuilds the selected list from one flag per component of the table; no tensor slots.
void listSelectedComponents(const SiblingOutputTable& table, const std::vector<int32_t>& flags);
// The tensor slots of the selected list: in two dimensions the first applicable selected
// item of three or more components whose first is of kind 2 gives, for each of its first
// three components, that component's position among the selected ones.
void locateTensorComponentSlots(const SiblingOutputTable& table, const std::vector<int32_t>& itemSelection,
                                const std::vector<int32_t>& flags, int16_t dimension);
