// A hash grid of axis-aligned boxes in space, so that searches near a point or a box visit
// only the items close to it: each item is listed in every cell its box touches. Item ids
// are small integers handed out and taken back by the owner.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

class BoxGrid {
public:
    // Empties the grid and sets the side of its cells.
    void reset(double cell);
    double cellSize() const { return cell_; }
    void insert(int32_t item, const double lo[3], const double hi[3]);
    void remove(int32_t item);
    void move(int32_t item, const double lo[3], const double hi[3]);
    // Every item whose box may meet the given box (never one that does and is left out),
    // each once, in no particular order.
    void query(const double lo[3], const double hi[3], std::vector<int32_t>& out);

private:
    struct Span {
        int32_t lo[3], hi[3];
        bool listed = false;
        bool oversize = false;   // too many cells: kept apart and handed to every search
    };
    void span(const double lo[3], const double hi[3], Span& s) const;
    static uint64_t key(int32_t i, int32_t j, int32_t k);
    double cell_ = 1;
    std::unordered_map<uint64_t, std::vector<int32_t>> cells_;
    std::vector<Span> spans_;
    std::vector<int32_t> oversize_;
    std::vector<uint32_t> stamps_;
    uint32_t stamp_ = 0;
};
