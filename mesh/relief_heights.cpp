// Terrain elevations on the mesher's records. The averaging keeps every free elevation
// between the smallest and largest fixed one about it, as a discrete harmonic field does.
#include "mesh/relief_heights.h"

#include "mesh/region_mesh_records.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

BoundaryCrossingRecord measureBoundaryCrossings(double position, const std::vector<BoundaryCrossing>& crossings) {
    BoundaryCrossingRecord record;
    for (const BoundaryCrossing& c : crossings) {
        if (position <= c.position) {
            double d = c.position - position;
            if (d < record.ahead) record.ahead = d, record.levelAhead = c.level;
        } else {
            double d = position - c.position;
            if (d < record.behind) record.behind = d, record.levelBehind = c.level;
        }
    }
    return record;
}

bool interpolateBoundaryElevation(const BoundaryCrossingRecord& record, double* elevation) {
    if (!(record.ahead < 1e28 && record.behind < 1e28)) return false;
    double sum = record.ahead + record.behind;
    double t = sum > 0 ? record.ahead / sum : 0;
    *elevation = (1 - t) * record.levelAhead + t * record.levelBehind;
    return true;
}

void spreadTerrainElevations(RegionElement* const* elements, int32_t count, const std::vector<RegionNode*>& nodes,
                             const std::vector<uint8_t>& fixed) {
    std::unordered_map<const RegionNode*, size_t> index;
    for (size_t i = 0; i < nodes.size(); ++i) index[nodes[i]] = i;
    std::vector<double> elevation(nodes.size()), sum(nodes.size());
    std::vector<int32_t> incidence(nodes.size(), 0);
    for (size_t i = 0; i < nodes.size(); ++i) elevation[i] = fixed[i] ? nodes[i]->coordinates[2] : 0;
    for (int32_t e = 0; e < count; ++e)
        for (int32_t k = 0; k < elements[e]->nodeCount; ++k) {
            size_t i = index[elements[e]->nodes[k]];
            if (!fixed[i]) ++incidence[i];
        }
    for (int32_t pass = 0; pass < count; ++pass) {
        std::fill(sum.begin(), sum.end(), 0.0);
        for (int32_t e = 0; e < count; ++e) {
            const RegionElement* element = elements[e];
            for (int32_t k = 0; k < element->nodeCount; ++k) {
                size_t a = index[element->nodes[k]];
                size_t b = index[element->nodes[(k + element->nodeCount - 1) % element->nodeCount]];
                if (!fixed[a]) sum[a] += elevation[b];
                if (!fixed[b]) sum[b] += elevation[a];
            }
        }
        for (size_t i = 0; i < nodes.size(); ++i)
            if (!fixed[i] && incidence[i] > 0) elevation[i] = sum[i] * 0.5 / incidence[i];
    }
    for (size_t i = 0; i < nodes.size(); ++i) nodes[i]->coordinates[2] = elevation[i];
}

double sideRecordElevation(double a, double b, int32_t j, int32_t k) {
    double t = static_cast<double>(j) / k;
    return (1 - t) * a + t * b;
}

namespace {

// The point at arc length s along the polyline.
void pointAt(const std::vector<std::array<double, 2>>& points, const std::vector<double>& cumulative, double s, double* p) {
    size_t i = 1;
    while (i + 1 < points.size() && cumulative[i] < s) ++i;
    double span = cumulative[i] - cumulative[i - 1];
    double t = span > 0 ? std::clamp((s - cumulative[i - 1]) / span, 0.0, 1.0) : 0.0;
    p[0] = (1 - t) * points[i - 1][0] + t * points[i][0];
    p[1] = (1 - t) * points[i - 1][1] + t * points[i][1];
}

}  // namespace

std::vector<double> placeContourStations(const std::vector<std::array<double, 2>>& points, double (*sizeAt)(const double* point),
                                         int16_t order, bool quadrilaterals, bool* tooMany) {
    *tooMany = false;
    std::vector<double> cumulative{0};
    for (size_t i = 1; i < points.size(); ++i)
        cumulative.push_back(cumulative.back() + std::hypot(points[i][0] - points[i - 1][0], points[i][1] - points[i - 1][1]));
    double length = cumulative.back();
    const auto& first = points.front();
    const auto& last = points.back();
    bool closed = std::fabs(first[0] - last[0]) <= 1e-6 && std::fabs(first[1] - last[1]) <= 1e-6;
    std::vector<double> s{0};
    while (s.back() < length) {
        if (static_cast<int32_t>(s.size()) >= largestContourStationCount) {
            *tooMany = true;
            break;
        }
        double p[3] = {0, 0, 0};
        pointAt(points, cumulative, s.back(), p);
        double step = sizeAt(p);
        if (!(step > 0)) break;
        double next = s.back() + step;
        if (next >= length) break;
        s.push_back(next);
    }
    // A line shorter than its size still gets its two ends.
    if (s.size() < 2) s.push_back(length);
    int32_t sides = static_cast<int32_t>(s.size()) - 1;
    auto addStation = [&]() {
        size_t m = s.size();
        s.push_back(2 * s[m - 1] - s[m - 2]);
    };
    if (quadrilaterals && closed && order == 1) {
        if (sides % 2 == 1) addStation();
    } else if (quadrilaterals && closed) {
        if (sides % 4 == 1 && s.size() > 2) s.erase(s.end() - 2);
        else if (sides % 4 == 2) addStation(), addStation();
        else if (sides % 4 == 3) addStation();
    } else if (order != 1 && sides % 2 == 1) {
        addStation();
    }
    double end = s.back();
    for (double& x : s) x *= length / end;
    return s;
}

void dropElevationAxis(double* point, int16_t elevationAxis) {
    double elevation = point[elevationAxis];
    for (int16_t a = elevationAxis; a < 2; ++a) point[a] = point[a + 1];
    point[2] = elevation;
}

void restoreElevationAxis(double* point, int16_t elevationAxis) {
    double elevation = point[2];
    for (int16_t a = 2; a > elevationAxis; --a) point[a] = point[a - 1];
    point[elevationAxis] = elevation;
}
