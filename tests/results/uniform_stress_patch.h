// A solved-model fixture of a square patch under a uniform plane stress, for the result
// views that read stresses or displacements against closed-form values.
#pragma once

#include "analysis/drivers/analysis_element_list.h"
#include "graphics/rendering/render_switches.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/support/running_frame.h"

#include <array>
#include <map>
#include <vector>

// A 4 x 4 patch of four-node plane-stress (or plane-strain) elements under the edge tractions of the
// uniform stress sx 50, sy -10, txy 40 (times loadSign), held only against rigid motion.
namespace patch {
constexpr double sx = 50, sy = -10, txy = 40;
constexpr int n = 4;
}

class UniformStressPatch : public SolvedModel {
protected:
    void SetUp() override {
        using namespace patch;
        SolvedModel::SetUp();
        useKind(patchKind);
        PropertySet* set = material(patchKind, 1000.0, patchPoisson);
        std::vector<Node*> grid;
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) grid.push_back(node(i, j));
        auto at = [&](int i, int j) { return grid[(size_t)j * (n + 1) + i]; };
        std::vector<Element*> elements;
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
                elements.push_back(elementOf({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)}, set, 2));
        SurfaceMesh* surface = surfaceOf(elements);
        // Bounded by four curves, counter-clockwise, as a meshed region is.
        std::vector<Node*> sides[4];
        for (int k = 0; k <= n; ++k) {
            sides[0].push_back(at(k, 0)), sides[1].push_back(at(n, k));
            sides[2].push_back(at(n - k, n)), sides[3].push_back(at(0, n - k));
        }
        surface->curveCount = 4;
        surface->curves = allocateArray<Curve*>(4);
        for (int k = 0; k < 4; ++k) surface->curves[k] = edge(sides[k]);
        // Tractions of unit edges: half to each end node.
        std::map<Node*, std::array<double, 2>> force;
        for (int k = 0; k < n; ++k)
            for (int end = 0; end < 2; ++end) {
                auto add = [&](Node* node, double fx, double fy) {
                    force[node][0] += fx / 2;
                    force[node][1] += fy / 2;
                };
                add(at(n, k + end), loadSign * stressX, loadSign * shearXY);
                add(at(0, k + end), -loadSign * stressX, -loadSign * shearXY);
                add(at(k + end, n), loadSign * shearXY, loadSign * stressY);
                add(at(k + end, 0), -loadSign * shearXY, -loadSign * stressY);
            }
        for (auto& [node, f] : force)
            for (int c = 0; c < 2; ++c)
                if (f[c] != 0.0) load(loadNodalForce, c == 0 ? loadDirectionX : loadDirectionY, f[c], loadObjectNodes, {node});
        at(0, 0)->boundarySet = support(3);
        at(n, 0)->boundarySet = support(2);
        for (int16_t& flag : modelFileState.analysisOptionFlags) flag = 0;
        modelFileState.analysisOptionFlags[outputDisplacement] = 1;
        modelFileState.analysisOptionFlags[outputNormalStress] = 1;
        modelFileState.analysisOptionFlags[outputPrincipalStressDirection] = 1;
        patchElements = elements;
    }
    std::vector<Element*> patchElements;
    double loadSign = 1.0;   // -1: the same stress in compression
    // Set by a fixture's constructor: plane strain holds the same in-plane stress.
    int16_t patchKind = elementPlaneStress;
    double patchPoisson = 0.25;
    // The applied stress, the patch's own unless a fixture's constructor sets another.
    double stressX = patch::sx, stressY = patch::sy, shearXY = patch::txy;
};

// The patch opened in the running program's view, drawn without OpenGL.
class UniformStressPatchInView : public InRunningFrame<UniformStressPatch> {
protected:
    void SetUp() override {
        openGlOn = 0;
        InRunningFrame<UniformStressPatch>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        openSavedModelInView();
    }
    void TearDown() override {
        InRunningFrame<UniformStressPatch>::TearDown();
        openGlOn = 1;
    }
};
