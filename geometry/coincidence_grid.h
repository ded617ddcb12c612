// Records (points or nodes: anything with `coordinates`) found by position within a
// per-axis tolerance in constant time: cells sixteen tolerances wide, so a match lies in the
// position's own cell or, on an axis where it is within the tolerance of a cell face, in the
// neighbour across that face. Imports merge millions of records this way.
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

    Record* find(const double* c) const {
        return find(c, [](const Record*) { return true; });
    }
    // The first coincident record that accept takes.
    template <class Accept> Record* find(const double* c, Accept&& accept) const {
        long long cell[3], side[3];
        for (int k = 0; k < 3; ++k) {
            double scaled = c[k] / (cellTolerances * tolerance_);
            cell[k] = (long long)std::floor(scaled);
            double within = scaled - (double)cell[k];
            side[k] = within * cellTolerances <= 1.0 ? -1 : within * cellTolerances >= cellTolerances - 1.0 ? 1 : 0;
        }
        for (int corner = 0; corner < 8; ++corner) {
            if (((corner & 1) && !side[0]) || ((corner & 2) && !side[1]) || ((corner & 4) && !side[2])) continue;
            auto range = cells_.equal_range(key(cell[0] + ((corner & 1) ? side[0] : 0),
                                                cell[1] + ((corner & 2) ? side[1] : 0),
                                                cell[2] + ((corner & 4) ? side[2] : 0)));
            for (auto it = range.first; it != range.second; ++it)
                if (isSamePoint(it->second->coordinates, c, tolerance_) && accept(it->second)) return it->second;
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
        for (int k = 0; k < 3; ++k) cell[k] = (long long)std::floor(c[k] / (cellTolerances * tolerance_));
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
    static constexpr double cellTolerances = 16.0;
    double tolerance_;
    std::unordered_multimap<size_t, Record*> cells_;
};
