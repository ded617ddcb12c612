// Records (points or nodes: anything with `coordinates`) found by position within a
// per-axis tolerance in constant time: cells twice the tolerance wide, so a match lies in
// one of the 27 cells about a position. Imports merge thousands of records this way.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "geometry/vector_math.h"

template <class Record>
class CoincidenceGrid {
public:
    explicit CoincidenceGrid(double tolerance) : tolerance_(tolerance > 1e-12 ? tolerance : 1e-12) {}

    // A match lies in the point's own cell or, on each axis, in the neighbour on the side
    // of the cell's nearer half: eight cells.
    Record* find(const double* c) const {
        long long cell[3], side[3];
        for (int k = 0; k < 3; ++k) {
            double scaled = c[k] / (2 * tolerance_);
            cell[k] = (long long)std::floor(scaled);
            side[k] = scaled - (double)cell[k] < 0.5 ? -1 : 1;
        }
        for (int corner = 0; corner < 8; ++corner) {
            auto range = cells_.equal_range(key(cell[0] + ((corner & 1) ? side[0] : 0),
                                                cell[1] + ((corner & 2) ? side[1] : 0),
                                                cell[2] + ((corner & 4) ? side[2] : 0)));
            for (auto it = range.first; it != range.second; ++it)
                if (isSamePoint(it->second->coordinates, c, tolerance_)) return it->second;
        }
        return nullptr;
    }
    void reserve(size_t count) { cells_.reserve(count); }
    void add(Record* record) {
        long long cell[3];
        cellOf(record->coordinates, cell);
        cells_.emplace(key(cell[0], cell[1], cell[2]), record);
    }

private:
    void cellOf(const double* c, long long* cell) const {
        for (int k = 0; k < 3; ++k) cell[k] = (long long)std::floor(c[k] / (2 * tolerance_));
    }
    static size_t mix(uint64_t x) {
        x += 0x9e3779b97f4a7c15ULL;
        x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
        x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
        return (size_t)(x ^ (x >> 31));
    }
    static size_t key(long long x, long long y, long long z) {
        return mix((uint64_t)x ^ mix((uint64_t)y ^ mix((uint64_t)z)));
    }
    double tolerance_;
    std::unordered_multimap<size_t, Record*> cells_;
};
