// Small models built through the model tables (nodes, meshes, curve edges, property,
// boundary and load sets), saved, solved through the solve command and read back
// through the result area: the whole linear static road as the user drives it.
#pragma once

#include "analysis/solvers/solution_storage.h"
#include "model/result_groups.h"
#include "tests/model/model_fixture.h"
#include "tests/support/test_support.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/elements/element_library.h"
#include "attributes/records/integration_scheme.h"
#include "analysis/options/solution_status_window.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/solvers/solver_status.h"
#include "analysis/recovery/stress_recovery.h"
#include "attributes/records/boundary_conditions.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/load_combinations.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_set_records.h"
#include "model/buffered_file_stream.h"
#include "model/element_type_codes.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "model/result_area_reader.h"
#include "model/result_area_writer.h"
#include "model/work_lists.h"
#include "shell/analysis_menus.h"
#include "shell/preferences.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// A region meshed by 8-node quadrilaterals: nodes on the half-element grid.
struct QuadraticMesh {
    int nx, ny;
    std::vector<Node*> grid;                  // (2 nx + 1) x (2 ny + 1), null at element centres
    std::vector<Element*> elements;
    Node* at(int i, int j) const { return grid[(size_t)j * (2 * nx + 1) + i]; }
    std::vector<Node*> column(int i) const {
        std::vector<Node*> out;
        for (int j = 0; j <= 2 * ny; ++j) out.push_back(at(i, j));
        return out;
    }
    std::vector<Node*> row(int j) const {
        std::vector<Node*> out;
        for (int i = 0; i <= 2 * nx; ++i) out.push_back(at(i, j));
        return out;
    }
};

class SolvedModel : public EmptyModel {
protected:
    void SetUp() override {
        EmptyModel::SetUp();
        itemRangeNoticeShown = emptyItemNoticeShown = componentNoticeShown = 0;
        initElementStiffnessDispatch();
        setDefaultSolverPreferences();
        solverPreferences.progressMessages = 0;
        solverPreferences.noticeOfCompletion = 0;
        modelFileState.analysisOptionFlags[outputReaction] = 1;
        analysisSettings.keepIntegrationPointStresses = 1;
        solveState.silentSolveFlag = 0;
        modelFileState.modelModifiedFlag = 1;
        folder = testSettingsFolder() + "/solved-models-" + std::to_string(++serial);
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        ASSERT_FALSE(error) << error.message();
    }
    void TearDown() override {
        analysisSetup.solverKind = solverSkyline;
        modelFilePath[0] = 0;
        modelFileName[0] = 0;
        EmptyModel::TearDown();
    }

    static void useKind(int16_t kind) {
        analysisSettings.structuralKind = kind;
        analysisSettings.fieldKind = kindNone;
        resolveAnalysisKind();
    }

    static PropertySet* material(int16_t type, double E, double nu, double thickness = 1.0, double unitWeight = 0.0) {
        PropertySet* set = createPropertySet(type, 1);
        set->materialModel = 1;
        set->choiceFlag = 1;
        PropertyParameters& p = set->parameters;
        for (int s = 0; s < 2; ++s) {
            p.modulusX[s] = p.modulusY[s] = p.modulusZ[s] = E;
            p.poissonXY[s] = p.poissonYZ[s] = p.poissonZX[s] = nu;
            p.thickness[s] = thickness;
            p.unitWeight[s] = unitWeight;
            p.unloadingFactor[s] = 1.0;
        }
        return set;
    }

    // The nodes of the elements, each once, in the order met.
    static std::vector<Node*> distinctNodes(const std::vector<Element*>& elements) {
        std::vector<Node*> nodes;
        for (Element* e : elements)
            for (int i = 0; i < e->nodeCount; i++)
                if (std::find(nodes.begin(), nodes.end(), e->nodes[i]) == nodes.end()) nodes.push_back(e->nodes[i]);
        return nodes;
    }
    template <typename Mesh>
    static void fillMesh(Mesh* mesh, const std::vector<Element*>& elements) {
        std::vector<Node*> nodes = distinctNodes(elements);
        mesh->elementCount = (int32_t)elements.size();
        mesh->elements = allocateArray<Element*>(mesh->elementCount);
        for (size_t k = 0; k < elements.size(); ++k) mesh->elements[k] = elements[k];
        mesh->nodeCount = (int32_t)nodes.size();
        mesh->nodes = allocateArray<Node*>(mesh->nodeCount);
        for (size_t k = 0; k < nodes.size(); ++k) mesh->nodes[k] = nodes[k];
    }
    static VolumeMesh* volumeWith(const std::vector<Element*>& elements) {
        VolumeMesh* volume = createVolumeMeshRecord();
        fillMesh(volume, elements);
        appendVolumeMesh(volume);
        return volume;
    }
    static SurfaceMesh* surfaceOf(const std::vector<Element*>& elements) {
        SurfaceMesh* surface = createSurfaceMeshRecord();
        fillMesh(surface, elements);
        appendSurfaceMesh(surface);
        return surface;
    }

    static Element* elementOf(const std::vector<Node*>& nodes, PropertySet* set, int32_t dimension) {
        Element* e = createElementRecord((int32_t)nodes.size(), dimension);
        for (size_t i = 0; i < nodes.size(); ++i) e->nodes[i] = nodes[i];
        e->propertySet = set;
        return e;
    }

    // The faces of a brick, by the number brickWithFaces takes.
    enum BrickFace { brickBase, brickTop, brickFront, brickRight, brickBack, brickLeft };
    // One brick element of the set from the origin to (x, y, z) in a volume mesh whose
    // surfaces are its six faces, each a surface mesh of the volume, in the order given:
    // the first is surface number 1.
    VolumeMesh* brickWithFaces(PropertySet* set, double x, double y, double z, const std::array<BrickFace, 6>& order) {
        const double corner[8][3] = {{0, 0, 0}, {x, 0, 0}, {x, y, 0}, {0, y, 0},
                                     {0, 0, z}, {x, 0, z}, {x, y, z}, {0, y, z}};
        Node* n[8];
        for (int k = 0; k < 8; ++k) n[k] = node(corner[k][0], corner[k][1], corner[k][2]);
        const std::vector<Node*> faces[6] = {{n[0], n[3], n[2], n[1]}, {n[4], n[5], n[6], n[7]},
                                             {n[0], n[1], n[5], n[4]}, {n[1], n[2], n[6], n[5]},
                                             {n[2], n[3], n[7], n[6]}, {n[3], n[0], n[4], n[7]}};
        std::vector<SurfaceMesh*> sides;
        for (BrickFace f : order) {
            SurfaceMesh* s = surfaceOf({elementOf(faces[f], nullptr, 2)});
            s->isStandalone = 0;
            sides.push_back(s);
        }
        VolumeMesh* volume = volumeWith({elementOf({n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]}, set, 3)});
        volume->surfaceCount = (int16_t)sides.size();
        volume->surfaces = allocateArray<SurfaceMesh*>(sides.size());
        for (size_t k = 0; k < sides.size(); ++k) volume->surfaces[k] = sides[k];
        return volume;
    }

    // nx x ny 8-node quadrilaterals in one surface mesh; position gives (x, y) of the
    // half-grid point (i, j).
    QuadraticMesh mappedQuadraticMesh(PropertySet* set, int nx, int ny,
                                      const std::function<std::array<double, 2>(int, int)>& position) {
        QuadraticMesh m{nx, ny, {}, {}};
        for (int j = 0; j <= 2 * ny; ++j)
            for (int i = 0; i <= 2 * nx; ++i) {
                std::array<double, 2> xy = position(i, j);
                m.grid.push_back(i % 2 == 1 && j % 2 == 1 ? nullptr : node(xy[0], xy[1]));
            }
        for (int ey = 0; ey < ny; ++ey)
            for (int ex = 0; ex < nx; ++ex) {
                int i = 2 * ex, j = 2 * ey;
                m.elements.push_back(elementOf({m.at(i, j), m.at(i + 1, j), m.at(i + 2, j), m.at(i + 2, j + 1),
                                                m.at(i + 2, j + 2), m.at(i + 1, j + 2), m.at(i, j + 2), m.at(i, j + 1)},
                                               set, 2));
            }
        surfaceOf(m.elements);
        return m;
    }
    // The same over the rectangle (x0, x1) x (y0, y1), evenly.
    QuadraticMesh quadraticMesh(PropertySet* set, double x0, double x1, double y0, double y1, int nx, int ny) {
        return mappedQuadraticMesh(set, nx, ny, [&](int i, int j) {
            return std::array<double, 2>{x0 + (x1 - x0) * i / (2 * nx), y0 + (y1 - y0) * j / (2 * ny)};
        });
    }

    static Curve* edge(const std::vector<Node*>& nodes, int perSegment = 2) { return edgeCurve(nodes, perSegment); }

    // A boundary set restraining the masked DOFs (bit k: DOF k) with the given values.
    static BoundarySet* support(int mask, const double* values = nullptr) {
        BoundarySet* set = appendBoundarySet();
        for (int k = 0; k < boundaryDofLimit; ++k) {
            bool restrained = (mask >> k) & 1;
            set->dofFree[k] = restrained ? 0 : 1;
            set->dofValue[k] = restrained && values ? values[k] : 0.0;
        }
        return set;
    }

    static LoadSet* load(int16_t kind, int16_t direction, double value, int16_t objectKind,
                         const std::vector<void*>& objects) {
        LoadSet* set = appendLoadSet();
        set->loadKind = kind;
        set->direction = direction;
        for (double& v : set->values) v = 0.0;
        set->values[0] = value;
        set->objectKind = objectKind;
        set->dynamicState = loadStatic;
        set->projectedArea = 0;
        for (void* object : objects) appendLoadSetObject(set, object);
        return set;
    }

    // A unit-section brick bar along x from 0 to length: held on x = 0 along x, its corner
    // (0, 0, 0) fixed and (0, 1, 0) kept from turning, and pulled along x by force shared
    // by the four corners of x = length.
    static void holdAndPullBrickBar(VolumeMesh* bar, double length, double force) {
        BoundarySet *end = support(1), *corner = support(7), *turn = support(5);
        std::vector<void*> pulled;
        for (int32_t k = 0; k < bar->nodeCount; ++k) {
            Node* n = bar->nodes[k];
            const double* p = n->coordinates;
            if (p[0] == 0.0) n->boundarySet = p[1] == 0.0 && p[2] == 0.0 ? corner : p[1] == 1.0 && p[2] == 0.0 ? turn : end;
            if (p[0] == length) pulled.push_back(n);
        }
        load(loadNodalForce, loadDirectionX, force / 4, loadObjectNodes, pulled);
    }

    // A plane-stress square of one eight-node element, held at its left side and
    // pulled by a unit force at its right.
    void buildPulledSquare() {
        useKind(elementPlaneStress);
        PropertySet* set = material(elementPlaneStress, 1000.0, 0.25);
        QuadraticMesh mesh = quadraticMesh(set, 0.0, 1.0, 0.0, 1.0, 1, 1);
        for (Node* n : mesh.column(0)) n->boundarySet = support(3);
        std::vector<void*> right;
        for (Node* n : mesh.column(2)) right.push_back(n);
        load(loadNodalForce, loadDirectionX, 1.0, loadObjectNodes, right);
    }

    // A transient load applied at once and held: one step at time 0 holding stepValue.
    static LoadSet* applyAtOnce(LoadSet* set, double stepValue = 1.0) {
        set->dynamicState = loadTransient;
        allocateStepTable(set);
        set->stepTable->times[0] = 0.0;
        set->stepTable->rows[0][0] = stepValue;
        set->timeSeriesScale = 1.0;
        return set;
    }

    // Saves the model as the user would before solving.
    void saveModel() {
        std::string file = path();
        snprintf(modelFileName, sizeof modelFileName, "%s", "model.mtr");
        ASSERT_TRUE(saveModelToPath(file.c_str()));
        modelFileState.modelModifiedFlag = 0;
    }
    // Saves the model, then runs the solve command with the solver.
    void solve(int32_t kind = solverSkyline) {
        saveModel();
        analysisSetup.solverKind = kind;
        runSolveCommand();
    }

    std::string path() const { return folder + "/model.mtr"; }

    // Values of one component of a stored result group of the current step.
    static std::vector<double> component(int32_t group, int32_t c) {
        int32_t count = 0;
        std::vector<double> values;
        if (!loadResultComponent(group, c, 1, evaluateStoredComponent, &count)) return values;
        for (int32_t i = 0; i < count; ++i) values.push_back(getResultValue(i));
        return values;
    }

    // The node's values of a node block (displacements, reactions): count values from its first DOF.
    static std::vector<double> nodeValues(int32_t group, const Node* node, int count) {
        std::vector<double> all = component(group, 0), out;
        for (int k = 0; k < count; ++k) out.push_back((size_t)(node->firstDof + k) < all.size() ? all[node->firstDof + k] : 0.0);
        return out;
    }
    // Of a two-node bar along x, the end at positive x moved along x by the stretch and not across.
    static void expectBarEndStretchedBy(double stretch) {
        const Node* pulled = modelTables.nodeTable[0]->coordinates[0] > 0 ? modelTables.nodeTable[0] : modelTables.nodeTable[1];
        const std::vector<double> u = nodeValues(resultNodalValues, pulled, 2);
        EXPECT_NEAR(u[0], stretch, 1e-12 * stretch);
        EXPECT_NEAR(u[1], 0.0, 1e-15);
    }

    // A plane-stress strip L x 1 of two eight-node quadrilaterals in one surface mesh, on
    // rollers at its left end (the corner held both ways), pulled by P spread 1/6, 2/3, 1/6
    // over its right end; gives the rollers' set.
    BoundarySet* buildPulledStrip(double E, double nu, double P, double L) {
        useKind(elementPlaneStress);
        PropertySet* set = material(elementPlaneStress, E, nu);
        QuadraticMesh mesh = quadraticMesh(set, 0.0, L, 0.0, 1.0, 2, 1);
        BoundarySet* roller = support(1);
        for (Node* n : mesh.column(0)) n->boundarySet = roller;
        mesh.at(0, 0)->boundarySet = support(3);
        const std::vector<Node*> end = mesh.column(4);
        load(loadNodalForce, loadDirectionX, P / 6, loadObjectNodes, {end[0], end[2]});
        load(loadNodalForce, loadDirectionX, 2 * P / 3, loadObjectNodes, {end[1]});
        return roller;
    }
    // Solves the strip read back: it stretches uniformly, u = P x / E, v = -nu P y / E.
    void expectStripStretchedUniformly(double E, double nu, double P, double L) {
        ASSERT_EQ(modelTables.nodeCount, 13);
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        for (int32_t i = 0; i < modelTables.nodeCount; i++) {
            const Node* n = modelTables.nodeTable[i];
            const std::vector<double> d = nodeValues(resultNodalValues, n, 2);
            // The Gauss points of the element library carry seven decimals.
            EXPECT_NEAR(d[0], P * n->coordinates[0] / E, 1e-6 * P * L / E) << "node " << i;
            EXPECT_NEAR(d[1], -nu * P * n->coordinates[1] / E, 1e-6 * P * L / E) << "node " << i;
        }
    }

    std::string folder;
    static inline int serial = 0;
};
