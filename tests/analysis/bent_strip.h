// A plane-stress strip in pure bending whose eight-node elements hold the exact field:
// solved and saved as the source other models take their state from.
#pragma once

#include "tests/analysis/solved_model_fixture.h"

#include <filesystem>
#include <string>
#include <vector>

namespace bent_strip {

constexpr double E = 1000.0, nu = 0.25, k = 10.0, L = 2.0;

// u = k x (y - 1/2) / E, v = -k (x^2 + nu (y - 1/2)^2) / 2E, Sxx = k (y - 1/2).
inline double uOf(const double* c) { return k * c[0] * (c[1] - 0.5) / E; }
inline double vOf(const double* c) { return -k * (c[0] * c[0] + nu * (c[1] - 0.5) * (c[1] - 0.5)) / (2 * E); }
inline double sxxOf(const double* c) { return k * (c[1] - 0.5); }

}  // namespace bent_strip

class BentStripModel : public SolvedModel {
protected:
    // A strip L x 1 of two eight-node elements on rollers at x = 0 (its middle node held
    // both ways), bent by the consistent loads -k/12, 0, k/12 of Sxx = k (y - 1/2) at x = L.
    void buildBentStrip() {
        using namespace bent_strip;
        useKind(elementPlaneStress);
        PropertySet* set = material(elementPlaneStress, E, nu);
        QuadraticMesh mesh = quadraticMesh(set, 0.0, L, 0.0, 1.0, 2, 1);
        BoundarySet* roller = support(1);
        for (Node* n : mesh.column(0)) n->boundarySet = roller;
        mesh.at(0, 1)->boundarySet = support(3);
        const std::vector<Node*> end = mesh.column(4);
        load(loadNodalForce, loadDirectionX, -k / 12, loadObjectNodes, {end[0]});
        load(loadNodalForce, loadDirectionX, k / 12, loadObjectNodes, {end[2]});
    }
    // Solved in the model file; its unsolved save kept as unsolved.mtr.
    void solveBentStrip() {
        buildBentStrip();
        saveModel();
        std::filesystem::copy_file(path(), unsolvedPath(), std::filesystem::copy_options::overwrite_existing);
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    }
    std::string unsolvedPath() const { return folder + "/unsolved.mtr"; }
};
