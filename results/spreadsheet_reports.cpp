// Spreadsheet reports: the model data and result sheets of the stage workbooks.
// LEAST: the greenhouse design and cost books are not written yet.
#include "results/spreadsheet_reports.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/field_loads.h"
#include "analysis/elements/line_elements.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/connectivity_sets.h"
#include "attributes/records/dynamic_motion_sets.h"
#include "attributes/records/element_types.h"
#include "attributes/records/in_situ_stress.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_set_records.h"
#include "attributes/records/property_values.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_area_reader.h"
#include "results/result_items.h"
#include "model/result_area_writer.h"
#include "model/result_groups.h"
#include "model/stage_table.h"
#include "model/work_lists.h"
#include "platform/notices.h"
#include "platform/product_variants.h"
#include "platform/progress_panel.h"
#include "platform/reporting.h"
#include "results/deformed_shape.h"
#include "results/result_reports.h"
#include "results/result_windows.h"
#include "results/result_steps.h"
#include "results/spreadsheet_book.h"
#include "results/step_ranges.h"
#include "results/unit_system.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

// One record for the whole program, built at the first call. It carries the choices of what to
// export, read by the sheet writers below, and the count of range items written, which
// writeResultSheetsOf sets back to 0 before a range book and advanceRangeProgress raises.
SpreadsheetExportRecord& spreadsheetExport() {
    static SpreadsheetExportRecord record;
    return record;
}

namespace {

// Unit records of the result unit table.
constexpr int16_t forceUnit = 1, lengthUnit = 2, momentUnit = 5, stressUnit = 12, velocityUnit = 20, accelerationUnit = 21,
                  rotationUnit = 38, angularVelocityUnit = 39, angularAccelerationUnit = 40, temperatureUnit = 31,
                  heatFluxUnit = 29, flowVelocityUnit = 23, porePressureUnit = 10, convectionUnit = 26;
// Rows 0 to 2 belong to writeSheetHeader. Headings take row 3 and their units row 4, so a heading
// without a unit has to cover both. Rows count from zero here: data from row 5 on is what Excel
// shows from row 6.
constexpr int32_t headingRow = 3, unitRow = 4, firstDataRow = 5;

// Looked up at each use because createWorkbook makes new formats for every book; a format kept
// from an earlier book points into freed memory.
const SheetFormats& fmt() { return spreadsheetBook().formats; }

// A heading in row 3 that spans rows 3 and 4.
void tallHeading(int16_t column, const char* text) {
    mergeCells(headingRow, unitRow, column, column, fmt().columnHeading);
    writeCellText(headingRow, column, text, fmt().columnHeading);
}

// Value headings from a column: the unit of each under it when units are on, else each
// heading over both rows.
void valueHeadings(int16_t column, const std::vector<const char*>& texts, const std::vector<int16_t>& units) {
    // A unit index of -1, or a missing one, gives the heading both rows even with units on. From
    // column 1 with U, V and Theta in units {2, 2, 38}, the names go to row 3 of columns 1 to 3
    // and the bracketed units below them in row 4.
    for (size_t k = 0; k < texts.size(); ++k) {
        const int16_t c = (int16_t)(column + k);
        if (currentUnitSystem.unitsOn && k < units.size() && units[k] >= 0) {
            writeCellText(headingRow, c, texts[k], fmt().columnHeading);
            writeUnitHeading(unitRow, c, resultUnitTable[units[k]]);
        } else {
            tallHeading(c, texts[k]);
        }
    }
}

// The range copies of one item: entry k holds the values of the k-th step of the range.
struct StepCopies {
    // A step that could not be loaded keeps its place with an empty copy, which valueOf reads as
    // no number, so its rows appear with blank cells.
    std::vector<int16_t> steps;
    std::vector<std::vector<double>> values;
};

// Where the rows of a sheet read: the loaded step, or every step of a range.
struct RowSource {
    // Null means that values come straight from the result buffer, so the buffer must still hold
    // the item while the rows are written. The copies pointed to belong to withItem and last until
    // its writer returns.
    const StepCopies* range = nullptr;
    bool ranged() const { return range != nullptr; }
};

// ---- Model data -------------------------------------------------------------------

bool isLineKind() { return isLineElementKindCode(analysisSettings.activeAnalysisKind); }

// writeAnalysisTypeBlock fills row 3, row 4 is merged but left empty as a gap, and the counts
// follow from row 5. Each label is merged over columns 0 to 3 and its number stands in column 4,
// where no merge covers it.
void writeInfoSheet() {
    addSheet("INFO");
    writeSheetHeader("Project Information", 1);
    writeAnalysisTypeBlock();
    const AttributeSetTables& a = attributeSetTables;
    const std::pair<const char*, double> rows[] = {
        {"Number of nodes", modelTables.nodeCount},
        {"Number of elements", modelTables.elementCount},
        {"Total degrees of freedom", totalDofCount},
        {"Structure boundary conditions", a.boundarySetCount},
        {"Heat boundary conditions", a.fieldConditionTables[0].count},
        {"Initial heat boundary conditions", a.fieldConditionTables[1].count},
        {"Number of excess pore-pressure sets", a.fieldConditionTables[2].count},
        {"Number of property sets", a.propertySetCount},
        {"Number of load conditions", a.loadSetCount},
        {"Number of dynamic motions", a.dynamicMotionSetCount}};
    mergeCells(4, 4, 0, 3, fmt().label);
    int32_t row = firstDataRow;
    for (const auto& r : rows) {
        mergeCells(row, row, 0, 3, fmt().label);
        writeCellText(row, 0, r.first, fmt().label);
        writeCellNumber(row, 4, r.second, fmt().label);
        ++row;
    }
}

// A family of one kind of physics has one boundary set number a node; the others list a structural
// and a heat set side by side. writeNodeSheet picks the headings with this test and the cells with
// a switch of the same cases, so a new family has to be entered in both.
bool listsOneSetColumn() {
    switch (analysisSettings.analysisFamily) {
    case analysisStructural: case analysisHeat: case analysisSeepage: return true;
    default: return false;
    }
}

void writeNodeSheet() {
    addSheet("NODE");
    writeSheetHeader("Nodal Coordinates and Boundary Assignment", 1);
    // With two dimensions the coordinates take columns 1 and 2 and the boundary numbers column 3,
    // or 3 and 4; with three they move one to the right.
    const int16_t n = analysisSettings.analysisDimension == 3 ? 3 : 2;
    tallHeading(0, "Node No.");
    static const char* const axes[] = {"X", "Y", "Z"};
    valueHeadings(1, std::vector<const char*>(axes, axes + n), std::vector<int16_t>((size_t)n, lengthUnit));
    const bool one = listsOneSetColumn();
    if (one) {
        mergeCells(headingRow, unitRow, (int16_t)(n + 1), (int16_t)(n + 1), fmt().columnHeading);
        writeCellText(headingRow, (int16_t)(n + 1), "Boundary", fmt().columnHeading);
    } else {
        mergeCells(headingRow, headingRow, (int16_t)(n + 1), (int16_t)(n + 2), fmt().columnHeading);
        writeCellText(headingRow, (int16_t)(n + 1), "Boundary Set No.", fmt().columnHeading);
        writeCellText(unitRow, (int16_t)(n + 1), "Structure", fmt().columnHeading);
        writeCellText(unitRow, (int16_t)(n + 2), "Heat", fmt().columnHeading);
    }
    // A number of 0 or less means no set: the cell stays empty, or holds -1 when reportNoHeading
    // is on. writeElementSheet treats the property number alike.
    auto setCell = [](int32_t row, int16_t column, int number) {
        if (number > 0) writeCellNumber(row, column, number, fmt().keyCol1);
        else if (ReportOptions.reportNoHeading) writeCellNumber(row, column, -1, fmt().keyCol1);
    };
    // The row moves on only for nodes that are reported, while column 0 gives the node's place in
    // the model. With nodes 1 and 3 reported, rows 5 and 6 show 1 and 3.
    int32_t row = firstDataRow;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* node = modelTables.nodeTable[i];
        if (!isNodeReported(node)) continue;
        writeCellNumber(row, 0, i + 1, fmt().keyCol1);
        for (int16_t k = 0; k < n; ++k) writeCellNumber(row, (int16_t)(k + 1), node->coordinates[k], fmt().data);
        switch (analysisSettings.analysisFamily) {
        case analysisStructural: setCell(row, (int16_t)(n + 1), printedBoundarySetNumber(node->boundarySet)); break;
        case analysisHeat: case analysisSeepage: setCell(row, (int16_t)(n + 1), printedFieldSetNumber(node->fieldSetA)); break;
        default:
            setCell(row, (int16_t)(n + 1), printedBoundarySetNumber(node->boundarySet));
            setCell(row, (int16_t)(n + 2), printedFieldSetNumber(node->fieldSetA));
            break;
        }
        ++row;
    }
}

bool isMemberKind() {
    switch (analysisSettings.activeAnalysisKind) {
    case elementTruss2d: case elementTruss3d: case elementFrame2d: case elementFrame3d: return true;
    default: return false;
    }
}

void writeElementSheet() {
    addSheet("ELEM");
    // The widest element sets how many node columns there are, and elements left out of the report
    // count too. If the most is 4, nodes use columns 3 to 6 and a member's connectivity number
    // goes to column 7.
    int16_t most = 0;
    for (int32_t i = 0; i < modelTables.elementCount; ++i) most = std::max<int16_t>(most, (int16_t)modelTables.elementTable[i]->nodeCount);
    writeSheetHeader("Element and Property Assignment", 1);
    tallHeading(0, "Element No.");
    tallHeading(1, "Element Type");
    tallHeading(2, "Property No.");
    if (most >= 1) mergeCells(headingRow, headingRow, 3, (int16_t)(most + 2), fmt().columnHeading);
    writeCellText(headingRow, 3, "Node No.", fmt().columnHeading);
    for (int16_t k = 1; k <= most; ++k) writeCellNumber(unitRow, (int16_t)(k + 2), k, fmt().columnHeading);
    const bool members = isMemberKind();
    int32_t row = firstDataRow;
    for (int32_t i = 0; i < modelTables.elementCount; ++i) {
        const Element* e = modelTables.elementTable[i];
        if (!isElementReported(e)) continue;
        const PropertySet* set = getPropertySetOfObject(e);
        writeCellNumber(row, 0, i + 1, fmt().keyCol0);
        writeCellText(row, 1, getElementTypeName(e, set), fmt().keyCol0);
        const int number = printedPropertySetNumber(set);
        if (number > 0) writeCellNumber(row, 2, number, fmt().keyCol1);
        else if (ReportOptions.reportNoHeading) writeCellNumber(row, 2, -1, fmt().keyCol1);
        for (int32_t k = 0; k < e->nodeCount; ++k) writeCellNumber(row, (int16_t)(k + 3), e->nodes[k]->index + 1, fmt().keyCol1);
        // The column is counted from the widest element, not from this one, so the connectivity
        // numbers stay below each other. A member without a connectivity set leaves the cell
        // empty.
        if (members && e->connectivitySet)
            writeCellNumber(row, (int16_t)(most + 3), printedConnectivitySetNumber(e->connectivitySet), fmt().keyCol1);
        ++row;
    }
}

// The degree-of-freedom headings of the boundary sets, with their translations first.
bool boundaryHeadings(std::vector<const char*>* texts, int16_t* translations) {
    // translations tells how many of the leading headings are lengths; the rest take the rotation
    // unit. Line elements in a plane model, or frames and shells in a solid one, add rotations, so
    // lineMemberType and shellsInSolidModel must be settled before the export starts. Shells in a
    // solid model use the first five names. An unknown kind returns false and gets no value
    // headings.
    static const char* const six[] = {"U", "V", "W", "Theta X", "Theta Y", "Theta Z"};
    auto set = [&](std::initializer_list<const char*> t, int16_t moving) {
        texts->assign(t);
        *translations = moving;
        return true;
    };
    switch (analysisSettings.activeAnalysisKind) {
    case elementPlaneStress: case elementPlaneStrain:
        return lineMemberType == elementFrame2d ? set({"U", "V", "Theta"}, 2) : set({"U", "V"}, 2);
    case elementAxisymmetric:
        return lineMemberType == elementAxisymmetricShell ? set({"U", "V", "Theta"}, 2) : set({"U", "V"}, 2);
    case elementPlate: return set({"W", "Theta X", "Theta Y"}, 1);
    case elementShell: case elementFrame3d: texts->assign(six, six + 6), *translations = 3; return true;
    case elementSolid:
        if (lineMemberType == elementFrame3d) return texts->assign(six, six + 6), *translations = 3, true;
        if (shellsInSolidModel) return texts->assign(six, six + 5), *translations = 3, true;
        return set({"U", "V", "W"}, 3);
    case elementTruss2d: return set({"U", "V"}, 2);
    case elementTruss3d: return set({"U", "V", "W"}, 3);
    case elementFrame2d: case elementAxisymmetricShell: return set({"U", "V", "Theta"}, 2);
    default: return false;
    }
}

void writeBoundarySheet() {
    addSheet("BOUND");
    writeSheetHeader("Boundary Condition Sets", 1);
    std::vector<const char*> texts;
    int16_t translations = 0;
    // Merged even for a kind without headings, so column 0 keeps its heading frame while its text
    // is left out.
    mergeCells(headingRow, unitRow, 0, 0, fmt().columnHeading);
    if (boundaryHeadings(&texts, &translations)) {
        writeCellText(headingRow, 0, "Set No.", fmt().columnHeading);
        std::vector<int16_t> units;
        for (size_t k = 0; k < texts.size(); ++k) units.push_back((int16_t)k < translations ? lengthUnit : rotationUnit);
        valueHeadings(1, texts, units);
    }
    // The smaller count holds: a model may have fewer components a node than a boundary set has
    // room for, and no set is read beyond boundaryDofLimit.
    const int16_t cells = std::min<int16_t>(analysisSetup.maxNodeDofCount, boundaryDofLimit);
    for (int16_t s = 0; s < attributeSetTables.boundarySetCount; ++s) {
        const BoundarySet* set = attributeSetTables.boundarySetTable[s];
        const int32_t row = firstDataRow + s;
        writeCellNumber(row, 0, s + 1, fmt().keyCol0);
        for (int16_t k = 0; k < cells; ++k) {
            // A value too small to matter is shown as the bare word. A fixed value of 0 gives
            // "Fixed" and a prescribed 0.005 gives "5.000e-03(Fixed)" behind two spaces of
            // padding. The limits differ: 1e-9 is still printed for a fixed component but reads
            // "Free" for a free one.
            const double v = set->dofValue[k];
            char text[48];
            // A value that is no number is never below the threshold.
            if (!set->dofFree[k]) {
                if (std::fabs(v) < 1e-35) std::snprintf(text, sizeof text, "Fixed");
                else std::snprintf(text, sizeof text, "%11.3e(Fixed)", v);
            } else {
                if (std::fabs(v) < 1e-6) std::snprintf(text, sizeof text, "Free");
                else std::snprintf(text, sizeof text, "%11.3e(Free)", v);
            }
            writeCellText(row, (int16_t)(k + 1), text, fmt().keyCol0);
        }
    }
}

// The parameter headings of a property set, with the unit record of each (-1 none).
struct PropertyColumn {
    const char* text;
    int16_t unit;
};
constexpr int16_t modulusUnit = 12, noUnit = 0, unitWeightUnit = 15, expansionUnit = 16, areaUnit = 3,
                  secondMomentUnit = 4, degreeUnit = 7, conductivityUnit = 30, permeabilityUnit = 23;

// Headings and values meet only by position: writePropertyGroupHeading puts entry k in column 3 +
// k and writePropertySetRow puts the k-th extracted value in the same column. A change in the
// order of a list here therefore shifts headings against values. A combination that no case covers
// returns an empty list, and the set's values then stand without headings.
std::vector<PropertyColumn> propertyColumns(const PropertySet* set) {
    const PropertyColumn E{"Elastic Modulus", modulusUnit}, nu{"Poisson' Ratio", noUnit}, t{"Thickness", lengthUnit},
        w{"UnitWeight", unitWeightUnit}, alpha{"Thermal Coefficient", expansionUnit}, yield{"Yield Strength", stressUnit},
        tension{"Tensile Strength", stressUnit}, hardening{"Hardening Factor", modulusUnit},
        cohesion{"Cohesion Coefficient", stressUnit}, unloading{"Unloading Factor", noUnit}, phi{"Friction Angle", degreeUnit},
        k0{"Soil Press. Coeff.", noUnit}, Ex{"Elastic Modulus(X)", modulusUnit}, Ey{"Elastic Modulus(Y)", modulusUnit},
        area{"Section Area", areaUnit};
    const int16_t type = set->elementType, model = set->materialModel;
    const bool isotropic = set->choiceFlag != 0;
    auto among = [](int16_t v, std::initializer_list<int16_t> list) { return std::find(list.begin(), list.end(), v) != list.end(); };
    // The first matching case wins. In this case and the two after it, a set that is not isotropic
    // is taken before the material model is looked at, so it gets its directional moduli whatever
    // its model.
    if (among(type, {0, 3, 4})) {
        if (!isotropic) return {Ex, Ey, nu, t, w, alpha};
        if (among(model, {1, 2, 19, 20, 21, 22, 23, 24})) return {E, nu, t, w, alpha};
        if (among(model, {3, 4, 7, 8})) return {E, nu, t, yield, tension, hardening, w, alpha};
        if (among(model, {5, 6, 9, 10})) return {E, nu, t, cohesion, tension, hardening, unloading, phi, k0, w, alpha};
        return {};
    }
    if (among(type, {1, 2}) && !isotropic) return {Ex, Ey, nu, w, alpha};
    if (type == elementSolid && !isotropic)
        return {Ex, Ey, {"Elastic Modulus(Z)", modulusUnit}, {"Poisson' Ratio(X)", noUnit}, {"Poisson' Ratio(Y)", noUnit},
                {"Poisson' Ratio(Z)", noUnit}, w, alpha};
    if (among(type, {1, 2, 5})) {
        if (among(model, {1, 19, 21, 23})) {
            // A slope stability analysis appends cohesion, friction angle and soil pressure
            // coefficient behind the elastic values, so the first four columns mean the same in
            // both layouts.
            if (isGeotechnicalSlopeStability()) return {E, nu, w, alpha, cohesion, phi, k0};
            return {E, nu, w, alpha};
        }
        if (among(model, {3, 7})) return {E, nu, yield, tension, hardening, w, alpha};
        if (among(model, {5, 9})) return {E, nu, cohesion, tension, hardening, unloading, phi, k0, w, alpha};
        return {};
    }
    const std::vector<PropertyColumn> Q = {E, area, {"Moment Inertia (I)", secondMomentUnit}, w, alpha};
    const std::vector<PropertyColumn> R = {E, {"Poison' Ratio", noUnit}, area, {"Moment Inertia (Iy)", secondMomentUnit},
                                           {"Moment Inertia (Iz)", secondMomentUnit}, {"Moment Inertia (Jx)", secondMomentUnit},
                                           w, alpha, {"Principal Angle", degreeUnit}};
    if (among(type, {6, 7, 18})) return {E, area, w, alpha};
    if (among(type, {8, 22})) return Q;
    if (type == elementFrame3d) return R;
    // These types occur in the plane and in space; the model's dimension decides between one
    // moment of inertia and the three of a space member with its principal angle.
    if (among(type, {19, 34})) return analysisSettings.analysisDimension == 2 ? Q : R;
    if (among(type, {10, 11})) return {{"Conduction Coeff.(Kx)", conductivityUnit}, {"Conduction Coeff.(Ky)", conductivityUnit}};
    if (type == elementVolumeHeat)
        return {{"Conduction Coeff.(Kx)", conductivityUnit}, {"Conduction Coeff.(Ky)", conductivityUnit},
                {"Conduction Coeff.(Kz)", conductivityUnit}};
    if (type == elementLineHeat) return {{"Conduction Coeff. (K)", conductivityUnit}};
    if (among(type, {13, 14, 30, 31}))
        return {{"Permiability Coe.(Kx)", permeabilityUnit}, {"Permiability Coe.(Ky)", permeabilityUnit}};
    if (among(type, {15, 32, 33}))
        return {{"Permiability Coe.(Kx)", permeabilityUnit}, {"Permiability Coe.(Ky)", permeabilityUnit},
                {"Permiability Coe.(Kz)", permeabilityUnit}};
    if (type == elementSlipBar) return {E, {"Bonding Modulus", modulusUnit}, area, {"Bonding Perimeter", lengthUnit}};
    if (among(type, {16, 23, 25, 26})) return {E, {"Shear Modulus", modulusUnit}, {"Gap", lengthUnit}, t};
    return {};
}

// The headings of the group that a set opens: every group gets its own heading row above
// its first set, so no range is merged twice and no layout overlaps another.
int32_t writePropertyGroupHeading(int32_t row, const PropertySet* set) {
    // Returns the first row under the two it fills. Columns 0 to 2 are the same for every group;
    // what follows them depends on the set that opens the group.
    const int32_t below = row + 1;
    for (int16_t c = 0; c < 3; ++c) mergeCells(row, below, c, c, fmt().columnHeading);
    writeCellText(row, 0, "Set No.", fmt().columnHeading);
    writeCellText(row, 1, "Name", fmt().columnHeading);
    writeCellText(row, 2, "Material Model", fmt().columnHeading);
    // Such a set brings its own headings: the upper row is merged over as many columns as it has
    // items and the names go below, up to namedValueLimit of them. A missing name is written as an
    // empty text, which keeps the framed cell.
    if (set->materialModel == 30) {
        if (set->itemCount >= 1) mergeCells(row, row, 3, (int16_t)(2 + set->itemCount), fmt().columnHeading);
        for (int16_t k = 0; k < set->itemCount && k < namedValueLimit; ++k)
            writeCellText(below, (int16_t)(3 + k), set->namedValueNames[k] ? set->namedValueNames[k] : "", fmt().columnHeading);
        return row + 2;
    }
    const std::vector<PropertyColumn> columns = propertyColumns(set);
    for (size_t k = 0; k < columns.size(); ++k) {
        const int16_t c = (int16_t)(3 + k);
        if (currentUnitSystem.unitsOn) {
            writeCellText(row, c, columns[k].text, fmt().columnHeading);
            writeUnitHeading(below, c, resultUnitTable[columns[k].unit]);
        } else {
            mergeCells(row, below, c, c, fmt().columnHeading);
            writeCellText(row, c, columns[k].text, fmt().columnHeading);
        }
    }
    return row + 2;
}

void writePropertySetRow(int32_t row, int16_t index, PropertySet* set) {
    char model[64] = "";
    getMaterialModelReportName(set, model);
    writeCellNumber(row, 0, index + 1, fmt().keyCol0);
    writeCellText(row, 1, set->name, fmt().keyCol1);
    writeCellText(row, 2, model, set->materialModel == 30 ? fmt().data : fmt().keyCol1);
    double values[storedValueListLength] = {};
    // The local list has storedValueListLength places, so the count is cut to it before a value is
    // read back from the list.
    const int16_t count = std::min<int16_t>(set->itemCount, storedValueListLength);
    if (set->materialModel == 30) {
        extractPropertyValues(set, values, 0);
        for (int16_t k = 0; k < count; ++k) writeCellNumber(row, (int16_t)(3 + k), values[k], fmt().keyCol0);
        return;
    }
    extractPropertyValues(set, values, 0);
    for (int16_t k = 0; k < count; ++k) writeCellNumber(row, (int16_t)(3 + k), values[k], fmt().data);
    // A set with dry values gets a second run of numbers directly behind the first. With 7 items
    // the first run fills columns 3 to 9 and the dry values 10 to 16.
    if (set->dryValuesPresent) {
        extractPropertyValues(set, values, 1);
        for (int16_t k = 0; k < count; ++k) writeCellNumber(row, (int16_t)(3 + count + k), values[k], fmt().data);
    }
}

// Like sets (element type, material model, isotropy) together, in the order of their
// first set; the headings of the first group stand in rows 3 and 4, each later group's
// in the two rows above its sets.
void writePropertySheet() {
    addSheet("PROP");
    writeSheetHeader("Element Property Sets", 1);
    const int16_t count = attributeSetTables.propertySetCount;
    std::vector<uint8_t> listed((size_t)count, 0);
    int32_t row = headingRow;
    bool first = true;
    // Each pass takes the first unlisted set as leader and lists the sets that match it; a pass
    // without a leader ends the loop. Sets A, B, A come out in two passes as numbers 1, 3 and 2,
    // in rows 5, 6 and 10: the second group starts after one blank row with headings in rows 8 and
    // 9. Empty table entries are passed over and never marked.
    for (;;) {
        int16_t leader = -1;
        for (int16_t i = 0; i < count; ++i) {
            PropertySet* set = attributeSetTables.propertySetTable[i];
            if (listed[(size_t)i] || !set) continue;
            const PropertySet* key = leader >= 0 ? attributeSetTables.propertySetTable[leader] : nullptr;
            const bool own = set->materialModel == 30;
            if (!own && key && (set->elementType != key->elementType || set->materialModel != key->materialModel ||
                                set->choiceFlag != key->choiceFlag))
                continue;
            if (!own && !key) leader = i;
            // A set of named values opens a heading of its own, as does each new group.
            if (own || leader == i) {
                if (!first) ++row;
                row = writePropertyGroupHeading(row, set);
                first = false;
            }
            listed[(size_t)i] = 1;
            writePropertySetRow(row++, i, set);
        }
        if (leader < 0) break;
    }
}

void writeConnectivitySheet() {
    addSheet("CONN");
    writeSheetHeader("Connectivity Sets", 1);
    // Other kinds leave the headings out, but the rows below are written for each set all the
    // same. A nonzero release prints as "pin".
    switch (analysisSettings.activeAnalysisKind) {
    case elementFrame2d: case elementFrame3d: case elementAxisymmetricShell:
        tallHeading(0, "Set No.");
        mergeCells(headingRow, headingRow, 1, 2, fmt().columnHeading);
        writeCellText(headingRow, 1, "Pin-ended Node(s)", fmt().columnHeading);
        writeCellText(unitRow, 1, "Node1", fmt().columnHeading);
        writeCellText(unitRow, 2, "Node2", fmt().columnHeading);
        break;
    default: break;
    }
    for (int16_t s = 0; s < attributeSetTables.connectivitySetCount; ++s) {
        const ConnectivitySet* set = attributeSetTables.connectivitySetTable[s];
        writeCellNumber(firstDataRow + s, 0, s + 1, fmt().keyCol0);
        for (int16_t k = 0; k < 2; ++k)
            writeCellText(firstDataRow + s, (int16_t)(1 + k), set->endRelease[k] ? "pin" : "fix", fmt().keyCol0);
    }
}

// The load headings of the equivalent nodal forces, forces first.
void equivalentLoadHeadings(std::vector<const char*>* texts, std::vector<int16_t>* units) {
    // Appends to units, so that vector has to come in empty; texts is replaced. The first entries,
    // as many as forces says, take the force unit and the rest the moment unit. An analysis kind
    // without a case leaves both lists empty, and the sheet then has no value headings.
    auto set = [&](std::initializer_list<const char*> t, int16_t forces) {
        texts->assign(t);
        for (size_t k = 0; k < texts->size(); ++k) units->push_back((int16_t)k < forces ? forceUnit : momentUnit);
    };
    switch (analysisSettings.activeAnalysisKind) {
    case elementPlaneStress: case elementPlaneStrain:
        if (lineMemberType == elementFrame2d) set({"Fx", "Fy", "Mz"}, 2);
        else set({"Fx", "Fy"}, 2);
        break;
    case elementAxisymmetric:
        if (lineMemberType == elementAxisymmetricShell) set({"Fx", "Fy", "Mz"}, 2);
        else set({"Fx", "Fy"}, 2);
        break;
    case elementPlate: set({"Fz", "Mx", "My"}, 1); break;
    case elementShell: set({"Fx", "Fy", "Fz", "Mx", "My", "Mz"}, 3); break;
    case elementSolid:
        if (lineMemberType == elementFrame3d) set({"Fx", "Fy", "Fz", "Mx", "My", "Mz"}, 3);
        else if (shellsInSolidModel) set({"Fx", "Fy", "Fz", "Mx", "My"}, 3);
        else set({"Fx", "Fy", "Fz"}, 3);
        break;
    default: break;
    }
}

void writeEquivalentNodalForceSheet() {
    addSheet("EQNL");
    writeSheetHeader("Equivalent Nodal Forces", 1);
    tallHeading(0, "Node No.");
    std::vector<const char*> texts;
    std::vector<int16_t> units;
    equivalentLoadHeadings(&texts, &units);
    valueHeadings(1, texts, units);
    int32_t row = firstDataRow;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* node = modelTables.nodeTable[i];
        // queryFlag marks a loaded node and loadSlots holds its forces by degree of freedom. The
        // callers run prepareReportNodalLoads just before, and this sheet reads what it left on
        // the nodes. At most six values are written, as many as the widest heading list has.
        if (!node->queryFlag || !isNodeReported(node)) continue;
        writeCellNumber(row, 0, i + 1, fmt().keyCol0);
        for (int16_t j = 0; j < node->dofCount && j < 6; ++j) writeCellNumber(row, (int16_t)(j + 1), node->loadSlots[j], fmt().data);
        ++row;
    }
}

// ---- Nodal results ----------------------------------------------------------------

struct NodalSheet {
    const char* name;
    const char* title;
    int16_t translationUnit, rotationUnit;
    int16_t headingSet;   // 0 displacements, 1 reactions, 2 velocities, 3 accelerations
};
// headingSet selects the row of the tables in nodalHeadings and also how nodalRows finds the
// values: writeNodalSheet treats 0 and 1 apart from the motions.
const NodalSheet displacementSheet{"DSP", "Nodal Displacements", lengthUnit, rotationUnit, 0},
    reactionSheet{"REA", "Nodal Reactions", forceUnit, momentUnit, 1},
    velocitySheet{"VEL", "Nodal Velocities", velocityUnit, angularVelocityUnit, 2},
    accelerationSheet{"ACC", "Nodal Accelerations", accelerationUnit, angularAccelerationUnit, 3};

// The value headings of the nodal sheets: translations then rotations.
std::vector<const char*> nodalHeadings(int16_t set, int16_t* translations) {
    // The rows of each table are the heading sets 0 to 3 of NodalSheet. A shorter layout takes the
    // leading entries: displacements of a plane model without rotating members are U and V from
    // the row U, V, Theta.
    static const char* const planeRotating[4][3] = {{"U", "V", "Theta"}, {"Rx", "Ry", "RM"}, {"Vx", "Vy", "Vr"}, {"ax", "ay", "ar"}};
    static const char* const space[4][6] = {{"U", "V", "W", "Theta X", "Theta Y", "Theta Z"},
                                            {"Rx", "Ry", "Rz", "RMx", "RMy", "RMz"},
                                            {"Vx", "Vy", "Vz", "Vrx", "Vry", "Vrz"},
                                            {"ax", "ay", "az", "arx", "ary", "arz"}};
    static const char* const plate[4][3] = {{"W", "Theta X", "Theta Y"}, {"Rz", "RMx", "RMy"}, {"Vz", "Vrx", "Vry"}, {"az", "arx", "ary"}};
    auto take = [&](const char* const* row, int16_t count, int16_t moving) {
        *translations = moving;
        return std::vector<const char*>(row, row + count);
    };
    const int16_t kind = analysisSettings.activeAnalysisKind;
    switch (kind) {
    case 0: case 1: case 2:
        // Kinds 0 to 2 gain a rotation only from a line member that can turn; without one they
        // fall through to the two translations of case 6. Solids fall through to the three of case
        // 7 likewise, so these cases must stay next to each other.
        if (lineMemberType == (kind == elementAxisymmetric ? elementAxisymmetricShell : elementFrame2d))
            return take(planeRotating[set], 3, 2);
        [[fallthrough]];
    case 6: return take(planeRotating[set], 2, 2);
    case 3: return take(plate[set], 3, 1);
    case 4: case 9: return take(space[set], 6, 3);
    case 5:
        if (lineMemberType == elementFrame3d || shellsInSolidModel) return take(space[set], 6, 3);
        [[fallthrough]];
    case 7: return take(space[set], 3, 3);
    case 8: case 22: return take(planeRotating[set], 3, 2);
    default: *translations = 0; return {};
    }
}

// Returns the first value column: 1, or 2 when a step column stands between the node number and
// the values. nodalRows writes to the same columns by its own count, so the two have to be changed
// together.
int16_t startNodalSheet(const NodalSheet& s, bool ranged) {
    addSheet(s.name);
    writeSheetHeader(s.title, 1);
    tallHeading(0, "Node No.");
    const int16_t first = ranged ? 2 : 1;
    if (ranged) tallHeading(1, "Step No.");
    int16_t translations = 0;
    std::vector<const char*> texts = nodalHeadings(s.headingSet, &translations);
    std::vector<int16_t> units;
    for (size_t k = 0; k < texts.size(); ++k) units.push_back((int16_t)k < translations ? s.translationUnit : s.rotationUnit);
    valueHeadings(first, texts, units);
    return first;
}

// The ordinal is the step's place in the range, not its number, and is ignored for the loaded
// step. An index outside the copy gives NaN, which writeCellNumber turns into a blank cell instead
// of a zero that could be taken for a result.
double valueOf(const RowSource& source, size_t ordinal, int32_t index) {
    if (!source.ranged()) return getResultValue(index);
    const std::vector<double>& v = source.range->values[ordinal];
    return index >= 0 && (size_t)index < v.size() ? v[(size_t)index] : std::nan("");
}

// Reloads a staged range's step so that the stage's own objects are the reported ones.
void enterRangeStep(int16_t step) {
    // Without stages there is nothing to enter and no load takes place. Ranged rows read from
    // copies, so they do not depend on what the result buffer holds after the load. Reporting by
    // stage stays on afterwards; generateStageWorkbooks switches it off.
    if (!analysisSettings.staged) return;
    if (loadStageStepResults(step, -1)) setReportingStages(true);
}

// Rows of one node a row, or per node one row a step of the range under its number.
// Where a row's values lie: by the node's DOFs, or as the displacements or the reactions,
// which an imported block holds in its own count a node at its own places.
enum class RowPlaces { byDofs, displacements, reactions };

void nodalRows(const RowSource& source, const std::function<bool(const Node*)>& listed,
               RowPlaces places = RowPlaces::byDofs) {
    // Start and count are chosen by the same places value, because a block stored in its own
    // layout needs its own first index and its own number of values. Pairing one layout's start
    // with another's count would read a neighbour's values.
    auto start = [places](const Node* node, int32_t i) {
        return places == RowPlaces::reactions       ? storedReactionStart(node, i)
               : places == RowPlaces::displacements ? storedNodeValueStart(node, i)
                                                    : node->firstDof;
    };
    auto count = [places](const Node* node) {
        return places == RowPlaces::reactions       ? storedReactionCount(node)
               : places == RowPlaces::displacements ? storedNodeValueCount(node)
                                                    : node->dofCount;
    };
    int32_t row = firstDataRow;
    if (!source.ranged()) {
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            const Node* node = modelTables.nodeTable[i];
            if (!isNodeReported(node) || !listed(node)) continue;
            writeCellNumber(row, 0, i + 1, fmt().keyCol1);
            for (int16_t k = 0; k < count(node); ++k)
                writeCellNumber(row, (int16_t)(k + 1), valueOf(source, 0, start(node, i) + k), fmt().data);
            ++row;
        }
        return;
    }
    const std::vector<int16_t>& steps = source.range->steps;
    // A staged range asks each node's presence in every stage; the presence of a node is
    // taken once per stage, not once per node and stage.
    std::vector<std::vector<uint8_t>> present(steps.size());
    // The steps form the outer loop here because entering one may load a stage. In the row loops
    // below the nodes are outermost, so the answers are kept by step and node and no stage has to
    // be loaded again.
    for (size_t k = 0; k < steps.size(); ++k) {
        enterRangeStep(steps[k]);
        present[k].resize((size_t)modelTables.nodeCount);
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            const Node* node = modelTables.nodeTable[i];
            present[k][(size_t)i] = isNodeReported(node) && listed(node);
        }
    }
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* node = modelTables.nodeTable[i];
        // The node's rows are counted from top. A node present in three steps from row 5 fills
        // rows 5 to 7; column 0 is then merged over them and the number written last, since a
        // merge would blank it. A node present in no step adds no row, and one with a single row
        // is not merged.
        const int32_t top = row;
        for (size_t k = 0; k < steps.size(); ++k) {
            if (!present[k][(size_t)i]) continue;
            writeCellNumber(row, 1, steps[k] + 1, fmt().keyCol1);
            for (int16_t c = 0; c < count(node); ++c)
                writeCellNumber(row, (int16_t)(c + 2), valueOf(source, k, start(node, i) + c), fmt().data);
            ++row;
        }
        if (row == top) continue;
        if (row - top > 1) mergeCells(top, row - 1, 0, 0, fmt().keyMerged);
        writeCellNumber(top, 0, i + 1, fmt().keyMerged);
    }
}

void writeNodalSheet(const NodalSheet& s, const RowSource& source) {
    startNodalSheet(s, source.ranged());
    const bool reactions = s.headingSet == 1;
    const RowPlaces places = reactions ? RowPlaces::reactions : s.headingSet == 0 ? RowPlaces::displacements : RowPlaces::byDofs;
    // Reactions arise at restrained components, so the reaction sheet passes over nodes that have
    // none; the other sheets list each reported node.
    nodalRows(source, [reactions](const Node* node) { return !reactions || hasRestrainedDof(node); }, places);
}

// The in-situ stresses given as a table by elevation or by depth, one row an entry.
void writeInSituStressSheet() {
    const InSituStressField& f = inSituStress.inSituStressField;
    const bool byElevation = f.method == elevationTable;
    // Only the two table methods have rows to show; for another method no sheet is added at all.
    if (!byElevation && f.method != depthTable) return;
    addSheet("INSITU");
    writeSheetHeader("In-situ Stresses", 1);
    std::vector<const char*> stresses;
    bool headed = true;
    if (isOutsideSolverVariant()) stresses = {"Sigma XX", "Sigma YY", "Sigma ZZ", "Tau XY", "Tau YZ", "Tau ZX", "u", "Pc"};
    else switch (analysisSettings.activeAnalysisKind) {
        case elementPlaneStress: case elementPlate: case elementShell: stresses = {"Sigma XX", "Sigma YY", "Tau XY"}; break;
        case elementPlaneStrain: case elementAxisymmetric: stresses = {"Sigma XX", "Sigma YY", "Tau XY", "Sigma ZZ"}; break;
        case elementSolid: stresses = {"Sigma XX", "Sigma YY", "Sigma ZZ", "Tau XY", "Tau YZ", "Tau ZX"}; break;
        default: headed = false; break;
        }
    if (headed) {
        tallHeading(0, "Set No.");
        // The depth or elevation is the first entry of each stored row, so texts and units start
        // with it and the stresses follow in the order of the list chosen above.
        std::vector<const char*> texts = {byElevation ? "Elevation" : "Depth"};
        texts.insert(texts.end(), stresses.begin(), stresses.end());
        std::vector<int16_t> units(texts.size(), stressUnit);
        units[0] = lengthUnit;
        valueHeadings(1, texts, units);
    }
    // valuesPerRow includes the leading depth or elevation. Values and rows are both cut to the
    // limits of the table before it is read.
    const int16_t values = std::min<int16_t>(f.valuesPerRow, inSituValueLimit);
    for (int16_t r = 0; r < std::min<int16_t>(f.rowCount, inSituRowLimit); ++r) {
        writeCellNumber(firstDataRow + r, 0, r + 1, fmt().keyCol1);
        for (int16_t k = 0; k < values; ++k) writeCellNumber(firstDataRow + r, (int16_t)(1 + k), f.stressTable[r][k], fmt().data);
    }
}

// The nodes that carry a dynamic motion, with its kind and components.
void writeDynamicMotionSheet() {
    addSheet("DYNA");
    writeSheetHeader("Dynamic Motions", 2);
    std::vector<const char*> headings = {"Node No.", "Type", "X Component", "Y Component"};
    if (analysisSettings.analysisDimension == 2) headings.push_back("Rotation");
    else headings.insert(headings.end(), {"Z Component", "Rotation-X", "Rotation-Y", "Rotation-Z"});
    for (size_t c = 0; c < headings.size(); ++c) writeCellText(headingRow, (int16_t)c, headings[c], fmt().columnHeading);
    static const char* const types[] = {"Displacement", "Velocity", "Acceleration", "Nodal Dashpot", "Nodal Mass",
                                        "Nodal Mass(directional)"};
    const int16_t values = std::min<int16_t>(analysisSetup.maxNodeDofCount, motionDirectionCount);
    int32_t row = firstDataRow;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* node = modelTables.nodeTable[i];
        const DynamicMotionSet* set = node->dynamicMotionSet;
        if (!set || !isNodeReported(node)) continue;
        writeCellNumber(row, 0, i + 1, fmt().keyCol1);
        // motionType runs from 1 to 6 and indexes the names less one: 3 gives "Acceleration". A
        // type outside that range leaves the cell empty instead of reading past the table.
        if (set->motionType >= 1 && set->motionType <= 6) writeCellText(row, 1, types[set->motionType - 1], fmt().data);
        for (int16_t k = 0; k < values; ++k) writeCellNumber(row, (int16_t)(2 + k), set->values[k], fmt().data);
        ++row;
    }
}

// The load sets as assigned, a row a loaded node, element or line element.
void writeAppliedLoadRow(int32_t row, const LoadSet* set, int32_t curve, int32_t element, int32_t node1, int32_t node2) {
    char text[32];
    getLoadKindReportLabel(set->loadKind, text);
    writeCellText(row, 0, text, fmt().text);
    // Curve, element and second node may be absent for a load, which arrives here as a number
    // below 1 and is written as a space. The first node is written without this test.
    auto key = [&](int16_t column, int32_t number, lxw_format* format) {
        if (number >= 1) writeCellNumber(row, column, number, format);
        else writeCellText(row, column, " ", fmt().text);
    };
    key(1, curve, fmt().keyCol0);
    key(2, element, fmt().keyCol0);
    writeCellNumber(row, 3, node1, fmt().keyCol1);
    key(4, node2, fmt().keyCol1);
    const double* v = set->values;
    auto number = [&](int16_t column, double value) { writeCellNumber(row, column, value, fmt().data); };
    auto words = [&](int16_t column, const char* t) { writeCellText(row, column, t, fmt().text); };
    // Columns 5 to 8 hold magnitudes and positions, and each load kind spreads its values over
    // them in its own way. A point force of 10 at 0.25 puts 10 in column 5 and 0.25 in column 7,
    // with the measure of the position in column 9. A kind without a case keeps its magnitude
    // columns empty.
    switch (set->loadKind) {
    case loadNodalForce: case loadNodalMoment: number(5, v[0]); break;
    case loadPointForce: case loadPointMoment:
        number(5, v[0]), number(7, v[1]), words(9, set->locationMode != 0 ? "ratio" : "d/L");
        break;
    case loadUniform: case loadUniformMoment: case loadBodyForce: case loadCentrifugal: number(5, v[0]), words(9, "(uniform)"); break;
    case loadLinear: number(5, v[0]), number(6, v[1]); break;
    case loadParabolic: number(5, v[0]), number(6, v[1]), number(7, v[2]); break;
    case loadBilinear: case loadLinearPart: case loadHydrostaticX: case loadHydrostaticY: case loadHydrostaticZ:
        for (int16_t k = 0; k < 4; ++k) number((int16_t)(5 + k), v[k]);
        break;
    // The second stored value is passed over here: the load has one magnitude, and its two
    // positions are the third and fourth values.
    case loadUniformPart: number(5, v[0]), number(7, v[2]), number(8, v[3]); break;
    case loadSelfStraining: {
        // For this kind locationMode is an index into the three forms; the point loads above use
        // the same field to choose between "ratio" and "d/L".
        static const char* const forms[3] = {"(force)", "(stress)", "(strain)"};
        number(5, v[0]);
        if (set->locationMode >= 0 && set->locationMode <= 2) words(9, forms[set->locationMode]);
        break;
    }
    case loadThermal: number(5, v[0]), words(6, "(average)"), number(7, v[1]), words(8, "(gradient)"); break;
    default: break;
    }
    getLoadDirectionReportLabel(set->loadKind, set->direction, text);
    words(10, text);
    mergeCells(headingRow, unitRow, 10, 10, fmt().columnHeading);
}

void writeAppliedLoadSheet() {
    if (attributeSetTables.loadSetCount <= 0) return;
    addSheet("LOAD");
    writeSheetHeader("Applied Load Conditions", 1);
    const std::pair<int16_t, const char*> top[] = {{0, "Load Type"}, {1, "Curve No."}, {2, "Elem No."}, {3, "Node No."},
                                                   {5, "Force Magnitude"}, {7, "Position"}, {8, "Position 2"},
                                                   {9, "Measure"}, {10, "Direction"}};
    for (int16_t c : {0, 1, 2}) mergeCells(headingRow, unitRow, c, c, fmt().columnHeading);
    mergeCells(headingRow, headingRow, 3, 4, fmt().columnHeading);
    mergeCells(headingRow, headingRow, 5, 6, fmt().columnHeading);
    for (const auto& [c, t] : top) writeCellText(headingRow, c, t, fmt().columnHeading);
    const std::pair<int16_t, const char*> under[] = {{3, "Left Node"}, {4, "Right Node"}, {5, "Left Node"}, {6, "Right Node"},
                                                     {7, "(dist. from Left)"}, {8, " "}, {9, "(d/L or ratio)"}};
    for (const auto& [c, t] : under) writeCellText(unitRow, c, t, fmt().columnHeading);
    int32_t row = firstDataRow;
    forEachLoadConditionRow([&row](const LoadSet* set, int32_t curve, int32_t element, int32_t node1, int32_t node2) {
        writeAppliedLoadRow(row++, set, curve, element, node1, node2);
    });
}

// The equivalent nodal heat or flow of the field conditions: nodes of more than a trace.
void writeEquivalentNodalFieldSheet(const char* name, const char* title, const char* heading, bool mergeKey,
                                    const std::vector<double>& loads) {
    addSheet(name);
    writeSheetHeader(title, 1);
    if (mergeKey) tallHeading(0, "Node No.");
    else writeCellText(headingRow, 0, "Node No.", fmt().columnHeading);
    valueHeadings(1, {heading}, {heatFluxUnit});
    int32_t row = firstDataRow;
    for (int32_t i = 0; i < modelTables.nodeCount && (size_t)i < loads.size(); ++i) {
        const double q = loads[(size_t)i];
        // Written as a negated comparison so that a value that is no number is left out along with
        // the small ones; a test for fabs(q) <= 1e-6 would let it through. loads is indexed by
        // node and may be shorter than the node table, or empty, which leaves only headings.
        if (!(std::fabs(q) > 1e-6) || !isNodeReported(modelTables.nodeTable[i])) continue;
        writeCellNumber(row, 0, i + 1, fmt().keyCol1);
        writeCellNumber(row, 1, q, fmt().data);
        ++row;
    }
}

void writeConvectionSheet() {
    addSheet("CONV");
    writeSheetHeader("Convection Boundary Conditions", 1);
    writeCellText(headingRow, 0, "Convection No.", fmt().columnHeading);
    writeCellText(headingRow, 2, "Element No.", fmt().columnHeading);
    valueHeadings(1, {"Convection Coeff."}, {convectionUnit});
    mergeCells(headingRow, unitRow, 0, 0, fmt().columnHeading);
    mergeCells(headingRow, unitRow, 2, 2, fmt().columnHeading);
    mergeCells(headingRow, unitRow, 3, 10, fmt().data);
    writeCellText(headingRow, 3, "Boundary Node No.", fmt().data);
    int32_t row = firstDataRow;
    for (const ConvectionBoundaryRow& r : convectionBoundaryRows()) {
        writeCellNumber(row, 0, row - firstDataRow + 1, fmt().keyCol0);
        writeCellNumber(row, 1, r.h, fmt().data);
        writeCellNumber(row, 2, r.element, fmt().keyCol1);
        for (size_t k = 0; k < r.nodes.size(); ++k) writeCellNumber(row, (int16_t)(3 + k), r.nodes[k], fmt().keyCol1);
        ++row;
    }
}

void writeFieldBoundarySheets() {
    const int16_t kind = analysisSettings.activeAnalysisKind;
    // The axisymmetric kinds go through functions of their own, for heat and for flow. A heat kind
    // that neither branch covers keeps the list empty, and its sheet has headings only. Families
    // other than heat and seepage get no sheet here.
    if (analysisSettings.analysisFamily == analysisHeat) {
        std::vector<double> loads;
        if (kind == elementAxisymmetricHeat) loads = computeEquivalentNodalHeatLoadsAxisymmetric();
        else if (kind == elementPlaneHeat || kind == elementVolumeHeat || kind == elementLineHeat) loads = computeEquivalentNodalHeatLoads();
        writeEquivalentNodalFieldSheet("HEAT BOUND", "Equivalent Nodal Heat Conditions", "Heat Flux", false, loads);
        writeConvectionSheet();
    } else if (analysisSettings.analysisFamily == analysisSeepage) {
        writeEquivalentNodalFieldSheet("SEEP BOUND", "Equivalent Nodal Flow Conditions", "Seepage Flux", true,
                                       kind == elementAxisymmetricSeepage ? computeEquivalentNodalFlowLoadsAxisymmetric()
                                                                          : computeEquivalentNodalFlowLoads());
    }
}

// ---- Element results --------------------------------------------------------------

struct ElementSheet {
    int16_t item;
    const char* name;
    const char* title;
};
// writeResultSheetsOf takes these entries by position, 0 to 6, and pairs them with the report
// options, so an entry put in between would shift the later ones. The item number both loads the
// values and picks the headings in elementValueLabels.
const ElementSheet elementSheets[] = {
    {2, "NSS", "Normal and Shear Stresses"}, {3, "NSN", "Normal and Shear Strains"}, {4, "PSS", "Principal Stresses"},
    {5, "PSN", "Principal Strains"},         {8, "EQS", "Equivalent Stress"},        {9, "YLF", "Yield Factor"},
    {10, "EPN", "Effective Plastic Strain"}};

// Each label stands over the value of the same position, so the order here has to be that of the
// stored components. Kinds 0 to 2 share one layout. The unit -1 makes a heading without a unit
// row, as strains and factors have none. An item or kind without a case returns no labels.
std::vector<PropertyColumn> elementValueLabels(int16_t item, int16_t kind) {
    constexpr int16_t momentPerLength = 6, none = -1;
    const int16_t family = kind <= 2 ? 0 : kind;
    switch (item) {
    case 2:
        if (family == 0) return {{"Sigma XX", stressUnit}, {"Sigma YY", stressUnit}, {"Tau XY", stressUnit}};
        if (family == 3) return {{"M XX", momentPerLength}, {"M YY", momentPerLength}, {"M XY", momentPerLength}};
        if (family == 4)
            return {{"Sigma XX", stressUnit}, {"Sigma YY", stressUnit}, {"Tau XY", stressUnit}, {"Tau YZ", stressUnit},
                    {"Tau ZX", stressUnit}, {"M XX", momentPerLength}, {"M YY", momentPerLength}, {"M XY", momentPerLength}};
        if (family == 5)
            return {{"Sigma XX", stressUnit}, {"Sigma YY", stressUnit}, {"Sigma ZZ", stressUnit},
                    {"Tau XY", stressUnit}, {"Tau YZ", stressUnit}, {"Tau ZX", stressUnit}};
        return {};
    case 3:
        if (family == 0) return {{"Epsilon X", none}, {"Epsilon Y", none}, {"Gamma XY", none}};
        if (family == 3) return {{"Theta XX", none}, {"Theta YY", none}, {"Theta XY", none}};
        if (family == 4)
            return {{"Epsilon X", none}, {"Epsilon Y", none}, {"Gamma XY", none}, {"Gamma YZ", none},
                    {"Gamma ZX", none}, {"Theta XX", none}, {"Theta YY", none}, {"Theta XY", none}};
        if (family == 5)
            return {{"Epsilon X", none}, {"Epsilon Y", none}, {"Epsilon Z", none},
                    {"Gamma XY", none}, {"Gamma YZ", none}, {"Gamma ZX", none}};
        return {};
    case 4:
        if (family == 0) return {{"Sigma 1", stressUnit}, {"Sigma 2", stressUnit}};
        if (family == 3) return {{"M1", momentPerLength}, {"M2", momentPerLength}};
        if (family == 4)
            return {{"Sigma 1", stressUnit}, {"Sigma 2", stressUnit}, {"Sigma 3", stressUnit}, {"M1", momentPerLength}, {"M2", momentPerLength}};
        if (family == 5) return {{"Sigma 1", stressUnit}, {"Sigma 2", stressUnit}, {"Sigma 3", stressUnit}};
        return {};
    case 5:
        if (family == 0) return {{"Epsilon 1", none}, {"Epsilon 2", none}};
        if (family == 3) return {{"Theta 1", none}, {"Theta 2", none}};
        if (family == 4) return {{"Epsilon 1", none}, {"Epsilon 2", none}, {"Epsilon 3", none}, {"Theta 1", none}, {"Theta 2", none}};
        if (family == 5) return {{"Epsilon 1", none}, {"Epsilon 2", none}, {"Epsilon 3", none}};
        return {};
    case 8: return {{"Sigma equi.", stressUnit}};
    case 9: return {{"Factor", none}};
    case 10: return {{"Eps", none}};
    default: return {};
    }
}

// The element result sheet's headings; the first value column.
int16_t startElementResultSheet(const ElementSheet& s, int16_t kind, bool ranged) {
    addSheet(s.name);
    tallHeading(0, "Element No.");
    tallHeading(1, "Node No.");
    if (ranged) tallHeading(2, "Step No.");
    // A step column pushes the values from column 2 to column 3. The caller passes the returned
    // column on to elementNodeRows, so headings and values start together.
    const int16_t first = ranged ? 3 : 2;
    writeSheetHeader(s.title, 2);
    std::vector<const char*> texts;
    std::vector<int16_t> units;
    if (kind <= 5)
        for (const PropertyColumn& c : elementValueLabels(s.item, kind)) texts.push_back(c.text), units.push_back(c.unit);
    valueHeadings(first, texts, units);
    return first;
}

// Element-node rows: valuesOf gives an element's value count, or -1 when it is not
// listed; unlisted elements keep their slots so that later values stay in place.
using SlotIndex = std::function<int32_t(int16_t value, int32_t slot, int32_t slots)>;
// Values are stored component by component, each over the slots of the whole model. With 100
// slots, component 2 of slot 7 is at 2 * 100 + 7 = 207.
int32_t componentMajor(int16_t value, int32_t slot, int32_t slots) { return value * slots + slot; }

void elementNodeRows(const RowSource& source, int16_t firstColumn, const std::function<int16_t(const Element*)>& valuesOf,
                     const SlotIndex& indexOf = componentMajor, bool mergeSingleStep = true) {
    // A slot is one node of one element, counted through the element table: an element of 4 nodes
    // after a first one of 3 has slots 3 to 6. The total is the distance between two components in
    // storage, so elements left out of the sheet still take their slots.
    const int32_t slots = countElementNodeSlots();
    int32_t row = firstDataRow, slot = 0;
    // The loaded step is handled as a range of one, so that counts has an entry 0; the 0 itself is
    // not printed.
    const std::vector<int16_t> single = {0};
    const std::vector<int16_t>& steps = source.ranged() ? source.range->steps : single;
    // Per step the elements the step holds (a staged range), found once per step.
    std::vector<std::vector<int16_t>> counts(steps.size());
    // An element's presence and property set can change from stage to stage, so its value count is
    // asked for with that step's stage loaded and kept for the row loop below.
    for (size_t k = 0; k < steps.size(); ++k) {
        if (source.ranged()) enterRangeStep(steps[k]);
        counts[k].resize((size_t)modelTables.elementCount);
        for (int32_t i = 0; i < modelTables.elementCount; ++i) {
            const Element* e = modelTables.elementTable[i];
            counts[k][(size_t)i] = isElementReported(e) ? valuesOf(e) : (int16_t)-1;
        }
    }
    std::vector<uint8_t> nodeShown((size_t)modelTables.nodeCount, 1);
    if (source.ranged())
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) nodeShown[(size_t)i] = isNodeReported(modelTables.nodeTable[i]);
    for (int32_t i = 0; i < modelTables.elementCount; ++i) {
        const Element* e = modelTables.elementTable[i];
        bool any = false;
        for (size_t k = 0; k < steps.size(); ++k) any = any || counts[k][(size_t)i] >= 0;
        // An element that no step lists writes no row but still moves slot on by its nodes;
        // without that, later elements would read the values of those before them.
        if (!any) {
            slot += e->nodeCount;
            continue;
        }
        const int32_t elementTop = row;
        // The slot advances in the loop header, so the continue statements for unlisted nodes
        // cannot skip it.
        for (int32_t n = 0; n < e->nodeCount; ++n, ++slot) {
            const Node* node = e->nodes[n];
            if (!source.ranged()) {
                if (!isNodeReported(node)) continue;
                writeCellNumber(row, 1, node->index + 1, fmt().keyMerged);
                const int16_t v = counts[0][(size_t)i];
                for (int16_t c = 0; c < v; ++c)
                    writeCellNumber(row, (int16_t)(firstColumn + c), valueOf(source, 0, indexOf(c, slot, slots)), fmt().data);
                ++row;
                continue;
            }
            const int32_t nodeTop = row;
            // A step in which the element is absent gives no row, so a node may have fewer rows
            // than the range has steps.
            for (size_t k = 0; k < steps.size(); ++k) {
                const int16_t v = counts[k][(size_t)i];
                if (v < 0 || !nodeShown[(size_t)node->index]) continue;
                writeCellNumber(row, 2, steps[k] + 1, fmt().keyMerged);
                for (int16_t c = 0; c < v; ++c)
                    writeCellNumber(row, (int16_t)(firstColumn + c), valueOf(source, k, indexOf(c, slot, slots)), fmt().data);
                ++row;
            }
            if (row == nodeTop) continue;
            if (row - nodeTop > 1) mergeCells(nodeTop, row - 1, 1, 1, fmt().keyMerged);
            writeCellNumber(nodeTop, 1, node->index + 1, fmt().keyMerged);
        }
        if (row == elementTop) continue;
        // An element of 4 nodes over 3 steps has 12 rows: column 1 is merged in blocks of 3 and
        // column 0 over the 12. The number is written after the merge, which blanks the cell.
        if (row - elementTop > 1 && (source.ranged() || mergeSingleStep)) mergeCells(elementTop, row - 1, 0, 0, fmt().keyMerged);
        writeCellNumber(elementTop, 0, i + 1, source.ranged() ? fmt().keyMerged : fmt().keyCol0);
    }
}

void writeElementResultSheet(const ElementSheet& s, int16_t group, int16_t kind, const RowSource& source) {
    const int16_t first = startElementResultSheet(s, kind, source.ranged());
    elementNodeRows(source, first, [group, kind](const Element* e) -> int16_t {
        // Group 2 items have one value at each node whatever the element is. For the others the
        // element's property set in the current stage must be of the sheet's kind, otherwise -1
        // hides it. This lets a solid and a shell sheet be written from the same loaded values,
        // each skipping the other's elements while the slots run on.
        if (group == 2) return 1;
        const PropertySet* set = getPropertySetInCurrentStage(e);
        if (!set || set->elementType != kind) return -1;
        return group == 0 ? getStressComponentCount(set) : getNodalComponentCount(set);
    });
}

// The unit vectors of the principal directions at the element nodes: records of d + 1
// values a group and slot, the last of each not shown.
void writePrincipalDirectionSheet(int16_t item, int16_t groups, const RowSource& source) {
    addSheet(item == resultPrincipalStressDirections ? "PSD" : "PND");
    writeSheetHeader(item == resultPrincipalStressDirections ? "Principal Stress Direction" : "Principal Strain Direction", 2);
    tallHeading(0, "Element No.");
    tallHeading(1, "Node No.");
    if (source.ranged()) tallHeading(2, "Step No.");
    const int16_t first = source.ranged() ? 3 : 2;
    const int16_t kind = analysisSettings.activeAnalysisKind;
    std::vector<const char*> titles;
    if (kind <= elementPlate) titles = {"Principal 1", "Principal 2"};
    else if (kind == elementShell) titles = {"Membrane 1", "Membrane 2", "Membrane 3", "Bending 1", "Bending 2"};
    else if (kind == elementSolid) {
        titles = {"Principal 1", "Principal 2", "Principal 3"};
        if (shellsInSolidModel) titles.push_back("Bending 1"), titles.push_back("Bending 2");
    }
    // A shell's directions have three components whatever the dimension setting says.
    const int16_t d = analysisSettings.analysisDimension == 3 || kind == elementShell ? 3 : 2;
    static const char* const axes[] = {"Ux", "Uy", "Uz"};
    for (size_t g = 0; g < titles.size(); ++g) {
        const int16_t c = (int16_t)(first + g * d);
        mergeCells(headingRow, headingRow, c, (int16_t)(c + d - 1), fmt().columnHeading);
        writeCellText(headingRow, c, titles[g], fmt().columnHeading);
        for (int16_t k = 0; k < d; ++k) writeCellText(unitRow, (int16_t)(c + k), axes[k], fmt().columnHeading);
    }
    // A record has d + 1 numbers, of which the first d are written. Value 4 with d = 3 is
    // component 1 of group 1; for slot 7 of 100 its index is (1 * 100 + 7) * 4 + 1 = 429.
    const int16_t values = (int16_t)(groups * d);
    elementNodeRows(source, first, [values](const Element*) { return values; },
                    [d](int16_t value, int32_t slot, int32_t slots) { return ((value / d) * slots + slot) * (d + 1) + value % d; });
}

void writeFlowDirectionSheet() {
    addSheet("FLDR");
    writeSheetHeader(isHeatKind() ? "Heat Flux Direction" : "Flow Direction", 1);
    const int16_t d = analysisSettings.analysisDimension == 3 ? 3 : 2;
    tallHeading(0, "Element No.");
    static const char* const axes[] = {"Ux", "Uy", "Uz"};
    for (int16_t k = 0; k < d; ++k) tallHeading((int16_t)(k + 1), axes[k]);
    int32_t row = firstDataRow;
    // Directions are stored an element at a time, not by node, and the index i counts unreported
    // elements too. With d = 3 the fifth element, i = 4, reads values 12 to 14.
    for (int32_t i = 0; i < modelTables.elementCount; ++i) {
        if (!isElementReported(modelTables.elementTable[i])) continue;
        writeCellNumber(row, 0, i + 1, fmt().keyCol0);
        for (int16_t k = 0; k < d; ++k) writeCellNumber(row, (int16_t)(k + 1), getResultValue(i * d + k), fmt().data);
        ++row;
    }
}

// ---- Member forces ----------------------------------------------------------------

int16_t memberTypeOf(const Element* e) {
    const PropertySet* set = getPropertySetOfObject(e);
    return set ? set->elementType : (int16_t)-1;
}

struct MemberSheet {
    int16_t type;
    const char* title;
    std::vector<PropertyColumn> columns;
};
// The tables are built once, at the first call, and the references stay valid. Column c of a sheet
// shows force c of each end, so the lists must keep the order of the stored end forces. Types
// without a case, both trusses among them, use the single axial force.
const MemberSheet& memberSheetOf(int16_t type) {
    static const MemberSheet truss{elementTruss2d, "Truss Member Force (in local coordinates", {{"Axial Force Nx", forceUnit}}};
    static const MemberSheet frame{elementFrame2d, "Frame Member Force (in local coordinates)",
                                   {{"Axial Force", forceUnit}, {"Shear Force", forceUnit}, {"Bending Moment", momentUnit}}};
    static const MemberSheet shell{elementAxisymmetricShell, "Axial Shell Force (in local coordinates",
                                   {{"Axial Force", forceUnit}, {"Shear Force", forceUnit}, {"Bending Moment", momentUnit}}};
    static const MemberSheet space{elementFrame3d, "Frame Force Force (in local coordinates",
                                   {{"Axial Ax", forceUnit}, {"Shear Sxy", forceUnit}, {"Shear Sxz", forceUnit},
                                    {"Torsion Tx", momentUnit}, {"Bending My", momentUnit}, {"Bending Mz", momentUnit}}};
    switch (type) {
    case elementFrame2d: return frame;
    case elementAxisymmetricShell: return shell;
    case elementFrame3d: return space;
    default: return truss;
    }
}

// Each member's twelve end forces of every step of a range.
struct MemberCopies {
    // A step whose forces could not be read keeps an empty list; its rows are still written, with
    // blank values.
    std::vector<int16_t> steps;
    std::vector<std::vector<double>> forces;
};

void writeMemberForceSheet(int16_t type, const MemberCopies* range) {
    const MemberSheet& m = memberSheetOf(type);
    // Every member type has a sheet of its own, each under a name of its own.
    addSheet("FMF");
    tallHeading(0, "Elem No.");
    tallHeading(1, "Node No.");
    if (range) tallHeading(2, "Step No.");
    const int16_t first = range ? 3 : 2;
    writeSheetHeader(m.title, 1);
    std::vector<const char*> texts;
    std::vector<int16_t> units;
    for (const PropertyColumn& c : m.columns) texts.push_back(c.text), units.push_back(c.unit);
    valueHeadings(first, texts, units);
    const int16_t n = (int16_t)m.columns.size();
    int32_t row = firstDataRow;
    for (int32_t i = 0; i < modelTables.elementCount; ++i) {
        const Element* e = modelTables.elementTable[i];
        if (memberTypeOf(e) != type || !isNumberedLineElement(e)) continue;
        // The presence test applies to the loaded step only; a range lists each numbered member of
        // the type with a row for every step.
        if (!range && !isElementReported(e)) continue;
        const int32_t member = e->lineElementNumber;
        // The second end is the element's last node, so a member with inner nodes still shows its
        // two ends.
        const Node* ends[2] = {e->nodes[0], e->nodes[e->nodeCount - 1]};
        const int32_t top = row;
        const size_t stepCount = range ? range->steps.size() : 1;
        for (int j = 0; j < 2; ++j) {
            const int32_t endTop = row;
            for (size_t k = 0; k < stepCount; ++k) {
                // Member m owns twelve numbers, six for each end: member 2 has 24 to 35, and the
                // second force of its second end is number 24 + 6 + 1 = 31. Where the list is
                // missing or too short, f stays null and the cells are written blank, which keeps
                // the row for its step.
                const double* f = nullptr;
                if (!range) {
                    if (member < lineElementResults.elementCount && lineElementResults.memberEndForces) f = memberEndForcesOf(member);
                } else if ((size_t)(member + 1) * 12 <= range->forces[k].size()) {
                    f = range->forces[k].data() + (size_t)member * 12;
                }
                if (range) writeCellNumber(row, 2, range->steps[k] + 1, fmt().keyMerged);
                for (int16_t c = 0; c < n; ++c)
                    writeCellNumber(row, (int16_t)(first + c), f ? f[j * 6 + c] : std::nan(""), fmt().data);
                ++row;
            }
            if (row - endTop > 1) mergeCells(endTop, row - 1, 1, 1, fmt().keyMerged);
            writeCellNumber(endTop, 1, ends[j]->index + 1, range ? fmt().keyMerged : fmt().keyCol1);
        }
        mergeCells(top, row - 1, 0, 0, range ? fmt().keyMerged : fmt().keyCol0);
        writeCellNumber(top, 0, i + 1, range ? fmt().keyMerged : fmt().keyCol0);
    }
}

void writeMemberForceSheets(const MemberCopies* range) {
    // The order fixes which type gets the plain sheet name. With trusses and plane frames in the
    // model the trusses take "FMF" and the frames "FMF (2)".
    static const int16_t order[] = {elementTruss2d, elementTruss3d, elementFrame2d, elementFrame3d, elementAxisymmetricShell};
    bool present[5] = {};
    for (int32_t i = 0; i < modelTables.elementCount; ++i) {
        const Element* e = modelTables.elementTable[i];
        if (!isElementReported(e)) continue;
        const int16_t type = memberTypeOf(e);
        for (int k = 0; k < 5; ++k) present[k] = present[k] || type == order[k];
    }
    for (int k = 0; k < 5; ++k)
        if (present[k]) writeMemberForceSheet(order[k], range);
}

// ---- Field results ----------------------------------------------------------------

void writeNodalTemperatureSheet(const RowSource& source) {
    addSheet("TEMP");
    const bool heat = isHeatKind();
    writeSheetHeader(heat ? "Nodal Temperatures" : "Hydraulic Head", 1);
    tallHeading(0, "Node No.");
    const int16_t first = source.ranged() ? 2 : 1;
    if (source.ranged()) tallHeading(1, "Step No.");
    valueHeadings(first, {heat ? "Temperature" : "Head"}, {heat ? temperatureUnit : lengthUnit});
    // The field values are read at the node's own degrees of freedom, the default places of
    // nodalRows, and the filter lets every reported node through.
    nodalRows(source, [](const Node*) { return true; });
}

// Mode 0 flux (or velocity) and norm, 1 flux, 2 its norm; 3 to 5 the same of the gradient.
void writeFluxGradientSheet(int16_t mode, const RowSource& source) {
    static const char* const names[] = {"FLUX && NORM", "FLUX", "FLUX NORM", "GRAD && NORM", "GRAD", "GRAD NORM"};
    const bool heat = isHeatKind(), three = analysisSettings.analysisDimension == 3;
    addSheet(names[mode]);
    writeSheetHeader(mode >= 3 ? "Gradient and Norm" : heat ? "Flux and Norm" : "Velocity and Norm", 2);
    tallHeading(0, "Element No.");
    tallHeading(1, "Node No.");
    if (source.ranged()) tallHeading(2, "Step No.");
    const int16_t first = source.ranged() ? 3 : 2;
    std::vector<const char*> texts;
    // Modes below 3 are flux, the others gradient, and the remainder tells the shape. Mode 4 has
    // remainder 1, so it shows qx, qy and in space qz, under the name "GRAD". The norm comes last
    // because loadJoined stores it behind the components.
    const int16_t shape = mode % 3;
    if (shape != 2) {
        texts = {"qx", "qy"};
        if (three) texts.push_back("qz");
    }
    if (shape != 1) texts.push_back("qn");
    valueHeadings(first, texts, std::vector<int16_t>(texts.size(), heat ? heatFluxUnit : flowVelocityUnit));
    const int16_t n = (int16_t)texts.size();
    elementNodeRows(source, first, [n](const Element*) { return n; });
}

// The pore pressure at every element node; in one step the element number stands once,
// unmerged, above its nodes.
void writePorePressureSheet(const RowSource& source) {
    addSheet("PORE");
    writeSheetHeader("Pore Pressure", 1);
    tallHeading(0, "Element No.");
    tallHeading(1, "Node No.");
    if (source.ranged()) tallHeading(2, "Step No.");
    const int16_t first = source.ranged() ? 3 : 2;
    valueHeadings(first, {"Pore Pressure"}, {porePressureUnit});
    elementNodeRows(source, first, [](const Element*) -> int16_t { return 1; }, componentMajor, false);
}

// The settlement components of every node, under one group heading that carries the unit.
void writeNodalSettlementSheet(const RowSource& source) {
    addSheet("SETTL");
    writeSheetHeader("Nodal Settlements", 1);
    tallHeading(0, "Node No.");
    if (source.ranged()) tallHeading(1, "Step No.");
    const int16_t first = source.ranged() ? 2 : 1;
    const int16_t components = analysisSettings.analysisDimension == 3 ? 3 : 2;
    std::string group = "Nodal Settlements";
    // The unit stands in the group heading, so the row below is free for the direction names;
    // without units the heading has only its text.
    if (currentUnitSystem.unitsOn) {
        char unit[64] = "";
        composeUnitText(resultUnitTable[lengthUnit], unit, sizeof unit);
        group += std::string(" (") + unit + ")";
    }
    mergeCells(headingRow, headingRow, first, (int16_t)(first + components), fmt().columnHeading);
    writeCellText(headingRow, first, group.c_str(), fmt().columnHeading);
    static const char* const labels[] = {"X", "Y", "Z"};
    for (int16_t c = 0; c < components; ++c) writeCellText(unitRow, (int16_t)(first + c), labels[c], fmt().columnHeading);
    int32_t row = firstDataRow;
    if (!source.ranged()) {
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            const Node* node = modelTables.nodeTable[i];
            if (!isNodeReported(node)) continue;
            writeCellNumber(row, 0, i + 1, fmt().keyCol1);
            for (int16_t k = 0; k < node->dofCount; ++k) writeCellNumber(row, (int16_t)(k + 1), getResultValue(node->firstDof + k), fmt().data);
            ++row;
        }
        return;
    }
    // A range gives each step as many values as the plane or space has directions.
    const std::vector<int16_t>& steps = source.range->steps;
    std::vector<std::vector<uint8_t>> present(steps.size());
    for (size_t k = 0; k < steps.size(); ++k) {
        enterRangeStep(steps[k]);
        present[k].resize((size_t)modelTables.nodeCount);
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) present[k][(size_t)i] = isNodeReported(modelTables.nodeTable[i]);
    }
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* node = modelTables.nodeTable[i];
        const int32_t top = row;
        for (size_t k = 0; k < steps.size(); ++k) {
            if (!present[k][(size_t)i]) continue;
            writeCellNumber(row, 1, steps[k] + 1, fmt().keyCol1);
            for (int16_t c = 0; c < components; ++c)
                writeCellNumber(row, (int16_t)(c + 2), valueOf(source, k, node->firstDof + c), fmt().data);
            ++row;
        }
        if (row == top) continue;
        if (row - top > 1) mergeCells(top, row - 1, 0, 0, fmt().keyMerged);
        writeCellNumber(top, 0, i + 1, fmt().keyMerged);
    }
}

// The axial forces of the embedded bars of the loaded step: each bar's two ends and its
// extremes along the bar.
void writeEmbeddedBarForceSheet() {
    // No sheet is added when there is nothing to report. The forces are those of the step loaded
    // at the time, so a caller with a range loads the step it wants first.
    if (!embeddedBarForcesReported()) return;
    addSheet("EMBED");
    writeSheetHeader("Axial Forces of Embedded Bars", 1);
    tallHeading(0, "Element No.");
    std::string group = "Axial Forces";
    if (currentUnitSystem.unitsOn) {
        char unit[64] = "";
        composeUnitText(resultUnitTable[forceUnit], unit, sizeof unit);
        group += std::string(" (") + unit + ")";
    }
    mergeCells(headingRow, headingRow, 1, 4, fmt().columnHeading);
    writeCellText(headingRow, 1, group.c_str(), fmt().columnHeading);
    static const char* const labels[] = {"Left Node", "Right Node", "Min. Value", "Max. Value"};
    for (int16_t c = 0; c < 4; ++c) writeCellText(unitRow, (int16_t)(c + 1), labels[c], fmt().columnHeading);
    int32_t row = firstDataRow;
    for (const EmbeddedBarForceRow& r : readEmbeddedBarForceRows()) {
        writeCellNumber(row, 0, r.number, fmt().keyCol0);
        const double values[] = {r.first, r.last, r.least, r.largest};
        for (int16_t c = 0; c < 4; ++c) writeCellNumber(row, (int16_t)(c + 1), values[c], fmt().data);
        ++row;
    }
}

// ---- Loading ----------------------------------------------------------------------

// The values of the loaded item, read from the buffer.
std::vector<double> bufferCopy(int32_t count) {
    // The next load replaces what the buffer holds, so anything needed later is copied out here. A
    // negative count gives an empty list.
    std::vector<double> v((size_t)std::max(count, 0));
    for (int32_t k = 0; k < count; ++k) v[(size_t)k] = getResultValue(k);
    return v;
}

bool loadComponents(int16_t item, int32_t first, int32_t count, int32_t* loaded) {
    *loaded = 0;
    return loadResultComponent(item, first, count, evaluateStoredComponent, loaded);
}

// A pair joined: the norm after the components, one more component.
bool loadJoined(int16_t componentItem, int16_t normItem, int32_t* loaded) {
    const int32_t d = analysisSettings.analysisDimension == 3 ? 3 : 2;
    int32_t n = 0, m = 0;
    // The norm is loaded first and copied, since the components then replace it in the buffer.
    // With 100 slots in the plane the components fill 0 to 199 and the norm goes to 200 to 299,
    // where componentMajor finds it as component 2.
    if (!loadComponents(normItem, 0, 1, &n)) return false;
    std::vector<double> kept = bufferCopy(n);
    if (!loadComponents(componentItem, 0, d, &m)) return false;
    reserveResultBuffer(m + n);
    for (int32_t k = 0; k < n; ++k) setResultValue(m + k, kept[(size_t)k]);
    *loaded = m + n;
    return true;
}

bool isStored(int16_t group) {
    // The range test comes first, so a group number of -1 or beyond the directory counts as not
    // stored instead of reading outside it. A zero entry marks an item absent from the results.
    return group >= 0 && group < resultDirectoryCapacity && resultArea.resultDirectory[group] != 0;
}

// What one sheet needs loaded: a whole item's components, or the pair joined.
struct ItemLoad {
    int16_t item, first, count;
    int16_t normItem = -1;   // joined behind item's components
};

bool loadItemOf(const ItemLoad& load, int32_t* loaded) {
    // first and count are not used for a joined load: loadJoined takes the number of components
    // from the model's dimension.
    if (load.normItem >= 0) return loadJoined(load.item, load.normItem, loaded);
    return loadComponents(load.item, load.first, load.count, loaded);
}

// The item over a range of steps, copied step by step: as many copies as the range has
// steps.
bool collectRange(const ItemLoad& load, const std::vector<int16_t>& steps, StepCopies* copies) {
    copies->steps = steps;
    copies->values.assign(steps.size(), {});
    bool any = false;
    // A step that fails is skipped but leaves its empty copy in place, so that copy k still
    // belongs to step k. False is returned only when no step gave anything, and then withItem
    // writes no sheet.
    for (size_t k = 0; k < steps.size(); ++k) {
        int32_t loaded = 0;
        if (!loadExportStep(steps[k]) || !loadItemOf(load, &loaded)) continue;
        copies->values[k] = bufferCopy(loaded);
        any = true;
    }
    return any;
}

// Writes a sheet of the loaded step, or of the range from its copies.
// A range book moves the bar an item at a time.
void advanceRangeProgress(const std::vector<int16_t>* steps) {
    // Counts an item as it is begun, whether or not its data can then be loaded. A null list,
    // meaning a book of one step, leaves the bar alone.
    if (steps) reportProgressPosition(++spreadsheetExport().rangeItemsWritten);
}

// The result items chosen: the bar's range of a range book.
int32_t chosenResultItemCount() {
    const ReportOptionsRecord& o = ReportOptions;
    int32_t n = 0;
    // A gradient and its norm share one sheet and one move of the bar, so the two options count as
    // one here, as do the flux and its norm.
    for (uint8_t on : {o.reportReactions, o.reportDisplacements, o.reportVelocities, o.reportAccelerations, o.reportNormalStresses,
                       o.reportNormalStrains, o.reportPrincipalStresses, o.reportPrincipalStrains, o.reportEquivalentStresses,
                       o.reportYieldFactors, o.reportEffectivePlasticStrains, o.reportPrincipalStressDirections,
                       o.reportPrincipalStrainDirections, o.reportTemperatureOrHead, (uint8_t)(o.reportGradient || o.reportGradientNorm),
                       (uint8_t)(o.reportFluxOrVelocity || o.reportFluxNorm), o.reportFluxDirection, o.reportFieldPorePressure,
                       o.reportSettlement, o.reportMemberForces, o.reportEmbeddedMemberForces})
        n += on ? 1 : 0;
    return n;
}

// Loads first and writes after, so an item that cannot be loaded leaves no empty sheet. For one
// step the writer reads the buffer, so it must not load anything else before it is done; for a
// range it reads the copies held here, which end with this call.
void withItem(const ItemLoad& load, const std::vector<int16_t>* steps, const std::function<void(const RowSource&)>& write) {
    advanceRangeProgress(steps);
    RowSource source;
    StepCopies copies;
    if (steps) {
        if (!collectRange(load, *steps, &copies)) return;
        source.range = &copies;
    } else {
        int32_t loaded = 0;
        if (!loadItemOf(load, &loaded)) return;
    }
    write(source);
}

void collectMemberForces(const std::vector<int16_t>& steps, MemberCopies* copies) {
    copies->steps = steps;
    copies->forces.assign(steps.size(), {});
    for (size_t k = 0; k < steps.size(); ++k) {
        // The tests run in this order because readLineElementResults reads from the step just
        // loaded. The forces are copied, twelve for each line element, since the next step
        // replaces them.
        if (!loadExportStep(steps[k]) || !readLineElementResults() || !lineElementResults.memberEndForces) continue;
        const double* f = lineElementResults.memberEndForces;
        copies->forces[k].assign(f, f + (size_t)lineElementResults.elementCount * 12);
    }
}

void writeFieldResultSheets(const std::vector<int16_t>* steps) {
    const ReportOptionsRecord& o = ReportOptions;
    if (o.reportTemperatureOrHead) withItem({resultFieldValues, 0, 1}, steps, writeNodalTemperatureSheet);
    const int16_t d = analysisSettings.analysisDimension == 3 ? 3 : 2;
    // Writes one sheet for whichever of the two options are on. firstMode is 0 for flux and 3 for
    // gradient; both options together keep it, components alone add 1 and the norm alone adds 2,
    // so a lone gradient norm is mode 5.
    auto pair = [&](bool components, bool norm, int16_t componentItem, int16_t normItem, int16_t firstMode) {
        if (components && norm)
            withItem({componentItem, 0, d, normItem}, steps, [&](const RowSource& s) { writeFluxGradientSheet(firstMode, s); });
        else if (components)
            withItem({componentItem, 0, d}, steps, [&](const RowSource& s) { writeFluxGradientSheet((int16_t)(firstMode + 1), s); });
        else if (norm)
            withItem({normItem, 0, 1}, steps, [&](const RowSource& s) { writeFluxGradientSheet((int16_t)(firstMode + 2), s); });
    };
    pair(o.reportGradient, o.reportGradientNorm, resultGradients, resultGradientNorm, 3);
    pair(o.reportFluxOrVelocity, o.reportFluxNorm, resultFluxes, resultFluxNorm, 0);
    // The direction sheet has no step column: a range shows its last step.
    if (o.reportFluxDirection) {
        advanceRangeProgress(steps);
        // Loaded explicitly, so the sheet does not depend on the step that earlier sheets happened
        // to leave behind.
        if (steps && !steps->empty()) loadExportStep(steps->back());
        int32_t loaded = 0;
        if (loadComponents(resultFluxDirections, 0, d, &loaded)) writeFlowDirectionSheet();
    }
    if (o.reportFieldPorePressure && isStored(resultSeepagePorePressures))
        withItem({resultSeepagePorePressures, 0, 1}, steps, writePorePressureSheet);
    if (o.reportSettlement && isStored(resultSettlement)) withItem({resultSettlement, 0, 1}, steps, writeNodalSettlementSheet);
}

void writeResultSheetsOf(const std::vector<int16_t>* steps) {
    if (!spreadsheetExport().computedResults) return;
    if (steps) {
        spreadsheetExport().rangeItemsWritten = 0;
        reportProgressRange(chosenResultItemCount());
    }
    const ReportOptionsRecord& o = ReportOptions;
    const int16_t kind = analysisSettings.activeAnalysisKind;
    // A pure heat or seepage analysis has field results alone, so the structural items below are
    // not tried.
    if (isHeatKind() || isSeepageKind()) {
        writeFieldResultSheets(steps);
        return;
    }
    const bool lineModel = isLineElementKindCode(kind);
    // A line model whose kept solution is out of date is solved again before anything is written,
    // and the report numbers are made once more after the solve.
    if (lineModel && isKeptLineSolutionStale()) {
        solveLineElementModel();
        numberReportRecords();
    }
    // The notice appears only when one of these results was asked for; the function returns
    // without sheets either way.
    if (lineModel && !isSolutionAvailable()) {
        if (o.reportDisplacements || o.reportMemberForces || o.reportReactions || o.reportVelocities || o.reportAccelerations)
            showNotice("The problem has not been solved. No output!");
        return;
    }
    // For one step of a line model the results may lie in memory instead of the result file. Then
    // nodal takes them through loadKeptNodalValues, which serves reactions and displacements, and
    // velocities and accelerations are passed over.
    const bool kept = lineModel && !steps && isLineSolutionKeptInMemory();
    auto nodal = [&](uint8_t on, int16_t item, const NodalSheet& sheet) {
        if (!on) return;
        if (kept) {
            if (item != resultReactions && item != resultNodalValues) return;
            loadKeptNodalValues(item == resultReactions);
            writeNodalSheet(sheet, RowSource{});
            return;
        }
        // Line models go on to the load without asking the directory; if that load fails, withItem
        // returns without a sheet.
        if (!lineModel && !isStored(item)) return;
        withItem({item, 0, 1}, steps, [&](const RowSource& s) { writeNodalSheet(sheet, s); });
    };
    // Velocities and accelerations of a line model are written only from a dynamic analysis; other
    // models rely on isStored to leave them out.
    const bool motions = !lineModel || isDynamicStructural();
    nodal(o.reportReactions, kept ? resultReactions : nodalReactionGroup(), reactionSheet);
    // An imported step names its displacement block.
    nodal(o.reportDisplacements, kept ? resultNodalValues : nodalDisplacementGroup(), displacementSheet);
    nodal(motions && o.reportVelocities, resultVelocities, velocitySheet);
    nodal(motions && o.reportAccelerations, resultAccelerations, accelerationSheet);
    auto members = [&]() {
        advanceRangeProgress(steps);
        // A range collects the forces of every step into copies first. Otherwise they are read
        // once from the loaded step, unless the kept solution already holds them.
        if (steps) {
            MemberCopies copies;
            collectMemberForces(*steps, &copies);
            writeMemberForceSheets(&copies);
        } else if (kept || readLineElementResults()) {
            writeMemberForceSheets(nullptr);
        }
    };
    if (lineModel) {
        // Without a solution in memory, one step of a staged, dynamic or transient line model gets
        // no member sheet; a range book does.
        if (o.reportMemberForces && (kept || steps || (!analysisSettings.staged && !isDynamicStructural() && !isTransientFieldAnalysis())))
            members();
        return;
    }
    int16_t stressCount = 3, principalCount = 2;
    getDefaultComponentCounts(&stressCount, &principalCount);
    struct Row {
        uint8_t on;
        int16_t group, count;
        const ElementSheet& sheet;
    };
    // The group decides how writeElementResultSheet counts values: 0 by stress components, 1 by
    // nodal components, 2 one value. count is the number of components loaded, so it has to cover
    // the widest element written from the load.
    const Row rows[] = {{o.reportNormalStresses, 0, stressCount, elementSheets[0]},
                        {o.reportNormalStrains, 0, stressCount, elementSheets[1]},
                        {o.reportPrincipalStresses, 1, principalCount, elementSheets[2]},
                        {o.reportPrincipalStrains, 1, principalCount, elementSheets[3]},
                        {o.reportEquivalentStresses, 2, 1, elementSheets[4]},
                        {o.reportYieldFactors, 2, 1, elementSheets[5]},
                        {o.reportEffectivePlasticStrains, 2, 1, elementSheets[6]}};
    // In a solid model with shells the first four items, numbers 2 to 5, get a second sheet with
    // shell headings from the same load. addSheet numbers the repeated name: "NSS", then "NSS
    // (2)".
    const bool shellPass = analysisSettings.structuralKind == elementSolid && shellsInSolidModel;
    for (const Row& r : rows) {
        if (!r.on || !isStored(r.sheet.item)) continue;
        withItem({r.sheet.item, 0, r.count}, steps, [&](const RowSource& s) {
            writeElementResultSheet(r.sheet, r.group, kind, s);
            if (shellPass && r.sheet.item <= 5) writeElementResultSheet(r.sheet, r.group, elementShell, s);
        });
    }
    const std::pair<uint8_t, int16_t> directions[] = {{o.reportPrincipalStressDirections, resultPrincipalStressDirections},
                                                      {o.reportPrincipalStrainDirections, resultPrincipalStrainDirections}};
    for (const auto& [on, item] : directions) {
        if (!on || !isStored(item)) continue;
        // The capture copies item under its own name, because a structured binding cannot be
        // captured directly in C++17.
        withItem({item, 0, principalCount}, steps, [&, item = item](const RowSource& s) { writePrincipalDirectionSheet(item, principalCount, s); });
    }
    // Coupled models carry field results beside the structural ones; items that were not chosen or
    // cannot be loaded add no sheet.
    writeFieldResultSheets(steps);
    if (o.reportMemberForces && (isStored(resultLineElements) || steps)) members();
    // A range shows the bars' forces of its last step.
    if (o.reportEmbeddedMemberForces && isStored(resultMemberRecords)) {
        advanceRangeProgress(steps);
        if (steps && !steps->empty()) loadExportStep(steps->back());
        writeEmbeddedBarForceSheet();
    }
}

}  // namespace

void writeAnalysisTypeBlock() {
    // The tests run from the special case to the general. A staged model is "Sequential" whatever
    // else applies, and a load combination is asked for before plain material nonlinearity, so
    // that its own label is not lost to the wider one. No match leaves "Linear static".
    const char* solution = "Linear static";
    if (analysisSettings.staged) {
        solution = isMaterialNonlinearStatic() ? "Sequential(material nonlinear)"
                   : isGeometricNonlinear()    ? "Sequential(geometric nonlinear)"
                                               : "Sequential";
    } else if (isDynamicStructural()) {
        solution = "Dynamic";
    } else if (isNonlinearLoadCombination()) {
        solution = "Material nonlinear, load combination";
    } else if (isMaterialNonlinearStatic()) {
        solution = "Material nonlinear";
    } else if (isGeometricNonlinear()) {
        solution = "Geometric nonlinear";
    }
    const SheetFormats& f = spreadsheetBook().formats;
    // Labels and values share row 3: columns 0 to 1 and 6 to 7 hold the labels, 2 to 5 and 8 to 10
    // the values. The merges come before the texts, which they would blank.
    for (auto [a, b] : {std::pair<int16_t, int16_t>{0, 1}, {2, 5}, {6, 7}, {8, 10}}) mergeCells(headingRow, headingRow, a, b, f.label);
    writeCellText(headingRow, 0, "ANALYSIS TYPE:", f.label);
    const char* name = analysisKindName(analysisSettings.activeAnalysisKind);
    if (name[0]) writeCellText(headingRow, 2, name, f.label);
    writeCellText(headingRow, 6, "SOLUTION TYPE:", f.label);
    writeCellText(headingRow, 8, solution, f.label);
}

void writeModelDataSheets() {
    const SpreadsheetExportRecord& x = spreadsheetExport();
    // inputData switches the whole block; without it the finer options have no effect.
    if (!x.inputData) return;
    const AttributeSetTables& a = attributeSetTables;
    writeInfoSheet();
    if (x.nodalData) writeNodeSheet();
    if (x.elementData) writeElementSheet();
    if (x.boundaryConditions && a.boundarySetCount > 0) writeBoundarySheet();
    if (x.propertyData && a.propertySetCount > 0) writePropertySheet();
    if (analysisSettings.staged && x.insituStresses) writeInSituStressSheet();
    if (x.elementData && a.connectivitySetCount > 0) writeConnectivitySheet();
    // Line models list their loads as assigned, others the equivalent nodal forces. A staged model
    // has neither here, as its loads can differ between stages; writeStepInformationSheets writes
    // them into each stage's book.
    if (x.loadConditions && !analysisSettings.staged && isLineKind()) writeAppliedLoadSheet();
    if (x.loadConditions && !analysisSettings.staged && !isLineKind()) {
        // Prepares the node flags and load slots that the next call reads, so the order is fixed.
        withNodesAtTheirOwnPlaces(prepareReportNodalLoads);
        writeEquivalentNodalForceSheet();
    }
    if (x.dynamicMotions && a.dynamicMotionSetCount > 0) writeDynamicMotionSheet();
    if (a.fieldConditionTables[0].count > 0) withNodesAtTheirOwnPlaces(writeFieldBoundarySheets);
}

void writeStepInformationSheets(int16_t stage) {
    if (!spreadsheetExport().inputData || !analysisSettings.staged) return;
    // The loads are prepared first because queryFlag, counted below, depends on them. The count
    // also decides at the end whether the equivalent force sheet is written.
    withNodesAtTheirOwnPlaces(prepareReportNodalLoads);
    int32_t nodes = 0, elements = 0, loaded = 0;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* node = modelTables.nodeTable[i];
        if (!isNodeReported(node)) continue;
        ++nodes;
        if (node->queryFlag) ++loaded;
    }
    for (int32_t i = 0; i < modelTables.elementCount; ++i) elements += isElementReported(modelTables.elementTable[i]);
    const SheetFormats& f = spreadsheetBook().formats;
    char name[32];
    // The sheet name carries the zero-based stage while the header line counts from 1: stage 0 has
    // the sheet "STEP_0" under "Step 1".
    std::snprintf(name, sizeof name, "STEP_%d", (int)stage);
    addSheet(name);
    writeSheetHeader("Step Information", 1);
    writeAnalysisTypeBlock();
    const std::pair<const char*, int32_t> rows[] = {
        {"Number of nodes", nodes}, {"Number of elements", elements}, {"Number of load conditions", loaded}};
    for (int k = 0; k < 3; ++k) {
        writeCellText(firstDataRow + k, 0, rows[k].first, f.label);
        writeCellNumber(firstDataRow + k, 4, rows[k].second, f.label);
    }
    if (spreadsheetExport().boundaryConditions && attributeSetTables.boundarySetCount > 0) {
        std::snprintf(name, sizeof name, "BOUND_%d", (int)stage);
        addSheet(name);
        writeSheetHeader("Boundary Condition Sets", 1);
        tallHeading(0, "Node No.");
        mergeCells(headingRow, headingRow, 1, 2, f.columnHeading);
        writeCellText(headingRow, 1, "Boundary Sets", f.columnHeading);
        writeCellText(unitRow, 1, "Struct. Bound.", f.columnHeading);
        writeCellText(unitRow, 2, "Seepage Bound.", f.columnHeading);
        int32_t row = firstDataRow;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            const Node* node = modelTables.nodeTable[i];
            if (!isNodeReported(node)) continue;
            // Each reported node gets its row even without a boundary set; the set cell then stays
            // empty, also when reportNoHeading is on, unlike in writeNodeSheet.
            writeCellNumber(row, 0, i + 1, f.keyCol1);
            const int structural = printedBoundarySetNumber(node->boundarySet), field = printedFieldSetNumber(node->fieldSetA);
            switch (analysisSettings.analysisFamily) {
            case analysisStructural: if (structural > 0) writeCellNumber(row, 1, structural, f.keyCol1); break;
            case analysisHeat: case analysisSeepage: if (field > 0) writeCellNumber(row, 1, field, f.keyCol1); break;
            default:
                if (structural > 0) writeCellNumber(row, 1, structural, f.keyCol1);
                if (field > 0) writeCellNumber(row, 2, field, f.keyCol1);
                break;
            }
            ++row;
        }
    }
    if (spreadsheetExport().propertyData && attributeSetTables.propertySetCount > 0) {
        std::snprintf(name, sizeof name, "PROP_%d", (int)stage);
        addSheet(name);
        writeSheetHeader("Element Property Sets", 1);
        tallHeading(0, "Element No.");
        tallHeading(1, "Property No.");
        int32_t row = firstDataRow;
        for (int32_t i = 0; i < modelTables.elementCount; ++i) {
            const Element* e = modelTables.elementTable[i];
            // The set is the one the element has in this stage, which may differ from that in the
            // model data. Elements without a printed number are left out altogether.
            const int number = printedPropertySetNumber(getPropertySetInCurrentStage(e));
            if (!isElementReported(e) || number <= 0) continue;
            writeCellNumber(row, 0, i + 1, f.keyCol1);
            writeCellNumber(row, 1, number, f.keyCol1);
            ++row;
        }
    }
    if (loaded > 0) writeEquivalentNodalForceSheet();
}

void writeResultSheets() { writeResultSheetsOf(nullptr); }

void writeResultSheetsForRange(int16_t first, int16_t last, int16_t increment) {
    const std::vector<int16_t> steps = exportRangeSteps(first, last, increment);
    writeResultSheetsOf(&steps);
}

std::vector<int16_t> exportRangeSteps(int16_t first, int16_t last, int16_t increment) {
    std::vector<int16_t> steps;
    // An increment below 1 becomes 1, since 0 would never end the loop. The counter is 32 bits
    // wide, so adding to a step near the 16-bit limit cannot wrap. First 2, last 9 and increment 3
    // give 2, 5 and 8; a first after the last gives an empty list.
    const int32_t by = increment < 1 ? 1 : increment;
    for (int32_t s = first; s <= last; s += by) steps.push_back((int16_t)s);
    return steps;
}

bool loadExportStep(int16_t step) {
    // The order settles models to which several tests apply: stages win over motion, and a load
    // combination is tried before the plain nonlinear increments. False also stands for an
    // analysis without steps, such as a linear static one.
    if (analysisSettings.staged) return loadStageStepResults(step, -1);
    if (isDynamicStructural() || isFluidAnalysis()) return loadDynamicStepResults(step);
    if (isTransientFieldAnalysis()) return loadTransientStepResults(step);
    if (isNonlinearLoadCombination()) return loadLoadCombinationResults(step);
    if (isMaterialNonlinearStatic() || isGeometricNonlinear()) return loadIncrementResults(step);
    return false;
}

bool generateStageWorkbooks() {
    SpreadsheetBookRecord& b = spreadsheetBook();
    // The headings depend on lineMemberType and shellsInSolidModel, so both are settled before the
    // first book is begun.
    detectLineMemberType();
    detectShellsInSolidModel();
    numberReportRecords();
    if (ReportOptions.reportSelectedObjectsOnly) markReportedObjects();
    bool sound = true;
    auto book = [&](int32_t index, const std::function<void()>& fill) {
        // The index has to be set before the book is created: the file name and the header line of
        // every sheet are taken from it. A failed creation is not tested, because the save then
        // fails and reports it.
        b.exportStepIndex = index;
        createWorkbook();
        fill();
        // The save stands first in the test, so each book is closed and reported even after an
        // earlier one has failed.
        sound = saveWorkbook() && sound;
    };
    const ReportStepSelection& s = ReportOptions.reportStepSelection;
    auto chosenSteps = [&](int32_t count) {
        std::vector<int16_t> steps;
        // Mode 1 takes one step, mode 2 a range and another mode all steps. Steps at or beyond
        // count are dropped, so a selection made for a longer result list cannot ask for a step
        // that is not there.
        if (s.mode == 1) {
            if (s.oneStep >= 0 && s.oneStep < count) steps.push_back(s.oneStep);
        } else if (s.mode == 2) {
            for (int16_t step : exportRangeSteps(s.first, s.last, s.interval))
                if (step < count) steps.push_back(step);
        } else {
            for (int32_t k = 0; k < count; ++k) steps.push_back((int16_t)k);
        }
        return steps;
    };
    // -1 stands for an analysis without a step list, which gets one book with the model data and
    // the loaded results. Stages are tested first and are counted from the stage table; the other
    // lists take their count from the result catalogue.
    int16_t list = -1;
    if (analysisSettings.staged) list = stageStepList;
    else if (isNonlinearLoadCombination() && resultArea.resultStepCatalogue[combinationStepList].count > 0) list = combinationStepList;
    else if (isDynamicStructural() || isFluidAnalysis()) list = dynamicStepList;
    else if (isTransientFieldAnalysis()) list = transientStepList;
    const int32_t count = list == stageStepList ? stageTables.stageCount : list >= 0 ? resultArea.resultStepCatalogue[list].count : 0;
    // One chosen step never makes a range book: the test below asks for two or more, so a single
    // step gets a book of its own even with one file for all steps. An empty selection writes no
    // book.
    const std::vector<int16_t> steps = list >= 0 ? chosenSteps(count) : std::vector<int16_t>{};
    if (list < 0) {
        book(-1, [] {
            writeModelDataSheets();
            writeResultSheets();
        });
    } else if (steps.size() > 1 && multiStepSelection().singleFileForAllSteps) {
        // One workbook of the whole range: the model data, then one row a step.
        book(-1, [&] {
            writeModelDataSheets();
            // A panel that is open already is left to whoever opened it; only one opened here is
            // closed here.
            const bool panel = list == stageStepList && !isProgressPanelOpen();
            if (panel) openProgressPanel("Generating an Excel file for model stages...");
            writeResultSheetsOf(&steps);
            if (panel) closeProgressPanel();
        });
        // enterRangeStep turned reporting by stage on for a staged range; it is turned off for
        // whatever is reported next.
        setReportingStages(false);
    } else if (list == stageStepList) {
        // The export loads one stage after another, so the stage that was current is noted and
        // loaded again at the end, provided there was one and its index is valid.
        const int16_t keptIndex = stageTables.currentStageIndex;
        const bool hadStage = stageTables.currentStage != nullptr;
        for (int16_t stage : steps) {
            if (!loadStageStepResults(stage, -1)) continue;
            setReportingStages(true);
            // The model data of a staged export goes to a book of its own, written when stage 0 is
            // exported. It has index -1 and, with a file per step, the suffix "(0)", while stage 0
            // itself gets "(1)". A selection without stage 0 has no model data book.
            if (stage == 0) book(-1, writeModelDataSheets);
            book(stage, [stage] {
                writeStepInformationSheets(stage);
                writeResultSheets();
            });
        }
        setReportingStages(false);
        if (hadStage && keptIndex >= 0 && keptIndex < stageTables.stageCount) loadStageStepResults(keptIndex, -1);
    } else {
        for (int16_t step : steps) {
            if (!loadExportStep(step)) continue;
            book(step, [step] {
                // Here the model data shares the book of step 0 and is missing from the other
                // books.
                if (step == 0) writeModelDataSheets();
                writeResultSheets();
            });
        }
    }
    // The export left one of its own steps loaded; this goes back to the current one. Stages are
    // restored in their own branch above.
    if (list >= 0 && list != stageStepList) loadCurrentResultStep();
    // The record outlives the export, and a later workbook that sets no index would otherwise
    // carry a step suffix.
    b.exportStepIndex = -1;
    clearReportedMarks();
    return sound;
}

