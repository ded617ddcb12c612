// The standard edition's pass of the field-condition symbols. Which objects of the current
// set are drawn depends on what its kind acts on: a flux along curves and over surfaces, a
// point source at nodes, a head wherever it is held.
// Curves take 2-pixel pens under the wide-line option. With the window closed the symbols
// show while View > Show Assignment's field item is on.
// The pore-pressure window of structural models draws its own marks, sized by its trackbar.
// The pre- and post-processing edition draws the drainage of its consolidation solvers:
// arrows across drained boundaries, pink with the other sets, and cut-off lines.
// The initial window on an "Imported Pore Pressure" set draws the imported pressures'
// phreatic lines in blue.
// The distributor edition draws its initial water tables as water tables, in the blue
// pen with their tick and mark, whether their set is current or not.
#include "attributes/windows/field_symbols.h"

#include "attributes/windows/field_condition_window.h"
#include "attributes/windows/water_table_overlay.h"
#include "attributes/records/field_conditions.h"
#include "geometry/usage_marks.h"
#include "geometry/vector_math.h"
#include "graphics/rendering/curve_drawing.h"
#include "graphics/views/display_filters.h"
#include "graphics/rendering/element_drawing.h"
#include "graphics/rendering/line_element_symbols.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/selection_tools.h"
#include "graphics/rendering/stock_pens.h"
#include "model/analysis_kind.h"
#include "attributes/windows/attribute_windows.h"
#include "geometry/element_normals.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_table.h"
#include "graphics/views/view_projection.h"
#include "platform/drawing_primitives.h"
#include "platform/product_variants.h"
#include "session/view_requests.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace {

using Set = const FieldConditionSet*;

bool wideCurves() { return DisplayOptions.highlightLineOption == 2; }

bool isListedFieldSet(Set set) {
    const FieldConditionTable& table = attributeSetTables.fieldConditionTables[0];
    for (int32_t i = 0; set && i < table.count; ++i)
        if (table.sets[i] == set) return true;
    return false;
}

bool isOther(Set set, Set current) { return set && set != current; }

void drawNode(Node* node) { drawPointHighlightMarker(node->coordinates); }

void drawSegment(Curve* segment) {
    if (segment->nodeCount > 0) drawMeshedCurveChain(segment);
    else drawCurveObject(segment, false);
}

void drawVolumeEdges(const VolumeMesh* volume) {
    for (int16_t f = 0; f < volume->surfaceCount; ++f)
        if (volume->surfaces[f]) drawSurfaceMeshEdges(volume->surfaces[f]);
}

template <typename Visit>
void eachShownSegment(Visit visit) {
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* chain = modelTables.curveTable[c];
        if (!chain || !isCurveDisplayed(chain)) continue;
        for (Curve* segment = chain; segment; segment = segment->next) visit(chain, segment);
    }
}

template <typename Visit>
void eachShownSurface(Visit visit) {
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        if (surface && isSurfaceMeshDisplayed(surface)) visit(surface);
    }
}

template <typename Visit>
void eachShownVolume(Visit visit) {
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (volume && isVolumeMeshDisplayed(volume)) visit(volume);
    }
}

// The shown volumes' edges, and those of their elements that carry a set but the current.
void drawVolumesOfOtherSets(Set current) {
    eachShownVolume([current](VolumeMesh* volume) {
        if (volume->fieldSetA) drawVolumeEdges(volume);
        for (int32_t e = 0; e < volume->elementCount; ++e)
            if (isOther(volume->elements[e]->fieldSetA, current)) drawSolidElementEdges(volume->elements[e], true);
    });
}

void drawOtherSets(Set current) {
    selectPinkPenAndBrush();
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* node = modelTables.nodeTable[i];
        if (node && isOther(node->fieldSetA, current)) drawNode(node);
    }
    eachShownSurface([current](SurfaceMesh* surface) {
        if (surface->fieldSetA) drawSurfaceMeshEdges(surface);
        for (int32_t e = 0; e < surface->elementCount; ++e)
            if (isOther(surface->elements[e]->fieldSetA, current)) drawPlanarElementOutline(surface->elements[e]);
    });
    drawVolumesOfOtherSets(current);
    if (wideCurves()) selectWideLightRedPen();
    eachShownSegment([current](Curve*, Curve* segment) {
        if (isOther(segment->fieldSetA, current)) drawSegment(segment);
        for (int16_t e = 0; e < segment->lineElementCount; ++e)
            if (isOther(segment->lineElements[e]->fieldSetA, current)) drawLineElement(segment->lineElements[e]);
    });
    selectPinkPenAndBrush();
}

void drawCurrentNodes(Set current, bool usedOnly) {
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* node = modelTables.nodeTable[i];
        if (node && node->fieldSetA == current && (!usedOnly || node->useCount != 0)) drawNode(node);
    }
}

void drawCurrentSurfaces(Set current, bool elements) {
    eachShownSurface([current, elements](SurfaceMesh* surface) {
        if (surface->fieldSetA == current) drawSurfaceMeshEdges(surface);
        if (elements)
            for (int32_t e = 0; e < surface->elementCount; ++e)
                if (surface->elements[e]->fieldSetA == current) drawPlanarElementOutline(surface->elements[e]);
    });
}

void drawCurrentVolumes(Set current, bool elements) {
    eachShownVolume([current, elements](VolumeMesh* volume) {
        if (volume->fieldSetA == current) drawVolumeEdges(volume);
        if (elements)
            for (int32_t e = 0; e < volume->elementCount; ++e)
                if (volume->elements[e]->fieldSetA == current) drawSolidElementEdges(volume->elements[e], true);
    });
}

void drawCurrentSegments(Set current, bool lineElements, bool wide) {
    if (wide && wideCurves()) applyWidePurplePen();
    eachShownSegment([current, lineElements](Curve*, Curve* segment) {
        if (segment->fieldSetA == current) {
            drawSegment(segment);
        } else if (lineElements) {
            for (int16_t e = 0; e < segment->lineElementCount; ++e)
                if (segment->lineElements[e]->fieldSetA == current) drawLineElement(segment->lineElements[e]);
        }
    });
    selectPurplePenAndBrush();
}

void drawCurrentSet(Set current) {
    selectPurplePenAndBrush();
    const int16_t kind = current->kind;
    if (analysisSettings.analysisFamily == analysisSeepage) {
        switch (kind) {
        case seepageFlux:
            drawCurrentSurfaces(current, false);
            drawCurrentSegments(current, false, true);
            break;
        case seepagePointSource: case seepageOpenSource: drawCurrentNodes(current, true); break;
        case seepageOpenFlux:
            drawCurrentSurfaces(current, true);
            drawCurrentSegments(current, false, true);
            break;
        default:
            drawCurrentVolumes(current, true);
            drawCurrentSurfaces(current, true);
            drawCurrentNodes(current, true);
            drawCurrentSegments(current, false, false);
            break;
        }
        return;
    }
    switch (kind) {
    case 4: drawCurrentNodes(current, false); break;
    case 5:
        eachShownSurface([current](SurfaceMesh* surface) {
            for (int32_t e = 0; e < surface->elementCount; ++e)
                if (surface->elements[e]->fieldSetA == current) drawPlanarElementOutline(surface->elements[e]);
        });
        eachShownVolume([current](VolumeMesh* volume) {
            for (int32_t e = 0; e < volume->elementCount; ++e)
                if (volume->elements[e]->fieldSetA == current) drawSolidElementEdges(volume->elements[e], true);
        });
        break;
    case 6:
        drawCurrentSurfaces(current, false);
        drawCurrentVolumes(current, false);
        break;
    default:
        drawCurrentVolumes(current, true);
        drawCurrentSurfaces(current, true);
        drawCurrentNodes(current, false);
        drawCurrentSegments(current, true, true);
        break;
    }
}

// Initial mode: a water-table set's curves and surface meshes take the water-table form,
// the other sets' objects their outline; boundary mode: the standard edition's marks.
bool isInitialWaterTable(Set set) {
    return set && fieldWindowMode == fieldModeInitial && set->kind == distributorInitialWaterTable;
}

void drawUnsaturatedOtherSets(Set current) {
    if (fieldWindowMode != fieldModeInitial) {
        drawOtherSets(current);
        return;
    }
    selectPinkPenAndBrush();
    eachShownSegment([current](Curve* chain, Curve* segment) {
        if (isOther(segment->fieldSetA, current)) {
            if (isInitialWaterTable(segment->fieldSetA)) {
                if (segment == chain) drawCurveAsWaterTable(chain);
                selectPinkPenAndBrush();
            } else {
                drawSegment(segment);
            }
        }
        for (int16_t e = 0; e < segment->lineElementCount; ++e)
            if (isOther(segment->lineElements[e]->fieldSetA, current)) drawLineElement(segment->lineElements[e]);
    });
    eachShownSurface([current](SurfaceMesh* surface) {
        if (isOther(surface->fieldSetA, current)) {
            if (isInitialWaterTable(surface->fieldSetA)) {
                drawSurfaceAsWaterTable(surface);
                selectPinkPenAndBrush();
            } else {
                drawSurfaceMeshEdges(surface);
            }
        }
        for (int32_t e = 0; e < surface->elementCount; ++e)
            if (isOther(surface->elements[e]->fieldSetA, current)) drawPlanarElementOutline(surface->elements[e]);
    });
    drawVolumesOfOtherSets(current);
}

void drawUnsaturatedCurrentSet(Set current) {
    selectPurplePenAndBrush();
    if (fieldWindowMode == fieldModeInitial) {
        if (current->kind == distributorInitialWaterTable) {
            eachShownSegment([current](Curve* chain, Curve* segment) {
                if (segment == chain && segment->fieldSetA == current) drawCurveAsWaterTable(chain);
            });
            eachShownSurface([current](SurfaceMesh* surface) {
                if (surface->fieldSetA == current) drawSurfaceAsWaterTable(surface);
            });
        } else {
            drawCurrentVolumes(current, true);
            drawCurrentSurfaces(current, true);
        }
        return;
    }
    switch (current->kind) {
    case distributorKnownHead: case distributorSeepageFace:
        drawCurrentVolumes(current, true);
        drawCurrentSurfaces(current, true);
        drawCurrentSegments(current, false, false);
        drawCurrentNodes(current, true);
        break;
    case distributorPointSource: drawCurrentNodes(current, true); break;
    default:
        drawCurrentSegments(current, false, true);
        drawCurrentSurfaces(current, false);
        break;
    }
}

void drawPorePressureMark(const Node* node) {
    int32_t w[2];
    projectPointToWindow(node->coordinates, w);
    int32_t half = (int32_t)std::lround(std::clamp(3.0 * modelFileState.fluxArrows.scale, 1.0, 200.0));
    drawRectangleOutline(w[0] - half, w[1] - half, w[0] + half + 1, w[1] + half + 1);
}

// The flux arrows: one per mesh node, normal to the boundary, out of the model for a
// positive value. Along a curve the tips are joined by the profile line and the side is
// that of the planar element on the segment's first edge; over a surface mesh it is that
// of the solid element on its first element. No such element, no arrows.
const Element* elementOnEdge(const Node* a, const Node* b, SurfaceMesh* const* candidates, int32_t count) {
    for (int32_t m = 0; m < count; ++m) {
        const SurfaceMesh* surface = candidates[m];
        if (!surface) continue;
        for (int32_t e = 0; e < surface->elementCount; ++e) {
            const Element* element = surface->elements[e];
            int8_t n = element->nodeCount;
            for (int8_t k = 0; k < n; ++k) {
                const Node* p = element->nodes[k];
                const Node* q = element->nodes[(k + 1) % n];
                if ((p == a && q == b) || (p == b && q == a)) return element;
            }
        }
    }
    return nullptr;
}

// The first solid element of the candidates that holds every node of the face.
const Element* solidOnFace(const Element* face, VolumeMesh* const* candidates, int32_t count) {
    std::unordered_set<const Node*> faceNodes(face->nodes, face->nodes + face->nodeCount);
    for (int32_t m = 0; m < count; ++m) {
        const VolumeMesh* volume = candidates[m];
        if (!volume) continue;
        for (int32_t e = 0; e < volume->elementCount; ++e) {
            const Element* element = volume->elements[e];
            size_t held = 0;
            for (int8_t k = 0; k < element->nodeCount; ++k) held += faceNodes.count(element->nodes[k]);
            if (held >= faceNodes.size()) return element;
        }
    }
    return nullptr;
}

void centroidOf(const Element* element, double out[3]) {
    out[0] = out[1] = out[2] = 0.0;
    for (int8_t k = 0; k < element->nodeCount; ++k)
        for (int i = 0; i < 3; ++i) out[i] += element->nodes[k]->coordinates[i] / element->nodeCount;
}

int16_t verticalAxis() {
    return analysisSettings.gravityDirection >= 0 && analysisSettings.gravityDirection <= 2
               ? analysisSettings.gravityDirection
               : (int16_t)1;
}

// The stage whose meshes bound an object's arrows in a staged model: with current, the
// current stage when there is one; else the first whose entry is the set. -1 for none and
// for an object without per-stage entries.
int16_t stageOfSet(FieldConditionSet* const* perStage, Set set, bool current) {
    if (!perStage) return -1;
    if (current && stageTables.currentStage) return stageTables.currentStageIndex;
    for (int16_t s = 0; s < stageTables.stageCount; ++s)
        if (perStage[s] == set) return s;
    return -1;
}

PixelPoint nodePixel(const Node* node) {
    int32_t w[2];
    projectPointToWindow(node->coordinates, w);
    return PixelPoint{w[0], w[1]};
}

void drawBaseMarker(PixelPoint p) {
    drawRectangleOutline(p.x - 2, p.y - 2, p.x + 3, p.y + 3);
}

void drawFluxArrowHead(PixelPoint tip, double ux, double uy, double size) {
    for (double side : {1.0, -1.0}) {
        double hx = -(0.906 * ux - side * 0.423 * uy), hy = -(side * 0.423 * ux + 0.906 * uy);
        moveToPoint(tip.x, tip.y);
        lineToPoint((int32_t)std::lround(tip.x + size * hx), (int32_t)std::lround(tip.y + size * hy));
    }
}

// One arrow from the base point along the model direction; the tip comes back.
PixelPoint drawFluxArrow(double value, const double direction[3], PixelPoint base) {
    double length = fluxArrowLength(value);
    PixelPoint tip = base;
    if (length > 1e-5) {
        double from[3] = {0, 0, 0}, s0[3], s1[3];
        projectPointToScreen(from, s0, 2);
        projectPointToScreen(direction, s1, 2);
        double ux = s1[0] - s0[0], uy = s1[1] - s0[1], l = std::sqrt(ux * ux + uy * uy);
        if (l > 1e-12) {
            ux /= l, uy /= l;
            tip = PixelPoint{base.x + (int32_t)std::lround(length * ux), base.y + (int32_t)std::lround(length * uy)};
            moveToPoint(base.x, base.y);
            lineToPoint(tip.x, tip.y);
            drawFluxArrowHead(tip, ux, uy, std::fabs(value) > 1e-5 ? 7.0 : 4.0);
        }
    }
    drawBaseMarker(base);
    return tip;
}

void drawCurveFluxArrows(const Curve* segment, Set set) {
    if (!set || !segment->nodes || segment->nodeCount < 2) return;
    SurfaceMesh* const* candidates = modelTables.surfaceMeshTable;
    int32_t candidateCount = modelTables.surfaceMeshCount;
    if (isStagedModel()) {
        int16_t stage = stageOfSet(segment->stageFieldSetsA, set, true);
        if (stage < 0) return;
        candidates = stageTables.stageTable[stage]->surfaceMeshes;
        candidateCount = stageTables.stageTable[stage]->surfaceMeshCount;
    } else if (segment->fieldSetA != set) {
        return;
    }
    const Element* side = elementOnEdge(segment->nodes[0], segment->nodes[1], candidates, candidateCount);
    if (!side) return;
    double centroid[3], mid[3];
    centroidOf(side, centroid);
    for (int i = 0; i < 3; ++i) mid[i] = 0.5 * (segment->nodes[0]->coordinates[i] + segment->nodes[1]->coordinates[i]);
    const double* a = segment->nodes[0]->coordinates;
    const double* b = segment->nodes[1]->coordinates;
    double firstNormal[3] = {b[1] - a[1], -(b[0] - a[0]), 0.0};
    double inward = (centroid[0] - mid[0]) * firstNormal[0] + (centroid[1] - mid[1]) * firstNormal[1];
    double sign = inward > 0 ? -1.0 : 1.0;
    const int16_t vertical = verticalAxis();
    PixelPoint previousTip{0, 0};
    for (int16_t k = 0; k < segment->nodeCount; ++k) {
        const Node* node = segment->nodes[k];
        const Node* before = segment->nodes[k > 0 ? k - 1 : k];
        const Node* after = segment->nodes[k + 1 < segment->nodeCount ? k + 1 : k];
        double t[2] = {after->coordinates[0] - before->coordinates[0], after->coordinates[1] - before->coordinates[1]};
        double l = std::sqrt(t[0] * t[0] + t[1] * t[1]);
        if (l < 1e-15) continue;
        double value = fluxValueAtLevel(set, node->coordinates[vertical]);
        double direction[3] = {sign * t[1] / l, -sign * t[0] / l, 0.0};
        if (value < 0)
            for (double& c : direction) c = -c;
        PixelPoint tip = drawFluxArrow(value, direction, nodePixel(node));
        if (k > 0) {
            moveToPoint(previousTip.x, previousTip.y);
            lineToPoint(tip.x, tip.y);
        }
        previousTip = tip;
    }
}

void drawSurfaceFluxArrows(const SurfaceMesh* surface, Set set) {
    if (!set || surface->elementCount <= 0 || !surface->elements[0]) return;
    VolumeMesh* const* candidates = modelTables.volumeMeshTable;
    int32_t candidateCount = modelTables.volumeMeshCount;
    if (isStagedModel()) {
        int16_t stage = stageOfSet(surface->stageFieldSetsA, set, false);
        if (stage < 0) return;
        candidates = stageTables.stageTable[stage]->volumeMeshes;
        candidateCount = stageTables.stageTable[stage]->volumeMeshCount;
    } else if (surface->fieldSetA != set) {
        return;
    }
    const Element* face = surface->elements[0];
    const Element* solid = solidOnFace(face, candidates, candidateCount);
    if (!solid) return;
    // The face's normal turned away from the solid element.
    double n[3] = {0, 0, 0}, inside[3], centre[3];
    computeSurfaceElementNormal(face, n);
    centroidOf(solid, inside);
    centroidOf(face, centre);
    double into = 0.0;
    for (int i = 0; i < 3; ++i) into += (inside[i] - centre[i]) * n[i];
    const double sign = into > 0 ? -1.0 : 1.0;
    for (double& c : n) c *= sign;
    const int16_t vertical = verticalAxis();
    std::unordered_set<const Node*> drawn;
    for (int32_t e = 0; e < surface->elementCount; ++e) {
        const Element* element = surface->elements[e];
        for (int8_t k = 0; k < element->nodeCount; ++k) {
            const Node* node = element->nodes[k];
            if (!drawn.insert(node).second) continue;
            double direction[3];
            computeNodeNormalInMesh(surface, nullptr, node, direction);
            // The averaged normal on the face's side.
            double along = direction[0] * n[0] + direction[1] * n[1] + direction[2] * n[2];
            double value = fluxValueAtLevel(set, node->coordinates[vertical]);
            double turn = (along < 0 ? -1.0 : 1.0) * (value < 0 ? -1.0 : 1.0);
            for (double& c : direction) c *= turn;
            drawFluxArrow(value, direction, nodePixel(node));
        }
    }
}

// The objects of one set (current) or of every other set.
void drawPorePressureSets(Set current, bool ofCurrent) {
    auto wanted = [current, ofCurrent](Set set) { return set && (ofCurrent ? set == current : set != current); };
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* node = modelTables.nodeTable[i];
        if (node && wanted(node->fieldSetA)) drawPorePressureMark(node);
    }
    eachShownSegment([&](Curve*, Curve* segment) {
        if (wanted(segment->fieldSetA)) {
            drawSegment(segment);
            for (int16_t k = 0; segment->nodes && k < segment->nodeCount; ++k)
                if (segment->nodes[k]) drawPorePressureMark(segment->nodes[k]);
        }
        Set shown = findCurveFieldConditionSet(segment);
        if (wanted(shown)) drawCurveFluxArrows(segment, shown);
    });
    eachShownSurface([&](SurfaceMesh* surface) {
        if (wanted(surface->fieldSetA)) drawSurfaceMeshEdges(surface);
        Set shown = findSurfaceFieldConditionSet(surface);
        if (wanted(shown)) drawSurfaceFluxArrows(surface, shown);
    });
}


// The drainage symbols of the consolidation solvers. A one-faced arrow stands across the
// boundary from the middle of an edge or the centre of a face: a shaft of 10 pixels on
// each side, the head on the side of the in-plane normal of the edge (or the face's
// normal) pointing back at the boundary. A two-faced one has both shafts headed at the
// boundary's point.
constexpr double drainageShaft = 10.0, drainageHead = 7.0;

bool drainageSolver() { return isDrainageWindowModel(); }

// The screen direction of a model direction at the point; false when it has no length there.
bool screenDirection(const double at[3], const double direction[3], double u[2]) {
    double tip[3], s0[3], s1[3];
    for (int i = 0; i < 3; ++i) tip[i] = at[i] + direction[i];
    projectPointToScreen(at, s0, 2);
    projectPointToScreen(tip, s1, 2);
    u[0] = s1[0] - s0[0], u[1] = s1[1] - s0[1];
    double l = std::sqrt(u[0] * u[0] + u[1] * u[1]);
    if (l < 1e-12) return false;
    u[0] /= l, u[1] /= l;
    return true;
}

// Barbs at p pointing along u for a positive factor, against it for a negative one.
void drawDrainageHead(PixelPoint p, const double u[2], double factor) {
    for (double side : {1.0, -1.0}) {
        double hx = -(0.906 * u[0] - side * 0.423 * u[1]), hy = -(side * 0.423 * u[0] + 0.906 * u[1]);
        moveToPoint(p.x, p.y);
        lineToPoint((int32_t)std::lround(p.x + factor * hx), (int32_t)std::lround(p.y + factor * hy));
    }
}

void drawDrainageSymbolAt(const double at[3], const double normal[3], bool twoFaced) {
    double u[2];
    if (!screenDirection(at, normal, u)) return;
    int32_t w[2];
    projectPointToWindow(at, w);
    const PixelPoint base{w[0], w[1]};
    for (double side : {1.0, -1.0}) {
        const double v[2] = {side * u[0], side * u[1]};
        PixelPoint end{base.x + (int32_t)std::lround(drainageShaft * v[0]), base.y + (int32_t)std::lround(drainageShaft * v[1])};
        moveToPoint(base.x, base.y);
        lineToPoint(end.x, end.y);
        if (twoFaced) {
            const double in[2] = {-v[0], -v[1]};
            drawDrainageHead(base, in, drainageHead);
        } else if (side > 0) {
            drawDrainageHead(end, v, -drainageHead);
        }
    }
}

void drawDrainageArrow(const Node* a, const Node* b, bool twoFaced) {
    double d[3], mid[3];
    computeUnitDirection(a->coordinates, b->coordinates, d);
    double n[3] = {-d[1], d[0], 0.0};
    double l = std::sqrt(n[0] * n[0] + n[1] * n[1]);
    if (l < 1e-15) return;
    n[0] /= l, n[1] /= l;
    for (int i = 0; i < 3; ++i) mid[i] = 0.5 * (a->coordinates[i] + b->coordinates[i]);
    drawDrainageSymbolAt(mid, n, twoFaced);
}

// Mode 0 along the face's normal, 1 against it, 2 two-faced; others nothing.
void drawElementDrainageArrow(const Element* element, int16_t mode) {
    if (mode > 2 || element->nodeCount <= 0) return;
    double centre[3], n[3] = {0, 0, 0};
    centroidOf(element, centre);
    computeSurfaceElementNormal(element, n);
    if (mode == 1)
        for (double& c : n) c = -c;
    drawDrainageSymbolAt(centre, n, mode == 2);
}

// The edges of a segment: its line elements, or the steps of its meshed node chain when
// the boundary carries none.
template <typename Visit>
void eachSegmentEdge(Curve* segment, Visit visit) {
    if (segment->lineElementCount > 0) {
        for (int16_t e = 0; e < segment->lineElementCount; ++e) {
            Element* element = segment->lineElements[e];
            if (element && element->nodeCount >= 2) visit(element->nodes[0], element->nodes[1], element);
        }
        return;
    }
    for (int16_t k = 0; segment->nodes && k + 1 < segment->nodeCount; ++k)
        visit(segment->nodes[k], segment->nodes[k + 1], (Element*)nullptr);
}

void drawCurveDrainageSymbols(Curve* segment) {
    Set set = segment->fieldSetA;
    if (!set || !drainageSolver()) return;
    const bool reversed = set->headInPressure != 0;
    eachSegmentEdge(segment, [set, reversed](Node* a, Node* b, Element* element) {
        switch (set->kind) {
        case drainageOneFace: reversed ? drawDrainageArrow(b, a, false) : drawDrainageArrow(a, b, false); break;
        case drainageTwoFace: drawDrainageArrow(a, b, true); break;
        case drainageCutOff:
            if (element) drawLineElement(element);
            else drawNodeToNodeLine(a, b);
            break;
        default: break;
        }
    });
}

void drawSurfaceDrainageSymbols(const SurfaceMesh* surface) {
    Set set = surface->fieldSetA;
    if (!set || !drainageSolver()) return;
    for (int32_t e = 0; e < surface->elementCount; ++e) {
        if (set->kind == drainageOneFace) drawElementDrainageArrow(surface->elements[e], set->headInPressure ? 1 : 0);
        else if (set->kind == drainageTwoFace) drawElementDrainageArrow(surface->elements[e], 2);
    }
}

void drawFieldSymbolsOutsideSolver(Set current) {
    if (!DisplayFlags[flagCurrentSetOnlyShown]) {
        selectPinkPenAndBrush();
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            Node* node = modelTables.nodeTable[i];
            if (node && isOther(node->fieldSetA, current)) drawNode(node);
        }
        eachShownSegment([current](Curve*, Curve* segment) {
            if (isOther(segment->fieldSetA, current)) {
                drawSegment(segment);
                drawCurveDrainageSymbols(segment);
            }
            for (int16_t e = 0; e < segment->lineElementCount; ++e)
                if (isOther(segment->lineElements[e]->fieldSetA, current)) drawLineElement(segment->lineElements[e]);
        });
        eachShownSurface([current](SurfaceMesh* surface) {
            if (surface->fieldSetA) drawSurfaceMeshEdges(surface);
            drawSurfaceDrainageSymbols(surface);
            for (int32_t e = 0; e < surface->elementCount; ++e)
                if (isOther(surface->elements[e]->fieldSetA, current)) drawPlanarElementOutline(surface->elements[e]);
        });
        drawVolumesOfOtherSets(current);
    }
    if (!current) return;
    selectPurplePenAndBrush();
    if (current->kind == outsidePumping) {
        drawCurrentNodes(current, true);
        return;
    }
    if (current->kind != drainageOneFace) drawCurrentVolumes(current, true);
    drawCurrentSurfaces(current, true);
    eachShownSegment([current](Curve* chain, Curve* segment) {
        if (chain->fieldSetA == current) drawSegment(segment);
    });
    drawCurrentNodes(current, true);
}
}  // namespace

FluxArrowSettings& fluxArrowSettings() { return modelFileState.fluxArrows; }

namespace {

// An object's own set, unless a staged model is seen with no stage current: then the
// window's current set when a stage holds it, else the last set a stage holds.
Set setOverStages(Set own, FieldConditionSet* const* perStage) {
    if (!isStagedModel() || stageTables.currentStage || !perStage) return own;
    Set last = nullptr;
    for (int16_t s = 0; s < stageTables.stageCount; ++s) {
        if (perStage[s] && perStage[s] == currentFieldSet) return perStage[s];
        if (perStage[s]) last = perStage[s];
    }
    return last;
}

}  // namespace

const FieldConditionSet* findCurveFieldConditionSet(const Curve* segment) {
    return setOverStages(segment->fieldSetA, segment->stageFieldSetsA);
}

const FieldConditionSet* findSurfaceFieldConditionSet(const SurfaceMesh* surface) {
    return setOverStages(surface->fieldSetA, surface->stageFieldSetsA);
}

double fluxValueAtLevel(const FieldConditionSet* set, double level) {
    if (!set) return 0.0;
    const double F = set->values[0], S = set->values[1], L = set->values[2], M = set->values[3];
    if (set->kind != porePressureLinearKind) return F;
    double d = M - L;
    if (std::fabs(d) < 1e-6) return 0.0;
    double t = (level - L) / d, value = (1.0 - t) * F + t * S;
    // Past the zero of the line the value takes the sign of neither end that matters.
    double larger = std::fabs(F) > std::fabs(S) ? F : S;
    if (value * larger < 0.0) value = 0.0;
    return value;
}

double fluxArrowLength(double value) {
    // The first arrow after a reset sets the reference.
    FluxArrowSettings& f = modelFileState.fluxArrows;
    if (f.reference < 1e-6) f.reference = std::fabs(value);
    if (f.reference < 1e-15) return 0.0;
    return std::fabs(value) * 15.0 / f.reference * f.scale;
}

void applyPorePressureScaleTrackbar(int32_t position) {
    modelFileState.fluxArrows.scale = std::pow(2.0, (position - 6000) / 1000.0);
    requestRedraw(viewRedrawModel);
}

int32_t porePressureScaleTrackbarPosition() {
    const double scale = modelFileState.fluxArrows.scale;
    // The integer part: a factor of 1.5 stands at 6584.
    double position = 1000.0 * std::log2(scale > 0.0 ? scale : 1.0) + 6000.0;
    return (int32_t)std::clamp(position, 0.0, 12000.0);
}

void drawPorePressureSymbols() {
    Set current = isListedFieldSet(currentFieldSet) ? currentFieldSet : nullptr;
    if (!DisplayFlags[flagCurrentSetOnlyShown]) {
        selectPinkPenAndBrush();
        drawPorePressureSets(current, false);
    }
    if (current) {
        selectPurplePenAndBrush();
        drawPorePressureSets(current, true);
    }
    selectForegroundPenAndBrush();
}

void drawFieldSymbols() {
    const int16_t family = analysisSettings.analysisFamily;
    if (family == analysisStructural && isPorePressureWindowMode()) {
        drawPorePressureSymbols();
        return;
    }
    if (isPreAndPostProcessingVariant()) {
        Set current = isListedFieldSet(currentFieldSet) ? currentFieldSet : nullptr;
        countNodeUsage(true);
        drawFieldSymbolsOutsideSolver(current);
        selectForegroundPenAndBrush();
        return;
    }
    if (family == analysisStructural) return;
    if (isDistributorVariant() && family == analysisSeepage) {
        drawUnsaturatedFieldConditions();
        return;
    }
    if (!isStandardVariant() || (family != analysisSeepage && family != analysisHeat)) return;
    countNodeUsage(true);
    Set current = currentFieldSet;
    // With the window closed the last current set may have gone with its table.
    if (!fieldWindow && !isListedFieldSet(current)) current = nullptr;
    if (!DisplayFlags[flagCurrentSetOnlyShown]) drawOtherSets(current);
    if (current) drawCurrentSet(current);
    // The initial window on an imported set shows where the imported pressures cross 0.
    if (fieldWindow && fieldWindowMode == fieldModeInitial && current && family == analysisSeepage &&
        current->kind == seepageImportedPorePressure) {
        selectBluePen();
        drawImportedPorePressuresOfWindow();
    }
    selectForegroundPenAndBrush();
}

void drawUnsaturatedFieldConditions() {
    countNodeUsage(true);
    Set current = isListedFieldSet(currentFieldSet) ? currentFieldSet : nullptr;
    if (!DisplayFlags[flagCurrentSetOnlyShown]) drawUnsaturatedOtherSets(current);
    if (current) drawUnsaturatedCurrentSet(current);
    selectForegroundPenAndBrush();
}
