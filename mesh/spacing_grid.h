// The element size wanted inside a plane region, spread from its boundary: each boundary
// node's size is the mean length of its segments, a square grid of the smallest of them
// is relaxed towards Laplace's equation with those sizes held, and a point's size is read
// off the grid bilinearly. Plan coordinates (x, y) only. One grid per mesher run, in the
// run's record.
#pragma once

#include <cstdint>
#include <vector>

struct RegionNode;

struct MeshSizeGrid {
    double cellSize = 0;        // h: the smallest boundary size, coarser when capped
    double origin[2] = {0, 0};  // smallest x and y of the boundary nodes
    int32_t columns = 0, rows = 0;
    std::vector<uint8_t> fixed; // column-major, 1 where a boundary node set the cell
    std::vector<double> values;
    int32_t sweeps = 0;         // relaxation iterations the last build took
    uint8_t converged = 0;
};

// The cell count a grid may reach; a finer boundary coarsens the cells instead.
constexpr int64_t meshSizeGridCellLimit = 1000000;
// Relaxation iterations before the build stops short of converging (the grid is kept as it
// is, every value still between the boundary's extremes): at most so many, and at most so
// many cell updates in all.
constexpr int32_t meshSizeGridSweepLimit = 5000;
constexpr int64_t meshSizeGridUpdateLimit = 200000000;

// Gives every node of the chains its size (the mean of its segments, twice it when the
// chains hold mid-side nodes, elementOrder 2) and builds and relaxes the grid. A closed
// chain's last node joins its first. False, with the grid empty, when a size is not
// above zero.
bool buildMeshSizeGrid(MeshSizeGrid* grid, const std::vector<std::vector<RegionNode*>>& chains, bool closed,
                       int32_t elementOrder);
void freeMeshSizeGrid(MeshSizeGrid* grid);
// The size at the point; outside the grid the nearest column or row.
double interpolateMeshSize(const MeshSizeGrid& grid, const double* point);
// Stores the size at the node as its target spacing and returns the node.
RegionNode* assignNodeMeshSize(const MeshSizeGrid& grid, RegionNode* node);
