// The existing nodes a new grid node may coincide with: the nodes of every curve and
// surface mesh (every node of the model but the inner nodes of volume meshes with
// "Identify Existing Nodes"), found per axis
// within the coincidence tolerance through a hash of tolerance-sized cells, so that a
// grid of n nodes is placed in time proportional to n.
#pragma once

#include <cstdint>
#include "mesh/open_hash_map.h"

#include <unordered_map>
#include <vector>

struct Node;

class GridNodeFinder {
public:
    GridNodeFinder();
    // Without candidates: it finds only the nodes it makes (a copy beside its source).
    struct OwnNodesOnly {};
    explicit GridNodeFinder(OwnNodesOnly);
    // The candidate at the point, else a new node, which becomes a candidate.
    Node* take(const double* coordinates);
    Node* find(const double* coordinates) const;
    void add(Node* node);

private:
    int64_t keyOf(const int64_t cell[3]) const;
    void cellOf(const double* p, int64_t cell[3]) const;
    double size_;
    // Each cell's newest entry; the entries of a cell are chained from it, so that no cell
    // holds a block of its own.
    OpenHashMap<int64_t, int32_t> heads_;
    std::vector<Node*> entries_;
    std::vector<int32_t> nextInCell_;
};
