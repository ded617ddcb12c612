// The freeform section block of a property set record, built from its parts apart from
// the writer: the curve count, the point count and points, per curve its kind, control
// point count, first and last point, its control points, three vectors, two weights and
// three reals (sweep, radii), and from version 213 two reals of the section behind the
// last curve (behind every curve as earlier builds of this program put them). Points of
// CoordinateCount reals, their third one 0.
#pragma once

#include "geometry/geometry_kernel.h"
#include "geometry/geometry_kinds.h"
#include "tests/model/property_record_bytes.h"

#include <array>
#include <string>
#include <vector>

struct SectionCurveBytes {
    int16_t kind, first, last;
    std::vector<std::array<double, 2>> controls;
    std::array<std::array<double, 3>, 3> vectors{};   // start and end tangents, plane normal
    std::array<double, 2> weights{};
    std::array<double, 3> reals{};                      // sweep, first and second radius
};

inline std::string freeformSectionBytes(const PropertyRecordBytes& file, const std::vector<std::array<double, 2>>& points,
                                        const std::vector<SectionCurveBytes>& curves, bool wide,
                                        bool behindEveryCurve = false) {
    std::string b = file.fileBytesOf<int16_t>((int16_t)curves.size());
    auto coordinates = [&](double z, double y, double third) {
        const double xyz[3] = {z, y, third};
        for (int k = 0; k < analysisSetup.CoordinateCount; ++k) b += file.fileBytesOf<double>(xyz[k]);
    };
    b += file.fileBytesOf<int16_t>((int16_t)points.size());
    for (const auto& p : points) coordinates(p[0], p[1], 0.0);
    for (const SectionCurveBytes& c : curves) {
        for (int16_t w : {c.kind, (int16_t)c.controls.size(), c.first, c.last}) b += file.fileBytesOf<int16_t>(w);
        for (const auto& p : c.controls) coordinates(p[0], p[1], 0.0);
        for (const auto& v : c.vectors) coordinates(v[0], v[1], v[2]);
        for (double w : c.weights) b += file.fileBytesOf<double>(w);
        for (double r : c.reals) b += file.fileBytesOf<double>(r);
        if (wide && behindEveryCurve && &c != &curves.back())
            for (int k = 0; k < 2; ++k) b += file.fileBytesOf<double>(0.0);
    }
    if (wide)
        for (int k = 0; k < 2; ++k) b += file.fileBytesOf<double>(0.0);
    return b;
}

// The curves the writer gives a set's loops: one closed polyline per loop, from and to the
// loop's first point, which is the section's point of that loop.
inline void freeformLoopCurves(const std::vector<std::vector<std::array<double, 2>>>& loops,
                               std::vector<std::array<double, 2>>* points, std::vector<SectionCurveBytes>* curves) {
    for (size_t k = 0; k < loops.size(); ++k) {
        points->push_back(loops[k][0]);
        SectionCurveBytes c{curvePolyline, (int16_t)k, (int16_t)k, loops[k]};
        c.controls.push_back(loops[k][0]);
        curves->push_back(c);
    }
}
// Their block.
inline std::string freeformLoopBytes(const PropertyRecordBytes& file, const std::vector<std::vector<std::array<double, 2>>>& loops,
                                     bool wide, bool behindEveryCurve = false) {
    std::vector<std::array<double, 2>> points;
    std::vector<SectionCurveBytes> curves;
    freeformLoopCurves(loops, &points, &curves);
    return freeformSectionBytes(file, points, curves, wide, behindEveryCurve);
}

// A section kept as loops without curves: no curves, the loop count, per loop its point
// count, then per loop a word whose low byte is its depth, the stored centroid (z, y),
// then every loop's points as (z, y) pairs.
inline std::string freeformStoredLoopBytes(const PropertyRecordBytes& file,
                                           const std::vector<std::vector<std::array<double, 2>>>& loops,
                                           const std::vector<int16_t>& depthWords, const std::array<double, 2>& centroid) {
    std::string b = file.fileBytesOf<int16_t>(0) + file.fileBytesOf<int16_t>((int16_t)loops.size());
    for (const auto& loop : loops) b += file.fileBytesOf<int16_t>((int16_t)loop.size());
    for (int16_t w : depthWords) b += file.fileBytesOf<int16_t>(w);
    for (double c : centroid) b += file.fileBytesOf<double>(c);
    for (const auto& loop : loops)
        for (const auto& p : loop) b += file.fileBytesOf<double>(p[0]) + file.fileBytesOf<double>(p[1]);
    return b;
}
