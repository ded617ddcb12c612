// Records (points or nodes: anything with `coordinates`) found by position within a
// per-axis tolerance in constant time: cells twice the tolerance wide, so a match lies in
// one of the 27 cells about a position. Imports merge thousands of records this way.
#pragma once

#include <cmath>
#include <cstddef>
#include <unordered_map>

#include "geometry/vector_math.h"

template <class Record>
class CoincidenceGrid {
public:
    explicit CoincidenceGrid(double tolerance) : tolerance_(tolerance > 1e-12 ? tolerance : 1e-12) {}

    Record* find(const double* c) const {
        long long cell[3];
        cellOf(c, cell);
        for (long long dx = -1; dx <= 1; ++dx)
            for (long long dy = -1; dy <= 1; ++dy)
                for (long long dz = -1; dz <= 1; ++dz) {
                    auto range = cells_.equal_range(key(cell[0] + dx, cell[1] + dy, cell[2] + dz));
                    for (auto it = range.first; it != range.second; ++it)
                        if (isSamePoint(it->second->coordinates, c, tolerance_)) return it->second;
                }
        return nullptr;
    }
    void add(Record* record) {
        long long cell[3];
        cellOf(record->coordinates, cell);
        cells_.emplace(key(cell[0], cell[1], cell[2]), record);
    }

private:
    void cellOf(const double* c, long long* cell) const {
        for (int k = 0; k < 3; ++k) cell[k] = (long long)std::floor(c[k] / (2 * tolerance_));
    }
    static size_t key(long long x, long long y, long long z) {
        return (size_t)(x * 73856093LL) ^ (size_t)(y * 19349663LL) ^ (size_t)(z * 83492791LL);
    }
    double tolerance_;
    std::unordered_multimap<size_t, Record*> cells_;
};
