// The parallel plane set: its spreading rules, sort and conversions.
#include "graphics/views/parallel_plane_set.h"

#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_projection.h"
#include "model/analysis_kind.h"
#include "results/contours_animation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

ParallelPlaneSet ParallelPlanes = {};
uint8_t parallelPlanesDefined = 0;

bool planesByCoordinates() { return DisplayFlags[flagPlanesByCoordinates] != 0; }

void setPlanesByCoordinates(bool on) { DisplayFlags[flagPlanesByCoordinates] = on ? 1 : 0; }

void allocateParallelPlanes() {
    ParallelPlaneSet& s = ParallelPlanes;
    // The count is limited to 1 ... parallelPlaneRoom for this pass only and planeCount itself
    // stays as it was, so the ratios beyond n keep their old values. With n = 5, rule 0 gives 0.1,
    // 0.3, 0.5, 0.7, 0.9, rule 1 gives 1/6 to 5/6, and rule 2 gives 0, 0.25, 0.5, 0.75, 1.
    const int16_t n = std::clamp<int16_t>(s.planeCount, 1, parallelPlaneRoom);
    double first = 0.5 / n, step = 1.0 / n;
    if (s.planeAllocation == 1) first = step = 1.0 / (n + 1);
    else if (s.planeAllocation == 2) first = 0.0, step = n > 1 ? 1.0 / (n - 1) : 0.0;
    for (int16_t i = 0; i < n; ++i) s.planeRatios[i] = first + i * step;
    s.currentPlane = 0;
}

void sortParallelPlanes() {
    ParallelPlaneSet& s = ParallelPlanes;
    const int16_t n = std::clamp<int16_t>(s.planeCount, 1, parallelPlaneRoom);
    for (int16_t i = 0; i < n; ++i) s.planeOrder[i] = i;
    // Shell sort with halving gaps, the earlier places carried along.
    for (int16_t gap = (int16_t)(n / 2); gap > 0; gap = (int16_t)(gap / 2))
        for (int16_t i = gap; i < n; ++i)
            for (int16_t j = (int16_t)(i - gap); j >= 0 && s.planeRatios[j] > s.planeRatios[j + gap];
                 j = (int16_t)(j - gap)) {
                std::swap(s.planeRatios[j], s.planeRatios[j + gap]);
                std::swap(s.planeOrder[j], s.planeOrder[j + gap]);
            }
    // Clamping after the sort cannot disturb the ascending order; it only makes ratios beyond an
    // end equal to that end.
    for (int16_t i = 0; i < n; ++i) s.planeRatios[i] = std::clamp(s.planeRatios[i], 0.0, 1.0);
    // The edited plane is found again by its old index. Ratios 0.7, 0.2, 0.5 with plane 0 current
    // sort to the order 1, 2, 0, so the current plane becomes 2. If no place matches, currentPlane
    // ends as n and the current ratio and coordinate are left alone.
    int16_t current = n;
    for (int16_t i = 0; i < n; ++i)
        if (s.planeOrder[i] == s.currentPlane) current = i;
    s.currentPlane = current;
    if (current < n) {
        s.currentRatio = s.planeRatios[current];
        s.currentCoordinate = ratioToPlaneCoordinate(s.currentRatio);
    }
}

void resetParallelPlanes() {
    ParallelPlaneSet& s = ParallelPlanes;
    setPlanesByCoordinates(true);
    s.planeAxis = 0;
    s.planeAllocation = 0;
    s.planeCount = 5;
    s.currentPlane = 0;
    allocateParallelPlanes();
    s.currentRatio = s.planeRatios[0];
    parallelPlanesDefined = 0;
}

double ratioToPlaneCoordinate(double ratio) {
    const int a = std::clamp<int>(ParallelPlanes.planeAxis, 0, 2);
    const double r = std::clamp(ratio, 0.0, 1.0);
    return (1 - r) * modelExtents[0][a] + r * modelExtents[1][a];
}

void planeCoordinateToRatio(double coordinate, double* ratio) {
    const int a = std::clamp<int>(ParallelPlanes.planeAxis, 0, 2);
    const double low = modelExtents[0][a], high = modelExtents[1][a];
    // The two ends are put in order first, because std::clamp needs its lower bound not above its
    // upper one. For an extent from 2 to 10, coordinate 4 gives the ratio 0.25 and 12 gives 1.
    const double c = std::clamp(coordinate, std::min(low, high), std::max(low, high));
    if (high - low > 0) *ratio = (c - low) / (high - low);
}

void formatPlanePosition(int16_t index, char* text, int32_t capacity) {
    // An index outside the array is written as the position of ratio 0.
    const double ratio = index >= 0 && index < parallelPlaneRoom ? ParallelPlanes.planeRatios[index] : 0.0;
    double value = planesByCoordinates() ? ratioToPlaneCoordinate(ratio) : ratio;
    // This also keeps a tiny negative value from being printed as "-0.0000".
    if (std::fabs(value) < 1e-6) value = 0.0;
    std::snprintf(text, (size_t)capacity, "%.4f", value);
}

void getPlaneCorners(double coordinate, double corners[4][3]) {
    // The two other axes follow cyclically: for the y axis (1), b is z (2) and d is x (0).
    const int a = std::clamp<int>(ParallelPlanes.planeAxis, 0, 2), b = (a + 1) % 3, d = (a + 2) % 3;
    const int along[4] = {0, 0, 1, 1}, across[4] = {0, 1, 1, 0};
    for (int i = 0; i < 4; ++i) {
        corners[i][a] = coordinate;
        corners[i][b] = modelExtents[along[i]][b];
        corners[i][d] = modelExtents[across[i]][d];
    }
}

bool parallelPlanesCutContour() {
    return parallelPlanesDefined && (displayedObjectScope == 4 || ContourSettings.contourObject == 4) &&
           analysisSettings.modelClass == modelVolume;
}
