// The deformed shape display and its "Deformed Shape Animation" dialog.
// LEAST: the rigid-body exclusion of displayed parts
// and the line-model scale are still to come. Frame members of line models are drawn on
// their elastic lines.
#include "results/deformed_shape.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/elements/bar_anchor_elements.h"
#include "analysis/recovery/node_vectors.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/records/load_combinations.h"
#include "attributes/records/property_kinds.h"
#include "attributes/windows/multi_load_view.h"
#include "attributes/windows/point_graph.h"
#include "graphics/rendering/curve_drawing.h"
#include "graphics/views/display_filters.h"
#include "graphics/rendering/element_drawing.h"
#include "graphics/rendering/face_rasteriser.h"
#include "graphics/rendering/face_shading.h"
#include "graphics/rendering/lit_colours.h"
#include "graphics/rendering/colour_maps.h"
#include "graphics/rendering/gl_frame.h"
#include "graphics/rendering/gl_hidden_lines.h"
#include "graphics/rendering/gl_model_redraw.h"
#include "graphics/rendering/model_line_redraws.h"
#include "graphics/rendering/scene_rendering.h"
#include "graphics/rendering/stereo_pairs.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/hidden_lines.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_aids.h"
#include "graphics/views/view_navigation.h"
#include "graphics/views/view_projection.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_setup.h"
#include "model/result_area_reader.h"
#include "model/result_area_writer.h"
#include "model/result_groups.h"
#include "model/stage_table.h"
#include "model/stage_view_marks.h"
#include "model/stage_window.h"
#include "model/work_lists.h"
#include "platform/device_contexts.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/memory_blocks.h"
#include "platform/notices.h"
#include "results/animation_files.h"
#include "results/animation_player.h"
#include "results/diagram_scale.h"
#include "results/member_diagrams.h"
#include "results/multi_step_view.h"
#include "results/result_items.h"
#include "results/result_menus.h"
#include "results/result_steps.h"
#include "results/result_windows.h"
#include "results/sections_isosurfaces.h"
#include "session/running_command.h"
#include "session/view_requests.h"
#include "shell/dialog_procedures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <set>
#include <unordered_map>
#include <vector>

DeformedShapeSettingsRecord DeformedShapeSettings = {1, 100, 1, 4, 0, 0, 1, 20, 0, -1.0};
int16_t deformedShapeSource = 0;
uint8_t modelDeformed = 0;
uint8_t displacementsStale = 1;
double deformationMagnitude = 0.0;
double rigidBodyDisplacement[3] = {};
char deformedShapeCaption[64] = "";

namespace {

std::vector<double> keptCoordinates;      // three per node of the table, undeformed
std::vector<double> nodeDisplacements;    // three per node of the table
std::vector<double> nodeRotations;        // three per node (about X, Y, Z), for the frame members' slopes
// The shown displacements are a mode's (no member loads bend it).
bool displacementsOfMode = false;
// The factor and rigid-body reference the nodes were last moved by: the frame members
// lay their elastic lines from where the nodes stood.
double movedFactor = 0.0;
// The nodes stand where applyDeformedShape moved them for one picture.
bool movedForPicture = false;
double movedReference[3] = {};
int16_t savedDisplayMode = displayWireframe;

int translationCount() {
    int n = analysisSetup.dofLayout.translationEnd - analysisSetup.dofLayout.firstTranslation;
    return n < 1 ? 0 : n > 3 ? 3 : n;
}

// The rotations of a node's DOF values u (n of them) into its three rotation slots: a
// plane frame's one rotation turns about Z.
void addNodeRotations(int32_t i, const double* u, int16_t n, double factor) {
    const DofLayout& layout = analysisSetup.dofLayout;
    int count = layout.rotationEnd - layout.firstRotation;
    if (count <= 0 || nodeRotations.size() < (size_t)(i + 1) * 3) return;
    for (int k = 0; k < count && k < 3; ++k) {
        int32_t at = layout.firstRotation + k;
        if (at < n) nodeRotations[(size_t)i * 3 + (count == 1 ? 2 : k)] += factor * u[at];
    }
}

void clearNodeMotions() {
    nodeDisplacements.assign((size_t)modelTables.nodeCount * 3, 0.0);
    nodeRotations.assign((size_t)modelTables.nodeCount * 3, 0.0);
    displacementsOfMode = false;
}

// Adds factor x the node DOF values of the loaded displacement block into the table.
bool addStoredDisplacements(double factor) {
    int32_t count = 0;
    if (!loadResultComponent(nodalDisplacementGroup(), 0, 1, evaluateStoredComponent, &count)) return false;
    int t = translationCount();
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* node = modelTables.nodeTable[i];
        if (node->dofCount <= 0) continue;
        // Turned as a whole: a node solved in its support's axes stores its values in them.
        double u[16];
        const int16_t stored = storedNodeValueCount(node);
        int16_t n = stored < 16 ? stored : (int16_t)16;
        getStoredNodeValuesInGlobalAxes(node, storedNodeValueStart(node, i), count, n, u);
        for (int k = 0; k < t; ++k) {
            int32_t at = analysisSetup.dofLayout.firstTranslation + k;
            if (at < n) nodeDisplacements[(size_t)i * 3 + k] += factor * u[at];
        }
        addNodeRotations(i, u, n, factor);
    }
    return true;
}

}  // namespace

void resetDeformedShapeSettings() {
    DeformedShapeSettings = {1, 100, 1, 4, 0, 0, 1, 20, 0, -1.0};
    deformedShapeShown = modelDeformed = deformedOverlayOn = 0;
    displacementsStale = 1;
    DisplayScaleFactors.automaticDeformationScale = 0.0;
    keptCoordinates.clear();
    movedFactor = 0.0;
    movedForPicture = false;
}

bool areMembersOnElasticLines() {
    return movedFactor != 0.0 && DisplayMode == displayDeformedShape && isLineElementModel();
}

double getDistortionFactor() {
    return DisplayScaleFactors.automaticDeformationScale * DisplayScaleFactors.deformedFineFactor *
           DisplayScaleFactors.deformedStepFactor;
}

void saveNodeCoordinates() {
    keptCoordinates.resize((size_t)modelTables.nodeCount * 3);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        for (int k = 0; k < 3; ++k) keptCoordinates[(size_t)i * 3 + k] = modelTables.nodeTable[i]->coordinates[k];
}

void restoreNodeCoordinates() {
    if (!modelDeformed) return;
    // A table that changed since the coordinates were kept is not written over.
    if (keptCoordinates.size() != (size_t)modelTables.nodeCount * 3) return;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        for (int k = 0; k < 3; ++k) modelTables.nodeTable[i]->coordinates[k] = keptCoordinates[(size_t)i * 3 + k];
    modelDeformed = 0;
    movedFactor = 0.0;
}

void withNodesAtTheirOwnPlaces(void (*work)()) {
    const bool moved = modelDeformed && keptCoordinates.size() == (size_t)modelTables.nodeCount * 3;
    auto swapPlaces = [] {
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            for (int k = 0; k < 3; ++k) std::swap(modelTables.nodeTable[i]->coordinates[k], keptCoordinates[(size_t)i * 3 + k]);
    };
    if (moved) swapPlaces();
    work();
    if (moved) swapPlaces();
}

bool computeNodalDisplacements(int16_t) {
    if (!isSolutionAvailable()) return false;
    clearNodeMotions();
    if (!isLinearLoadCombinationMode()) return loadCurrentResultStep() && addStoredDisplacements(1.0);
    const ResultStepList& cases = resultArea.resultStepCatalogue[combinationStepList];
    int32_t kept = currentResultStep;
    bool sound = true;
    for (int16_t c = 0; c < attributeSetTables.loadCombinationCount && c < cases.count && sound; ++c) {
        const LoadCombination* lc = attributeSetTables.loadCombinations[c];
        if (!lc || !lc->shownInView) continue;
        sound = loadResultStep(combinationStepList, c) && addStoredDisplacements(lc->viewFactor);
    }
    currentResultStep = kept;
    return sound;
}

bool takeLoadedStepDisplacements() {
    clearNodeMotions();
    return addStoredDisplacements(1.0);
}

void takeDofVectorDisplacements(const double* values, int32_t count, double factor) {
    clearNodeMotions();
    displacementsOfMode = true;
    int t = translationCount();
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* node = modelTables.nodeTable[i];
        if (node->dofCount <= 0 || node->firstDof < 0) continue;
        double stored[16] = {}, u[16];
        int16_t n = node->dofCount < 16 ? node->dofCount : (int16_t)16;
        for (int16_t k = 0; k < n; ++k)
            stored[k] = node->firstDof + k < count ? values[node->firstDof + k] : 0.0;
        if (isStructuralAnalysis()) turnNodeValuesToGlobalAxes(node, stored, n, u);
        else std::copy(stored, stored + n, u);
        for (int k = 0; k < t; ++k) {
            int32_t at = analysisSetup.dofLayout.firstTranslation + k;
            if (at < n) nodeDisplacements[(size_t)i * 3 + k] = factor * u[at];
        }
        addNodeRotations(i, u, n, factor);
    }
}

void getNodeDisplacement(int32_t i, double out[3]) {
    for (int k = 0; k < 3; ++k)
        out[k] = (size_t)i * 3 + k < nodeDisplacements.size() ? nodeDisplacements[(size_t)i * 3 + k] : 0.0;
}

void accumulateDisplacementRange(double maximum[3], double minimum[3]) {
    bool any = false;
    int t = translationCount();
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        if (modelTables.nodeTable[i]->dofCount <= 0) continue;
        any = true;
        double d[3];
        getNodeDisplacement(i, d);
        for (int k = 0; k < t; ++k) {
            if (d[k] > maximum[k]) maximum[k] = d[k];
            if (d[k] < minimum[k]) minimum[k] = d[k];
        }
    }
    if (any) return;
    for (int k = 0; k < 3; ++k) {
        if (maximum[k] < 0) maximum[k] = 0;
        if (minimum[k] > 0) minimum[k] = 0;
    }
}

void computeAutoDistortionScale(double maximum[3], double minimum[3]) {
    computeNodeExtents();
    double extent = 0;
    for (int k = 0; k < 3; ++k) extent = std::fmax(extent, modelExtents[1][k] - modelExtents[0][k]);
    double sum = 0;
    for (int k = 0; k < 3; ++k) {
        if (maximum[k] < -1e28) maximum[k] = minimum[k] = 0;   // a component nothing took part in
        rigidBodyDisplacement[k] = !DeformedShapeSettings.excludeRigidBody ? 0.0
                                   : minimum[k] > 0                        ? minimum[k]
                                   : maximum[k] < 0                        ? maximum[k]
                                                                           : 0.0;
        if (maximum[k] < 0) maximum[k] = 0;
        if (minimum[k] > 0) minimum[k] = 0;
        sum += (maximum[k] - minimum[k]) * (maximum[k] - minimum[k]);
    }
    deformationMagnitude = std::sqrt(sum);
    DisplayScaleFactors.automaticDeformationScale = deformationMagnitude < 1e-29 ? 0.0 : 0.2 * extent / deformationMagnitude;
}

void prepareDeformedShape(int16_t component) {
    if (!displacementsStale) return;
    double maximum[3] = {-1e29, -1e29, -1e29}, minimum[3] = {1e29, 1e29, 1e29};
    int32_t kept = currentResultStep;
    bool stepped = false;
    for (int16_t list : {transientStepList, dynamicStepList, nonlinearStepList, stageStepList}) {
        const ResultStepList& steps = resultArea.resultStepCatalogue[list];
        if (steps.count <= 0) continue;
        stepped = true;
        for (int32_t s = 0; s < steps.count; ++s) {
            // Stages that keep their steps list them under the stage.
            const ResultStepList* sub = steps.nested ? &steps.nested[s] : nullptr;
            for (int32_t k = 0; k < (sub ? sub->position : 1); ++k) {
                bool read = sub ? k < sub->count && sub->offsets[k] > 0 && loadResultStepOf(*sub, k)
                                : steps.offsets[s] > 0 && loadResultStep(list, s);
                if (!read) continue;
                nodeDisplacements.assign((size_t)modelTables.nodeCount * 3, 0.0);
                if (addStoredDisplacements(1.0)) accumulateDisplacementRange(maximum, minimum);
            }
        }
        loadResultStep(list, kept < steps.count ? kept : 0);
        break;
    }
    if (computeNodalDisplacements(component) && !stepped) accumulateDisplacementRange(maximum, minimum);
    computeAutoDistortionScale(maximum, minimum);
    if (DisplayScaleFactors.automaticDeformationScale > 1e-6) displacementsStale = 0;
}

namespace {

struct MovedAnchorEnd {
    Node* node;
    double displacement[3];
};

// An anchor end inside an element has no displacement of its own: it moves with the
// element's nodes by the element's shape functions there, taken before any node moves.
std::vector<MovedAnchorEnd> hostedAnchorEndDisplacements() {
    std::vector<MovedAnchorEnd> ends;
    if (!analysisSetup.anchorsPresent) return ends;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        const Curve* curve = modelTables.curveTable[c];
        if (curve->lineElementCount != 1 || curve->nodeCount < 2 || !isAnchorElement(curve->lineElements[0])) continue;
        const AnchorAttachment* record = curve->lineElements[0]->anchorAttachment;
        for (int16_t end = 0; record && end < 2; ++end) {
            const Element* host = record->hosts[end];
            Node* node = curve->nodes[end == 0 ? 0 : curve->nodeCount - 1];
            double weights[anchorEndNodeLimit];
            if (!host || node->dofCount > 0 || !evaluateAnchorHostShapeFunctions(record, end, weights)) continue;
            MovedAnchorEnd moved{node, {0, 0, 0}};
            for (int32_t k = 0; k < host->nodeCount; ++k) {
                double d[3];
                getNodeDisplacement(host->nodes[k]->index, d);
                for (int i = 0; i < 3; ++i) moved.displacement[i] += weights[k] * d[i];
            }
            ends.push_back(moved);
        }
    }
    return ends;
}

}  // namespace

namespace {

// Every node that has a displacement moved by the factor from where it stands, less the
// rigid-body displacement when that is to be left out.
void moveNodesByFactor(double f, bool lessRigidBody) {
    int t = translationCount();
    movedFactor = f;
    for (int k = 0; k < 3; ++k) movedReference[k] = lessRigidBody && k < t ? rigidBodyDisplacement[k] : 0.0;
    std::vector<MovedAnchorEnd> anchorEnds = hostedAnchorEndDisplacements();
    for (const MovedAnchorEnd& end : anchorEnds)
        for (int k = 0; k < t; ++k) {
            double reference = lessRigidBody ? rigidBodyDisplacement[k] : 0.0;
            end.node->coordinates[k] += f * (end.displacement[k] - reference);
        }
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* node = modelTables.nodeTable[i];
        if (node->dofCount <= 0) continue;
        double d[3];
        getNodeDisplacement(i, d);
        for (int k = 0; k < t; ++k) {
            double reference = lessRigidBody ? rigidBodyDisplacement[k] : 0.0;
            node->coordinates[k] += f * (d[k] - reference);
        }
    }
}

}  // namespace

void displaceNodesToDeformedShape() {
    if (modelDeformed) return;
    moveNodesByFactor(getDistortionFactor(), DeformedShapeSettings.excludeRigidBody);
    modelDeformed = 1;
}

void applyDeformedShape(uint8_t flag, bool on) {
    if (on) {
        // Nodes the deformed display moved already stand where they are drawn.
        if (!flag || modelDeformed || modelTables.nodeCount == 0) return;
        saveNodeCoordinates();
        moveNodesByFactor(getDistortionFactor(), DeformedShapeSettings.excludeRigidBody);
        modelDeformed = 1;
        movedForPicture = true;
        return;
    }
    if (!movedForPicture) return;
    movedForPicture = false;
    restoreNodeCoordinates();
}

namespace {

// The moved model in a rendering other than the wire frame; false for the wire frame and
// unknown codes, which the element edges draw.
bool renderDeformedModel(int16_t rendering) {
    switch (rendering) {
    case 2: renderShadedView(); return true;
    case 3: {
        uint8_t kept = translucentOn;
        translucentOn = 1;
        renderShadedView();
        translucentOn = kept;
        return true;
    }
    case 6:
        if (drawGreenhouseLinePicture(1) || drawGreenhouseFramePictureGl(0, 1)) return true;
        openGlOn ? renderModelWithOpenGl(1, 1) : redrawModelHiddenLine(true);
        return true;
    case 11: openGlOn ? renderModelWithOpenGl(4, 1) : redrawModelFacePass(true); return true;
    case 16: renderShadedViewWithLineOverlay(); return true;
    default: return false;
    }
}

}  // namespace

namespace {

// On screen the elastic line is sampled every this many pixels of the member.
constexpr double elasticLinePixels = 4.0;
constexpr int32_t elasticLineSampleLimit = 2000;

// A frame member of a line model on its elastic line: its undeformed axis (the moved
// nodes less their moves) plus the factor times the deflection along it; false when the
// member is no numbered frame, which is then drawn straight.
bool drawElasticLineMember(const Element* e, const std::unordered_map<const Node*, int32_t>& places) {
    if (!isLineElementModel() || !e || e->nodeCount != 2 || e->lineElementNumber < 0 || !isFrameProperty(e, 1))
        return false;
    if (movedFactor == 0.0) return false;
    double d[2][3], rho[2][3], base[2][3];
    for (int end = 0; end < 2; ++end) {
        const Node* n = e->nodes[end];
        auto place = places.find(n);
        if (place == places.end()) return false;
        getNodeDisplacement(place->second, d[end]);
        for (int k = 0; k < 3; ++k) {
            size_t at = (size_t)place->second * 3 + k;
            rho[end][k] = at < nodeRotations.size() ? nodeRotations[at] : 0.0;
            base[end][k] = n->coordinates[k] - movedFactor * (d[end][k] - movedReference[k]);
        }
    }
    double a[3], b[3];
    projectPointToScreen(base[0], a, 2);
    projectPointToScreen(base[1], b, 2);
    double pixels = std::hypot(b[0] - a[0], b[1] - a[1]);
    int32_t samples = std::clamp((int32_t)(pixels / elasticLinePixels) + 1, (int32_t)2, elasticLineSampleLimit);
    double L = 0.0;
    for (int k = 0; k < 3; ++k) L += (base[1][k] - base[0][k]) * (base[1][k] - base[0][k]);
    L = std::sqrt(L);
    // The member's axes and length are those of its undeformed place: the end nodes stand
    // there while the line is computed.
    double moved[2][3];
    for (int end = 0; end < 2; ++end)
        for (int k = 0; k < 3; ++k) moved[end][k] = e->nodes[end]->coordinates[k], e->nodes[end]->coordinates[k] = base[end][k];
    std::vector<double> line((size_t)(samples + 1) * 3);
    bool sound = true;
    for (int32_t s = 0; s <= samples && sound; ++s)
        sound = computeMemberElasticLine(e->lineElementNumber, d, rho, !displacementsOfMode, L * s / samples,
                                         &line[(size_t)s * 3], nullptr);
    for (int end = 0; end < 2; ++end)
        for (int k = 0; k < 3; ++k) e->nodes[end]->coordinates[k] = moved[end][k];
    if (!sound) return false;
    for (int32_t s = 0; s <= samples; ++s) {
        double t = (double)s / samples, point[3], screen[3];
        for (int k = 0; k < 3; ++k)
            point[k] = base[0][k] + t * (base[1][k] - base[0][k]) + movedFactor * (line[(size_t)s * 3 + k] - movedReference[k]);
        projectPointToScreen(point, screen, 2);
        if (s == 0) moveToPoint((int32_t)screen[0], (int32_t)screen[1]);
        else lineToPoint((int32_t)screen[0], (int32_t)screen[1]);
    }
    return true;
}

}  // namespace

double largestElasticLineMotion(int32_t parts) {
    if (!isLineElementModel() || parts < 1) return 0.0;
    std::unordered_map<const Node*, int32_t> places;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) places[modelTables.nodeTable[i]] = i;
    double largest = 0.0;
    for (int32_t i = 0; i < modelTables.elementCount; ++i) {
        const Element* e = modelTables.elementTable[i];
        if (!e || e->nodeCount != 2 || e->lineElementNumber < 0 || !isFrameProperty(e, 1)) continue;
        double d[2][3], rho[2][3], L = 0.0;
        bool placed = true;
        for (int end = 0; end < 2 && placed; ++end) {
            auto place = places.find(e->nodes[end]);
            if (place == places.end()) placed = false;
            else getNodeDisplacement(place->second, d[end]);
            for (int k = 0; placed && k < 3; ++k) {
                size_t at = (size_t)place->second * 3 + k;
                rho[end][k] = at < nodeRotations.size() ? nodeRotations[at] : 0.0;
            }
        }
        if (!placed) continue;
        for (int k = 0; k < 3; ++k) L += std::pow(e->nodes[1]->coordinates[k] - e->nodes[0]->coordinates[k], 2);
        L = std::sqrt(L);
        for (int32_t s = 0; s <= parts; ++s) {
            double v[3];
            if (!computeMemberElasticLine(e->lineElementNumber, d, rho, false, L * s / parts, v, nullptr)) break;
            largest = std::max(largest, std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
        }
    }
    return largest;
}

namespace {

// Trusses and anchors straight between their moved end nodes, frames of line models on
// their elastic lines.
void drawMovedLineElements() {
    std::unordered_map<const Node*, int32_t> places;
    if (isLineElementModel() && movedFactor != 0.0)
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) places[modelTables.nodeTable[i]] = i;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        const Curve* curve = modelTables.curveTable[c];
        if (curve && analysisSettings.staged && !isCurveShownInStageView(curve)) continue;
        for (int16_t k = 0; curve && k < curve->lineElementCount; ++k) {
            const Element* e = curve->lineElements[k];
            if (!e || e->nodeCount < 2 || !e->nodes[0] || !e->nodes[e->nodeCount - 1]) continue;
            if (drawElasticLineMember(e, places)) continue;
            const double* a = e->nodes[0]->screenCoordinates;
            const double* b = e->nodes[e->nodeCount - 1]->screenCoordinates;
            // An anchor runs between its curve's ends; its element may list a host's nodes.
            if (isAnchorElement(e) && curve->nodeCount >= 2)
                a = curve->nodes[0]->screenCoordinates, b = curve->nodes[curve->nodeCount - 1]->screenCoordinates;
            moveToPoint((int32_t)a[0], (int32_t)a[1]);
            lineToPoint((int32_t)b[0], (int32_t)b[1]);
        }
    }
}

// The elements of the meshes a staged model's stage view leaves out: the displacements
// shown are those of one stage.
std::set<const Element*> elementsOutOfStageView() {
    std::set<const Element*> out;
    if (!analysisSettings.staged) return out;
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* mesh = modelTables.surfaceMeshTable[m];
        if (mesh && !mesh->shown) out.insert(mesh->elements, mesh->elements + mesh->elementCount);
    }
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* mesh = modelTables.volumeMeshTable[v];
        if (mesh && !mesh->shown) out.insert(mesh->elements, mesh->elements + mesh->elementCount);
    }
    return out;
}

// The element edges of the mesh where its nodes are projected, every one of them whatever
// the meshes' display switches but for the stage view's, in the pen of the colour code.
void drawElementWireFrame(int16_t colour) {
    selectDeformedShapePen(colour);
    const std::set<const Element*> out = elementsOutOfStageView();
    for (int32_t i = 0; i < modelTables.elementCount; ++i) {
        Element* e = modelTables.elementTable[i];
        if (e->nodeCount < 3 || isAnchorElement(e) || out.count(e)) continue;
        int16_t kind = analysisSettings.activeAnalysisKind;
        if (kind == elementSolid) drawSolidElementEdges(e, false);
        else drawPlanarElementOutline(e);
    }
    drawMovedLineElements();
}

void selectShapeImagePens(int16_t colour) {
    switch (colour) {
    case 2: selectBluePenBrushAndText(); break;
    case 3: selectRedPenBrushAndText(); break;
    case 4: selectGreyPenBrushAndText(); break;
    default: selectBlackPenBrushAndText(); break;
    }
}

// One shape as a whole picture in the view image: the wire frame, the hidden lines and the
// outline are the shape's edges alone in its pens, so that the tint works on the pen's own
// colour; the other renderings are the model's own.
void drawShapeImage(int16_t rendering, int16_t colour) {
    bool edges = rendering == 6 || rendering == 11;
    if (rendering != 1 && !edges) {
        if (renderDeformedModel(rendering)) return;
        beginViewDrawing(&ViewCanvas, true);
        endViewDrawing(&ViewCanvas);
        return;
    }
    beginViewDrawing(&ViewCanvas, true);
    projectVisibleNodesToScreen();
    selectShapeImagePens(colour);
    if (edges && openGlOn) {
        // The face list is built anew in either shape: its element centres do not move
        // with the nodes.
        beginGlFrame(1, 1);
        drawModelLinesWithOpenGl(rendering == 6 ? hiddenLineRemoved : hiddenLineOutline, 1);
        endGlFrame(nullptr, glFrameCopy);
        drawMovedLineElements();
        endViewDrawingKeepBuffer();
        return;
    }
    if (rendering == 1) drawSurfacesByAssignedPropertySet();
    else prepareRenderFacesForMode(true, rendering == 6 ? hiddenKindPlain : hiddenKindFold, true);
    drawMovedLineElements();
    endViewDrawing(&ViewCanvas);
}

bool isLineRendering(int16_t rendering) { return rendering == 1 || rendering == 6 || rendering == 11; }

// A pixel of either picture is empty where it shows the view's background (white on the
// light background); the others take their shape's tint, channels blue, green, red.
bool isEmptyShapePixel(const uint8_t* bgr) {
    const uint8_t rgb[3] = {bgr[2], bgr[1], bgr[0]};
    return isBackgroundColor(rgb);
}

void tintShapePixel(uint8_t* bgr, int16_t colour) {
    bool black = bgr[0] == 0 && bgr[1] == 0 && bgr[2] == 0;
    auto lighten = [](uint8_t c, double keep) { return (uint8_t)(255 - (255 - c) * keep); };
    switch (colour) {
    case 2:
        if (black) bgr[0] = 255;
        else bgr[1] = lighten(bgr[1], 0.6), bgr[0] = lighten(bgr[0], 0.3);
        break;
    case 3:
        if (black) bgr[2] = 255;
        else bgr[2] = lighten(bgr[2], 0.3);
        break;
    case 4:
        if (black) bgr[0] = bgr[1] = bgr[2] = 195;
        else for (int i = 0; i < 3; ++i) bgr[i] = lighten(bgr[i], 0.3);
        break;
    default: break;
    }
}

// The renderers clear the view: where their picture shows the background, the image the
// view had before is put back, so that the picture lies over it.
void layPictureOverImage(const uint8_t* before) {
    uint8_t* picture = captureViewPixels(&ViewCanvas);
    if (!picture || !before) {
        freeBlock(picture);
        return;
    }
    BitmapRef bitmap = ViewCanvas.bitmap;
    int32_t rowBytes = getBitmapStride(bitmap), width = getBitmapWidth(bitmap), height = getBitmapHeight(bitmap);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            int32_t at = x * 4 + y * rowBytes;
            if (isEmptyShapePixel(picture + at)) std::memcpy(picture + at, before + at, 4);
        }
    writeBitmapPixels(bitmap, picture, rowBytes * height);
    freeBlock(picture);
}

// The model where its nodes now stand, in a rendering of the deformed shape; the wire frame
// in the pen of the colour code. Over the view image as it is, or on a cleared view.
void drawModelInRendering(int16_t rendering, int16_t colour, bool over) {
    bool wire = rendering != 2 && rendering != 3 && rendering != 6 && rendering != 11 && rendering != 16;
    if (wire) {
        selectForegroundPen();
        beginViewDrawing(&ViewCanvas, !over);
        drawModelScene();
        projectAllNodesToScreen();
        drawElementWireFrame(colour);
        endViewDrawing(&ViewCanvas);
        return;
    }
    if (!over) {
        renderDeformedModel(rendering);
        return;
    }
    uint8_t* before = captureViewPixels(&ViewCanvas);
    int16_t keptTarget = OutputTarget;
    if (!isPrinting()) OutputTarget = outputToBitmap;
    renderDeformedModel(rendering);
    layPictureOverImage(before);
    freeBlock(before);
    OutputTarget = keptTarget;
    if (!isPrinting()) presentMainViewImage();
}

// The renderings whose kept old image becomes the undeformed model in later drawings.
bool drawsUnderlay(int16_t rendering) { return rendering == 1 || rendering == 3 || rendering == 6 || rendering == 11; }

// Puts the undeformed coordinates back. When a deformed shape is shown already and its old
// image is kept, the undeformed model is drawn once on the cleared view in the deformed
// shape's rendering, for the deformed shape to go over it. True when it drew.
bool drawUndeformedUnderlay() {
    restoreNodeCoordinates();
    const DeformedShapeSettingsRecord& s = DeformedShapeSettings;
    if (!deformedOverlayOn || !s.keepOldImage || !drawsUnderlay(s.deformedRendering)) return false;
    projectVisibleNodesToScreen();
    drawModelInRendering(s.deformedRendering, s.deformedColor, false);
    return true;
}

// With the old image kept, the deformed shape goes over what the view shows: the first time
// over the picture before it, later over the undeformed model.
void drawDeformedShapeOnly() {
    const DeformedShapeSettingsRecord& s = DeformedShapeSettings;
    // The displacements are those of the current stage: so are the objects drawn.
    if (stageViewMode != stageViewCurrent) {
        stageViewMode = stageViewCurrent;
        if (analysisSettings.staged) markObjectsShownForStageView();
        if (stageWindow) refreshStageWindow();
    }
    drawUndeformedUnderlay();
    deformedOverlayOn = 1;
    displaceNodesToDeformedShape();
    DisplayMode = displayDeformedShape;
    drawModelInRendering(s.deformedRendering, s.deformedColor, s.keepOldImage != 0);
    DisplayMode = displayDeformedShape;   // the renderers set their own mode
}

// The deformed picture in the view image mixed with the undeformed one, pixel by pixel,
// every row and column.
void mixDeformedShapeImages(const uint8_t* undeformed) {
    uint8_t* deformed = captureViewPixels(&ViewCanvas);
    BitmapRef bitmap = ViewCanvas.bitmap;
    if (!deformed || !undeformed) {
        freeBlock(deformed);
        return;
    }
    const DeformedShapeSettingsRecord& s = DeformedShapeSettings;
    int32_t rowBytes = getBitmapStride(bitmap), width = getBitmapWidth(bitmap), height = getBitmapHeight(bitmap);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* d = deformed + x * 4 + y * rowBytes;
            uint8_t u[3] = {undeformed[x * 4 + y * rowBytes], undeformed[x * 4 + y * rowBytes + 1],
                            undeformed[x * 4 + y * rowBytes + 2]};
            bool hasD = !isEmptyShapePixel(d), hasU = !isEmptyShapePixel(u);
            if (hasD) tintShapePixel(d, s.deformedColor);
            if (hasU) tintShapePixel(u, s.undeformedColor);
            if (!hasU || (hasD && isLineRendering(s.deformedRendering))) continue;
            for (int i = 0; i < 3; ++i)
                d[i] = !hasD || isLineRendering(s.undeformedRendering) ? u[i] : (uint8_t)std::min(255, d[i] + u[i]);
        }
    writeBitmapPixels(bitmap, deformed, rowBytes * height);
    freeBlock(deformed);
}

// Each shape drawn alone as a whole picture, the undeformed one first, then the two mixed.
// A printed page takes the deformed picture alone.
void drawMixedDeformedShape() {
    const DeformedShapeSettingsRecord& s = DeformedShapeSettings;
    int16_t keptTarget = OutputTarget;
    bool printing = isPrinting();
    if (!printing) OutputTarget = outputToBitmap;
    restoreNodeCoordinates();
    uint8_t* undeformed = nullptr;
    if (!printing) {
        drawShapeImage(s.undeformedRendering, s.undeformedColor);
        undeformed = captureViewPixels(&ViewCanvas);
    }
    deformedOverlayOn = 1;
    displaceNodesToDeformedShape();
    drawShapeImage(s.deformedRendering, s.deformedColor);
    DisplayMode = displayDeformedShape;   // the renderers set their own mode
    if (!printing) {
        mixDeformedShapeImages(undeformed);
        freeBlock(undeformed);
        OutputTarget = keptTarget;
        presentMainViewImage();
    }
}

// The shading codes of lit faces, opaque and translucent.
constexpr int16_t shadedFaceCode = 32760, translucentFaceCode = 32761;

bool isShadedRendering(int16_t rendering) { return rendering == 2 || rendering == 16; }
bool isFaceRendering(int16_t rendering) { return isShadedRendering(rendering) || rendering == 3; }
bool isEdgeRendering(int16_t rendering) { return rendering == 6 || rendering == 11; }

// The combined drawing's face list of one shape: the outer faces of the shown surfaces in
// screen space, with lit vertex normals for a shading, bare as the hidden-line pictures
// build them otherwise. A wire frame has none: its lines hide nothing.
RenderFaceListRecord buildShapeFaces(int16_t rendering) {
    bool lit = isFaceRendering(rendering);
    projectAllNodesToScreen();
    if (!lit && !isEdgeRendering(rendering)) return RenderFaceListRecord{};
    markExteriorVolumeSurfaces();
    buildRenderFaceList(lit ? 0 : 1);
    refreshCentreNodes(renderFaceList.faces, renderFaceList.faceCount);
    transformFaceNormalsToView(renderFaceList.faces, renderFaceList.faceCount);
    if (lit) transformRenderNormalsToView();
    computeFaceScreenBounds(renderFaceList.faces, renderFaceList.faceCount);
    if (lit) assignSurfaceShadingCodes(rendering == 3 ? translucentFaceCode : shadedFaceCode, 1);
    RenderFaceListRecord list = renderFaceList;
    clearFaceListGlobals();
    return list;
}

// Lights the vertices of the lists together, so that both shapes share one intensity range,
// and paints the faces over the view's pixels in their shape's colour; translucent faces
// let the faces behind them through.
void rasterizeShapeFaces(std::initializer_list<const RenderFaceListRecord*> lit, RenderFace** faces, int32_t count,
                         bool translucent) {
    std::vector<AuxiliaryVertex*> vertices;
    for (const RenderFaceListRecord* list : lit)
        vertices.insert(vertices.end(), list->auxiliaryVertices, list->auxiliaryVertices + list->auxiliaryVertexCount);
    computeVertexLightIntensities(vertices.data(), (int32_t)vertices.size());
    double nearest = -1e29, farthest = 1e29;
    for (int32_t f = 0; f < count; ++f) {
        nearest = std::max(nearest, faces[f]->screenMax[2]);
        farthest = std::min(farthest, faces[f]->screenMin[2]);
    }
    modelDepthSpan = count > 0 ? nearest - farthest : 0.0;
    const uint8_t keptTranslucent = translucentOn;
    translucentOn = translucent ? 1 : 0;
    const PixelRect& r = ViewState.windowRect;
    rasterizeFacesBySubdivision((int16_t)r.left, (int16_t)r.top, (int16_t)(r.right - 1), (int16_t)(r.bottom - 1), faces,
                                count, 0);
    translucentOn = keptTranslucent;
}

// The undeformed faces keep their place on copies of their nodes, so that moving the nodes
// leaves them; they all take the one shape surface the edge pass tells them by, and its
// shading code rather than their elements', which the moved faces set for their own.
std::vector<Node*> pinFacesToNodeCopies(RenderFaceListRecord& list, SurfaceMesh* shape) {
    std::vector<Node*> copies;
    std::unordered_map<const Node*, Node*> copyOf;
    for (int32_t f = 0; f < list.faceCount; ++f) {
        RenderFace* face = list.faces[f];
        for (Node*& v : face->vertices) {
            Node*& copy = copyOf[v];
            if (!copy) {
                copy = createNodeRecord();
                std::memcpy(copy->coordinates, v->coordinates, sizeof copy->coordinates);
                std::memcpy(copy->screenCoordinates, v->screenCoordinates, sizeof copy->screenCoordinates);
                copies.push_back(copy);
            }
            v = copy;
        }
        face->surface = shape;
        face->element = nullptr;
    }
    return copies;
}

// Moves the faces' vertices along the depth (positive toward the viewer), each vertex once.
void shiftFaceDepths(RenderFace** faces, int32_t count, double dz) {
    std::set<Node*> moved;
    for (int32_t f = 0; f < count; ++f)
        for (Node* v : faces[f]->vertices)
            if (moved.insert(v).second) v->screenCoordinates[2] += dz;
    computeFaceScreenBounds(faces, count);
}

// The element borders and silhouettes of the edge faces, each once, tested against the test
// faces: drawn where no face hides them (outline off) or only where they outline the shape;
// in their shape's pen, or in the pen already selected.
void drawCombinedFaceEdges(RenderFace** test, int32_t testCount, RenderFace** faces, int32_t count, bool outline,
                           const SurfaceMesh* undeformedShape, bool shapePens = true) {
    markSilhouetteEdges(faces, count);
    std::vector<EdgeToDraw> edges;
    std::set<std::pair<const Node*, const Node*>> seen;
    for (int32_t f = 0; f < count; ++f) {
        RenderFace* face = faces[f];
        if (face->surface && face->surface != undeformedShape && !passesSurfaceDisplayFilter(face->surface)) continue;
        for (int k = 0; k < 3; ++k) {
            if (!face->silhouette[k]) continue;
            Node* a = face->vertices[k];
            Node* b = face->vertices[(k + 1) % 3];
            if (!seen.insert(a < b ? std::make_pair(a, b) : std::make_pair(b, a)).second) continue;
            edges.push_back({{a, b}, face->surface == undeformedShape ? 1 : 0});
        }
    }
    const DeformedShapeSettingsRecord& s = DeformedShapeSettings;
    for (const EdgeToDraw& edge : edges) {
        if (isNodePairOutsideWindow(edge.ends[0], edge.ends[1])) continue;
        if (shapePens) selectDeformedShapePen(edge.penClass ? s.undeformedColor : s.deformedColor);
        drawEdgeHiddenLine(test, edge, testCount, outline ? hiddenKindFold : hiddenKindPlain);
    }
}

// The two shapes' faces as the combined picture keeps them: deformed first.
struct CombinedShapes {
    RenderFaceListRecord deformed, undeformed;
    std::vector<RenderFace*> combined;
    SurfaceMesh* undeformedShape;
    double hair;   // a depth far below the model's, for shapes that lie in one plane
    bool otherHides;   // the other shape's faces hide lines: it is not translucent
};

// Where the shapes lie in one plane neither is in front: each shape's edges are tested with
// the other's faces set back by a hair, so that only a face truly nearer hides them. A
// translucent shape hides no lines of the other.
void drawShapeEdges(CombinedShapes& c, bool ofDeformed, bool outline, bool shapePens = true) {
    RenderFaceListRecord& own = ofDeformed ? c.deformed : c.undeformed;
    RenderFaceListRecord& other = ofDeformed ? c.undeformed : c.deformed;
    if (!c.otherHides) {
        drawCombinedFaceEdges(own.faces, own.faceCount, own.faces, own.faceCount, outline, c.undeformedShape, shapePens);
        return;
    }
    shiftFaceDepths(other.faces, other.faceCount, -c.hair);
    drawCombinedFaceEdges(c.combined.data(), (int32_t)c.combined.size(), own.faces, own.faceCount, outline,
                          c.undeformedShape, shapePens);
    shiftFaceDepths(other.faces, other.faceCount, c.hair);
}

// The deformed outline drawn alone into the cleared view image and kept as the overlay the
// undeformed shading is painted with; an old image to keep is put back. Returns the
// rendering kind to put back when the overlay ends.
int16_t captureDeformedOutlineOverlay(CombinedShapes& c) {
    int16_t keptTarget = OutputTarget;
    OutputTarget = outputToBitmap;
    uint8_t* kept = DeformedShapeSettings.keepOldImage ? captureViewPixels(&ViewCanvas) : nullptr;
    beginViewDrawing(&ViewCanvas, true);
    selectForegroundPen();
    drawShapeEdges(c, true, true, false);
    endViewDrawing(&ViewCanvas);
    int16_t kind = takeViewImageAsLineOverlay(4);
    if (kept) {
        BitmapRef bitmap = ViewCanvas.bitmap;
        writeBitmapPixels(bitmap, kept, getBitmapStride(bitmap) * getBitmapHeight(bitmap));
        freeBlock(kept);
    }
    OutputTarget = keptTarget;
    return kind;
}

// The shapes' faces that the picture paints: both lists when both are faces, else the one.
// A translucent shape in the plane of the other lies a hair in front of it, so that the
// other shows through; the deformed one when both are translucent.
void rasterizeCombinedFaces(CombinedShapes& c, int16_t d, int16_t u) {
    bool faceD = isFaceRendering(d), faceU = isFaceRendering(u);
    if (!faceD && !faceU) return;
    const bool translucent = d == 3 || (faceU && u == 3);
    RenderFaceListRecord* front = d == 3 ? &c.deformed : u == 3 ? &c.undeformed : nullptr;
    if (faceD && faceU && front) shiftFaceDepths(front->faces, front->faceCount, c.hair);
    if (faceD && faceU) rasterizeShapeFaces({&c.deformed, &c.undeformed}, c.combined.data(), (int32_t)c.combined.size(),
                                            translucent);
    else if (faceD) rasterizeShapeFaces({&c.deformed}, c.deformed.faces, c.deformed.faceCount, d == 3);
    else rasterizeShapeFaces({&c.undeformed}, c.undeformed.faces, c.undeformed.faceCount, u == 3);
    if (faceD && faceU && front) shiftFaceDepths(front->faces, front->faceCount, -c.hair);
}

// The nodes' screen places, three per node of the table.
std::vector<double> keepScreenPlaces() {
    std::vector<double> places;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const double* p = modelTables.nodeTable[i]->screenCoordinates;
        places.insert(places.end(), p, p + 3);
    }
    return places;
}

void swapScreenPlaces(std::vector<double>& places) {
    for (int32_t i = 0; i < modelTables.nodeCount && (size_t)i * 3 + 2 < places.size(); ++i)
        for (int k = 0; k < 3; ++k) std::swap(modelTables.nodeTable[i]->screenCoordinates[k], places[(size_t)i * 3 + k]);
}

// Both shapes in one picture of the software renderer: their faces in one list, so that each
// hides the other where it lies in front; shaded faces in their shape's colour, edges in
// their shape's pen. Under deformed hidden lines an undeformed shading with mesh shows the
// deformed outline through its faces. A wire frame is every element edge, over the faces
// and the other shape's lines, the deformed one on top.
void drawCombinedDeformedShape() {
    const DeformedShapeSettingsRecord& s = DeformedShapeSettings;
    int16_t d = s.deformedRendering, u = s.undeformedRendering;
    int32_t pushed = manageFaceListSlots(-1, 3);
    clearFaceListGlobals();
    if (currentViewWindow) getWindowContentRect(&ViewState.windowRect, currentViewWindow);
    // The shaded faces take the shapes' colour choices; the surfaces keep their own colours.
    deformedShapeColor = s.deformedColor;
    undeformedShapeColor = s.undeformedColor;
    std::vector<int16_t> styles;
    for (int32_t k = 0; k < modelTables.surfaceMeshCount; ++k) styles.push_back(modelTables.surfaceMeshTable[k]->styleWord);
    if (isFaceRendering(d) || isFaceRendering(u)) selectModelColorMap();
    restoreNodeCoordinates();
    CombinedShapes c{};
    c.undeformed = buildShapeFaces(u);
    std::vector<double> undeformedPlaces = keepScreenPlaces();
    SurfaceMesh shapeRecord{};
    shapeRecord.styleWord = colourUndeformedShape;
    shapeRecord.shadingCode = u == 3 ? translucentFaceCode : shadedFaceCode;
    c.undeformedShape = &shapeRecord;
    std::vector<Node*> copies = pinFacesToNodeCopies(c.undeformed, c.undeformedShape);
    deformedOverlayOn = 1;
    displaceNodesToDeformedShape();
    c.deformed = buildShapeFaces(d);
    if (isFaceRendering(d))
        for (int32_t k = 0; k < modelTables.surfaceMeshCount; ++k) modelTables.surfaceMeshTable[k]->styleWord = colourDeformedShape;
    c.combined.assign(c.deformed.faces, c.deformed.faces + c.deformed.faceCount);
    c.combined.insert(c.combined.end(), c.undeformed.faces, c.undeformed.faces + c.undeformed.faceCount);
    double reach = 1;
    for (RenderFace* face : c.combined)
        for (const Node* v : face->vertices) reach = std::max(reach, std::fabs(v->screenCoordinates[2]));
    c.hair = 1e-6 * reach;
    const bool outlineOverlay = d == 6 && u == 16;
    c.otherHides = d != 3 && u != 3;
    const int16_t keptKind = outlineOverlay ? captureDeformedOutlineOverlay(c) : (int16_t)0;
    beginViewDrawing(&ViewCanvas, !s.keepOldImage);
    rasterizeCombinedFaces(c, d, u);
    if (outlineOverlay) endLineOverlay(keptKind);
    if (u == 1) {
        swapScreenPlaces(undeformedPlaces);
        drawElementWireFrame(s.undeformedColor);
        swapScreenPlaces(undeformedPlaces);
    }
    if (isEdgeRendering(d)) drawShapeEdges(c, true, d == 11);
    if (isEdgeRendering(u)) drawShapeEdges(c, false, u == 11);
    if (d == 1) drawElementWireFrame(s.deformedColor);
    else drawMovedLineElements();
    endViewDrawing(&ViewCanvas);
    for (int32_t k = 0; k < modelTables.surfaceMeshCount && k < (int32_t)styles.size(); ++k)
        modelTables.surfaceMeshTable[k]->styleWord = styles[(size_t)k];
    releaseFaceList(&c.deformed);
    releaseFaceList(&c.undeformed);
    for (Node* copy : copies) freeNodeRecord(copy);
    clearFaceListGlobals();
    manageFaceListSlots((int16_t)pushed, 2);
    DisplayMode = displayDeformedShape;
}

// The pairs the one picture draws: every pair of the renderings, both shapes shown.
bool isCombinedPair() {
    const DeformedShapeSettingsRecord& s = DeformedShapeSettings;
    auto shown = [](int16_t r) { return r == 1 || isFaceRendering(r) || isEdgeRendering(r); };
    return shown(s.deformedRendering) && shown(s.undeformedRendering);
}

}  // namespace

void drawDeformedShapeView() {
    double f = getDistortionFactor();
    std::snprintf(deformedShapeCaption, sizeof deformedShapeCaption, "(Max.=%-10.3e, R=%-8.1f)  ", deformationMagnitude, f);
    DisplayMode = displayDeformedShape;
    const DeformedShapeSettingsRecord& s = DeformedShapeSettings;
    if (s.undeformedRendering != 100 && s.mixedImageMode) drawMixedDeformedShape();
    else if (s.undeformedRendering != 100 && isCombinedPair()) drawCombinedDeformedShape();
    else drawDeformedShapeOnly();
    beginViewDrawing(&ViewCanvas, false);
    char line[160];
    std::snprintf(line, sizeof line, "%s%s", DeformedShapeSettings.showIncrement ? "Displacement Increment: " : "Displacement: ",
                  deformedShapeCaption);
    drawTextOutlined(ContourScaleFrame.captionX, ContourScaleFrame.captionY, line, setInverseForegroundTextColor,
                     setForegroundTextColor);
    endViewDrawing(&ViewCanvas);
}

bool refreshDeformedShapeView() {
    if (DisplayMode != displayDeformedShape || !deformedShapeShown) return false;
    if (!computeNodalDisplacements(6000)) return false;
    drawDeformedShapeView();
    return true;
}

void restoreUndeformedShape() {
    restoreNodeCoordinates();
    modelDeformed = 0;
    deformedOverlayOn = 0;
    redrawGraphicView(-1, true, true);
}

void returnToModeBeforeDeformedShape() {
    if (DisplayMode == displayDeformedShape) DisplayMode = savedDisplayMode;
    deformedShapeShown = 0;
}

void leaveDeformedShapeDisplay() {
    if (!deformedShapeShown) return;
    if (DisplayMode == displayDeformedShape) DisplayMode = savedDisplayMode;
    // The windows the display opened for its steps or its scale go with it.
    if (multiStepViewWindow && activeAttributeWindow == multiStepViewWindow) closeStepBrowser(0);
    if (diagramScalePanel) closeDiagramScalePanelWindow();
    deformedShapeShown = 0;
}

namespace {

struct DeformedShapeFrame {
    double factor;
    std::vector<uint8_t> pixels;
    int16_t colorMap;   // the map in use as the frame was drawn
};
std::vector<DeformedShapeFrame> deformedShapeFrames;
int32_t deformedFrameRowBytes = 0;

void putCoordinates(const std::vector<double>& coordinates) {
    for (int32_t i = 0; i < modelTables.nodeCount && (size_t)i * 3 + 2 < coordinates.size(); ++i)
        for (int k = 0; k < 3; ++k) modelTables.nodeTable[i]->coordinates[k] = coordinates[(size_t)i * 3 + k];
}

}  // namespace

void recordDeformedShapeAnimation() {
    deformedShapeFrames.clear();
    const DeformedShapeSettingsRecord& s = DeformedShapeSettings;
    const int32_t count = s.animationFrameCount;
    BitmapRef bitmap = ViewCanvas.bitmap;
    if (count < 1 || !bitmap) return;
    const uint8_t keptGrid = gridPlanes.gridShown;
    gridPlanes.gridShown = 0;
    keepModelCentreFixedOnScreen();
    restoreNodeCoordinates();
    std::vector<double> undeformed((size_t)modelTables.nodeCount * 3);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        for (int k = 0; k < 3; ++k) undeformed[(size_t)i * 3 + k] = modelTables.nodeTable[i]->coordinates[k];
    displacementsStale = 1;
    prepareDeformedShape(6000);
    const double f = getDistortionFactor();
    const int16_t keptMode = DisplayMode, keptTarget = OutputTarget;
    uint8_t* keptImage = captureViewPixels(&ViewCanvas);
    OutputTarget = outputToBitmap;
    // The undeformed shape is drawn once, the background of every frame.
    projectVisibleNodesToScreen();
    if (s.undeformedRendering == 100) {
        beginViewDrawing(&ViewCanvas, true);
        endViewDrawing(&ViewCanvas);
    } else {
        drawModelInRendering(s.undeformedRendering, s.undeformedColor, false);
    }
    OutputTarget = outputToBitmap;
    uint8_t* background = captureViewPixels(&ViewCanvas);
    deformedFrameRowBytes = getBitmapStride(bitmap);
    const int32_t bytes = deformedFrameRowBytes * getBitmapHeight(bitmap);
    // The first frame is undeformed, the last one (N - 1) / N of the factor.
    for (int32_t i = 0; i < count && background; ++i) {
        const double factor = i * f / count;
        putCoordinates(undeformed);
        movedFactor = 0.0;
        moveNodesByFactor(factor, false);
        writeBitmapPixels(bitmap, background, bytes);
        projectVisibleNodesToScreen();
        drawModelInRendering(s.deformedRendering, s.deformedColor, true);
        OutputTarget = outputToBitmap;
        uint8_t* pixels = captureViewPixels(&ViewCanvas);
        if (pixels) deformedShapeFrames.push_back({factor, std::vector<uint8_t>(pixels, pixels + bytes), colorMapId});
        freeBlock(pixels);
        presentMainViewImage();
    }
    putCoordinates(undeformed);
    modelDeformed = 0;
    movedFactor = 0.0;
    projectVisibleNodesToScreen();
    if (keptImage) writeBitmapPixels(bitmap, keptImage, bytes);
    OutputTarget = keptTarget;
    presentMainViewImage();
    freeBlock(keptImage);
    freeBlock(background);
    gridPlanes.gridShown = keptGrid;
    DisplayMode = keptMode;
    const std::string path = deformedShapeAnimationPath();
    if (!path.empty() && writeDeformedShapeAnimation(path.c_str(), getBitmapWidth(bitmap), getBitmapHeight(bitmap)))
        startAnimationPlayer(path.c_str());
}

std::string deformedShapeAnimationPath() {
    // Beside the model file; a model never saved records into the current folder.
    const std::string model = modelFilePath;
    const size_t slash = model.find_last_of('/');
    return (slash == std::string::npos ? std::string() : model.substr(0, slash + 1)) + "Deform.ani";
}

bool writeDeformedShapeAnimation(const char* path, int32_t width, int32_t height) {
    const int32_t count = recordedDeformedShapeFrameCount();
    if (count < 1 || width < 1 || height < 1) return false;
    // Every row of the view is kept, as the reader takes the rectangle's full height.
    const PixelRect rect = {0, 0, width - 1, height - 1};
    const int32_t rowBytes = animationRowBytes(rect);
    AnimationWriter writer;
    if (!writer.open(path, count, rect)) return false;
    std::vector<uint8_t> pixels((size_t)animationFrameBytes(rect));
    const int32_t stride = deformedFrameRowBytes;
    for (const DeformedShapeFrame& frame : deformedShapeFrames) {
        if (stride < rowBytes || frame.pixels.size() < (size_t)stride * (size_t)height) break;
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(pixels.data() + (size_t)y * (size_t)rowBytes, frame.pixels.data() + (size_t)y * (size_t)stride,
                        (size_t)rowBytes);
        if (!writer.addFrame(pixels.data(), (int32_t)pixels.size(), frame.colorMap)) break;
    }
    return writer.finish() && writer.written == count;
}

int32_t recordedDeformedShapeFrameCount() { return (int32_t)deformedShapeFrames.size(); }

double recordedDeformedShapeFrameFactor(int32_t frame) {
    return frame >= 0 && frame < recordedDeformedShapeFrameCount() ? deformedShapeFrames[(size_t)frame].factor : 0.0;
}

const uint8_t* recordedDeformedShapeFrame(int32_t frame, int32_t* rowBytes) {
    if (frame < 0 || frame >= recordedDeformedShapeFrameCount()) return nullptr;
    if (rowBytes) *rowBytes = deformedFrameRowBytes;
    return deformedShapeFrames[(size_t)frame].pixels.data();
}

void selectDeformedShapePen(int16_t colour) {
    switch (colour) {
    case 1: selectBlackPen(); break;
    case 2: selectBluePen(); break;
    case 3: selectRedPen(); break;
    case 4: selectSilverPen(); break;
    default: break;
    }
}

namespace {

constexpr uint16_t deformedShapeDialog = 657;
// Controls of the dialog.
constexpr int16_t factorTrackbar = 3, stepCombo = 5, firstDeformedRadio = 7, lastDeformedRadio = 12,
                  firstUndeformedRadio = 13, noUndeformedRadio = 19, rigidBodyBox = 20, frameCountEdit = 21,
                  firstDeformedColour = 22, firstUndeformedColour = 26, factorLabel = 30, stageLabel = 31,
                  stageCombo = 32, factorEdit = 33, frameCountLabel = 35, keepOldImageBox = 36, mixedImageBox = 37,
                  displacementRadio = 38, incrementRadio = 39, previewCanvas = 6;
// The rendering codes in the order of the radios of both shapes; the undeformed shape adds "None".
constexpr int16_t renderingOfRadio[7] = {1, 6, 2, 16, 3, 11, 100};
// The colour codes in the order of the radios: Black, Gray, Blue, Red.
constexpr int16_t colourOfRadio[4] = {1, 4, 2, 3};
constexpr double smallestDistortionFactor = 1e-6;

const DialogItemTemplate deformedItems[] = {
    {itemHeadline, itemStaticText, "Deformed Shape Animation", 6, 4, 300, 12, 0},
    {40, itemGroupBox, "Data Item", 6, 20, 96, 36, 0},
    {displacementRadio, itemRadioButton, "Displacement", 12, 30, 84, 10, itemStyleGroup},
    {incrementRadio, itemRadioButton, "Increment", 12, 42, 84, 10, 0},
    {41, itemGroupBox, "Deformed Shape", 6, 60, 96, 88, 0},
    {7, itemRadioButton, "Wireframe", 12, 70, 84, 10, itemStyleGroup},
    {8, itemRadioButton, "Hidden line removed", 12, 82, 84, 10, 0},
    {9, itemRadioButton, "Shading", 12, 94, 84, 10, 0},
    {10, itemRadioButton, "Shading with mesh", 12, 106, 84, 10, 0},
    {11, itemRadioButton, "Transparent shading", 12, 118, 84, 10, 0},
    {12, itemRadioButton, "Outline", 12, 130, 84, 10, 0},
    {42, itemGroupBox, "Undeformed Shape", 108, 60, 96, 100, 0},
    {13, itemRadioButton, "Wireframe", 114, 70, 84, 10, itemStyleGroup},
    {14, itemRadioButton, "Hidden line removed", 114, 82, 84, 10, 0},
    {15, itemRadioButton, "Shading", 114, 94, 84, 10, 0},
    {16, itemRadioButton, "Shading with mesh", 114, 106, 84, 10, 0},
    {17, itemRadioButton, "Transparent shading", 114, 118, 84, 10, 0},
    {18, itemRadioButton, "Outline", 114, 130, 84, 10, 0},
    {19, itemRadioButton, "None", 114, 142, 84, 10, 0},
    {43, itemGroupBox, "Color", 6, 152, 96, 60, 0},
    {22, itemRadioButton, "Black", 12, 162, 84, 10, itemStyleGroup},
    {23, itemRadioButton, "Gray", 12, 174, 84, 10, 0},
    {24, itemRadioButton, "Blue", 12, 186, 84, 10, 0},
    {25, itemRadioButton, "Red", 12, 198, 84, 10, 0},
    {44, itemGroupBox, "Color", 108, 164, 96, 60, 0},
    {26, itemRadioButton, "Black", 114, 174, 84, 10, itemStyleGroup},
    {27, itemRadioButton, "Gray", 114, 186, 84, 10, 0},
    {28, itemRadioButton, "Blue", 114, 198, 84, 10, 0},
    {29, itemRadioButton, "Red", 114, 210, 84, 10, 0},
    {rigidBodyBox, itemCheckBox, "Exclude Rigid Body Displacement", 210, 20, 150, 10, 0},
    {keepOldImageBox, itemCheckBox, "Keep old image", 210, 34, 150, 10, 0},
    {mixedImageBox, itemCheckBox, "Mixed image mode", 210, 48, 150, 10, 0},
    {factorLabel, itemStaticText, "Distortion Factor", 210, 66, 70, 10, 0},
    {factorEdit, itemEdit, "", 284, 64, 70, 12, 0},
    {factorTrackbar, itemTrackbar, "", 210, 82, 100, 14, 0},
    {stepCombo, itemComboBox, "", 314, 82, 44, 80, 0},
    {frameCountLabel, itemStaticText, "Number of Animation Frames", 210, 104, 100, 10, 0},
    {frameCountEdit, itemEdit, "", 314, 102, 40, 12, 0},
    {stageLabel, itemStaticText, "Stage", 210, 122, 40, 10, 0},
    {stageCombo, itemComboBox, "", 254, 120, 40, 80, 0},
    {itemOk, itemDefaultButton, "O.K.", 230, 206, 50, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 290, 206, 50, 14, 0},
    {previewCanvas, itemCanvas, "", 366, 20, 190, 190, 0},
};

// The settings and the fine factor as the dialog opened, for Cancel.
struct DeformedShapeSnapshot {
    DeformedShapeSettingsRecord settings;
    double fineFactor;
};
DeformedShapeSnapshot deformedSnapshot{};
// While set, the dialog's own writes into its controls are not taken as the user's.
bool deformedDialogSettling = false;
// The dialog was opened by the animation command, not by the display command.
bool deformedDialogAnimates = false;

int16_t radioOfCode(const int16_t* codes, int16_t count, int16_t code) {
    for (int16_t k = 0; k < count; ++k)
        if (codes[k] == code) return k;
    return 0;
}

int16_t stepIndexOf(double step) {
    int16_t best = 0;
    for (int16_t k = 1; k < scaleStepCount; ++k)
        if (std::fabs(std::log2(scaleStepTable[k] / step)) < std::fabs(std::log2(scaleStepTable[best] / step))) best = k;
    return best;
}

void writeFactor(WindowRef dialog, double factor) {
    bool kept = deformedDialogSettling;
    deformedDialogSettling = true;
    setDialogItemReal(dialog, factorEdit, factor);
    deformedDialogSettling = kept;
}

void setFactorTrackbar(WindowRef dialog) {
    setTrackbarPosition(getDialogItem(dialog, factorTrackbar),
                        trackbarPositionOfFactor(DisplayScaleFactors.deformedFineFactor));
}

void showDistortionFactor(WindowRef dialog) {
    displacementsStale = 1;
    prepareDeformedShape(6000);
    double f = getDistortionFactor();
    DeformedShapeSettings.shownDistortionFactor = f;
    if (std::fabs(DisplayScaleFactors.automaticDeformationScale) < smallestDistortionFactor) {
        setDialogItemText(dialog, factorLabel, "(No deformation.)");
        hideDialogItem(dialog, factorEdit);
        return;
    }
    setDialogItemText(dialog, factorLabel, "Distortion Factor");
    showDialogItem(dialog, factorEdit);
    writeFactor(dialog, f);
}

void checkDeformedColourRadio(WindowRef dialog) {
    checkRadioButton(dialog, firstDeformedColour, firstDeformedColour + 3,
                     firstDeformedColour + radioOfCode(colourOfRadio, 4, DeformedShapeSettings.deformedColor));
}

void checkUndeformedColourRadio(WindowRef dialog) {
    checkRadioButton(dialog, firstUndeformedColour, firstUndeformedColour + 3,
                     firstUndeformedColour + radioOfCode(colourOfRadio, 4, DeformedShapeSettings.undeformedColor));
}

void restoreDeformedShapeSettings() {
    int16_t frames = DeformedShapeSettings.animationFrameCount;
    DeformedShapeSettings = deformedSnapshot.settings;
    DeformedShapeSettings.animationFrameCount = frames;
    DisplayScaleFactors.deformedFineFactor = deformedSnapshot.fineFactor;
}

// The browse kind of a staged run's stages; browseNothing without stored stages.
int16_t storedStageBrowseKind() {
    if (!analysisSettings.staged || !isSolutionAvailable()) return browseNothing;
    int16_t kind = currentStepBrowseKind();
    if (kind != browseStages && kind != browseStageSteps) return browseNothing;
    setStepBrowseRange(kind);
    return StepBrowseRange.end > StepBrowseRange.first ? kind : (int16_t)browseNothing;
}

// The stored stages, numbered from 1, with the current one chosen; false when the run
// stores none.
bool fillDeformedStageCombo(WindowRef dialog) {
    if (storedStageBrowseKind() == browseNothing) return false;
    const StepBrowseRangeRecord& b = StepBrowseRange;
    int32_t stage = std::clamp<int32_t>(CurrentResultStep.stage, b.first, b.end - 1);
    // The stage chosen is the one whose displacements are read and whose objects are shown.
    if (stage != CurrentResultStep.stage || stage != stageTables.currentStageIndex) {
        CurrentResultStep.stage = -1;
        showResultStep(stage, false);
    }
    WindowRef combo = getDialogItem(dialog, stageCombo);
    clearControlStrings(combo);
    char text[16];
    for (int32_t s = b.first; s < b.end; ++s) {
        std::snprintf(text, sizeof text, "%d", (int)(s + 1));
        addControlString(combo, text);
    }
    setControlSelection(combo, stage - b.first);
    return true;
}

int32_t getStageComboSelection(WindowRef dialog, int16_t notification) {
    if (notification != notifySelectionChange || deformedDialogSettling) return -1;
    int32_t n = getControlSelection(getDialogItem(dialog, stageCombo));
    return n >= 0 && n < StepBrowseRange.end - StepBrowseRange.first ? n : -1;
}

void initDeformedShapeDialog(WindowRef dialog) {
    DeformedShapeSettingsRecord& s = DeformedShapeSettings;
    restoreNodeCoordinates();
    saveNodeCoordinates();
    deformedSnapshot = {s, DisplayScaleFactors.deformedFineFactor};
    // Increments exist only in stepped nonlinear runs.
    if (!isMaterialNonlinearStatic() && !isGeometricNonlinear()) {
        s.showIncrement = 0;
        disableDialogItem(dialog, displacementRadio);
        disableDialogItem(dialog, incrementRadio);
    }
    checkRadioButton(dialog, displacementRadio, incrementRadio, s.showIncrement ? incrementRadio : displacementRadio);
    checkRadioButton(dialog, firstDeformedRadio, lastDeformedRadio,
                     firstDeformedRadio + radioOfCode(renderingOfRadio, 6, s.deformedRendering));
    checkRadioButton(dialog, firstUndeformedRadio, noUndeformedRadio,
                     firstUndeformedRadio + radioOfCode(renderingOfRadio, 7, s.undeformedRendering));
    setCheckBox(dialog, rigidBodyBox, s.excludeRigidBody);
    setDialogItemInt(dialog, frameCountEdit, s.animationFrameCount);
    if (deformedDialogAnimates) {
        // The frames are drawn over the undeformed background: nothing to keep or mix.
        hideDialogItem(dialog, keepOldImageBox);
        hideDialogItem(dialog, mixedImageBox);
    } else {
        // The display command: no frame count and no old image to keep.
        hideDialogItem(dialog, frameCountLabel);
        hideDialogItem(dialog, frameCountEdit);
        s.keepOldImage = 0;
        setCheckBox(dialog, keepOldImageBox, 0);
        setCheckBox(dialog, mixedImageBox, s.mixedImageMode);
        if (s.undeformedRendering == 100) disableDialogItem(dialog, mixedImageBox);
    }
    WindowRef trackbar = getDialogItem(dialog, factorTrackbar);
    setTrackbarRange(trackbar, 0, 12000);
    setFactorTrackbar(dialog);
    WindowRef combo = fillScaleStepCombo(dialog, stepCombo);
    if (combo) setControlSelection(combo, stepIndexOf(DisplayScaleFactors.deformedStepFactor));
    checkDeformedColourRadio(dialog);
    checkUndeformedColourRadio(dialog);
    if (!fillDeformedStageCombo(dialog)) {
        hideDialogItem(dialog, stageLabel);
        hideDialogItem(dialog, stageCombo);
    }
    showDistortionFactor(dialog);
}

void onDeformedStageChange(WindowRef dialog, int16_t notification) {
    int32_t n = getStageComboSelection(dialog, notification);
    if (n < 0) return;
    showResultStep(StepBrowseRange.first + n, false);
    computeNodalDisplacements(6000);
}

void onDistortionTrackbar(WindowRef dialog) {
    DisplayScaleFactors.deformedFineFactor = trackbarScaleFactor(getTrackbarPosition(getDialogItem(dialog, factorTrackbar)));
    DeformedShapeSettings.shownDistortionFactor = getDistortionFactor();
    writeFactor(dialog, DeformedShapeSettings.shownDistortionFactor);
    drawDeformedShapePreview(dialog);
}

void onDistortionStepChange(WindowRef dialog, int16_t notification) {
    if (notification != notifySelectionChange) return;
    int32_t n = getControlSelection(getDialogItem(dialog, stepCombo));
    if (n < 0 || n >= scaleStepCount) return;
    DisplayScaleFactors.deformedStepFactor = scaleStepTable[n];
    DeformedShapeSettings.shownDistortionFactor = getDistortionFactor();
    writeFactor(dialog, DeformedShapeSettings.shownDistortionFactor);
}

// A typed factor becomes the fine factor over the automatic and step factors; false
// when the text is no number or the factor is too small to show.
bool takeTypedFactor(WindowRef dialog) {
    double v;
    if (!getDialogItemReal(dialog, factorEdit, &v) || v < smallestDistortionFactor) return false;
    double base = DisplayScaleFactors.automaticDeformationScale * DisplayScaleFactors.deformedStepFactor;
    if (std::fabs(base) < 1e-300) return false;
    DeformedShapeSettings.shownDistortionFactor = v;
    DisplayScaleFactors.deformedFineFactor = v / base;
    setFactorTrackbar(dialog);
    return true;
}

// Only a text the user changed moves the fine factor.
bool isFactorRetyped(WindowRef dialog) {
    char typed[dialogTextCapacity] = "", shown[32];
    formatRealField(DeformedShapeSettings.shownDistortionFactor, shown);
    return getDialogItemText(dialog, factorEdit, typed) && std::strcmp(typed, shown) != 0;
}

int16_t onDeformedShapeCommand(WindowRef dialog, int16_t control, int16_t notification) {
    DeformedShapeSettingsRecord& s = DeformedShapeSettings;
    if (control >= firstDeformedRadio && control <= lastDeformedRadio) {
        s.deformedRendering = renderingOfRadio[control - firstDeformedRadio];
        checkRadioButton(dialog, firstDeformedRadio, lastDeformedRadio, control);
        checkDeformedColourRadio(dialog);
    } else if (control >= firstUndeformedRadio && control <= noUndeformedRadio) {
        s.undeformedRendering = renderingOfRadio[control - firstUndeformedRadio];
        checkRadioButton(dialog, firstUndeformedRadio, noUndeformedRadio, control);
        if (control == noUndeformedRadio) disableDialogItem(dialog, mixedImageBox);
        else enableDialogItem(dialog, mixedImageBox);
    } else if (control >= firstDeformedColour && control < firstDeformedColour + 4) {
        s.deformedColor = colourOfRadio[control - firstDeformedColour];
        checkDeformedColourRadio(dialog);
    } else if (control >= firstUndeformedColour && control < firstUndeformedColour + 4) {
        s.undeformedColor = colourOfRadio[control - firstUndeformedColour];
        checkUndeformedColourRadio(dialog);
    }
    switch (control) {
    case itemOk: {
        // A factor typed too small is refused; the dialog stays open.
        double v;
        bool shown = std::fabs(DisplayScaleFactors.automaticDeformationScale) >= smallestDistortionFactor;
        if (shown && getDialogItemReal(dialog, factorEdit, &v)) {
            if (v < smallestDistortionFactor) {
                showNotice("Invalid value for the distortion factor");
                setFactorTrackbar(dialog);
                return 0;
            }
            if (isFactorRetyped(dialog)) takeTypedFactor(dialog);
        }
        return 1;
    }
    case itemCancel: return 2;
    case factorTrackbar: onDistortionTrackbar(dialog); break;
    case stepCombo: onDistortionStepChange(dialog, notification); break;
    case stageCombo: onDeformedStageChange(dialog, notification); break;
    case rigidBodyBox:
        s.excludeRigidBody = !s.excludeRigidBody;
        showDistortionFactor(dialog);
        break;
    case frameCountEdit: {
        int32_t frames;
        if (getDialogItemInt(dialog, frameCountEdit, &frames)) s.animationFrameCount = (int16_t)frames;
        break;
    }
    case factorEdit:
        if (!deformedDialogSettling && isFactorRetyped(dialog)) takeTypedFactor(dialog);
        break;
    case keepOldImageBox:
        s.keepOldImage = !s.keepOldImage;
        if (s.keepOldImage) s.mixedImageMode = 0, setCheckBox(dialog, mixedImageBox, 0);
        break;
    case mixedImageBox:
        s.mixedImageMode = !s.mixedImageMode;
        if (s.mixedImageMode) s.keepOldImage = 0, setCheckBox(dialog, keepOldImageBox, 0);
        break;
    case displacementRadio: case incrementRadio:
        s.showIncrement = control == incrementRadio;
        checkRadioButton(dialog, displacementRadio, incrementRadio, control);
        showDistortionFactor(dialog);
        break;
    default: break;
    }
    if (!deformedDialogSettling) drawDeformedShapePreview(dialog);
    return 0;
}

// The preview's picture, kept to be shown again at every paint of the dialog.
struct DeformedPreview {
    OffscreenImage image{};
};
DeformedPreview deformedPreview;

}  // namespace

void drawDeformedShapePreview(WindowRef dialog) {
    WindowRef canvas = getDialogItem(dialog, previewCanvas);
    PixelRect area;
    if (!getPointGraphCanvas(canvas, &area)) return;
    const double f = getDistortionFactor();
    const int t = translationCount();
    const bool lines = isLineElementModel();
    // The nodes the wires run through: every element's in a line model, else those of the
    // displayed surface meshes.
    std::vector<uint8_t> drawn((size_t)modelTables.nodeCount, 0);
    auto mark = [&](const Node* n) {
        if (n && n->index >= 0 && n->index < modelTables.nodeCount) drawn[(size_t)n->index] = 1;
    };
    std::vector<const SurfaceMesh*> surfaces;
    if (lines) {
        for (int32_t i = 0; i < modelTables.elementCount; ++i)
            for (int32_t k = 0; k < modelTables.elementTable[i]->nodeCount; ++k) mark(modelTables.elementTable[i]->nodes[k]);
    } else {
        for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i) {
            const SurfaceMesh* m = modelTables.surfaceMeshTable[i];
            if (!m || !isSurfaceMeshDisplayed(m)) continue;
            surfaces.push_back(m);
            for (int32_t k = 0; k < m->nodeCount; ++k) mark(m->nodes[k]);
        }
    }
    std::vector<std::array<double, 3>> rest((size_t)modelTables.nodeCount), moved((size_t)modelTables.nodeCount);
    const double(*o)[3] = ViewState.orientation;
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300}, low[3] = {1e300, 1e300, 1e300}, high[3] = {-1e300, -1e300, -1e300};
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        if (!drawn[(size_t)i]) continue;
        const Node* node = modelTables.nodeTable[i];
        double d[3] = {0, 0, 0};
        if (node->dofCount > 0) getNodeDisplacement(i, d);
        for (int k = 0; k < 3; ++k) {
            const double reference = DeformedShapeSettings.excludeRigidBody && k < t ? rigidBodyDisplacement[k] : 0.0;
            rest[(size_t)i][(size_t)k] = node->coordinates[k];
            moved[(size_t)i][(size_t)k] = node->coordinates[k] + (k < t ? f * (d[k] - reference) : 0.0);
            for (double v : {rest[(size_t)i][(size_t)k], moved[(size_t)i][(size_t)k]})
                low[k] = std::min(low[k], v), high[k] = std::max(high[k], v);
        }
        for (const auto* p : {&rest[(size_t)i], &moved[(size_t)i]})
            for (int r = 0; r < 2; ++r) {
                double v = 0;
                for (int k = 0; k < 3; ++k) v += (*p)[(size_t)k] * o[k][r];
                lo[r] = std::min(lo[r], v), hi[r] = std::max(hi[r], v);
            }
    }
    const double span = std::max({0.0, hi[0] - lo[0], hi[1] - lo[1]});
    const double width = area.right - area.left, height = area.bottom - area.top;
    // No nodes, or all on one point of the screen: the point alone, at the middle.
    const double scale = span > 1e-300 ? std::min(width, height) / span * 0.85 : 0.0;
    double centre[3], mapped[2] = {0, 0};
    for (int k = 0; k < 3; ++k) centre[k] = low[k] > high[k] ? 0.0 : (low[k] + high[k]) * 0.5;
    for (int k = 0; k < 3; ++k) mapped[0] += centre[k] * o[k][0], mapped[1] += centre[k] * o[k][1];
    const double offset[2] = {(area.left + area.right) * 0.5 - scale * mapped[0],
                              (area.top + area.bottom) * 0.5 + scale * mapped[1]};
    auto toPreview = [&](const std::array<double, 3>& x) {
        double h = 0, v = 0;
        for (int k = 0; k < 3; ++k) h += x[(size_t)k] * o[k][0], v += x[(size_t)k] * o[k][1];
        // Kept within the 16-bit range of the drawing calls.
        auto bounded = [](double z) { return (int32_t)std::clamp<double>(std::lround(z), -32767.0, 32767.0); };
        return PixelPoint{bounded(scale * h + offset[0]), bounded(-scale * v + offset[1])};
    };
    PointGraphDrawing drawing;
    if (!beginPointGraphDrawing(&deformedPreview.image, canvas, area, &drawing)) return;
    auto wires = [&](const std::vector<std::array<double, 3>>& at) {
        auto place = [&](const Node* n) { return toPreview(at[(size_t)n->index]); };
        if (lines) {
            for (int32_t i = 0; i < modelTables.elementCount; ++i) {
                const Element* e = modelTables.elementTable[i];
                for (int32_t k = 0; k < e->nodeCount; ++k) {
                    PixelPoint p = place(e->nodes[k]);
                    if (k == 0) moveToPoint(p.x, p.y);
                    else lineToPoint(p.x, p.y);
                }
            }
            return;
        }
        for (const SurfaceMesh* m : surfaces)
            for (int32_t k = 0; k < m->edgeCount; ++k) {
                const SurfaceEdge* edge = m->edges[k];
                PixelPoint a = place(edge->nodes[0]), b = place(edge->nodes[1]);
                moveToPoint(a.x, a.y);
                lineToPoint(b.x, b.y);
            }
    };
    if (DeformedShapeSettings.undeformedRendering != 100) {
        selectDeformedShapePen(DeformedShapeSettings.undeformedColor);
        wires(rest);
    }
    selectDeformedShapePen(DeformedShapeSettings.deformedColor);
    wires(moved);
    endPointGraphDrawing(&deformedPreview.image, canvas, &drawing);
}

namespace {

void initDeformedShapeAnimationDialog(WindowRef dialog) {
    deformedDialogSettling = true;
    initDeformedShapeDialog(dialog);
    deformedDialogSettling = false;
}

// The animation pattern: only a dragged thumb moves the factor; a click beside it or
// the arrow keys leave it.
ModalProcedureSpec deformedShapeDialogSpec = [] {
    ModalProcedureSpec spec{};
    spec.pattern = patternAnimation;
    spec.initialisers[0] = initDeformedShapeAnimationDialog;
    spec.handler = onDeformedShapeCommand;
    spec.onTrackbar = onDistortionTrackbar;
    spec.paint = drawDeformedShapePreview;
    return spec;
}();

const DialogTemplate deformedTemplate[] = {
    {deformedShapeDialog, "Deformed Shape Animation", 562, 228, deformedItems,
     (int32_t)(sizeof deformedItems / sizeof deformedItems[0]), nullptr}};
DialogTemplateTable deformedTemplates(deformedTemplate, 1);

// A run of several steps or load cases gets the window that browses them, which holds the
// scale controls too; any other run gets the scale panel.
void showDeformedShapeCompanions() {
    const bool browsing = openStepBrowserForAnalysis() || multiStepViewWindow;
    // The viewer opens on the first case alone: the displacements read for another are redone.
    if (openLoadCaseViewer()) computeNodalDisplacements(6000);
    if (!browsing && !multiLoadViewWindow) openDiagramScalePanel(deformedScaleCommand);
}

}  // namespace

namespace {

// The model at rest and moved by the shown factor, as one box.
void deformedShapeBox(double box[2][3]) {
    for (int k = 0; k < 3; ++k) box[0][k] = 1e300, box[1][k] = -1e300;
    const int t = translationCount();
    const double f = getDistortionFactor();
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* node = modelTables.nodeTable[i];
        double d[3] = {}, rest[3], moved[3];
        if (node->dofCount > 0) getNodeDisplacement(i, d);
        for (int k = 0; k < 3; ++k) {
            const double move = k < t ? d[k] : 0.0;
            rest[k] = node->coordinates[k] - (modelDeformed && k < t ? movedFactor * (move - movedReference[k]) : 0.0);
            const double reference = DeformedShapeSettings.excludeRigidBody && k < t ? rigidBodyDisplacement[k] : 0.0;
            moved[k] = rest[k] + f * (move - reference);
            box[0][k] = std::fmin(box[0][k], std::fmin(rest[k], moved[k]));
            box[1][k] = std::fmax(box[1][k], std::fmax(rest[k], moved[k]));
        }
    }
}

}  // namespace

void runDeformedShapeCommand(int16_t position) {
    switch (position) {
    case 1:
        if (!isSolutionAvailable()) return;
        if (runPatternedDialog(&deformedShapeDialogSpec, deformedShapeDialog, currentViewWindow) != 1) {
            restoreDeformedShapeSettings();
            return;
        }
        if (DisplayMode != displayDeformedShape) savedDisplayMode = DisplayMode;
        DisplayMode = displayDeformedShape;
        showDeformedShapeCompanions();
        deformedShapeShown = deformedShapeOpened = 1;
        drawDeformedShapeView();
        {
            // The view was fitted to the model at rest; the shape at its automatic scale
            // moves a fifth of the model's size, so the view widens to take it in.
            double box[2][3];
            deformedShapeBox(box);
            if (fitViewToTakeInBox(box)) drawDeformedShapeView();
        }
        break;
    case 2: {
        if (!isSolutionAvailable()) return;
        deformedDialogAnimates = true;
        int16_t answer = runPatternedDialog(&deformedShapeDialogSpec, deformedShapeDialog, currentViewWindow);
        deformedDialogAnimates = false;
        if (answer == 1) recordDeformedShapeAnimation();
        // The animation leaves the settings as they were; only the frame count stays.
        restoreDeformedShapeSettings();
        break;
    }
    case 3:
        leaveDeformedShapeDisplay();
        restoreUndeformedShape();
        break;
    default: reportChosenItemNotAvailable(position); break;
    }
}
