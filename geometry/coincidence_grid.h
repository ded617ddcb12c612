// Records (points or nodes: anything with `coordinates`) found by position within a
// per-axis tolerance in constant time: cells sixteen tolerances wide, so a match lies in the
// position's own cell or, on an axis where it is within the tolerance of a cell face, in the
// neighbour across that face. Imports merge millions of records this way.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "geometry/vector_math.h"

template <class Record>
class CoincidenceGrid {
public:
    explicit CoincidenceGrid(double tolerance)
        : tolerance_(tolerance > 1e-12 ? tolerance : 1e-12), perCell_(1.0 / (cellTolerances * tolerance_)) {}

    Record* find(const double* c) const {
        return find(c, [](const Record*) { return true; });
    }
    // The first coincident record that accept takes.
    template <class Accept> Record* find(const double* c, Accept&& accept) const {
        long long cell[3], side[3];
        for (int k = 0; k < 3; ++k) {
            double scaled = c[k] * perCell_;
            cell[k] = (long long)std::floor(scaled);
            double within = scaled - (double)cell[k];
            side[k] = within * cellTolerances <= 1.0 ? -1 : within * cellTolerances >= cellTolerances - 1.0 ? 1 : 0;
        }
        for (int corner = 0; corner < 8; ++corner) {
            if (((corner & 1) && !side[0]) || ((corner & 2) && !side[1]) || ((corner & 4) && !side[2])) continue;
            const size_t wanted = key(cell[0] + ((corner & 1) ? side[0] : 0), cell[1] + ((corner & 2) ? side[1] : 0),
                                      cell[2] + ((corner & 4) ? side[2] : 0));
            for (size_t at = wanted & mask_; !slots_.empty() && slots_[at].second; at = (at + 1) & mask_) {
                const std::pair<size_t, Record*>& entry = slots_[at];
                if (entry.first == wanted && isSamePoint(entry.second->coordinates, c, tolerance_) && accept(entry.second))
                    return entry.second;
            }
        }
        return nullptr;
    }
    void reserve(size_t count) {
        entries_.reserve(count);
        if (2 * count > slots_.size()) rehash(2 * count);
    }
    void add(Record* record) {
        long long cell[3];
        cellOf(record->coordinates, cell);
        if (2 * (entries_.size() + 1) > slots_.size()) rehash(2 * (entries_.size() + 1));
        entries_.emplace_back(key(cell[0], cell[1], cell[2]), record);
        place(entries_.size() - 1);
    }

private:
    void cellOf(const double* c, long long* cell) const {
        for (int k = 0; k < 3; ++k) cell[k] = (long long)std::floor(c[k] * perCell_);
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
    // Open addressing over the entries in the order they came: records of one cell are met
    // in that order, also after the table grows.
    void place(size_t entry) {
        size_t at = entries_[entry].first & mask_;
        while (slots_[at].second) at = (at + 1) & mask_;
        slots_[at] = entries_[entry];
    }
    void rehash(size_t wanted) {
        size_t size = 16;
        while (size < wanted) size *= 2;
        slots_.assign(size, {0, nullptr});
        mask_ = size - 1;
        for (size_t i = 0; i < entries_.size(); ++i) place(i);
    }
    static constexpr double cellTolerances = 16.0;
    double tolerance_, perCell_;
    std::vector<std::pair<size_t, Record*>> entries_;
    std::vector<std::pair<size_t, Record*>> slots_;   // null record: empty
    size_t mask_ = 0;
};
