#include "results/chord_outline.h"

#include <cmath>
#include "geometry/curve_chains.h"
#include "geometry/curve_display_points.h"
#include "model/model_records.h"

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
                       const double direction[3]) {
    if (!chain || chain->nodeCount < 1 || !chain->nodes || !chain->nodes[0]) return false;
    const double length = computeCurveChainNodeLength(chain);
    CurvePointBuffer.pointCount = 0;
    const Node* previous = chain->nodes[0];
    double value = valueOf(previous, context);
    appendPoint(0.0, value, 0.0, direction);
    appendPoint(0.0, value, value, direction);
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
            appendPoint(length > 0.0 ? run / length : 0.0, value, value, direction);
            previous = node;
        }
    appendPoint(1.0, value, 0.0, direction);
    return true;
}

void placeChordOutline(double scale, const double start[3], const double end[3]) {
    CurvePointBufferRecord& b = CurvePointBuffer;
    for (int32_t k = 0; k < b.pointCount; ++k) {
        double t = b.parameters[k];
        for (int i = 0; i < 3; ++i) b.points[k][i] = b.points[k][i] * scale + (1.0 - t) * start[i] + t * end[i];
    }
}
