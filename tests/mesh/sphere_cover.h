// What meshes on a sphere cover: the area of their facets (quadrilaterals as two
// triangles), how far the farthest facet plane lies inside, V - E + F of their union, the
// sides used once or more than twice, the facets that face inwards and the nodes off the
// sphere. Every facet is a flat triangle with its corners on the sphere, so its area lies
// between that of its spherical triangle times d/R (d the distance of its plane from the
// centre) and the spherical triangle's own: the facets of a region bounded by great-circle
// sides between its boundary nodes cover that spherical polygon's area within those bounds.
#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

struct FacetCorner {
    const void* node;
    const double* at;
};
using Facet = std::vector<FacetCorner>;

struct Cover {
    double area = 0, planeRatio = 1;
    long long euler = 0;
    int freeSides = 0, crowdedSides = 0, inward = 0, offSphere = 0, elements = 0;
    std::vector<std::pair<const double*, const double*>> free;  // the free sides' ends
};

inline Cover coverOfFacets(const std::vector<Facet>& facets, const double* centre, double radius) {
    Cover cover;
    std::set<const void*> nodes;
    std::map<std::pair<const void*, const void*>, std::pair<int, std::pair<const double*, const double*>>> sides;
    auto triangle = [&](const double* a0, const double* b0, const double* c0) {
        double a[3], b[3], c[3], ab[3], ac[3], n[3];
        for (int k = 0; k < 3; ++k) a[k] = a0[k] - centre[k], b[k] = b0[k] - centre[k], c[k] = c0[k] - centre[k];
        for (int k = 0; k < 3; ++k) ab[k] = b[k] - a[k], ac[k] = c[k] - a[k];
        n[0] = ab[1] * ac[2] - ab[2] * ac[1], n[1] = ab[2] * ac[0] - ab[0] * ac[2], n[2] = ab[0] * ac[1] - ab[1] * ac[0];
        const double twice = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        cover.area += twice / 2;
        if (n[0] * (a[0] + b[0] + c[0]) + n[1] * (a[1] + b[1] + c[1]) + n[2] * (a[2] + b[2] + c[2]) <= 0) ++cover.inward;
        if (twice > 0) cover.planeRatio = std::min(cover.planeRatio, std::fabs(n[0] * a[0] + n[1] * a[1] + n[2] * a[2]) / twice / radius);
    };
    for (const Facet& f : facets) {
        ++cover.elements;
        const size_t count = f.size();
        for (size_t k = 0; k < count; ++k) {
            const FacetCorner& a = f[k];
            const FacetCorner& b = f[(k + 1) % count];
            nodes.insert(a.node);
            auto key = a.node < b.node ? std::make_pair(a.node, b.node) : std::make_pair(b.node, a.node);
            auto& entry = sides[key];
            ++entry.first;
            entry.second = {a.at, b.at};
            const double r = std::hypot(a.at[0] - centre[0], a.at[1] - centre[1], a.at[2] - centre[2]);
            if (std::fabs(r - radius) > 1e-9) ++cover.offSphere;
        }
        // A quadrilateral by its shorter diagonal: one with a straight corner keeps no sliver.
        auto gap = [](const double* a, const double* b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); };
        if (count == 4 && gap(f[1].at, f[3].at) < gap(f[0].at, f[2].at)) {
            triangle(f[1].at, f[2].at, f[3].at);
            triangle(f[1].at, f[3].at, f[0].at);
        } else {
            triangle(f[0].at, f[1].at, f[2].at);
            if (count == 4) triangle(f[0].at, f[2].at, f[3].at);
        }
    }
    for (const auto& [side, entry] : sides) {
        if (entry.first == 1) ++cover.freeSides, cover.free.push_back(entry.second);
        if (entry.first > 2) ++cover.crowdedSides;
    }
    cover.euler = static_cast<long long>(nodes.size()) - static_cast<long long>(sides.size()) + cover.elements;
    return cover;
}

// The spherical excess (area on the unit sphere) of the polygon whose corners stand on
// the circle at polar angle theta about the pole, one step of longitude per side: a
// triangle from the pole per side, two sides theta and the angle of the step between.
inline double sphericalPolygonExcess(double theta, const std::vector<double>& steps) {
    const double t = std::tan(theta / 2) * std::tan(theta / 2);
    double excess = 0;
    for (double c : steps) excess += 2 * std::atan(t * std::sin(c) / (1 + t * std::cos(c)));
    return excess;
}

// The quadrilateral figures the mesher itself judges by, worked out on the model
// coordinates: each corner's angle taken through the diagonal from it (the two angles on
// either side of the line to the opposite corner, so that a warped element is measured
// in its two halves), and the quality, the sum over the corners of the angle or of its
// supplement past a right angle, times the shortest side over pi times the longest. A
// square has 2; a corner within 0.05 of 0 or of pi makes the element unacceptable (-1).
struct QuadFigures {
    int quads = 0, unacceptable = 0;
    double smallestCorner = 10, largestCorner = 0, worstQuality = 2;
};

inline double cornerAngleBetween(const double* at, const double* a, const double* b) {
    double u[3], v[3];
    for (int k = 0; k < 3; ++k) u[k] = a[k] - at[k], v[k] = b[k] - at[k];
    const double cross = std::hypot(u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]);
    return std::atan2(cross, u[0] * v[0] + u[1] * v[1] + u[2] * v[2]);
}

inline QuadFigures quadFiguresOf(const std::vector<Facet>& facets) {
    constexpr double pi = 3.141592653589793;
    QuadFigures figures;
    for (const Facet& f : facets) {
        if (f.size() != 4) continue;
        ++figures.quads;
        double sum = 0, shortest = 1e300, longest = 0;
        bool bad = false;
        for (int k = 0; k < 4; ++k) {
            const double* at = f[k].at;
            const double* next = f[(k + 1) % 4].at;
            const double* opposite = f[(k + 2) % 4].at;
            const double* previous = f[(k + 3) % 4].at;
            const double corner = cornerAngleBetween(at, opposite, next) + cornerAngleBetween(at, previous, opposite);
            figures.smallestCorner = std::min(figures.smallestCorner, corner);
            figures.largestCorner = std::max(figures.largestCorner, corner);
            bad = bad || corner <= 0.05 || corner > pi - 0.05;
            sum += corner <= pi / 2 ? corner : std::fabs(pi - corner);
            const double side = std::hypot(next[0] - at[0], next[1] - at[1], next[2] - at[2]);
            shortest = std::min(shortest, side), longest = std::max(longest, side);
        }
        const double quality = bad ? -1 : sum * shortest / (longest * pi);
        figures.unacceptable += bad;
        figures.worstQuality = std::min(figures.worstQuality, quality);
    }
    return figures;
}
