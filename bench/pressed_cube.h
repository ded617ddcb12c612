// The unit cube of n x n x n 8-node bricks of the solve benchmarks (or of nx x ny x nz),
// built through the model tables and saved as "cube.mtr" in the folder: its base fixed, its top face
// under a uniform pressure, solved with the sparse solver.
#pragma once

#include "analysis/elements/element_library.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/drivers/solve_command.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"
#include "shell/fresh_model.h"
#include "shell/preferences.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Nodes, one volume mesh of nx x ny x nz bricks over the unit cube, the top face as a
// surface mesh of face elements carrying the pressure, the base nodes fixed; a dynamic
// block gets its unit weight.
inline void buildPressedBlock(int nx, int ny, int nz, const std::string& folder, double unitWeight = 0.0,
                              bool dynamic = false) {
    startFreshModel();
    analysisSettings.structuralKind = 5;
    analysisSettings.fieldKind = -1;
    analysisSettings.dynamic = dynamic ? 1 : 0;
    resolveAnalysisKind();
    initElementStiffnessDispatch();
    setDefaultSolverPreferences();
    // The program sets the sparse kit's parameters at start-up (its own node-graph
    // ordering among them); a bench has no start-up, so it sets them here.
    initSparseSolver();
    solverPreferences.progressMessages = 0;
    solverPreferences.noticeOfCompletion = 0;

    PropertySet* set = createPropertySet(5, 1);
    set->materialModel = 1;
    set->choiceFlag = 1;
    for (int s = 0; s < 2; ++s) {
        set->parameters.modulusX[s] = 30000.0;
        set->parameters.poissonXY[s] = 0.2;
        set->parameters.unloadingFactor[s] = 1.0;
        set->parameters.unitWeight[s] = unitWeight;
    }
    const double hx = 1.0 / nx, hy = 1.0 / ny, hz = 1.0 / nz;
    std::vector<Node*> nodes;
    for (int k = 0; k <= nz; ++k)
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i) {
                double at[3] = {i * hx, j * hy, k * hz};
                nodes.push_back(addNodeAt(at));
            }
    auto at = [&](int i, int j, int k) { return nodes[((size_t)k * (ny + 1) + j) * (nx + 1) + i]; };
    VolumeMesh* volume = createVolumeMeshRecord();
    volume->elementCount = nx * ny * nz;
    volume->elements = allocateArray<Element*>(volume->elementCount);
    int e = 0;
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                Element* brick = createElementRecord(8, 3);
                Node* corner[8] = {at(i, j, k),     at(i + 1, j, k),     at(i + 1, j + 1, k),     at(i, j + 1, k),
                                   at(i, j, k + 1), at(i + 1, j, k + 1), at(i + 1, j + 1, k + 1), at(i, j + 1, k + 1)};
                for (int c = 0; c < 8; ++c) brick->nodes[c] = corner[c];
                brick->propertySet = set;
                volume->elements[e++] = brick;
            }
    volume->nodeCount = (int32_t)nodes.size();
    volume->nodes = allocateArray<Node*>(volume->nodeCount);
    for (size_t k = 0; k < nodes.size(); ++k) volume->nodes[k] = nodes[k];
    appendVolumeMesh(volume);

    SurfaceMesh* top = createSurfaceMeshRecord();
    top->elementCount = nx * ny;
    top->elements = allocateArray<Element*>(top->elementCount);
    e = 0;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            Element* face = createElementRecord(4, 2);
            Node* corner[4] = {at(i, j, nz), at(i + 1, j, nz), at(i + 1, j + 1, nz), at(i, j + 1, nz)};
            for (int c = 0; c < 4; ++c) face->nodes[c] = corner[c];
            top->elements[e++] = face;
        }
    top->nodeCount = (nx + 1) * (ny + 1);
    top->nodes = allocateArray<Node*>(top->nodeCount);
    for (int j = 0, m = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) top->nodes[m++] = at(i, j, nz);
    appendSurfaceMesh(top);

    BoundarySet* fixed = appendBoundarySet();
    for (int c = 0; c < boundaryDofLimit; ++c) fixed->dofFree[c] = c < 3 ? 0 : 1, fixed->dofValue[c] = 0.0;
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) at(i, j, 0)->boundarySet = fixed;
    LoadSet* pressure = appendLoadSet();
    pressure->loadKind = loadUniform;
    pressure->direction = loadDirectionZ;
    for (double& v : pressure->values) v = 0.0;
    pressure->values[0] = -1.0;
    pressure->objectKind = loadObjectSurfaces;
    pressure->dynamicState = loadStatic;
    appendLoadSetObject(pressure, top);

    std::string path = folder + "/cube.mtr";
    snprintf(modelFileName, sizeof modelFileName, "%s", "cube.mtr");
    saveModelToPath(path.c_str());
    modelFileState.modelModifiedFlag = 0;
    analysisSetup.solverKind = solverSparse;
}

// The cube of n x n x n bricks.
inline void buildPressedCube(int n, const std::string& folder, double unitWeight = 0.0, bool dynamic = false) {
    buildPressedBlock(n, n, n, folder, unitWeight, dynamic);
}

// The arguments every cube benchmark takes: the bricks per side, then the folder of
// its files (/tmp when not given). False, with the usage written, when they are wrong.
inline bool readCubeArguments(int argc, char** argv, const char* program, int* cubeSize, std::string* folder) {
    *cubeSize = argc > 1 ? atoi(argv[1]) : 0;
    if (*cubeSize < 1) {
        fprintf(stderr, "usage: %s n [folder]\n", program);
        return false;
    }
    *folder = argc > 2 ? argv[2] : "/tmp";
    return true;
}
