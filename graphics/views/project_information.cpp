// The model summary window and the counts it shows, in the standard, distributor and
// geotechnical editions' forms.
#include "graphics/views/project_information.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/drivers/dynamic_drivers.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/loads.h"
#include "session/view_requests.h"
#include "model/analysis_kind.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_purge.h"
#include "model/model_tables.h"
#include "geometry/geometry_menus.h"
#include "geometry/whole_model_transforms.h"
#include "mesh/mesh_menus.h"
#include "session/selection_state.h"
#include "model/project_setup_dialog.h"
#include "model/stage_table.h"
#include "analysis/drivers/seepage_slope.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/font_cache.h"
#include "platform/product_variants.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// Builds and runs a modal summary of the open model and stores its edited comment. The form tables
// are built at start-up. Showing the summary picks a form by product variant and runs it, and the
// init message then fills the items from the global model, attribute and stage tables. The fill
// first drops records parked for Undo and collects the analysis elements, and after that it
// counts. The set counters share one helper that gathers the referenced set pointers and matches
// them against the set's table. Closing with O.K. writes a changed comment back to the model file
// state.
constexpr int16_t itemComment = 34;

// Labels in the first column, values in items 2 to 33 beside them.
const DialogItemTemplate informationItems[] = {
    {9999, itemStaticText, "Project Information", 8, 4, 200, 12, 0},
    {-1, itemStaticText, "Analysis", 8, 20, 50, 10, 0}, {2, itemStaticText, "", 60, 20, 160, 10, 0},
    {3, itemStaticText, "", 60, 32, 160, 10, 0},
    {-1, itemStaticText, "Nodes", 8, 46, 70, 10, 0}, {4, itemStaticText, "", 80, 46, 40, 10, 0},
    {5, itemStaticText, "", 122, 46, 60, 10, 0},
    {-1, itemStaticText, "Elements", 8, 58, 70, 10, 0}, {6, itemStaticText, "", 80, 58, 40, 10, 0},
    {-1, itemStaticText, "Surface meshes", 8, 70, 70, 10, 0}, {7, itemStaticText, "", 80, 70, 40, 10, 0},
    {-1, itemStaticText, "Volume meshes", 8, 82, 70, 10, 0}, {8, itemStaticText, "", 80, 82, 40, 10, 0},
    {-1, itemStaticText, "Curves", 8, 94, 70, 10, 0}, {9, itemStaticText, "", 80, 94, 40, 10, 0},
    {10, itemStaticText, "", 122, 94, 60, 10, 0},
    {-1, itemStaticText, "Dots", 8, 106, 70, 10, 0}, {11, itemStaticText, "", 80, 106, 40, 10, 0},
    {12, itemStaticText, "", 122, 106, 60, 10, 0},
    {-1, itemStaticText, "Primitives", 8, 118, 70, 10, 0}, {13, itemStaticText, "", 80, 118, 40, 10, 0},
    {-1, itemStaticText, "Defined", 100, 132, 40, 10, 0}, {-1, itemStaticText, "Assigned", 150, 132, 40, 10, 0},
    {-1, itemStaticText, "Structural property", 8, 144, 90, 10, 0}, {14, itemStaticText, "", 100, 144, 40, 10, 0},
    {15, itemStaticText, "", 150, 144, 40, 10, 0},
    {-1, itemStaticText, "Heat property", 8, 156, 90, 10, 0}, {16, itemStaticText, "", 100, 156, 40, 10, 0},
    {17, itemStaticText, "", 150, 156, 40, 10, 0},
    {-1, itemStaticText, "Structural boundary", 8, 168, 90, 10, 0}, {18, itemStaticText, "", 100, 168, 40, 10, 0},
    {19, itemStaticText, "", 150, 168, 40, 10, 0},
    {-1, itemStaticText, "Heat boundary", 8, 180, 90, 10, 0}, {20, itemStaticText, "", 100, 180, 40, 10, 0},
    {21, itemStaticText, "", 150, 180, 40, 10, 0},
    {-1, itemStaticText, "Load condition", 8, 192, 90, 10, 0}, {22, itemStaticText, "", 100, 192, 40, 10, 0},
    {23, itemStaticText, "", 150, 192, 40, 10, 0},
    {-1, itemStaticText, "Dynamic motion", 8, 204, 90, 10, 0}, {24, itemStaticText, "", 100, 204, 40, 10, 0},
    {25, itemStaticText, "", 150, 204, 40, 10, 0},
    {-1, itemStaticText, "Member joint", 8, 216, 90, 10, 0}, {26, itemStaticText, "", 100, 216, 40, 10, 0},
    {27, itemStaticText, "", 150, 216, 40, 10, 0},
    {-1, itemStaticText, "Load combination", 8, 228, 90, 10, 0}, {28, itemStaticText, "", 100, 228, 40, 10, 0},
    {-1, itemStaticText, "Sequential stage", 8, 240, 90, 10, 0}, {29, itemStaticText, "", 100, 240, 40, 10, 0},
    {-1, itemStaticText, "Status", 8, 256, 50, 10, 0}, {30, itemStaticText, "", 60, 256, 160, 10, 0},
    {31, itemStaticText, "", 60, 268, 160, 10, 0},
    {-1, itemStaticText, "Created", 8, 282, 50, 10, 0}, {32, itemStaticText, "", 60, 282, 160, 10, 0},
    {-1, itemStaticText, "Last saved", 8, 294, 50, 10, 0}, {33, itemStaticText, "", 60, 294, 160, 10, 0},
    {-1, itemStaticText, "Comment", 8, 308, 50, 10, 0}, {itemComment, itemEdit, "", 60, 306, 160, 24, itemStyleMultiline},
    {itemOk, itemDefaultButton, "O.K.", 90, 336, 50, 14, 0},
};
constexpr int32_t informationItemCount = (int32_t)(sizeof informationItems / sizeof informationItems[0]);

// The standard form with some row labels renamed and items added.
struct LabelChange {
    // Matched against the label's whole text, so it must equal the standard form's wording
    // exactly, case included.
    const char* from;
    // The item takes this pointer without copying the text, so the string must live as long as the
    // form does. String literals do.
    const char* to;
};
// Copies the standard rows, so the shared table stays as it is for the other forms. Renaming
// touches items with a negative number, which are the plain labels; value items and the 9999
// headline keep their text. The added rows go at the end, after the O.K. button.
std::vector<DialogItemTemplate> informationItemsWith(std::initializer_list<LabelChange> changes,
                                                     std::initializer_list<DialogItemTemplate> added) {
    std::vector<DialogItemTemplate> items(informationItems, informationItems + informationItemCount);
    for (DialogItemTemplate& item : items)
        for (const LabelChange& c : changes)
            if (item.number < 0 && std::strcmp(item.text, c.from) == 0) item.text = c.to;
    items.insert(items.end(), added);
    return items;
}

// The distributor edition is about seepage: its rows name it, and rainfall and the water
// table take the dynamic motion and member joint rows.
const std::vector<DialogItemTemplate> distributorItems = informationItemsWith(
    {{"Heat property", "Seepage property"}, {"Heat boundary", "Seepage boundary"}, {"Dynamic motion", "Rainfall"},
     {"Member joint", "WaterTable"}},
    {});
// The geotechnical edition's Project Setting stands in a column of its own.
const std::vector<DialogItemTemplate> geotechnicalItems = informationItemsWith(
    {{"Heat boundary", "Pore Pressure boundary"}},
    {{-1, itemStaticText, "Project Setting", 232, 20, 150, 10, 0},
     {-1, itemStaticText, "Analysis type", 232, 34, 60, 10, 0}, {41, itemStaticText, "", 294, 34, 110, 10, 0},
     {-1, itemStaticText, "Solver", 232, 46, 60, 10, 0}, {42, itemStaticText, "", 294, 46, 110, 10, 0},
     {-1, itemStaticText, "Units", 232, 58, 60, 10, 0}, {43, itemStaticText, "", 294, 58, 110, 10, 0},
     {-1, itemStaticText, "Out-of-balance", 232, 70, 60, 10, 0}, {44, itemStaticText, "", 294, 70, 110, 20, 0},
     {-1, itemStaticText, "Max. iterations", 232, 92, 60, 10, 0}, {45, itemStaticText, "", 294, 92, 110, 10, 0},
     {-1, itemStaticText, "Tolerance", 232, 104, 60, 10, 0}, {46, itemStaticText, "", 294, 104, 110, 10, 0},
     {-1, itemStaticText, "Geometry", 232, 116, 60, 10, 0}, {47, itemStaticText, "", 294, 116, 110, 20, 0}});

// The edition rows point into the two vectors above, so those must be defined earlier in this
// file, because statics here are built in order of definition. They are const, so the pointers and
// sizes taken here stay valid.
const DialogTemplate informationTemplates[] = {
    {projectInformationDialog, "Project Information", 230, 356, informationItems, informationItemCount, nullptr},
    {distributorInformationDialog, "Project Information", 230, 356, distributorItems.data(),
     (int32_t)distributorItems.size(), nullptr},
    {geotechnicalInformationDialog, "Project Information", 412, 356, geotechnicalItems.data(),
     (int32_t)geotechnicalItems.size(), nullptr},
};
// The 3 is the number of forms in the array above and has to grow with it.
DialogTemplateTable informationTemplateTable(informationTemplates, 3);

struct InformationWindowState {
    // Set for the length of the fill. The dialog procedure ignores commands meanwhile, so one
    // raised by setting an item's text is not taken for the user's.
    bool filling = false;
    // Borrowed from the caller of showProjectInformation and null outside that call. It may be
    // null during the call too, and then the setting items stay blank.
    const GeotechnicalSettingLines* geotechnical = nullptr;   // while the geotechnical form is shown
};
InformationWindowState informationWindow;

// Looks at the coordinates the model uses, three at most: with a CoordinateCount of 2, a
// not-a-number in the third place does not count. Infinite values pass as valid.
bool hasInvalidCoordinate(const double* c) {
    for (int k = 0; k < analysisSetup.CoordinateCount && k < 3; ++k)
        if (std::isnan(c[k])) return true;
    return false;
}

void setNumber(WindowRef dialog, int16_t item, int32_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "%d", value);
    setDialogItemText(dialog, item, text);
}

void setInvalid(WindowRef dialog, int16_t item, int32_t count) {
    char text[32] = "";
    // A count of 0 writes the empty text, so a sound model shows nothing beside its total; 3 shows
    // "(3 invalid)".
    if (count) std::snprintf(text, sizeof text, "(%d invalid)", count);
    setDialogItemText(dialog, item, text);
}

// Relies on the form's numbering: the assigned count's item is the one right after the defined
// count's, as with 14 and 15 or 26 and 27.
void setUse(WindowRef dialog, int16_t item, SetUse use) {
    setNumber(dialog, item, use.defined);
    setNumber(dialog, (int16_t)(item + 1), use.assigned);
}

// "%b %d, %Y, %X" of a calendar time, then the program version when one is known.
std::string dateWithVersion(int64_t time, double version) {
    char text[96] = "";
    const time_t t = (time_t)time;
    // localtime gives null for a time it cannot convert. The date then stays empty and just the
    // version, if there is one, is returned.
    if (const std::tm* local = std::localtime(&t)) std::strftime(text, sizeof text, "%b %d, %Y, %X", local);
    std::string out = text;
    // Both 0 and the -1 that computeProgramVersion gives for an unlisted generation mean no
    // version, so nothing is appended. A version of 5.1 adds " (V5.10)".
    if (version > 0) {
        char v[32];
        std::snprintf(v, sizeof v, " (V%4.2f)", version);
        out += v;
    }
    return out;
}

// The text of a code from its list; empty for a code off the list.
const char* listed(const char* const* names, int32_t count, int32_t code, int32_t first = 0) {
    // The range is checked before indexing, so an unexpected code from a model shows as blank.
    // With first 1 and three names, code 3 reads names[2], while 0 and 4 give the empty text.
    return code >= first && code < first + count ? names[code - first] : "";
}

void fillGeotechnicalLines(WindowRef dialog) {
    // Structural kinds count from 1, so kind 5 is the last entry. Kinds 3 and 4 hold empty strings
    // to keep that position, and they show a blank line.
    static const char* const kinds[] = {"Plane Srain", "Axisymmetric", "", "", "3-dimensional Solid"};
    setDialogItemText(dialog, 2, listed(kinds, 5, analysisSettings.structuralKind, 1));
    setDialogItemText(dialog, 3, "");
    const GeotechnicalSettingLines* g = informationWindow.geotechnical;
    // Without a setting, the kind line above is still filled and items 41 to 47 keep the empty
    // text of their templates.
    if (!g) return;
    static const char* const types[] = {"Drained", "Drained/Undrained", "Consolidation"};
    // Indexed directly by the solver code from 0, so the order of the names is part of the
    // meaning. The analysis types above start at 1 instead.
    static const char* const solvers[] = {"Auto Select", "Frontal",     "MJ-PCG",        "MJ-SQMR",     "GJ-SQMR",
                                          "GJ-SQMR-SP",  "MSSOR-SQMR-SP", "GJ-BiCGStab", "GJ-GMRES(m)"};
    static const char* const balances[] = {"No correcting load applied", "Apply correcting load in next increment",
                                           "Newton-Raphson's scheme"};
    static const char* const updates[] = {"Coordinates not updated", "Coordinates updated",
                                          "Apply Updated Lagrangian scheme"};
    setDialogItemText(dialog, 41, listed(types, 3, g->analysisType, 1));
    setDialogItemText(dialog, 42, listed(solvers, 9, g->solverType));
    setUnitsLabel(dialog, 43, false);
    setDialogItemText(dialog, 44, listed(balances, 3, g->outOfBalanceScheme));
    char text[48];
    std::snprintf(text, sizeof text, " %d", g->maximumIterations);
    setDialogItemText(dialog, 45, text);
    std::snprintf(text, sizeof text, " %g", g->tolerance);
    setDialogItemText(dialog, 46, text);
    setDialogItemText(dialog, 47, listed(updates, 3, g->geometryUpdateScheme));
}

// Whether records deleted but kept for Undo sit behind a table's live count.
template <typename Record>
bool parkedBehind(Record* const* table, int32_t count, int32_t capacity) {
    // Looks at one slot, the first after the live records: with 5 live and a capacity of 8, that
    // is slot 5. This relies on parked records standing directly behind the live ones. A full
    // table has no such slot, and the capacity test keeps it from being read.
    return table && count < capacity && table[count];
}

// The parked records go; Undo, which would have brought them back, goes with them.
void purgeParkedRecords() {
    const ModelTables& t = modelTables;
    // With nothing parked in any of the four tables the function leaves here, and the Undo and
    // Redo state survives opening the window.
    if (!parkedBehind(t.curveTable, t.curveCount, t.curveCapacity) &&
        !parkedBehind(t.surfaceMeshTable, t.surfaceMeshCount, t.surfaceMeshCapacity) &&
        !parkedBehind(t.volumeMeshTable, t.volumeMeshCount, t.volumeMeshCapacity) &&
        !parkedBehind(t.surfacePrimitiveTable, t.surfacePrimitiveCount, t.surfacePrimitiveCapacity))
        return;
    purgeDiscardedVolumeMeshes();
    purgeDiscardedSurfaceMeshes();
    purgeDiscardedCurves();
    purgeDiscardedSurfacePrimitives();
    // The undo and redo state is cleared together with the records. A step left standing could
    // refer to a curve, mesh or primitive that the purges above have removed.
    coordinateConversion.axis.undoable = coordinateConversion.axis.redoable = 0;
    forgetMeshSteps();
    forgetEditSteps();
    selectionState.undoAvailable = 0;
    selectionState.redoStepCount = 0;
}

// Runs once for each opening, from the init message. It changes the model's state as well as the
// dialog, since parked records and their Undo steps may go. Items are addressed by number, so the
// numbers here must agree with the form tables.
void fillProjectInformation(WindowRef dialog) {
    informationWindow.filling = true;
    purgeParkedRecords();
    // Comes before the element count is shown and before the set counters below, which walk the
    // same element table.
    collectAnalysisElements();
    const InvalidCoordinateCounts invalid = countInvalidCoordinates();
    setNumber(dialog, 4, modelTables.nodeCount);
    setInvalid(dialog, 5, invalid.nodes);
    setNumber(dialog, 6, modelTables.elementCount);
    setNumber(dialog, 7, modelTables.surfaceMeshCount);
    setNumber(dialog, 8, modelTables.volumeMeshCount);
    setNumber(dialog, 9, modelTables.curveCount);
    setInvalid(dialog, 10, invalid.curves);
    setNumber(dialog, 11, modelTables.pointCount);
    setInvalid(dialog, 12, invalid.points);
    setNumber(dialog, 13, modelTables.surfacePrimitiveCount);
    const AnalysisTypeLines analysis = describeAnalysisType();
    // The variants are tested in the same order as in showProjectInformation, so the lines written
    // match the form that was picked.
    if (isGeotechnicalVariant()) {
        fillGeotechnicalLines(dialog);
    } else if (isDistributorVariant()) {
        char field[48] = "";
        formatAnalysisTypeName(field, analysisSettings.fieldKind);
        setDialogItemText(dialog, 2, field);
        // The distributor form names the field kind alone and makes its own options line, so the
        // structural words from describeAnalysisType do not appear in it.
        std::string options = analysisSettings.transient ? " transient" : " steady state";
        if (analysisSettings.staged) options += ", sequentially staged";
        setDialogItemText(dialog, 3, options.c_str());
    } else {
        setDialogItemText(dialog, 2, analysis.kind);
        setDialogItemText(dialog, 3, analysis.options);
    }
    // A heat or seepage model's own sets stand on the field's row.
    const bool fieldMain = analysisSettings.analysisFamily == analysisHeat || analysisSettings.analysisFamily == analysisSeepage;
    // The second field's sets count just for a coupled model; otherwise its row shows 0 and 0,
    // whatever its table holds.
    const SetUse second = analysisSettings.coupled ? countSecondFieldPropertySetUse() : SetUse{0, 0};
    // Items 14 and 15 are the structural row, 16 and 17 the heat or seepage row. For an uncoupled
    // heat model with 5 property sets, 3 of them in use, the field row shows 5 and 3 and the
    // structural row 0 and 0.
    setUse(dialog, fieldMain ? 16 : 14, countPropertySetUse());
    setUse(dialog, fieldMain ? 14 : 16, second);
    setUse(dialog, 18, countBoundarySetUse());
    setUse(dialog, 20, countFieldBoundarySetUse());
    setUse(dialog, 22, countLoadSetUse());
    if (isDistributorVariant()) {
        const WaterTableData& data = waterTable.waterTableData;
        // On this form the two rows show 1 or 0 as yes or no, not counts of sets. The second
        // column turns to 1 as soon as one entry in the list has its flag set.
        bool stageRainfall = false, stageWaterTable = false;
        for (int32_t i = 0; i < data.rainfallCount && data.rainfalls; ++i) stageRainfall |= data.rainfalls[i].defined != 0;
        for (int32_t i = 0; i < data.waterTableCount && data.waterTables; ++i)
            stageWaterTable |= data.waterTables[i].flagA != 0;
        setNumber(dialog, 24, data.rainfallOn ? 1 : 0);
        setNumber(dialog, 25, stageRainfall ? 1 : 0);
        // The second figure also needs the water table to be defined, so flags left in the stage
        // entries do not show on their own.
        setNumber(dialog, 26, waterTable.waterTableDefined ? 1 : 0);
        setNumber(dialog, 27, waterTable.waterTableDefined && stageWaterTable ? 1 : 0);
    } else {
        setUse(dialog, 24, countDynamicMotionSetUse());
        setUse(dialog, 26, countConnectivitySetUse());
    }
    setNumber(dialog, 28, attributeSetTables.loadCombinationCount);
    setNumber(dialog, 29, stageTables.stageCount);
    // Over the meshes' own elements: the analysis list leaves the unassigned ones out.
    bool everyElementAssigned = true;
    // Empty element slots are passed over and do not make the assignment incomplete. A model with
    // no elements leaves the flag true and goes on to the solved or unsolved text.
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i) {
        const SurfaceMesh* m = modelTables.surfaceMeshTable[i];
        for (int32_t e = 0; e < m->elementCount; ++e)
            everyElementAssigned = everyElementAssigned && (!m->elements[e] || m->elements[e]->propertySet);
    }
    for (int32_t i = 0; i < modelTables.volumeMeshCount; ++i) {
        const VolumeMesh* m = modelTables.volumeMeshTable[i];
        for (int32_t e = 0; e < m->elementCount; ++e)
            everyElementAssigned = everyElementAssigned && (!m->elements[e] || m->elements[e]->propertySet);
    }
    // Line elements hang on the curve segments, so each chain is followed to its end. A segment
    // without an element array adds nothing, even if its count is not zero.
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (const Curve* s = modelTables.curveTable[c]; s; s = s->next)
            for (int16_t e = 0; e < s->lineElementCount; ++e)
                everyElementAssigned =
                    everyElementAssigned && (!s->lineElements || !s->lineElements[e] || s->lineElements[e]->propertySet);
    // An element without a property set takes precedence: the incomplete message shows even when a
    // solution is available.
    setDialogItemText(dialog, 30,
                      !everyElementAssigned ? "Property assignment is incomplete."
                      : isSolutionAvailable() ? "problem solved"
                                              : "problem unsolved");
    setDialogItemText(dialog, 31, "");
    const int32_t stamp = modelFileState.modelReleaseStamp;
    // A positive stamp is the version times 100, so 512 gives 5.12. A negative one falls back to
    // the version worked out from the current file format, and 0 leaves the version out.
    const double created = stamp > 0 ? stamp / 100.0 : stamp < 0 ? computeProgramVersion(currentModelFileVersion) : 0;
    setDialogItemText(dialog, 32, dateWithVersion(modelFileState.modelCreationTime, created).c_str());
    // A save time of 0 leaves the line blank, so no date is made up for a model without one.
    setDialogItemText(dialog, 33,
                      modelFileState.modelSaveTime
                          ? dateWithVersion(modelFileState.modelSaveTime,
                                            computeProgramVersion(modelFileState.modelFileVersion))
                                .c_str()
                          : "");
    setDialogItemText(dialog, itemComment, modelFileState.modelTitle);
    informationWindow.filling = false;
}

// Returns 1 for a message it has handled and 0 for the others. The init message does the whole
// fill before the headline font is set.
intptr_t projectInformationProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (message == msgInitDialog) {
        fillProjectInformation(dialog);
        setItemHeadlineFont(dialog, 9999);
        return 1;
    }
    if (message != msgCommand || informationWindow.filling) return 0;
    // The low 16 bits of the command word carry the item number; the rest is dropped.
    const int16_t item = (int16_t)(word & 0xffff);
    if (item == itemOk || item == itemCancel) {
        // The comment as the field holds it at O.K.; an emptied field keeps the old one.
        char text[dialogTextCapacity + 1] = "";
        getDialogItemText(dialog, itemComment, text);
        // Cancel ends the dialog without storing. The text must also differ from the present
        // comment, so pressing O.K. on an untouched field does not mark the model as modified.
        if (item == itemOk && text[0] && std::strcmp(text, modelFileState.modelTitle) != 0) {
            // The dialog's text may be longer than a title. It is cut at modelTitleLength, and the
            // terminator goes right after the copied part, so the title array needs room for one
            // character more.
            const size_t length = strnlen(text, modelTitleLength);
            std::memcpy(modelFileState.modelTitle, text, length);
            modelFileState.modelTitle[length] = 0;
            modelFileState.modelModifiedFlag = 1;
        }
        endDialog(dialog, 1);
        return 1;
    }
    return 0;
}

// The caller's visitor hands every reference it finds to the marking function; null and repeated
// references are harmless. Counting then goes over the table, so a reference to a set outside it
// adds nothing. With sets A, B and C and references A, A, null and C, the result is 3 defined and
// 2 assigned.
template <typename Set, typename Visit>
SetUse countUse(Set* const* table, int32_t count, Visit visitReferences) {
    std::unordered_set<const void*> referenced;
    visitReferences([&](const void* set) {
        if (set) referenced.insert(set);
    });
    int32_t assigned = 0;
    for (int32_t i = 0; i < count; ++i) assigned += referenced.count(table[i]) ? 1 : 0;
    return SetUse{count, assigned};
}

}  // namespace

// Format 217 in generation 5 gives 2.17 + 2.83 = 5.00, while 216 takes the older offset and gives
// 2.16 + 1.96 = 4.12. In generation 2 the same formats give 2.53 and 2.51.
double computeProgramVersion(int16_t formatVersion, int16_t generation) {
    const bool newer = formatVersion >= 217;
    double offset;
    switch (generation) {
    case 2: offset = newer ? 0.36 : 0.35; break;
    case 3: offset = newer ? 1.06 : 1.05; break;
    case 4: offset = newer ? 1.97 : 1.96; break;
    case 5: offset = newer ? 2.83 : 1.96; break;
    // Callers must treat this as no version; dateWithVersion does so by its test for a value above
    // 0.
    default: return -1;
    }
    return formatVersion / 100.0 + offset;
}

// Node and point entries below the live counts are read without a null test, so they must be
// filled. Curves are counted by segment: a chain with two bad segments adds 2.
InvalidCoordinateCounts countInvalidCoordinates() {
    InvalidCoordinateCounts counts{0, 0, 0};
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        counts.nodes += hasInvalidCoordinate(modelTables.nodeTable[i]->coordinates);
    for (int32_t i = 0; i < modelTables.pointCount; ++i)
        counts.points += hasInvalidCoordinate(modelTables.pointTable[i]->coordinates);
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (const Curve* s = modelTables.curveTable[c]; s; s = s->next) {
            bool bad = false;
            // Stops at the first bad point, so a segment adds 1 however many of its points are
            // invalid.
            for (int32_t k = 0; k < s->controlPointCount && !bad; ++k) bad = hasInvalidCoordinate(s->controlPoints[k]);
            counts.curves += bad;
        }
    return counts;
}

SetUse countPropertySetUse() {
    // A set used in just one stage still counts as assigned, because an element's stage sets are
    // marked along with its main one. The stage array, where present, must hold at least
    // stageCount entries.
    return countUse(attributeSetTables.propertySetTable, attributeSetTables.propertySetCount, [](auto mark) {
        auto markElement = [&](const Element* e) {
            mark(e->propertySet);
            if (e->stagePropertySets)
                for (int16_t s = 0; s < stageTables.stageCount; ++s) mark(e->stagePropertySets[s]);
        };
        for (int32_t i = 0; i < modelTables.elementCount; ++i) markElement(modelTables.elementTable[i]);
        // Line elements are also visited through their curves. One that stands in the element
        // table as well is marked twice without changing the count.
        for (int32_t c = 0; c < modelTables.curveCount; ++c)
            for (const Curve* s = modelTables.curveTable[c]; s; s = s->next)
                for (int16_t e = 0; e < s->lineElementCount; ++e)
                    if (s->lineElements && s->lineElements[e]) markElement(s->lineElements[e]);
    });
}

SetUse countBoundarySetUse() {
    return countUse(attributeSetTables.boundarySetTable, attributeSetTables.boundarySetCount, [](auto mark) {
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) mark(modelTables.nodeTable[i]->boundarySet);
    });
}

// Needs no walk over the model: each load set carries its own objectCount, and any value other
// than zero makes it assigned. The figure is therefore as current as that count.
SetUse countLoadSetUse() {
    int32_t assigned = 0;
    for (int16_t i = 0; i < attributeSetTables.loadSetCount; ++i)
        assigned += attributeSetTables.loadSetTable[i]->objectCount != 0;
    return SetUse{attributeSetTables.loadSetCount, assigned};
}

SetUse countConnectivitySetUse() {
    return countUse(attributeSetTables.connectivitySetTable, attributeSetTables.connectivitySetCount, [](auto mark) {
        for (int32_t i = 0; i < modelTables.elementCount; ++i) mark(modelTables.elementTable[i]->connectivitySet);
    });
}

SetUse countSecondFieldPropertySetUse() {
    return countUse(attributeSetTables.secondFieldPropertySetTable, attributeSetTables.secondFieldPropertySetCount,
                    [](auto mark) {
                        for (int32_t i = 0; i < modelTables.elementCount; ++i)
                            mark(modelTables.elementTable[i]->secondFieldPropertySet);
                    });
}

SetUse countFieldBoundarySetUse() {
    // Just the first of the condition tables is counted, and fieldSetA is the reference read on
    // all five kinds of object. A new kind of object that carries it needs a loop here, or its
    // sets would show as unassigned.
    const FieldConditionTable& table = attributeSetTables.fieldConditionTables[0];
    return countUse(table.sets, table.count, [](auto mark) {
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) mark(modelTables.nodeTable[i]->fieldSetA);
        for (int32_t i = 0; i < modelTables.elementCount; ++i) mark(modelTables.elementTable[i]->fieldSetA);
        for (int32_t c = 0; c < modelTables.curveCount; ++c)
            for (const Curve* s = modelTables.curveTable[c]; s; s = s->next) mark(s->fieldSetA);
        for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i) mark(modelTables.surfaceMeshTable[i]->fieldSetA);
        for (int32_t i = 0; i < modelTables.volumeMeshCount; ++i) mark(modelTables.volumeMeshTable[i]->fieldSetA);
    });
}

SetUse countDynamicMotionSetUse() {
    return countUse(attributeSetTables.dynamicMotionSetTable, attributeSetTables.dynamicMotionSetCount, [](auto mark) {
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) mark(modelTables.nodeTable[i]->dynamicMotionSet);
        // The motion set is kept per segment, so the whole chain is read and not just its head.
        for (int32_t c = 0; c < modelTables.curveCount; ++c)
            for (const Curve* s = modelTables.curveTable[c]; s; s = s->next) mark(s->dynamicMotionSet);
    });
}

// Reads the settings without changing them and returns both lines by value. The results are cut to
// the size of their arrays if they are too long.
AnalysisTypeLines describeAnalysisType() {
    AnalysisTypeLines lines{};
    const AnalysisSettings& a = analysisSettings;
    char structural[48] = "", field[48] = "";
    formatAnalysisTypeName(structural, a.structuralKind);
    formatAnalysisTypeName(field, a.fieldKind);
    const bool fieldFamily = a.analysisFamily == analysisHeat || a.analysisFamily == analysisSeepage;
    // A coupled model shows both names joined by " + ". Otherwise a heat or seepage model shows
    // its field kind and the rest their structural kind.
    if (a.coupled) std::snprintf(lines.kind, sizeof lines.kind, "%s + %s", structural, field);
    else std::snprintf(lines.kind, sizeof lines.kind, "%s", fieldFamily ? field : structural);
    std::string options = " ";
    // An uncoupled heat or seepage model skips the structural words and shows just transient or
    // steady state.
    if (a.coupled || !fieldFamily) {
        // The structural words, joined by ", "; a coupled model's keep a space after each
        // but the first.
        std::string words;
        auto add = [&](const char* word, bool spaced) {
            if (!words.empty()) words += ", ";
            words += word;
            if (spaced && a.coupled) words += " ";
        };
        if (a.materialNonlinear) add("material nonlinear", false);
        if (a.geometricNonlinear) add("geometric nonlinear", true);
        if (a.dynamic) add("dynamic", true);
        // Stands in when no other word applied, so the line is not left without a structural
        // description. It has to come after the three tests above.
        if (words.empty()) add("linear static", true);
        options += words;
        // A coupled model with material nonlinearity and dynamics in steady state reads " material
        // nonlinear, dynamic , steady state ". An uncoupled structural model gets no such ending.
        if (a.coupled) options += a.transient ? ", transient " : ", steady state ";
    } else {
        options += a.transient ? "transient" : "steady state";
    }
    if (a.staged) options += ", sequentially staged";
    std::snprintf(lines.options, sizeof lines.options, "%s", options.c_str());
    return lines;
}

void showProjectInformation(const GeotechnicalSettingLines* geotechnical) {
    const uint16_t number = isGeotechnicalVariant()  ? geotechnicalInformationDialog
                            : isDistributorVariant() ? distributorInformationDialog
                                                     : projectInformationDialog;
    // Set before the dialog runs, because the fill happens inside runModalDialog. It is cleared
    // afterwards so that no pointer to the caller's setting outlives the call.
    informationWindow.geotechnical = geotechnical;
    runModalDialog(number, currentViewWindow ? currentViewWindow : nullptr, projectInformationProc);
    informationWindow.geotechnical = nullptr;
}
