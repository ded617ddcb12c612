// The load-condition window: templates, opening and closing, the offered load kinds
// and directions, the change of kind and direction, the value fields and the edits
// of the current set (values, sign, ends, location mode, dynamic state).
#include "attributes/windows/load_window.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/options/results_discard.h"
#include "attributes/windows/assignment_panels.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/windows/load_corner_points.h"
#include "attributes/windows/load_display_selection.h"
#include "attributes/windows/load_help_dialogs.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_set_records.h"
#include "attributes/windows/series_dialogs.h"
#include "attributes/windows/weighted_cases_window.h"
#include "greenhouse/greenhouse_model.h"
#include "graphics/views/views.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/model_tables.h"
#include "model/stage_window.h"
#include "platform/dialog_item_tips.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/interface_language.h"
#include "platform/keys_and_time.h"
#include "platform/memory_blocks.h"
#include "platform/menu_primitives.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "platform/product_variants.h"
#include "platform/window_wrappers.h"
#include "results/unit_system.h"
#include "session/command_codes.h"
#include "session/running_command.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/dialog_procedures.h"
#include "shell/menu_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <utility>

// Runs the window in which a user defines load sets: their kind, direction, values and time
// behaviour. Window messages enter through handleLoadConditionCommand, which edits the current
// load set in attributeSetTables, and refreshLoadConditionWindow then redraws the controls from
// that set. The kind and direction lists show just the positions marked in two availability
// arrays, so those arrays must be filled before a list is built or a list index is turned back
// into a code. Edits to a set that is already assigned to objects first go through a question that
// may replace the current set, so code has to fetch the current set again afterwards. Most model
// edits also mark the model as modified and reset the solution state.
int16_t windowLocationMode = 1;
// Index 0 to 2 of the straining form in use: force, stress or strain. It follows the shown
// self-straining set and gives the next one its starting form.
int16_t windowStrainMode = 0;
// Number of value fields the current kind shows. layoutValueFields sets it, and typeValue ignores
// edits in fields at or beyond it, so it must be up to date before typed values arrive.
int16_t valueFieldCount = 1;
// Indexed by list position 1 to 22, not by kind code. Entry 0 stays 0, so a kind without a
// position, for which loadKindListPosition returns 0, reads as not offered.
uint8_t loadKindAvailable[23] = {};
// Number of sets at the start of the load set table that the greenhouse edition treats as
// generated. It is taken when the window opens, and the sets after them belong to the user.
int16_t fixedLoadSetCount = 0;
// Indexed by list position 1 to 11, with position 4 as a gap. Position and direction code differ:
// code 3 sits at position 5, so convert with positionOfDirection before indexing.
uint8_t loadDirectionAvailable[12] = {};

namespace {

WindowRef window() { return loadConditionPanel; }

// ---------------------------------------------------------------------------
// Templates

#define LOAD_HEAD                                                                                     \
    ATTRIBUTE_WINDOW_HEAD(84),                                                                        \
    {loadKindList, itemComboBox, "", 4, 38, 130, 120, 0},                                             \
    {loadKindHelp, itemPushButton, "?", 138, 38, 14, 12, 0},                                          \
    {loadDirectionList, itemComboBox, "", 4, 54, 130, 120, 0},                                        \
    {110, itemPushButton, "", 4, 70, 90, 12, 0},                                                      \
    {10, itemEdit, "", 96, 70, 52, 12, 0},                                                            \
    {18, itemCheckBox, "", 150, 71, 10, 10, itemStyleHidden},                                         \
    {111, itemPushButton, "", 4, 84, 90, 12, 0},                                                      \
    {11, itemEdit, "", 96, 84, 52, 12, 0},                                                            \
    {19, itemCheckBox, "", 150, 85, 10, 10, itemStyleHidden},                                         \
    {112, itemPushButton, "", 4, 98, 90, 12, 0},                                                      \
    {12, itemEdit, "", 96, 98, 52, 12, 0},                                                            \
    {20, itemCheckBox, "", 150, 99, 10, 10, itemStyleHidden},                                         \
    {113, itemPushButton, "", 4, 112, 90, 12, 0},                                                     \
    {13, itemEdit, "", 96, 112, 52, 12, 0},                                                           \
    {21, itemCheckBox, "", 150, 113, 10, 10, itemStyleHidden},                                        \
    {loadNegate, itemPushButton, "+/-", 4, 128, 30, 12, 0},                                           \
    {loadSwap, itemPushButton, "<-->", 38, 128, 30, 12, 0},                                           \
    {loadKindPicture, itemPicture, "", 120, 126, 32, 16, 0},                                          \
    {loadProjectedArea, itemCheckBox, "Apply projected area", 4, 144, 130, 10, 0},                    \
    {loadProjectedAreaHelp, itemPushButton, "?", 138, 143, 14, 12, 0},                                \
    {loadArrowToward, itemCheckBox, "Draw arrow toward object", 4, 156, 130, 10, 0},                  \
    {loadArrowDirectionHelp, itemPushButton, "?", 138, 155, 14, 12, 0},                               \
    {97, itemStaticText, "", 4, 170, 1, 14, 0},                                                       \
    {loadArrowSlider, itemTrackbar, "", 6, 170, 110, 14, 0},                                          \
    {loadResetFactor, itemPushButton, "1", 120, 170, 14, 12, 0},                                      \
    {9, itemPicture, "", 6, 184, 110, 6, 0}

// The ids of the four value rows run without gaps (labels 110 to 113, edits 10 to 13, corner boxes
// 18 to 21), because the code reaches a row as the first id plus a field number from 0 to 3.
const DialogItemTemplate items531[] = {LOAD_HEAD};
// The transient and the harmonic controls occupy the same strip of the window, so both groups
// start hidden and showDynamicControls reveals the one that fits the state of the set.
const DialogItemTemplate items532[] = {
    LOAD_HEAD,
    {loadStaticRadio, itemRadioButton, "Static", 4, 194, 40, 10, itemStyleGroup},
    {loadHarmonicRadio, itemRadioButton, "Harmonic", 48, 194, 46, 10, 0},
    {loadTransientRadio, itemRadioButton, "Transient", 98, 194, 50, 10, 0},
    {49, itemGroupBox, "", 2, 206, 156, 30, 0},
    {loadEditSteps, itemPushButton, "Edit", 6, 212, 30, 12, itemStyleHidden},
    {38, itemStaticText, "Step", 40, 214, 20, 10, itemStyleHidden},
    {loadStepNumber, itemEdit, "", 62, 212, 24, 12, itemStyleHidden},
    {39, itemStaticText, "Time", 90, 214, 20, 10, itemStyleHidden},
    {loadStepTime, itemEdit, "", 112, 212, 40, 12, itemStyleHidden},
    {44, itemStaticText, "From", 6, 212, 20, 10, itemStyleHidden},
    {40, itemEdit, "", 28, 210, 40, 12, itemStyleHidden},
    {45, itemStaticText, "to", 72, 212, 10, 10, itemStyleHidden},
    {41, itemEdit, "", 84, 210, 40, 12, itemStyleHidden},
    {46, itemStaticText, "sin", 6, 224, 14, 10, itemStyleHidden},
    {42, itemEdit, "", 22, 222, 40, 12, itemStyleHidden},
    {47, itemStaticText, "(T-", 64, 224, 14, 10, itemStyleHidden},
    {43, itemEdit, "", 80, 222, 40, 12, itemStyleHidden},
    {48, itemStaticText, ")", 122, 224, 6, 10, itemStyleHidden},
};

#define COUNT_OF(items) (int32_t)(sizeof(items) / sizeof(items[0]))
// The numbers 531 and 532 are the ones openLoadConditionWindow passes to createAttributeWindow, so
// a change here has to be made there too.
const DialogTemplate loadTemplates[] = {
    {531, "", 160, 194, items531, COUNT_OF(items531), attributeWindowProc},
    {532, "", 160, 240, items532, COUNT_OF(items532), attributeWindowProc},
};
DialogTemplateTable loadTemplateTable(loadTemplates, COUNT_OF(loadTemplates));

// ---------------------------------------------------------------------------
// Names and codes

const char* const kindNames[loadKindCount] = {
    "Nodal Force", "Point Force", "Uniformly Distributed", "Linearly Distributed", "Parabolically Distributed",
    "Bilinearly Distributed", "Uniformly Distributed (part)", "Linearly Distributed (part)", "Nodal Moment",
    "Point Moment", "Uniform Moment", "Body Force", "Hydrostatic in X", "Hydrostatic in Y", "Hydrostatic in Z",
    "Self-straining", "Thermal Load", "Centrifugal Force"};

// The greenhouse edition's Korean names of the kinds, in kind order.
const char* const koreanKindNames[loadKindCount] = {
    "절점력", "집중력", "등분포", "선형분포", "포물선분포", "쌍선형분포", "등분포 (부분)", "선형분포 (부분)",
    "절점 모멘트", "집중 모멘트", "등분포 모멘트", "물체력", "X방향 정수압", "Y방향 정수압", "Z방향 정수압",
    "자기변형", "온도하중", "원심력"};

// Kind at each list position 1..22; -1 where the list never offers one.
const int16_t kindAtPosition[23] = {-1, 0, 1, 2, 6, 3, 7, 4, 5, -1, 8, 9, 10, -1, 11, 15, 16, -1, 12, 13, 14, -1, 17};

// Direction code at list positions 1..11 (position 4 none).
int16_t directionAtPosition(int16_t position) {
    // Positions 1 to 3 map to codes 0 to 2. Position 4 is a gap, so later positions lie two above
    // their code: position 5 gives code 3 and position 11 gives code 9.
    if (position >= 1 && position <= 3) return (int16_t)(position - 1);
    if (position >= 5 && position <= 11) return (int16_t)(position - 2);
    return -1;
}
// Inverse of directionAtPosition for codes 0 to 9: code 2 gives position 3, while code 3 skips the
// gap and gives position 5.
int16_t positionOfDirection(int16_t direction) {
    if (direction >= 0 && direction <= 2) return (int16_t)(direction + 1);
    return (int16_t)(direction + 2);
}

bool isMomentKind(int16_t kind) { return kind == loadNodalMoment || kind == loadPointMoment || kind == loadUniformMoment; }
// For these kinds locationMode tells whether a position is a ratio (1) or a distance (0).
// Self-straining uses the same member for its force, stress or strain form and is therefore not
// listed here.
bool usesLocation(int16_t kind) {
    return kind == loadPointForce || kind == loadPointMoment || kind == loadUniformPart || kind == loadLinearPart;
}

// The values last used per group of kinds, restored when the kind changes.
struct KindMemory {
    double first = 1.0, second = 1.0, third = 1.0, fourth = 1.0;
    // The two hydrostatic entries are the coordinates of points 1 and 2. The pressures at those
    // points go into first and second.
    double hydrostatic[2] = {0.0, 0.0};
    // Start and end of a partial load, shared by the uniform and the linear part kinds so that the
    // extent survives a change from one to the other.
    double part[2] = {0.0, 0.0};
    // One value for each straining form, indexed by the mode 0 to 2, so switching the form brings
    // back a number that suits it. The strain form starts at 0.01 and the other two at 1.
    double straining[3] = {1.0, 1.0, 0.01};
    double thermal[3] = {1.0, 0.0, 0.0};
};
KindMemory lastKindValues;
// The dynamic state whose controls are on screen, kept so that showDynamicControls can skip
// needless work. The value -1 matches no state and makes the next call lay the controls out.
int16_t shownDynamicState = -1;

// Several kinds read their values per length on a line and per area elsewhere. The answer comes
// from the current highlight, not from the objects the set is assigned to.
bool lineSelection() {
    int16_t kind = pickState.highlightKind;
    return kind == highlightCurves || kind == highlightLineElements;
}

// The line element families the property sets define: 1 trusses, 2 frames or
// axisymmetric shells (which wins), 0 none; shells of a solid model too.
int16_t lineElementFamily(bool* shells) {
    int16_t family = 0;
    *shells = false;
    for (int16_t i = 0; i < attributeSetTables.propertySetCount; ++i) {
        const PropertySet* set = attributeSetTables.propertySetTable[i];
        // The table may hold empty entries, which define no element type.
        if (!set) continue;
        int16_t type = set->elementType;
        // A truss counts only while nothing has been found, so frames win in either order: truss,
        // frame, truss gives 1, 2, 2.
        if (type == elementTruss2d || type == elementTruss3d) family = family ? family : 1;
        if (type == elementFrame2d || type == elementFrame3d || type == elementAxisymmetricShell) family = 2;
        if (type == elementShell) *shells = true;
    }
    return family;
}

void withdrawKinds(std::initializer_list<int16_t> kinds) {
    for (int16_t kind : kinds) {
        // Position 0 means that the list has no place for the kind. It is skipped, so withdrawing
        // such a kind does nothing.
        int16_t position = loadKindListPosition(kind);
        if (position) loadKindAvailable[position] = 0;
    }
}

void redrawLoads() { redrawLoadSymbols(); }
void noteLoadEdit() { noteLoadChange(); }

// The sets a sign change, a swap or a slider move acts on: those of the last assignment
// when the current set is the last set and was made by it, else the current set.
template <typename Act>
void forAssignedLoads(Act act) {
    // newLoadSetFromCurrent and selectLoadSetByIndex clear the inLastAssignment marks, so after
    // either of them an action reaches the current set alone.
    LoadSet* current = attributeSetTables.currentLoadSet;
    if (!current) return;
    if (attributeSetTables.loadSetCount > 0 &&
        attributeSetTables.loadSetTable[attributeSetTables.loadSetCount - 1] == current && current->inLastAssignment) {
        for (int16_t i = 0; i < attributeSetTables.loadSetCount; ++i)
            if (attributeSetTables.loadSetTable[i]->inLastAssignment) act(attributeSetTables.loadSetTable[i]);
    } else {
        act(current);
    }
}

// Length of the curve chain or line element a set carries, by its node polyline; 0 when none.
double carrierLength(const LoadSet* set) {
    // A length has meaning for a single carrier only. With no objects or with several the result
    // is 0, which toggleLocationMode reads as no length to convert with.
    if (!set || set->objectCount != 1) return 0.0;
    auto polyline = [](Node* const* nodes, int32_t count) {
        // Sums the straight distances between neighbouring nodes, so a curved carrier gets the
        // length of its node polygon. One node or none gives 0.
        double length = 0.0;
        for (int32_t i = 1; i < count; ++i) {
            double s = 0.0;
            for (int k = 0; k < 3; ++k) {
                double d = nodes[i]->coordinates[k] - nodes[i - 1]->coordinates[k];
                s += d * d;
            }
            length += std::sqrt(s);
        }
        return length;
    };
    if (set->objectKind == loadObjectCurves) {
        double length = 0.0;
        const Node* last = nullptr;
        for (Curve* segment = static_cast<Curve*>(set->objects[0]); segment; segment = segment->next) {
            // A segment without nodes is passed over and last keeps its node, so the next segment
            // that has nodes is measured from the last real one.
            if (segment->nodeCount <= 0) continue;
            // The step from the end of one segment to the start of the next is counted as well. It
            // adds 0 when both nodes lie at the same place.
            if (last) {
                double s = 0.0;
                for (int k = 0; k < 3; ++k) {
                    double d = segment->nodes[0]->coordinates[k] - last->coordinates[k];
                    s += d * d;
                }
                length += std::sqrt(s);
            }
            length += polyline(segment->nodes, segment->nodeCount);
            // Reading the last node needs nodeCount above 0, which the test at the top of the loop
            // ensures.
            last = segment->nodes[segment->nodeCount - 1];
        }
        return length;
    }
    if (set->objectKind == loadObjectLineElements) {
        const Element* element = static_cast<const Element*>(set->objects[0]);
        return polyline(element->nodes, element->nodeCount);
    }
    return 0.0;
}

// ---------------------------------------------------------------------------
// Value fields

const char* valueLabel(const LoadSet* set, int16_t field) {
    // The label depends on the highlight and on the location mode as well as on the kind, so it
    // has to be set again when any of them changes. layoutValueFields does that.
    int16_t kind = set->loadKind;
    bool line = lineSelection();
    bool ratio = set->locationMode == 1;
    switch (kind) {
    case loadNodalForce: return "Force magnitude";
    case loadPointForce:
        return field == 0 ? "Force magnitude (click to change)" : ratio ? "Ratio of distance to load point" : "Distance to load point";
    case loadUniform:
        if (isFlowVariant()) return "Fluid pressure";
        return line ? "Force intensity (per length)" : "Force intensity (per area)";
    case loadLinear: return field == 0 ? "Force intensity at end 1" : "Force intensity at end 2";
    case loadParabolic:
        return field == 0 ? "Force intensity at end 1" : field == 1 ? "Force intensity at center" : "Force intensity at end 2";
    case loadBilinear: {
        static const char* const corners[4] = {"Force intensity at corner 1", "Force intensity at corner 2",
                                               "Force intensity at corner 3", "Force intensity at corner 4"};
        // Field indexes the array directly and must lie in 0 to 3, the range that
        // layoutValueFields loops over.
        return corners[field];
    }
    case loadUniformPart:
        if (field == 0) return "Force intensity (per length)";
        if (field == 1) return ratio ? "Ratio of distance to the starting point" : "Distance to the starting point";
        return ratio ? "Ratio of distance to the ending point" : "Distance to the ending point";
    case loadLinearPart:
        if (field == 0) return "Force intensity of starting point";
        if (field == 1) return "Force intensity of ending point";
        if (field == 2) return ratio ? "Ratio of distance to the starting point" : "Distance to the starting point";
        return ratio ? "Ratio of distance to the ending point" : "Distance to the ending point";
    case loadNodalMoment: return "Magnitude of moment";
    case loadPointMoment:
        return field == 0 ? "Moment magnitude (click to change)" : ratio ? "Ratio of distance to moment point" : "Distance to load point";
    case loadUniformMoment: return "Magnitude of moment per length";
    case loadBodyForce: return "Acceleration of body motion";
    case loadHydrostaticX: case loadHydrostaticY: case loadHydrostaticZ: {
        static const char axes[3] = {'X', 'Y', 'Z'};
        // The coordinate labels share this static buffer, so the returned text lasts until the
        // next coordinate label is made. Copy it or pass it on before asking for another.
        static char text[32];
        if (field == 0) return "Pressure at point 1";
        if (field == 1) return "Pressure at point 2";
        // Fields 2 and 3 are the coordinates of points 1 and 2, hence field - 1. Field 3 of a
        // hydrostatic load in Y reads "Y coordinate at point 2".
        snprintf(text, sizeof text, "%c coordinate at point %d", axes[kind - loadHydrostaticX], field - 1);
        return text;
    }
    case loadSelfStraining: {
        static const char* const forms[3] = {"Straining force (click to change)", "Straining stress (click to change)",
                                             "Self strain (click to change)"};
        // A mode outside 0 to 2 falls back to the force form, which keeps the array index in
        // range.
        return forms[set->locationMode >= 0 && set->locationMode <= 2 ? set->locationMode : 0];
    }
    case loadThermal:
        if (!line) return "Temperature";
        if (field == 0) return "Average temperature";
        // In three dimensions a line carries two gradients, one for each local cross direction. In
        // other dimensions there is one gradient and it needs no axis in its label.
        if (analysisSettings.analysisDimension == 3) return field == 1 ? "Gradient in local Y dir." : "Gradient in local Z dir.";
        return "Temperature gradient";
    case loadCentrifugal: return "Angular velocity of body motion";
    default: return "";
    }
}

// The value index a field shows (kind 6 shows values 3 and 4 in fields 2 and 3).
// The quantity of a value field, for the unit of its tip.
enum ValueQuantity : int16_t {
    // Keeps the physical meaning of a field apart from its unit text, so that composeValueTip can
    // build the text from whichever units are current.
    quantityNone, quantityForce, quantityLength, quantityForcePerLength, quantityForcePerArea, quantityMoment,
    quantityMomentPerLength, quantityAcceleration, quantityTemperature, quantityTemperatureGradient,
    quantityAngularVelocity
};

ValueQuantity valueQuantity(const LoadSet* set, int16_t field) {
    bool line = lineSelection();
    // Locations have the length unit in distance mode only. As ratios they are plain numbers and
    // get quantityNone.
    bool position = set->locationMode == 0;
    int16_t selection = pickState.highlightKind;
    // The highlight kind is compared with load object codes, so the two sets of codes must keep
    // the same numbers for surfaces and surface elements.
    bool area = selection == loadObjectSurfaces || selection == loadObjectSurfaceElements;
    switch (set->loadKind) {
    case loadNodalForce: return quantityForce;
    case loadPointForce: return field == 0 ? quantityForce : position ? quantityLength : quantityNone;
    case loadUniform:
        if (isFlowVariant()) return quantityForcePerArea;
        return line ? quantityForcePerLength : quantityForcePerArea;
    case loadLinear: case loadParabolic: return quantityForcePerLength;
    case loadBilinear: return quantityForcePerArea;
    case loadUniformPart: return field == 0 ? quantityForcePerLength : position ? quantityLength : quantityNone;
    case loadLinearPart: return field <= 1 ? quantityForcePerLength : position ? quantityLength : quantityNone;
    case loadNodalMoment: return quantityMoment;
    case loadPointMoment: return field == 0 ? quantityMoment : position ? quantityLength : quantityNone;
    case loadUniformMoment: return quantityMomentPerLength;
    case loadBodyForce: return quantityAcceleration;
    case loadHydrostaticX: case loadHydrostaticY: case loadHydrostaticZ:
        // The coordinates come first because their unit does not depend on the carrier. The
        // pressures are per area on surfaces and per length otherwise.
        return field >= 2 ? quantityLength : area ? quantityForcePerArea : quantityForcePerLength;
    case loadSelfStraining:
        // The three straining forms differ in unit: mode 0 is a force, mode 1 a stress, and mode 2
        // a strain without a unit.
        return set->locationMode == 0 ? quantityForce : set->locationMode == 1 ? quantityForcePerArea : quantityNone;
    case loadThermal: return field == 0 ? quantityTemperature : quantityTemperatureGradient;
    case loadCentrifugal: return quantityAngularVelocity;
    default: return quantityNone;
    }
}

// "label (unit)", or the label alone without units or for ratios and strains.
void composeValueTip(const LoadSet* set, int16_t field, char* text, size_t capacity) {
    const UnitSystem& u = currentUnitSystem;
    const char* f = unitCodeName(0, u.forceUnit);
    const char* l = unitCodeName(1, u.lengthUnit);
    const char* t = unitCodeName(2, u.timeUnit);
    const char* c = unitCodeName(3, u.temperatureUnit);
    // Stays empty for quantityNone, and the test near the end then leaves out the brackets.
    char unit[48] = "";
    switch (valueQuantity(set, field)) {
    case quantityForce: snprintf(unit, sizeof unit, "%s", f); break;
    case quantityLength: snprintf(unit, sizeof unit, "%s", l); break;
    case quantityForcePerLength: snprintf(unit, sizeof unit, "%s/%s", f, l); break;
    // With N and m as the unit names this gives "N/m^2", and a uniform load on a surface reads
    // "Force intensity (per area) (N/m^2)".
    case quantityForcePerArea: snprintf(unit, sizeof unit, "%s/%s^2", f, l); break;
    case quantityMoment: snprintf(unit, sizeof unit, "%s-%s", f, l); break;
    case quantityMomentPerLength: snprintf(unit, sizeof unit, "%s-%s/%s", f, l, l); break;
    case quantityAcceleration: snprintf(unit, sizeof unit, "%s/%s^2", l, t); break;
    case quantityTemperature: snprintf(unit, sizeof unit, "%s", c); break;
    case quantityTemperatureGradient: snprintf(unit, sizeof unit, "%s/%s", c, l); break;
    case quantityAngularVelocity: snprintf(unit, sizeof unit, "rad/%s", t); break;
    default: break;
    }
    const char* label = valueLabel(set, field);
    if (u.unitsOn && unit[0]) snprintf(text, capacity, "%s (%s)", label, unit);
    else snprintf(text, capacity, "%s", label);
}

int16_t valueIndexOfField(int16_t kind, int16_t field) { return valueIndexOfLoadField(kind, field); }

// Brings the value rows, the dynamic fields and the projected area box in line with the current
// set. It can also change the set, since it clears a projected area flag that the kind and
// direction do not allow.
void layoutValueFields() {
    LoadSet* set = attributeSetTables.currentLoadSet;
    if (!window() || !set) return;
    FillingControls filling;
    valueFieldCount = getLoadValueCount(set->loadKind, lineSelection());
    // The kinds whose ends or load position can be reversed. They match the cases that
    // swapAssignedLoadEnds handles, so a new case there needs an entry here.
    static const int16_t swappable[] = {loadPointForce, loadLinear, loadParabolic, loadUniformPart, loadLinearPart,
                                        loadPointMoment};
    bool swap = false;
    for (int16_t kind : swappable) swap = swap || set->loadKind == kind;
    if (swap) showDialogItem(window(), loadSwap);
    else hideDialogItem(window(), loadSwap);
    char text[32];
    for (int16_t field = 0; field < 4; ++field) {
        if (field < valueFieldCount) {
            showDialogItem(window(), (int16_t)(loadFirstValue + field));
            showDialogItem(window(), (int16_t)(loadFirstValueLabel + field));
            // The label is set before composeValueTip asks for it again. Both calls may use the
            // static buffer in valueLabel, and each text is passed on before the next one is made.
            setDialogItemText(window(), (int16_t)(loadFirstValueLabel + field), valueLabel(set, field));
            char tip[160];
            composeValueTip(set, field, tip, sizeof tip);
            setDialogItemTip(window(), (int16_t)(loadFirstValueLabel + field), tip);
            // The field number is not always the value index: field 1 of a uniform part load shows
            // values[2]. typeValue uses the same mapping, so a typed number lands where it was
            // read.
            formatRealField(set->values[valueIndexOfField(set->loadKind, field)], text);
            setDialogItemText(window(), (int16_t)(loadFirstValue + field), text);
        } else {
            hideDialogItem(window(), (int16_t)(loadFirstValue + field));
            hideDialogItem(window(), (int16_t)(loadFirstValueLabel + field));
        }
    }
    if (set->dynamicState == loadHarmonic) {
        // The order start, end, frequency, delay must match the slots in typeHarmonic, since both
        // count from loadFirstHarmonic.
        double parameters[4] = {set->harmonicStart, set->harmonicEnd, set->harmonicFrequency, set->harmonicDelay};
        for (int16_t i = 0; i < 4; ++i) {
            formatRealField(parameters[i], text);
            setDialogItemText(window(), (int16_t)(loadFirstHarmonic + i), text);
        }
    } else if (set->dynamicState == loadTransient && set->stepTable) {
        // Steps count from 0 in the table and from 1 on screen. typeStep takes the 1 off again.
        setDialogItemInt(window(), loadStepNumber, set->stepTable->currentStep + 1);
        formatRealField(set->stepTable->times[set->stepTable->currentStep], text);
        setDialogItemText(window(), loadStepTime, text);
    }
    if (isProjectedAreaAllowed(set->loadKind, set->direction)) {
        enableDialogItem(window(), loadProjectedArea);
    } else {
        disableDialogItem(window(), loadProjectedArea);
        set->projectedArea = 0;
    }
    setCheckBox(window(), loadProjectedArea, set->projectedArea != 0);
}

// Needs a current set, because it reads the kind without a null test. The boxes show which corners
// are defined, and a bilinear set without a corner block shows them unchecked.
void showCornerChecks() {
    LoadSet* set = attributeSetTables.currentLoadSet;
    FillingControls filling;
    for (int16_t i = 0; i < 4; ++i) {
        int16_t item = (int16_t)(loadFirstCorner + i);
        if (set->loadKind == loadBilinear) {
            showDialogItem(window(), item);
            setCheckBox(window(), item, set->cornerPoints && set->cornerPoints->defined[i]);
        } else {
            hideDialogItem(window(), item);
        }
    }
}

void fillLoadKindList() {
    WindowRef list = getDialogItem(window(), loadKindList);
    if (!list) return;
    FillingControls filling;
    clearControlStrings(list);
    // Offered kinds are added in position order without gaps. listIndexOf and positionAtListIndex
    // count the same way, so the list must be filled again whenever the availability changes.
    for (int16_t position = 1; position <= 22; ++position)
        if (loadKindAvailable[position]) {
            int16_t kind = kindAtPosition[position];
            addControlString(list, loadKindDisplayName(kind));
        }
}

// The index of a list position among the offered ones; -1 when it is not offered.
int32_t listIndexOf(const uint8_t* available, int16_t position) {
    // Counts the offered positions before this one. With positions 1, 2 and 4 offered, position 4
    // has index 2 and position 3 gives -1.
    if (!available[position]) return -1;
    int32_t index = 0;
    for (int16_t p = 1; p < position; ++p) index += available[p] ? 1 : 0;
    return index;
}
int16_t positionAtListIndex(const uint8_t* available, int16_t last, int32_t index) {
    // Inverse of listIndexOf: with positions 1, 2 and 4 offered, index 2 leads to position 4. A
    // negative index, as for a list without a selection, never reaches 0 in the countdown and
    // gives 0, meaning no position.
    for (int16_t p = 1; p <= last; ++p)
        if (available[p] && index-- == 0) return p;
    return 0;
}

// Puts both lists back to what the set holds. It also undoes a choice that the user declined or
// that failed a check, because the control shows the new entry before the code has accepted it.
void selectKindAndDirection() {
    LoadSet* set = attributeSetTables.currentLoadSet;
    FillingControls filling;
    int32_t kindIndex = listIndexOf(loadKindAvailable, loadKindListPosition(set->loadKind));
    if (kindIndex >= 0) setControlSelection(getDialogItem(window(), loadKindList), kindIndex);
    int32_t directionIndex = listIndexOf(loadDirectionAvailable, positionOfDirection(set->direction));
    if (directionIndex >= 0) setControlSelection(getDialogItem(window(), loadDirectionList), directionIndex);
}

// Runs only for models that have the dynamic controls. Pass force when the controls themselves are
// new or the state was just changed, since an equal shownDynamicState would otherwise end the call
// early.
void showDynamicControls(bool force) {
    LoadSet* set = attributeSetTables.currentLoadSet;
    if (!isDynamicStructural() || !window() || !set) return;
    if (!force && set->dynamicState == shownDynamicState) return;
    FillingControls filling;
    bool transient = set->dynamicState == loadTransient, harmonic = set->dynamicState == loadHarmonic;
    // Works on a fixed range of item ids, so an unrelated control must not get an id from 33 to
    // 48.
    for (int16_t item = 33; item <= 39; ++item) {
        if (transient) showDialogItem(window(), item);
        else hideDialogItem(window(), item);
    }
    // The arrows beside the step number are a window of their own, so hiding the dialog items does
    // not reach them.
    if (loadStepSpin) showWindow(loadStepSpin, transient ? showNormal : showHide);
    for (int16_t item = 40; item <= 48; ++item) {
        if (harmonic) showDialogItem(window(), item);
        else hideDialogItem(window(), item);
    }
    shownDynamicState = set->dynamicState;
}

// ---------------------------------------------------------------------------
// Commands

void showNumberList() {
    fillSetNumberCombo(attributeSetTables.loadSetCount, findLoadSetIndex(attributeSetTables.currentLoadSet));
}

// Stores a number while it is being typed. Text that does not read as a finite number leaves the
// set as it was, so half-typed input does no harm.
void typeValue(int16_t field) {
    LoadSet* set = attributeSetTables.currentLoadSet;
    if (!set || field >= valueFieldCount || isEnterKeyDown()) return;
    double value = 0.0;
    // The number is read before the question below, because choosing a new set there refreshes the
    // window and rewrites this field.
    if (!getDialogItemReal(window(), (int16_t)(loadFirstValue + field), &value) || !std::isfinite(value)) return;
    if (!confirmEditAssignedSet()) return;
    // confirmEditAssignedSet may have made a new current set. Writing through the earlier pointer
    // would change the assigned set that the user chose to keep.
    set = attributeSetTables.currentLoadSet;
    int16_t kind = set->loadKind;
    if (field == 1 && (kind == loadPointForce || kind == loadPointMoment)) {
        // The load point lies on its carrier.
        if (value < 0.0) value = 0.0;
        // In ratio mode a typed 1.2 becomes 1.0, while 1.0000005 passes as rounding. In distance
        // mode just the lower bound of 0 is applied here.
        if (set->locationMode == 1 && value > 1.000001) value = 1.0;
    }
    int16_t index = valueIndexOfField(kind, field);
    // The window refresh copies the amplitudes, or the row of the current step, back into values.
    // An edit that reached values alone would vanish at the next refresh.
    if (set->dynamicState == loadHarmonic) set->harmonicAmplitudes[index] = value;
    if (set->dynamicState == loadTransient && set->stepTable)
        set->stepTable->rows[set->stepTable->currentStep][index] = value;
    // Redraws just for a change that setLoadSetValue counts as real. That call also records the
    // edit.
    if (setLoadSetValue(set->values[index], value)) redrawLoads();
}

// Item must be one of the four harmonic fields, as its distance from loadFirstHarmonic indexes the
// slots.
void typeHarmonic(int16_t item) {
    LoadSet* set = attributeSetTables.currentLoadSet;
    double value = 0.0;
    if (!set || isEnterKeyDown() || !getDialogItemReal(window(), item, &value) || !std::isfinite(value)) return;
    if (!confirmEditAssignedSet()) return;
    // The current set is fetched again, and the slots are built after that, so they point into the
    // set that the user agreed to change.
    set = attributeSetTables.currentLoadSet;
    double* slots[4] = {&set->harmonicStart, &set->harmonicEnd, &set->harmonicFrequency, &set->harmonicDelay};
    *slots[item - loadFirstHarmonic] = value;
    noteLoadEdit();
}

void typeStep(int16_t item) {
    LoadSet* set = attributeSetTables.currentLoadSet;
    if (!set || !set->stepTable || isEnterKeyDown()) return;
    LoadStepTable* table = set->stepTable;
    if (item == loadStepNumber) {
        int32_t n = 0;
        if (!getDialogItemInt(window(), loadStepNumber, &n)) return;
        // Brings the typed number into the table. With 5 steps, typing 9 selects index 4 and
        // typing 0 selects index 0.
        int32_t step = n - 1 < 0 ? 0 : n - 1 >= table->stepCount ? table->stepCount - 1 : n - 1;
        // Choosing a step only moves the view within the table, so this path asks no question and
        // does not mark the model as modified.
        table->currentStep = (int16_t)step;
        loadCurrentStepValues(set);
        // The field is corrected when the number was out of range: a typed 9 with 5 steps turns
        // into 5.
        if (step != n - 1) {
            FillingControls filling;
            setDialogItemInt(window(), loadStepNumber, step + 1);
        }
        refreshLoadConditionWindow();
        redrawLoads();
        return;
    }
    double value = 0.0;
    if (!getDialogItemReal(window(), loadStepTime, &value) || !std::isfinite(value) || !confirmEditAssignedSet()) return;
    // The set is looked up again instead of using table, since the confirmation may have replaced
    // the current set.
    attributeSetTables.currentLoadSet->stepTable->times[attributeSetTables.currentLoadSet->stepTable->currentStep] =
        value;
    noteLoadEdit();
}

// The window steps aside while the series dialog edits the step table.
void editTransientSteps() {
    LoadSet* set = attributeSetTables.currentLoadSet;
    if (!set || set->dynamicState != loadTransient) return;
    // The warning comes before the dialog. Whether results are really dropped is settled after the
    // dialog has closed, by carrying out the pending discard or by clearing it.
    warnResultsDiscarded("Editing a dynamic load set", 0);
    // Remembered so that a new scale factor can be noticed even when editLoadSeries reports that
    // no steps were stored.
    double scale = set->timeSeriesScale;
    // Set before editLoadSeries is called, so that the number of values per step is in place when
    // the dialog opens.
    seriesValueCount = valueFieldCount;
    hideWindow(window());
    bool stored = editLoadSeries(set);
    showWindow(window(), showNormal);
    // The scale factor is taken at once, so a changed one counts after Cancel too.
    if (stored || set->timeSeriesScale != scale) {
        discardPendingResults(0);
        noteLoadEdit();
    } else {
        resultsDiscardPending = 0;
    }
    // Without stored steps the values in the window are unchanged and need no refresh.
    if (!stored) return;
    refreshLoadConditionWindow();
    redrawLoads();
}

// Switches between static, harmonic and transient. A set that already has objects keeps its state,
// and the change goes into a new set if the user agrees.
void changeDynamicState(int16_t state) {
    LoadSet* set = attributeSetTables.currentLoadSet;
    if (!set || set->dynamicState == state) return;
    if (set->objectCount > 0) {
        if (!askGenerateNewSet("The dynamic state of an assigned set cannot be changed!", "A new dynamic load set is created.", 0)) {
            // The radio button may already show the refused state, so the refresh checks the one
            // that matches the set again.
            refreshLoadConditionWindow();
            return;
        }
        newLoadSetFromCurrent();
        set = attributeSetTables.currentLoadSet;
    }
    // The state is stored first because changeLoadKindApply looks for earlier sets with the same
    // state and prepares the harmonic or transient data according to it.
    set->dynamicState = state;
    // A step table belongs to transient sets, so the other states free it.
    if (state == loadTransient) allocateStepTable(set);
    else freeStepTable(set);
    showDynamicControls(true);
    // Applying the kind that the set already has looks unneeded, but it fills the data of the new
    // state, either from an earlier matching set or with starting values.
    changeLoadKindApply(set->loadKind);
    refreshLoadConditionWindow();
    noteLoadEdit();
}

void stepLoadSet(bool backward) {
    int32_t at = findLoadSetIndex(attributeSetTables.currentLoadSet);
    // With no valid current set, stepping back starts at the last set and stepping forward at the
    // first: -1 plus 1 is 0.
    if (at < 0) at = backward ? attributeSetTables.loadSetCount : -1;
    at += backward ? -1 : 1;
    // There is no wrap at either end. Stepping past the first or the last set does nothing.
    if (at < 0 || at >= attributeSetTables.loadSetCount) return;
    checkAttributeMenuForActiveWindow(false);
    selectLoadSetByIndex(at);
    showDynamicControls(false);
}

void onKindList(uint16_t notification) {
    if (notification != notifySelectionChange) return;
    int32_t index = getControlSelection(getDialogItem(window(), loadKindList));
    int16_t position = positionAtListIndex(loadKindAvailable, 22, index);
    // Position 0 means that no entry is selected, and the kind then stays as it is.
    if (position) changeLoadKind(kindAtPosition[position]);
}

void onDirectionList(uint16_t notification) {
    if (notification != notifySelectionChange) return;
    int32_t index = getControlSelection(getDialogItem(window(), loadDirectionList));
    int16_t position = positionAtListIndex(loadDirectionAvailable, 11, index);
    // changeDirection returns false when the user declines, when the direction does not suit the
    // objects, or when the set did not take it. The lists then go back to the set's values.
    if (!position || !changeDirection(directionAtPosition(position))) selectKindAndDirection();
}

}  // namespace

// The arrows beside the step number. Null whenever the window has no dynamic controls or is
// closed, so test it before use.
WindowRef loadStepSpin = nullptr;

void stepTransientStep(bool backward) {
    LoadSet* set = attributeSetTables.currentLoadSet;
    if (!set || set->dynamicState != loadTransient || !set->stepTable) return;
    LoadStepTable* table = set->stepTable;
    int32_t step = table->currentStep + (backward ? -1 : 1);
    // The arrows stop at the first and the last step, whereas a typed number out of range is moved
    // to the nearest step.
    if (step < 0 || step >= table->stepCount) return;
    table->currentStep = (int16_t)step;
    // The values of the new step must be loaded before the refresh and the redraw, which show the
    // set's values.
    loadCurrentStepValues(set);
    refreshLoadConditionWindow();
    redrawLoads();
}

// ---------------------------------------------------------------------------
// State

int16_t valueIndexOfLoadField(int16_t kind, int16_t field) {
    // A part load shows its intensity and then the ends of its part.
    if (kind == loadUniformPart && (field == 1 || field == 2)) return (int16_t)(field + 1);
    return field;
}

// The model view is asked to redraw only when there is one, while the selection highlight is
// redrawn in either case.
void redrawLoadSymbols() {
    if (currentViewWindow) requestRedraw(viewRedrawModel);
    redrawSelectionHighlight();
}

// Call this after each edit that affects the analysis. Edits that merely alter the picture, such
// as the arrow side, go without it, so they keep the solution state.
void noteLoadChange() {
    modelFileState.modelModifiedFlag = 1;
    resetSolutionState(0);
}

// Puts the window's lasting choices back to their starting values, including the values remembered
// for each kind, so that none of them carries over.
void initLoadWindowState() {
    windowLocationMode = 1;
    windowStrainMode = 0;
    valueFieldCount = 1;
    shownDynamicState = -1;
    lastKindValues = KindMemory();
    showValueText = 1;
    limitArrowSize = 0;
    // Picking loads in the view is on for line models only, until the user switches it.
    dontSelectLoads = analysisSettings.modelClass == modelLineElements ? 0 : 1;
    freeParkedLoadSets();
}

// Returns 0 for a kind without a list entry. That works as an index, because entry 0 of the
// availability array is 0.
int16_t loadKindListPosition(int16_t kind) {
    for (int16_t position = 1; position <= 22; ++position)
        if (kindAtPosition[position] == kind) return position;
    return 0;
}

// The result is -1 for a position outside 1 to 22 and also for the four gaps inside it, so test
// the result and not just the range.
int16_t loadKindAtListPosition(int16_t position) {
    return position >= 1 && position <= 22 ? kindAtPosition[position] : -1;
}

// An unknown code, including the -1 of a gap, gives an empty name, so the name tables are not read
// out of range.
const char* loadKindDisplayName(int16_t kind) {
    if (kind < 0 || kind >= loadKindCount) return "";
    return greenhouseKoreanTexts ? koreanKindNames[kind] : kindNames[kind];
}

// ---------------------------------------------------------------------------
// Opening and closing

void openLoadConditionWindow() {
    if (loadConditionPanel && loadConditionPanel == activeAttributeWindow) {
        raiseWindow(loadConditionPanel);
        finishWindowRaise(loadConditionPanel);
        return;
    }
    leaveCurrentCommand(commandLoadWindow);
    static const char* const items[] = {"Bucket Mode", "Don't Select Loads", "Show Value Text", "-", "Limit Arrow Size",
                                        "Reset Arrow Size"};
    appendAttributeMenuItems(items, 6);
    setShowCurrentSetOnly(false);
    setRunningCommand(commandLoadWindow);
    selectionState.undoAvailable = 0;
    if (isGreenhouseVariant())
        fixedLoadSetCount = (int16_t)std::max(0, attributeSetTables.loadSetCount - userLoadSetCount);
    if (attributeSetTables.loadSetCount == 0) {
        // The old pointer is cleared before the append, so a set that is no longer in the table
        // cannot be taken for the current one meanwhile.
        attributeSetTables.currentLoadSet = nullptr;
        attributeSetTables.currentLoadSet = appendLoadSet();
    }
    // A current set that is not in the table is replaced by the last one. The table has at least
    // one entry to read here, given the append above.
    if (findLoadSetIndex(attributeSetTables.currentLoadSet) < 0)
        attributeSetTables.currentLoadSet = attributeSetTables.loadSetTable[attributeSetTables.loadSetCount - 1];
    // Must run before fillLoadKindList, which shows what this call marks as offered.
    setAllowedLoadKinds();
    uint16_t number = isDynamicStructural() && !isFlowVariant() ? 532 : 531;
    bool korean = greenhouseKoreanTexts != 0;
    const char* title = isFlowVariant() ? (korean ? "압력 상태" : "Pressure State") : (korean ? "하중 조건" : "Load Condition");
    WindowRef dialog = createAttributeWindow(number, title);
    if (!dialog) return;
    // Set before any filling, because window() returns loadConditionPanel and the helpers below
    // work through it or return early when it is null.
    loadConditionPanel = activeAttributeWindow = dialog;
    // The step field of a transient set has arrows of its own.
    loadStepSpin = number == 532 ? attachSpinControl(dialog, loadStepNumber) : nullptr;
    setNumberCombo = getDialogItem(dialog, attributeSetNumber);
    {
        FillingControls filling;
        WindowRef slider = getDialogItem(dialog, loadArrowSlider);
        setTrackbarRange(slider, 0, 12000);
        if (isFlowVariant()) disableDialogItem(dialog, loadProjectedAreaHelp);
        if (korean) {
            setDialogItemText(dialog, attributeNew, "새로 만들기");
            setDialogItemText(dialog, attributeDelete, "삭제");
            setDialogItemText(dialog, attributeAssign, "지정");
            setDialogItemText(dialog, loadProjectedArea, "투영 면적 적용");
            setDialogItemText(dialog, loadArrowToward, "화살표를 객체 쪽으로 그리기");
        }
    }
    showNumberList();
    // Forced, since the controls of a new dialog have not been shown or hidden yet, whatever
    // shownDynamicState says.
    showDynamicControls(true);
    // The kind list has to exist before the refresh, which selects an entry in it by index.
    fillLoadKindList();
    refreshLoadConditionWindow();
    enableAttributeMenuForOpenWindow();
    handleLoadOptionCommand(0);
    if (isGreenhouseVariant()) openLoadDisplaySelection();
    refreshStageWindow();
    redrawLoads();
}

// Called with the code of the command about to start. For the codes listed first the window stays
// open; any other code closes it.
void closeLoadConditionWindow(int16_t newCode) {
    // The pick tools, the stage and the combination windows run beside the window.
    if (newCode == commandLoadWindow || newCode == commandLoadCombinationWindow || newCode == commandStageWindow ||
        (newCode >= toolSelectNode && newCode <= toolSelectVolumeElement && newCode != toolSelectRegionBoundary))
        return;
    // Without a window there is still the command to end, so the exit is finished here.
    if (!loadConditionPanel) {
        finishCommandExit();
        return;
    }
    closeCornerPointDialog(false);
    closeLoadDisplaySelection();
    freeParkedLoadSets();
    if (isGreenhouseVariant()) {
        // Sets may have been deleted while the window was open, so the fixed count is limited to
        // the table size. With 7 fixed sets of 10, the 3 from index 7 on are handed over as the
        // user's.
        int16_t fixed = std::min(fixedLoadSetCount, attributeSetTables.loadSetCount);
        keepUserLoadSets(attributeSetTables.loadSetTable + fixed, (int16_t)(attributeSetTables.loadSetCount - fixed));
    }
    closeAttributeWindow(loadConditionPanel, commandLoadWindow);
    loadStepSpin = nullptr;
    // Forgets the shown state, so the next window does not inherit a match from this one.
    shownDynamicState = -1;
}

// Makes the window show the current set, and is called after a set is selected, created or
// changed. It also adjusts the set itself, through the direction correction and the projected area
// flag.
void refreshLoadConditionWindow() {
    LoadSet* set = attributeSetTables.currentLoadSet;
    // A current set that is missing from the table is not shown, which also covers a null pointer
    // or a set that has been removed.
    if (!window() || findLoadSetIndex(set) < 0) return;
    if (!isFlowVariant()) {
        // The window's mode follows the shown set, so a kind chosen next starts with the same
        // ratio or distance mode.
        if (usesLocation(set->loadKind)) windowLocationMode = set->locationMode;
        if (set->loadKind == loadSelfStraining) windowStrainMode = set->locationMode;
    }
    {
        FillingControls filling;
        if (isDynamicStructural()) {
            // Adds the state to the id of the static button, so the three radio ids and the three
            // states must stay in the same order. changeDynamicState gets its state by the reverse
            // subtraction.
            checkRadioButton(window(), loadStaticRadio, loadTransientRadio, loadStaticRadio + set->dynamicState);
            if (set->dynamicState == loadHarmonic)
                std::memcpy(set->values, set->harmonicAmplitudes, sizeof set->values);
            else if (set->dynamicState == loadTransient)
                loadCurrentStepValues(set);
        }
        setTrackbarPosition(getDialogItem(window(), loadArrowSlider), arrowSliderPositionOf(getArrowGroupFactor(set)));
        setDialogItemText(window(), attributeName, set->name);
    }
    // Each refresh asks for the question again: a set with objects must be confirmed before its
    // next edit, and one without objects never needs it.
    set->editWithoutAsking = set->objectCount <= 0 ? 1 : 0;
    startPickToolForLoadSet();
    // The direction list goes first because it may correct the set's direction. layoutValueFields
    // then judges the projected area by that direction, and selectKindAndDirection selects in the
    // finished lists.
    fillDirectionList();
    showCornerChecks();
    layoutValueFields();
    selectKindAndDirection();
    FillingControls filling;
    setCheckBox(window(), loadArrowToward, set->arrowTowardObject != 0);
    selectSetNumberComboItem(findLoadSetIndex(set));
    // Comes after layoutValueFields, which enables the projected area box by kind and direction
    // alone and would otherwise leave it usable for a generated set.
    enableGreenhouseLoadControls(findLoadSetIndex(set));
    // The combination window's rows follow the load sets.
    if (loadCombinationWindowRef()) {
        growLoadCombinationColumns();
        layoutLoadCombinationWindow();
        refreshLoadCombinationWindow();
        markCurrentLoadSetRow(findLoadSetIndex(set));
    }
}

// Generated sets take the lowest indexes, so the index alone decides. The second bound covers a
// table that has become shorter than the count taken at opening.
bool isGeneratedGreenhouseSet(int32_t index) {
    return isGreenhouseVariant() && index >= 0 && index < fixedLoadSetCount && index < attributeSetTables.loadSetCount;
}

void enableGreenhouseLoadControls(int32_t index) {
    if (!isGreenhouseVariant() || !window()) return;
    bool generated = isGeneratedGreenhouseSet(index);
    static const int16_t controls[] = {attributeDelete, attributeAssign, loadFirstValue, loadFirstValue + 1,
                                       loadFirstValue + 2, loadFirstValue + 3, loadNegate, loadSwap};
    for (int16_t control : controls) {
        if (generated) disableDialogItem(window(), control);
        else enableDialogItem(window(), control);
    }
    const LoadSet* set =
        index >= 0 && index < attributeSetTables.loadSetCount ? attributeSetTables.loadSetTable[index] : nullptr;
    // The box needs two conditions, a user set and a kind and direction that allow a projected
    // area, so it is handled apart from the other controls.
    if (generated || !set || !isProjectedAreaAllowed(set->loadKind, set->direction))
        disableDialogItem(window(), loadProjectedArea);
    else
        enableDialogItem(window(), loadProjectedArea);
}

void handleLoadConditionCommand(int16_t control, uint16_t notification) {
    // The handlers below use the current set without testing it again, so commands are dropped
    // when there is none.
    if (!loadConditionPanel || !attributeSetTables.currentLoadSet) return;
    if (control >= loadFirstValue && control < loadFirstValue + 4) {
        // Other notifications of an edit field end here as well and do not reach the switch.
        if (notification == notifyEditChange) typeValue((int16_t)(control - loadFirstValue));
        return;
    }
    if (control >= loadFirstValueLabel && control < loadFirstValueLabel + 4) {
        // The labels are push buttons. A click changes between ratio and distance, or moves on to
        // the next straining form, and has no effect on other kinds.
        toggleLocationMode();
        return;
    }
    if (control >= loadFirstCorner && control < loadFirstCorner + 4) {
        // A click may flip the check box itself, so it is set back to whether the corner is
        // defined. The corner dialog is what defines a corner.
        showCornerChecks();
        if (confirmDiscardResults(0, "Editing a load condition", 0)) openCornerPointDialog((int16_t)(control - loadFirstCorner));
        return;
    }
    if (control >= loadFirstHarmonic && control < loadFirstHarmonic + 4) {
        if (notification == notifyEditChange) typeHarmonic(control);
        return;
    }
    switch (control) {
    case attributeNew:
        newLoadSetFromCurrent();
        checkAttributeMenuForActiveWindow(false);
        break;
    case attributeDelete:
        // The delete button is disabled for generated sets, and this test keeps the command from
        // deleting one if it arrives in another way.
        if (isGeneratedGreenhouseSet(findLoadSetIndex(attributeSetTables.currentLoadSet))) break;
        if (confirmDiscardResults(0, "Deleting a load condition set", 0)) {
            deleteCurrentLoadSet();
            toolState[wordLastAction] = actionAttributeSetDeleted;
        }
        showDynamicControls(false);
        checkAttributeMenuForActiveWindow(false);
        break;
    case attributeAssign: assignLoadSetWithConfirmation(); break;
    case attributeSetNumber: {
        // A negative index means that the notification selected no set.
        int32_t index = getSetNumberComboSelection(notification);
        if (index < 0) break;
        checkAttributeMenuForActiveWindow(false);
        selectLoadSetByIndex(index);
        break;
    }
    case attributeName:
        if (notification == notifyEditChange)
            readSetNameField(window(), attributeSetTables.currentLoadSet->name,
                             sizeof attributeSetTables.currentLoadSet->name);
        break;
    case attributePrevious: stepLoadSet(true); break;
    case attributeNext: stepLoadSet(false); break;
    case loadArrowSlider: setArrowSliderPosition(getTrackbarPosition(getDialogItem(window(), loadArrowSlider))); break;
    case loadKindList: onKindList(notification); break;
    case loadDirectionList: onDirectionList(notification); break;
    case loadKindHelp: showLoadKindPictures(); break;
    case loadProjectedAreaHelp: showProjectedAreaHelp(); break;
    case loadArrowDirectionHelp: showArrowDirectionHelp(); break;
    case loadNegate:
        negateAssignedLoads();
        refreshLoadConditionWindow();
        toolState[wordLastAction] = -267;
        break;
    case loadSwap:
        swapAssignedLoadEnds();
        refreshLoadConditionWindow();
        toolState[wordLastAction] = -269;
        break;
    case loadProjectedArea:
        // The flag in the set is switched first and the box is then drawn from it, so the two
        // agree whatever the click did to the box.
        attributeSetTables.currentLoadSet->projectedArea = attributeSetTables.currentLoadSet->projectedArea ? 0 : 1;
        {
            FillingControls filling;
            setCheckBox(window(), loadProjectedArea, attributeSetTables.currentLoadSet->projectedArea != 0);
        }
        // The projected area changes the load itself and is recorded as an edit. The arrow side
        // below changes just the drawing and is not.
        noteLoadEdit();
        break;
    case loadArrowToward:
        attributeSetTables.currentLoadSet->arrowTowardObject =
            attributeSetTables.currentLoadSet->arrowTowardObject ? 0 : 1;
        {
            FillingControls filling;
            setCheckBox(window(), loadArrowToward, attributeSetTables.currentLoadSet->arrowTowardObject != 0);
        }
        redrawLoads();
        break;
    case loadResetFactor: resetArrowGroupFactor(); break;
    case loadStaticRadio: case loadHarmonicRadio: case loadTransientRadio: changeDynamicState((int16_t)(control - loadStaticRadio)); break;
    case loadEditSteps: editTransientSteps(); break;
    case loadStepNumber: case loadStepTime:
        if (notification == notifyEditChange) typeStep(control);
        break;
    default: break;
    }
}

// ---------------------------------------------------------------------------
// Kinds

void setAllowedLoadKinds() {
    for (int16_t p = 0; p <= 22; ++p) loadKindAvailable[p] = p > 0 ? 1 : 0;
    bool shells = false;
    int16_t family = lineElementFamily(&shells);
    const std::initializer_list<int16_t> pointsAndMoments = {loadPointForce, loadNodalMoment, loadPointMoment,
                                                             loadUniformMoment};
    switch (analysisSettings.activeAnalysisKind) {
    case 0: case 1: case 2:
        // Trusses lose point forces and moments but keep the partial loads. With frames or
        // axisymmetric shells nothing is withdrawn here, and with no line elements the partial
        // loads go as well.
        if (family == 1) withdrawKinds(pointsAndMoments);
        else if (family == 0) {
            withdrawKinds(pointsAndMoments);
            withdrawKinds({loadUniformPart, loadLinearPart});
        }
        break;
    case 3: case 4: withdrawKinds({loadPointForce, loadPointMoment, loadUniformPart, loadLinearPart}); break;
    case 5:
        if (family != 2) {
            withdrawKinds({loadPointForce, loadPointMoment, loadUniformPart, loadLinearPart});
            // Shell property sets keep the nodal and the uniform moment on offer even when there
            // are no frames.
            if (!shells) withdrawKinds({loadNodalMoment, loadUniformMoment});
        }
        break;
    case 6: case 7: withdrawKinds(pointsAndMoments); break;
    case 51: case 52:
        withdrawKinds({loadNodalForce, loadPointForce, loadNodalMoment, loadPointMoment, loadUniformMoment, loadUniformPart,
                       loadLinearPart, loadParabolic, loadBodyForce, loadSelfStraining, loadThermal, loadCentrifugal});
        if (analysisSettings.activeAnalysisKind == elementPlaneFluid) withdrawKinds({loadHydrostaticZ});
        break;
    default: break;
    }
    if (isPreAndPostProcessingVariant())
        withdrawKinds({loadThermal, loadSelfStraining, loadCentrifugal, loadUniformPart, loadLinearPart});
    // These four positions have no kind behind them. Left on, each would add an entry with an
    // empty name to the list and shift the indexes after it.
    for (int16_t p : {9, 13, 17, 21}) loadKindAvailable[p] = 0;
}

// The user's change of kind, with the question for assigned sets and the update of the window.
// changeLoadKindApply does the work on the values.
void changeLoadKind(int16_t kind) {
    LoadSet* set = attributeSetTables.currentLoadSet;
    if (!set || kind < 0 || kind >= loadKindCount) return;
    if (set->objectCount > 0) {
        if (!askGenerateNewSet("The load type of an assigned set cannot be changed!", "A new load set is created.", 0)) {
            // The list already shows the declined kind, so it is put back to the kind of the set.
            selectKindAndDirection();
            if (!isProjectedAreaAllowed(set->loadKind, set->direction)) set->projectedArea = 0;
            return;
        }
        newLoadSetFromCurrent();
        set = attributeSetTables.currentLoadSet;
    }
    // A bilinear load needs its corner block, and other kinds give it up. This uses the set
    // fetched after a possible new one, so the old set keeps its corners.
    if (kind == loadBilinear) allocateCornerPoints(set);
    else set->cornerPoints = static_cast<LoadCornerPoints*>(releaseBlock(set->cornerPoints));
    // The kind must be in the set before the calls below, since each of them reads it from there.
    changeLoadKindApply(kind);
    startPickToolForLoadSet();
    fillDirectionList();
    showCornerChecks();
    layoutValueFields();
    // layoutValueFields clears the flag too, but returns early when there is no window.
    if (!isProjectedAreaAllowed(set->loadKind, set->direction)) set->projectedArea = 0;
    noteLoadEdit();
    redrawLoads();
}

// Gives the current set a kind and suitable values. The latest set with the same objects, kind and
// dynamic state serves as the model; if there is none, the values remembered for the kinds are
// used.
void changeLoadKindApply(int16_t kind) {
    LoadSet* set = attributeSetTables.currentLoadSet;
    if (!set) return;
    int16_t selection = pickState.highlightKind;
    // Runs from the end so that the latest match wins. The search can find the current set itself,
    // and nothing is copied in that case.
    for (int16_t i = (int16_t)(attributeSetTables.loadSetCount - 1); i >= 0; --i) {
        const LoadSet* other = attributeSetTables.loadSetTable[i];
        if (other->objectKind != selection || other->loadKind != kind || other->dynamicState != set->dynamicState) continue;
        set->loadKind = kind;
        if (other != set) std::memcpy(set->values, other->values, sizeof set->values);
        if (set->dynamicState == loadHarmonic && other != set) {
            set->harmonicStart = other->harmonicStart;
            set->harmonicEnd = other->harmonicEnd;
            set->harmonicFrequency = other->harmonicFrequency;
            set->harmonicDelay = other->harmonicDelay;
            std::memcpy(set->harmonicAmplitudes, other->harmonicAmplitudes, sizeof set->harmonicAmplitudes);
        } else if (set->dynamicState == loadTransient) {
            if (!set->stepTable) allocateStepTable(set);
            // The first step is made current and its time is set to 0 before another set's table
            // is copied over it.
            set->stepTable->currentStep = 0;
            set->stepTable->times[0] = 0.0;
            if (other != set) copyStepTable(other, set);
        }
        if (window()) {
            FillingControls filling;
            setTrackbarPosition(getDialogItem(window(), loadArrowSlider), arrowSliderPositionOf(getArrowGroupFactor(set)));
        }
        return;
    }
    int16_t old = set->loadKind;
    double* v = set->values;
    set->loadKind = kind;
    if (kind == loadBodyForce && old != loadBodyForce && set->dynamicState == loadStatic) {
        // A static body force starts as gravity: with a gravity of 9.81 the value becomes -9.81
        // along the set gravity direction.
        set->direction = analysisSettings.gravityDirection;
        v[0] = -modelFileState.gravityAcceleration;
    }
    KindMemory& m = lastKindValues;
    // The values of the old kind are saved before the new kind is filled in, since both use the
    // same array and the second switch overwrites it.
    switch (old) {
    case loadLinear: m.first = v[0], m.second = v[1]; break;
    case loadParabolic: m.first = v[0], m.second = v[1], m.third = v[2]; break;
    case loadBilinear: m.first = v[0], m.second = v[1], m.third = v[2], m.fourth = v[3]; break;
    // A uniform part load has its ends at indexes 2 and 3 and nothing to keep at index 1.
    case loadUniformPart: m.first = v[0], m.part[0] = v[2], m.part[1] = v[3]; break;
    case loadLinearPart: m.first = v[0], m.second = v[1], m.part[0] = v[2], m.part[1] = v[3]; break;
    case loadHydrostaticX: case loadHydrostaticY: case loadHydrostaticZ:
        m.first = v[0], m.second = v[1], m.hydrostatic[0] = v[2], m.hydrostatic[1] = v[3];
        break;
    case loadSelfStraining: m.straining[set->locationMode >= 0 && set->locationMode <= 2 ? set->locationMode : 0] = v[0]; break;
    case loadThermal: m.thermal[0] = v[0], m.thermal[1] = v[1], m.thermal[2] = v[2]; break;
    case loadNodalForce: case loadPointForce: case loadUniform: case loadNodalMoment: case loadPointMoment:
    case loadUniformMoment: case loadBodyForce: case loadCentrifugal:
        // After a static change to body force v[0] already holds the gravity value, so it is not
        // remembered as the last force or moment.
        if (!(kind == loadBodyForce && old != loadBodyForce && set->dynamicState == loadStatic)) m.first = v[0];
        break;
    default: break;
    }
    // Kinds that do not set v[0] here carry the old first value over. A uniform load of 5 turned
    // linear keeps 5 at end 1 and takes the remembered second value at end 2.
    switch (kind) {
    case loadPointForce: case loadPointMoment:
        // A new point load starts in the middle of its carrier in ratio mode, and at its start in
        // distance mode.
        v[1] = windowLocationMode == 1 ? 0.5 : 0.0;
        set->locationMode = windowLocationMode;
        break;
    case loadLinear: v[1] = m.second; break;
    case loadParabolic: v[1] = m.second, v[2] = m.third; break;
    case loadBilinear: v[1] = m.second, v[2] = m.third, v[3] = m.fourth; break;
    case loadUniformPart:
        v[0] = m.first, v[2] = m.part[0], v[3] = m.part[1];
        set->locationMode = windowLocationMode;
        break;
    case loadLinearPart:
        v[0] = m.first, v[1] = m.second, v[2] = m.part[0], v[3] = m.part[1];
        set->locationMode = windowLocationMode;
        break;
    case loadHydrostaticX: case loadHydrostaticY: case loadHydrostaticZ:
        v[1] = m.second, v[2] = m.hydrostatic[0], v[3] = m.hydrostatic[1];
        break;
    case loadSelfStraining:
        set->locationMode = windowStrainMode;
        v[0] = m.straining[windowStrainMode >= 0 && windowStrainMode <= 2 ? windowStrainMode : 0];
        break;
    case loadThermal: v[0] = m.thermal[0], v[1] = m.thermal[1], v[2] = m.thermal[2]; break;
    default: break;
    }
    // Example: a nodal force of 5 is changed to thermal, which saves 5, and a temperature of 20 is
    // typed. Changing back stores 20 with the thermal values and shows 5 again, not 20 as a force.
    if (old == loadLinear || old == loadParabolic || old == loadBilinear || old == loadLinearPart || old == loadUniformPart ||
        old == loadThermal || (old >= loadHydrostaticX && old <= loadHydrostaticZ) || old == loadSelfStraining) {
        // Kinds that keep their values show the remembered first value again.
        if (kind == loadNodalForce || kind == loadUniform || kind == loadNodalMoment || kind == loadUniformMoment ||
            kind == loadCentrifugal || kind == loadPointForce || kind == loadPointMoment)
            v[0] = m.first;
    }
    // Reached only when no earlier set matched. The time range, frequency and delay get starting
    // values, and the amplitudes take over the values chosen above.
    if (set->dynamicState == loadHarmonic) {
        set->harmonicStart = 0.0;
        set->harmonicEnd = 100000.0;
        set->harmonicFrequency = 1.0;
        set->harmonicDelay = 0.0;
        std::memcpy(set->harmonicAmplitudes, v, sizeof set->harmonicAmplitudes);
    } else if (set->dynamicState == loadTransient) {
        if (!set->stepTable) allocateStepTable(set);
        // storeCurrentStepValues writes to the current step, so step 0 is selected first and the
        // chosen values become the first row.
        set->stepTable->currentStep = 0;
        set->stepTable->times[0] = 0.0;
        storeCurrentStepValues(set);
    }
}

// ---------------------------------------------------------------------------
// Directions

void fillDirectionList() {
    LoadSet* set = attributeSetTables.currentLoadSet;
    if (!set) return;
    uint8_t* offer = loadDirectionAvailable;
    for (int16_t p = 0; p <= 11; ++p) offer[p] = p > 0 && p != 4 ? 1 : 0;
    // A reference into the set, so each assignment to d below changes the load's direction at
    // once.
    int16_t& d = set->direction;
    // Takes list positions, while correct below takes direction codes. From position 5 on the two
    // differ by 2, so withdraw(5, 6) goes with correct(3, 4).
    auto withdraw = [offer](int16_t from, int16_t to) {
        for (int16_t p = from; p <= to; ++p) offer[p] = 0;
    };
    auto correct = [&d](int16_t from, int16_t to, int16_t code) {
        if (d >= from && d <= to) d = code;
    };
    // Leaves Z as the only axis and forces it on the set. Other offered positions are untouched,
    // so callers withdraw those themselves.
    auto onlyZ = [&]() {
        offer[1] = offer[2] = 0;
        d = loadDirectionZ;
    };
    auto noZ = [&]() {
        offer[3] = 0;
        if (d == loadDirectionZ) d = loadDirectionX;
    };
    WindowRef list = window() ? getDialogItem(window(), loadDirectionList) : nullptr;
    if (isFlowVariant()) {
        for (int16_t p = 0; p <= 11; ++p) offer[p] = 0;
        bool three = analysisSettings.analysisDimension == 3;
        // A flow pressure acts at right angles to its carrier, so one entry remains: the surface
        // normal in three dimensions, the curve normal otherwise.
        offer[three ? 7 : 5] = 1;
        d = three ? loadNormalToSurface : loadNormalToCurve;
    } else {
        int16_t a = analysisSettings.activeAnalysisKind;
        bool planeOrFrame = a <= 2 || a == 6 || a == 8 || a == 22;
        switch (set->loadKind) {
        case loadNodalForce:
            withdraw(5, 6);
            withdraw(11, 11);
            correct(3, 4, loadDirectionX);
            correct(9, 9, loadDirectionX);
            if (a <= 2 || a == 6 || a == 8) noZ();
            else if (a == 3) onlyZ();
            break;
        case loadPointForce:
            withdraw(7, 11);
            correct(5, 9, loadDirectionX);
            if (a == 6 || a == 8 || a == 22) noZ();
            break;
        case loadUniform: case loadLinear: case loadParabolic: case loadBilinear: case loadUniformPart: case loadLinearPart:
            // Analysis kinds 4 and 5 keep the surface directions for distributed loads. The others
            // lose positions 7 to 11, and a set that used one of them goes to X.
            if (a != 4 && a != 5) {
                withdraw(7, 11);
                correct(5, 9, loadDirectionX);
            }
            if (planeOrFrame) noZ();
            else if (a == 3) onlyZ();
            break;
        case loadNodalMoment:
            withdraw(5, 11);
            correct(3, 9, loadDirectionX);
            if (a == 3) noZ();
            else if (a == 8 || a == 22) onlyZ();
            break;
        case loadPointMoment: case loadUniformMoment:
            withdraw(7, 11);
            correct(5, 9, loadDirectionX);
            if (a == 3) noZ();
            else if (a == 8 || a == 22) onlyZ();
            break;
        case loadBodyForce:
            withdraw(5, 11);
            // A body force with a direction that is no longer offered falls back to the gravity
            // direction instead of X.
            correct(3, 9, analysisSettings.gravityDirection);
            if (isPreAndPostProcessingVariant()) onlyZ();
            else if (planeOrFrame) noZ();
            else if (a == 3) onlyZ();
            break;
        case loadHydrostaticX: case loadHydrostaticY: case loadHydrostaticZ:
            if (planeOrFrame) {
                noZ();
                withdraw(7, 11);
                correct(5, 9, loadDirectionX);
            } else if (a == 3) {
                onlyZ();
                withdraw(7, 11);
            }
            break;
        case loadSelfStraining:
            // This kind and the next two offer exactly one entry, and the direction is set to
            // match it, so the selection at the end finds it.
            for (int16_t p = 1; p <= 11; ++p) offer[p] = p == 6;
            d = loadTangentToCurve;
            break;
        case loadThermal:
            for (int16_t p = 1; p <= 11; ++p) offer[p] = p == 11;
            d = loadNoDirection;
            break;
        case loadCentrifugal:
            for (int16_t p = 1; p <= 11; ++p) offer[p] = p == 1;
            d = loadDirectionX;
            break;
        default: break;
        }
        // A model of line elements has no surfaces, so the four surface directions go, whatever
        // the kind left on offer.
        if (analysisSettings.modelClass == modelLineElements) withdraw(7, 10);
    }
    if (!list) return;
    FillingControls filling;
    clearControlStrings(list);
    bool moment = isMomentKind(set->loadKind);
    static const char* const forceNames[12] = {"", "X Direction", "Y Direction", "Z Direction", "", "Normal to Curve",
                                               "Tangent to Curve", "Normal to Surface", "Surf Tangent @ X",
                                               "Surf Tangent @ Y", "Surf Tangent @ Z", "No Direction"};
    static const char* const momentNames[7] = {"", "X Axis", "Y Axis", "Z Axis", "", "Normal Axis", "Tangent Axis"};
    // The moment names end at position 6, so the test on p also keeps the index inside the array.
    // Later positions use the force names.
    for (int16_t p = 1; p <= 11; ++p)
        if (offer[p]) addControlString(list, moment && p <= 6 ? momentNames[p] : forceNames[p]);
    // Has to follow the filling, since the index counts the entries that were just added.
    int32_t index = listIndexOf(offer, positionOfDirection(d));
    if (index >= 0) setControlSelection(list, index);
}

bool isDirectionValidForObjects(int16_t direction) {
    const LoadSet* set = attributeSetTables.currentLoadSet;
    // An assigned set is judged by its own objects, an unassigned one by what the user is
    // selecting now.
    int16_t objects = set && set->objectCount > 0 ? set->objectKind : pickState.highlightKind;
    bool shellOrSolid = analysisSettings.activeAnalysisKind == elementShell || analysisSettings.activeAnalysisKind == elementSolid;
    bool planar = objects == loadObjectSurfaces || objects == loadObjectNodes || objects == loadObjectSurfaceElements ||
                  objects == loadObjectVolumeElements;
    bool volume = objects == loadObjectVolumes;
    bool line = objects == loadObjectCurves || objects == loadObjectLineElements;
    const char* notice = nullptr;
    // Directions along the axes have no case and are valid for each object kind. The texts name
    // the tool or direction that would work, so the branches must stay in step with the rules.
    switch (direction) {
    case loadNormalToCurve:
        if (planar)
            notice = shellOrSolid ? "Invalid load direction!  Activate curve selection tool.  Or, use 'Normal to Surface' direction."
                                  : "Invalid load direction!  Loads normal to the plane are not defined for this type of structural model.";
        else if (volume) notice = "Invalid load direction!  Normal loads cannot be applied to volume objects.";
        break;
    case loadTangentToCurve:
        if (planar)
            notice = shellOrSolid ? "Invalid load direction!  Use 'Surface Tangent' direction."
                                  : "Invalid load direction!  Loads tangent to the plane are not defined for 2-D structures.";
        else if (volume) notice = "Invalid load direction! Tangent loads cannot be applied to volume objects.";
        break;
    case loadNormalToSurface:
        if (volume) notice = "Invalid load direction!  Normal loads cannot be applied to volume objects.";
        else if (line) notice = "Invalid load direction!  Activate surface selection tool.  Or, use 'Normal to Curve' direction";
        break;
    case loadSurfaceTangentX: case loadSurfaceTangentY: case loadSurfaceTangentZ:
        if (volume) notice = "Invalid load direction!";
        else if (line) notice = "Invalid load direction!  Use 'Tangent to Curve' direction.";
        break;
    default: break;
    }
    if (notice) showNotice(notice);
    return !notice;
}

// Asks and checks before changing anything, so a refusal leaves the direction alone. The result
// tells whether the current set really has the new direction.
bool changeDirection(int16_t direction) {
    if (direction < 0 || !attributeSetTables.currentLoadSet) return false;
    if (!confirmDiscardResults(0, "Changing the load direction", 0)) return false;
    if (!confirmEditAssignedSet() || !isDirectionValidForObjects(direction)) return false;
    forAssignedLoads([direction](LoadSet* set) {
        if (direction == loadNoDirection) return;
        // Volumes have no normal or tangent to a curve, so such sets keep their direction while
        // others of the same assignment change.
        if ((direction == loadNormalToCurve || direction == loadTangentToCurve) && set->objectKind == loadObjectVolumes) return;
        set->direction = direction;
    });
    // Fetched after the confirmation, which may have put a new set in place of the old one.
    LoadSet* set = attributeSetTables.currentLoadSet;
    {
        FillingControls filling;
        if (isProjectedAreaAllowed(set->loadKind, set->direction)) enableDialogItem(window(), loadProjectedArea);
        else {
            disableDialogItem(window(), loadProjectedArea);
            set->projectedArea = 0;
            setCheckBox(window(), loadProjectedArea, false);
        }
    }
    // Runs after the projected area box was set by kind and direction, so that a generated set
    // ends with its controls disabled.
    enableGreenhouseLoadControls(findLoadSetIndex(set));
    selectionState.undoAvailable = 1;
    noteLoadEdit();
    redrawLoads();
    // The sets can skip the change above, and comparing the direction reports that to the caller,
    // which then restores the list.
    return set->direction == direction;
}

bool isProjectedAreaAllowed(int16_t kind, int16_t direction) {
    if (isFlowVariant()) return false;
    // Relies on the order of the kind codes: uniform to linear part, and hydrostatic X to Z, must
    // each stay one unbroken range.
    bool distributed = (kind >= loadUniform && kind <= loadLinearPart) || (kind >= loadHydrostaticX && kind <= loadHydrostaticZ);
    return distributed && direction >= loadDirectionX && direction <= loadDirectionZ;
}

// ---------------------------------------------------------------------------
// Editing

void newLoadSetFromCurrent() {
    // The append runs while the old set is still current, and only then does the new one take its
    // place.
    LoadSet* set = appendLoadSet();
    attributeSetTables.currentLoadSet = set;
    // With the marks cleared, the next sign change or swap acts on the new set and leaves the sets
    // of the last assignment alone.
    for (int16_t i = 0; i < attributeSetTables.loadSetCount; ++i)
        attributeSetTables.loadSetTable[i]->inLastAssignment = 0;
    if (window()) {
        showNumberList();
        refreshLoadConditionWindow();
    }
    redrawLoads();
}

void selectLoadSetByIndex(int32_t index) {
    if (index < 0 || index >= attributeSetTables.loadSetCount) return;
    attributeSetTables.currentLoadSet = attributeSetTables.loadSetTable[index];
    for (int16_t i = 0; i < attributeSetTables.loadSetCount; ++i)
        attributeSetTables.loadSetTable[i]->inLastAssignment = 0;
    refreshLoadConditionWindow();
    refreshStageWindow();
    redrawLoads();
    // Choosing a set ends the chance to undo the last edit.
    selectionState.undoAvailable = 0;
}

// True means that the edit may go ahead, though possibly on another set: a new one has become
// current if the user asked for it. Callers must read currentLoadSet again after this.
bool confirmEditAssignedSet() {
    LoadSet* set = attributeSetTables.currentLoadSet;
    if (!set) return false;
    if (set->editWithoutAsking) return true;
    switch (askBeforeChangingAssignedSet("This load set has been assigned.", "The assigned load conditions are changed.")) {
    // The permission lasts until the next window refresh sets the flag anew, so the user is not
    // asked at each typed character.
    case 1: set->editWithoutAsking = 1; return true;
    case 2:
        newLoadSetFromCurrent();
        return true;
    default: return false;
    }
}

bool setLoadSetValue(double& slot, double value) {
    // The change is measured against the larger magnitude. From 1000 to 1000.0005 is within the
    // allowed 0.001 and is ignored, while 1000.01 is stored. Two numbers no larger than 1e-5 count
    // as equal.
    double larger = std::fmax(std::fabs(slot), std::fabs(value));
    bool differ = larger > 1e-5 && std::fabs(slot - value) > 1e-6 * larger;
    if (!differ) return false;
    slot = value;
    noteLoadEdit();
    return true;
}

namespace {

void negateLoadValues(LoadSet* set) {
    int16_t kind = set->loadKind;
    // Only load magnitudes change sign. Column 1 of a point load is its location, and columns 2
    // and 3 of partial and hydrostatic loads are positions, so these are left out.
    bool columns[4] = {true, kind != loadPointForce && kind != loadPointMoment, kind == loadParabolic || kind == loadBilinear,
                       kind == loadBilinear};
    for (int16_t k = 0; k < 4; ++k) {
        if (!columns[k]) continue;
        set->values[k] = -set->values[k];
        // The amplitudes and the step rows turn over with the values, because a refresh copies
        // them back and would undo the change otherwise.
        set->harmonicAmplitudes[k] = -set->harmonicAmplitudes[k];
        if (set->stepTable)
            for (int16_t s = 0; s < set->stepTable->stepCount; ++s) set->stepTable->rows[s][k] = -set->stepTable->rows[s][k];
    }
}

void exchangeColumns(LoadSet* set, int16_t a, int16_t b, bool amplitudes) {
    std::swap(set->values[a], set->values[b]);
    if (amplitudes) std::swap(set->harmonicAmplitudes[a], set->harmonicAmplitudes[b]);
    // Exchanges the columns in each step, so the swap holds for the whole series and not just the
    // step on screen.
    if (set->stepTable)
        for (int16_t s = 0; s < set->stepTable->stepCount; ++s) std::swap(set->stepTable->rows[s][a], set->stepTable->rows[s][b]);
}

// Measures a position from the other end: on a length of 10, 3 becomes 7, and with length 1 a
// ratio of 0.3 becomes 0.7. Applying it twice gives the first position again.
void mirrorColumn(LoadSet* set, int16_t k, double length) {
    set->values[k] = length - set->values[k];
    set->harmonicAmplitudes[k] = length - set->harmonicAmplitudes[k];
    if (set->stepTable)
        for (int16_t s = 0; s < set->stepTable->stepCount; ++s) set->stepTable->rows[s][k] = length - set->stepTable->rows[s][k];
}

}  // namespace

void negateAssignedLoads() {
    forAssignedLoads(negateLoadValues);
    selectionState.undoAvailable = 1;
    noteLoadEdit();
    redrawLoads();
}

void swapAssignedLoadEnds() {
    // Shared by the calls for all the sets of an assignment, so the notice appears once and not
    // for each set.
    bool noticeShown = false;
    forAssignedLoads([&noticeShown](LoadSet* set) {
        switch (set->loadKind) {
        case loadPointForce: case loadPointMoment:
            // A ratio can be mirrored without knowing the carrier, so this works for unassigned
            // sets and for sets on several objects as well.
            if (set->locationMode == 1) {
                mirrorColumn(set, 1, 1.0);
            } else if (set->inLastAssignment && set->objectCount == 1) {
                // A distance needs the length of its carrier, which exists for a single object
                // only. An unassigned distance load stays as it is.
                mirrorColumn(set, 1, carrierLength(set));
            } else if (set->inLastAssignment && set->objectCount > 1 && !noticeShown) {
                showNotice("Reference distance of multiple loads cannot be changed!");
                noticeShown = true;
            }
            break;
        case loadLinear: exchangeColumns(set, 0, 1, true); break;
        // The ends change places and the value at the center, index 1, stays.
        case loadParabolic: exchangeColumns(set, 0, 2, true); break;
        case loadUniformPart: exchangeColumns(set, 2, 3, false); break;
        case loadLinearPart:
            exchangeColumns(set, 0, 1, false);
            exchangeColumns(set, 2, 3, false);
            break;
        default: break;
        }
    });
    selectionState.undoAvailable = 1;
    noteLoadEdit();
    redrawLoads();
}

// The action behind a click on a value label. Self-straining moves through its three forms, point
// and partial loads change between ratio and distance, and other kinds return without a change.
void toggleLocationMode() {
    LoadSet* set = attributeSetTables.currentLoadSet;
    if (!set) return;
    int16_t kind = set->loadKind;
    if (kind == loadSelfStraining) {
        int16_t old = windowStrainMode >= 0 && windowStrainMode <= 2 ? windowStrainMode : 0;
        // Goes 0, 1, 2 and back to 0. The number of the form being left is saved and the one last
        // used in the next form is put in its place, since a force makes no sense as a strain.
        windowStrainMode = (int16_t)((old + 1) % 3);
        lastKindValues.straining[old] = set->values[0];
        set->values[0] = lastKindValues.straining[windowStrainMode];
        set->locationMode = windowStrainMode;
    } else if (usesLocation(kind)) {
        // Several carriers can differ in length, so there is no single factor to convert the
        // positions with.
        if (set->objectCount > 1) {
            showNotice("The location mode of multiple loads cannot be changed!");
            return;
        }
        bool toRatio = set->locationMode != 1;
        windowLocationMode = toRatio ? 1 : 0;
        set->locationMode = windowLocationMode;
        double length = carrierLength(set);
        bool point = kind == loadPointForce || kind == loadPointMoment;
        // A point load lies at the same spot after conversion, so it is redrawn only if its
        // position had to be corrected below. Partial loads are redrawn in any case.
        bool redraw = !point;
        for (int16_t k : {1, 2, 3}) {
            // A point load has its position at index 1, a partial load has its ends at 2 and 3.
            // Index 1 of a linear part load is an intensity and must not be converted.
            if (point ? k != 1 : k == 1) continue;
            double& v = set->values[k];
            if (set->objectCount == 1 && length > 0.0) {
                // On a carrier of length 8 a distance of 2 becomes the ratio 0.25, and going back
                // gives 2 again.
                double converted = toRatio ? v / length : v * length;
                double cap = toRatio ? 1.0 : length;
                // A position beyond the end is moved to the end: a distance of 10 on a length of 8
                // would give 1.25 and is stored as 1.
                if (converted > cap) converted = cap, redraw = true;
                v = converted;
            } else if (point) {
                // Without a carrier length a point position cannot be converted and restarts at 0.
                // The ends of a partial load keep their numbers.
                v = 0.0;
                redraw = true;
            }
            if (v < 0.0) v = 0.0, redraw = true;
        }
        if (redraw) redrawLoads();
    } else {
        return;
    }
    // Labels and units depend on the mode, so the fields are written again after the change.
    layoutValueFields();
}
