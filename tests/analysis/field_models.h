// Heat and seepage models on rectangular grids of 4- or 8-node elements, built in the
// tables with field-condition sets on their edges, solved by the solve command and
// read back from the stored results.
#pragma once

#include "analysis/options/analysis_options.h"
#include "analysis/drivers/field_time_stepping.h"
#include "analysis/recovery/pore_pressures.h"
#include "analysis/drivers/seepage_slope.h"
#include "platform/memory_blocks.h"
#include "attributes/records/coupled_property_tables.h"
#include "attributes/records/element_types.h"
#include "attributes/records/field_conditions.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/graphics/model_builders.h"

#include "analysis/solvers/solver_status.h"

#include <cmath>
#include <cstdio>
#include <vector>

// Terzaghi's average degree of consolidation of a layer drained at one face:
// 1 - sum of 2/M^2 exp(-M^2 Tv), M = (2m + 1) pi / 2.
inline double degreeOfConsolidation(double Tv) {
    double sum = 0.0;
    for (int m = 0; m < 200; ++m) {
        double M = (2 * m + 1) * M_PI / 2;
        sum += 2.0 / (M * M) * std::exp(-M * M * Tv);
    }
    return 1.0 - sum;
}

class FieldModel : public SolvedModel {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        clearFieldConditionTables();
        resetTimeSteppingDefaults();
        useFixtureSeepageOptions();
    }
    // The seepage options the models of these tests are solved with, not a new model's:
    // heads measured from level 0, water of unit weight 9.81, up to 30 iterations, open
    // heads moved by 1 by elevation, Y vertical, no steady start and no velocity head.
    static void useFixtureSeepageOptions() {
        zeroHeadReferenceLevel = 0.0;
        fluidUnitWeight = 9.81;
        seepageIterationLimit = 30;
        openHeadIncrement = 1.0;
        openHeadCriterion = 0;
        verticalAxis = 1;
        initializeBySteadyState = considerVelocityHead = 0;
    }
    void TearDown() override {
        freeWaterTableData();
        clearFieldConditionTables();
        resetTimeSteppingDefaults();
        SolvedModel::TearDown();
    }

    static void useFieldKind(int16_t kind) {
        analysisSettings.structuralKind = kindNone;
        analysisSettings.fieldKind = kind;
        resolveAnalysisKind();
    }

    // Conductivity (or permeability) k, and the capacity: specific heat times unit weight,
    // or the specific storage.
    static PropertySet* fieldMaterial(int16_t type, double k, double capacity = 0.0) {
        PropertySet* set = createPropertySet(type, 1);
        set->materialModel = 1;
        set->choiceFlag = 1;
        PropertyParameters& p = set->parameters;
        for (int s = 0; s < 2; ++s) {
            p.conductivityX[s] = p.conductivityY[s] = p.conductivityZ[s] = k;
            p.specificHeat[s] = capacity;
            p.unitWeight[s] = 1.0;
            p.specificStorage[s] = capacity;
            p.thickness[s] = 1.0;
        }
        return set;
    }

    // A grid over [x0, x1] x [y0, y1] of nx by ny elements of 4 or 8 nodes; its nodes on
    // the (2 nx + 1) x (2 ny + 1) positions, null where no element uses them.
    struct Grid {
        int nx, ny, nodes;
        std::vector<Node*> at;     // (2 nx + 1) by (2 ny + 1), row by row
        std::vector<Element*> elements;
        SurfaceMesh* mesh;
        Node* node(int i, int j) const { return at[(size_t)j * (2 * nx + 1) + i]; }
        // The nodes of one side, in order: 0 bottom, 1 right, 2 top, 3 left.
        std::vector<Node*> side(int which) const {
            std::vector<Node*> out;
            int step = nodes == 8 ? 1 : 2;
            if (which == 0 || which == 2)
                for (int i = 0; i <= 2 * nx; i += step) out.push_back(node(i, which == 0 ? 0 : 2 * ny));
            else
                for (int j = 0; j <= 2 * ny; j += step) out.push_back(node(which == 3 ? 0 : 2 * nx, j));
            return out;
        }
    };
    // The soil of the grid's first element made von Mises of the given yield stress, with
    // no tension limit nor hardening, and the run a material-nonlinear one of 60
    // iterations a step without factor searches.
    static void makeSkeletonVonMises(const Grid& g, double yieldStress) {
        analysisSettings.materialNonlinear = 1;
        initAnalysisOptionDefaults();
        analysisSettings.iterationsPerStep = 60;
        analysisSettings.failureFactorAnalysis = analysisSettings.safetyFactorAnalysis = 0;
        analysisSettings.keepIntermediateResults = 0;
        PropertySet* soil = g.elements[0]->propertySet;
        soil->materialModel = materialVonMises;
        for (int v = 0; v < 2; ++v) {
            soil->parameters.yieldStress[v] = yieldStress;
            soil->parameters.tensileStrength[v] = 1e20;
            soil->parameters.hardening[v] = 0.0;
        }
    }

    // A volume of 2 x 1 unit bricks in layers of the given height, on the nodes
    // (i, j, k height) for i <= 2, j <= 1, which it returns at (k * 2 + j) * 3 + i.
    static std::vector<Node*> brickColumn(PropertySet* soil, int layers, double height) {
        std::vector<Node*> at;
        for (int k = 0; k <= layers; ++k)
            for (int j = 0; j <= 1; ++j)
                for (int i = 0; i <= 2; ++i) at.push_back(node(i, j, height * k));
        auto index = [](int i, int j, int k) { return (size_t)((k * 2 + j) * 3 + i); };
        std::vector<Element*> bricks;
        for (int k = 0; k < layers; ++k)
            for (int i = 0; i < 2; ++i)
                bricks.push_back(elementOf({at[index(i, 0, k)], at[index(i + 1, 0, k)], at[index(i + 1, 1, k)],
                                            at[index(i, 1, k)], at[index(i, 0, k + 1)], at[index(i + 1, 0, k + 1)],
                                            at[index(i + 1, 1, k + 1)], at[index(i, 1, k + 1)]},
                                           soil, 3));
        volumeWith(bricks);
        return at;
    }

    Grid grid(PropertySet* set, int nx, int ny, double x0, double x1, double y0, double y1, int nodes = 4) {
        Grid g{nx, ny, nodes, {}, {}, nullptr};
        g.at.assign((size_t)(2 * nx + 1) * (2 * ny + 1), nullptr);
        auto point = [&](int i, int j) {
            Node*& n = g.at[(size_t)j * (2 * nx + 1) + i];
            if (!n) n = node(x0 + (x1 - x0) * i / (2 * nx), y0 + (y1 - y0) * j / (2 * ny));
            return n;
        };
        for (int ey = 0; ey < ny; ++ey)
            for (int ex = 0; ex < nx; ++ex) {
                int i = 2 * ex, j = 2 * ey;
                if (nodes == 8)
                    g.elements.push_back(elementOf({point(i, j), point(i + 1, j), point(i + 2, j), point(i + 2, j + 1),
                                                    point(i + 2, j + 2), point(i + 1, j + 2), point(i, j + 2),
                                                    point(i, j + 1)},
                                                   set, 2));
                else
                    g.elements.push_back(
                        elementOf({point(i, j), point(i + 2, j), point(i + 2, j + 2), point(i, j + 2)}, set, 2));
            }
        g.mesh = surfaceOf(g.elements);
        return g;
    }
    // An edge curve along the nodes, carrying the set.
    static Curve* edgeWith(const std::vector<Node*>& nodes, FieldConditionSet* set, int perSegment = 2) {
        Curve* curve = edge(nodes, perSegment);
        curve->fieldSetA = set;
        return curve;
    }

    static double value(const Node* node) { return nodeValues(resultFieldValues, node, 1)[0]; }

    // The model's water-table record, of the kind given, with room for the imported
    // values and per-element gradients asked for.
    static WaterTableDefinition& waterTableRecord(int16_t kind, int32_t values = 0, int32_t gradients = 0) {
        EXPECT_TRUE(sizeWaterTableData(1, 1));
        waterTable.waterTableDefined = 1;
        WaterTableDefinition& w = waterTable.waterTableData.waterTables[0];
        w.kind = kind;
        w.realCount = values;
        if (values > 0) w.reals = allocateArray<double>(values);
        w.pointCount = gradients;
        for (int a = 0; a < 2 && gradients > 0; ++a) w.points[a] = allocateArray<double>(gradients);
        return w;
    }
    // A laterally confined plane-strain column of 8-node cells, x 0..1, y -1..0, held at
    // its base.
    Grid confinedColumn(double fluidWeight) {
        useKind(elementPlaneStrain);
        unitWeightOfFluid = fluidWeight;
        Grid g = grid(material(elementPlaneStrain, columnModulus, columnPoisson), 2, 4, 0.0, 1.0, -1.0, 0.0, 8);
        for (Node* n : g.at)
            if (n) n->boundarySet = support(n->coordinates[1] < -1.0 + 1e-9 ? 3 : 1);
        return g;
    }
    static constexpr double columnModulus = 1000.0, columnPoisson = 0.3;
    // A transient plane-seepage strip 2 by 1 of k = 1e-4 and storage 1e-3 between heads 4
    // (x = 0) and 2 (x = 2), in three steps of 1.
    Grid transientSeepageStrip() {
        useFieldKind(elementPlaneSeepage);
        analysisSettings.transient = 1;
        timeStepCount = 3;
        initialTimeStep = 1.0;
        timeIncrementFactor = 1.0;
        Grid g = grid(fieldMaterial(elementPlaneSeepage, 1e-4, 1e-3), 4, 2, 0.0, 2.0, 0.0, 1.0);
        edgeWith(g.side(3), appendFieldConditionSet(0, seepageConfinedHead, 4.0));
        edgeWith(g.side(1), appendFieldConditionSet(0, seepageConfinedHead, 2.0));
        return g;
    }
    // Makes a structural model coupled with plane seepage: every element of the grid gets a
    // seepage set of the permeability, the structural pass current.
    static PropertySet* coupleWithSeepage(const Grid& g, double permeability) {
        analysisSettings.fieldKind = elementPlaneSeepage;
        analysisSettings.coupledPass = structuralPass;
        resolveAnalysisKind();
        PropertySet* flow = createSecondFieldPropertySet(elementPlaneSeepage, 1);
        flow->choiceFlag = 1;
        flow->materialModel = 1;
        for (int v = 0; v < 2; ++v) {
            flow->parameters.conductivityX[v] = flow->parameters.conductivityY[v] = permeability;
            flow->parameters.thickness[v] = 1.0;
        }
        for (Element* e : g.elements) e->secondFieldPropertySet = flow;
        return flow;
    }
    // Terzaghi's column: a plane strain soil of the given height on the x range
    // [0, width], cells high, drained at its top (head 0), its base impervious and held,
    // its sides held sideways, under a sudden uniform load q at the top. The
    // consolidation settings are left on for the caller's TearDown.
    Grid consolidationColumn(int cells, double width, double height, double modulus, double permeability,
                             double fluidWeight, double q) {
        useKind(elementPlaneStrain);
        analysisSettings.geotechnical = 1;
        analysisSettings.geotechnicalMode = geotechnicalConsolidation;
        unitWeightOfFluid = fluidWeight;
        PropertySet* soil = material(elementPlaneStrain, modulus, 0.0);
        soil->drainageFlag = 1;
        for (int s = 0; s < 2; ++s) soil->parameters.conductivityX[s] = soil->parameters.conductivityY[s] = permeability;
        Grid g = grid(soil, 1, cells, 0.0, width, -height, 0.0);
        FieldConditionSet* drained = appendFieldConditionSet(2, seepageConfinedHead, 0.0);
        for (Node* n : g.at) {
            if (!n) continue;
            bool base = n->coordinates[1] < -height + 1e-9, top = n->coordinates[1] > -1e-9;
            n->boundarySet = support(base ? 3 : 1);
            if (top) n->fieldSetC = drained;
        }
        SolvedModel::load(loadUniform, loadDirectionY, -q, loadObjectCurves, {edge(g.side(2))});
        return g;
    }

    // Terzaghi's column of unit hexahedra along X, its top at x = 0 drained (head 0), its
    // base x = layers impervious and fixed, its sides held sideways, and q pushing on its
    // top shared by the top's four corners. Returns the volume; the top load's sets are
    // appended to topLoads.
    VolumeMesh* consolidationBrickColumn(int layers, double modulus, double permeability, double fluidWeight,
                                         double q, std::vector<LoadSet*>* topLoads) {
        useKind(elementSolid);
        analysisSettings.geotechnical = 1;
        analysisSettings.geotechnicalMode = geotechnicalConsolidation;
        unitWeightOfFluid = fluidWeight;
        PropertySet* soil = material(elementSolid, modulus, 0.0);
        soil->drainageFlag = 1;
        for (int s = 0; s < 2; ++s)
            soil->parameters.conductivityX[s] = soil->parameters.conductivityY[s] =
                soil->parameters.conductivityZ[s] = permeability;
        const double corner[3] = {0, 0, 0};
        VolumeMesh* column = brickBlock(corner, layers, soil, nullptr);
        FieldConditionSet* drained = appendFieldConditionSet(2, seepageConfinedHead, 0.0);
        BoundarySet *base = support(7), *side = support(6);
        std::vector<void*> top;
        for (int32_t k = 0; k < column->nodeCount; ++k) {
            Node* n = column->nodes[k];
            n->boundarySet = n->coordinates[0] == layers ? base : side;
            if (n->coordinates[0] != 0.0) continue;
            n->fieldSetC = drained;
            top.push_back(n);
        }
        topLoads->push_back(SolvedModel::load(loadNodalForce, loadDirectionX, q / 4, loadObjectNodes, top));
        return column;
    }

    // A drained/undrained run's soil: plane strain, E = 1000, nu = 0.25, undrained, with
    // the pore pressure factors A and B = 1 and the capillary head given.
    static PropertySet* undrainedSoil(double A, double capillaryHead) {
        analysisSettings.geotechnical = 1;
        analysisSettings.geotechnicalMode = geotechnicalDrainedUndrained;
        PropertySet* soil = material(elementPlaneStrain, 1000.0, 0.25);
        soil->drainageFlag = 1;
        for (int s = 0; s < 2; ++s) {
            soil->parameters.poreFactorA[s] = A;
            soil->parameters.poreFactorB[s] = 1.0;
            soil->parameters.maxCapillaryHead[s] = capillaryHead;
        }
        return soil;
    }
    // A 1 x 1 block of 2 x 8 cells from x0 down from y = 0, held sideways everywhere and
    // fixed at its base, under the surcharge q on its top.
    Grid confinedBlock(PropertySet* soil, double q, double x0 = 0.0) {
        Grid g = grid(soil, 2, 8, x0, x0 + 1.0, -1.0, 0.0);
        for (Node* n : g.at)
            if (n) n->boundarySet = support(n->coordinates[1] < -1.0 + 1e-9 ? 3 : 1);
        SolvedModel::load(loadUniform, loadDirectionY, -q, loadObjectCurves, {edge(g.side(2))});
        return g;
    }

    // Reads the directory of catalogue entry k of the transient step list.
    bool selectTransientStep(int32_t k) {
        const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
        if (k < 0 || k >= list.count) return false;
        FILE* file = fopen(path().c_str(), "rb");
        if (!file) return false;
        bool sound = readResultDirectory(file, list.offsets[k]);
        fclose(file);
        return sound;
    }
};
