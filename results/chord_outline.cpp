#include "results/chord_outline.h"

#include <cmath>
#include <cstdlib>
#include "geometry/curve_chains.h"
#include "geometry/curve_display_points.h"
#include "model/model_records.h"

#include "analysis/elements/line_elements.h"
#include "attributes/records/field_conditions.h"
#include "graphics/rendering/curve_drawing.h"
#include "graphics/rendering/gl_diagram_fill.h"
#include "graphics/rendering/gl_frame.h"
#include "model/analysis_kind.h"
#include "graphics/views/display_filters.h"
#include "graphics/views/view_projection.h"
#include "model/stage_table.h"
#include "results/diagram_scale.h"
#include "results/diagram_tint.h"
#include "results/member_diagrams.h"

#include <vector>

void chooseChordOutlineDirection(const double localX[3], int16_t axis, double direction[3]) {
    int dominant = 0;
    for (int i = 1; i < 3; ++i)
        if (std::fabs(localX[i]) > std::fabs(localX[dominant])) dominant = i;
    int chosen = (axis < 0 || axis > 2 || axis == dominant) ? 0 : axis;
    for (int i = 0; i < 3; ++i) direction[i] = i == chosen ? 1.0 : 0.0;
}

namespace {

void appendPoint(double position, double value, double offset, const double direction[3]) {
    CurvePointBufferRecord& b = CurvePointBuffer;
    if (b.pointCount + 2 >= b.capacity) growCurvePointBuffer();
    for (int i = 0; i < 3; ++i) b.points[b.pointCount][i] = offset * direction[i];
    b.parameters[b.pointCount] = position;
    b.values[b.pointCount] = value;
    ++b.pointCount;
}

}  // namespace

bool buildChordOutline(const Curve* chain, double (*valueOf)(const Node*, void*), void* context,
                       const double direction[3], bool unitOffsets) {
    if (!chain || chain->nodeCount < 1 || !chain->nodes || !chain->nodes[0]) return false;
    const double length = computeCurveChainNodeLength(chain);
    CurvePointBuffer.pointCount = 0;
    const Node* previous = chain->nodes[0];
    double value = valueOf(previous, context);
    appendPoint(0.0, value, 0.0, direction);
    appendPoint(0.0, value, unitOffsets ? 1.0 : value, direction);
    double run = 0.0;
    for (const Curve* segment = chain; segment; segment = segment->next)
        for (int32_t i = 0; i < segment->nodeCount; ++i) {
            const Node* node = segment->nodes[i];
            if (node == previous) continue;   // the first node, or a joint repeated
            run += std::sqrt((node->coordinates[0] - previous->coordinates[0]) * (node->coordinates[0] - previous->coordinates[0]) +
                             (node->coordinates[1] - previous->coordinates[1]) * (node->coordinates[1] - previous->coordinates[1]) +
                             (node->coordinates[2] - previous->coordinates[2]) * (node->coordinates[2] - previous->coordinates[2]));
            value = valueOf(node, context);
            // A chain of one place has no length: its points stay at the start.
            appendPoint(length > 0.0 ? run / length : 0.0, value, unitOffsets ? 1.0 : value, direction);
            previous = node;
        }
    appendPoint(1.0, value, 0.0, direction);
    return true;
}

void scaleChordOutlineByValues() {
    CurvePointBufferRecord& b = CurvePointBuffer;
    for (int32_t k = 0; k < b.pointCount; ++k)
        for (int i = 0; i < 3; ++i) b.points[k][i] *= b.values[k];
}

void placeChordOutline(double scale, const double start[3], const double end[3]) {
    CurvePointBufferRecord& b = CurvePointBuffer;
    for (int32_t k = 0; k < b.pointCount; ++k) {
        double t = b.parameters[k];
        for (int i = 0; i < 3; ++i) b.points[k][i] = b.points[k][i] * scale + (1.0 - t) * start[i] + t * end[i];
    }
}

double readCurveDiagramNodeValue(const Node* node, int16_t index) {
    if (!node || !node->stageFieldSetsC || index < 0 || index >= stageTables.stageCount) return 0.0;
    const FieldConditionSet* set = node->stageFieldSetsC[index];
    if (!set || !lineElementResults.memberEndForces) return 0.0;
    // A row past the results would read memory that is not theirs.
    if (set->number < 0 || set->number >= lineElementCount) return 0.0;
    return memberEndForcesOf(set->number)[0];
}

namespace {

double nodeValueAt(const Node* node, void* index) { return readCurveDiagramNodeValue(node, *static_cast<int16_t*>(index)); }

const Node* lastChainNode(const Curve* chain) {
    const Node* last = nullptr;
    for (const Curve* s = chain; s; s = s->next)
        for (int32_t i = 0; i < s->nodeCount; ++i)
            if (s->nodes[i]) last = s->nodes[i];
    return last;
}

TintPoint windowOf(const double p[3]) {
    int32_t w[2];
    projectPointToWindow(p, w);
    return TintPoint{w[0], w[1]};
}

// The text of a label stands on the side its offset points to in the window.
int16_t labelSideOf(TintPoint base, TintPoint tip, int16_t otherwise) {
    const int32_t dx = tip.x - base.x, dy = tip.y - base.y;
    if (dx == 0 && dy == 0) return otherwise;
    if (std::abs(dy) >= std::abs(dx)) return dy < 0 ? 0 : 1;
    return dx > 0 ? 2 : 3;
}

}  // namespace

bool computeCurveDiagram(int16_t index, Curve* curve, bool draw) {
    if (!curve || !curve->displayFlags[1] || !isCurveDisplayed(curve)) return false;
    if (isSelectedMembersOnlyActive() && !curve->selected) return false;
    if (curve->nodeCount < 1 || !curve->nodes || !curve->nodes[0]) return false;
    const Node* first = curve->nodes[0];
    const Node* last = lastChainNode(curve);
    if (!first->stageFieldSetsC || !last || !last->stageFieldSetsC) return false;
    clearDiagramTintOverlay(draw ? 1 : 0);
    const DisplayScaleFactorsRecord& f = DisplayScaleFactors;
    const double scale = f.fineFactor[2] * f.stepFactor[2] * f.automaticForceScale;
    // The member's own axis, or the chord's when the member has no geometry.
    double localX[3] = {last->coordinates[0] - first->coordinates[0], last->coordinates[1] - first->coordinates[1],
                        last->coordinates[2] - first->coordinates[2]};
    double axes[3][3], length;
    if (curve->lineElementCount > 0 && curve->lineElements && curve->lineElements[0] &&
        computeLineElementGeometry(curve->lineElements[0], axes, &length))
        for (int i = 0; i < 3; ++i) localX[i] = axes[0][i];
    double direction[3];
    chooseChordOutlineDirection(localX, index, direction);
    // The consolidation mode builds unit offsets and scales them by their values after.
    const bool consolidation = isGeotechnicalConsolidation();
    if (!buildChordOutline(curve, nodeValueAt, &index, direction, consolidation)) return false;
    if (consolidation) scaleChordOutlineByValues();
    if (!draw) return true;
    placeChordOutline(scale, first->coordinates, last->coordinates);
    const CurvePointBufferRecord& b = CurvePointBuffer;
    std::vector<TintPoint> axis, outline;
    for (int32_t k = 0; k < b.pointCount; ++k) {
        double t = b.parameters[k], onChord[3];
        for (int i = 0; i < 3; ++i) onChord[i] = (1.0 - t) * first->coordinates[i] + t * last->coordinates[i];
        axis.push_back(windowOf(onChord));
        outline.push_back(windowOf(b.points[k]));
    }
    // Labels at the first node's point, each further node's and the chord's end; the end's
    // text keeps the side of the last node's.
    int16_t side = 0;
    for (int32_t k = 1; k < b.pointCount; ++k) {
        side = labelSideOf(axis[(size_t)k], outline[(size_t)k], side);
        const int32_t tip[2] = {outline[(size_t)k].x, outline[(size_t)k].y};
        addDiagramValueLabel(tip, side, b.values[k], scale, diagramForce);
    }
    if (isGlFrameOpen()) {
        glDiagramFill.fillOn = diagramDisplayOptions.areaFilled ? 1 : 0;
        glDiagramFill.includesFirstPoint = glDiagramFill.includesLastPoint = 1;
        glDiagramFill.diagramKind = index;
        drawMemberDiagramGl(first->coordinates, last->coordinates);
    } else if (isDiagramTintOverlayActive()) {
        fillMemberDiagramArea(axis.data(), outline.data(), (int32_t)axis.size());
    } else {
        drawCurvePolyline();
    }
    applyDiagramTintOverlay(1);
    return true;
}
