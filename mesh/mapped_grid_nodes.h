// The existing nodes a new grid node may coincide with: the nodes of every curve and
// surface mesh (every node of the model with "Identify Existing Nodes"), found per axis
// within the coincidence tolerance through a hash of tolerance-sized cells, so that a
// grid of n nodes is placed in time proportional to n.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

struct Node;

class GridNodeFinder {
public:
    GridNodeFinder();
    // The candidate at the point, else a new node, which becomes a candidate.
    Node* take(const double* coordinates);
    Node* find(const double* coordinates) const;
    void add(Node* node);

private:
    int64_t keyOf(const int64_t cell[3]) const;
    void cellOf(const double* p, int64_t cell[3]) const;
    double size_;
    std::unordered_map<int64_t, std::vector<Node*>> cells_;
};
