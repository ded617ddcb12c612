/*
 * Turns the spacing of boundary nodes into a smooth field of element sizes that can be read at any
 * point. The build measures the chains, picks a cell size, pins the cells that hold boundary nodes
 * and relaxes the rest; the look-ups afterwards only read the grid. The build uses the nodes'
 * workIndex and workCount as scratch and overwrites their targetSpacing. Until a build succeeds
 * the grid is empty and look-ups give 0.
 */
#include "mesh/spacing_grid.h"

#include "mesh/region_mesh_records.h"

#include <algorithm>
#include <cmath>

void freeMeshSizeGrid(MeshSizeGrid* grid) { *grid = MeshSizeGrid{}; }

bool buildMeshSizeGrid(MeshSizeGrid* grid, const std::vector<std::vector<RegionNode*>>& chains, bool closed,
                       int32_t elementOrder) {
    freeMeshSizeGrid(grid);
    std::vector<RegionNode*> nodes;
    std::vector<double> sum;
    for (const auto& chain : chains)
        for (RegionNode* n : chain) n->workIndex = -1;
    // All marks are reset before any node is numbered, so a node shared by two chains gets one
    // index and one sum.
    for (const auto& chain : chains)
        for (RegionNode* n : chain)
            if (n->workIndex < 0) {
                n->workIndex = static_cast<int32_t>(nodes.size());
                nodes.push_back(n);
                sum.push_back(0);
                n->workCount = 0;
            }
    const double factor = elementOrder == 1 ? 1 : 2;
    for (const auto& chain : chains) {
        size_t count = chain.size();
        // Four nodes make 4 pairs when closed and 3 when open. Subtracting the comparison keeps an
        // empty open chain from wrapping below zero, and the test for two nodes keeps a single one
        // from pairing with itself.
        size_t pairs = closed ? count : count - (count > 0);
        for (size_t i = 0; i < pairs && count >= 2; ++i) {
            RegionNode* a = chain[i];
            RegionNode* b = chain[(i + 1) % count];
            double d = std::hypot(b->coordinates[0] - a->coordinates[0], b->coordinates[1] - a->coordinates[1]);
            sum[static_cast<size_t>(a->workIndex)] += factor * d, sum[static_cast<size_t>(b->workIndex)] += factor * d;
            ++a->workCount, ++b->workCount;
        }
    }
    if (nodes.empty()) return false;
    double h = 1e300, lo[2] = {1e300, 1e300}, hi[2] = {-1e29, -1e29}, mean = 0;
    for (size_t k = 0; k < nodes.size(); ++k) {
        RegionNode* n = nodes[k];
        // A node without segments gets 0, which fails the build just below; the grid is still
        // empty at that point.
        n->targetSpacing = n->workCount > 0 ? sum[k] / n->workCount : 0;
        n->workCount = 0;
        // Coincident nodes would make cells of no size.
        if (!(n->targetSpacing > 0)) return false;
        h = std::min(h, n->targetSpacing), mean += n->targetSpacing;
        for (int c = 0; c < 2; ++c) lo[c] = std::min(lo[c], n->coordinates[c]), hi[c] = std::max(hi[c], n->coordinates[c]);
    }
    mean /= static_cast<double>(nodes.size());
    // Reads h by reference, so it follows each later change of h. The added 1 gives the largest
    // coordinate a cell: an extent of 10 with h 3 makes 4.
    auto count = [&](int c) { return static_cast<int64_t>((hi[c] - lo[c]) / h) + 1; };
    // One step brings h close to the limit, and the loop below finishes the job. A 10000 by 10000
    // box with h 1 gets h of about 10.1, hence 991 by 991 cells.
    if (count(0) * count(1) > meshSizeGridCellLimit)
        h = std::max(h, std::sqrt((hi[0] - lo[0] + h) * (hi[1] - lo[1] + h) / static_cast<double>(meshSizeGridCellLimit)) * 1.01);
    while (count(0) * count(1) > meshSizeGridCellLimit) h *= 1.1;
    grid->cellSize = h;
    grid->origin[0] = lo[0], grid->origin[1] = lo[1];
    grid->columns = static_cast<int32_t>(count(0)), grid->rows = static_cast<int32_t>(count(1));
    const int32_t nx = grid->columns, ny = grid->rows;
    const size_t cells = static_cast<size_t>(nx) * static_cast<size_t>(ny);
    // The free cells start at the mean size rather than at zero: the same limit, far fewer sweeps.
    grid->fixed.assign(cells, 0);
    grid->values.assign(cells, mean);
    auto cell = [ny](int32_t i, int32_t j) { return static_cast<size_t>(i) * static_cast<size_t>(ny) + static_cast<size_t>(j); };
    // Where several nodes fall in one cell, the last one numbered sets its value.
    for (RegionNode* n : nodes) {
        int32_t i = std::clamp(static_cast<int32_t>((n->coordinates[0] - lo[0]) / h), 0, nx - 1);
        int32_t j = std::clamp(static_cast<int32_t>((n->coordinates[1] - lo[1]) / h), 0, ny - 1);
        grid->fixed[cell(i, j)] = 1;
        grid->values[cell(i, j)] = n->targetSpacing;
    }
    const double tolerance = h / 10000;
    // Replaces a free cell by the mean of its existing neighbours, in place, so later cells of the
    // same sweep already use it. Returns the change, 0 for a held cell.
    auto relax = [&](int32_t i, int32_t j) {
        size_t c = cell(i, j);
        if (grid->fixed[c]) return 0.0;
        double s = 0;
        int k = 0;
        if (i > 0) s += grid->values[cell(i - 1, j)], ++k;
        if (i + 1 < nx) s += grid->values[cell(i + 1, j)], ++k;
        if (j > 0) s += grid->values[cell(i, j - 1)], ++k;
        if (j + 1 < ny) s += grid->values[cell(i, j + 1)], ++k;
        if (k == 0) return 0.0;
        double v = s / k, change = std::fabs(v - grid->values[c]);
        grid->values[c] = v;
        return change;
    };
    // A million cells allow 50 iterations, since each makes four sweeps; 100 cells reach the cap
    // of 5000.
    const int64_t sweepLimit = std::min<int64_t>(meshSizeGridSweepLimit, std::max<int64_t>(20, meshSizeGridUpdateLimit / (4 * static_cast<int64_t>(cells))));
    // The four sweeps start from different corners, so boundary sizes spread quickly in every
    // direction. Only the last one measures the change.
    for (grid->sweeps = 0; grid->sweeps < sweepLimit && !grid->converged; ++grid->sweeps) {
        for (int32_t i = 0; i < nx; ++i)
            for (int32_t j = 0; j < ny; ++j) relax(i, j);
        for (int32_t i = nx - 1; i >= 0; --i)
            for (int32_t j = 0; j < ny; ++j) relax(i, j);
        for (int32_t i = nx - 1; i >= 0; --i)
            for (int32_t j = ny - 1; j >= 0; --j) relax(i, j);
        double largest = 0;
        for (int32_t i = 0; i < nx; ++i)
            for (int32_t j = ny - 1; j >= 0; --j) largest = std::max(largest, relax(i, j));
        grid->converged = largest <= tolerance;
    }
    return true;
}

double interpolateMeshSize(const MeshSizeGrid& grid, const double* point) {
    if (grid.columns < 1 || grid.rows < 1) return 0;
    // With 5 columns, u of 2.25 gives cell 2 and fraction 0.25, while u of 7 gives cell 3 and
    // fraction 1, so the neighbour read at i + 1 still exists.
    auto locate = [&](double v, double origin, int32_t n, int32_t* i, double* f) {
        double u = (v - origin) / grid.cellSize;
        if (!(u >= 0)) {
            *i = 0, *f = 0;
        } else if (u < n - 1) {
            *i = static_cast<int32_t>(u), *f = u - *i;
        } else {
            *i = std::max(n - 2, 0), *f = 1;
        }
    };
    int32_t i, j;
    double s, t;
    locate(point[0], grid.origin[0], grid.columns, &i, &s);
    locate(point[1], grid.origin[1], grid.rows, &j, &t);
    const int32_t ny = grid.rows;
    auto at = [&](int32_t a, int32_t b) { return grid.values[static_cast<size_t>(a) * static_cast<size_t>(ny) + static_cast<size_t>(b)]; };
    if (grid.columns < 2 && grid.rows < 2) return at(0, 0);
    if (grid.columns < 2) return (1 - t) * at(0, j) + t * at(0, j + 1);
    if (grid.rows < 2) return (1 - s) * at(i, 0) + s * at(i + 1, 0);
    return (1 - s) * (1 - t) * at(i, j) + s * (1 - t) * at(i + 1, j) + (1 - s) * t * at(i, j + 1) + s * t * at(i + 1, j + 1);
}

RegionNode* assignNodeMeshSize(const MeshSizeGrid& grid, RegionNode* node) {
    node->targetSpacing = interpolateMeshSize(grid, node->coordinates);
    return node;
}
