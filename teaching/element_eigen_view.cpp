// The "Eigen Modes" panel (template 688) over the stored modes of the structure or the
// picked elements' own modes, and the number-of-modes dialog (template 857).
// Pictures: wireframe, hidden-line, Contour and Shading coloured pixel by
// pixel (solids on their nearest faces, wedges not), Vector arrows; the summary and the
// text listing with its toggles; the mouse, the animation and the eigenvector box.
#include "teaching/element_eigen_view.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/recovery/eigen_result_blocks.h"
#include "graphics/rendering/element_drawing.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "model/analysis_kind.h"
#include "model/model_file_reader.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/dialog_item_tips.h"
#include "platform/dialog_templates.h"
#include "platform/font_cache.h"
#include "platform/program_hooks.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/cursors.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "session/running_command.h"
#include "session/view_requests.h"
#include "results/deformed_shape.h"
#include "session/tool_state.h"
#include "analysis/drivers/analysis_element_list.h"
#include "graphics/views/selection_tools.h"
#include "teaching/picked_element_modes.h"
#include "teaching/eigen_arrows.h"
#include "teaching/eigen_colouring.h"
#include "teaching/eigen_picture_faces.h"
#include "graphics/rendering/contour_rendering.h"
#include "graphics/views/orientation_cube.h"
#include "geometry/point_location.h"
#include "model/element_type_codes.h"
#include "analysis/elements/integration_points.h"
#include "attributes/records/integration_scheme.h"
#include "attributes/records/property_set_records.h"
#include "platform/keys_and_time.h"
#include "platform/window_system.h"
#include "teaching/shape_function_view.h"
#include "teaching/system_equations_views.h"
#include "teaching/teaching_drawing.h"
#include "teaching/teaching_menus.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

// Runs a modeless panel of eigen-mode pictures, with a text listing and a summary in the picked
// elements' view. Two entry points share the state eigenView: startStructureEigenModeView reads
// stored modes from the model file, startElementEigenView solves the picked elements, and
// elementMode tells the accessors which source to use. Preparation runs in order through modes,
// work copies, extent, deformation scales and cell sizes, since later steps use earlier results.
// Window messages change eigenView and then redraw through an off-screen image, while a timer
// advances the animated mode. closeElementEigenView ends both uses and empties what depends on the
// model.
ElementEigenViewState eigenView = {};

namespace {

// Works on true arrays only; given a pointer it would divide the pointer's own size.
#define COUNT(a) (int32_t)(sizeof(a) / sizeof((a)[0]))

constexpr uint16_t eigenPanelTemplate = 688;
constexpr int16_t drawingScaleLabel = 97, deformationScaleLabel = 98;

// The group style on the first radio button starts the group that the six after it belong to.
// Other code relies on the numbering of the identifiers: checkRadioButton takes the range from
// Wireframe to Summary, and setUpPanelControls reaches the seven buttons from Rot to Next by
// counting up from the first.
const DialogItemTemplate eigenPanelItems[] = {
    {drawingScaleLabel, itemStaticText, "Drawing scale", 4, 4, 60, 10, 0},
    {eigenDrawingScaleBar, itemTrackbar, "", 66, 2, 104, 14, 0},
    {deformationScaleLabel, itemStaticText, "Deformation", 4, 20, 60, 10, 0},
    {eigenDeformationScaleBar, itemTrackbar, "", 66, 18, 104, 14, 0},
    {0, itemStaticText, "Data assigned to nodes", 4, 37, 82, 10, 0},
    {eigenFieldCombo, itemComboBox, "", 88, 35, 82, 80, 0},
    {0, itemStaticText, "No. of displayed columns", 4, 52, 82, 10, 0},
    {eigenColumnCombo, itemComboBox, "", 88, 50, 40, 80, 0},
    {eigenWireframeRadio, itemRadioButton, "Wireframe mesh", 176, 2, 78, 10, itemStyleGroup},
    {eigenHiddenRadio, itemRadioButton, "Hidden removed", 176, 12, 78, 10, 0},
    {eigenShadingRadio, itemRadioButton, "Shading", 176, 22, 78, 10, 0},
    {eigenContourRadio, itemRadioButton, "Contour", 176, 32, 78, 10, 0},
    {eigenVectorRadio, itemRadioButton, "Vector", 176, 42, 78, 10, 0},
    {eigenTextRadio, itemRadioButton, "Text", 176, 52, 78, 10, 0},
    {eigenSummaryRadio, itemRadioButton, "Summary", 176, 62, 78, 10, 0},
    {eigenZeroOnlyBox, itemCheckBox, "Zero eigenvalues only", 258, 2, 110, 10, 0},
    {eigenUndeformedBox, itemCheckBox, "Show undeformed shape", 258, 12, 110, 10, 0},
    {eigenIntegrationPointBox, itemCheckBox, "Integration point", 258, 22, 110, 10, 0},
    {eigenIndividualScaleBox, itemCheckBox, "Individual contour scale", 258, 32, 110, 10, 0},
    {eigenCoefficientBox, itemCheckBox, "Mode combination coeff.(c)", 258, 42, 110, 10, 0},
    {eigenContributionBox, itemCheckBox, "Force contribution factor (f)", 258, 52, 110, 10, 0},
    {eigenIntegrationButton, itemPushButton, "Integration Options", 258, 64, 84, 12, 0},
    {eigenRotateButton, itemPushButton, "Rot", 4, 68, 22, 12, 0},
    {eigenMoveButton, itemPushButton, "Pan", 27, 68, 22, 12, 0},
    {eigenGapButton, itemPushButton, "Gap", 50, 68, 22, 12, 0},
    {eigenReverseButton, itemPushButton, "-1", 73, 68, 22, 12, 0},
    {eigenResetButton, itemPushButton, "Reset", 96, 68, 26, 12, 0},
    {eigenStopButton, itemPushButton, "Stop", 123, 68, 22, 12, 0},
    {eigenNextModeButton, itemPushButton, "Next", 146, 68, 22, 12, 0},
};

// Declared ahead because the template table below takes the addresses of both procedures, and the
// mouse code calls the two tip functions before their definitions.
intptr_t eigenPanelProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);
intptr_t modeCountDialogProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);
void showEigenvectorTip();
void hideEigenvectorTip();

const DialogItemTemplate modeCountItems[] = {
    {itemHeadline, itemStaticText, "Number of Eigen Values to Display", 6, 4, 168, 10, itemStyleCentred},
    {20, itemStaticText, "Number of Eigenvalues", 10, 22, 84, 10, 0},
    {modeCountField, itemEdit, "", 98, 20, 50, 12, 0},
    {21, itemStaticText, "(included from the smallest eigen value)", 10, 38, 164, 10, 0},
    {itemOk, itemDefaultButton, "O.K.", 65, 54, 50, 14, 0},
};

const DialogTemplate eigenPanelTemplates[] = {
    {eigenPanelTemplate, "Eigen Modes", 372, 250, eigenPanelItems, COUNT(eigenPanelItems), eigenPanelProc},
    {modeCountDialogTemplate, "Number of Eigen Values", 180, 74, modeCountItems, COUNT(modeCountItems),
     modeCountDialogProc}};
// The 2 is the length of the table above and has to grow with it when a template is added.
DialogTemplateTable eigenPanelTemplateTable(eigenPanelTemplates, 2);

// The panel's off-screen picture, kept from one redraw to the next and dropped when the panel
// changes size or closes.
OffscreenImage panelImage = {nullptr, nullptr, nullptr};
// The tool in use before the panel opened; closeElementEigenView puts it back.
int16_t savedTool = 0;
std::vector<double> eigenvalues;
// The structure's stored modes, one vector each, indexed by a node's firstDof plus its DOF slot.
// They stay unused in the picked elements' view, whose vectors lie in elementEigenSolution().
std::vector<std::vector<double>> modeVectors;
// Model units drawn per unit of a mode vector, one entry a mode for both sources.
// computeModeShapes has to refresh them whenever the modes, the selection's diagonal or the
// deformation scale change.
std::vector<double> modeScales;

// A currentMode of 0 or more means one picture of that mode alone; a negative one means a picture
// for each mode. Picture numbers and mode numbers therefore differ, and code that starts from a
// cell has to go through modeOfShown.
int16_t shownCount() { return eigenView.currentMode >= 0 ? (int16_t)1 : eigenView.modeCount; }
int16_t modeOfShown(int16_t shown) { return eigenView.currentMode >= 0 ? eigenView.currentMode : shown; }

double translation(const std::vector<double>& v, const Node* node, int16_t c) {
    // A slot the node does not have, a node without equations and an entry past the end of the
    // vector all count as no movement, so callers may ask for all three directions without testing
    // first.
    if (node->dofCount <= c || node->firstDof < 0) return 0.0;
    size_t i = (size_t)node->firstDof + (size_t)c;
    return i < v.size() ? v[i] : 0.0;
}

// The picked elements' modes are over their own equations: a node's translation is its
// entry there, 0 for a restrained DOF or a node outside the selection.
int32_t selectedNodeOf(const Node* node) {
    const ElementEigenSolution& E = elementEigenSolution();
    // The binary search needs the solution's node list in ascending order and node->index equal to
    // the node's place in the model table, which both start functions set.
    auto at = std::lower_bound(E.nodes.begin(), E.nodes.end(), node->index);
    return at != E.nodes.end() && *at == node->index ? (int32_t)(at - E.nodes.begin()) : -1;
}

double modeTranslation(int16_t mode, const Node* node, int16_t c) {
    if (!eigenView.elementMode) return translation(modeVectors[(size_t)mode], node, c);
    const ElementEigenSolution& E = elementEigenSolution();
    int32_t s = selectedNodeOf(node);
    if (s < 0 || c >= E.nodeDofCount[s] || mode >= (int16_t)E.modeVectors.size()) return 0.0;
    // The table has seven slots for each selected node: slot 1 of the node at place 3 is entry 3 x
    // 7 + 1 = 22. A negative equation number marks a slot without an unknown, which gives 0.
    int32_t eq = E.dofEquation[(size_t)s * 7 + c];
    return eq >= 0 ? E.modeVectors[(size_t)mode][(size_t)eq] : 0.0;
}

double modeEigenvalue(int16_t mode) {
    // No range check here: the mode must be a valid one, as isEigenModeCellDrawn ensures by
    // testing the picture number first.
    return eigenView.elementMode ? elementEigenSolution().eigenvalues[(size_t)mode] : eigenvalues[(size_t)mode];
}

// The nodes the pictures are made of: the selection's, or every node of the structure.
template <typename Visit>
void forEachPictureNode(Visit visit) {
    if (eigenView.elementMode) {
        // The solution keeps table indices rather than pointers, so an index past the present end
        // of the table is passed over.
        for (int32_t i : elementEigenSolution().nodes)
            if (i < modelTables.nodeCount) visit(modelTables.nodeTable[i]);
        return;
    }
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) visit(modelTables.nodeTable[i]);
}

template <typename Visit>
void forEachPictureElement(Visit visit) {
    if (eigenView.elementMode) {
        for (int32_t e : elementEigenSolution().elements)
            if (e < modelTables.elementCount) visit(modelTables.elementTable[e]);
        return;
    }
    for (int32_t e = 0; e < modelTables.elementCount; ++e) visit(modelTables.elementTable[e]);
}


// The DOF slot of a node that moves it along a global axis, -1 for none: a plate node's
// first DOF is its deflection, along z, before its two turns.
int16_t translationSlotOfAxis(int16_t axis) {
    // Elsewhere the slot number equals the axis number as long as it lies in the layout's
    // translation range. Going through this function keeps a plate's turns from being drawn as
    // movements along x or y.
    if (analysisSettings.activeAnalysisKind == elementPlate) return axis == 2 ? (int16_t)0 : (int16_t)-1;
    const DofLayout& layout = analysisSetup.dofLayout;
    return axis >= layout.firstTranslation && axis < layout.translationEnd ? axis : (int16_t)-1;
}

// A node's translation along a global axis in a mode.
double modeAxisTranslation(int16_t mode, const Node* node, int16_t axis) {
    int16_t slot = translationSlotOfAxis(axis);
    return slot >= 0 ? modeTranslation(mode, node, slot) : 0.0;
}

void computeSelectionExtent() {
    // The limits start inside out so that the first node sets both. With no node they are put to 0
    // below, which leaves the centre at the origin and the diagonal 0 instead of a huge number.
    double low[3] = {1e29, 1e29, 1e29}, high[3] = {-1e29, -1e29, -1e29};
    int32_t count = 0;
    forEachPictureNode([&](const Node* node) {
        ++count;
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], node->coordinates[k]);
            high[k] = std::max(high[k], node->coordinates[k]);
        }
    });
    double sum = 0.0;
    for (int k = 0; k < 3; ++k) {
        if (count == 0) low[k] = high[k] = 0.0;
        eigenView.selectionCentre[k] = (low[k] + high[k]) * 0.5;
        sum += (high[k] - low[k]) * (high[k] - low[k]);
    }
    // A box of 3 by 4 by 0 gives a diagonal of 5. Nodes that all coincide give 0, and the
    // deformation scales then become 0 as well.
    eigenView.selectionDiagonal = sum > 1e-99 ? std::sqrt(sum) : 0.0;
}

// Square cells of the picture size plus the gap; the picture is the model's diagonal
// on the panel's scale with a margin, never below 100 pixels.
void layoutModeImageCells() {
    double scale = eigenView.baseProjectionScale * eigenView.drawingScale;
    // A diagonal of 5 at 20 pixels a unit gives 100 x 1.2 + 40 = 160 pixels. The upper limit on
    // the next line keeps the size within the 16-bit cell fields, with some room for the text
    // lines and the gap.
    int32_t w = std::max<int32_t>((int32_t)(eigenView.selectionDiagonal * scale * 1.2 + 40.0), 100);
    w = std::min<int32_t>(w, 30000);
    int32_t h = w;
    // A text line under the picture for each coefficient shown.
    const ElementEigenSolution& E = elementEigenSolution();
    // The extra height depends on what has been solved, not on the two check boxes, so ticking a
    // box does not shift the grid.
    if (eigenView.elementMode && E.coefficientsComputed) h += 12;
    if (eigenView.elementMode && E.factorsComputed && E.zeroCount == 0) h += 12;
    eigenView.cellWidth = (int16_t)(w + eigenView.imageGap[0]);
    eigenView.cellHeight = (int16_t)(h + eigenView.imageGap[1]);
}

// Each mode's largest translation drawn at 8 % of the diagonal; 0 for a mode without one.
void computeModeShapes() {
    // Needs the work copies and the selection's diagonal to be current. It loads the modes one
    // after another into the shared work nodes, so the last mode is left there; movedModeNode
    // notices this and loads the one it needs.
    modeScales.assign((size_t)eigenView.modeCount, 0.0);
    for (int16_t k = 0; k < eigenView.modeCount; ++k) {
        double a = 0.0;
        loadModeDisplacements(k);
        for (const ModeWorkNode& w : eigenView.modeNodes) {
            if (!eigenView.elementMode && w.dofCount <= 0) continue;
            double sum = 0.0;
            for (int16_t c = 0; c < 3; ++c) sum += w.displacement[c] * w.displacement[c];
            a = std::max(a, std::sqrt(sum));
        }
        // With a diagonal of 100, a largest translation of 0.4 and a deformation scale of 1 the
        // factor is 100 / 0.4 x 0.08 = 20, which moves that node by 8. The threshold avoids
        // dividing by a zero translation, as in a mode made of turns alone.
        if (a > 1e-35) modeScales[k] = eigenView.selectionDiagonal / a * 0.08 * eigenView.deformationScale;
    }
}

// Fills eigenvalues and modeVectors from the model's file, at most 1000 modes. Success is reported
// only when the file gives at least one eigenvalue and each of its modes can be read; modeCount is
// set last, so a failed read leaves it as it was.
bool readStoredModes() {
    eigenvalues.assign(1000, 0.0);
    int32_t count = 0;
    if (!modelFilePath[0] || !readEigenValues(modelFilePath, eigenvalues.data(), 1000, &count) || count <= 0)
        return false;
    eigenvalues.resize((size_t)count);
    int32_t length = 0;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* node = modelTables.nodeTable[i];
        // The vector length is the highest equation in use: a node with firstDof 30 and 6 DOFs
        // needs 36 entries. At least one entry is kept so that the reader gets a real buffer even
        // when no node has equations.
        if (node->firstDof >= 0) length = std::max(length, node->firstDof + node->dofCount);
    }
    modeVectors.assign((size_t)count, std::vector<double>((size_t)std::max(length, 1), 0.0));
    for (int32_t k = 0; k < count; ++k) {
        int32_t read = 0;
        if (!readModeShape(modelFilePath, k, modeVectors[k].data(), (int32_t)modeVectors[k].size(), &read)) return false;
    }
    eigenView.modeCount = (int16_t)count;
    return true;
}

void setScaleBar(int16_t item, double scale) {
    WindowRef bar = getDialogItem(elementEigenView, item);
    if (!bar) return;
    // Setting the range and position can send messages back to the panel. While the flag is up
    // eigenPanelProc ignores them, so moving the bar from code does not count as the user moving
    // it.
    messageSuppressionFlag = 1;
    setTrackbarRange(bar, 0, 12000);
    setTrackbarPosition(bar, scaleToTrackbarPosition(scale));
    messageSuppressionFlag = 0;
}

void onScaleBar(WindowRef bar) {
    if (!bar) return;
    double scale = trackbarPositionToScale(getTrackbarPosition(bar));
    if (bar == getDialogItem(elementEigenView, eigenDrawingScaleBar)) {
        eigenView.drawingScale = scale;
    } else if (bar == getDialogItem(elementEigenView, eigenDeformationScaleBar)) {
        eigenView.deformationScale = scale;
        // Only the deformation scale enters modeScales. The drawing scale acts through the cell
        // layout and the projection, which read it directly.
        computeModeShapes();
    } else {
        return;
    }
    layoutModeImageCells();
    redrawElementEigenView();
}

// The cell's middle, 10 pixels up, is the selection's centre.
void pointInCell(int16_t shown, const double p[3], double out[2]) {
    // Row k of pictureView tells how model axis k runs over the screen. With 20 pixels a unit and
    // a first row of (1, 0, 0), a node 3 units along x from the centre lands 60 pixels right of
    // the cell's middle.
    PixelRect cell = eigenModeCell(shown);
    double scale = eigenView.drawingScale * eigenView.baseProjectionScale;
    out[0] = (cell.left + cell.right) / 2, out[1] = (cell.top + cell.bottom) / 2 - 10;
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 2; ++j) out[j] += scale * (p[k] - eigenView.selectionCentre[k]) * eigenView.pictureView[k][j];
}

// The work copy of a model node, null off the picture.
const ModeWorkNode* workNodeOf(const Node* node) {
    // The index is tested before use because the map has one entry for each model node only as of
    // the last copyModeWorkCopies. An entry of -1 stands for a node that is not in the picture.
    if (!node || node->index < 0 || node->index >= (int32_t)eigenView.workNodeOfModelNode.size()) return nullptr;
    int32_t w = eigenView.workNodeOfModelNode[(size_t)node->index];
    return w >= 0 ? &eigenView.modeNodes[(size_t)w] : nullptr;
}

// Where a node of a mode's picture lies in the model, moved by the mode at a phase.
bool movedModeNode(int16_t mode, const Node* node, double phase, double p[3]) {
    // The work nodes hold the displacements of one mode at a time, so a change of mode reloads
    // them all. Drawing should finish one picture before it starts the next; switching modes from
    // node to node would give right results but slowly.
    if (eigenView.loadedMode != mode) loadModeDisplacements(mode);
    const ModeWorkNode* w = workNodeOf(node);
    if (!w) return false;
    const double scale = mode >= 0 && mode < (int16_t)modeScales.size() ? modeScales[(size_t)mode] : 0.0;
    // Phase 0 gives the undeformed place, 1 the full shape and -1 its mirror image, which is how
    // the animation swings through the mode.
    for (int k = 0; k < 3; ++k) p[k] = w->coordinates[k] + scale * w->displacement[k] * phase;
    return true;
}

// The depth toward the viewer of a node of a mode's picture, in pixels.
double modeNodeDepth(int16_t mode, const Node* node, double phase) {
    // Uses the same scale as pointInCell, so depth and screen position share one unit and
    // tolerances such as half a pixel or the edge bias of 2 mean the same at any drawing scale.
    double depth = 0.0, scale = eigenView.drawingScale * eigenView.baseProjectionScale, p[3];
    if (!movedModeNode(mode, node, phase, p)) return 0.0;
    for (int k = 0; k < 3; ++k) depth += scale * (p[k] - eigenView.selectionCentre[k]) * eigenView.pictureView[k][2];
    return depth;
}

// The copies of the picture's nodes, its elements over them and their edges, each once.
void copyModeWorkCopies() {
    // Nodes have to be copied before elements and edges, which refer to them by their place in
    // modeNodes. The displacements start at zero and loadedMode at -1, so the first use of a mode
    // loads it.
    eigenView.modeNodes.clear();
    eigenView.modeElements.clear();
    eigenView.modeEdges.clear();
    eigenView.workNodeOfModelNode.assign((size_t)modelTables.nodeCount, -1);
    eigenView.loadedMode = -1;
    forEachPictureNode([&](const Node* node) {
        if (node->index < 0 || node->index >= modelTables.nodeCount) return;
        ModeWorkNode w = {node, {node->coordinates[0], node->coordinates[1], node->coordinates[2]}, {0.0, 0.0, 0.0},
                          node->firstDof, node->dofCount};
        eigenView.workNodeOfModelNode[(size_t)node->index] = (int32_t)eigenView.modeNodes.size();
        eigenView.modeNodes.push_back(w);
    });
    auto workIndex = [](const Node* node) {
        return node && node->index >= 0 && node->index < (int32_t)eigenView.workNodeOfModelNode.size()
                   ? eigenView.workNodeOfModelNode[(size_t)node->index]
                   : -1;
    };
    std::vector<std::pair<int32_t, int32_t>> seen;
    forEachPictureElement([&](const Element* element) {
        // The copy's node list has 20 places, so a longer element is cut off there. A node that is
        // not in the picture is entered as -1, which users of the copy have to test for.
        ModeWorkElement copy = {element, (int16_t)std::min<int32_t>(element->nodeCount, 20), {}};
        for (int16_t i = 0; i < copy.nodeCount; ++i) copy.nodes[i] = workIndex(element->nodes[i]);
        eigenView.modeElements.push_back(copy);
        NodePair edges[elementEdgeLimit];
        int16_t count = 0;
        getElementEdges(element, 100, edges, &count);
        for (int16_t k = 0; k < count && k < elementEdgeLimit; ++k) {
            int32_t a = workIndex(edges[k].first), b = workIndex(edges[k].second);
            if (a < 0 || b < 0) continue;
            // Putting the smaller index first gives the edge 7-3 of one element and 3-7 of its
            // neighbour the same key, so a shared edge is stored once. The search through the keys
            // is linear, so its cost grows with the square of the number of edges.
            std::pair<int32_t, int32_t> key = std::minmax(a, b);
            if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
            seen.push_back(key);
            eigenView.modeEdges.push_back(ModeWorkEdge{{a, b}});
        }
    });
}

void copyMainViewToPictures() {
    // The main view's matrix carries its scale. Dividing it out leaves a plain rotation, so the
    // pictures can apply their own scale; a main scale of 0 is treated as 1 to avoid the division.
    double s = ViewState.mainScale != 0.0 ? ViewState.mainScale : 1.0;
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) eigenView.pictureView[k][j] = ViewState.scaledView[k][j] / s;
}

bool isFlowAnalysis() { return isHeatKind() || isSeepageKind(); }

// Takes the first two DOF slots of each node, not two global axes. In heat and seepage the first
// slot is the field value, which is what the field evaluation expects there.
void elementModeValues(int16_t mode, const Element* element, double (*values)[2]) {
    for (int16_t i = 0; i < element->nodeCount && i < 8; ++i)
        for (int16_t c = 0; c < 2; ++c) values[i][c] = modeTranslation(mode, element->nodes[i], c);
}

// With two or more elements in the picture the field is smoothed over shared nodes; a lone element
// is coloured from its own field at each point. The range and the colouring both ask this question
// and have to get the same answer.
bool averagesNodes() {
    int32_t count = 0;
    forEachPictureElement([&](const Element*) { ++count; });
    return count >= 2;
}

const PropertySet* setOf(const Element* element) {
    // An element's own set goes before the one of its first stage. The result can be null, so
    // callers test it before they read the type.
    return element->propertySet ? element->propertySet : getFirstStagePropertySet(element);
}

bool isColouredSolid(const Element* element) {
    const PropertySet* set = setOf(element);
    int16_t n = element->nodeCount, type = set ? set->elementType : (int16_t)-1;
    // The wedges with 6 and 15 nodes are left out because the solid field evaluation covers 4, 8,
    // 10 and 20 nodes only.
    return (type == elementSolid || type == elementVolumeHeat || type == elementVolumeSeepage) &&
           (n == 4 || n == 8 || n == 10 || n == 20);
}

bool isColouredPlane(const Element* element) {
    int16_t n = element->nodeCount;
    return setOf(element) && !isColouredSolid(element) && (n == 3 || n == 4 || n == 6 || n == 8);
}

void solidModeValues(int16_t mode, const Element* element, double (*values)[3]) {
    for (int16_t i = 0; i < element->nodeCount && i < 20; ++i)
        for (int16_t c = 0; c < 3; ++c) values[i][c] = modeTranslation(mode, element->nodes[i], c);
}

// The field of a plane element or a solid at a natural point.
bool modeFieldAt(const Element* element, int16_t mode, const double point[3], double x, int16_t code, double* value) {
    // Solids hand over three values a node and planes two, so the two kinds need buffers of
    // different shape. Where the evaluation fails, callers pass over the point.
    if (isColouredSolid(element)) {
        double values[20][3];
        solidModeValues(mode, element, values);
        return evaluateSolidModeField(element, values, point, x, code, value);
    }
    double values[8][2];
    elementModeValues(mode, element, values);
    return evaluateModeField(element, values, point[0], point[1], x, code, value);
}

// Natural coordinates of an element's nodes; the count.
int16_t nodeNaturalPoints(const Element* element, double points[20][3]) {
    // The solid type is passed for heat and seepage solids too, since their nodes lie at the same
    // natural points.
    if (isColouredSolid(element)) return getFamilyNodePositions(elementSolid, element->nodeCount, points);
    double plane[8][2];
    int16_t n = planeNodeNaturalPoints(element->nodeCount, plane);
    for (int16_t i = 0; i < n; ++i) points[i][0] = plane[i][0], points[i][1] = plane[i][1], points[i][2] = 0.0;
    return n;
}

// The shape values of an element at a natural point, one a node.
void shapeValuesAt(const Element* element, const double point[3], double* N) {
    const int16_t n = element->nodeCount;
    // When the solid evaluation fails N is left as it came, so callers fill it with zeros first; a
    // failed point then adds nothing instead of using stray numbers.
    if (isColouredSolid(element)) {
        ShapeFunctionRecord record;
        if (evaluateShapeFunctionsByType(elementSolid, n, point, 1, &record))
            for (int16_t i = 0; i < n; ++i) N[i] = record.entries[i][0];
        return;
    }
    for (int16_t i = 0; i < n; ++i) N[i] = planeShapeComponent(n, i, 0, point[0], point[1]);
}

// The field over every picture element: at the nodes (their averages left in averages,
// by node index) when two or more elements are shown, else at the integration points.
bool computeModeFieldValues(int16_t mode, int16_t code, double* minimum, double* maximum,
                            std::vector<double>* averages) {
    *minimum = 1e29, *maximum = -1e29;
    // The range starts inside out. If no point can be evaluated it stays so, and the comparison at
    // the end reports false.
    if (mode < 0 || mode >= eigenView.modeCount) return false;
    const bool averaging = averagesNodes();
    std::vector<int32_t> counts;
    // averages is sized only when averaging; with a single element it stays as the caller passed
    // it.
    if (averaging) averages->assign((size_t)modelTables.nodeCount, 0.0), counts.assign((size_t)modelTables.nodeCount, 0);
    forEachPictureElement([&](const Element* element) {
        const PropertySet* set = setOf(element);
        int16_t n = element->nodeCount;
        if (!isColouredPlane(element) && !isColouredSolid(element)) return;
        double v = 0.0;
        if (averaging) {
            double natural[20][3];
            int16_t count = nodeNaturalPoints(element, natural);
            // The range takes each element's own value and not the average: a node where two
            // elements give 4 and 6 averages to 5, while the range still runs from 4 to 6. A node
            // the element cannot be evaluated at adds neither to the sum nor to the count.
            for (int16_t i = 0; i < count; ++i) {
                if (!modeFieldAt(element, mode, natural[i], 1.0, code, &v)) continue;
                *minimum = std::min(*minimum, v), *maximum = std::max(*maximum, v);
                int32_t k = element->nodes[i]->index;
                if (k < 0 || k >= modelTables.nodeCount) continue;
                (*averages)[(size_t)k] += v;
                ++counts[(size_t)k];
            }
            return;
        }
        // The integration table is shared by the whole program and holds one rule at a time, so it
        // is filled again for each element. The points are copied out before the field is
        // evaluated, which frees the loop below from the table.
        integrationPointTable.rulePointCount = getIntegrationPointCount(set, n);
        fillIntegrationPointShapeTable(n, set->elementType, fillRulePoints);
        const int16_t points = integrationPointTable.rulePointCount;
        std::vector<std::array<double, 3>> natural;
        for (int16_t q = 0; q < points && q < integrationTableEntries; ++q)
            natural.push_back({integrationPointTable.naturalCoordinates[q][0], integrationPointTable.naturalCoordinates[q][1],
                               integrationPointTable.naturalCoordinates[q][2]});
        for (const auto& point : natural) {
            if (!modeFieldAt(element, mode, point.data(), 1.0, code, &v)) continue;
            *minimum = std::min(*minimum, v), *maximum = std::max(*maximum, v);
        }
    });
    // counts is empty without averaging, so this loop does nothing then. Nodes that no element
    // reached keep 0.
    for (size_t k = 0; k < counts.size(); ++k)
        if (counts[k] > 0) (*averages)[k] /= counts[k];
    return *maximum >= *minimum;
}

// Goes through all the modes, because the common range has to be the same for each picture when
// the individual scale is off. That makes it costly with many elements, so prepareModeContours
// runs it for the two coloured methods alone.
void computeModeFieldRange() {
    double low = 1e29, high = -1e29;
    for (int16_t mode = 0; mode < eigenView.modeCount; ++mode) {
        double a, b;
        if (!eigenModeFieldValues(mode, eigenView.modeFieldCode, &a, &b)) continue;
        low = std::min(low, a), high = std::max(high, b);
    }
    eigenView.contourMagnitude = high >= low ? std::max(std::fabs(low), std::fabs(high)) : 0.0;
}

// One picture coloured sample by sample into the cell's codes, then onto the panel:
// the samples are half a pixel apart over the element's natural span.
// Pixel codes past the contour colours: the edges of the moved and of the undeformed shape.
constexpr uint8_t movedEdgePixel = 126, undeformedEdgePixel = 127;

// Works in two stages: elements are sampled into a buffer of one code a pixel, then the buffer is
// turned into coloured pixels. The buffer stays in pixelColours, where eigenFieldPixelCode reads
// it. On planes the first sample to reach a pixel keeps it; on solids the nearest one does, which
// removes the hidden faces without sorting.
void paintModeField(int16_t shown, double x, bool plain) {
    int16_t mode = modeOfShown(shown);
    PixelRect cell = eigenModeCell(shown);
    const int32_t W = eigenView.cellWidth, H = eigenView.cellHeight;
    if (W <= 0 || H <= 0) return;
    if ((int32_t)eigenView.pixelColours.size() <= shown) eigenView.pixelColours.resize((size_t)shown + 1);
    std::vector<uint8_t>& buffer = eigenView.pixelColours[(size_t)shown];
    buffer.assign((size_t)W * (size_t)H, 0);
    double low = 0.0, high = 0.0;
    std::vector<double> averages, levels;
    computeModeFieldValues(mode, eigenView.modeFieldCode, &low, &high, &averages);
    const bool averaging = averagesNodes();
    // Shading passes a fixed kind of 0, no offset from the middle, so the whole picture takes the
    // middle colour and just the light tells the faces apart. No field values are needed then.
    int16_t kind = plain ? (int16_t)0
                         : computeModeContourLevels(low, high, eigenView.contourMagnitude,
                                                    eigenView.individualContourScale != 0, modeContourBands, &levels);
    // A heat or seepage mode is a field and not a movement, so its elements stay where they are;
    // there x only scales the gradients and the energy.
    const double nodePhase = isFlowAnalysis() ? 0.0 : x;
    // Left, top, right and bottom of the pixels written, starting inside out. The closing loops
    // then visit only the touched part of the cell and nothing at all when no sample landed.
    int32_t box[4] = {W - 1, H - 1, 0, 0};
    // Solids: the nearest sample keeps a pixel, lit by its face.
    std::vector<double> depths, lights;
    bool solids = false;
    forEachPictureElement([&](const Element* element) { solids = solids || isColouredSolid(element); });
    if (solids) {
        // Depth starts farther away than any real point, so the first sample at a pixel is
        // accepted.
        depths.assign((size_t)W * (size_t)H, -1e29), lights.assign((size_t)W * (size_t)H, 1.0);
        // The edges first, a little nearer than their faces that they stay on them: the
        // undeformed ones grey, the moved ones black.
        const double bias = 2.0;
        // Walks along each edge about a pixel at a time and writes a mark with its depth.
        // Undeformed edges go in first; at equal depth the mark already there stays, and otherwise
        // the nearer edge wins.
        auto edgePixels = [&](double phase, uint8_t mark) {
            forEachPictureElement([&](const Element* element) {
                if (!isColouredSolid(element)) return;
                NodePair edges[elementEdgeLimit];
                int16_t count = 0;
                getElementEdges(element, 100, edges, &count);
                for (int16_t k = 0; k < count && k < elementEdgeLimit; ++k) {
                    if (!edges[k].first || !edges[k].second) continue;
                    double a[3], b[3];
                    eigenModeNodePosition(mode, shown, edges[k].first, phase, a);
                    eigenModeNodePosition(mode, shown, edges[k].second, phase, b);
                    a[2] = modeNodeDepth(mode, edges[k].first, phase) + bias;
                    b[2] = modeNodeDepth(mode, edges[k].second, phase) + bias;
                    int32_t steps = std::max<int32_t>((int32_t)std::hypot(b[0] - a[0], b[1] - a[1]), 1);
                    for (int32_t t = 0; t <= steps; ++t) {
                        double f = (double)t / steps, P[3];
                        for (int c = 0; c < 3; ++c) P[c] = a[c] + f * (b[c] - a[c]);
                        int32_t column = (int32_t)(P[0] - cell.left), row = (int32_t)(P[1] - cell.top);
                        // The test is on the position and not on the column, because the
                        // conversion cuts toward zero: a point half a pixel left of the cell would
                        // otherwise become column 0.
                        if (P[0] < cell.left || P[1] < cell.top || column >= W || row >= H) continue;
                        size_t at = (size_t)row * (size_t)W + (size_t)column;
                        if (buffer[at] && P[2] <= depths[at]) continue;
                        // An edge gets light 0, which never counts: the search for the brightest
                        // face and the shading both pass over edge codes.
                        buffer[at] = mark, depths[at] = P[2], lights[at] = 0.0;
                        box[0] = std::min(box[0], column), box[1] = std::min(box[1], row);
                        box[2] = std::max(box[2], column), box[3] = std::max(box[3], row);
                    }
                }
            });
        };
        if (eigenView.showUndeformedShape && !isFlowAnalysis()) edgePixels(0.0, undeformedEdgePixel);
        edgePixels(nodePhase, movedEdgePixel);
    }
    forEachPictureElement([&](const Element* element) {
        const PropertySet* set = setOf(element);
        int16_t n = element->nodeCount;
        const bool solid = isColouredSolid(element);
        if (!solid && !isColouredPlane(element)) return;
        int16_t type = set->elementType;
        if (!solid && !(type == elementPlaneStress || type == elementPlaneStrain || type == elementShell ||
                         (type >= 10 && type <= 15)))
            return;
        double screen[20][3];
        double lowX = 1e29, highX = -1e29, lowY = 1e29, highY = -1e29;
        // Nodes are projected once, and each sample's place is then blended from them with the
        // shape functions. Curved sides of elements with mid-side nodes therefore come out curved.
        for (int16_t i = 0; i < n; ++i) {
            eigenModeNodePosition(mode, shown, element->nodes[i], nodePhase, screen[i]);
            screen[i][2] = modeNodeDepth(mode, element->nodes[i], nodePhase);
            lowX = std::min(lowX, screen[i][0]), highX = std::max(highX, screen[i][0]);
            lowY = std::min(lowY, screen[i][1]), highY = std::max(highY, screen[i][1]);
        }
        // An element 40 pixels across gets size 80, and a quadrilateral then 81 x 81 = 6561
        // samples. Doubling the drawing scale makes four times the work. Half-pixel spacing is
        // what keeps gaps from opening between samples of a moderately distorted element.
        int32_t size = std::max<int32_t>((int32_t)(2.0 * std::max(highX - lowX, highY - lowY)), 1);
        auto project = [&](const double pt[3], double P[3]) {
            double N[20] = {};
            shapeValuesAt(element, pt, N);
            P[0] = P[1] = P[2] = 0.0;
            for (int16_t i = 0; i < n; ++i)
                for (int k = 0; k < 3; ++k) P[k] += N[i] * screen[i][k];
        };
        auto sample = [&](const double pt[3], double light) {
            double P[3];
            project(pt, P);
            int32_t column = (int32_t)(P[0] - cell.left), row = (int32_t)(P[1] - cell.top);
            // Pixels off the cell are left to their neighbours.
            if (P[0] < cell.left || P[1] < cell.top || column >= W || row >= H) return;
            size_t at = (size_t)row * (size_t)W + (size_t)column;
            // Tested before the field is worked out, so samples that fall on a settled pixel cost
            // a projection only. For solids equal depth also counts as settled, and this lets the
            // biased edge marks stay on top of their faces.
            if (buffer[at] && (!solid || P[2] <= depths[at])) return;
            double v = 0.0;
            if (kind == colourByValue) {
                if (averaging) {
                    // Blending the averaged node values with the shape functions makes the colours
                    // run on across element borders, since neighbours use the same values at their
                    // shared nodes.
                    double N[20] = {};
                    shapeValuesAt(element, pt, N);
                    for (int16_t i = 0; i < n; ++i) {
                        int32_t k = element->nodes[i]->index;
                        if (k >= 0 && k < (int32_t)averages.size()) v += N[i] * averages[(size_t)k];
                    }
                    // The averages were taken at a factor of 1, so the phase is applied here. The
                    // field value of heat and seepage is exempt, as evaluateModeField also leaves
                    // it unscaled.
                    if (eigenView.modeFieldCode != modeFieldValue || !isFlowAnalysis()) v *= x;
                } else {
                    modeFieldAt(element, mode, pt, x, eigenView.modeFieldCode, &v);
                }
            }
            int16_t code = modeFieldPixelCode(kind, v, x, levels, modeContourBands, modeFirstContourColour);
            // Holding the code between 1 and 125 keeps it apart from 0, the empty pixel, and from
            // 126 and 127, the two edge marks.
            buffer[at] = (uint8_t)std::clamp<int16_t>(code, 1, 125);
            if (solid) depths[at] = P[2], lights[at] = light;
            box[0] = std::min(box[0], column), box[1] = std::min(box[1], row);
            box[2] = std::max(box[2], column), box[3] = std::max(box[3], row);
        };
        // The light of a face: how squarely its screen normal faces the viewer.
        auto faceLight = [&](const double centre[3], const double du[3], const double dv[3]) {
            // Two short steps along the face give two screen tangents, and their cross product the
            // normal. The share of the normal along the depth is the light: 1 for a face seen
            // squarely, 0.5 for one tilted by 60 degrees. The absolute value makes the winding
            // irrelevant. One light serves the whole face, taken at its centre, so a curved face
            // is not graded.
            double P[3], U[3], V[3], pu[3], pv[3];
            for (int k = 0; k < 3; ++k) pu[k] = centre[k] + du[k], pv[k] = centre[k] + dv[k];
            project(centre, P);
            project(pu, U);
            project(pv, V);
            double a[3] = {U[0] - P[0], U[1] - P[1], U[2] - P[2]}, b[3] = {V[0] - P[0], V[1] - P[1], V[2] - P[2]};
            double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
            double length = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
            return length > 1e-300 ? std::fabs(c[2]) / length : 1.0;
        };
        if (solid && (n == 8 || n == 20)) {
            // Each of the six faces has one natural coordinate held at -1 or 1 while the other two
            // run over the full span.
            const double step = 2.0 / size;
            for (double fixed : {-1.0, 1.0})
                for (int axis = 0; axis < 3; ++axis) {
                    // The two running axes follow the held one in cyclic order, for example y and
                    // z when x is held.
                    const int first = axis == 0 ? 1 : axis == 1 ? 2 : 0, second = axis == 0 ? 2 : axis == 1 ? 0 : 1;
                    double centre[3] = {0.0, 0.0, 0.0}, du[3] = {0.0, 0.0, 0.0}, dv[3] = {0.0, 0.0, 0.0};
                    centre[axis] = fixed, du[first] = 0.01, dv[second] = 0.01;
                    const double light = faceLight(centre, du, dv);
                    for (int32_t i = 0; i <= size; ++i)
                        for (int32_t j = 0; j <= size; ++j) {
                            double pt[3];
                            pt[axis] = fixed, pt[first] = -1.0 + i * step, pt[second] = -1.0 + j * step;
                            sample(pt, light);
                        }
                }
        } else if (solid) {
            // A tetrahedron's four faces: three on the coordinate planes, one across.
            const double step = 1.0 / size;
            for (int face = 0; face < 4; ++face) {
                auto place = [face](double a, double b, double pt[3]) {
                    if (face == 0) pt[0] = a, pt[1] = b, pt[2] = 0.0;
                    else if (face == 1) pt[0] = a, pt[1] = 0.0, pt[2] = b;
                    else if (face == 2) pt[0] = 0.0, pt[1] = a, pt[2] = b;
                    else pt[0] = a, pt[1] = b, pt[2] = 1.0 - a - b;
                };
                double centre[3], pu[3], pv[3];
                place(1.0 / 3, 1.0 / 3, centre);
                place(1.0 / 3 + 0.01, 1.0 / 3, pu);
                place(1.0 / 3, 1.0 / 3 + 0.01, pv);
                double du[3], dv[3];
                for (int k = 0; k < 3; ++k) du[k] = pu[k] - centre[k], dv[k] = pv[k] - centre[k];
                const double light = faceLight(centre, du, dv);
                // i + j is kept within size, so the two running coordinates never add up to more
                // than 1 and the sample stays on the triangle. With size 10 that makes 66 samples
                // a face.
                for (int32_t i = 0; i <= size; ++i)
                    for (int32_t j = 0; i + j <= size; ++j) {
                        double pt[3];
                        place(i * step, j * step, pt);
                        sample(pt, light);
                    }
            }
        } else if (n == 4 || n == 8) {
            double step = 2.0 / size;
            for (int32_t i = 0; i <= size; ++i)
                for (int32_t j = 0; j <= size; ++j) {
                    const double pt[3] = {-1.0 + i * step, -1.0 + j * step, 0.0};
                    sample(pt, 1.0);
                }
        } else {
            // Rows from corner (1, 0) toward (0, 1), each row stepping toward (0, 0).
            for (int32_t r = 0; r <= size; ++r)
                for (int32_t c = 0; c <= r; ++c) {
                    // With size 4 the row r = 2 runs through (0.5, 0.5), (0.5, 0.25) and (0.5, 0),
                    // so a row has one sample more than the row before it.
                    const double pt[3] = {1.0 - (double)r / size, (double)r / size - (double)c / size, 0.0};
                    sample(pt, 1.0);
                }
        }
    });
    // The lights relative to the brightest face.
    double brightest = 0.0, dimmest = 1e29;
    if (!lights.empty())
        for (int32_t row = box[1]; row <= box[3]; ++row)
            for (int32_t column = box[0]; column <= box[2]; ++column) {
                size_t at = (size_t)row * (size_t)W + (size_t)column;
                if (!buffer[at] || buffer[at] >= movedEdgePixel) continue;
                brightest = std::max(brightest, lights[at]), dimmest = std::min(dimmest, lights[at]);
            }
    // If all faces catch nearly the same light, as on a single flat side, the colours stay at full
    // strength. Pictures without solids have no lights and are never shaded.
    const bool shaded = !lights.empty() && brightest - dimmest >= 1e-4 && brightest > 0.0;
    const int16_t colours = modeContourBands + 1;
    for (int32_t row = box[1]; row <= box[3]; ++row)
        for (int32_t column = box[0]; column <= box[2]; ++column) {
            uint8_t code = buffer[(size_t)row * (size_t)W + (size_t)column];
            if (!code) continue;
            if (code >= movedEdgePixel) {
                // Edges: the moved ones black, the undeformed grey.
                if (code == undeformedEdgePixel) setPixelRgb(cell.left + column, cell.top + row, 195, 195, 195);
                else setPixelRgb(cell.left + column, cell.top + row, 0, 0, 0);
                continue;
            }
            uint8_t rgb[3];
            // Code 61 becomes band 1 and code 81 band 21 of the 22 colours; codes below and above
            // that span are held at the first and last band.
            contourBandColour((int16_t)std::clamp(code - (modeFirstContourColour - 1), 0, colours - 1), colours, rgb);
            if (shaded) {
                // Faces turned from the viewer darken to half their colour.
                double f = 0.5 + 0.5 * lights[(size_t)row * (size_t)W + (size_t)column] / brightest;
                for (int k = 0; k < 3; ++k) rgb[k] = (uint8_t)std::lround(rgb[k] * f);
            }
            setPixelRgb(cell.left + column, cell.top + row, rgb[0], rgb[1], rgb[2]);
        }
}

// The strokes come ready in screen pixels. Both strokes of the head start from the shaft's first
// end, so that end is the arrow's tip.
void drawModeArrows(int16_t shown, double x) {
    selectBlackPen();
    for (const ModeArrowStrokes& a : collectModeArrows(shown, x)) {
        moveToPoint((int32_t)a.shaft[0][0], (int32_t)a.shaft[0][1]);
        lineToPoint((int32_t)a.shaft[1][0], (int32_t)a.shaft[1][1]);
        for (int j = 0; j < 2; ++j) {
            moveToPoint((int32_t)a.shaft[0][0], (int32_t)a.shaft[0][1]);
            lineToPoint((int32_t)a.head[j][0], (int32_t)a.head[j][1]);
        }
    }
}

// A black square of 5 pixels at each integration point of the moved elements.
void drawModeIntegrationPoints(int16_t mode, int16_t shown, double phase) {
    selectBlackPen();
    for (const ModeWorkElement& copy : eigenView.modeElements) {
        const PropertySet* set = setOf(copy.model);
        const int16_t n = copy.nodeCount;
        if (!set || n < 1 || n > 20) continue;
        // The points are blended from projected node places instead of being projected themselves.
        // The two give the same because the projection is parallel, without perspective.
        double screen[20][2];
        bool placed = true;
        for (int16_t i = 0; i < n && placed; ++i)
            placed = copy.nodes[i] >= 0 &&
                     eigenModeNodePosition(mode, shown, eigenView.modeNodes[(size_t)copy.nodes[i]].model, phase, screen[i]);
        // An element with a node outside the picture has no full set of places to blend, so its
        // marks are left out.
        if (!placed) continue;
        // The shared table has to be filled for this element before its shape values are read; it
        // may still hold another element's rule.
        integrationPointTable.rulePointCount = getIntegrationPointCount(set, n);
        fillIntegrationPointShapeTable(n, set->elementType, fillRulePoints);
        for (int16_t q = 0; q < integrationPointTable.rulePointCount && q < integrationTableEntries; ++q) {
            double x = 0.0, y = 0.0;
            for (int16_t i = 0; i < n; ++i) {
                double N = integrationPointTable.shapeRecords[q].entries[i][0];
                x += N * screen[i][0], y += N * screen[i][1];
            }
            PixelPoint mark[4] = {{(int32_t)x - 2, (int32_t)y - 2}, {(int32_t)x + 2, (int32_t)y - 2},
                                  {(int32_t)x + 2, (int32_t)y + 2}, {(int32_t)x - 2, (int32_t)y + 2}};
            drawClosedPolyline(mark, 4);
        }
    }
}

// The work copies' edges, straight between their moved nodes.
void drawModeEdges(int16_t mode, int16_t shown, double phase) {
    // Each node is placed once and its edges then look it up, since a node usually ends several
    // edges.
    std::vector<std::array<double, 2>> x(eigenView.modeNodes.size());
    for (size_t w = 0; w < x.size(); ++w) eigenModeNodePosition(mode, shown, eigenView.modeNodes[w].model, phase, x[w].data());
    for (const ModeWorkEdge& edge : eigenView.modeEdges) {
        const double* a = x[(size_t)edge.nodes[0]].data();
        const double* b = x[(size_t)edge.nodes[1]].data();
        moveToPoint((int32_t)a[0], (int32_t)a[1]);
        lineToPoint((int32_t)b[0], (int32_t)b[1]);
    }
}

// The outer faces of the picture's elements, for the hidden-line pictures.
void buildPictureFaces() {
    // Faces depend on which elements are shown and not on the mode, its phase or the view. They
    // are built when a method is chosen or the selection changes, not at each redraw.
    std::vector<const Element*> elements;
    forEachPictureElement([&](const Element* element) { elements.push_back(element); });
    eigenView.modeFaces = buildModeFaces(elements);
}

// Each edge once, drawn where no face of the moved elements lies in front of it.
void drawModeEdgesHidden(int16_t mode, int16_t shown, double phase) {
    // Adds the depth to the screen position. Both must be taken at the same phase, or an edge
    // would be tested against faces that lie elsewhere.
    auto at = [&](const Node* node, double out[3]) {
        eigenModeNodePosition(mode, shown, node, phase, out);
        out[2] = modeNodeDepth(mode, node, phase);
    };
    // Made again for each picture and each animation step, as the movement shifts the faces.
    std::vector<ScreenTriangle> triangles = screenTrianglesOfFaces(eigenView.modeFaces, at);
    for (const ModeWorkEdge& edge : eigenView.modeEdges) {
        const Node* first = eigenView.modeNodes[(size_t)edge.nodes[0]].model;
        const Node* second = eigenView.modeNodes[(size_t)edge.nodes[1]].model;
        double a[3], b[3];
        at(first, a);
        at(second, b);
        for (const auto& piece : visibleEdgePieces(eigenView.modeFaces, triangles, first, second, a, b)) {
            moveToPoint((int32_t)std::lround(a[0] + piece[0] * (b[0] - a[0])),
                        (int32_t)std::lround(a[1] + piece[0] * (b[1] - a[1])));
            lineToPoint((int32_t)std::lround(a[0] + piece[1] * (b[0] - a[0])),
                        (int32_t)std::lround(a[1] + piece[1] * (b[1] - a[1])));
        }
    }
}

// Draws one cell: the undeformed outline first, then the picture over it, then marks and labels. A
// cell outside the painted area or hidden by the zero filter returns before the clip region is
// touched; a return added further down would have to restore that region first.
void drawModeImage(int16_t shown, const PixelRect& area) {
    int16_t mode = modeOfShown(shown);
    PixelRect cell = eigenModeCell(shown);
    if (cell.top > area.bottom || cell.bottom < area.top || cell.left > area.right || cell.right < area.left) return;
    if (!isEigenModeCellDrawn(shown)) return;
    const double phase = eigenModePhase(shown);
    const int16_t method = eigenView.renderMethod;
    // Each picture stays in its cell.
    RegionRef kept = saveClipRegion();
    setClipRect(cell);
    const bool structural = !isFlowAnalysis();
    // Arrow pictures are left out because they draw the unmoved outline themselves, in blue.
    if (eigenView.showUndeformedShape && structural && method != eigenVector) {
        selectLightGreyPen();
        drawModeEdges(mode, shown, 0.0);
    }
    if (method == eigenContour || method == eigenShading) {
        paintModeField(shown, phase, method == eigenShading);
    } else if (method == eigenVector) {
        drawModeArrows(shown, phase);
        // The outline the arrows stand on.
        selectBluePen();
        drawModeEdges(mode, shown, 0.0);
    } else if (method == eigenHiddenRemoved) {
        selectBluePen();
        drawModeEdgesHidden(mode, shown, phase);
    } else {
        // Any other method ends here as a plain wireframe. In the structure's view this includes
        // Text and Summary, since the listing and the summary are drawn for picked elements only.
        selectBluePen();
        drawModeEdges(mode, shown, phase);
    }
    if (eigenView.showIntegrationPoints && eigenView.elementMode && method != eigenVector)
        drawModeIntegrationPoints(mode, shown, isFlowAnalysis() ? 0.0 : phase);
    selectBlackPen();
    char text[64];
    double lambda = modeEigenvalue(mode);
    // Uses the same limit of 1e-20 as the zero filter and the listing, so a mode kept by that
    // filter is labelled 0.
    if (std::fabs(lambda) >= 1e-20) std::snprintf(text, sizeof text, "\xce\xbb%d = %.3E", mode + 1, lambda);
    else std::snprintf(text, sizeof text, "\xce\xbb%d = 0", mode + 1);
    int32_t labelHeight = 12, y = cell.bottom - labelHeight - (int32_t)(0.2 * eigenView.imageGap[1]);
    const ElementEigenSolution& E = elementEigenSolution();
    int32_t lines = 0;
    if (eigenView.elementMode && E.coefficientsComputed && eigenView.showCombinationCoefficient) ++lines;
    const bool factors = E.factorsComputed && E.zeroCount == 0;
    if (eigenView.elementMode && factors && eigenView.showForceContribution) ++lines;
    // The labels grow upward from a fixed last line: with both extras shown the eigenvalue stands
    // 24 pixels higher, the coefficient 12 and the factor on the line itself.
    y -= 12 * lines;
    drawTextAt((cell.left + cell.right) / 2 - 30, y, text);
    if (eigenView.elementMode && E.coefficientsComputed && eigenView.showCombinationCoefficient &&
        mode < (int16_t)E.modeCombinationCoefficients.size()) {
        y += 12;
        std::snprintf(text, sizeof text, "(c= %.4e)", E.modeCombinationCoefficients[(size_t)mode]);
        drawTextAt((cell.left + cell.right) / 2 - 30, y, text);
    }
    if (eigenView.elementMode && factors && eigenView.showForceContribution &&
        mode < (int16_t)E.forceContributionFactors.size()) {
        y += 12;
        std::snprintf(text, sizeof text, "(f= %.4f %%)", 100.0 * E.forceContributionFactors[(size_t)mode]);
        drawTextAt((cell.left + cell.right) / 2 - 30, y, text);
    }
    restoreClipRegion(kept);
}

// The partial modal sum of the solution, up to the animated mode, drawn on the model.
void drawModeSuperpositionOnModel() {
    if (eigenView.animatedMode < 0 || !currentViewWindow || !eigenView.elementMode) return;
    if (!elementEigenSolution().coefficientsComputed) return;
    // Puts the stored main picture back first, which wipes the sum drawn for the mode before;
    // otherwise the shapes would pile up.
    presentMainViewImage();
    beginWindowDrawing(currentViewWindow, 0);
    selectBluePen();
    forEachPictureElement([&](const Element* element) {
        NodePair edges[elementEdgeLimit];
        int16_t count = 0;
        getElementEdges(element, 100, edges, &count);
        for (int16_t k = 0; k < count && k < elementEdgeLimit; ++k) {
            double a[3], b[3];
            // Both ends need a position, so an edge with a missing node is passed over rather than
            // drawn to nowhere.
            if (!edges[k].first || !edges[k].second || !eigenSuperposedNodePosition(edges[k].first, a) ||
                !eigenSuperposedNodePosition(edges[k].second, b))
                continue;
            double sa[3], sb[3];
            projectPointToScreen(a, sa, 2);
            projectPointToScreen(b, sb, 2);
            moveToPoint((int32_t)sa[0], (int32_t)sa[1]);
            lineToPoint((int32_t)sb[0], (int32_t)sb[1]);
        }
    });
    endWindowDrawing();
}

int16_t radioOfMethod(int16_t method) {
    switch (method) {
    case eigenHiddenRemoved: return eigenHiddenRadio;
    case eigenShading: return eigenShadingRadio;
    case eigenContour: return eigenContourRadio;
    case eigenVector: return eigenVectorRadio;
    case eigenTextListing: return eigenTextRadio;
    case eigenSummary: return eigenSummaryRadio;
    default: return eigenWireframeRadio;
    }
}

bool isLineModel() {
    int16_t kind = analysisSettings.activeAnalysisKind;
    // finishPanelAction tests the same range to switch Contour off, so the two have to be changed
    // together.
    return kind >= 6 && kind <= 9;
}

void prepareModeContours() {
    if (eigenView.renderMethod == eigenContour || eigenView.renderMethod == eigenShading) computeModeFieldRange();
}

// What every panel action ends with: the items that mean something for the method, the
// Contour pictures turned back where the kind has none, the field's range.
void finishPanelAction() {
    // The common end of the panel's actions. The items are switched by the method asked for; the
    // method may then be turned back, so the radio button is checked afterwards, from the method
    // in force. The range comes before the redraw that uses it.
    WindowRef panel = elementEigenView;
    const int16_t method = eigenView.renderMethod;
    if (method == eigenTextListing || method == eigenSummary || !isStructuralAnalysis())
        disableDialogItem(panel, eigenUndeformedBox);
    else enableDialogItem(panel, eigenUndeformedBox);
    if (method == eigenSummary) disableDialogItem(panel, eigenZeroOnlyBox);
    else enableDialogItem(panel, eigenZeroOnlyBox);
    int16_t kind = analysisSettings.activeAnalysisKind;
    if ((kind >= 6 && kind <= 9) || kind == elementAxisymmetricShell) {
        disableDialogItem(panel, eigenContourRadio);
        if (method == eigenContour) eigenView.renderMethod = eigenWireframe;
    } else {
        enableDialogItem(panel, eigenContourRadio);
    }
    // The structure's view shows stored modes, so the zero filter and the integration points are
    // switched off again here, whatever was enabled above.
    if (!eigenView.elementMode) {
        disableDialogItem(panel, eigenZeroOnlyBox);
        disableDialogItem(panel, eigenIntegrationPointBox);
    }
    checkRadioButton(panel, eigenWireframeRadio, eigenSummaryRadio, radioOfMethod(eigenView.renderMethod));
    prepareModeContours();
    redrawElementEigenView();
}

void setRenderMethod(int16_t method) {
    eigenView.renderMethod = method;
    finishPanelAction();
}

void selectModeFieldComboItem() {
    WindowRef combo = getDialogItem(elementEigenView, eigenFieldCombo);
    if (!combo) return;
    // Finds the list position from the field code, as the two differ from kind to kind. A code
    // that is not in the list leaves the selection unchanged. The flag keeps this from coming back
    // as a choice by the user.
    std::vector<ModeFieldEntry> entries = modeFieldEntries(analysisSettings.activeAnalysisKind);
    messageSuppressionFlag = 1;
    for (size_t k = 0; k < entries.size(); ++k)
        if (entries[k].code == eigenView.modeFieldCode) setControlSelection(combo, (int32_t)k);
    messageSuppressionFlag = 0;
}

void selectColumnComboItem() {
    WindowRef combo = getDialogItem(elementEigenView, eigenColumnCombo);
    if (!combo || eigenView.columnCount < 1) return;
    messageSuppressionFlag = 1;
    setControlSelection(combo, eigenView.columnCount - 1);
    messageSuppressionFlag = 0;
}

void fillPanelLists() {
    WindowRef field = getDialogItem(elementEigenView, eigenFieldCombo);
    WindowRef columns = getDialogItem(elementEigenView, eigenColumnCombo);
    messageSuppressionFlag = 1;
    if (field) {
        clearControlStrings(field);
        std::vector<ModeFieldEntry> entries = modeFieldEntries(analysisSettings.activeAnalysisKind);
        for (const ModeFieldEntry& entry : entries) addControlString(field, entry.text);
        if (entries.empty()) disableDialogItem(elementEigenView, eigenFieldCombo);
    }
    if (columns) {
        clearControlStrings(columns);
        // The entries run from 1 upward without a gap, so the column count is the list position
        // plus one; handleEigenPanelControl and selectColumnComboItem both count on that.
        for (int k = 1; k <= 10; ++k) addControlString(columns, std::to_string(k).c_str());
    }
    messageSuppressionFlag = 0;
    selectModeFieldComboItem();
    selectColumnComboItem();
}

void setModeFieldItem(int16_t entry) {
    std::vector<ModeFieldEntry> entries = modeFieldEntries(analysisSettings.activeAnalysisKind);
    // The entry counts from 1. Choosing a field also turns the panel to Contour, whatever was
    // shown before, and works out the new range on the way.
    if (entry < 1 || entry > (int16_t)entries.size()) return;
    eigenView.modeFieldCode = entries[(size_t)entry - 1].code;
    setRenderMethod(eigenContour);
}

void setColumnCount(int16_t n) {
    eigenView.columnCount = std::clamp<int16_t>(n, 1, 10);
    // Rounds up, so a last row that is not full still counts: 7 modes in 3 columns make (7 + 2) /
    // 3 = 3 rows.
    eigenView.rowCount = (int16_t)((eigenView.modeCount + eigenView.columnCount - 1) / eigenView.columnCount);
    layoutModeImageCells();
    redrawElementEigenView();
}

void setDragMode(int16_t mode) {
    eigenView.dragMode = mode;
    // The hint shows in the next redraw alone, which clears it. The drag code serves as index into
    // the hint texts, so their order has to follow the codes.
    eigenView.pendingHint = mode;
    redrawElementEigenView();
    beepWarning();
}

void resetPictureView() {
    // Returns the view, both scales and the offsets to their starting values; the gaps between the
    // cells and the number of columns stay. The shapes come before the cells, as at the start.
    copyMainViewToPictures();
    eigenView.drawingScale = eigenView.deformationScale = 1.0;
    eigenView.gridOffset[0] = eigenView.gridOffset[1] = 0;
    eigenView.textOffset[0] = -5, eigenView.textOffset[1] = 0;
    setScaleBar(eigenDrawingScaleBar, 1.0);
    setScaleBar(eigenDeformationScaleBar, 1.0);
    computeModeShapes();
    layoutModeImageCells();
}

void reverseModeVectors() {
    // The work nodes still hold the old signs, so the loaded mode is forgotten to make the next
    // drawing read the vectors again.
    eigenView.loadedMode = -1;
    if (eigenView.elementMode) {
        for (std::vector<double>& v : elementEigenSolution().modeVectors)
            for (double& c : v) c = 0.0 - c;   // no -0 for a zero component
    } else {
        for (std::vector<double>& v : modeVectors)
            for (double& c : v) c = 0.0 - c;   // no -0 for a zero component
    }
}

void animateNextMode() {
    if (eigenView.modeCount <= 0) return;
    // After a stop the animation resumes with the mode it stopped at; while running it goes on to
    // the next and from the last back to the first. A first start, with nothing remembered, begins
    // at mode 0.
    if (eigenView.animatedMode < 0) eigenView.animatedMode = std::max<int16_t>(eigenView.lastAnimatedMode, 0);
    else eigenView.animatedMode = (int16_t)((eigenView.animatedMode + 1) % eigenView.modeCount);
    eigenView.animationCounter = 0;
    eigenView.animationStep = 1;
}

// The shown picture whose cell holds the client point; -1 between them.
int16_t modeCellAt(int32_t x, int32_t y) {
    for (int16_t shown = 0; shown < shownCount(); ++shown) {
        if (!isEigenModeCellDrawn(shown)) continue;
        PixelRect cell = eigenModeCell(shown);
        // The right and bottom borders are left out, so a point on the line between two cells
        // belongs to one of them only.
        if (x >= cell.left && x < cell.right && y >= cell.top && y < cell.bottom) return shown;
    }
    return -1;
}

bool isPictureMethod() {
    return eigenView.renderMethod != eigenSummary && eigenView.renderMethod != eigenTextListing;
}

// The drag a button makes: the middle turns; the right swaps moving and turning.
int16_t dragOfButtons(uint8_t buttons) {
    if (buttons & mouseKeyMiddle) return eigenDragRotate;
    // With the gap drag chosen, the right button turns the pictures; with turning chosen, it moves
    // them.
    if (buttons & mouseKeyRight) return eigenView.dragMode == eigenDragRotate ? eigenDragMove : eigenDragRotate;
    return eigenView.dragMode;
}

// The opened lines' toggles: a square left of each mode's line.
constexpr int32_t toggleLeft = 4, toggleSize = 10, toggleTop = 4;

int16_t listingLineAt(int32_t x, int32_t y) {
    PixelRect area;
    getWindowContentRect(&area, elementEigenView);
    // The same shift as in drawEigenTextListing, and the two have to stay alike or clicks would
    // miss the squares. The resting offset of -5 cancels the 5, so the listing starts at the
    // area's own edge.
    area.left -= eigenView.textOffset[0] + 5, area.top -= eigenView.textOffset[1];
    const ElementEigenSolution& E = elementEigenSolution();
    std::vector<int32_t> lineY = layoutEigenTextListing(eigenView.expandedModes, E.equationCount);
    if (x < area.left + toggleLeft || x >= area.left + toggleLeft + toggleSize) return -1;
    for (int32_t k = 0; k < E.modeCount && k + 1 < (int32_t)lineY.size(); ++k) {
        // Lines hidden by the zero filter are drawn nowhere but keep their room in the layout, so
        // a click there must find nothing.
        if (eigenView.zeroEigenvaluesOnly && std::fabs(E.eigenvalues[(size_t)k]) >= 1e-20) continue;
        int32_t top = area.top + lineY[(size_t)k] + toggleTop;
        if (y >= top && y < top + toggleSize) return (int16_t)k;
    }
    return -1;
}

void toggleListingLineAt(int32_t x, int32_t y) {
    int16_t k = listingLineAt(x, y);
    if (k < 0 || k >= (int16_t)eigenView.expandedModes.size()) return;
    eigenView.expandedModes[(size_t)k] = eigenView.expandedModes[(size_t)k] ? 0 : 1;
    redrawElementEigenView();
}

// While a button is down the pointer shows the drag: a hand to move, the turning
// cursor to rotate, the four arrows to spread the pictures.
void showDragCursor() {
    if (eigenView.renderMethod == eigenTextListing && (eigenView.pressButtons & mouseKeyRight)) {
        showTeachingDragCursor(teachingDragMove);
        return;
    }
    if (!isPictureMethod()) return;
    switch (dragOfButtons(eigenView.pressButtons)) {
    case eigenDragRotate: showTeachingDragCursor(teachingDragRotate); break;
    case eigenDragGap: showTeachingDragCursor(teachingDragGap); break;
    default: showTeachingDragCursor(teachingDragMove); break;
    }
}

void onPanelPress(int32_t x, int32_t y, uint8_t button) {
    PixelRect area;
    getWindowContentRect(&area, elementEigenView);
    // A press while another button is held is ignored, so one drag runs from its first button to
    // the release.
    if (x < area.left || y < area.top || x >= area.right || y >= area.bottom || eigenView.pressButtons) return;
    eigenView.pressButtons = button;
    hideEigenvectorTip();
    eigenView.dragged = 0;
    eigenView.gapAxis = 0;
    eigenView.pressPoint[0] = x, eigenView.pressPoint[1] = y;
    // The state at the press is kept and each move works from it, not from the last move. Rounding
    // cannot add up this way, and returning to the start gives the start again.
    for (int k = 0; k < 2; ++k) {
        eigenView.pressGridOffset[k] = eigenView.gridOffset[k], eigenView.pressImageGap[k] = eigenView.imageGap[k];
        eigenView.pressTextOffset[k] = eigenView.textOffset[k];
    }
    std::copy(&eigenView.pictureView[0][0], &eigenView.pictureView[0][0] + 9, &eigenView.pressView[0][0]);
    // A listing toggle shows pressed while the button holds it.
    if (eigenView.renderMethod == eigenTextListing && !(button & mouseKeyRight)) {
        eigenView.pressedToggle = listingLineAt(x, y);
        if (eigenView.pressedToggle >= 0) redrawElementEigenView();
    }
}

void onPanelMove(int32_t x, int32_t y, bool shift) {
    if (!eigenView.pressButtons) {
        // The box goes at once; a new one shows when the pointer has rested on a picture.
        showArrowCursor();
        hideEigenvectorTip();
        eigenView.tip.pointer[0] = x, eigenView.tip.pointer[1] = y;
        if (isPictureMethod() && modeCellAt(x, y) >= 0) {
            // hideEigenvectorTip has just stopped any timer still waiting, so the delay counts
            // from the latest move and the box comes only once the pointer rests.
            setTimer(elementEigenView, eigenTipTimer, eigenTipDelay);
            eigenView.tip.waiting = 1;
        }
        return;
    }
    showDragCursor();
    int32_t dx = x - eigenView.pressPoint[0], dy = y - eigenView.pressPoint[1];
    if (eigenView.renderMethod == eigenTextListing && (eigenView.pressButtons & mouseKeyRight)) {
        // The text follows the pointer.
        eigenView.dragged = 1;
        // The offset is subtracted when the listing is drawn, so it has to shrink as the pointer
        // goes right.
        eigenView.textOffset[0] = (int16_t)(eigenView.pressTextOffset[0] - dx);
        eigenView.textOffset[1] = (int16_t)(eigenView.pressTextOffset[1] - dy);
        redrawElementEigenView();
        return;
    }
    if (eigenView.renderMethod == eigenTextListing) {
        int16_t under = listingLineAt(x, y);
        if (under != eigenView.pressedToggle) {
            // The square looks pressed only while the pointer is on it; leaving it lets it rise,
            // and the redraw is spared while nothing changes.
            eigenView.pressedToggle = under;
            redrawElementEigenView();
        }
        return;
    }
    if (!isPictureMethod()) return;
    // A press without movement is still a click, which onPanelRelease uses to choose the animated
    // picture. Once a drag has begun, coming back to the start has to be followed too.
    if (!dx && !dy && !eigenView.dragged) return;
    eigenView.dragged = 1;
    switch (dragOfButtons(eigenView.pressButtons)) {
    case eigenDragMove:
        eigenView.gridOffset[0] = (int16_t)(eigenView.pressGridOffset[0] + dx);
        eigenView.gridOffset[1] = (int16_t)(eigenView.pressGridOffset[1] + dy);
        break;
    case eigenDragGap:
        // Holding shift fixes the direction by the larger movement so far, 1 for across and 2 for
        // down, and it stays fixed until the next press. The direction locked out keeps the gap it
        // had reached.
        if (shift && !eigenView.gapAxis) eigenView.gapAxis = std::abs(dx) >= std::abs(dy) ? 1 : 2;
        if (eigenView.gapAxis != 2) eigenView.imageGap[0] = (int16_t)(eigenView.pressImageGap[0] + dx);
        if (eigenView.gapAxis != 1) eigenView.imageGap[1] = (int16_t)(eigenView.pressImageGap[1] + dy);
        layoutModeImageCells();
        break;
    default: {
        PixelRect area;
        getWindowContentRect(&area, elementEigenView);
        int32_t cx = (area.left + area.right) / 2, cy = (area.top + area.bottom) / 2;
        // Half the diagonal of the area, so the circle of the rotation reaches the corners and a
        // drag can start anywhere in the panel.
        int16_t radius = (int16_t)std::sqrt(std::pow((area.right - area.left) / 2.0, 2) +
                                            std::pow((area.bottom - area.top) / 2.0, 2));
        if (distanceFromCentre(PixelPoint{x, y}, PixelPoint{cx, cy}) > radius) return;
        double turn[3][3];
        computeArcballRotation(eigenView.pressPoint[0], eigenView.pressPoint[1], x, y, cx, cy, radius, turn);
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j) {
                double sum = 0.0;
                for (int m = 0; m < 3; ++m) sum += eigenView.pressView[k][m] * turn[m][j];
                eigenView.pictureView[k][j] = sum;
            }
        break;
    }
    }
    redrawElementEigenView();
}

void onPanelRelease(int32_t x, int32_t y) {
    if (!eigenView.pressButtons) return;
    uint8_t buttons = eigenView.pressButtons;
    // Cleared first, so the redraws below and any mouse messages after them see no button held.
    eigenView.pressButtons = 0;
    showTeachingDragCursor(teachingDragNone);
    if (eigenView.renderMethod == eigenTextListing) {
        const bool held = eigenView.pressedToggle >= 0;
        // The line under the release point toggles, so sliding off the square before letting go
        // cancels the click. The pressed mark is cleared beforehand so that the redraw no longer
        // shows it sunk.
        eigenView.pressedToggle = -1;
        if (!(buttons & mouseKeyRight)) toggleListingLineAt(x, y);
        if (held) redrawElementEigenView();
        return;
    }
    if (eigenView.dragged || (buttons & mouseKeyRight) || !isPictureMethod()) return;
    int16_t shown = modeCellAt(x, y);
    // A click on a picture animates it, and one between the pictures stops the animation with -1.
    // The movement starts from phase 0, going up.
    eigenView.animatedMode = shown >= 0 ? modeOfShown(shown) : (int16_t)-1;
    eigenView.animationCounter = 0;
    eigenView.animationStep = 1;
    drawModeSuperpositionOnModel();
    redrawElementEigenView();
}

void drawTextLines(const std::vector<std::string>& lines, const PixelRect& area, int32_t x, int32_t firstY, int32_t step) {
    for (size_t i = 0; i < lines.size(); ++i)
        drawTextAt(area.left + x, area.top + firstY + (int32_t)i * step, lines[i].c_str());
}

void drawEigenSummary(const PixelRect& area) {
    selectBlackPenBrushAndText();
    drawTextLines(eigenSummaryLines(elementEigenSolution().eigenvalues), area, 10, 10, 15);
}

void drawEigenTextListing(const PixelRect& shownArea) {
    const ElementEigenSolution& E = elementEigenSolution();
    // The listing scrolled by the right-button drag.
    PixelRect area = shownArea;
    area.left -= eigenView.textOffset[0] + 5, area.top -= eigenView.textOffset[1];
    selectBlackPenBrushAndText();
    std::vector<int32_t> y = layoutEigenTextListing(eigenView.expandedModes, E.equationCount);
    for (int32_t k = 0; k < E.modeCount && k < (int32_t)E.eigenvalues.size(); ++k) {
        double lambda = E.eigenvalues[(size_t)k];
        if (eigenView.zeroEigenvaluesOnly && std::fabs(lambda) >= 1e-20) continue;
        char text[64];
        if (std::fabs(lambda) < 1e-20) std::snprintf(text, sizeof text, "%3d    Zero", k + 1);
        else std::snprintf(text, sizeof text, "%3d %11.4E", k + 1, lambda);
        bool open = k < (int32_t)eigenView.expandedModes.size() && eigenView.expandedModes[(size_t)k];
        PixelRect box{area.left + 4, area.top + y[(size_t)k] + 4, area.left + 14, area.top + y[(size_t)k] + 14};
        if (k == eigenView.pressedToggle) {
            // Held down: sunk in grey.
            BrushRef savedBrush = currentFillBrush;
            setGreyFillBrush();
            fillRectWithCurrentBrush(box);
            currentFillBrush = savedBrush;
            selectBlackPenBrushAndText();
        }
        PixelPoint corners[4] = {{box.left, box.top}, {box.right, box.top}, {box.right, box.bottom}, {box.left, box.bottom}};
        drawClosedPolyline(corners, 4);
        // The stroke across is drawn in each case and the one down only while the line is closed,
        // so a plus means it can be opened and a minus that it is open.
        moveToPoint(box.left + 2, box.top + 5);
        lineToPoint(box.right - 1, box.top + 5);
        if (!open) {
            moveToPoint(box.left + 5, box.top + 2);
            lineToPoint(box.left + 5, box.bottom - 1);
        }
        drawTextAt(area.left + 20, area.top + y[(size_t)k] + 13, text);
        if (!open) continue;
        // Eight components a row: component index 9 goes to the second column of the second row,
        // at x 35 + 76 = 111 and 3 x 15 - 6 = 39 pixels below the line's top.
        // layoutEigenTextListing reserves the room by the same eight a row.
        for (int32_t c = 0; c < E.equationCount; ++c) {
            std::snprintf(text, sizeof text, "%11.4E", E.modeVectors[(size_t)k][(size_t)c]);
            drawTextAt(area.left + 35 + (c % 8) * 76, area.top + y[(size_t)k] + (c / 8 + 2) * 15 - 6, text);
        }
    }
}

void drawEigenViewMessage(const PixelRect& area) {
    selectBlackPenBrushAndText();
    selectFontArial14();
    drawTextLines(eigenStatusLines(elementEigenSolution().status), area, 10, 20, 15);
}

// The solution of the current selection and the pictures' layout for it.
void prepareEigenModeImages() {
    ElementEigenSolution& E = elementEigenSolution();
    // Set before solving, because the solver calls back through it when it wants the number of
    // modes; this keeps the dialog out of the solver itself.
    E.askModeCount = [] { showModeCountDialog(); };
    E.combinationSwitch = E.contributionSwitch = 1;
    bool solved = computeElementEigenModes();
    // A failed solution gives no modes, so no picture is laid out and the redraw shows the status
    // message instead.
    eigenView.modeCount = solved ? (int16_t)E.modeCount : (int16_t)0;
    eigenView.expandedModes.assign((size_t)eigenView.modeCount, 0);
    // Chosen only while the count is unset, so a later selection keeps the user's columns. Ten
    // modes give the root 3.16 plus 1, cut to 4 columns, and then 3 rows; 6 columns is the limit.
    if (eigenView.columnCount < 1 && eigenView.modeCount > 0)
        eigenView.columnCount = (int16_t)std::min(6, (int)(std::sqrt((double)eigenView.modeCount) + 1.0));
    int16_t columns = std::max<int16_t>(eigenView.columnCount, 1);
    eigenView.rowCount = (int16_t)((eigenView.modeCount + columns - 1) / columns);
    // The old faces point at elements of the previous selection, so they go even when the present
    // method does not need new ones.
    eigenView.modeFaces.clear();
    if (eigenView.renderMethod != eigenWireframe && eigenView.renderMethod != eigenSummary) buildPictureFaces();
    // The order matters: the shapes need the node copies and the diagonal, and the cells need the
    // diagonal.
    copyModeWorkCopies();
    computeSelectionExtent();
    computeModeShapes();
    layoutModeImageCells();
}

void destroyPanel() {
    WindowRef panel = elementEigenView;
    // The timers belong to the window, so they are stopped while its handle is still known. The
    // handle is cleared before the window closes, so messages sent during the closing find no
    // panel and are ignored.
    killTimer(panel, eigenAnimationTimer);
    killTimer(panel, eigenTipTimer);
    eigenView.tip.shown = eigenView.tip.waiting = eigenView.tip.drawn = 0;
    elementEigenView = nullptr;
    closeWindowQuietly(panel);
    discardOffscreenImage(&panelImage);
}

// Cases that leave the switch by break go on to finishPanelAction; those that return true have
// redrawn already or need no redraw. False tells the caller that the control is not one of the
// panel's own, such as the cancel command.
bool handleEigenPanelControl(WindowRef window, int16_t id, uint16_t code) {
    switch (id) {
    case eigenFieldCombo:
    case eigenColumnCombo: {
        // A combo box also reports events such as opening its list; those are taken as handled but
        // change nothing.
        if (code != notifySelectionChange) return true;
        int32_t selected = getControlSelection(getDialogItem(window, id));
        if (selected < 0) return true;
        if (id == eigenFieldCombo) setModeFieldItem((int16_t)(selected + 1));
        else setColumnCount((int16_t)(selected + 1));
        return true;
    }
    case eigenWireframeRadio: eigenView.renderMethod = eigenWireframe; break;
    case eigenHiddenRadio:
        eigenView.renderMethod = eigenHiddenRemoved;
        // The hidden-line picture is drawn from modeFaces, which may be empty or come from before,
        // so they are built before the redraw.
        buildPictureFaces();
        break;
    case eigenShadingRadio:
        eigenView.renderMethod = eigenShading;
        buildPictureFaces();
        break;
    case eigenContourRadio: eigenView.renderMethod = eigenContour; break;
    case eigenVectorRadio: eigenView.renderMethod = eigenVector; break;
    case eigenTextRadio:
        eigenView.renderMethod = eigenTextListing;
        buildPictureFaces();
        break;
    case eigenSummaryRadio: eigenView.renderMethod = eigenSummary; break;
    case eigenZeroOnlyBox: eigenView.zeroEigenvaluesOnly = isCheckBoxChecked(window, id) ? 1 : 0; break;
    case eigenUndeformedBox: eigenView.showUndeformedShape = isCheckBoxChecked(window, id) ? 1 : 0; break;
    case eigenIntegrationPointBox: eigenView.showIntegrationPoints = isCheckBoxChecked(window, id) ? 1 : 0; break;
    case eigenIndividualScaleBox: eigenView.individualContourScale = isCheckBoxChecked(window, id) ? 1 : 0; break;
    case eigenCoefficientBox: eigenView.showCombinationCoefficient = isCheckBoxChecked(window, id) ? 1 : 0; break;
    case eigenContributionBox: eigenView.showForceContribution = isCheckBoxChecked(window, id) ? 1 : 0; break;
    case eigenIntegrationButton:
        // Another rule changes the element matrices: the modes are solved again.
        if (showIntegrationSchemeDialog() > 0 && eigenView.elementMode) {
            prepareEigenModeImages();
            // The new solution may have fewer modes, so mode numbers kept for the animation and
            // colour buffers by picture number no longer hold.
            eigenView.animatedMode = eigenView.lastAnimatedMode = -1;
            eigenView.pixelColours.clear();
        }
        break;
    case eigenRotateButton: setDragMode(eigenDragRotate); return true;
    case eigenMoveButton: setDragMode(eigenDragMove); return true;
    case eigenGapButton: setDragMode(eigenDragGap); return true;
    case eigenReverseButton: reverseModeVectors(); break;
    case eigenResetButton: resetPictureView(); break;
    case eigenStopButton:
        // Remembered for the Next button, which starts again at this mode.
        eigenView.lastAnimatedMode = eigenView.animatedMode;
        eigenView.animatedMode = -1;
        eigenView.animationCounter = 0;
        break;
    case eigenNextModeButton:
        animateNextMode();
        drawModeSuperpositionOnModel();
        break;
    default: return false;
    }
    finishPanelAction();
    return true;
}

intptr_t eigenPanelProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    // While the dialog is being created its handle is not stored yet, so messages of that time are
    // dropped. The start functions therefore fill the controls themselves after creation.
    if (messageSuppressionFlag || window != elementEigenView) return 0;
    switch (message) {
    case msgInitDialog: return 1;
    case msgPaint: redrawElementEigenView(); return 0;
    case msgSize:
        // The image has the old size and has to be made anew before the panel is drawn.
        discardOffscreenImage(&panelImage);
        redrawElementEigenView();
        return 0;
    case msgHorizontalScroll: onScaleBar((WindowRef)lng); return 1;
    case msgTimer:
        if (word == eigenAnimationTimer) animateEigenMode();
        if (word == eigenTipTimer) {
            // Stopped at the first tick, so the box comes once for each rest. The state is checked
            // again because a button may have gone down, or the cell gone away, since the timer
            // was set.
            killTimer(window, eigenTipTimer);
            eigenView.tip.waiting = 0;
            if (!eigenView.pressButtons && isPictureMethod() &&
                modeCellAt(eigenView.tip.pointer[0], eigenView.tip.pointer[1]) >= 0) {
                eigenView.tip.shown = 1;
                showEigenvectorTip();
            }
        }
        return 1;
    case msgLeftButtonDown: onPanelPress(lowWordSigned(lng), highWordSigned(lng), mouseKeyLeft); return 0;
    case msgMiddleButtonDown: onPanelPress(lowWordSigned(lng), highWordSigned(lng), mouseKeyMiddle); return 0;
    case msgRightButtonDown: onPanelPress(lowWordSigned(lng), highWordSigned(lng), mouseKeyRight); return 0;
    case msgMouseMove: onPanelMove(lowWordSigned(lng), highWordSigned(lng), (word & mouseKeyShift) != 0); return 0;
    case msgLeftButtonUp:
    case msgMiddleButtonUp:
    case msgRightButtonUp: onPanelRelease(lowWordSigned(lng), highWordSigned(lng)); return 0;
    case msgCommand:
        // The panel's own controls come first; cancel is the one other command acted on.
        if (handleEigenPanelControl(window, (int16_t)lowWord(word), (uint16_t)highWord(word))) return 1;
        if (lowWord(word) != itemCancel) return 0;
        closeElementEigenView(commandNone);
        return 1;
    case msgClose:
        closeElementEigenView(commandNone);
        return 1;
    default: return 0;
    }
}

void resetModeCountDialog(WindowRef dialog) {
    elementEigenSolution().modeCount = eigenDefaultModeCount;
    // Writing the number into the field can report a change back to this dialog. The flag makes
    // the procedure ignore it.
    messageSuppressionFlag = 1;
    setDialogItemInt(dialog, modeCountField, eigenDefaultModeCount);
    messageSuppressionFlag = 0;
}

intptr_t modeCountDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    ElementEigenSolution& E = elementEigenSolution();
    if (message == msgInitDialog) {
        resetModeCountDialog(dialog);
        return 1;
    }
    if (message != msgCommand) return 0;
    int32_t value = 0;
    if (lowWord(word) == modeCountField) {
        // Each readable edit goes straight into the solution, and O.K. reads the field once more.
        // A field that cannot be read as a number leaves the last good value.
        if (getDialogItemInt(dialog, modeCountField, &value)) E.modeCount = value;
        return 1;
    }
    if (lowWord(word) != itemOk) return 0;
    if (getDialogItemInt(dialog, modeCountField, &value)) E.modeCount = value;
    char text[96];
    // With 12 equations a request for 15 modes brings the notice and the default number, and the
    // dialog stays open. It ends by O.K. only with a number from 1 to the equation count.
    if (E.equationCount < E.modeCount) {
        std::snprintf(text, sizeof text, "The limit exceeds the actual number of eigen values %d.", (int)E.equationCount);
        showNotice(text);
        resetModeCountDialog(dialog);
    } else if (E.modeCount > 0) {
        endDialog(dialog, 1);
    } else {
        showNotice("The limit should be greater than 0.");
        resetModeCountDialog(dialog);
    }
    return 1;
}

int32_t modeLength(int16_t mode) {
    // A mode of the picked elements has one entry for each equation of the selection, a stored one
    // an entry for each equation of the structure. The box's rows and its scrolling are bounded by
    // this length.
    if (eigenView.elementMode) return elementEigenSolution().equationCount;
    return mode >= 0 && mode < (int16_t)modeVectors.size() ? (int32_t)modeVectors[(size_t)mode].size() : 0;
}

double modeComponent(int16_t mode, int32_t row) {
    const std::vector<std::vector<double>>& v = eigenView.elementMode ? elementEigenSolution().modeVectors : modeVectors;
    // Mode and row are both checked, so the eigenvector box may ask past the end and gets 0.
    return mode >= 0 && mode < (int16_t)v.size() && row >= 0 && row < (int32_t)v[(size_t)mode].size()
               ? v[(size_t)mode][(size_t)row]
               : 0.0;
}

// The rows of a node in the mode vector: its free DOFs' equations.
void nodeRows(const Node* node, int32_t* first, int32_t* count) {
    *first = 0, *count = 0;
    if (eigenView.elementMode) {
        const ElementEigenSolution& E = elementEigenSolution();
        int32_t s = selectedNodeOf(node);
        if (s < 0) return;
        // Restrained slots have no row. A node with equations 4, none and 5 gives first 4 and
        // count 2; the caller lights that many rows in sequence, which supposes that a node's
        // equations follow one another.
        for (int16_t k = 0; k < E.nodeDofCount[(size_t)s]; ++k) {
            int32_t eq = E.dofEquation[(size_t)s * 7 + k];
            if (eq < 0) continue;
            if (*count == 0) *first = eq;
            ++*count;
        }
        return;
    }
    if (node->firstDof >= 0) *first = node->firstDof, *count = node->dofCount;
}

void drawEigenvectorTip(const EigenvectorTipRows& rows) {
    const PixelRect& box = rows.box;
    RegionRef kept = saveClipRegion();
    setClipRect(box);
    BrushRef savedBrush = currentFillBrush;
    selectLightYellowBrush();
    fillRectWithCurrentBrush(box);
    currentFillBrush = savedBrush;
    selectBlackPenBrushAndText();
    drawTextAt((box.left + box.right) / 2 - 28, box.top + 9, "Eigenvector");
    moveToPoint(box.left, box.top + 12);
    lineToPoint(box.right, box.top + 12);
    for (int16_t c = 0; c < eigenView.tip.columnCount; ++c) {
        int32_t x = box.left + 62 * c;
        if (c > 0) {
            selectBlackPen();
            moveToPoint(x, box.top + 12);
            lineToPoint(x, box.bottom);
        }
        selectLightGreyPen();
        moveToPoint(x + 20, box.top + 12);
        lineToPoint(x + 20, box.bottom);
    }
    FontRef previous = selectFontArial10();
    for (int32_t k = 0; k < rows.count; ++k) {
        int32_t row = rows.first + k;
        // Ten rows a column of 62 pixels: the entry k = 13 goes to the second column, fourth line,
        // at y = 24 + 36 = 60 below the box's top. The box height in eigenvectorTipRows follows
        // from the same 12 pixels a row.
        int32_t x = box.left + 5 + 62 * (k / 10), y = box.top + 24 + 12 * (k % 10);
        bool lit = row >= rows.highlightFirst && row < rows.highlightFirst + rows.highlightCount;
        char text[32];
        std::snprintf(text, sizeof text, "%3d", row + 1);
        // A row of the node under the pointer is red throughout. In the others the number is grey,
        // and black is chosen again before the value.
        if (lit) selectRedPenBrushAndText();
        else setTextColor(rgbColor(127, 127, 127));
        drawTextAt(x - 3, y, text);
        std::snprintf(text, sizeof text, "%.2E", modeComponent(rows.mode, row));
        if (!lit) selectBlackPenBrushAndText();
        drawTextAt(x + 20, y, text);
        if (lit) {
            PixelPoint frame[4] = {{x - 4, y - 10}, {x + 57, y - 10}, {x + 57, y + 3}, {x - 4, y + 3}};
            drawClosedPolyline(frame, 4);
        }
    }
    if (previous) selectFont(previous);
    selectGreyPen();
    PixelPoint outline[4] = {{box.left, box.top}, {box.right - 1, box.top}, {box.right - 1, box.bottom - 1},
                             {box.left, box.bottom - 1}};
    drawClosedPolyline(outline, 4);
    selectBlackPen();
    restoreClipRegion(kept);
}

// The box straight onto the panel, over the picture, what lies under it kept to put
// back when it goes; the pointer points at it.
void showEigenvectorTip() {
    EigenvectorTipRows rows;
    if (!elementEigenView || !eigenvectorTipRows(&rows)) return;
    // Made once and used again for later boxes. 251 pixels each way is enough for the largest box,
    // 3 x 62 + 1 = 187 wide and 137 high.
    if (!isImageAllocated(&saveUnderImage)) createOffscreenImage(&saveUnderImage, elementEigenView, 0, 0, 251, 251);
    const PixelRect& box = rows.box;
    beginWindowDrawing(elementEigenView, 0);
    // Has to come before the box is drawn, as these pixels are what hideEigenvectorTip puts back.
    saveWindowAreaUnder(elementEigenView, box.left, box.top, box.right, box.bottom);
    drawEigenvectorTip(rows);
    endWindowDrawing();
    eigenView.tip.drawn = 1;
    eigenView.tip.drawnBox = box;
    const bool left = box.right <= eigenView.tip.pointer[0], above = box.bottom <= eigenView.tip.pointer[1];
    // 0 means the box lies right of and below the pointer; 1 is added when it lies to the left and
    // 2 when above. The cursor is chosen from this so that it points at the box.
    eigenView.tip.placement = (int16_t)((left ? 1 : 0) + (above ? 2 : 0));
    switch (eigenView.tip.placement) {
    case 0: showYieldSurfRightCursor(); break;
    case 1: showYieldSurfLeftCursor(); break;
    case 2: showYieldSurfRightDownCursor(); break;
    default: showYieldSurfLeftDownCursor(); break;
    }
}

void hideEigenvectorTip() {
    if (elementEigenView && eigenView.tip.waiting) killTimer(elementEigenView, eigenTipTimer);
    eigenView.tip.waiting = 0;
    eigenView.tip.shown = 0;
    // Restored only while the box is on the screen. redrawElementEigenView clears drawn after it
    // has copied a new picture, so old pixels are not put over that picture.
    if (!eigenView.tip.drawn) return;
    eigenView.tip.drawn = 0;
    const PixelRect& box = eigenView.tip.drawnBox;
    if (elementEigenView) restoreWindowAreaUnder(elementEigenView, box.left, box.top, box.right, box.bottom);
}

// The force contribution factors mean nothing beside zero eigenvalues.
void showContributionItemForZeros() {
    if (!isSolutionAvailable()) return;
    if (elementEigenSolution().zeroCount != 0) {
        // Only the box is cleared, not the setting, so the user's choice returns with the next
        // selection that has no zero eigenvalue. drawModeImage checks for zeros itself and leaves
        // the factor out meanwhile.
        setCheckBox(elementEigenView, eigenContributionBox, false);
        disableDialogItem(elementEigenView, eigenContributionBox);
    } else {
        enableDialogItem(elementEigenView, eigenContributionBox);
        setCheckBox(elementEigenView, eigenContributionBox, eigenView.showForceContribution != 0);
    }
}

// The panel's lists, switches and timer after it is made.
void setUpPanelControls() {
    WindowRef panel = elementEigenView;
    static const char* const buttonTips[] = {"Rotate the eigenmode image", "Pan the eigenmode image",
                                             "Adjust the gap between eigenmode cells",
                                             "Reverse the direction of eigenvectors", "Reset the eigenmode view",
                                             "Stop the eigenmode animation", "Start the eigenmode animation"};
    // The texts are given by counting up from the first button, so their order has to follow the
    // identifiers from Rot to Next.
    for (int16_t k = 0; k < 7; ++k) setDialogItemTip(panel, eigenRotateButton + k, buttonTips[k]);
    fillPanelLists();
    setCheckBox(panel, eigenZeroOnlyBox, eigenView.zeroEigenvaluesOnly);
    setCheckBox(panel, eigenIntegrationPointBox, eigenView.showIntegrationPoints);
    setCheckBox(panel, eigenIndividualScaleBox, eigenView.individualContourScale);
    // Coefficients and factors exist only for a solved selection, so the two boxes start ticked
    // there and are switched off elsewhere.
    const bool solved = eigenView.elementMode && isSolutionAvailable();
    eigenView.showCombinationCoefficient = eigenView.showForceContribution = solved ? 1 : 0;
    setCheckBox(panel, eigenCoefficientBox, eigenView.showCombinationCoefficient);
    setCheckBox(panel, eigenContributionBox, eigenView.showForceContribution);
    if (!solved) {
        disableDialogItem(panel, eigenCoefficientBox);
        disableDialogItem(panel, eigenContributionBox);
    }
    if (isLineModel()) {
        for (int16_t item : {eigenHiddenRadio, eigenShadingRadio, eigenContourRadio, eigenVectorRadio,
                             eigenIntegrationPointBox, eigenIndividualScaleBox})
            disableDialogItem(panel, item);
        setDialogItemText(panel, eigenWireframeRadio, "Line drawing");
    }
    if (isStructuralAnalysis()) setCheckBox(panel, eigenUndeformedBox, eigenView.showUndeformedShape);
    checkRadioButton(panel, eigenWireframeRadio, eigenSummaryRadio, eigenWireframeRadio);
    // The timer runs as long as the panel is open; a tick with no animated mode returns at once
    // from animateEigenMode.
    setTimer(panel, eigenAnimationTimer, eigenAnimationPeriod);
    finishPanelAction();
}

}  // namespace

void resetElementEigenViewSettings() {
    // Both start functions call this and set their own values afterwards, such as the mode shown,
    // the element mode or the column count. Those settings have to stay after the call or they
    // would be lost.
    eigenView.drawingScale = eigenView.deformationScale = 1.0;
    eigenView.columnCount = 2;
    eigenView.gridOffset[0] = eigenView.gridOffset[1] = 0;
    eigenView.textOffset[0] = -5, eigenView.textOffset[1] = 0;
    eigenView.imageGap[0] = eigenView.imageGap[1] = 0;
    eigenView.currentMode = -1;
    eigenView.renderMethod = eigenWireframe;
    eigenView.zeroEigenvaluesOnly = 0;
    eigenView.showUndeformedShape = isStructuralAnalysis() ? 1 : 0;
    eigenView.showIntegrationPoints = 0;
    eigenView.individualContourScale = 1;
    eigenView.modeFieldCode = 0;
    eigenView.contourMagnitude = 0.0;
    eigenView.pixelColours.clear();
    eigenView.dragMode = eigenDragMove;
    eigenView.pendingHint = -1;
    eigenView.animatedMode = eigenView.lastAnimatedMode = -1;
    eigenView.animationCounter = 0;
    eigenView.animationStep = 1;
    eigenView.pressButtons = 0;
    eigenView.pressedToggle = -1;
    eigenView.tip.firstRow = 0;
    eigenView.tip.columnCount = 1;
    eigenView.tip.capacity = 10;
    // Read back as a signed 16-bit number in scrollEigenvectorTip this is -10000, which no first
    // row can equal, so the first scroll always counts as a change.
    eigenView.tip.lastFirstRow = 55536;
    eigenView.tip.shown = eigenView.tip.waiting = eigenView.tip.drawn = 0;
    eigenView.loadedMode = -1;
}

double eigenModeScale(int16_t mode) {
    return mode >= 0 && mode < (int16_t)modeScales.size() ? modeScales[(size_t)mode] : 0.0;
}

PixelRect eigenModeCell(int16_t shown) {
    PixelRect area = {0, 0, 0, 0};
    if (elementEigenView) getWindowContentRect(&area, elementEigenView);
    // At least one column, as the count is divided by below. With 3 columns picture 5 stands in
    // the third column of the second row. Without a panel the area is empty at the origin and the
    // cells are placed from there.
    int16_t columns = std::max<int16_t>(eigenView.columnCount, 1);
    int32_t left = area.left + eigenView.gridOffset[0] + (shown % columns) * eigenView.cellWidth;
    int32_t top = area.top + eigenView.gridOffset[1] + (shown / columns) * eigenView.cellHeight;
    return PixelRect{left, top, left + eigenView.cellWidth, top + eigenView.cellHeight};
}

// The cell's middle, 10 pixels up, is the model's centre; the picture turns as the main
// view did at the start, then as the pictures were turned.
bool eigenModeNodePosition(int16_t mode, int16_t shown, const Node* node, double phase, double out[2]) {
    // On false out is left unwritten, so a caller that cannot rule out a missing node has to check
    // the result.
    if (!node || mode < 0 || mode >= eigenView.modeCount) return false;
    double p[3];
    if (!movedModeNode(mode, node, phase, p)) return false;
    pointInCell(shown, p, out);
    return true;
}

void loadModeDisplacements(int16_t mode) {
    eigenView.loadedMode = mode;
    const bool known = mode >= 0 && mode < eigenView.modeCount;
    // An unknown mode loads zeros, which shows the undeformed shape instead of an older mode's.
    for (ModeWorkNode& w : eigenView.modeNodes)
        for (int16_t c = 0; c < 3; ++c) w.displacement[c] = known ? modeAxisTranslation(mode, w.model, c) : 0.0;
}

double eigenModePhase(int16_t shown) {
    // The counter runs from -10 to 10, so the animated picture swings between phases -1 and 1; the
    // other pictures stand still at full deformation.
    return modeOfShown(shown) == eigenView.animatedMode && eigenView.animatedMode >= 0
               ? eigenView.animationCounter / 10.0
               : 1.0;
}

std::vector<ModeArrowStrokes> collectModeArrows(int16_t shown, double x) {
    std::vector<ModeArrowStrokes> arrows;
    int16_t mode = modeOfShown(shown);
    // Without a valid mode there is nothing to evaluate and the list stays empty.
    if (mode < 0 || mode >= eigenView.modeCount) return arrows;
    const bool flow = isFlowAnalysis();
    forEachPictureElement([&](const Element* element) {
        int16_t n = element->nodeCount;
        if (n != 3 && n != 4 && n != 6 && n != 8) return;
        double values[8][2];
        elementModeValues(mode, element, values);
        for (const auto& q : modeArrowPoints(n)) {
            double p[3] = {0.0, 0.0, 0.0}, v[3] = {0.0, 0.0, 0.0};
            for (int16_t i = 0; i < n; ++i) {
                double N = planeShapeComponent(n, i, 0, q[0], q[1]);
                for (int k = 0; k < 3; ++k) p[k] += N * element->nodes[i]->coordinates[k];
                if (!flow)
                    for (int k = 0; k < 2; ++k) v[k] += N * values[i][k];
            }
            if (flow) {
                if (!evaluateModeField(element, values, q[0], q[1], 1.0, modeFluxX, &v[0]) ||
                    !evaluateModeField(element, values, q[0], q[1], 1.0, modeFluxY, &v[1]))
                    continue;
                // Dividing by the 0.4 power of the square leaves the fifth root of the gradient's
                // size: 32 becomes 2. Strong and weak spots can then be shown side by side. A
                // gradient below 0.01 gets no arrow.
                double g2 = v[0] * v[0] + v[1] * v[1];
                if (g2 < 1e-4) continue;
                double f = std::pow(g2, 0.4);
                v[0] /= f, v[1] /= f;
            } else {
                // A point that does not move has no direction.
                double length = std::hypot(v[0], v[1]);
                // Written as a negated comparison so that a value that is not a number is left out
                // too.
                if (!(length > 1e-30)) continue;
                v[0] /= length, v[1] /= length;
            }
            double d[2] = {0.0, 0.0};
            for (int k = 0; k < 3; ++k)
                for (int j = 0; j < 2; ++j) d[j] += v[k] * eigenView.pictureView[k][j];
            double screen = std::hypot(d[0], d[1]);
            // A direction that points straight at the viewer has no direction on the screen.
            if (!(screen > 1e-12)) continue;
            d[0] /= screen, d[1] /= screen;
            double P[2];
            pointInCell(shown, p, P);
            // The length comes from the vector in the model and not from its projection, so a
            // turned picture keeps its arrow lengths.
            int32_t L = modeArrowHalfLength(eigenView.modeCount, std::hypot(v[0], v[1]), eigenView.deformationScale, x);
            arrows.push_back(buildModeArrow(P, d, L));
        }
    });
    return arrows;
}

bool eigenModeFieldValues(int16_t mode, int16_t code, double* minimum, double* maximum) {
    std::vector<double> averages;
    return computeModeFieldValues(mode, code, minimum, maximum, &averages);
}

int16_t eigenFieldPixelCode(int16_t shown, int32_t column, int32_t row) {
    if (shown < 0 || shown >= (int16_t)eigenView.pixelColours.size()) return 0;
    const std::vector<uint8_t>& buffer = eigenView.pixelColours[(size_t)shown];
    // Bounded by the present cell size and by the buffer's own length, as the cells may have been
    // laid out anew since the picture was coloured.
    if (column < 0 || row < 0 || column >= eigenView.cellWidth || row >= eigenView.cellHeight) return 0;
    size_t at = (size_t)row * (size_t)eigenView.cellWidth + (size_t)column;
    return at < buffer.size() ? buffer[at] : 0;
}

void animateEigenMode() {
    if (!elementEigenView || eigenView.modeCount <= 0 || eigenView.animatedMode < 0) return;
    // Draws the current step before moving on, so phase 0 is seen after a start. The counter turns
    // round at 10 and -10, which makes one full swing 40 ticks.
    redrawElementEigenView();
    if (eigenView.animationCounter > 9) eigenView.animationStep = -1;
    else if (eigenView.animationCounter < -9) eigenView.animationStep = 1;
    eigenView.animationCounter = (int16_t)(eigenView.animationCounter + eigenView.animationStep);
}

bool startStructureEigenModeView(int16_t mode) {
    if (elementEigenView) {
        showEigenViewMode(mode);
        return true;
    }
    // Read before any setting is touched, so a model without stored modes leaves the view as it
    // was.
    if (!readStoredModes()) {
        showNotice("Solve before selecting this item.");
        return false;
    }
    // The work copies find a node through its index, which has to be its place in the table.
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->index = i;
    eigenView.elementMode = 0;
    resetElementEigenViewSettings();
    // Set after the reset, which clears it. A mode past the last stored one shows them all.
    eigenView.currentMode = mode < eigenView.modeCount ? mode : (int16_t)-1;
    eigenView.baseProjectionScale = ViewState.mainScale;
    copyMainViewToPictures();
    copyModeWorkCopies();
    computeSelectionExtent();
    computeModeShapes();
    layoutModeImageCells();
    leaveCurrentCommand(eigenCommand);
    setRunningCommand(eigenCommand);
    savedTool = toolState[wordCurrentTool];
    elementEigenView = createPlacedDialog(eigenPanelTemplate, "Eigen Modes", &anchorParentTopRight, eigenPanelProc);
    if (!elementEigenView) {
        // The command was already registered as running, so it has to be ended when the panel
        // cannot be made.
        finishCommandExit();
        return false;
    }
    setScaleBar(eigenDrawingScaleBar, eigenView.drawingScale);
    setScaleBar(eigenDeformationScaleBar, eigenView.deformationScale);
    setUpPanelControls();
    updateTeachingMenus();
    redrawElementEigenView();
    return true;
}

void showEigenViewMode(int16_t mode) {
    // Asking for the mode already shown does nothing, which spares the redraw.
    if (!elementEigenView || mode == eigenView.currentMode) return;
    eigenView.currentMode = mode < eigenView.modeCount ? mode : (int16_t)-1;
    computeModeShapes();
    layoutModeImageCells();
    redrawElementEigenView();
}

void closeElementEigenView(int16_t newCode) {
    // The view's own command is no reason to close it. Other codes close it, apart from the
    // element pick tools handled next.
    if (newCode == eigenCommand) return;
    // The element pick tools stay at hand beside the picked elements' view.
    if (elementEigenView && eigenView.elementMode && isElementSelectionTool(newCode)) return;
    // Asked before anything is taken down. The command is finished below only if it is still the
    // running one; if another has taken over, that one must not be ended from here.
    bool current = toolState[wordCurrentCommand] == eigenCommand;
    if (elementEigenView) {
        destroyPanel();
        toolState[wordCurrentTool] = savedTool;
    }
    eigenvalues.clear();
    modeVectors.clear();
    modeScales.clear();
    eigenView.modeCount = 0;
    eigenView.modeFaces.clear();
    eigenView.modeNodes.clear();
    eigenView.modeElements.clear();
    eigenView.modeEdges.clear();
    eigenView.workNodeOfModelNode.clear();
    eigenView.loadedMode = -1;
    eigenView.elementMode = 0;
    // Releases the picked elements' solution as well, so the accessors have to be used no more
    // once elementMode and the mode count are cleared above.
    freeEigenArrays();
    updateTeachingMenus();
    if (current) finishCommandExit();
    setLastCommand(eigenCommand);
}

BitmapRef drawElementEigenPage() {
    if (!elementEigenView) return nullptr;
    PixelRect client;
    getClientRect(elementEigenView, &client);
    // Static so that the drawing function below can use it without capturing anything.
    static PixelRect area;
    getWindowContentRect(&area, elementEigenView);
    // The pictures drawn anew for the page, where the panel shows them.
    return drawTeachingPage(elementEigenView, client.right - client.left, client.bottom - client.top, [] {
        for (int16_t shown = 0; shown < shownCount(); ++shown) drawModeImage(shown, area);
    });
}

void redrawElementEigenView() {
    if (!elementEigenView) return;
    PixelRect client, area;
    getWindowContentRect(&area, elementEigenView);
    // Drawing goes to the off-screen image between this call and endTeachingPicture, so the panel
    // shows finished pictures without flicker. If it cannot start, nothing has been changed yet.
    if (!beginTeachingPicture(&panelImage, elementEigenView, &client)) return;
    // The first case that fits wins: a failed solution shows its message whatever method is
    // chosen.
    if (eigenView.elementMode && elementEigenSolution().status != eigenSolved) drawEigenViewMessage(area);
    else if (eigenView.elementMode && eigenView.renderMethod == eigenSummary) drawEigenSummary(area);
    else if (eigenView.elementMode && eigenView.renderMethod == eigenTextListing) drawEigenTextListing(area);
    else
        for (int16_t shown = 0; shown < shownCount(); ++shown) drawModeImage(shown, area);
    if (eigenView.pendingHint >= 0 && eigenView.pendingHint <= eigenDragGap) {
        static const char* const hints[] = {"Drag the mouse to move the image.", "Drag the mouse to rotate the image.",
                                            "Drag the mouse to adjust the gap."};
        selectRedPenBrushAndText();
        drawTextAt(area.left + 10, area.top + 20, hints[eigenView.pendingHint]);
        eigenView.pendingHint = -1;
    }
    endTeachingPicture(&panelImage, elementEigenView, client, area.top);
    // The picture just copied covers the old box: the box goes on it again.
    eigenView.tip.drawn = 0;
    if (eigenView.tip.shown && isPictureMethod()) showEigenvectorTip();
}

bool isEigenModeCellDrawn(int16_t shown) {
    if (shown < 0 || shown >= shownCount()) return false;
    // A picture hidden by the filter keeps its place in the grid, so the others do not move when
    // the box is ticked.
    return !eigenView.zeroEigenvaluesOnly || std::fabs(modeEigenvalue(modeOfShown(shown))) < 1e-20;
}

std::vector<int32_t> layoutEigenTextListing(const std::vector<uint8_t>& expanded, int32_t dofCount) {
    const int32_t rowHeight = 15, lineGap = 7;
    std::vector<int32_t> y;
    int32_t at = 0;
    for (uint8_t open : expanded) {
        // Three modes with the second open and 12 DOFs start at 0, 22 and 74, since the open one
        // adds two rows of 15, and the last entry is the total height 96. The result thus has one
        // entry more than there are modes.
        y.push_back(at);
        at += rowHeight + lineGap;
        if (open) at += rowHeight * ((dofCount + 7) / 8);
    }
    y.push_back(at);
    return y;
}

void startElementEigenView() {
    if (elementEigenView) return;
    // Taken at the start, so the partial sums are drawn to the scale of the model's deformed
    // shape. If it is not positive, eigenSuperposedNodePosition works one out at its first use.
    eigenView.distortionFactor = getDistortionFactor();
    collectAnalysisElements();
    if (modelTables.elementCount < 1) {
        showNotice("Element properties should be assigned for display of eigen image!");
        return;
    }
    // Picks left from before would otherwise take part in the selection this view solves.
    for (int32_t e = 0; e < modelTables.elementCount; ++e) modelTables.elementTable[e]->selected = 0;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->index = i;
    setAnalysisKindParameters(analysisSettings.activeAnalysisKind, &analysisSettings.analysisFamily,
                              &analysisSettings.modelClass);
    resetElementEigenViewSettings();
    eigenView.elementMode = 1;
    // 0 overrides the reset's value and lets prepareEigenModeImages choose the columns from the
    // number of modes.
    eigenView.columnCount = 0;
    eigenView.baseProjectionScale = ViewState.mainScale;
    copyMainViewToPictures();
    leaveCurrentCommand(eigenCommand);
    setRunningCommand(eigenCommand);
    savedTool = toolState[wordCurrentTool];
    elementEigenView = createPlacedDialog(eigenPanelTemplate, "Eigen Modes", &anchorParentTopRight, eigenPanelProc);
    if (!elementEigenView) {
        finishCommandExit();
        return;
    }
    setScaleBar(eigenDrawingScaleBar, eigenView.drawingScale);
    setScaleBar(eigenDeformationScaleBar, eigenView.deformationScale);
    checkRadioButton(elementEigenView, eigenWireframeRadio, eigenSummaryRadio, eigenWireframeRadio);
    toolState[wordCurrentTool] = toolSelectSurfaceElement;
    // The controls are set up after the solution, because what can be ticked depends on whether
    // there is one.
    prepareEigenModeImages();
    setUpPanelControls();
    updateTeachingMenus();
    redrawElementEigenView();
}

void refreshEigenViewSelection() {
    if (!elementEigenView || !eigenView.elementMode) return;
    // The old modes are gone after this, so the animation, the colour buffers and the box's scroll
    // position are all put back, as they refer to modes and rows of the earlier selection.
    prepareEigenModeImages();
    showContributionItemForZeros();
    eigenView.animatedMode = eigenView.lastAnimatedMode = -1;
    eigenView.pixelColours.clear();
    eigenView.tip.firstRow = 0;
    eigenView.tip.columnCount = 1;
    eigenView.tip.capacity = 10;
    eigenView.tip.shown = 0;
    selectColumnComboItem();
    prepareModeContours();
    redrawElementEigenView();
}

intptr_t showModeCountDialog() {
    return runModalDialog(modeCountDialogTemplate, programFrameWindow(), modeCountDialogProc);
}

bool eigenvectorTipRows(EigenvectorTipRows* rows) {
    EigenvectorTipRows unused;
    // A caller that only wants to know whether the box would show may pass null.
    if (!rows) rows = &unused;
    if (!elementEigenView || eigenView.modeCount <= 0 || !eigenView.tip.shown) return false;
    const int32_t px = eigenView.tip.pointer[0], py = eigenView.tip.pointer[1];
    int16_t shown = modeCellAt(px, py);
    if (shown < 0) return false;
    rows->mode = modeOfShown(shown);
    rows->highlightFirst = rows->highlightCount = 0;
    // The node within 2 pixels of the pointer has its rows lit.
    bool found = false;
    forEachPictureNode([&](const Node* node) {
        double at[2];
        // The first node found in the picture's order wins when several lie within reach. The
        // position is taken at the current phase, so the node is found where it is drawn.
        if (found || !eigenModeNodePosition(rows->mode, shown, node, eigenModePhase(shown), at)) return;
        if (std::fabs(at[0] - px) > 2.0 || std::fabs(at[1] - py) > 2.0) return;
        int32_t first, count;
        nodeRows(node, &first, &count);
        // A node without free equations has no rows to light, and the search goes on.
        if (count <= 0) return;
        found = true;
        rows->highlightFirst = first, rows->highlightCount = count;
    });
    if (!found) {
        // Away from the nodes the pointer must lie on a plane element of the picture.
        bool inside = false, planes = false;
        forEachPictureElement([&](const Element* element) {
            if (inside || !isColouredPlane(element)) return;
            planes = true;
            double corners[8][3], natural[3], point[3] = {(double)px, (double)py, 0.0};
            for (int16_t i = 0; i < element->nodeCount; ++i) {
                eigenModeNodePosition(rows->mode, shown, element->nodes[i], eigenModePhase(shown), corners[i]);
                // Corners and pointer are compared flat on the screen, so the depth is taken out.
                corners[i][2] = 0.0;
            }
            inside = locatePointInPlaneNodes(corners, element->nodeCount, point, natural);
        });
        // Holds only for pictures with plane elements. Where there are none, as with solids or
        // lines, the box shows anywhere in the cell.
        if (planes && !inside) return false;
    }
    const int32_t dofs = modeLength(rows->mode), capacity = eigenView.tip.capacity;
    if (dofs < capacity) {
        rows->first = 0, rows->count = dofs;
    } else {
        // The window of rows is moved just enough to take in the lit ones: with 40 rows, 10 shown
        // from row 0 and rows 12 to 14 lit, it starts at 14 - 10 + 1 = 5.
        rows->first = std::clamp<int32_t>(eigenView.tip.firstRow, 0, dofs - capacity), rows->count = capacity;
        if (rows->highlightCount > 0) {
            int32_t last = rows->highlightFirst + rows->highlightCount - 1;
            if (rows->highlightFirst < rows->first) rows->first = rows->highlightFirst;
            else if (last > rows->first + capacity - 1) rows->first = last - capacity + 1;
        }
    }
    PixelRect area;
    getWindowContentRect(&area, elementEigenView);
    // 137 is the height of ten rows, 10 x 12 + 17; more rows go into further columns and not
    // below. The box stands right of and below the pointer and changes sides where the area has no
    // room.
    int32_t height = rows->count > 9 ? 137 : rows->count * 12 + 17, width = eigenView.tip.columnCount * 62 + 1;
    int32_t left = area.right - (width + px + 12) >= 1 ? px + 12 : px - 12 - width;
    int32_t top = area.bottom - (height + py + 10) >= 1 ? py + 10 : py - 10 - height;
    rows->box = PixelRect{left, top, left + width, top + height};
    return true;
}

bool scrollEigenvectorTip(int16_t key) {
    if (!elementEigenView || eigenView.modeCount <= 0) return false;
    int16_t mode = eigenView.tip.shown ? modeOfShown(std::max<int16_t>(modeCellAt(eigenView.tip.pointer[0], eigenView.tip.pointer[1]), 0)) : 0;
    const int32_t dofs = modeLength(mode);
    auto& tip = eigenView.tip;
    // All rows fit already, so there is nothing to scroll or widen.
    if (dofs < tip.capacity) return false;
    bool widened = false;
    if (key == 1 || key == 2) {
        // Keys 1 and 2 first widen the box, a column at each press, and move by ten rows only once
        // it has three columns. With 25 rows two presses make three columns; then all fit and
        // further keys do nothing.
        if (dofs > tip.capacity && tip.columnCount < 3) {
            ++tip.columnCount;
            tip.capacity = (int16_t)(10 * tip.columnCount);
            tip.lastFirstRow = 55536;
            widened = true;
        } else if (key == 1) {
            tip.firstRow = (int16_t)std::max(tip.firstRow - 10, 0);
        } else {
            tip.firstRow = (int16_t)std::max(std::min(tip.firstRow + 10, dofs - tip.capacity), 0);
        }
    } else if (key == 3) {
        if (tip.firstRow > 0) --tip.firstRow;
    } else if (key == 4) {
        if (tip.firstRow < dofs - tip.capacity) ++tip.firstRow;
    }
    // No change of the first row means no redraw, and false tells the caller so. A widened box is
    // drawn in any case, as its size is new.
    if (!widened && tip.firstRow == (int16_t)tip.lastFirstRow) return false;
    tip.lastFirstRow = (uint16_t)tip.firstRow;
    redrawElementEigenView();
    return true;
}

bool eigenSuperposedNodePosition(const Node* node, double out[3]) {
    const ElementEigenSolution& E = elementEigenSolution();
    if (!node || !eigenView.elementMode || eigenView.animatedMode < 0 || !E.coefficientsComputed) return false;
    for (int k = 0; k < 3; ++k) out[k] = node->coordinates[k];
    double factor = eigenView.distortionFactor;
    // Worked out from the full sum and then kept, so each partial sum is drawn to one scale and
    // the shapes approach the solution as modes are added.
    if (!(factor > 0.0)) {
        // No deformed shape has set the model's factor: the whole sum, the solution, is
        // drawn with its largest translation at 8 % of the selection's diagonal.
        double largest = 0.0;
        forEachPictureNode([&](const Node* n) {
            double sum = 0.0;
            for (int16_t c = 0; c < 3; ++c) {
                double u = 0.0;
                for (size_t mode = 0; mode < E.modeCombinationCoefficients.size() && mode < (size_t)eigenView.modeCount; ++mode)
                    u += E.modeCombinationCoefficients[mode] * modeAxisTranslation((int16_t)mode, n, c);
                sum += u * u;
            }
            largest = std::max(largest, std::sqrt(sum));
        });
        // A solution without movement gives 0, which draws the model undeformed and lets this be
        // tried again at the next call.
        factor = largest > 1e-300 ? 0.08 * eigenView.selectionDiagonal / largest : 0.0;
        eigenView.distortionFactor = factor;
    }
    // The animated mode is included: mode 2 adds the first three modes, each times its
    // coefficient.
    for (int16_t mode = 0; mode <= eigenView.animatedMode && mode < (int16_t)E.modeCombinationCoefficients.size(); ++mode)
        for (int16_t c = 0; c < 3; ++c)
            out[c] += factor * E.modeCombinationCoefficients[(size_t)mode] * modeAxisTranslation(mode, node, c);
    return true;
}
