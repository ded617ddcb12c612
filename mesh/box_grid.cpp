// The hash grid of boxes: cells keyed by their three integer positions.
#include "mesh/box_grid.h"

#include <algorithm>
#include <cmath>

namespace {

// Boxes touching more cells than this are searched by every query instead.
constexpr int64_t maximumCells = 512;

// Rounds down, not toward zero: with a cell of 1, -0.5 falls in cell -1 and 0.5 in cell 0. The
// clamp keeps large quotients within the range of int32_t.
int32_t cellOf(double x, double cell) {
    double c = std::floor(x / cell);
    return (int32_t)std::clamp(c, -1e9, 1e9);
}

// Fills the gap with the last entry, so the list loses its order; no caller relies on it.
void eraseValue(std::vector<int32_t>& list, int32_t item) {
    auto at = std::find(list.begin(), list.end(), item);
    if (at == list.end()) return;
    *at = list.back();
    list.pop_back();
}

}  // namespace

void BoxGrid::reset(double cell) {
    cell_ = cell > 0 ? cell : 1;
    cells_.clear();
    spans_.clear();
    oversize_.clear();
    stamps_.clear();
    stamp_ = 0;
}

// Each position takes 21 bits, 63 in all; a negative one wraps, so -1 becomes 2097151.
uint64_t BoxGrid::key(int32_t i, int32_t j, int32_t k) {
    // Positions wrap at 2^21 cells: two cells that share a key only widen a search.
    return ((uint64_t)(uint32_t)i & 0x1FFFFF) << 42 | ((uint64_t)(uint32_t)j & 0x1FFFFF) << 21 | ((uint64_t)(uint32_t)k & 0x1FFFFF);
}

void BoxGrid::span(const double lo[3], const double hi[3], Span& s) const {
    int64_t count = 1;
    for (int a = 0; a < 3; ++a) {
        s.lo[a] = cellOf(std::min(lo[a], hi[a]), cell_);
        s.hi[a] = cellOf(std::max(lo[a], hi[a]), cell_);
        count *= (int64_t)s.hi[a] - s.lo[a] + 1;
        // Capped after each axis so that the product cannot overflow. A box of 8 by 8 by 8 cells
        // makes 512 and is still listed by cell; 9 by 8 by 8 makes 576 and is oversize.
        if (count > maximumCells) count = maximumCells + 1;
    }
    s.oversize = count > maximumCells || !(std::isfinite(lo[0] + lo[1] + lo[2] + hi[0] + hi[1] + hi[2]));
}

void BoxGrid::insert(int32_t item, const double lo[3], const double hi[3]) {
    if (item < 0) return;
    if ((size_t)item >= spans_.size()) {
        spans_.resize((size_t)item + 1);
        stamps_.resize((size_t)item + 1, 0);
    }
    Span& s = spans_[(size_t)item];
    // Must come before the new span is stored, since remove finds the item's old cells through the
    // old span.
    if (s.listed) remove(item);
    span(lo, hi, s);
    s.listed = true;
    if (s.oversize) {
        oversize_.push_back(item);
        return;
    }
    for (int32_t i = s.lo[0]; i <= s.hi[0]; ++i)
        for (int32_t j = s.lo[1]; j <= s.hi[1]; ++j)
            for (int32_t k = s.lo[2]; k <= s.hi[2]; ++k) cells_[key(i, j, k)].push_back(item);
}

void BoxGrid::remove(int32_t item) {
    if (item < 0 || (size_t)item >= spans_.size() || !spans_[(size_t)item].listed) return;
    Span& s = spans_[(size_t)item];
    s.listed = false;
    if (s.oversize) {
        eraseValue(oversize_, item);
        return;
    }
    for (int32_t i = s.lo[0]; i <= s.hi[0]; ++i)
        for (int32_t j = s.lo[1]; j <= s.hi[1]; ++j)
            for (int32_t k = s.lo[2]; k <= s.hi[2]; ++k) {
                auto at = cells_.find(key(i, j, k));
                if (at == cells_.end()) continue;
                eraseValue(at->second, item);
                // Dropping emptied cells keeps the map from growing as items move about.
                if (at->second.empty()) cells_.erase(at);
            }
}

void BoxGrid::move(int32_t item, const double lo[3], const double hi[3]) {
    if (item < 0 || (size_t)item >= spans_.size() || !spans_[(size_t)item].listed) return;
    Span next;
    span(lo, hi, next);
    const Span& now = spans_[(size_t)item];
    bool same = next.oversize == now.oversize;
    // While the box stays within the same cells the lists are already right, so a small move costs
    // no relisting.
    for (int a = 0; a < 3 && same; ++a) same = next.lo[a] == now.lo[a] && next.hi[a] == now.hi[a];
    if (!same) insert(item, lo, hi);
}

void BoxGrid::query(const double lo[3], const double hi[3], std::vector<int32_t>& out) {
    out.clear();
    // An item is taken once because its stamp then equals this search's number. When the counter
    // wraps to 0, old stamps are cleared, or a leftover one could match and hide an item.
    if (++stamp_ == 0) {
        std::fill(stamps_.begin(), stamps_.end(), 0);
        stamp_ = 1;
    }
    auto take = [&](int32_t item) {
        if (stamps_[(size_t)item] == stamp_) return;
        stamps_[(size_t)item] = stamp_;
        out.push_back(item);
    };
    for (int32_t item : oversize_) take(item);
    Span q;
    span(lo, hi, q);
    if (q.oversize) {
        // A search wider than the grid's limit walks the listed items instead.
        for (const auto& cell : cells_)
            for (int32_t item : cell.second) {
                const Span& s = spans_[(size_t)item];
                bool meets = true;
                // Compares the stored cell ranges axis by axis, so wrapped keys play no part here.
                for (int a = 0; a < 3 && meets; ++a) meets = s.lo[a] <= q.hi[a] && s.hi[a] >= q.lo[a];
                if (meets) take(item);
            }
    } else {
        for (int32_t i = q.lo[0]; i <= q.hi[0]; ++i)
            for (int32_t j = q.lo[1]; j <= q.hi[1]; ++j)
                for (int32_t k = q.lo[2]; k <= q.hi[2]; ++k) {
                    auto at = cells_.find(key(i, j, k));
                    if (at == cells_.end()) continue;
                    for (int32_t item : at->second) take(item);
                }
    }
}
