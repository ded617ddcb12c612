// The results text report.
// LEAST: the input data lists no equivalent nodal heat or flow conditions yet.
#include "results/result_reports.h"

#include "results/deformed_shape.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/field_loads.h"
#include "analysis/elements/embedded_members.h"
#include "analysis/elements/line_elements.h"
#include "analysis/elements/skew_supports.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/loads.h"
#include "attributes/records/nodal_loads.h"
#include "attributes/records/embedded_bars.h"
#include "attributes/records/property_kinds.h"
#include "attributes/records/property_set_records.h"
#include "attributes/records/property_values.h"
#include "attributes/records/element_types.h"
#include "attributes/records/connectivity_sets.h"
#include "attributes/records/dynamic_motion_sets.h"
#include "attributes/records/field_conditions.h"
#include "attributes/records/in_situ_stress.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_area_reader.h"
#include "results/result_items.h"
#include "model/result_area_writer.h"
#include "model/result_groups.h"
#include "model/stage_object_lists.h"
#include "model/stage_slots.h"
#include "model/stage_table.h"
#include "model/work_lists.h"
#include "graphics/views/views.h"
#include "platform/notices.h"
#include "platform/product_variants.h"
#include "results/member_diagrams.h"
#include "results/result_steps.h"
#include "results/result_windows.h"
#include "results/support_forces.h"
#include "results/unit_system.h"

#include <algorithm>
#include <functional>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <unistd.h>
#include <vector>

// Builds the plain-text results report: it loads stored results step by step into one shared value
// buffer and prints them as fixed-width tables on one open stream. The title block and input data
// come first, then the sections of each chosen step. Text sent through the heading writers
// disappears when headings are switched off, while text sent through the data writers stays.
// Tables read whatever the last load left in the buffer, so a load must directly precede its
// table. Marks for selected objects and for the current stage decide which rows appear.
ReportOptionsRecord ReportOptions = [] {
    ReportOptionsRecord r{};
    // A report asked for before any choice is made lists displacements and normal stresses; the
    // options not named here start at zero, so they are off.
    r.reportDisplacements = r.reportNormalStresses = 1;
    // Starts at 1 so that a range of steps advances one by one. collectReportSteps raises smaller
    // values to 1 as well.
    r.reportStepSelection.interval = 1;
    return r;
}();
// Null except while a report is being written. The writers test it before printing, so a table
// called with no open report prints nothing instead of failing.
FILE* reportStream = nullptr;

// Silent when headings are off, so indents made here vanish from a bare report. Rows that must
// keep their alignment there carry the spaces in their own formats.
void writeReportBlanks(int16_t count) {
    if (ReportOptions.reportNoHeading || !reportStream) return;
    for (int16_t i = 0; i < count; ++i) std::fputc(' ', reportStream);
}

// Blank lines count as headings and disappear from a bare report. A line end that closes a row of
// numbers must go through dataText instead, or rows would run together.
void writeReportNewlines(int16_t count) {
    if (ReportOptions.reportNoHeading || !reportStream) return;
    for (int16_t i = 0; i < count; ++i) std::fputc('\n', reportStream);
}

// The text is written as it stands, not used as a format, so a percent sign in it needs no
// doubling.
void writeReportText(const char* text) {
    if (ReportOptions.reportNoHeading || !reportStream) return;
    std::fputs(text, reportStream);
}

// Codes without a name, such as 16 to 20, give an empty string and never null, so the result can
// be printed directly.
const char* analysisKindName(int16_t kind) {
    switch (kind) {
    case 0: return "Structural Analysis (Plane Stress)";
    case 1: return "Structural Analysis (Plane Strain)";
    case 2: return "Structural Analysis (Axisymmetric)";
    case 3: return "Structural Analysis (Plate Bending)";
    case 4: return "Structural Analysis (Shell)";
    case 5: return "Structural Analysis (3-dimensional Solid)";
    case 6: return "Structural Analysis (2-dimensional Truss)";
    case 7: return "Structural Analysis (3-dimensional Truss)";
    case 8: return "Structural Analysis (2-dimensional Frame)";
    case 9: return "Structural Analysis (3-dimensional Frame)";
    case 10: return "Heat Transfer Analysis (Plane Heat Conduction)";
    case 11: return "Heat Transfer Analysis (Axisymmetric Heat Conduction)";
    case 12: return "Heat Transfer Analysis (3-D Volume Heat Conduction)";
    case 13: return "Seepage Analysis (2-D Unconfined)";
    case 14: return "Seepage Analysis (Axisymmetric Unconfined)";
    case 15: return "Seepage Analysis (3-D Unconfined)";
    case 21: return "Heat Transfer Analysis (Line Heat Conduction)";
    case 22: return "Structural Analysis (Axisymmetric Shell)";
    default: return "";
    }
}

namespace {

// Writes whether or not headings are on, which makes it the channel for values. The format must
// hold exactly one floating-point conversion, because it goes straight to fprintf with a single
// double.
void data(const char* format, double value) {
    if (reportStream) std::fprintf(reportStream, format, value);
}
// The integer counterpart of data: the format needs exactly one int conversion. Wider counts
// passed here are narrowed to int first.
void dataInt(const char* format, int value) {
    if (reportStream) std::fprintf(reportStream, format, value);
}
// For text that belongs to the rows, above all their line ends, and so must survive when headings
// are off.
void dataText(const char* text) {
    if (reportStream) std::fputs(text, reportStream);
}

}  // namespace

// Counts one slot for each node of each element, so a node shared by four elements counts four
// times. Two four-node elements give 8 slots. The element-node tables use this total as the
// distance between one component's values and the next component's.
int32_t countElementNodeSlots() {
    int32_t n = 0;
    for (int32_t i = 0; i < modelTables.elementCount; ++i) n += modelTables.elementTable[i]->nodeCount;
    return n;
}

namespace {
// "Selected objects only": marks by table position, set from the selection for the one
// report, so the user's own selection flags stay as they are.
std::vector<uint8_t> reportedNodeMarks, reportedElementMarks;
// In a staged model: the objects of the stage being reported, by table position.
std::vector<uint8_t> stageNodeMarks, stageElementMarks;
// While true, both row filters also demand a mark from the stage being reported. It must be false
// again before rows of the whole model are listed, since empty stage marks would hide them all.
bool reportingStages = false;

// A position outside the marks reads as not marked. Empty mark vectors therefore exclude
// everything, and a negative index never reaches the array.
bool isMarked(const std::vector<uint8_t>& marks, int32_t position) {
    return position >= 0 && (size_t)position < marks.size() && marks[(size_t)position];
}
}  // namespace

// The two filters combine: in a staged report with only selected objects, a node must be in the
// stage and in the selection. The check goes through node->index, so the records must have been
// numbered by table position beforehand.
bool isNodeReported(const Node* node) {
    if (reportingStages && !isMarked(stageNodeMarks, node->index)) return false;
    return !ReportOptions.reportSelectedObjectsOnly || isMarked(reportedNodeMarks, node->index);
}
// Works as isNodeReported does, on the element marks. Tables that skip an element because of it
// must still step over its stored values.
bool isElementReported(const Element* e) {
    if (reportingStages && !isMarked(stageElementMarks, e->index)) return false;
    return !ReportOptions.reportSelectedObjectsOnly || isMarked(reportedElementMarks, e->index);
}

// The current stage's elements: those of its meshes and curves that have a property set
// in it, and their nodes.
void markObjectsOfCurrentStage() {
    // Both vectors are sized to the current tables and cleared, so marks of the previous stage
    // cannot linger. With no current stage they stay all zero and the filters then let nothing
    // through.
    stageNodeMarks.assign((size_t)modelTables.nodeCount, 0);
    stageElementMarks.assign((size_t)modelTables.elementCount, 0);
    const Stage* stage = stageTables.currentStage;
    if (!stage) return;
    auto mark = [](Element* e) {
        // The stage may hold an element whose index does not lead back to it in the table.
        // Comparing the table entry with the pointer keeps such an element from marking a
        // different one.
        if (!e || e->index < 0 || e->index >= modelTables.elementCount || modelTables.elementTable[e->index] != e) return;
        // An element in the stage's meshes that has no property set there is not listed, and it
        // does not mark its nodes either.
        if (!getPropertySetInCurrentStage(e)) return;
        stageElementMarks[(size_t)e->index] = 1;
        for (int32_t k = 0; k < e->nodeCount; ++k)
            if (e->nodes[k] && e->nodes[k]->index >= 0 && (size_t)e->nodes[k]->index < stageNodeMarks.size())
                stageNodeMarks[(size_t)e->nodes[k]->index] = 1;
    };
    // The walker takes a plain function and a context pointer, so the address of the marking
    // lambda is passed as the context and cast back to its own type inside.
    forEachStageElement(stage, [](Element* e, void* m) { (*static_cast<decltype(mark)*>(m))(e); }, &mark);
}

// Lets code outside the full report use the same stage filter. Switching on marks the stage that
// is current at that moment, so it has to be called again after the current stage changes;
// switching off drops the marks.
void setReportingStages(bool on) {
    reportingStages = on;
    if (on) markObjectsOfCurrentStage();
    else stageNodeMarks.clear(), stageElementMarks.clear();
}

namespace {

// Accepts null and indices beyond the marks, so callers can pass the node arrays of curves and
// elements unchecked.
void markReportedNode(const Node* node) {
    if (node && node->index >= 0 && (size_t)node->index < reportedNodeMarks.size()) reportedNodeMarks[(size_t)node->index] = 1;
}

// An element brings its nodes with it, so its rows are complete in the element-node tables. An
// element whose index does not lead back to itself in the table is passed over along with its
// nodes.
void markReportedElement(const Element* e) {
    if (!e || e->index < 0 || e->index >= modelTables.elementCount || modelTables.elementTable[e->index] != e) return;
    reportedElementMarks[(size_t)e->index] = 1;
    for (int32_t k = 0; k < e->nodeCount; ++k) markReportedNode(e->nodes[k]);
}

// Shared by surface and volume meshes, whose element arrays have the same form. Null entries are
// skipped by markReportedElement.
void markMeshElements(Element* const* elements, int32_t count) {
    for (int32_t i = 0; i < count; ++i) markReportedElement(elements[i]);
}

}  // namespace

// What the highlight shows decides what is selected: curves give their nodes and line
// elements, meshes their elements and nodes, elements their nodes, nodes the elements
// that touch them.
void markReportedObjects() {
    // Starts from nothing marked, so a highlight of a kind not handled below gives a report
    // without node and element rows.
    reportedNodeMarks.assign((size_t)modelTables.nodeCount, 0);
    reportedElementMarks.assign((size_t)modelTables.elementCount, 0);
    switch (pickState.highlightKind) {
    case highlightCurves:
        for (int32_t c = 0; c < modelTables.curveCount; ++c) {
            // The selection flag is read on the curve in the table only. Once that curve is
            // selected, all segments chained behind it are marked too.
            if (!modelTables.curveTable[c]->selected) continue;
            for (const Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next) {
                // The segment's nodes are marked apart from its line elements, because a curve
                // without line elements still has nodes to report.
                for (int16_t k = 0; k < segment->nodeCount; ++k) markReportedNode(segment->nodes[k]);
                for (int16_t k = 0; k < segment->lineElementCount; ++k) markReportedElement(segment->lineElements[k]);
            }
        }
        break;
    case highlightSurfaceMeshes:
        for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
            const SurfaceMesh* mesh = modelTables.surfaceMeshTable[m];
            if (mesh->selected) markMeshElements(mesh->elements, mesh->elementCount);
        }
        break;
    case highlightVolumeMeshes:
        for (int32_t m = 0; m < modelTables.volumeMeshCount; ++m) {
            const VolumeMesh* mesh = modelTables.volumeMeshTable[m];
            if (mesh->selected) markMeshElements(mesh->elements, mesh->elementCount);
        }
        break;
    case highlightElements: case highlightLineElements: case highlightPlanarElements: case highlightSolidElements:
        for (int32_t i = 0; i < modelTables.elementCount; ++i)
            if (modelTables.elementTable[i]->selected) markReportedElement(modelTables.elementTable[i]);
        break;
    case highlightNodes:
        // The node marks are a straight copy of the selection by table position, which the loop
        // over the elements then reads.
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) reportedNodeMarks[(size_t)i] = modelTables.nodeTable[i]->selected;
        // One selected node is enough to mark an element, but its other nodes stay unmarked. For a
        // four-node element with one selected node, the element-node tables print the element with
        // that single node's row.
        for (int32_t i = 0; i < modelTables.elementCount; ++i) {
            const Element* e = modelTables.elementTable[i];
            for (int32_t k = 0; k < e->nodeCount; ++k)
                if (isMarked(reportedNodeMarks, e->nodes[k]->index)) reportedElementMarks[(size_t)i] = 1;
        }
        break;
    default: break;
    }
}

// Frees the marks at the end of a report. They describe one selection and one numbering, so the
// next report builds them anew.
void clearReportedMarks() {
    reportedNodeMarks.clear();
    reportedElementMarks.clear();
}

namespace {

// How many values the last item the report loaded put into the buffer: the buffer keeps
// its size, so rows must not read past these.
int32_t loadedValueCount = 0;

// Where the pre- and post-processor edition's stress item keeps the pore pressure.
constexpr int32_t variantPorePressureComponent = 6;

// The count is set to zero before the load, so a failed load cannot leave the previous item's
// count behind. writeVariantElementNodeRows divides this count by the slot total to learn how many
// components are present.
bool loadItemFrom(int16_t item, int32_t first, int32_t count) {
    int32_t n = 0;
    loadedValueCount = 0;
    if (!loadResultComponent(item, first, count, evaluateStoredComponent, &n)) return false;
    loadedValueCount = n;
    return true;
}

// Loads components starting at the first. Use loadItemFrom for a component that sits further on in
// an item, as the pore pressure does in the variant's stress item.
bool loadItem(int16_t item, int32_t count) { return loadItemFrom(item, 0, count); }

}  // namespace

// Record numbers: nodes and elements are printed as their table position plus one.
void numberReportRecords() {
    // The marks, the row filters and the printed numbers all go through index, so this must run
    // before anything is marked or listed, and again after whatever may have changed the
    // numbering.
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->index = i;
    for (int32_t i = 0; i < modelTables.elementCount; ++i) modelTables.elementTable[i]->index = i;
}

namespace {

// Takes the step counted from 0 and prints it from 1. With headings off, the rules and the words
// vanish but the number and its line end remain, so a bare report still shows where each step
// begins: step 4 leaves a line holding "   5".
void stepBanner(int32_t n, bool combination) {
    const char* rule = combination ? "==========================\n" : "================\n";
    writeReportNewlines(5);
    writeReportText(rule);
    writeReportText(combination ? "=  LOAD COMBINATION" : "=   STEP ");
    dataInt("%4d", n + 1);
    writeReportText("  =");
    dataText("\n");
    writeReportText(rule);
}

}  // namespace

// Called once, before any table. With headings off the labels disappear and only the model title
// remains, because that line is printed straight to the stream.
void writeReportTitleBlock() {
    writeReportBlanks(30);
    writeReportText("==========================\n");
    writeReportBlanks(30);
    writeReportText(isPreAndPostProcessingVariant() ? "KORMAT Analysis Results\n" : "Quadrivel Analysis Results\n");
    writeReportBlanks(30);
    writeReportText("==========================\n");
    writeReportNewlines(5);
    writeReportText(" TITLE:         ");
    // Goes past the heading writers on purpose of keeping the title, so it needs its own test for
    // an open stream.
    if (reportStream) std::fprintf(reportStream, "%s\n\n", modelFileState.modelTitle);
    writeReportText(" ANALYSIS TYPE: ");
    writeReportText(analysisKindName(analysisSettings.activeAnalysisKind));
    writeReportText("\n");
    writeReportText("\n SOLUTION TYPE: ");
    // The tests run in order and the first that holds names the solution. A staged model is called
    // sequential with its nonlinearity added, and a nonlinear load combination is recognised
    // before the plain material nonlinear case, so a model that satisfies several tests gets one
    // line.
    if (analysisSettings.staged) {
        writeReportText("Sequential");
        writeReportText(isMaterialNonlinearStatic() ? ", material nonlinear\n" : isGeometricNonlinear() ? ", geometric nonlinear\n" : "\n");
    } else if (isDynamicStructural()) {
        writeReportText("Dynamic\n");
    } else if (isNonlinearLoadCombination()) {
        writeReportText("Material nonlinear, load combination\n");
    } else if (isMaterialNonlinearStatic()) {
        writeReportText("Material nonlinear\n");
    } else if (isGeometricNonlinear()) {
        writeReportText("Geometric nonlinear\n");
    } else {
        writeReportText("Linear static\n");
    }
}

// ---- Element-node tables -----------------------------------------------------------

void writeElementResultHeading(int16_t item, int16_t kind) {
    // The heading consists only of heading text, so with headings off the search through the rows
    // is skipped as well.
    if (ReportOptions.reportNoHeading) return;
    constexpr int16_t anyKind = -1;
    struct Row {
        int16_t item, kind;   // kind -1: any; 0 stands for 0 to 2
        const char* title;
        const char* columns;
        std::initializer_list<int16_t> units;
    };
    // Each entry joins an item and an analysis kind to its column line and the unit record of each
    // column. An empty unit list means that no unit line is printed, as for strains and factors.
    // Several entries share an item and differ in kind, so a new entry must keep the pair unique
    // or it will never be reached.
    static const Row rows[] = {
        {2, 0, " NORMAL & SHEAR STRESS:", " Elem No.   Node No.     Sigma XX      Sigma YY      Sigma XY\n", {12, 12, 12}},
        {2, 3, " NORMAL & SHEAR STRESS:", " Elem No.   Node No.        MXX           MYY          MXY\n", {6, 6, 6}},
        {2, 4, " NORMAL & SHEAR STRESS:",
         " Elem No.   Node No.     Sigma XX      Sigma YY      Sigma XY      Sigma YZ      Sigma ZX        MXX            MYY           MXY\n",
         {12, 12, 12, 12, 12, 6, 6, 6}},
        {2, 5, " NORMAL & SHEAR STRESS:",
         " Elem No.   Node No.     Sigma XX      Sigma YY      Sigma ZZ      Sigma XY      Sigma YZ      Sigma ZX\n",
         {12, 12, 12, 12, 12, 12}},
        {3, 0, " NORMAL & SHEAR STRAIN:", " Elem No.   Node No.     Epsilon X     Epsilon Y     Gamma XY\n", {}},
        {3, 3, " NORMAL & SHEAR STRAIN:", " Elem No.   Node No.     Theta XX      Theta YY      Theta XY \n", {}},
        {3, 4, " NORMAL & SHEAR STRAIN:",
         " Elem No.   Node No.     Epsilon Y     Epsilon X    Epsilon XY    Epsilon YZ    Epsilon ZX     Theta XX      Theta YY      Theta XY\n",
         {}},
        {3, 5, " NORMAL & SHEAR STRAIN:",
         " Elem No.   Node No.     Epsilon X     Epsilon Y     Epsilon Z     Gamma XY      Gamma YZ      Gamma ZX\n", {}},
        {4, 0, " PRINCIPAL STRESS:", " Elem No.   Node No.      Sigma 1      Sigma 2\n", {12, 12}},
        {4, 3, " PRINCIPAL STRESS:", " Elem No.   Node No.        M1           M2\n", {6, 6}},
        {4, 4, " PRINCIPAL STRESS:", " Elem No.   Node No.     Sigma 1        Sigma 2      Sigma 3          M1            M2 \n",
         {12, 12, 12, 6, 6}},
        {4, 5, " PRINCIPAL STRESS:", " Elem No.   Node No.     Sigma 1        Sigma 2      Sigma 3\n", {12, 12, 12}},
        {5, 0, " PRINCIPAL STRAIN:", " Elem No.   Node No.     Epsilon 1     Epsilon 2\n", {}},
        {5, 3, " PRINCIPAL STRAIN:", " Elem No.   Node No.      Theta 1      Theta 2\n", {}},
        {5, 4, " PRINCIPAL STRAIN:", " Elem No.   Node No.     Epsilon 1     Epsilon 2     Epsilon 3     Theta 1       Theta 2 \n", {}},
        {5, 5, " PRINCIPAL STRAIN:", " Elem No.   Node No.     Epsilon 1     Epsilon 2     Epsilon 3\n", {}},
        {8, -1, " EQUIVALENT STRESS:", " Elem No.   Node No.     Sigma eq\n", {12}},
        {9, -1, " YIELD FACTOR:", " Elem No.   Node No.     Factor\n", {}},
        {10, -1, " EFFECTIVE PLASTIC STRAIN:", " Elem No.    Node No.    Epsilon pl\n", {}},
    };
    // Kinds 0, 1 and 2 share one set of columns, listed under 0. The other kinds are looked up as
    // they are.
    int16_t k = kind <= 2 ? 0 : kind;
    const Row* title = nullptr;
    // The title is taken from the first entry with this item, whatever its kind, because all
    // entries of one item carry the same title. An item with no entry prints nothing at all.
    for (const Row& r : rows)
        if (r.item == item) {
            title = &r;
            break;
        }
    if (!title) return;
    writeReportNewlines(5);
    writeReportText(title->title);
    writeReportNewlines(2);
    // Items 2 to 5 have column lines for kinds up to 5 only, so for higher kinds the heading ends
    // after the title.
    if (item >= 2 && item <= 5 && kind > 5) return;
    // The edition's shells list forces and moments per length.
    static const Row variantShellForces = {
        2, 4, " NORMAL & SHEAR STRESS:",
        " Elem No.   Node No.        FX            FY            FXY           MX            MY           MXY            QX             QY\n",
        {9, 9, 9, 6, 6, 6, 9, 9}};
    // Only the stress item of shells is replaced in the variant. Its column line and its units are
    // swapped together, so the eight unit columns match the eight values that
    // writeVariantElementNodeRows can list.
    const bool variantShells = item == 2 && k == 4 && isPreAndPostProcessingVariant();
    for (const Row& listed : rows) {
        if (listed.item != item || (listed.kind != anyKind && listed.kind != k)) continue;
        const Row& r = variantShells ? variantShellForces : listed;
        writeReportText(r.columns);
        if (r.units.size() > 0) {
            // The unit line is shifted by 24 places to clear the element and node numbers, then
            // uses 14 places a column, the width of the values printed by elementNodeRows.
            if (currentUnitSystem.unitsOn) {
                writeReportBlanks(24);
                for (int16_t u : r.units) writeReportUnitColumn(reportStream, resultUnitTable[u], 14);
                writeReportText("\n");
            }
        }
        // One dash group per column of the column line.
        int columns = 0;
        for (const char* c = r.columns + 20; *c; ++c)
            if (*c != ' ' && *c != '\n' && (c[-1] == ' ')) ++columns;
        int groups = item >= 8 ? 1 : columns;
        if (item <= 5 && r.units.size() > 0) groups = (int)r.units.size();
        writeReportText(" --------   --------");
        for (int g = 0; g < groups; ++g) writeReportText("    ----------");
        writeReportText("\n");
        return;
    }
}

namespace {

// Element-node rows: componentsOf gives an element's value count, or -1 when it is not
// listed; unlisted elements keep their slots so that later values stay in place.
template <class ComponentsOf>
void elementNodeRows(ComponentsOf componentsOf, double sign = 1.0) {
    // The buffer holds one component for all slots, then the next component. With two four-node
    // elements there are 8 slots, so component 2 at the second node of the second element (slot 5)
    // is value 2 * 8 + 5 = 21. The total must count every element of the model, listed or not.
    int32_t slots = countElementNodeSlots();
    int32_t slot = 0, listed = 0;
    for (int32_t i = 0; i < modelTables.elementCount; ++i) {
        const Element* e = modelTables.elementTable[i];
        // The filter comes first, so componentsOf is not asked about elements that are left out of
        // the report anyway.
        int16_t components = isElementReported(e) ? componentsOf(e) : (int16_t)-1;
        if (components < 0) {
            // A skipped element still owns slots in the buffer. Without this step all later
            // elements would print the values of the wrong nodes.
            slot += e->nodeCount;
            continue;
        }
        // Puts a blank line before each group of ten listed elements. It counts listed elements
        // rather than table positions, so the groups stay even when some are left out.
        if (listed % 10 == 0) writeReportNewlines(1);
        ++listed;
        dataInt(" %6d    ", (int)i + 1);
        bool first = true;
        // The slot advances in the loop header, so it also moves past a node that the filter skips
        // with continue.
        for (int32_t k = 0; k < e->nodeCount; ++k, ++slot) {
            const Node* node = e->nodes[k];
            if (!isNodeReported(node)) continue;
            // The element number stands only on the element's first printed row, which may not be
            // its first node. Later rows are indented by the width of that number when headings
            // are on.
            if (!first) writeReportBlanks(11);
            first = false;
            dataInt(" %6d  ", (int)node->index + 1);
            // The sign is applied while printing; the buffer itself is not changed, so another
            // table may read the same values afterwards.
            for (int16_t c = 0; c < components; ++c) data("%14.3e", sign * getResultValue(c * slots + slot));
            dataText("\n");
        }
        dataText("\n");
    }
}

}  // namespace

// Mode 0 lists stress or strain components, mode 1 principal values and mode 2 a single value.
// Modes 0 and 1 take only elements whose property set has exactly the given kind, which lets a
// solid model with shells be listed in two passes. Mode 2 does not look at the kind and lists each
// reported element.
void writeElementNodeRows(int16_t mode, int16_t kind) {
    elementNodeRows([mode, kind](const Element* e) -> int16_t {
        const PropertySet* set = getPropertySetInCurrentStage(e);
        if (mode == 2) return 1;
        if (!set || set->elementType != kind) return -1;
        return mode == 0 ? getStressComponentCount(set) : getNodalComponentCount(set);
    });
}

void writeVariantElementNodeRows(int16_t mode, int16_t kind) {
    // The edition's layout has six stress values a node, eight for shells; a run that
    // stored fewer lists those it holds.
    const int32_t slots = countElementNodeSlots();
    // Divides the loaded count by the slots to find how many components are really there: 96
    // values over 16 slots give 6. No slots gives 0 and avoids a division by zero. The upper limit
    // of 8 is the widest row of this layout.
    const int16_t held = (int16_t)std::min<int32_t>(slots > 0 ? loadedValueCount / slots : 0, 8);
    // Shell forces are printed as stored; all other values of this layout are printed with the
    // opposite sign.
    const double sign = mode == 0 && kind == elementShell ? 1.0 : -1.0;
    elementNodeRows(
        [mode, kind, held](const Element* e) -> int16_t {
            // Each branch is limited by held, so a row never reads past the values that were
            // loaded. With nothing loaded, the nodes are still listed but without values.
            if (mode == 2) return std::min<int16_t>(1, held);
            const PropertySet* set = getPropertySetInCurrentStage(e);
            // An element that has a set of another kind is left to the other pass. One without a
            // set can still get a stress row, but no row of principal values, since the number of
            // those is read from the set.
            if (set && set->elementType != kind) return -1;
            if (mode == 0) return std::min<int16_t>(kind == elementShell ? 8 : 6, held);
            if (!set) return -1;
            return std::min(getNodalComponentCount(set), held);
        },
        sign);
}

// Expects the directions to be in the buffer already. The heading follows the analysis kind, and a
// solid model with shells gets the wide heading with two bending directions.
void writePrincipalDirectionTable(const char* title, int16_t directionCount) {
    writeReportNewlines(5);
    writeReportText(title);
    writeReportNewlines(2);
    int16_t kind = analysisSettings.activeAnalysisKind;
    if (kind <= 3) {
        writeReportText("           \t\t\t *-Principal 1-*   *-Principal 2-*\n");
        writeReportText(" Elem No.   Node No.      Ux      Uy        Ux      Uy\n");
        writeReportText(" --------   --------    ------  ------    ------  ------\n");
    } else if (kind == elementShell || (kind == elementSolid && shellsInSolidModel)) {
        writeReportText(kind == elementShell
                            ? "             \t\t\t  *---- Membrane 1 ----*    *---- Membrane 2 ----*    *---- Membrane 3 ----*"
                              "    *---- Bending  1 ----*    *---- Bending  2 ----*\n"
                            : "           \t\t\t  *--- Principal  1 ---*    *--- Principal  2 ---*    *--- Principal  3 ---*"
                              "    *---- Bending  1 ----*    *---- Bending  2 ----*\n");
        writeReportText(" Elem No.   Node No.      Ux      Uy      Uz        Ux      Uy      Uz        Ux      Uy      Uz"
                        "        Ux      Uy      Uz        Ux      Uy      Uz\n");
        writeReportText(" --------   --------    ------  ------  ------    ------  ------  ------    ------  ------  ------"
                        "    ------  ------  ------    ------  ------  ------\n");
    } else if (kind == elementSolid) {
        writeReportText("          \t\t\t *--- Principal  1 ---*    *--- Principal  2 ---*    *--- Principal  3 ---*\n");
        writeReportText(" Elem No.   Node No.      Ux      Uy      Uz        Ux      Uy      Uz        Ux      Uy      Uz\n");
        writeReportText(" --------   --------    ------  ------  ------    ------  ------  ------    ------  ------  ------ \n");
    }
    // The values are stored per direction and slot in groups of d + 1 numbers, of which the first
    // d are printed. In 2-D with 8 slots, direction 1 at slot 3 starts at (1 * 8 + 3) * 3 = 33, so
    // 33 and 34 are printed and 35 is passed over.
    int32_t slots = countElementNodeSlots(), slot = 0;
    int32_t d = analysisSettings.analysisDimension;
    for (int32_t i = 0; i < modelTables.elementCount; ++i) {
        const Element* e = modelTables.elementTable[i];
        if (!isElementReported(e)) {
            // Steps over the slots of an element that is not listed, as the other element-node
            // rows do, so that the following elements keep their own directions.
            slot += e->nodeCount;
            continue;
        }
        for (int32_t k = 0; k < e->nodeCount; ++k, ++slot) {
            dataInt(" %6d  ", (int)i + 1);
            dataInt(" %6d  ", (int)e->nodes[k]->index + 1);
            for (int16_t dir = 0; dir < directionCount; ++dir) {
                dataText("  ");
                for (int32_t c = 0; c < d; ++c) data("%8.3f", getResultValue((dir * slots + slot) * (d + 1) + c));
            }
            dataText("\n");
        }
        writeReportNewlines(1);
    }
}

// ---- Nodal tables ------------------------------------------------------------------

namespace {

// Describes the columns of the nodal tables for one analysis kind. The first two counts say how
// many columns take the translation unit and how many the rotation unit; the texts are the column
// headings of the four tables.
struct NodalColumns {
    int16_t t, r;
    const char *reactions, *displacements, *velocities, *accelerations;
};

// Plane and axisymmetric models with frame members or axisymmetric shells, and solids
// with 3-D frames or shells, list rotations beside the translations.
NodalColumns nodalColumns() {
    // Shared by plane and axisymmetric models that also contain bending line members: two
    // translations and one rotation.
    static const NodalColumns planeRotating = {2, 1, "        Rx            Ry            RM\n",
                                               "        U             V           theta \n",
                                               "        Vx            Vy           Vr \n", "        ax            ay           ar \n"};
    static const char* spaceReactions = "        Rx            Ry            Rz           RMx           RMy           RMz\n";
    static const char* solidRotatingDisplacements =
        "        U             V             W          theta x       theta y        theta z\n";
    // lineMemberType and shellsInSolidModel must be up to date before this is read, which is why
    // writeResultsTextReport runs both detections before any table.
    int16_t kind = analysisSettings.activeAnalysisKind;
    switch (kind) {
    case 0: case 1: case 2:
        // The member type that brings a rotation depends on the kind: axisymmetric shells in an
        // axisymmetric model, 2-D frames in the other two. Without such members the case falls
        // through to the columns of the plane truss.
        if (lineMemberType == (kind == elementAxisymmetric ? elementAxisymmetricShell : elementFrame2d)) return planeRotating;
        [[fallthrough]];
    case 6:
        return {2, 0, "        Rx            Ry\n", "        U             V\n", "        Vx            Vy\n", "        ax            ay\n"};
    case 3:
        return {1, 2, "        Rz           RMx           RMy\n", "        W          theta x       theta y\n",
                "        Vz            Vrx           Vry \n", "        az            arx           ary \n"};
    case 4:
        return {3, 3, spaceReactions,
                "        U             V             W          theta x       theta y        theta z \n",
                "        Vx            Vy            Vz            Vrx           Vry  \n",
                "        ax            ay            az            arx           ary  \n"};
    case 5:
        // 3-D frames are tested before shells, so a solid model that has both gets the full set of
        // three rotation columns.
        if (lineMemberType == elementFrame3d)
            return {3, 3, spaceReactions, solidRotatingDisplacements,
                    "        Vx            Vy            Vz            Vrx          Vry            Vrz \n",
                    "        ax            ay            az            arx          ary            arz \n"};
        if (shellsInSolidModel)
            return {3, 3, spaceReactions, solidRotatingDisplacements,
                    "        Vx            Vy            Vz            Vrx          Vry  \n",
                    "        ax            ay            az            arx          ary  \n"};
        [[fallthrough]];
    case 7:
        return {3, 0, "        Rx            Ry            Rz\n", "        U             V             W\n",
                "        Vx            Vy            Vz\n", "        ax            ay            az\n"};
    case 8: case 22:
        return {2, 1, "        Rx            Ry            RM\n", "        U             V           theta \n",
                "        Vx            Vy             Vr \n", "        ax            ay             ar \n"};
    case 9:
        return {3, 3, spaceReactions, solidRotatingDisplacements,
                "        Vx            Vy            Vz            Vrx           Vry            Vrz \n",
                "        ax            ay            az            arx           ary            arz \n"};
    // A kind without nodal columns returns null texts and zero counts. nodalHeading tests its
    // column text before printing it.
    default: return {0, 0, nullptr, nullptr, nullptr, nullptr};
    }
}

// The rows list the stored values, and under static condensation a node whose support
// acts in local directions is stored in those axes, not in X, Y, Z: the heading says which.
void writeSupportAxesNodes() {
    if (!isStructuralAnalysis() || isGeotechnicalVariant()) return;
    int32_t listed = 0;
    char text[32];
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* node = modelTables.nodeTable[i];
        double triad[3][3];
        // Only the return value matters here: a node is listed when it has a skew triad under this
        // constraint method. The triad itself is computed and dropped.
        if (!isNodeReported(node) || !computeNodeSkewTriad(node, constraintStaticCondensation, triad)) continue;
        // The last line of numbers is ended by the heading's blank lines, as the title is.
        if (listed == 0) writeReportText("\n IN THE SUPPORTS' LOCAL AXES AT NODES:");
        // Starts a new line before each ten numbers, the first ten included, so the numbers begin
        // below the title and not beside it.
        if (listed++ % 10 == 0) writeReportText("\n");
        std::snprintf(text, sizeof text, " %6d", (int)i + 1);
        writeReportText(text);
    }
}

// Prints title, column names, unit line and dashes of one nodal table. The number of unit columns
// comes from nodalColumns, the number of dash groups from the largest DOF count of the model.
// endDashes closes the dash line; pass false when the rows that follow begin with a line end of
// their own.
void nodalHeading(const char* title, const char* columns, int16_t translationUnit, int16_t rotationUnit, bool endDashes) {
    NodalColumns c = nodalColumns();
    writeReportNewlines(5);
    writeReportText(title);
    writeSupportAxesNodes();
    writeReportNewlines(2);
    writeReportText(" Node No.");
    if (columns) writeReportText(columns);
    if (currentUnitSystem.unitsOn && !ReportOptions.reportNoHeading) {
        writeReportBlanks(17);
        for (int16_t k = 0; k < c.t; ++k) writeReportUnitColumn(reportStream, resultUnitTable[translationUnit], 14);
        for (int16_t k = 0; k < c.r; ++k) writeReportUnitColumn(reportStream, resultUnitTable[rotationUnit], 14);
        writeReportText("\n");
    }
    writeReportText(" --------");
    for (int16_t k = 0; k < analysisSetup.maxNodeDofCount; ++k) writeReportText("     ---------");
    if (endDashes) writeReportText("\n");
}

// Where a row's values lie: by the node's DOFs, or as the displacements or the reactions,
// which an imported block holds in its own count a node at its own places.
enum class RowPlaces { byDofs, displacements, reactions };

// The node's number and its values from the buffer, one per degree of freedom.
void nodeRow(int32_t position, const Node* node, RowPlaces places = RowPlaces::byDofs) {
    // The row takes its start and its count from the same source. Mixing them, for instance the
    // node's own DOF count with an imported block's start, would read values that belong to
    // another node.
    dataInt(" %6d  ", (int)position + 1);
    const int32_t start = places == RowPlaces::reactions       ? storedReactionStart(node, position)
                          : places == RowPlaces::displacements ? storedNodeValueStart(node, position)
                                                               : node->firstDof;
    const int16_t count = places == RowPlaces::reactions       ? storedReactionCount(node)
                          : places == RowPlaces::displacements ? storedNodeValueCount(node)
                                                               : node->dofCount;
    for (int16_t k = 0; k < count; ++k) data("%14.3e", getResultValue(start + k));
    dataText("\n");
}

// The blank line before each ten rows also ends the dash line left open by the heading. With
// tenthLineIsData it is written even when headings are off, so a bare displacement table keeps its
// groups of ten while the other nodal tables lose them.
void nodalRows(bool tenthLineIsData, RowPlaces places = RowPlaces::byDofs) {
    int32_t listed = 0;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* node = modelTables.nodeTable[i];
        if (!isNodeReported(node)) continue;
        if (listed % 10 == 0) tenthLineIsData ? dataText("\n") : writeReportText("\n");
        ++listed;
        nodeRow(i, node, places);
    }
}

}  // namespace

// True when at least one of the node's DOFs is held by its boundary set. A node without a set
// counts as free. The loop stops at the smaller of the DOF count and the size of the set's arrays.
bool hasRestrainedDof(const Node* node) {
    const BoundarySet* set = node->boundarySet;
    if (!set) return false;
    for (int k = 0; k < node->dofCount && k < boundaryDofLimit; ++k)
        if (!set->dofFree[k]) return true;
    return false;
}

// Lists only nodes with a restrained DOF, since those are where a support can react. Its rows are
// not grouped in tens and do not begin with a line end, so the heading has to close its own dash
// line.
void writeNodalReactionTable() {
    NodalColumns c = nodalColumns();
    nodalHeading(" NODAL REACTIONS:", c.reactions, 1, 5, true);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* node = modelTables.nodeTable[i];
        if (isNodeReported(node) && hasRestrainedDof(node)) nodeRow(i, node, RowPlaces::reactions);
    }
}

// Needs the displacement values in the buffer. The rows use the displacement places, which for an
// imported block can differ from the node's own DOF numbering.
void writeNodalDisplacementTable() {
    NodalColumns c = nodalColumns();
    nodalHeading(" NODAL DISPLACEMENTS:", c.displacements, 2, 38, false);
    nodalRows(true, RowPlaces::displacements);
}

// Velocities are read by the node's own DOFs, unlike displacements and reactions, which have
// places of their own.
void writeNodalVelocityTable() {
    NodalColumns c = nodalColumns();
    nodalHeading(" NODAL VELOCITIES:", c.velocities, 20, 39, false);
    nodalRows(false);
}

void writeNodalAccelerationTable() {
    NodalColumns c = nodalColumns();
    nodalHeading(" NODAL ACCELERATIONS:", c.accelerations, 21, 40, false);
    nodalRows(false);
}

namespace {

// For quantities with one value a node. The dash line is left open on purpose, because nodalRows
// starts its first group with the line end.
void oneValueNodalTable(const char* title, const char* columns, int16_t unit) {
    writeReportNewlines(5);
    writeReportText(title);
    writeReportNewlines(2);
    writeReportText(columns);
    if (currentUnitSystem.unitsOn && !ReportOptions.reportNoHeading) {
        writeReportBlanks(14);
        writeReportUnitColumn(reportStream, resultUnitTable[unit], 14);
        writeReportText("\n");
    }
    writeReportText(" --------     ---------");
    nodalRows(false);
}

}  // namespace

// The same stored field value is a temperature in a heat model and a head in a seepage model; the
// analysis kind alone decides title and unit.
void writeNodalTemperatureTable() {
    if (isHeatKind()) oneValueNodalTable(" NODAL TEMPERATURES:", " Node No.     Temperature\n", 31);
    else oneValueNodalTable(" HYDRAULIC HEAD:", " Node No.      Head\n", 2);
}

void writeNodalSettlementTable() { oneValueNodalTable(" NODAL SETTLEMENT:", " Node No.    Settlement\n", 13); }

// ---- Field tables ------------------------------------------------------------------

namespace {

// Each reported element gets the same number of columns whatever its property set, because field
// results have the same components for all elements.
void fieldElementNodeRows(int16_t n) {
    elementNodeRows([n](const Element*) { return n; });
}

}  // namespace

// Mode packs two choices: modes 0 to 2 print flux or velocity, modes 3 to 5 the gradient, and the
// remainder by 3 selects the shape. Mode 4 therefore prints gradient components without the norm.
// The buffer must already hold as many components as the shape asks for.
void writeFluxGradientTable(int16_t mode) {
    bool heat = isHeatKind();
    bool three = analysisSettings.analysisDimension == 3;
    int16_t shape = mode % 3;   // 0 components and norm, 1 components, 2 norm
    writeReportNewlines(5);
    writeReportText(mode >= 3 ? " GRADIENT AND NORM:" : heat ? " FLUX AND NORM:" : " VELOCITY AND NORM:");
    writeReportNewlines(2);
    const char* columns;
    int16_t n;
    // The column count chosen here drives the unit line, the dashes and the rows together, so
    // heading and values cannot disagree in number.
    if (shape == 2) {
        columns = " Elem No.   Node No.        qn\n", n = 1;
    } else if (shape == 0) {
        columns = three ? " Elem No.   Node No.        qx            qy            qz            qn\n"
                        : " Elem No.   Node No.        qx            qy            qn\n";
        n = three ? 4 : 3;
    } else {
        columns = three ? " Elem No.   Node No.        qx            qy            qz\n"
                        : " Elem No.   Node No.        qx            qy\n";
        n = three ? 3 : 2;
    }
    writeReportText(columns);
    if (currentUnitSystem.unitsOn && !ReportOptions.reportNoHeading) {
        writeReportBlanks(24);
        for (int16_t k = 0; k < n; ++k) writeReportUnitColumn(reportStream, resultUnitTable[heat ? 29 : 23], 14);
        writeReportText("\n");
    }
    writeReportText(" --------   --------");
    for (int16_t k = 0; k < n; ++k) writeReportText("    ----------");
    writeReportText("\n");
    fieldElementNodeRows(n);
}

// Directions are stored once an element, not once a node. A value is found from the table position
// as i * d + c, for example element position 4 in 2-D at 8 and 9, so skipped elements need no
// extra step.
void writeFlowDirectionTable() {
    int32_t d = analysisSettings.analysisDimension == 3 ? 3 : 2;
    writeReportNewlines(5);
    writeReportText(isHeatKind() ? " HEAT FLUX DIRECTION:\n" : " FLOW DIRECTION:\n");
    writeReportNewlines(2);
    if (d == 3) {
        writeReportText("             Unit Vector Component\n");
        writeReportText(" Elem No.      Ux      Uy      Uz\n");
        writeReportText(" --------    ------  ------  ------ \n");
    } else {
        writeReportText("            Unit Vector Comp.\n");
        writeReportText(" Elem No.      Ux      Uy \n");
        writeReportText(" --------    ------  ------ \n");
    }
    int32_t listed = 0;
    for (int32_t i = 0; i < modelTables.elementCount; ++i) {
        if (!isElementReported(modelTables.elementTable[i])) continue;
        if (listed % 10 == 0) writeReportNewlines(1);
        ++listed;
        dataInt(" %6d    ", (int)i + 1);
        for (int32_t c = 0; c < d; ++c) data("%8.3f", getResultValue(i * d + c));
        dataText("\n");
    }
}

// Reads one value for each element-node slot from the start of the buffer. It serves seepage and
// structural runs alike, because the caller has already loaded the right component to that place.
void writePorePressureTable() {
    writeReportNewlines(5);
    writeReportText(" PORE PRESSURE:");
    writeReportNewlines(2);
    writeReportText(" Elem No.   Node No.    Pore Pressure\n");
    if (currentUnitSystem.unitsOn && !ReportOptions.reportNoHeading) {
        writeReportBlanks(28);
        writeReportUnitColumn(reportStream, resultUnitTable[10], 12);
        writeReportText("\n");
    }
    writeReportText(" --------   --------    -------------\n\n");
    fieldElementNodeRows(1);
}

namespace {

// Components, norm, or both side by side: the norm then follows the components as the
// last column.
void fieldPairTable(bool components, bool norm, int16_t componentItem, int16_t normItem, int16_t firstMode) {
    // Anything but a 3-D analysis is treated as having two components, the same choice that
    // writeFluxGradientTable makes for its columns.
    int32_t d = analysisSettings.analysisDimension == 3 ? 3 : 2;
    int32_t n = 0;
    if (components && norm) {
        if (!loadResultComponent(normItem, 0, 1, evaluateStoredComponent, &n)) return;
        // Both loads use the same buffer, so the norm is copied out before the components
        // overwrite it.
        std::vector<double> kept((size_t)n);
        for (int32_t k = 0; k < n; ++k) kept[(size_t)k] = getResultValue(k);
        int32_t m = 0;
        if (!loadResultComponent(componentItem, 0, d, evaluateStoredComponent, &m)) return;
        // The buffer is enlarged before values are written behind the components. With 8 slots in
        // 2-D, the components fill 0 to 15 and the norm goes to 16 to 23, where the row printer
        // looks for the third column.
        reserveResultBuffer(m + n);
        for (int32_t k = 0; k < n; ++k) setResultValue(m + k, kept[(size_t)k]);
        writeFluxGradientTable(firstMode);
    } else if (components) {
        // The added 1 and 2 select the shapes with components only and with the norm only, within
        // the flux or the gradient modes that firstMode picks.
        if (loadResultComponent(componentItem, 0, d, evaluateStoredComponent, &n)) writeFluxGradientTable(firstMode + 1);
    } else if (norm) {
        if (loadResultComponent(normItem, 0, 1, evaluateStoredComponent, &n)) writeFluxGradientTable(firstMode + 2);
    }
}

// The field value, its gradient, its flux and the flux direction, each when asked for;
// a table whose item the run did not store is left out after the loader's notice.
void fieldValueTables(int32_t directionComponents) {
    const ReportOptionsRecord& o = ReportOptions;
    // The option is tested before the load, so an item nobody asked for is not read and cannot
    // raise a notice.
    if (o.reportTemperatureOrHead && loadItem(resultFieldValues, 1)) writeNodalTemperatureTable();
    fieldPairTable(o.reportGradient, o.reportGradientNorm, resultGradients, resultGradientNorm, 3);
    fieldPairTable(o.reportFluxOrVelocity, o.reportFluxNorm, resultFluxes, resultFluxNorm, 0);
    // The number of components to load is given by the caller: field runs pass 1, structural runs
    // pass the dimension.
    if (o.reportFluxDirection && loadItem(resultFluxDirections, directionComponents)) writeFlowDirectionTable();
}

}  // namespace

// A line model solved in memory (the quick run writes nothing into the model file) keeps
// its solved values beside the members: the nodal tables take them from there.
bool isLineSolutionKeptInMemory() {
    // All three conditions are needed: the arrays exist, they hold displacements, and the model
    // file has no nodal values of its own. Once the file has them, the stored results take
    // precedence over the ones in memory.
    return lineElementResults.allocated && lineElementResults.nodalDisplacements &&
           resultArea.resultDirectory[resultNodalValues] == 0;
}

// Copies the solved values into the result buffer at each node's DOF places, so that the ordinary
// nodal tables can print them like stored results. It chooses between reactions and displacements;
// there are no other kept nodal values.
void loadKeptNodalValues(bool reactions) {
    int32_t count = 0;
    // Finds the end of the highest DOF range rather than trusting a total, so the buffer is long
    // enough for any node. A node starting at DOF 9 with 3 DOFs asks for 12 values.
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* node = modelTables.nodeTable[i];
        count = std::max(count, node->firstDof + node->dofCount);
    }
    reserveResultBuffer(count);
    // Nodes without a solved value are skipped below, so the zero fill keeps leftovers of an
    // earlier load out of their rows.
    for (int32_t k = 0; k < count; ++k) setResultValue(k, 0.0);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* node = modelTables.nodeTable[i];
        // The solution is indexed by the solver's node numbers, not by table position. A node
        // without such a number, beyond the solved count or without DOFs is left at zero.
        const int32_t n = node->numberedNodeIndex;
        if (n < 0 || n >= lineElementResults.nodeCount || node->firstDof < 0) continue;
        const double* values = reactions ? nodalReactionsOf(n) : nodalDisplacementsOf(n);
        // At most six values a node are copied, the number that the solved arrays are read for
        // here.
        for (int16_t k = 0; k < node->dofCount && k < 6; ++k) setResultValue(node->firstDof + k, values[k]);
    }
}

// Returns the fixed name printed beside an element. "None" stands for a missing property set, and
// an empty string for a type or node count without a name; it is never null. The result points to
// static text, so the caller must not free it.
const char* getElementTypeName(const Element* element, const PropertySet* set) {
    if (!set) return "None";
    struct Names {
        int16_t nodes[6];
        const char* names[6];
    };
    // The entries follow the order of the element type codes from plane stress to solid, because
    // the type is used directly as the index. Inserting a row would shift the names of all later
    // types.
    static const Names surfaces[] = {{{3, 4, 6, 8}, {"PLS-T3 ", "PLS-Q4 ", "PLS-T6 ", "PLS-Q8 "}},
                                     {{3, 4, 6, 8}, {"PLN-T3 ", "PLN-Q4 ", "PLN-T6 ", "PLN-Q8 "}},
                                     {{3, 4, 6, 8}, {"AXI-T3 ", "AXI-Q4 ", "AXI-T6 ", "AXI-Q8 "}},
                                     {{3, 4, 6, 8}, {"PBD-T3 ", "PBD-Q4 ", "PBD-T6 ", "PBD-Q8 "}},
                                     {{3, 4, 6, 8}, {"SHK-T3 ", "SHK-Q4 ", "SHK-T6 ", "SHK-Q8 "}},
                                     {{4, 6, 8, 10, 15, 20}, {"SLD-T4 ", "SLD-P6 ", "SLD-H8 ", "SLD-T10", "SLD-P15", "SLD-H20"}}};
    static const Names planeField = {{3, 4, 6, 8}, {"PLH-T3 ", "PLH-Q4 ", "PLH-T6 ", "PLH-Q8 "}};
    static const Names axisymmetricField = {{3, 4, 6, 8}, {"AXIH-T3", "AXIH-Q4", "AXIH-T6", "AXIH-Q8"}};
    static const Names volumeField = {{4, 6, 8, 10, 15, 20}, {"SOH-T4 ", "SOH-P6 ", "SOH-H8 ", "SOH-T10", "SOH-P15", "SOH-H20"}};
    static const Names lineInterfaces = {{4, 6}, {"INTR-Q4", "INTR-Q6"}};
    static const Names volumeInterfaces = {{6, 8, 12, 16}, {"INTR-V6", "INTR-V8", "INTR-12", "INTR-16"}};
    const int16_t type = set->elementType;
    const Names* names = nullptr;
    if (type >= elementPlaneStress && type <= elementSolid) names = &surfaces[type];
    else if (type == elementPlaneHeat || type == elementPlaneSeepage) names = &planeField;
    else if (type == elementAxisymmetricHeat || type == elementAxisymmetricSeepage) names = &axisymmetricField;
    else if (type == elementVolumeHeat || type == elementVolumeSeepage) names = &volumeField;
    else if (type == elementSeepageInterface || type == elementSeepageLineInterface) names = &lineInterfaces;
    else if (type == elementSeepage3dInterface || type == elementSeepageSurfaceInterface) names = &volumeInterfaces;
    // Line members have one name each whatever their node count, so they return before the search
    // by node count.
    switch (type) {
    case elementTruss2d: return "TRUSS2D";
    case elementTruss3d: return "TRUSS3D";
    case elementFrame2d: return "FRAME2D";
    case elementFrame3d: return "FRAME3D";
    case elementLineHeat: return "LHEAT";
    case elementAxisymmetricShell: return "AXI-SHELL";
    default: break;
    }
    // Looks up the node count in the list for the family. The search ends at the first missing
    // name, which is how lists of fewer than six entries are closed: a four-node solid gives
    // "SLD-T4 ", a five-node one gives an empty string.
    if (names)
        for (int k = 0; k < 6 && names->names[k]; ++k)
            if (names->nodes[k] == element->nodeCount) return names->names[k];
    return "";
}

// True for a line model whose solution is still in memory although the model no longer counts as
// solved. writeStepResultSections then solves again instead of listing outdated values.
bool isKeptLineSolutionStale() {
    return !isSolutionAvailable() && analysisSettings.modelClass == modelLineElements && isLineSolutionKeptInMemory();
}

// ---- Member and embedded-bar forces --------------------------------------------------

namespace {

// An element without a property set gives -1, which matches none of the member types, so it
// appears in no force table.
int16_t memberTypeOf(const Element* e) {
    const PropertySet* set = getPropertySetOfObject(e);
    return set ? set->elementType : (int16_t)-1;
}

// Each pair gives a unit record and the width of its column. Some widths differ by a place or two,
// to put the units over the dash groups instead of over evenly spaced columns.
void forceUnitLine(int16_t blanks, std::initializer_list<std::pair<int16_t, int16_t>> columns) {
    if (!currentUnitSystem.unitsOn || ReportOptions.reportNoHeading) return;
    writeReportBlanks(blanks);
    for (const auto& c : columns) writeReportUnitColumn(reportStream, resultUnitTable[c.first], c.second);
    writeReportText("\n");
}

// The value a truss row prints, and the factor on each of the twelve end forces.
struct MemberSigns {
    // The index into the twelve end forces whose value a truss row prints: 0 to 5 belong to the
    // first end and 6 to 11 to the second.
    int16_t trussComponent;
    // Multiplies the end forces while they are printed, by the same index. The stored forces keep
    // their sign, so the two layouts can print from one solution.
    double sign[12];
};

// The forces as stored; a truss row prints the end-2 axial force.
const MemberSigns storedMemberSigns = {6, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}};

// Prints the members of one type from the end forces in memory. A truss takes one line; the other
// types take one line for each end. The forces must have been read or solved beforehand, otherwise
// the table stays empty below its heading.
void memberForceRows(int16_t type, const MemberSigns& m) {
    if (!lineElementResults.memberEndForces) return;
    auto values = [&m](const double* f, int first) {
        for (int c = first; c < first + 3; ++c) data("%12.3e", m.sign[c] * f[c]);
    };
    for (int32_t i = 0; i < modelTables.elementCount; ++i) {
        const Element* e = modelTables.elementTable[i];
        if (!isElementReported(e) || memberTypeOf(e) != type || !isNumberedLineElement(e)) continue;
        // A member whose number lies beyond the solved count has no forces, for example one added
        // after the solution, so it is left out instead of read past the end of the arrays.
        if (e->lineElementNumber >= lineElementResults.elementCount) continue;
        const double* f = memberEndForcesOf(e->lineElementNumber);
        if (isTrussType(type)) {
            dataInt(" %4d", (int)i + 1);
            data(" %12.3e\n", m.sign[m.trussComponent] * f[m.trussComponent]);
            continue;
        }
        // The second end is the last node of the element, so a member with nodes in between is
        // still described by its two ends.
        const int first = (int)e->nodes[0]->index + 1, second = (int)e->nodes[e->nodeCount - 1]->index + 1;
        if (reportStream) std::fprintf(reportStream, " %4d%7d ", (int)i + 1, first);
        // A plane frame prints entries 0 to 2 here and 6 to 8 on the second line. A space frame
        // adds 3 to 5 and 9 to 11 as the moment group behind a one-space gap.
        values(f, 0);
        if (type == elementFrame3d) {
            dataText(" ");
            values(f, 3);
        }
        dataText("\n");
        dataInt(" %11d ", second);
        values(f, 6);
        if (type == elementFrame3d) {
            dataText(" ");
            values(f, 9);
        }
        dataText("\n");
        writeReportNewlines(1);
    }
}

}  // namespace

// Prints the heading for one member type and then its rows with the stored signs. The column names
// differ between trusses, space frames and the remaining plane types, which share the last layout.
void writeMemberForceTable(int16_t type) {
    writeReportNewlines(5);
    if (isTrussType(type)) {
        writeReportText(" TRUSS MEMBER FORCE (IN LOCAL COORDINATES)\n\n");
        writeReportText(" Elem   Axial Force\n");
        writeReportText("             Nx    \n");
        forceUnitLine(11, {{1, 11}});
        writeReportText(" ----   -----------\n");
    } else if (type == elementFrame3d) {
        writeReportText(" FRAME MEMBER FORCE (IN LOCAL COORDINATES)\n\n");
        writeReportText(" Elem   Node   *---- Shear and Axial Force -----*   *-- Bending and Twisting Moment -*\n");
        forceUnitLine(17, {{1, 12}, {1, 12}, {1, 10}, {5, 12}, {5, 12}, {5, 12}});
        writeReportText("                   Nx          Sxy         Sxz          Tx          My          Mz    \n");
        writeReportText(" ----   ----   ----------  ----------  ----------   ----------  ----------  ----------\n");
    } else {
        writeReportText(type == elementAxisymmetricShell ? " AXISYMMETRIC SHELL FORCE (IN LOCAL COORDINATES)\n\n"
                                                         : " FRAME MEMBER FORCE (IN LOCAL COORDINATES)\n\n");
        writeReportText(" Elem   Node   *------- Internal Forces --------*\n");
        writeReportText("                   Nx          Sxy          Mz\n");
        forceUnitLine(17, {{1, 12}, {1, 10}, {5, 12}});
        writeReportText(" ----   ----   ----------  ----------  ----------\n");
    }
    memberForceRows(type, storedMemberSigns);
}

void writeVariantMemberForceTable(int16_t type) {
    writeReportNewlines(5);
    // The edition reports the forces the member puts on its first node.
    static const MemberSigns rod = {0, {-1}}, beam = {0, {-1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
                             spaceBeam = {0, {-1, -1, -1, -1, 1, -1, 1, 1, 1, 1, -1, 1}};
    if (isTrussType(type)) {
        writeReportText(" ROD MEMBER FORCE (IN LOCAL COORDINATES)\n\n");
        writeReportText(" Elem   Axial Force\n");
        writeReportText("             Nx    \n");
        writeReportText(" ----   -----------\n");
        // A truss row prints only the component chosen in the sign table, which here is the first
        // end's axial force reversed. The factors left at zero in that table are therefore never
        // used.
        memberForceRows(type, rod);
    } else if (type == elementFrame3d) {
        writeReportText(" BEAM MEMBER FORCE (IN LOCAL COORDINATES)\n\n");
        writeReportText(" Elem   Node   *---- Shear and Axial Force -----*   *-- Bending and Twisting Moment -*\n");
        writeReportText("                   Nx          Sxy         Sxz          Tx          My          Mz    \n");
        writeReportText(" ----   ----   ----------  ----------  ----------   ----------  ----------  ----------\n");
        memberForceRows(type, spaceBeam);
    } else {
        const bool axisymmetric = type == elementAxisymmetricShell;
        writeReportText(axisymmetric ? " AXISYMMETRIC SHELL FORCE (IN LOCAL COORDINATES)\n\n"
                                     : " BEAM MEMBER FORCE (IN LOCAL COORDINATES)\n\n");
        writeReportText(" Elem   Node   *------- Internal Forces --------*\n");
        writeReportText("                   Nx          Sxy          Mz\n");
        writeReportText(" ----   ----   ----------  ----------  ----------\n");
        // Axisymmetric shells keep the stored signs in this layout too; only frames are turned.
        memberForceRows(type, axisymmetric ? storedMemberSigns : beam);
    }
}

void writeMemberForceSections() {
    static const int16_t order[] = {elementTruss2d, elementTruss3d, elementFrame2d, elementFrame3d, elementAxisymmetricShell};
    // Gathered from the reported elements only, so a type without listed members gets no empty
    // heading. In a staged report this means the types present in that stage.
    bool present[5] = {};
    for (int32_t i = 0; i < modelTables.elementCount; ++i) {
        const Element* e = modelTables.elementTable[i];
        if (!isElementReported(e)) continue;
        int16_t type = memberTypeOf(e);
        for (int k = 0; k < 5; ++k)
            if (type == order[k]) present[k] = true;
    }
    // Tables come in the fixed order of the array, not in the order in which the types occur in
    // the model, so reports of different models read alike.
    for (int k = 0; k < 5; ++k) {
        if (!present[k]) continue;
        if (isPreAndPostProcessingVariant()) writeVariantMemberForceTable(order[k]);
        else writeMemberForceTable(order[k]);
    }
}

namespace {
// Applies the same limit to selected members as the force diagrams do, which is separate from the
// report's own option for selected objects.
bool isCountedEmbeddedMember(const EmbeddedBarRecord* r) {
    return r && r->barElement && (!diagramDisplayOptions.selectedMembersOnly || r->barElement->selected);
}
}  // namespace

bool embeddedBarForcesReported() {
    // The records follow the mesh, so stale ones are rebuilt before they are counted. The null
    // test in the loop is still needed, as a slot can be empty.
    if (embeddedBarsStale) buildAllEmbeddedBars();
    bool anyBar = false, countedMember = false;
    for (int32_t k = 0; k < embeddedBarCount; ++k) {
        const EmbeddedBarRecord* r = embeddedBars[k];
        if (!r || !r->barElement) continue;
        bool bar = isEmbeddedBarProperty(r->barElement, 1);
        anyBar = anyBar || bar;
        // Either an embedded bar or an embedded frame among the counted members satisfies this
        // flag. The result also requires an embedded bar somewhere, which may be one outside the
        // selection.
        if (isCountedEmbeddedMember(r) && (bar || isEmbeddedFrameProperty(r->barElement, 1))) countedMember = true;
    }
    // Embedded frames get no table.
    return countedMember && anyBar;
}

// Reads the stored results of the embedded members and condenses each bar to its two end values
// and its extremes. When the results cannot be read, the list is empty and the caller prints only
// its heading.
std::vector<EmbeddedBarForceRow> readEmbeddedBarForceRows() {
    std::vector<EmbeddedBarForceRow> rows;
    if (!readEmbeddedBarResults()) return rows;
    for (int32_t k = 0; k < embeddedBarCount; ++k) {
        const EmbeddedBarRecord* r = embeddedBars[k];
        if (!isCountedEmbeddedMember(r) || !isEmbeddedBarProperty(r->barElement, 1)) continue;
        // A record without a force array is skipped. The others hold one value more than they have
        // pieces, because forces are given at the piece ends.
        const double* values = r->resultArrays[embeddedCurrentForce];
        if (!values) continue;
        // Embedded members are numbered after the elements of the table.
        EmbeddedBarForceRow row{modelTables.elementCount + k + 1, values[0], values[r->pieceCount], 1e29, -1e29};
        // Runs from 0 to pieceCount inclusive: a bar of 4 pieces has 5 values, and its ends are
        // values 0 and 4. The starting bounds are far outside the expected forces, so the first
        // value replaces both.
        for (int16_t j = 0; j <= r->pieceCount; ++j) row.least = std::min(row.least, values[j]), row.largest = std::max(row.largest, values[j]);
        rows.push_back(row);
    }
    return rows;
}

void writeEmbeddedBarForceTable(int32_t) {
    if (!embeddedBarForcesReported()) return;
    writeReportNewlines(5);
    writeReportText("EMBEDDED BAR FORCE\n\n");
    writeReportText(" Elem   *-------------- Axial Forces ----------------*\n");
    writeReportText("           End 1       End 2        Min.       Max.\n");
    forceUnitLine(8, {{1, 12}, {1, 12}, {1, 12}, {1, 12}});
    writeReportText(" ----   ----------  ----------  ----------  ----------\n");
    // The row numbers continue after the element table: with 120 elements, the record at position
    // 0 is listed as 121. Skipped records keep their number, so a bar has the same one whatever is
    // listed.
    for (const EmbeddedBarForceRow& row : readEmbeddedBarForceRows()) {
        dataInt(" %4d ", (int)row.number);
        data("%12.3e", row.first);
        data("%12.3e", row.last);
        data("%12.3e", row.least);
        data("%12.3e", row.largest);
        dataText("\n");
    }
}

// ---- Loads -------------------------------------------------------------------------

void getLoadKindReportLabel(int16_t kind, char* text) {
    // The position in this list is the load kind code, and all labels have the same width so the
    // curve number that follows stays in its column. The caller's buffer must hold at least 32
    // characters.
    static const char* const labels[19] = {
        " Nodal Force      ", " Point Force      ", " Unif. Force      ", " Linear Distr.    ", " Parab. Distr.    ",
        " Bilinear         ", " Partial Uniform  ", " Partial Linear   ", " Nodal Moment     ", " Point Moment     ",
        " Unif. Moment     ", " Body  Force      ", " Hydrostatic in X ", " Hydrostatic in Y ", " Hydrostatic in Z ",
        " Selfstraining    ", " Thermal Load     ", " Centrifugal Force", " Fluid Load       "};
    // A kind without a label keeps the column's width.
    std::snprintf(text, 32, "%s", kind >= 0 && kind < 19 ? labels[kind] : "                  ");
}

// Self-straining loads always read "Axial" and thermal loads have no direction, whatever the
// stored direction says. Each label carries the line end of the row, so even an unknown direction
// must give "\n" to close it.
void getLoadDirectionReportLabel(int16_t kind, int16_t direction, char* text) {
    static const char* const labels[9] = {"X Dir.\n", "Y Dir.\n", "Z Dir.\n", "Normal\n", "Tangent\n", "Surface Normal\n",
                                          "Surface Tangent @ X\n", "Surface Tangent @ Y\n", "Surface Tangent @ Z\n"};
    const char* label = kind == loadSelfStraining ? "Axial\n"
                        : kind == loadThermal     ? "\n"
                        : direction >= 0 && direction < 9 ? labels[direction]
                                                          : "\n";
    std::snprintf(text, 32, "%s", label);
}

void prepareReportNodalLoads() {
    // The geotechnical variant leaves the loads as they are and does no gathering here.
    if (isGeotechnicalVariant()) return;
    // The line element arrays are brought to the current element count and cleared before the
    // loads are computed. This step is skipped for a model without line elements.
    if (lineElementCount != 0) {
        allocateLineElementResultArrays();
        clearLineElementResultArrays();
    }
    // The nodal loads are sums over all loads that touch a node. Without clearing them first, a
    // second call, such as the one for the next stage, would add to the previous totals.
    clearNodalLoads();
    computeNodalLoads(0);
}

namespace {

// The columns of the equivalent nodal loads by analysis kind: heading, separator, the
// moment columns among them.
struct LoadColumns {
    // forces and moments count the columns that take the force unit and the moment unit, in that
    // order; their sum is the least number of values a row prints.
    const char* heading;
    const char* separator;
    int16_t forces, moments;
};
// Returns false for kinds without a load table and leaves the output untouched, so the caller must
// test the result before using it. Plane models and solids gain moment columns when the model has
// members or shells that carry rotations.
bool loadColumnsOf(int16_t kind, LoadColumns* c) {
    static const char* const three = " --------  ---------  ---------  ---------\n";
    static const char* const two = " --------  ---------  ---------\n";
    static const char* const six = " --------  ---------  ---------  ---------  ---------  ---------  ---------\n";
    static const char* const sixHeading = " Node No.      Fx         Fy         Fz         Mx         My         Mz   \n";
    switch (kind) {
    case 0: case 1: case 2: {
        bool rotating = lineMemberType == (kind == elementAxisymmetric ? elementAxisymmetricShell : elementFrame2d);
        *c = rotating ? LoadColumns{" Node No.      Fx         Fy         Mz   \n", three, 2, 1}
                      : LoadColumns{" Node No.      Fx         Fy\n", two, 2, 0};
        return true;
    }
    case 3: *c = {" Node No.      Fz         Mx         My   \n", three, 1, 2}; return true;
    case 4: *c = {sixHeading, six, 3, 3}; return true;
    case 5:
        // As in the nodal tables, 3-D frames are tested before shells: they bring three moments,
        // while shells alone bring two.
        if (lineMemberType == elementFrame3d) *c = {sixHeading, six, 3, 3};
        else if (shellsInSolidModel)
            *c = {" Node No.      Fx         Fy         Fz         Mx         My   \n",
                  " --------  ---------  ---------  ---------  ---------  ---------\n", 3, 2};
        else *c = {" Node No.      Fx         Fy         Fz   \n", three, 3, 0};
        return true;
    default: return false;
    }
}

// Writes one complete line of the load list. Numbers are printed as given, counted from 1, and a
// curve, element or second node below 1 leaves its cell blank so the later columns keep their
// place.
void writeLoadConditionRow(const LoadSet* set, int32_t curve, int32_t element, int32_t node1, int32_t node2) {
    char text[32];
    getLoadKindReportLabel(set->loadKind, text);
    dataText(text);
    if (curve >= 1) dataInt("%5d", curve);
    else dataText("     ");
    if (element >= 1) dataInt("%9d", element);
    else dataText("         ");
    dataInt("%9d", node1);
    if (node2 >= 1) dataInt("%9d", node2);
    else dataText("         ");
    const double* v = set->values;
    if (reportStream) switch (set->loadKind) {
        // A nodal load has only a magnitude, so the remaining columns are filled with blanks up to
        // the direction.
        case loadNodalForce: case loadNodalMoment:
            std::fprintf(reportStream, "%13.3e                                                    ", v[0]);
            break;
        case loadPointForce: case loadPointMoment:
            // The location mode decides whether the second value is labelled as a distance along
            // the line or as a ratio of its length; the number itself is printed unchanged.
            std::fprintf(reportStream,
                         set->locationMode == 0 ? "%13.3e           %9.3f                    distance    "
                                                : "%13.3e           %9.3f                     ratio      ",
                         v[0], v[1]);
            break;
        case loadUniform: case loadUniformMoment: case loadBodyForce: case loadCentrifugal:
            std::fprintf(reportStream, "%13.3e    <--                                             ", v[0]);
            break;
        case loadLinear: std::fprintf(reportStream, "%13.3e%12.3e                                        ", v[0], v[1]); break;
        case loadParabolic:
            std::fprintf(reportStream, "%13.3e%12.3e%12.3e                            ", v[0], v[1], v[2]);
            break;
        case loadBilinear: case loadLinearPart: case loadHydrostaticX: case loadHydrostaticY: case loadHydrostaticZ:
            std::fprintf(reportStream, "%13.3e%12.3e%12.3e%12.3e                ", v[0], v[1], v[2], v[3]);
            break;
        case loadUniformPart:
            // The third and fourth values are the positions between which the part load acts. The
            // cell for a magnitude at the second node is left blank, since the load is uniform.
            std::fprintf(reportStream, "%13.3e            %12.3e%12.3e                ", v[0], v[2], v[3]);
            break;
        case loadSelfStraining: {
            static const char* const forms[3] = {"%13.3e   (force)                                          ",
                                                 "%13.3e   (stress)                                         ",
                                                 "%13.3e   (strain)                                         "};
            // The location mode selects force, stress or strain as the meaning of the value. The
            // range check guards the index into the three formats.
            if (set->locationMode >= 0 && set->locationMode <= 2) std::fprintf(reportStream, forms[set->locationMode], v[0]);
            break;
        }
        case loadThermal:
            std::fprintf(reportStream, "%13.3e   (average)%10.5f     (gradient)                          ", v[0], v[1]);
            break;
        default: break;
        }
    getLoadDirectionReportLabel(set->loadKind, set->direction, text);
    dataText(text);
}

}  // namespace

// Needs the nodal loads gathered by prepareReportNodalLoads beforehand; it only prints what the
// nodes hold. Nothing is written for a model without load sets or for a kind without load columns.
void writeEquivalentNodalLoads() {
    LoadColumns c;
    if (attributeSetTables.loadSetCount <= 0 || !loadColumnsOf(analysisSettings.activeAnalysisKind, &c)) return;
    writeReportNewlines(5);
    writeReportText(" EQUIVALENT NODAL LOAD CONDITIONS:\n\n");
    writeReportText(c.heading);
    if (currentUnitSystem.unitsOn && !ReportOptions.reportNoHeading) {
        writeReportBlanks(11);
        for (int16_t k = 0; k < c.forces; ++k) writeReportUnitColumn(reportStream, resultUnitTable[1], 11);
        for (int16_t k = 0; k < c.moments; ++k) writeReportUnitColumn(reportStream, resultUnitTable[5], 11);
        writeReportText("\n");
    }
    writeReportText(c.separator);
    const int16_t columns = (int16_t)(c.forces + c.moments);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* node = modelTables.nodeTable[i];
        // The flag marks the nodes to be listed; writeStepInputData counts the same flag as loaded
        // nodes before it decides to call this.
        if (!node->queryFlag || !isNodeReported(node)) continue;
        dataInt(" %6d  ", (int)i + 1);
        // A node with fewer DOFs than the table has columns still fills all of them. In a
        // six-column table, a node with 3 DOFs prints 6 cells. The second limit is the number of
        // load slots.
        int16_t n = std::max<int16_t>(node->dofCount, columns);
        for (int16_t j = 0; j < n && j < 6; ++j) data("%11.3e", node->loadSlots[j]);
        dataText("\n");
    }
}

// Lists the loads as they were defined on curves, elements and nodes, not their equivalent nodal
// values. The work of finding the rows is left to forEachLoadConditionRow.
void writeLoadConditionList() {
    writeReportText("\n\n\n LOAD CONDITIONS\n\n");
    writeReportText("   Load Type     Curve     Elem     Node     Node           Magnitude      ");
    writeReportText("   Position    Position 2   d/L or     Direction\n");
    writeReportText("                                      1        2      at Node 1   at Node 2  ");
    writeReportText(" Dist. fr L               ratio\n");
    writeReportText(" -------------   ------   ------   ------   ------   ----------  ----------");
    writeReportText("   ---------   ---------   ---------   ---------\n");
    forEachLoadConditionRow(writeLoadConditionRow);
}

// Passes each load row as set, curve, element, first node and second node, with numbers counted
// from 1 and 0 for a part that does not apply. Because the walk is separate from the printing,
// another caller can take the same rows in another form.
void forEachLoadConditionRow(const std::function<void(const LoadSet*, int32_t, int32_t, int32_t, int32_t)>& row) {
    auto elementRow = [&row](const LoadSet* set, int32_t curve, const Element* e) {
        // Only the first two nodes of an element are named, also for surface and volume elements.
        // A missing node gives 0.
        int32_t n1 = e->nodeCount > 0 ? e->nodes[0]->index + 1 : 0, n2 = e->nodeCount > 1 ? e->nodes[1]->index + 1 : 0;
        row(set, curve, e->index + 1, n1, n2);
    };
    for (int16_t s = 0; s < attributeSetTables.loadSetCount; ++s) {
        const LoadSet* set = attributeSetTables.loadSetTable[s];
        for (int32_t k = 0; k < set->objectCount; ++k) {
            void* object = set->objects[k];
            // An object slot can be empty, so it is passed over without ending the set.
            if (!object) continue;
            switch (set->objectKind) {
            case loadObjectCurves:
                // A load on a curve is unrolled into one row for each line element of each chained
                // segment, all with the segment's own curve number. A curve without line elements
                // gives no rows.
                for (const Curve* c = static_cast<const Curve*>(object); c; c = c->next)
                    for (int16_t e = 0; e < c->lineElementCount; ++e) elementRow(set, c->index + 1, c->lineElements[e]);
                break;
            case loadObjectLineElements: case loadObjectSurfaceElements: case loadObjectVolumeElements:
                elementRow(set, 0, static_cast<const Element*>(object));
                break;
            case loadObjectNodes: row(set, 0, 0, static_cast<const Node*>(object)->index + 1, 0); break;
            default: break;
            }
        }
    }
}

// ---- Steps -------------------------------------------------------------------------

void writeStepResultSections(int32_t) {
    const ReportOptionsRecord& o = ReportOptions;
    int16_t kind = analysisSettings.activeAnalysisKind;
    if (o.reportInputData && ((kind >= elementPlaneStress && kind <= elementPlate) || kind == elementSurfaceInterface))
        writeLoadConditionList();
    // Field runs hold no stresses or member forces, so they print their own tables and leave
    // before the structural part. The test for a solved model further down is not reached by them;
    // a missing item simply leaves out its table.
    if (isHeatKind() || isSeepageKind()) {
        fieldValueTables(1);
        if (o.reportFieldPorePressure && loadItem(resultSeepagePorePressures, 1)) writePorePressureTable();
        if (o.reportSettlement && loadItem(resultSettlement, 1)) writeNodalSettlementTable();
        return;
    }
    const bool lineModel = isLineElementKindCode(kind);
    if (lineModel && isKeptLineSolutionStale()) {
        // The model changed since its solution was kept: solve it again before listing.
        solveLineElementModel();
        // Numbering again after the solve makes sure that index equals the table position for the
        // filters and row numbers that follow.
        numberReportRecords();
    }
    if (!isSolutionAvailable()) {
        // A continuum model writes the message into the report. A line model shows a notice
        // instead, and only when a table that needs the solution was asked for.
        if (!lineModel) dataText("The problem has not been solved. No output!\n");
        else if (o.reportDisplacements || o.reportMemberForces || o.reportReactions || o.reportVelocities ||
                 o.reportAccelerations)
            showNotice("The problem has not been solved. No output!");
        return;
    }
    int32_t nodeValues = 0;
    // Trusses and frames list velocities and accelerations only in a dynamic run.
    const bool kept = lineModel && isLineSolutionKeptInMemory();
    // One entry for both sources of nodal values. For a kept line solution only reactions and
    // displacements exist, so other items are refused. Otherwise a negative item means that there
    // is no such group, and nothing is loaded.
    auto nodal = [&](int16_t item) {
        if (!kept) return item >= 0 && loadResultComponent(item, 0, 1, evaluateStoredComponent, &nodeValues);
        if (item != resultReactions && item != resultNodalValues) return false;
        loadKeptNodalValues(item == resultReactions);
        return true;
    };
    const bool motions = !lineModel || isDynamicStructural();
    // Each table is printed right after its own load, because the next load overwrites the buffer.
    if (o.reportReactions && nodal(kept ? resultReactions : nodalReactionGroup())) writeNodalReactionTable();
    if (o.reportDisplacements && nodal(kept ? resultNodalValues : nodalDisplacementGroup())) writeNodalDisplacementTable();
    if (motions && o.reportVelocities && nodal(resultVelocities)) writeNodalVelocityTable();
    if (motions && o.reportAccelerations && nodal(resultAccelerations)) writeNodalAccelerationTable();
    if (lineModel) {
        // The end forces of a staged, dynamic or transient run are not kept per step.
        if (o.reportMemberForces && (kept || (!analysisSettings.staged && !isDynamicStructural() &&
                                              !isTransientFieldAnalysis() && readLineElementResults())))
            writeMemberForceSections();
        // A line model ends here: it has no stresses, strains or field values to list.
        return;
    }
    // These are the counts of a plane model; getDefaultComponentCounts is given the chance to
    // change them for the current analysis before the loads use them.
    int16_t stressCount = 3, principalCount = 2;
    getDefaultComponentCounts(&stressCount, &principalCount);
    struct Table {
        uint8_t on;
        int16_t item, count, mode;
    };
    // The order of this list is the order of the tables in the report. Mode is the row mode handed
    // to the row writers: components, principal values or one value.
    const Table tables[] = {{o.reportNormalStresses, 2, stressCount, 0},    {o.reportNormalStrains, 3, stressCount, 0},
                            {o.reportPrincipalStresses, 4, principalCount, 1}, {o.reportPrincipalStrains, 5, principalCount, 1},
                            {o.reportEquivalentStresses, 8, 1, 2},        {o.reportYieldFactors, 9, 1, 2},
                            {o.reportEffectivePlasticStrains, 10, 1, 2}};
    // A solid model's shells get tables of their own after the solids'; the pre- and
    // post-processor edition gives them their stresses only.
    const bool variant = isPreAndPostProcessingVariant();
    // The solids' rows skip elements of other types, so without a second pass the shells inside a
    // solid model would be missing from the stress tables.
    const bool shellPass = analysisSettings.structuralKind == elementSolid && shellsInSolidModel;
    for (const Table& t : tables) {
        // The load must happen here and not earlier: both passes over one item print from this
        // same buffer, and the variant's rows also rely on the count it sets.
        if (!t.on || !loadItem(t.item, t.count)) continue;
        // Yield factors and plastic strains keep the standard rows in every edition.
        auto rows = [&](int16_t of) {
            if (variant && t.item <= 8) writeVariantElementNodeRows(t.mode, of);
            else writeElementNodeRows(t.mode, of);
        };
        writeElementResultHeading(t.item, kind);
        rows(kind);
        // The single-value tables already contain every reported element whatever its type, so
        // items above 5 need no shell pass.
        if (shellPass && t.item <= 5 && (t.item == 2 || !variant)) {
            writeElementResultHeading(t.item, elementShell);
            rows(elementShell);
        }
    }
    // The directions are loaded and printed with the same count, which is the number of principal
    // values for the model.
    if (o.reportPrincipalStressDirections && loadItem(6, principalCount))
        writePrincipalDirectionTable(" PRINCIPAL STRESS DIRECTION:", principalCount);
    if (o.reportPrincipalStrainDirections && loadItem(7, principalCount))
        writePrincipalDirectionTable(" PRINCIPAL STRAIN DIRECTION:", principalCount);
    // A continuum run asks for the direction's components one by one.
    fieldValueTables(analysisSettings.analysisDimension);
    // The edition's runs store the pore pressure after the six stress values.
    if (o.reportStructuralPorePressure &&
        (variant ? loadItemFrom(resultStresses, variantPorePressureComponent, 1) : loadItem(resultPorePressures, 1)))
        writePorePressureTable();
    // The line members embedded in the continuum.
    if (o.reportMemberForces && readLineElementResults()) writeMemberForceSections();
    if (o.reportEmbeddedMemberForces) writeEmbeddedBarForceTable(0);
}

// Writes at most capacity step positions, counted from 0 and in rising order, and returns how
// many. Mode 1 takes one step, mode 2 a range and any other mode all steps.
int32_t collectReportSteps(int32_t count, int32_t* steps, int32_t capacity) {
    const ReportStepSelection& s = ReportOptions.reportStepSelection;
    int32_t n = 0;
    auto add = [&](int32_t step) {
        // A chosen step that the run does not have is dropped without a message. If mode 1 asks
        // for step 12 of a run with 10 steps, the result is empty and the report has no step
        // sections.
        if (step >= 0 && step < count && n < capacity) steps[n++] = step;
    };
    if (s.mode == 1) {
        add(s.oneStep);
    } else if (s.mode == 2) {
        // An interval saved below 1 is taken as 1: the loop always advances.
        int32_t interval = s.interval < 1 ? 1 : s.interval;
        // With first 2, last 9 and interval 3, the steps are 2, 5 and 8. The extra test against
        // count ends the loop early when last was saved for a longer run.
        for (int32_t step = s.first; step <= s.last && step < count; step += interval) add(step);
    } else {
        for (int32_t step = 0; step < count; ++step) add(step);
    }
    return n;
}

// Writes the whole report to a temporary file and moves it into place at the end, so a failure
// leaves an existing report at the path unchanged. Returns true only when all was written, closed
// and renamed; failures are also shown to the user. Results loaded for the steps are replaced by
// those shown before.
bool writeResultsTextReport(const char* path) {
    // The temporary name is the target's path with a suffix, so both lie in one directory and the
    // final rename stays within one file system.
    std::string temporary = std::string(path) + ".XXXXXX";
    // mkstemp replaces the six X characters in the string itself, so it needs the writable buffer;
    // the same string is later used for the rename or the removal.
    int fd = mkstemp(temporary.data());
    reportStream = fd >= 0 ? fdopen(fd, "w") : nullptr;
    if (!reportStream) {
        // Reached with an open descriptor when only fdopen failed. It must then be closed here, as
        // no stream owns it, and the empty file is removed.
        if (fd >= 0) close(fd), std::remove(temporary.c_str());
        showNotice("The report file could not be written.");
        return false;
    }
    writeReportTitleBlock();
    // The column sets of the nodal tables follow the line members and shells of the model.
    detectLineMemberType();
    detectShellsInSolidModel();
    // Must come before the marks: they are set by index and compared with the table, so old
    // numbers would mark wrong objects or none.
    numberReportRecords();
    if (ReportOptions.reportSelectedObjectsOnly) markReportedObjects();
    // The model the results came from, once; a staged model lists its loads by stage.
    if (ReportOptions.reportInputData) writeReportInputData();
    // Stays at -1 for a run without a list of steps, which then gets one set of sections without a
    // banner.
    int16_t list = -1;
    bool combination = false;
    if (analysisSettings.staged) list = stageStepList;
    // A nonlinear run whose combinations were stored as steps of their own reports each;
    // one that stored only its increments reports the current one.
    else if (isNonlinearLoadCombination() && resultArea.resultStepCatalogue[combinationStepList].count > 0)
        list = combinationStepList, combination = true;
    else if (isDynamicStructural() || isFluidAnalysis()) list = dynamicStepList;
    else if (isTransientFieldAnalysis()) list = transientStepList;
    if (list < 0) {
        // A nonlinear run's report is of the current increment, whatever step is in memory.
        int16_t kind = currentStepBrowseKind();
        // The increment browser may have another step in memory, so the current one is loaded
        // before its sections are printed.
        if (kind == browseMaterialIncrements || kind == browseGeometricIncrements) loadCurrentResultStep();
        writeStepResultSections(0);
    } else if (list == stageStepList) {
        // Each stage at its end, listing only what the stage holds; the stage shown before
        // is shown again after.
        const Stage* keptStage = stageTables.currentStage;
        // The stage, its index and its step are kept before the loop, since loading a stage's
        // results replaces all three.
        const int16_t keptIndex = stageTables.currentStageIndex, keptStep = (int16_t)CurrentResultStep.stageStep;
        // At least one element is reserved, so the pointer passed on is valid even for a model
        // without stages.
        std::vector<int32_t> steps((size_t)std::max<int32_t>(stageTables.stageCount, 1));
        int32_t n = collectReportSteps(stageTables.stageCount, steps.data(), (int32_t)steps.size());
        // Set directly instead of through setReportingStages, because the marks are only right
        // after each stage is loaded and are then built in the loop.
        reportingStages = true;
        for (int32_t k = 0; k < n; ++k) {
            const int16_t stage = (int16_t)steps[(size_t)k];
            stepBanner(stage, false);
            // The banner is printed before the load, so a stage whose results cannot be loaded
            // still shows in the report, with nothing below it.
            if (!loadStageStepResults(stage, -1)) continue;
            // Must follow the load, which makes the stage current, and precede the listings, whose
            // filters read the marks.
            markObjectsOfCurrentStage();
            writeAddedRemovedElements(stage);
            writeStepInputData();
            writeStepResultSections(stage);
        }
        reportingStages = false;
        stageNodeMarks.clear();
        stageElementMarks.clear();
        // The index is checked against the stage count before it is used. If the step shown before
        // cannot be loaded, the end of that stage is loaded instead.
        if (keptStage && keptIndex >= 0 && keptIndex < stageTables.stageCount) {
            if (!loadStageStepResults(keptIndex, keptStep)) loadStageStepResults(keptIndex, -1);
        } else if (!keptStage) {
            // No stage was shown before the report, so the first stage's activation is applied and
            // the current stage is then cleared again to match the earlier state.
            applyStageActivation(0);
            stageTables.currentStage = nullptr;
            stageTables.currentStageIndex = keptIndex;
        }
    } else {
        // Points at the member that records which step of this list is shown, so the saving and
        // restoring below are the same for combinations, dynamic steps and transient steps.
        int16_t* field = combination ? &CurrentResultStep.loadCombination
                         : list == dynamicStepList ? &CurrentResultStep.dynamicStep
                                                   : &CurrentResultStep.transientStep;
        const int32_t kept = *field;
        const ResultStepList& catalogue = resultArea.resultStepCatalogue[list];
        std::vector<int32_t> steps((size_t)std::max(catalogue.count, 1));
        int32_t n = collectReportSteps(catalogue.count, steps.data(), (int32_t)steps.size());
        // The three kinds of step have loaders of their own. Wrapping them lets the loop and the
        // final restore use one call.
        auto load = [&](int32_t step) {
            if (combination) return loadLoadCombinationResults(step);
            if (list == dynamicStepList) return loadDynamicStepResults(step);
            return loadTransientStepResults(step);
        };
        for (int32_t k = 0; k < n; ++k) {
            stepBanner(steps[(size_t)k], combination);
            if (load(steps[(size_t)k])) writeStepResultSections(steps[(size_t)k]);
        }
        // The step shown before is loaded again only if the catalogue has it. The step number is
        // put back in either case, so a negative number that means no step survives the report.
        if (kept >= 0 && kept < catalogue.count) load(kept);
        *field = (int16_t)kept;
    }
    clearReportedMarks();
    // The error flag has to be read before fclose, which releases the stream.
    bool sound = std::ferror(reportStream) == 0;
    // The call to fclose stands first in the expression so that it always runs, even after an
    // earlier error. It can fail itself when the last buffered text does not fit on the disk.
    sound = std::fclose(reportStream) == 0 && sound;
    // Cleared at once after closing, so that a later table call finds no stream rather than a
    // closed one.
    reportStream = nullptr;
    // On POSIX systems the rename replaces an existing file in one step, so a reader sees either
    // the old report or the complete new one.
    if (sound) sound = std::rename(temporary.c_str(), path) == 0;
    if (!sound) {
        std::remove(temporary.c_str());
        showNotice("The report file could not be written.");
    }
    return sound;
}

void resetReactionDisplay() { resetNodalReactionDisplay(); }

// ---- Property sets ---------------------------------------------------------------

void getMaterialModelReportName(const PropertySet* set, char* text) {
    // An element without a property set is named as linear instead of being treated as an error.
    // The caller's buffer must hold at least 32 characters.
    if (!set) {
        std::snprintf(text, 32, "%s", "Linear         ");
        return;
    }
    const char* name = "User defined   ";
    // Declared outside the switch because name may point into it until the final snprintf has
    // copied the text.
    char own[32];
    switch (set->materialModel) {
    case 1: name = "Linear         "; break;
    case 2: name = "Linear (Thick) "; break;
    case 3: name = "Von Mises      "; break;
    case 4: name = "V-Mises (Thick)"; break;
    case 5: name = "Mohr-Coulomb   "; break;
    case 6: name = "Mohr-C  (Thick)"; break;
    case 7: name = "Tresca         "; break;
    case 8: name = "Tresca  (Thick)"; break;
    case 9: name = "Drucker-Prager "; break;
    case 10: name = "D-Prager(Thick)"; break;
    case 11: name = "Hoek-Brown"; break;
    case 12: name = "Hoek-Brown Extended"; break;
    case 13: name = "Duncan-Chang"; break;
    case 14: name = "Hyperelastic"; break;
    case 15: name = "CamClay"; break;
    case 16: name = "Modified CamClay"; break;
    case 19: name = "Compress. Only "; break;
    case 20: name = "C- Only(Thick) "; break;
    case 21: name = "Tension Only   "; break;
    case 22: name = "T- Only(Thick) "; break;
    case 23: name = "Nonlinear         "; break;
    case 24: name = "Nonlinear (Thick) "; break;
    case 25: name = "Linear(Tapered)"; break;
    case 26: name = "Nonlinear(Tapered)"; break;
    case materialPlainList:
        // Cuts or pads the set's own name to exactly 15 characters, the width of most fixed names,
        // so the number columns stay in line.
        std::snprintf(own, sizeof own, "%-15.15s", set->name);
        name = own;
        break;
    default: break;
    }
    // " C": "Drained material" in the geotechnical edition, the same option byte elsewhere.
    std::snprintf(text, 32, "%s%s", name, set->drainageFlag ? " C" : "  ");
}

namespace {

// A group heading: two lines, the units line (negative entries are blanks), the separator.
struct PropertyHeading {
    // The two title lines, the units and the separator describe the same columns, so a column
    // added to one has to be added to all four.
    const char* line1;
    const char* line2;
    std::initializer_list<int16_t> units;
    const char* separator;
};

// Entry n of the list is heading number n + 1, as returned by propertyHeadingOf. The order is
// therefore fixed: a new heading goes at the end, or the returned numbers have to change too.
const PropertyHeading propertyHeadings[21] = {
    {"  Set       Material       *- Elastic Modulus-*   Poisson   Thickness   Unit      Thermal \n",
     "  No.        Model             Exx        Eyy      Ratio                Weight     Coeff. \n", {-27, 14, 14, -11, 2, 11, 35},
     " -----  -----------------  ---------  ---------  ---------  ---------  ---------  ---------\n"},
    {"  Set       Material        Elastic    Poisson   Thickness    Unit      Thermal\n",
     "  No.        Model          Modulus    Ratio                 Weight     Coeff. \n", {-28, 14, -11, 2, 11, 35},
     " -----  -----------------  ---------  ---------  ---------  ---------  ---------\n"},
    {"  Set       Material        Elastic    Poisson   Thickness    Yield     Tensile    Hardening    Unit      Thermal\n",
     "  No.        Model          Modulus    Ratio                 Stength    Strength     Factor    Weight      Coeff. \n",
     {-28, 14, -11, 2, 12, 12, 14, 11, 35},
     " -----  -----------------  ---------  ---------  ---------  ---------  ---------  ---------  ---------  ---------\n"},
    {"  Set       Material        Elastic    Poisson   Thickness   Cohesion   Tensile   Hardening  Unloading  Friction   Soil Pres    Unit      Thermal\n",
     "  No.        Model          Modulus    Ratio                  Coeff.    Strength    Factor     Factor    Angle      Coeff.    Weight      Coeff. \n",
     {-28, 14, -11, 2, 12, 12, 14, -11, 37, -11, 11, 35},
     " -----  -----------------  ---------  ---------  ---------  ---------  ---------  ---------  ---------  ---------  ---------  ---------  ---------\n"},
    {"  Set       Material       *- Elastic Modulus-*   Poisson     Unit      Thermal \n",
     "  No.        Model             Exx        Eyy      Ratio     Weight     Coeff. \n", {-27, 14, 14, -11, 11, 35},
     " -----  -----------------  ---------  ---------  ---------  ---------  ---------\n"},
    {"  Set       Material        Elastic    Poisson     Unit      Thermal\n",
     "  No.        Model          Modulus    Ratio      Weight     Coeff.\n", {-27, 14, -11, 11, 35},
     " -----  -----------------  ---------  ---------  ---------  ---------\n"},
    {"  Set       Material        Elastic    Poisson     Unit      Thermal   Cohesion   Friction   Soil Pres\n",
     "  No.        Model          Modulus    Ratio      Weight     Coeff.     Coeff.      Angle,    Coeff. \n",
     {-27, 14, -11, 11, 35, 12, 37},
     " -----  -----------------  ---------  ---------  ---------  ---------  ---------  ---------  ---------\n"},
    {"  Set       Material        Elastic    Poisson    Yield     Tensile    Hardening    Unit      Thermal\n",
     "  No.        Model          Modulus    Ratio     Stength    Strength     Factor    Weight      Coeff. \n",
     {-27, 14, -11, 12, 12, 14, 11, 35},
     " -----  -----------------  ---------  ---------  ---------  ---------  ---------  ---------  ---------\n"},
    {"  Set       Material        Elastic    Poisson   Cohesion   Tensile    Hardening  Unloading  Friction   Soil Pres     Unit      Thermal\n",
     "  No.        Model          Modulus    Ratio      Coeff.    Strength     Factor     Factor     Angle      Coeff.     Weight      Coeff. \n",
     {-27, 14, -11, 12, 12, 14, -11, 37, -11, 11, 35},
     " -----  -----------------  ---------  ---------  ---------  ---------  ---------  ---------  ---------  ---------  ---------  ---------\n"},
    {"  Set       Material       *------ Elastic Modulus ------*  *------ Poisson's Ratio ------*  Thickness    Unit      Thermal\n",
     "  No.        Model             Exx        Eyy        Ezz       uxx        uyy        uzz                 Weight     Coeff. \n",
     {-27, 14, 14, 14, -33, 2, 11, 35},
     " -----  -----------------  ---------  ---------  ---------  ---------  ---------  ---------  ---------  ---------  ---------\n"},
    {"  Set       Material        Elastic    Poisson     Unit      Thermal   Cohesion   Friction   Soil Pres\n",
     "  No.        Model          Modulus    Ratio      Weight     Coeff.     Coeff.       Angle,    Coeff. \n",
     {-27, 14, -11, 11, 35, 12, 37},
     " -----  -----------------  ---------  ---------  ---------  ---------  ---------  ---------  ---------\n"},
    {"  Set       Material        Elastic    Section     Unit     Thermal \n",
     "  No.        Model          Modulus      Area     Weight     Coeff. \n", {-27, 14, 4, 11, 35},
     " -----  -----------------  ---------  ---------  ---------  ---------\n"},
    {"  Set       Material        Elastic    Section   Moment Of    Unit      Thermal \n",
     "  No.        Model          Modulus     Area     Inertia I   Weight     Coeff.  \n", {-27, 14, 4, 7, 11, 35},
     " -----  -----------------  ---------  ---------  ---------  ---------  ---------\n"},
    {"  Set       Material        Elastic   Poisson's   Section   *----- Moment Of Inertia -----*    Unit      Thermal    Princ   \n",
     "  No.        Model          Modulus     Ratio      Area        Iyy        Izz        Jxx      Weight     Coeff.     Angle   \n",
     {-27, 14, -11, 4, 7, 7, 7, 11, 35, 37},
     " -----  -----------------  ---------  ---------  ---------  ---------  ---------  ---------  ---------  ---------  ---------\n"},
    {"  Set   * Conduction Coeff.*\n", "  No.       Kx         Ky   \n", {-8, 25, 25}, " -----  ---------  ---------\n"},
    {"  Set   * Permeability Coeff.*\n", "  No.       Kx         Ky   \n", {-8, 33, 33}, " -----  ---------  ---------\n"},
    {"  Set   *--- Conduction Coefficient --*\n", "  No.       Kx         Ky         Kz   \n", {-8, 25, 25, 25},
     " -----  ---------  ---------  ---------\n"},
    {"  Set   *--- Permeability Coefficient --*\n", "  No.       Kx         Ky         Kz   \n", {-8, 33, 33, 33},
     " -----  ---------  ---------  ---------\n"},
    {"  Set       Material        Elastic    Shear       Gap      Thickness\n",
     "  No.        Model          Modulus    Modulus                       \n", {-27, 14, 14, 2, 2},
     " -----  -----------------  ---------  ---------  ---------  ---------\n"},
    {"  Set       Material        Elastic    Bonding    Section    Bonding \n",
     "  No.        Model          Modulus    Modulus     Area     Perimeter \n", {-27, 14, 14, 4, 2},
     " -----  -----------------  ---------  ---------  ---------  ---------\n"},
    {"  Set   * Conduction Coeff.*\n", "  No.       K \n", {-8, 25}, " -----  ---------\n"},
};

// Which heading (1 to 21) a set's group takes, 0 for none.
int16_t propertyHeadingOf(const PropertySet* set) {
    // A choiceFlag of 0 selects the headings with separate moduli for each direction where the
    // element type has one; any other value selects those with a single modulus.
    const bool iso = set->choiceFlag != 0;
    const int16_t model = set->materialModel;
    // The three helpers sort the material models into those listed with elastic constants, with a
    // yield stress, or with cohesion and friction. They serve plane strain, axisymmetric and solid
    // elements.
    auto elastic = [&] {
        switch (model) {
        case 1: case 19: case 21: case 23: return true;
        default: return false;
        }
    };
    auto yielding = [&] {
        switch (model) {
        case 3: case 7: return true;
        default: return false;
        }
    };
    auto frictional = [&] {
        switch (model) {
        case 5: case 9: return true;
        default: return false;
        }
    };
    switch (set->elementType) {
    case elementPlaneStress: case elementPlate: case elementShell:
        // Thickness is a column for these element types, so they have headings of their own. Each
        // case also takes the thick form of a model, such as 4 beside 3.
        if (!iso) return 1;
        switch (model) {
        case 1: case 2: case 19: case 20: case 21: case 22: case 23: case 24: return 2;
        case 3: case 4: case 7: case 8: return 3;
        case 5: case 6: case 9: case 10: return 4;
        default: return 0;
        }
    case elementPlaneStrain: case elementAxisymmetric:
        if (!iso) return 5;
        // A slope stability analysis needs cohesion, friction angle and soil pressure even for an
        // elastic material, so it takes the wider heading.
        if (elastic()) return isGeotechnicalSlopeStability() ? 7 : 6;
        if (yielding()) return 8;
        return frictional() ? 9 : 0;
    case elementSolid:
        if (!iso) return 10;
        if (elastic()) return isGeotechnicalSlopeStability() ? 11 : 6;
        if (yielding()) return 8;
        return frictional() ? 9 : 0;
    case elementTruss2d: case elementTruss3d: case elementEmbeddedBar: return 12;
    case elementFrame2d: case elementAxisymmetricShell: return 13;
    case elementFrame3d: return 14;
    // Embedded and slip frames have no fixed dimension; they take the plane frame's heading in a
    // 2-D analysis and the space frame's in 3-D.
    case elementEmbeddedFrame: case elementSlipFrame: return analysisSettings.analysisDimension == 2 ? 13 : 14;
    case elementPlaneHeat: case elementAxisymmetricHeat: return 15;
    case elementVolumeHeat: return 17;
    case elementPlaneSeepage: case elementAxisymmetricSeepage: case elementSeepageInterface: case elementSeepageLineInterface:
        return 16;
    case elementVolumeSeepage: case elementSeepage3dInterface: case elementSeepageSurfaceInterface: return 18;
    case elementSurfaceInterface: case elementVolumeInterface: case elementLineInterface: case elementSurfaceInterface3d:
        return 19;
    case elementSlipBar: return 20;
    case elementLineHeat: return 21;
    default: return 0;
    }
}

// Prints one set on one line: number, model name, values and, except for plain lists, the set's
// own name in brackets. The values follow the order in which extractPropertyValues returns them,
// which has to agree with the group's heading.
void writePropertyRow(int number, PropertySet* set) {
    char name[32];
    getMaterialModelReportName(set, name);
    dataInt("%6d", number);
    if (reportStream) std::fprintf(reportStream, "  %s", name);
    // The item count comes from the record, so it is held between 0 and the length of the local
    // array before anything is copied or printed.
    const int16_t count = std::max<int16_t>(0, std::min<int16_t>(set->itemCount, storedValueListLength));
    // A plain list has no known meaning for its values, so they are printed as stored. Its name
    // already stands in the model column and is not repeated at the end.
    if (set->materialModel == materialPlainList) {
        for (int16_t k = 0; k < count; ++k) data("%11.3e", set->parameters.rawValues[k]);
        dataText("\n");
        return;
    }
    double values[storedValueListLength] = {};
    extractPropertyValues(set, values, 0);
    for (int16_t k = 0; k < count; ++k) data("%11.3e", values[k]);
    // A set with a second group of values prints it on the same line behind the first, so such a
    // row has twice the number of cells.
    if (set->dryValuesPresent) {
        double second[storedValueListLength] = {};
        extractPropertyValues(set, second, 1);
        for (int16_t k = 0; k < count; ++k) data("%11.3e", second[k]);
    }
    if (reportStream) std::fprintf(reportStream, "   (%s)\n", set->name);
}

}  // namespace

// The heading is derived from a single set that represents its group. writePropertySetTables
// guarantees that all rows below share its type, model and choice flag.
void writePropertySetGroupHeader(const PropertySet* set) {
    writeReportText("\n\n");
    if (set->materialModel == materialPlainList) {
        writeReportText("  Set       Material       ");
        // The column titles of a plain list are the names stored with its values, so this heading
        // differs from set to set. The count is held within the name array, and a value without a
        // name gets an empty cell.
        const int16_t count = std::max<int16_t>(0, std::min<int16_t>(set->itemCount, namedValueLimit));
        char cell[64];
        for (int16_t k = 0; k < count; ++k) {
            std::snprintf(cell, sizeof cell, "%-11s", set->namedValueNames[k] ? set->namedValueNames[k] : "");
            writeReportText(cell);
        }
        writeReportText("\n");
        writeReportText("  No.        Model\n");
        writeReportText(" -----  -----------------");
        for (int16_t k = 0; k < count; ++k) writeReportText("  ---------");
        writeReportText("\n");
        return;
    }
    const int16_t h = propertyHeadingOf(set);
    // Without a heading only the two blank lines are written; the rows of such a group are still
    // printed.
    if (h < 1) return;
    const PropertyHeading& heading = propertyHeadings[h - 1];
    auto units = [&] {
        if (!currentUnitSystem.unitsOn || ReportOptions.reportNoHeading) return;
        // A negative entry stands for that many blanks, a positive one for a unit column of 11
        // places. In {-8, 25, 25}, 8 blanks clear the set number and two unit columns follow. This
        // also lets a column without a unit, such as Poisson's ratio, be skipped with -11.
        for (int16_t u : heading.units) {
            if (u < 0) writeReportBlanks((int16_t)-u);
            else writeReportUnitColumn(reportStream, resultUnitTable[u], 11);
        }
        // A solid's frictional table has one more stress column.
        if (h == 9 && set->elementType == elementSolid) writeReportUnitColumn(reportStream, resultUnitTable[12], 11);
        writeReportText("\n");
    };
    writeReportText(heading.line1);
    writeReportText(heading.line2);
    // This one heading prints its units below the separator line; all others print them above it.
    const bool unitsAfterSeparator = h == 16;
    if (!unitsAfterSeparator) units();
    writeReportText(heading.separator);
    if (unitsAfterSeparator) units();
}

// Prints the sets grouped by element type, material model and choice flag. The first set not yet
// printed opens a group, and the rest of the same pass adds those that match it. Set numbers stay
// table positions plus one, so within the report they can appear out of order.
void writePropertySetTables() {
    writeReportNewlines(5);
    writeReportText(" PROPERTY SETS:");
    const int16_t count = attributeSetTables.propertySetCount;
    // The printed marks are the report's own: the sets' numbers stay as they are.
    std::vector<uint8_t> printed((size_t)std::max<int16_t>(count, 0), 0);
    // Each pass opens at most one group and marks at least the set that opened it. The loop ends
    // with the first pass that opens none, so it cannot run for ever.
    for (bool opened = true; opened;) {
        opened = false;
        int16_t type = 0, model = 0;
        uint8_t iso = 0;
        for (int16_t s = 0; s < count; ++s) {
            if (printed[(size_t)s]) continue;
            PropertySet* set = attributeSetTables.propertySetTable[s];
            // A plain list brings its own column titles, so it is printed with a heading of its
            // own and never opens or joins a group.
            if (set->materialModel == materialPlainList) {
                writePropertySetGroupHeader(set);
                printed[(size_t)s] = 1;
                writePropertyRow(s + 1, set);
                continue;
            }
            if (!opened) {
                type = set->elementType, model = set->materialModel, iso = set->choiceFlag;
                writePropertySetGroupHeader(set);
                opened = true;
            }
            // The set that opened the group meets this test too, so its row is printed here and
            // not where the heading is written.
            if (set->elementType == type && set->materialModel == model && set->choiceFlag == iso) {
                printed[(size_t)s] = 1;
                writePropertyRow(s + 1, set);
            }
        }
    }
}

// ---- Input data -------------------------------------------------------------------

// Set numbers as printed: table position plus one, looked up without writing into the
// sets themselves.
namespace {
// Finds a set by comparing pointers, so two sets with equal contents keep different numbers.
// Returns 0 when the table does not hold the set, which the callers print as a dash or -1.
template <typename Set>
int setNumberIn(Set* const* table, int32_t count, const Set* set) {
    for (int32_t i = 0; i < count; ++i)
        if (table[i] == set) return (int)i + 1;
    return 0;
}
}  // namespace
// The number is looked up for each row, so it is right even if the order of the table changed
// since the last report. Null gives 0, the same as a set that is not in the table.
int printedBoundarySetNumber(const BoundarySet* set) {
    return set ? setNumberIn(attributeSetTables.boundarySetTable, attributeSetTables.boundarySetCount, set) : 0;
}
int printedFieldSetNumber(const FieldConditionSet* set) {
    // Only the first of the field condition tables is searched; the project information names that
    // one as the boundary conditions, apart from the initial ones.
    const FieldConditionTable& t = attributeSetTables.fieldConditionTables[0];
    return set ? setNumberIn(t.sets, t.count, set) : 0;
}
int printedPropertySetNumber(const PropertySet* set) {
    return set ? setNumberIn(attributeSetTables.propertySetTable, attributeSetTables.propertySetCount, set) : 0;
}
int printedConnectivitySetNumber(const ConnectivitySet* set) {
    return set ? setNumberIn(attributeSetTables.connectivitySetTable, attributeSetTables.connectivitySetCount, set) : 0;
}

namespace {

// A set column of the node listings: a dash with headings, -1 without.
void setColumn(int number) {
    // Both branches write through the data channel and take the same width, so the cell is filled
    // also when headings are off. The -1 keeps the number of fields constant for a program that
    // reads the bare file.
    if (number > 0) dataInt("     %4d", number);
    else dataText(ReportOptions.reportNoHeading ? "        -1" : "        - ");
}

// Each pair holds a unit record and a column width, as in forceUnitLine. It is used for the input
// data tables and prints nothing when units or headings are off.
void unitsLine(int16_t blanks, std::initializer_list<std::pair<int16_t, int16_t>> columns) {
    if (!currentUnitSystem.unitsOn || ReportOptions.reportNoHeading) return;
    writeReportBlanks(blanks);
    for (const auto& c : columns) writeReportUnitColumn(reportStream, resultUnitTable[c.first], c.second);
    writeReportText("\n");
}

// These four types connect two ends and can have released connections, so their element list gets
// the extra connectivity column.
bool isMemberKind(int16_t kind) {
    switch (kind) {
    case elementTruss2d: case elementTruss3d: case elementFrame2d: case elementFrame3d: return true;
    default: return false;
    }
}

// Families that list one set column: structural, heat and seepage.
bool listsOneSetColumn() {
    // Any other family combines structural and field conditions and lists a set of each. The
    // heading and the rows must make the same choice, so writeNodeSetColumns has to be changed
    // along with this.
    switch (analysisSettings.analysisFamily) {
    case analysisStructural: case analysisHeat: case analysisSeepage: return true;
    default: return false;
    }
}

// Prints one set number for a purely structural or purely field analysis and two for the others,
// in the order structural then field, as the heading names them.
void writeNodeSetColumns(const Node* node) {
    switch (analysisSettings.analysisFamily) {
    case analysisStructural: setColumn(printedBoundarySetNumber(node->boundarySet)); break;
    case analysisHeat: case analysisSeepage: setColumn(printedFieldSetNumber(node->fieldSetA)); break;
    default:
        setColumn(printedBoundarySetNumber(node->boundarySet));
        setColumn(printedFieldSetNumber(node->fieldSetA));
        break;
    }
}

void writeProjectInformation() {
    writeReportNewlines(1);
    writeReportText(" PROJECT INFORMATION:\n\n");
    const AttributeSetTables& a = attributeSetTables;
    // The counts describe the whole model even when only selected objects are listed. Each label
    // begins with the line end of the previous entry, and the last line is closed after the loop.
    const std::pair<const char*, int> counts[] = {
        {"      Number of nodes          =", modelTables.nodeCount},
        {"\n      Number of elements       =", modelTables.elementCount},
        {"\n      Total degrees of freedom =", totalDofCount},
        {"\n      Structure boundary cond. =", a.boundarySetCount},
        {"\n      Heat boundary cond.      =", a.fieldConditionTables[0].count},
        {"\n      Initial heat boundary cond=", a.fieldConditionTables[1].count},
        {"\n      Number of excess pore-pressure sets  =", a.fieldConditionTables[2].count},
        {"\n      Number of property sets  =", a.propertySetCount},
        {"\n      Number of load cond.     =", a.loadSetCount},
        {"\n      Number of dynamic motion =", a.dynamicMotionSetCount}};
    for (const auto& c : counts) {
        writeReportText(c.first);
        dataInt("%8d", c.second);
    }
    dataText("\n");
}

void writeNodalCoordinates() {
    writeReportNewlines(4);
    writeReportText(" NODAL COORDINATES AND BOUNDARY CONDITIONS:\n\n");
    const bool one = listsOneSetColumn(), plane = analysisSettings.analysisDimension == 2;
    // Four headings cover the two choices: one or two set columns, and two or three coordinates.
    // The dash lines below repeat the same choice.
    if (one && plane) {
        writeReportText("    Node      *---- Coordinates ----*     * B.C. *\n");
        writeReportText("    No.            X            Y          Set No\n");
    } else if (one) {
        writeReportText("   Node       *----------- Coordinates ----------*     * B.C. *\n");
        writeReportText("   No.             X            Y            Z          Set No\n");
    } else if (plane) {
        writeReportText("    Node      *---- Coordinates ----*     *- B.C. Set No.-*\n");
        writeReportText("    No.            X            Y         Struct.    Heat  \n");
    } else {
        writeReportText("   Node       *----------- Coordinates ----------*     *- B.C. Set No.-*\n");
        writeReportText("   No.             X            Y            Z         Struct.    Heat  \n");
    }
    if (plane) unitsLine(18, {{2, 13}, {2, 13}});
    else unitsLine(18, {{2, 13}, {2, 13}, {2, 13}});
    if (one) writeReportText(plane ? " --------     ----------   ----------     --------\n"
                                   : " --------     ----------   ----------   ----------     --------\n");
    else writeReportText(plane ? " --------     ----------   ----------     --------  ------- \n"
                               : " --------     ----------   ----------   ----------     --------  -------\n");
    int32_t listed = 0;
    const int16_t dimension = plane ? 2 : 3;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* node = modelTables.nodeTable[i];
        if (!isNodeReported(node)) continue;
        // The counter runs over the listed nodes, so a blank line comes before the first and then
        // after every ten, whatever their numbers are.
        if (listed++ % 10 == 0) writeReportText("\n");
        dataInt("%9d  ", (int)i + 1);
        for (int16_t k = 0; k < dimension; ++k) data("%13.4f", node->coordinates[k]);
        writeNodeSetColumns(node);
        dataText("\n");
    }
}

void writeFiniteElements() {
    // The extra connectivity heading depends on the analysis kind only; a row prints the number
    // when its element actually has a connectivity set.
    const bool members = isMemberKind(analysisSettings.activeAnalysisKind);
    writeReportNewlines(5);
    writeReportText(" FINITE ELEMENTS AND THEIR PROPERTIES:\n\n");
    writeReportText(members ? " Elem.   Element   Prop.    Node Numbers   Connectivity\n"
                            : " Elem.   Element   Prop.    *-- Node Numbers --\n");
    writeReportText("  No.      Type     Set  ");
    // The widest element decides how many node columns the heading shows. It is taken over all
    // elements, including those that are not listed.
    int32_t most = 0;
    for (int32_t i = 0; i < modelTables.elementCount; ++i) most = std::max<int32_t>(most, modelTables.elementTable[i]->nodeCount);
    if (!ReportOptions.reportNoHeading) {
        for (int32_t c = 1; c <= std::min<int32_t>(most, 10); ++c) dataInt("%6d", c);
        dataText("\n");
        // Adds heading lines for columns 11 to 20 and 21 to 30, only as far as needed. A model
        // with 20-node elements gets one extra line; one with at most 10 nodes gets none.
        for (int32_t line = 1; line <= 2; ++line) {
            if (most < line * 10 + 1) break;
            writeReportBlanks(26);
            for (int32_t c = line * 10 + 1; c <= std::min<int32_t>(most, line * 10 + 10); ++c) dataInt("%6d", c);
            dataText("\n");
        }
        dataText(" -----   -------   -----   ");
        for (int32_t c = 0; c < std::min<int32_t>(most, 10); ++c) dataText(" -----");
        if (members) dataText("    ------------");
        dataText("\n");
        if (modelTables.elementCount == 0) {
            dataText("\n");
            dataText("   There are no elements assigned with material properties.\n");
            dataText("   Only assigned elements are registered in the model.\n");
        }
    }
    int32_t listed = 0;
    for (int32_t i = 0; i < modelTables.elementCount; ++i) {
        const Element* e = modelTables.elementTable[i];
        if (!isElementReported(e)) continue;
        if (listed++ % 10 == 0) writeReportText("\n");
        const PropertySet* set = getPropertySetOfObject(e);
        dataInt(" %5d", (int)i + 1);
        if (reportStream) std::fprintf(reportStream, "   %s", getElementTypeName(e, set));
        const int number = printedPropertySetNumber(set);
        if (number > 0) dataInt("  %4d", number);
        else dataText(ReportOptions.reportNoHeading ? "  -1 " : "  -  ");
        writeReportBlanks(4);
        const int32_t n = e->nodeCount;
        for (int32_t k = 0; k < std::min<int32_t>(n, 10); ++k) dataInt("%6d", e->nodes[k]->index + 1);
        // Comes right behind the node numbers of the first line, so in a bare report it is an
        // extra field that only some rows have.
        if (members && e->connectivitySet) dataInt("   %6d", printedConnectivitySetNumber(e->connectivitySet));
        dataText("\n");
        // Nodes beyond the thirtieth are not listed.
        for (int32_t line = 1; line <= 2 && n > line * 10; ++line) {
            writeReportBlanks(27);
            for (int32_t k = line * 10; k < std::min<int32_t>(n, line * 10 + 10); ++k) dataInt("%6d", e->nodes[k]->index + 1);
            dataText("\n");
        }
    }
}

// The heading line, the separator and the theta columns of the boundary condition sets.
struct BoundaryColumns {
    // translations and rotations count the columns that take the length unit and the angle unit,
    // in that order.
    const char* heading;
    const char* separator;
    int16_t translations, rotations;
};
// Returns false for kinds without structural supports, and the caller then prints the sets without
// column heading. The choice follows the same conditions on members and shells as the nodal result
// tables.
bool boundaryColumnsOf(int16_t kind, BoundaryColumns* c) {
    static const char* const twoHeading = " Set No.        u             v\n";
    static const char* const two = " -------  ------------  ------------\n";
    static const char* const thetaHeading = " Set No.        u             v          theta  \n";
    static const char* const theta = " -------  ------------  ------------  -----------\n";
    static const char* const sixHeading =
        " Set No.        u             v             w         theta x       theta y       theta z \n";
    static const char* const six =
        " -------  ------------  ------------  ------------  ------------  ------------  ------------\n";
    static const char* const threeHeading = " Set No.        u             v             w    \n";
    static const char* const three = " -------  ------------  ------------  ------------\n";
    switch (kind) {
    case elementPlaneStress: case elementPlaneStrain:
        *c = lineMemberType == elementFrame2d ? BoundaryColumns{thetaHeading, theta, 2, 1} : BoundaryColumns{twoHeading, two, 2, 0};
        return true;
    case elementAxisymmetric:
        *c = lineMemberType == elementAxisymmetricShell ? BoundaryColumns{thetaHeading, theta, 2, 1}
                                                        : BoundaryColumns{twoHeading, two, 2, 0};
        return true;
    case elementPlate:
        *c = {" Set No.        w          theta x       theta y \n", " -------  ------------  ------------  ------------\n", 1, 2};
        return true;
    case elementShell: case elementFrame3d: *c = {sixHeading, six, 3, 3}; return true;
    case elementSolid:
        if (lineMemberType == elementFrame3d) *c = {sixHeading, six, 3, 3};
        else if (shellsInSolidModel)
            *c = {" Set No.        u             v             w         theta x       theta y \n",
                  " -------  ------------  ------------  ------------  ------------  ------------\n", 3, 2};
        else *c = {threeHeading, three, 3, 0};
        return true;
    case elementTruss2d: *c = {twoHeading, two, 2, 0}; return true;
    case elementTruss3d: *c = {threeHeading, three, 3, 0}; return true;
    case elementFrame2d: case elementAxisymmetricShell:
        *c = {thetaHeading, " -------  ------------  ------------  ------------\n", 2, 1};
        return true;
    default: return false;
    }
}

void writeBoundaryConditionSets() {
    writeReportNewlines(5);
    writeReportText(" BOUNDARY CONDITION SETS:\n\n");
    BoundaryColumns c;
    if (boundaryColumnsOf(analysisSettings.activeAnalysisKind, &c)) {
        writeReportText(c.heading);
        if (currentUnitSystem.unitsOn && !ReportOptions.reportNoHeading) {
            writeReportBlanks(12);
            for (int16_t k = 0; k < c.translations; ++k) writeReportUnitColumn(reportStream, resultUnitTable[2], 14);
            for (int16_t k = 0; k < c.rotations; ++k) writeReportUnitColumn(reportStream, resultUnitTable[38], 14);
            writeReportText("\n");
        }
        writeReportText(c.separator);
    }
    const bool bare = ReportOptions.reportNoHeading;
    // The heading follows the analysis kind, but the cells follow the largest DOF count in the
    // model, limited to the size of the set's arrays.
    const int16_t cells = std::min<int16_t>(analysisSetup.maxNodeDofCount, boundaryDofLimit);
    for (int16_t s = 0; s < attributeSetTables.boundarySetCount; ++s) {
        const BoundarySet* set = attributeSetTables.boundarySetTable[s];
        dataInt("%6d  ", s + 1);
        for (int16_t k = 0; k < cells; ++k) {
            const double v = set->dofValue[k];
            // The code byte: 0 restrained, else free.
            if (!set->dofFree[k]) {
                // A restrained component with a value prints that value, and a zero one prints X
                // alone. A settlement of 0.01 reads "1.000e-02(X)" with headings and "1.000e-02 0"
                // without, where the last digit is the code for restrained.
                if (std::fabs(v) >= 1e-35) data(bare ? "%11.3e 0 " : "%11.3e(X)", v);
                else dataText(bare ? "   0.0      0 " : "      X       ");
            } else {
                // The free components use a dash and the code 1 in place of X and 0. A value below
                // 1e-6 in size counts as none here.
                if (std::fabs(v) >= 1e-6) data(bare ? "%11.3e 1 " : "%11.3e(-)", v);
                else dataText(bare ? "   0.0      1 " : "      -       ");
            }
        }
        dataText("\n");
    }
}

void writeConnectivitySets() {
    writeReportNewlines(5);
    writeReportText(" CONNECTIVITY SETS:\n\n");
    // Only frames and axisymmetric shells have ends that can be pinned, so other kinds print the
    // rows without column titles.
    switch (analysisSettings.activeAnalysisKind) {
    case elementFrame2d: case elementFrame3d: case elementAxisymmetricShell:
        writeReportText("  Set      Pin-ended node\n");
        writeReportText("  No.     Node 1     Node 2\n");
        writeReportText(" -----  ---------  ---------\n");
        break;
    default: break;
    }
    for (int16_t s = 0; s < attributeSetTables.connectivitySetCount; ++s) {
        const ConnectivitySet* set = attributeSetTables.connectivitySetTable[s];
        dataInt("%6d", s + 1);
        // One cell for each end of the member, in node order: a set release flag means pinned, a
        // clear one fixed.
        for (int k = 0; k < 2; ++k) dataText(set->endRelease[k] ? "     pin    " : "     fix    ");
        dataText("\n");
    }
}

void writeDynamicMotions() {
    writeReportNewlines(5);
    writeReportText(" DYNAMIC MOTIONS:\n\n");
    if (analysisSettings.analysisDimension == 2) {
        writeReportText(" Node No.         Type        X Comp.     Y Comp.    Rotation \n");
        writeReportText(" --------   -------------   ---------   ---------   ---------\n");
    } else {
        writeReportText(" Node No.         Type        X Comp.     Y Comp.     Z Comp.   Rotation-X  Rotation-Y  Rotation-Z \n");
        writeReportText(" --------   -------------   ---------   ---------   ---------   ---------   ---------   ---------\n");
    }
    // Limits the cells to the number of directions a motion set can hold, also when a node has
    // more DOFs.
    const int16_t values = std::min<int16_t>(analysisSetup.maxNodeDofCount, motionDirectionCount);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* node = modelTables.nodeTable[i];
        const DynamicMotionSet* set = node->dynamicMotionSet;
        // Motions are listed by node, not by set, so a set that is used at five nodes appears five
        // times.
        if (!set || !isNodeReported(node)) continue;
        dataInt(" %6d     ", (int)i + 1);
        switch (set->motionType) {
        case motionDisplacement: dataText("Displacement  "); break;
        case motionVelocity: dataText("Velocity      "); break;
        case motionAcceleration: dataText("Acceleration  "); break;
        case motionDashpot: dataText("Nodal Dashpot "); break;
        case motionNodalMass: dataText("Nodal Mass    "); break;
        case motionDirectionalMass: dataText("Nodal Mass (directional) "); break;
        default: break;
        }
        for (int16_t k = 0; k < values; ++k) data("%11.3e ", set->values[k]);
        dataText("\n");
    }
}

}  // namespace

namespace {

// Accepts null, so a surface or curve without a field condition can be passed directly.
bool isConvection(const FieldConditionSet* set) { return set && set->kind == heatConvection; }

// The element's number in the current table, 0 when the table does not hold it.
int tableElementNumber(const Element* e) {
    // The index alone is not enough: an element outside the table could carry a number that now
    // belongs to another. The pointer comparison rules that out before the printed number is
    // formed.
    if (!e || e->index < 0 || e->index >= modelTables.elementCount || modelTables.elementTable[e->index] != e) return 0;
    return e->index + 1;
}

}  // namespace

// Finds the element faces or edges that lie on a boundary with a convection condition and returns
// one row for each, with the coefficient and the node numbers. An element that touches two such
// boundaries gives a row for each. Line models have no rows.
std::vector<ConvectionBoundaryRow> convectionBoundaryRows() {
    std::vector<ConvectionBoundaryRow> rows;
    if (analysisSettings.modelClass == modelLineElements) return rows;
    // Holds the nodes of the one surface or curve piece being examined. It is cleared before each,
    // so nodes of different boundaries cannot combine into a false match.
    std::unordered_set<const Node*> marked;
    if (analysisSettings.modelClass == modelVolume) {
        for (int32_t m = 0; m < modelTables.volumeMeshCount; ++m) {
            const VolumeMesh* volume = modelTables.volumeMeshTable[m];
            for (int16_t f = 0; f < volume->surfaceCount; ++f) {
                const SurfaceMesh* surface = volume->surfaces[f];
                if (!surface || !isConvection(surface->fieldSetA)) continue;
                marked.clear();
                for (int32_t k = 0; k < surface->nodeCount; ++k) marked.insert(surface->nodes[k]);
                for (int32_t i = 0; i < volume->elementCount; ++i) {
                    const Element* e = volume->elements[i];
                    int on = 0;
                    // Counts how many of the element's nodes lie on the surface. A face needs at
                    // least three, so most elements of the volume are rejected before the costlier
                    // face comparison.
                    for (int32_t k = 0; k < e->nodeCount; ++k) on += marked.count(e->nodes[k]) ? 1 : 0;
                    const int number = tableElementNumber(e);
                    if (on < 3 || number == 0) continue;
                    // The element's nodes as a set, for testing each face of the surface mesh
                    // against them. It is built only for elements that passed the count.
                    const std::unordered_set<const Node*> own(e->nodes, e->nodes + e->nodeCount);
                    for (int32_t j = 0; j < surface->elementCount; ++j) {
                        const Element* face = surface->elements[j];
                        // A surface element is a face of this volume element when all its nodes
                        // belong to it. A face without nodes would pass trivially, so it is
                        // excluded at the start.
                        bool inside = face->nodeCount > 0;
                        for (int32_t k = 0; k < face->nodeCount && inside; ++k) inside = own.count(face->nodes[k]) > 0;
                        if (!inside) continue;
                        ConvectionBoundaryRow r{surface->fieldSetA->values[0], number, {}};
                        // The numbers follow the order of the surface element's nodes, not of the
                        // volume element's, so they run around the face as the surface mesh
                        // defines it.
                        for (int32_t k = 0; k < face->nodeCount; ++k) r.nodes.push_back(face->nodes[k]->index + 1);
                        rows.push_back(r);
                    }
                }
            }
        }
        // The code below handles the edges of surface meshes, which in a volume model are not
        // outer boundaries, so the volume case leaves here.
        return rows;
    }
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[m];
        for (int16_t c = 0; c < surface->curveCount; ++c) {
            const Curve* curve = surface->curves[c];
            if (!curve || !isConvection(curve->fieldSetA)) continue;
            const double h = curve->fieldSetA->values[0];
            // Each chained segment is matched on its own. The coefficient is taken from the first
            // curve and holds for all segments behind it.
            for (const Curve* piece = curve; piece; piece = piece->next) {
                marked.clear();
                for (int16_t k = 0; k < piece->nodeCount; ++k) marked.insert(piece->nodes[k]);
                for (int32_t i = 0; i < surface->elementCount; ++i) {
                    const Element* e = surface->elements[i];
                    int on = 0;
                    for (int32_t k = 0; k < e->nodeCount; ++k) on += marked.count(e->nodes[k]) ? 1 : 0;
                    const int number = tableElementNumber(e);
                    // An edge needs at least two nodes on the piece. An element that touches the
                    // curve in one corner has one such node and gives no row.
                    if (on < 2 || number == 0) continue;
                    ConvectionBoundaryRow r{h, number, {}};
                    // Collects the matching nodes in the element's own order. For an eight-node
                    // element with one edge on the curve, this gives the two corners before the
                    // node between them when the element lists its corners first.
                    for (int32_t k = 0; k < e->nodeCount; ++k)
                        if (marked.count(e->nodes[k])) r.nodes.push_back(e->nodes[k]->index + 1);
                    rows.push_back(r);
                }
            }
        }
    }
    return rows;
}

// Numbers the rows from 1 in the order found. The count of node numbers varies from row to row, so
// they stand last on the line.
void writeConvectionBoundaryRows() {
    const bool volume = analysisSettings.modelClass == modelVolume;
    int32_t running = 0;
    for (const ConvectionBoundaryRow& r : convectionBoundaryRows()) {
        dataInt(" %6d  ", ++running);
        data("%11.3e", r.h);
        dataInt(volume ? "   %6d  " : "   %6d ", r.element);
        for (int node : r.nodes) dataInt("   %6d  ", node);
        dataText("\n");
    }
}

namespace {

// A node's equivalent heat or flow, listed when it is more than a trace.
void writeEquivalentNodalFieldTable(const char* title, int16_t unitRecord, const std::vector<double>& loads) {
    // The heading is printed even when no node passes the test below, so the reader sees that the
    // table is empty.
    writeReportNewlines(5);
    writeReportText(title);
    writeReportText(" Node No.      q    \n");
    unitsLine(12, {{unitRecord, 14}});
    writeReportText(" --------  ---------\n");
    // Stops at the shorter of the node table and the load list, since the loads are indexed by
    // node position and the list comes from a separate computation.
    for (int32_t i = 0; i < modelTables.nodeCount && (size_t)i < loads.size(); ++i) {
        const Node* node = modelTables.nodeTable[i];
        if (std::fabs(loads[(size_t)i]) <= 1e-6 || !isNodeReported(node)) continue;
        dataInt(" %6d  ", (int)i + 1);
        data("%11.3e\n", loads[(size_t)i]);
    }
}

// The heat family's equivalent nodal heat, then its convection table.
void writeHeatConditionTables() {
    // Axisymmetric models need their own integration of the boundary heat, so the routine is
    // chosen by the analysis kind before the shared table prints the result.
    writeEquivalentNodalFieldTable(" EQUIVALENT NODAL HEAT CONDITIONS:\n\n", 29,
                                   analysisSettings.activeAnalysisKind == elementAxisymmetricHeat
                                       ? computeEquivalentNodalHeatLoadsAxisymmetric()
                                       : computeEquivalentNodalHeatLoads());
    writeReportNewlines(5);
    writeReportText(" CONVECTION BOUNDARY CONDITIONS:\n\n");
    writeReportText(" Conv. No      h       Elem No.     Boundary Node No.\n");
    unitsLine(11, {{26, 14}});
    writeReportText(" --------  ---------  ---------  -------------------------------------\n");
    writeConvectionBoundaryRows();
}

}  // namespace

void writeReportInputData() {
    // The model as defined, not the deformed shape the view may show.
    withNodesAtTheirOwnPlaces([] {
        // Everything up to the closing bracket runs with the nodes at their undeformed places.
        // This matters for the printed coordinates and for the equivalent loads, which are
        // integrated over the element geometry.
        writeProjectInformation();
        writeNodalCoordinates();
        writeFiniteElements();
        if (attributeSetTables.boundarySetCount > 0) writeBoundaryConditionSets();
        if (attributeSetTables.propertySetCount > 0) writePropertySetTables();
        if (attributeSetTables.connectivitySetCount > 0) writeConnectivitySets();
        // A staged model has different loads in each stage, so writeStepInputData gathers and
        // lists them stage by stage instead.
        if (!analysisSettings.staged) {
            prepareReportNodalLoads();
            writeEquivalentNodalLoads();
        }
        if (attributeSetTables.dynamicMotionSetCount > 0) writeDynamicMotions();
        // Both field tables depend on the first field condition table; a model without any such
        // set skips the computation of equivalent heat and flow altogether.
        if (attributeSetTables.fieldConditionTables[0].count > 0) {
            if (analysisSettings.analysisFamily == analysisHeat) writeHeatConditionTables();
            // A nodal flow is a volume over time.
            if (analysisSettings.analysisFamily == analysisSeepage)
                writeEquivalentNodalFieldTable(" EQUIVALENT NODAL FLOW CONDITIONS:\n\n", 22,
                                               analysisSettings.activeAnalysisKind == elementAxisymmetricSeepage
                                                   ? computeEquivalentNodalFlowLoadsAxisymmetric()
                                                   : computeEquivalentNodalFlowLoads());
        }
    });
}

// ---- Stage listings -------------------------------------------------------------

namespace {

// A stage's elements in the order the stage holds them, each once.
std::vector<Element*> stageElementList(const Stage* stage) {
    // The order of the list is what the printed numbers refer to, and the set only serves to
    // reject repeats. Both travel through the walker's single context pointer.
    struct Walk {
        std::vector<Element*> list;
        std::unordered_set<const Element*> seen;
    } walk;
    if (!stage) return {};
    forEachStageElement(stage, [](Element* e, void* context) {
        Walk* w = static_cast<Walk*>(context);
        // insert reports whether the element is new, so an element that the stage reaches twice,
        // for example through two objects, keeps its first place and is not listed again.
        if (e && w->seen.insert(e).second) w->list.push_back(e);
    }, &walk);
    return walk.list;
}

// The title is used as a format and must contain one %d, which receives the number of elements. An
// empty list prints nothing, not even the heading.
void writeStageElementNumbers(const char* title, const std::vector<int32_t>& numbers) {
    if (numbers.empty()) return;
    writeReportNewlines(5);
    char heading[64];
    std::snprintf(heading, sizeof heading, title, (int)numbers.size());
    writeReportText(heading);
    for (size_t k = 0; k < numbers.size(); ++k) {
        dataInt(" %5d", numbers[k]);
        // Ends the line after each tenth number. With 23 numbers there are two full lines and one
        // of 3, which the test after the loop closes; with 20 the last line is already closed.
        if (k % 10 == 9) dataText("\n");
    }
    if (numbers.size() % 10 != 0) dataText("\n");
}

}  // namespace

// Compares a stage with the one before it. The first stage has no predecessor, so all its elements
// are listed as added and no removals are printed. Stage numbers outside the table and reports
// without input data are ignored.
void writeAddedRemovedElements(int16_t s) {
    if (s < 0 || s >= stageTables.stageCount || !ReportOptions.reportInputData) return;
    const std::vector<Element*> now = stageElementList(stageTables.stageTable[s]);
    const std::vector<Element*> before = s > 0 ? stageElementList(stageTables.stageTable[s - 1]) : std::vector<Element*>{};
    // Sets give quick membership tests for the comparison, while the vectors keep the order from
    // which the numbers are taken.
    const std::unordered_set<const Element*> inNow(now.begin(), now.end()), inBefore(before.begin(), before.end());
    // The numbers are places in the stages' own lists, counted from 1, not table numbers. If the
    // stage before holds A, B, C and this one A, C, D, the added entry is 3, D's place now, and
    // the removed entry is 2, B's place before.
    std::vector<int32_t> added, removed;
    for (size_t k = 0; k < now.size(); ++k)
        if (!inBefore.count(now[k])) added.push_back((int32_t)k + 1);
    for (size_t k = 0; k < before.size(); ++k)
        if (!inNow.count(before[k])) removed.push_back((int32_t)k + 1);
    writeStageElementNumbers(" ADDED ELEMENT: %d\n\n", added);
    if (s > 0) writeStageElementNumbers(" REMOVED ELEMENT: %d\n\n", removed);
}

namespace {

// The in-situ stresses given as a table by elevation or by depth.
void writeInSituStressTable() {
    const InSituStressField& f = inSituStress.inSituStressField;
    const bool byElevation = f.method == elevationTable;
    // A field given by any other method has no table, so nothing is printed, not even the title.
    if (!byElevation && f.method != depthTable) return;
    writeReportNewlines(5);
    writeReportText(" IN-SITU STRESS:\n\n");
    const char* key = byElevation ? "  No.    Elevation" : "  No.      Depth  ";
    const char* columns = nullptr;
    const char* dashes = nullptr;
    int16_t stresses = 0;
    // This variant has one set of eight columns for every analysis kind, so it is tested before
    // the kind is looked at.
    if (isOutsideSolverVariant()) {
        columns = "      Sxx         Syy         Szz         Txy          Tyz        Tzx          u          Pc\n";
        dashes = " -----   ---------   ---------   ---------   ---------   ---------   ---------   ---------   ---------   ---------\n";
        stresses = 8;
    } else switch (analysisSettings.activeAnalysisKind) {
        case elementPlaneStress: case elementPlate: case elementShell:
            columns = "      Sxx         Syy         Txy\n", dashes = " -----   ---------   ---------   ---------   ---------\n";
            stresses = 3;
            break;
        case elementPlaneStrain: case elementAxisymmetric:
            columns = "      Sxx         Syy         Txy         Szz\n";
            dashes = " -----   ---------   ---------   ---------   ---------   ---------\n";
            stresses = 4;
            break;
        case elementSolid:
            columns = "      Sxx         Syy         Szz         Txy         Tyz         Tzx\n";
            dashes = " -----   ---------   ---------   ---------   ---------   ---------   ---------   ---------\n";
            stresses = 6;
            break;
        default: break;
        }
    // For a kind without columns, the heading is left out but the rows below are still printed.
    if (columns) {
        writeReportText(key);
        writeReportText(columns);
        if (currentUnitSystem.unitsOn && !ReportOptions.reportNoHeading) {
            writeReportBlanks(9);
            // The first unit belongs to the elevation or depth, which is the first value of each
            // row; the others are stresses.
            writeReportUnitColumn(reportStream, resultUnitTable[2], 12);
            for (int16_t k = 0; k < stresses; ++k) writeReportUnitColumn(reportStream, resultUnitTable[12], 12);
            writeReportText("\n");
        }
        writeReportText(dashes);
    }
    // The number of cells comes from the stored table and not from the heading. Both it and the
    // row count are held within the fixed size of the array.
    const int16_t values = std::min<int16_t>(f.valuesPerRow, inSituValueLimit);
    for (int16_t r = 0; r < std::min<int16_t>(f.rowCount, inSituRowLimit); ++r) {
        dataInt("%4d", r + 1);
        for (int16_t k = 0; k < values; ++k) data("%12.4f", f.stressTable[r][k]);
        dataText("\n");
    }
}

}  // namespace

// Lists what changes from step to step: sizes, set numbers, in-situ stresses and loads. In a
// staged report it must run after the stage is loaded and its objects are marked, because all
// counts and rows go through those filters.
void writeStepInputData() {
    if (!ReportOptions.reportInputData) return;
    // The loads are gathered again for each stage, on the undeformed geometry, before the loaded
    // nodes are counted from them.
    withNodesAtTheirOwnPlaces(prepareReportNodalLoads);
    int32_t nodes = 0, elements = 0, loaded = 0;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* node = modelTables.nodeTable[i];
        if (!isNodeReported(node)) continue;
        ++nodes;
        if (node->queryFlag) ++loaded;
    }
    // Adds the filter's result as 0 or 1, so the count agrees exactly with the rows listed under
    // the element properties.
    for (int32_t i = 0; i < modelTables.elementCount; ++i) elements += isElementReported(modelTables.elementTable[i]);
    // The listings inside are needed only when the model changes by stage; otherwise the input
    // data at the head of the report has already given them.
    if (analysisSettings.staged) {
        writeReportText("\n");
        writeReportText(" DATA SIZE IN THE STEP:\n\n");
        writeReportText("      Number of nodes          =");
        dataInt("%8d", nodes);
        writeReportText("\n      Number of elements       =");
        dataInt("%8d", elements);
        writeReportText("\n      Number of load cond.     =");
        dataInt("%8d", loaded);
        dataText("\n");

        writeReportNewlines(4);
        writeReportText(" NODAL BOUNDARY CONDITIONS:\n\n");
        writeReportText("    Node      * B.C. *\n");
        writeReportText("    No.        Set No\n");
        writeReportText(" --------     ----------\n");
        int32_t listed = 0;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            const Node* node = modelTables.nodeTable[i];
            if (!isNodeReported(node)) continue;
            if (listed++ % 10 == 0) writeReportText("\n");
            dataInt("%9d  ", (int)i + 1);
            writeNodeSetColumns(node);
            dataText("\n");
        }

        writeReportNewlines(5);
        writeReportText(" ELEMENT PROPERTIES:\n\n");
        writeReportText(" Elem.   Prop.\n");
        writeReportText("  No.     Set \n");
        writeReportText(" -----   -----\n");
        // The counter is shared with the node list above, so it is set back for the first blank
        // line and the groups of ten to fall right.
        listed = 0;
        for (int32_t i = 0; i < modelTables.elementCount; ++i) {
            const Element* e = modelTables.elementTable[i];
            if (!isElementReported(e)) continue;
            if (listed++ % 10 == 0) writeReportText("\n");
            dataInt(" %5d", (int)i + 1);
            // Uses the property set the element has in this stage, which can differ from the one
            // it has in another stage, unlike the element list in the input data.
            const int number = printedPropertySetNumber(getPropertySetInCurrentStage(e));
            if (number > 0) dataInt("  %4d\n", number);
            else dataText(ReportOptions.reportNoHeading ? "  -1\n" : "  - \n");
        }
        writeInSituStressTable();
    }
    // Checked here so that a stage without loaded nodes does not print an empty table with its
    // heading.
    if (loaded >= 1) writeEquivalentNodalLoads();
}
