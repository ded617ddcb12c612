// Edit > Project. Curves are copied with points and nodes of their own and the copies
// flattened; surface meshes are copied as caps placed by the projection; data points
// drape the selected meshes (or their copies). The grid plane's position is the grid
// origin's coordinate on the plane's axis.
#include "shell/project_window.h"

#include "analysis/options/results_discard.h"
#include "geometry/curve_lifecycle.h"
#include "geometry/curves_onto_planes.h"
#include "geometry/geometry_editing.h"
#include "geometry/point_cloud_drape.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/views.h"
#include "graphics/views/working_planes.h"
#include "mesh/layered_volumes.h"
#include "mesh/mapped_grid_nodes.h"
#include "mesh/mapped_meshing.h"
#include "mesh/surface_meshing.h"
#include "model/analysis_kind.h"
#include "model/model_file_layout.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_setup.h"
#include "model/stage_object_lists.h"
#include "platform/dialog_item_count.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/file_references.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "platform/reporting.h"
#include "platform/window_system.h"
#include "platform/window_wrappers.h"
#include "results/member_diagrams.h"
#include "session/running_command.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "session/view_requests.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// Runs the Project window and keeps enough of the last projection to take it back. Window commands
// either change ProjectionSettings or call projectSelection, which does the checks, works out the
// plane and passes it to the curve or the surface routine. Copies are appended at the end of the
// model tables, so the index of the first one is all that undoProjection needs to find them. The
// single unit holds the window, the undo state, the source lists and the plane that the placement
// callback reads. Undo selects the sources again, and Redo relies on that selection when it runs
// projectSelection once more.
struct ProjectUnit {
    ProjectWindowRecord window{};
    // The sources of the last projection, in selection order, for Undo and Redo.
    std::vector<Curve*> sourceCurves;
    // These pointers refer to meshes of the model table and are not owned here. Only
    // undoProjection follows them, and it refuses to run once the originals have been deleted,
    // because undoable is then 0.
    std::vector<SurfaceMesh*> sourceSurfaces;
    // The plane the surface copies are placed on while they are made.
    ProjectionPlane placing{};
};
ProjectUnit unit;

constexpr uint16_t projectTemplate = 410;
// The five target radios must keep consecutive numbers in this order, since showProjectTarget and
// handleProjectWindowCommand convert between number and target by arithmetic. The group style on
// Curve and on XY grid plane starts two independent sets of radios.
const DialogItemTemplate projectItems[] = {
    {11, itemGroupBox, "Projection Source Object", 6, 4, 128, 36, 0},
    {projectCurveRadio, itemRadioButton, "Curve", 12, 14, 110, 10, itemStyleGroup},
    {projectSurfaceRadio, itemRadioButton, "Surface Mesh", 12, 26, 110, 10, 0},
    {12, itemGroupBox, "Projection Target", 6, 44, 128, 72, 0},
    {projectXyRadio, itemRadioButton, "XY grid plane", 12, 54, 110, 10, itemStyleGroup},
    {projectYzRadio, itemRadioButton, "YZ grid plane", 12, 66, 110, 10, 0},
    {projectZxRadio, itemRadioButton, "ZX grid plane", 12, 78, 110, 10, 0},
    {projectPlaneRadio, itemRadioButton, "Define contruction plane", 12, 90, 110, 10, 0},
    {projectDataPointsRadio, itemRadioButton, "Data points", 12, 102, 70, 10, 0},
    {projectReadButton, itemPushButton, "Read", 90, 100, 38, 14, 0},
    {projectDeleteOriginalBox, itemCheckBox, "Delete the original", 6, 120, 128, 10, 0},
    {projectButton, itemDefaultButton, "Project", 48, 134, 50, 14, 0},
};
const DialogTemplate projectTemplates[] = {
    {projectTemplate, "Project", 140, 154, DIALOG_ITEMS(projectItems), nullptr},
};
DialogTemplateTable projectTemplateTable(projectTemplates, 1);

WindowRef projectPanel() { return unit.window.window; }

int32_t selectedCurveCount() {
    int32_t n = 0;
    for (int32_t i = 0; i < modelTables.curveCount; ++i) n += modelTables.curveTable[i]->selected != 0;
    return n;
}
int32_t selectedSurfaceCount() {
    int32_t n = 0;
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i) n += modelTables.surfaceMeshTable[i]->selected != 0;
    return n;
}

// An axis of 0 or more is a coordinate axis with its level in gridBox; the test keeps a negative
// axis from indexing that array. The origin and the two directions are filled only for the
// construction plane and otherwise stay zero.
ProjectionPlane planeOfTarget(int16_t target) {
    ProjectionPlane plane{};
    plane.axis = projectionAxisOfTarget(target);
    if (plane.axis >= 0) plane.level = gridBox[2][plane.axis];
    const WorkingPlane* current = workingPlanes.currentWorkingPlane;
    if (plane.axis == constructionPlaneAxis && current)
        for (int k = 0; k < 3; ++k)
            plane.origin[k] = current->points[0][k], plane.u[k] = current->axes[0][k], plane.v[k] = current->axes[1][k];
    return plane;
}

void redrawProjection() { requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, true, true); }

// The callback signature has no room for a plane, so it is read from unit.placing, which must be
// set before this function is installed in capPlacementOverride. The point is copied first because
// projectPointOnto changes its argument in place.
void placeOnProjectionPlane(const double* p, double* out) {
    for (int k = 0; k < 3; ++k) out[k] = p[k];
    projectPointOnto(out, unit.placing);
}

// Returns false, with nothing changed, when no curve is selected.
bool projectCurveCopies(const ProjectionPlane& plane) {
    std::vector<Curve*> sources;
    // The sources are gathered before any copying, because the loop below clears their selection
    // and lengthens the table.
    for (int32_t i = 0; i < modelTables.curveCount; ++i)
        if (modelTables.curveTable[i]->selected) sources.push_back(modelTables.curveTable[i]);
    if (sources.empty()) return false;
    // Copies are appended in the order of picking: sources with selection orders 3, 1, 2 are
    // copied as 1, 2, 3. Equal orders keep their table order.
    std::stable_sort(sources.begin(), sources.end(),
                     [](const Curve* a, const Curve* b) { return a->selectionOrder < b->selectionOrder; });
    // Must come before the table count is read below, as removing entries later would shift the
    // index of the first copy.
    purgeDiscardedCurves();
    saveStageListCounts();
    const int32_t first = modelTables.curveCount;
    for (Curve* source : sources) {
        Curve* copy = copyCurveChainApart(source);
        // A chain that cannot be copied is passed over and its source stays selected.
        if (!copy) continue;
        source->selected = 0;
        appendCurve(copy);
        projectCurveChainOnto(copy, plane);
    }
    ProjectWindowRecord& w = unit.window;
    unit.sourceCurves = sources;
    w.undoKind = projectCurves;
    w.firstCopy = first;
    // Taken from the growth of the table, so sources without a copy are not counted.
    w.copyCount = modelTables.curveCount - first;
    w.undoable = 1, w.redoable = 0;
    if (ProjectionSettings.deleteOriginal) {
        // deleteSelectedCurves works on the selection, so it is reduced to the sources first; a
        // copy still marked as selected would be deleted with them.
        for (int32_t i = 0; i < modelTables.curveCount; ++i) modelTables.curveTable[i]->selected = 0;
        for (Curve* source : sources) source->selected = 1;
        // With the originals gone there is nothing for Undo to select again.
        w.undoable = 0;
        if (isLineElementModel()) clearShownDiagrams();
        deleteSelectedCurves();
        purgeDiscardedCurves();
        // Deleting the originals moves the copies down, but they are still the last entries. With
        // 10 curves and 2 projected, the copies start at 10 of 12; after the deletion 10 curves
        // remain and the copies start at 10 - 2 = 8.
        w.firstCopy = modelTables.curveCount - w.copyCount;
    }
    // Uses the corrected index, so it has to follow the deletion of the originals.
    addNewCurvesToStages(w.firstCopy);
    selectionState.undoAvailable = w.undoable;
    return true;
}

// Onto a plane, new meshes are built and recorded for Undo. Onto data points, meshes are draped in
// place: copies of the sources when the originals are to be kept, otherwise the sources
// themselves. Returns false when no mesh is selected.
bool projectSurfaceCopies(int16_t target, const ProjectionPlane& plane) {
    std::vector<SurfaceMesh*> sources;
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i)
        if (modelTables.surfaceMeshTable[i]->selected) sources.push_back(modelTables.surfaceMeshTable[i]);
    if (sources.empty()) return false;
    ProjectWindowRecord& w = unit.window;
    if (target == projectOntoDataPoints) {
        // Draping is not recorded for Undo, so the state of an earlier projection is dropped
        // before the meshes change.
        w.undoable = w.redoable = 0;
        w.undoKind = 0;
        selectionState.undoAvailable = 0;
        if (!ProjectionSettings.deleteOriginal) {
            // The copies lie on the sources' places with nodes of their own; they are draped.
            const int32_t first = modelTables.surfaceMeshCount;
            unit.placing = ProjectionPlane{};
            unit.placing.axis = -3;   // no plane: the copy stays where the source is
            // The placement function and the generator code are globals that the cap builder works
            // with. They are kept and put back after the loop, so that later meshing does not go
            // through this projection.
            void (*keptOverride)(const double*, double*) = capPlacementOverride;
            const int16_t keptCode = meshGeneratorCode;
            capPlacementOverride = placeOnProjectionPlane;
            meshGeneratorCode = 7;
            // Never the source's own nodes, whatever the merging switch says.
            GridNodeFinder finder{GridNodeFinder::OwnNodesOnly{}};
            for (SurfaceMesh* source : sources) {
                buildOffsetCapSurface(source, 0.0, 0.0, &finder);
                // The copy just built is taken to be the last entry of the table.
                modelTables.surfaceMeshTable[modelTables.surfaceMeshCount - 1]->isStandalone = 1;
                source->selected = 0;
            }
            capPlacementOverride = keptOverride;
            meshGeneratorCode = keptCode;
            // The list now holds the copies in place of the sources, so the draping below moves
            // the copies and leaves the originals where they are.
            sources.clear();
            for (int32_t i = first; i < modelTables.surfaceMeshCount; ++i) {
                modelTables.surfaceMeshTable[i]->selected = 1;
                sources.push_back(modelTables.surfaceMeshTable[i]);
            }
            saveStageListCounts();
            addNewSurfaceMeshesToStages(first);
        }
        return drapeSurfaceMeshesOnPoints(sources.data(), (int32_t)sources.size());
    }
    saveStageListCounts();
    const int32_t first = modelTables.surfaceMeshCount;
    // Set before the callback is installed, because placeOnProjectionPlane reads the plane from
    // here for the points it places.
    unit.placing = plane;
    void (*keptOverride)(const double*, double*) = capPlacementOverride;
    const int16_t keptCode = meshGeneratorCode;
    capPlacementOverride = placeOnProjectionPlane;
    meshGeneratorCode = 7;
    GridNodeFinder finder;
    for (SurfaceMesh* source : sources) {
        buildOffsetCapSurface(source, 0.0, 0.0, &finder);
        modelTables.surfaceMeshTable[modelTables.surfaceMeshCount - 1]->isStandalone = 1;
    }
    capPlacementOverride = keptOverride;
    meshGeneratorCode = keptCode;
    mergeDuplicateCurves();
    unit.sourceSurfaces = sources;
    w.undoKind = projectSurfaceMeshes;
    w.firstCopy = first;
    w.copyCount = modelTables.surfaceMeshCount - first;
    w.undoable = 1, w.redoable = 0;
    if (ProjectionSettings.deleteOriginal) {
        w.undoable = 0;
        deleteSelectedSurfaceMeshes();
        purgeDiscardedSurfaceMeshes();
        // As for curves, the copies are still the last entries after the deletion, so their start
        // is counted back from the end.
        w.firstCopy = modelTables.surfaceMeshCount - w.copyCount;
    } else {
        // The selection passes from the sources to the copies, so the Project button stays enabled
        // and pressing it again projects the copies.
        for (SurfaceMesh* source : sources) source->selected = 0;
        for (int32_t i = w.firstCopy; i < modelTables.surfaceMeshCount; ++i) modelTables.surfaceMeshTable[i]->selected = 1;
    }
    addNewSurfaceMeshesToStages(w.firstCopy);
    selectionState.undoAvailable = w.undoable;
    return true;
}

// Writes the settings into the controls and never reads them back, so it can be called after any
// change. Does nothing while the window is closed.
void showProjectTarget() {
    WindowRef panel = projectPanel();
    if (!panel) return;
    const ProjectionSettingsRecord& s = ProjectionSettings;
    checkRadioButton(panel, projectCurveRadio, projectSurfaceRadio,
                     s.sourceKind == projectCurves ? projectCurveRadio : projectSurfaceRadio);
    // Targets count from 1 in the order of the radios: target 4 gives 5 + 4 - 1 = 8, the
    // construction plane radio.
    checkRadioButton(panel, projectXyRadio, projectDataPointsRadio, projectXyRadio + s.target - 1);
    // Only surface meshes can be draped, so the data points radio is disabled for curves.
    if (s.sourceKind == projectCurves) disableDialogItem(panel, projectDataPointsRadio);
    else enableDialogItem(panel, projectDataPointsRadio);
    if (s.target == projectOntoDataPoints) enableDialogItem(panel, projectReadButton);
    else disableDialogItem(panel, projectReadButton);
    setCheckBox(panel, projectDeleteOriginalBox, s.deleteOriginal != 0);
}

// Counts the selection afresh on each call, so it must be called again whenever the selection or
// the source kind changes.
void updateProjectButton() {
    WindowRef panel = projectPanel();
    if (!panel) return;
    const bool any = ProjectionSettings.sourceKind == projectCurves ? selectedCurveCount() > 0 : selectedSurfaceCount() > 0;
    if (any) enableDialogItem(panel, projectButton);
    else disableDialogItem(panel, projectButton);
}

intptr_t projectWindowProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t) {
    // Comes before the suppression test, so the stored pointer is cleared even when the window is
    // destroyed with messages suppressed.
    if (message == msgDestroy && window == unit.window.window) unit.window.window = nullptr;
    if (messageSuppressionFlag) return 0;
    switch (message) {
    case msgCommand: handleProjectWindowCommand((int16_t)(word & 0xffff)); return 1;
    // Closing goes through the command exit, which reaches closeProjectWindow and so also restores
    // the tool.
    case msgClose: leaveCurrentCommand(commandNone); return 1;
    default: return 0;
    }
}

// A cancelled file choice returns false silently; a file that is refused shows the reader's reason
// first. In both cases the caller leaves dataPointsRead as it was.
bool readDataPointFile() {
    const std::string path = chooseFilePath(false, projectPanel(), "Text files {*.txt}\0*.txt\0", "txt", "", 0);
    if (path.empty()) return false;
    std::string refusal;
    if (!readScatteredPointFile(path.c_str(), analysisSetup.CoordinateCount, &refusal)) {
        reportNotice(refusal.c_str());
        return false;
    }
    return true;
}

}  // namespace

ProjectWindowRecord& projectWindow() { return unit.window; }

void updateProjectOkButton() { updateProjectButton(); }

void openProjectWindow() {
    ProjectWindowRecord& w = unit.window;
    // Choosing the command while its window is open only raises it and keeps the undo state.
    if (toolState[wordCurrentCommand] == commandProject && w.window) {
        raiseWindow(w.window);
        return;
    }
    // Remembered before the running command is left, because a command's exit may itself select
    // another tool, as closeProjectWindow does.
    ProjectionSettings.toolToRestore = toolState[wordCurrentTool];
    leaveCurrentCommand(commandProject);
    setRunningCommand(commandProject);
    selectionState.undoAvailable = 0;
    w.undoable = w.redoable = 0;
    ProjectionSettings.dataPointsRead = 0;
    w.window = createPlacedDialog(projectTemplate, "Project", &anchorRightOfView, projectWindowProc);
    const int16_t tool = toolState[wordCurrentTool];
    // A curve or surface mesh tool already in use decides the source kind. With any other tool the
    // kind from the last use stands and its tool is selected.
    if (tool == toolSelectCurve) ProjectionSettings.sourceKind = projectCurves;
    else if (tool == toolSelectSurfaceMesh) ProjectionSettings.sourceKind = projectSurfaceMeshes;
    else selectTool(ProjectionSettings.sourceKind == projectCurves ? toolSelectCurve : toolSelectSurfaceMesh);
    // The source kind may just have become curves while the target was left at data points, a pair
    // the window does not offer.
    if (ProjectionSettings.sourceKind == projectCurves && ProjectionSettings.target == projectOntoDataPoints)
        ProjectionSettings.target = projectOntoXyPlane;
    showProjectTarget();
    updateProjectButton();
}

// Each known item changes the settings or acts, then falls through to the refresh at the end;
// unknown items return without it.
void handleProjectWindowCommand(int16_t item) {
    WindowRef panel = projectPanel();
    if (!panel) return;
    ProjectionSettingsRecord& s = ProjectionSettings;
    switch (item) {
    case projectButton: projectSelection(s.target); break;
    case projectReadButton:
        if (readDataPointFile()) s.dataPointsRead = 1;
        break;
    case projectCurveRadio:
        s.sourceKind = projectCurves;
        if (s.target == projectOntoDataPoints) s.target = projectOntoXyPlane;
        selectTool(toolSelectCurve);
        break;
    case projectSurfaceRadio:
        s.sourceKind = projectSurfaceMeshes;
        selectTool(toolSelectSurfaceMesh);
        break;
    case projectXyRadio: case projectYzRadio: case projectZxRadio: case projectPlaneRadio: case projectDataPointsRadio:
        // The reverse of the conversion in showProjectTarget: the ZX radio, 7, gives 7 - 5 + 1 =
        // 3.
        s.target = (int16_t)(item - projectXyRadio + 1);
        break;
    case projectDeleteOriginalBox: s.deleteOriginal = !s.deleteOriginal; break;
    default: return;
    }
    showProjectTarget();
    updateProjectButton();
}

// The code tells what is about to start. The window stays for its own command and for the two
// tools it picks with; anything else closes it.
void closeProjectWindow(int16_t newCode) {
    if (newCode == commandProject) return;
    // The window picks with the curve and surface-mesh tools: choosing them keeps it.
    if (newCode == toolSelectCurve || newCode == toolSelectSurfaceMesh) return;
    ProjectWindowRecord& w = unit.window;
    WindowRef window = w.window;
    // Cleared before the window is destroyed, so code running during the destruction finds no
    // panel and leaves the controls alone.
    w.window = nullptr;
    destroyWindowIfAny(window);
    finishCommandExit();
    selectionState.undoAvailable = 0;
    selectTool(ProjectionSettings.toolToRestore);
}

void registerProjectCommandExit() { registerCommandExit(commandProject, commandProject, closeProjectWindow); }

// Declining to discard the results or a notice from refuseProjection ends the call before any copy
// is made. The steps after the copying run only on success, so an empty selection does not mark
// the model as modified.
bool projectSelection(int16_t target) {
    if (!confirmDiscardResults(1, "Projecting a model object", 0)) return false;
    const int16_t source = ProjectionSettings.sourceKind;
    if (const char* notice = refuseProjection(target, source, isUserPlaneCurrent(), ProjectionSettings.dataPointsRead != 0)) {
        reportNotice(notice);
        return false;
    }
    const ProjectionPlane plane = planeOfTarget(target);
    const bool done = source == projectCurves ? projectCurveCopies(plane) : projectSurfaceCopies(target, plane);
    if (!done) return false;
    // One reading of the file serves one draping; the next must read its points again.
    if (target == projectOntoDataPoints) ProjectionSettings.dataPointsRead = 0;
    modelFileState.modelModifiedFlag = 1;
    // canUndoProjection requires this to be the last command, so without it the new copies could
    // not be taken back.
    setLastCommand(commandProject);
    redrawProjection();
    updateProjectButton();
    return true;
}

// Undo addresses the copies by table index, which holds only until another command changes the
// tables; the test on the last command makes the offer lapse then.
bool canUndoProjection() { return toolState[wordLastCommand] == commandProject && unit.window.undoable; }
bool canRedoProjection() { return toolState[wordLastCommand] == commandProject && unit.window.redoable; }

bool undoProjection() {
    ProjectWindowRecord& w = unit.window;
    if (!canUndoProjection()) return false;
    if (w.undoKind == projectCurves) {
        // The copies' own points and nodes go with them.
        std::unordered_set<const void*> own;
        // The points and nodes of the copies are collected while the curves can still be read,
        // following each chain through next. Afterwards only the addresses are compared.
        for (int32_t i = w.firstCopy; i < modelTables.curveCount; ++i)
            for (const Curve* c = modelTables.curveTable[i]; c; c = c->next) {
                for (const ModelPoint* p : c->endPoints) own.insert(p);
                for (int16_t k = 0; k < c->nodeCount; ++k) own.insert(c->nodes[k]);
                for (int16_t k = 0; k < c->seedPointCount; ++k) own.insert(c->seedPoints[k]->node);
            }
        for (int32_t i = w.firstCopy; i < modelTables.curveCount; ++i) modelTables.curveTable[i]->selected = 0;
        // The copies are the tail of the table, so lowering the count removes them. The minimum
        // keeps the count from growing if the table is already shorter.
        modelTables.curveCount = std::min(modelTables.curveCount, w.firstCopy);
        purgeDiscardedCurves();
        purgeDeletedCurvesFromStages();
        // Runs downwards, so a deletion does not shift the entries still to be visited.
        for (int32_t i = modelTables.pointCount - 1; i >= 0; --i)
            if (own.count(modelTables.pointTable[i])) deletePointAt(i);
        int32_t kept = 0;
        const int32_t nodeCount = modelTables.nodeCount;
        // Closes the gaps in one pass and renumbers, so that each node's index equals its place.
        // Of nodes A, B, C, D with B belonging to a copy, A, C and D become 0, 1 and 2, B is freed
        // and slot 3 is cleared below.
        for (int32_t i = 0; i < nodeCount; ++i) {
            Node* node = modelTables.nodeTable[i];
            if (!own.count(node)) {
                node->index = kept;
                modelTables.nodeTable[kept++] = node;
            } else {
                freeNodeRecord(node);
            }
        }
        for (int32_t i = kept; i < nodeCount; ++i) modelTables.nodeTable[i] = nullptr;
        modelTables.nodeCount = kept;
        for (Curve* c : unit.sourceCurves) c->selected = 1;
    } else {
        // Deleting from the end keeps the indices of the copies still to go valid.
        for (int32_t i = modelTables.surfaceMeshCount - 1; i >= w.firstCopy; --i) deleteSurfaceMeshAt(i);
        purgeDiscardedSurfaceMeshes();
        purgeDeletedSurfaceMeshesFromStages();
        for (SurfaceMesh* s : unit.sourceSurfaces) s->selected = 1;
    }
    w.undoable = 0, w.redoable = 1;
    selectionState.undoAvailable = 0;
    redrawProjection();
    updateProjectButton();
    return true;
}

bool redoProjection() {
    ProjectWindowRecord& w = unit.window;
    if (!canRedoProjection()) return false;
    const int16_t keptSource = ProjectionSettings.sourceKind;
    // The radios may have been changed since the undo, so the kind that was undone is set for this
    // call and the user's choice is put back afterwards. The sources are already selected, and
    // projectSelection sets the undo flags anew.
    ProjectionSettings.sourceKind = w.undoKind;
    const bool done = projectSelection(ProjectionSettings.target);
    ProjectionSettings.sourceKind = keptSource;
    return done;
}
