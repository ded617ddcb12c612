// Node-graph nested dissection for the sparse solver, read from the built map (row
// pointers and column indices of the upper triangle, 0-based).
#include "analysis/solvers/sparse_ordering.h"

#include "analysis/solvers/equation_model.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/sparse_solver.h"
#include "platform/memory_blocks.h"

#include <metis.h>

#include <algorithm>
#include <vector>

int32_t* computeNodeGraphOrdering() {
    int32_t n = solveState.equationCount;
    if (n < 1 || !sparseMapBuilt || sparseIndicesOneBased) return nullptr;
    // Equation to node, and the graph's vertices: the nodes with equations.
    std::vector<int32_t> nodeOfEquation(n, -1), vertexOfNode(equationModel.nodeCount, -1), weight;
    std::vector<int32_t> nodeOfVertex;
    for (int32_t node = 0; node < equationModel.nodeCount; ++node) {
        int16_t word = std::min<int16_t>(getNodeDofWord(node), (int16_t)solveState.dofTableComponentCount);
        for (int16_t c = 0; c < word; ++c) {
            int32_t eq = solveState.dofTable[c][node];
            if (eq < 0) continue;
            nodeOfEquation[eq] = node;
            if (vertexOfNode[node] < 0) {
                vertexOfNode[node] = (int32_t)nodeOfVertex.size();
                nodeOfVertex.push_back(node);
                weight.push_back(0);
            }
            ++weight[vertexOfNode[node]];
        }
    }
    idx_t vertices = (idx_t)nodeOfVertex.size();
    // Symmetric adjacency without self loops, from the upper-triangle rows: each pair met
    // is counted for both its vertices, then laid out in one array by a counting pass.
    std::vector<idx_t> pairs, seen(vertices, -1), start(vertices + 1, 0);
    pairs.reserve((size_t)solveState.skylineColumnPointers[n] / 2 + 16);
    for (int32_t r = 0; r < n; ++r) {
        idx_t v = vertexOfNode[nodeOfEquation[r]];
        for (int32_t k = solveState.skylineColumnPointers[r]; k < solveState.skylineColumnPointers[r + 1]; ++k) {
            idx_t w = vertexOfNode[nodeOfEquation[sparseColumnIndices[k]]];
            if (w == v || seen[w] == v) continue;
            seen[w] = v;
            pairs.push_back(v);
            pairs.push_back(w);
            ++start[v + 1];
            ++start[w + 1];
        }
    }
    for (idx_t v = 0; v < vertices; ++v) start[v + 1] += start[v];
    std::vector<idx_t> adjacent(start[vertices]), fill(start.begin(), start.end() - 1);
    for (size_t k = 0; k < pairs.size(); k += 2) {
        adjacent[fill[pairs[k]]++] = pairs[k + 1];
        adjacent[fill[pairs[k + 1]]++] = pairs[k];
    }
    pairs = std::vector<idx_t>();
    // A pair may be met from both its vertices: sort each list and keep one of each.
    idx_t kept = 0;
    for (idx_t v = 0; v < vertices; ++v) {
        idx_t* first = adjacent.data() + start[v];
        idx_t* last = adjacent.data() + start[v + 1];
        std::sort(first, last);
        idx_t* end = std::unique(first, last);
        start[v] = kept;
        for (idx_t* w = first; w < end; ++w) adjacent[kept++] = *w;
    }
    start[vertices] = kept;
    adjacent.resize(kept);

    std::vector<idx_t> vertexWeight(weight.begin(), weight.end()), permutation(vertices), inverse(vertices);
    idx_t options[METIS_NOPTIONS];
    METIS_SetDefaultOptions(options);
    options[METIS_OPTION_NUMBERING] = 0;
    if (vertices > 0 && METIS_NodeND(&vertices, start.data(), adjacent.empty() ? nullptr : adjacent.data(),
                                     vertexWeight.data(), options, permutation.data(), inverse.data()) != METIS_OK)
        return nullptr;
    auto* order = static_cast<int32_t*>(tryAllocateZeroedBlock(n, sizeof(int32_t)));
    if (!order) return nullptr;
    int32_t next = 0;
    for (idx_t k = 0; k < vertices; ++k) {
        int32_t node = nodeOfVertex[permutation[k]];
        int16_t word = std::min<int16_t>(getNodeDofWord(node), (int16_t)solveState.dofTableComponentCount);
        for (int16_t c = 0; c < word; ++c)
            if (solveState.dofTable[c][node] >= 0) order[solveState.dofTable[c][node]] = ++next;
    }
    return order;
}
