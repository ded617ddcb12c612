// The results' cantilever: 20 x 4 eight-node plane-stress elements, held at x = 0 and
// loaded down at its tip, its run storing displacements and normal stresses only.
#pragma once

#include "tests/analysis/solved_model_fixture.h"
#include "model/model_file_layout.h"

namespace cantilever {
constexpr double E = 2.0e5, nu = 0.3, L = 10.0, h = 1.0, P = 10.0;
}

class SolvedCantilever : public SolvedModel {
protected:
    void SetUp() override {
        using namespace cantilever;
        SolvedModel::SetUp();
        useKind(elementPlaneStress);
        PropertySet* set = material(0, E, nu, 1.0);
        beam = quadraticMesh(set, 0.0, L, -h / 2, h / 2, 20, 4);
        BoundarySet* plane = support(1);
        for (Node* n : beam.column(0)) n->boundarySet = plane;
        beam.at(0, 4)->boundarySet = support(3);
        tipLoad = load(loadUniform, loadDirectionY, -P / h, loadObjectCurves, {edge(beam.column(40), 3)});
        for (int16_t& flag : modelFileState.analysisOptionFlags) flag = 0;
        modelFileState.analysisOptionFlags[outputDisplacement] = 1;
        modelFileState.analysisOptionFlags[outputNormalStress] = 1;
    }
    QuadraticMesh beam;
    LoadSet* tipLoad = nullptr;
};
