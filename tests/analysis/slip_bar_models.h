// A bar bonded to a block by slip elements, written straight into the tables: the bar
// along y = 0 from x = 0 to 2 (two truss elements of EA = 50 on nodes of its own) and two
// slip elements tying it to the held nodes of two plane-strain squares above it, each
// slip element of bond shear modulus 100 and perimeter 1 (k = 50 per node pair) and
// axial elasticity 10. The bar's far end is pulled along x by P = 10.
//
// With the block held only the bar moves: k u0 + EA (u0 - u1) = 0,
// -EA u0 + 2 (k + EA) u1 - EA u2 = 0, -EA u1 + (k + EA) u2 = P, and each slip element's
// bond stress is its mean slip times 10 / L: 0.25 and 0.75. Capped by a bond strength
// tau_c between them, the far element holds 1.000001 tau_c and the near one takes the rest
// of P: tau_1 = P E / (2 k L) - 1.000001 tau_c.
//
// Built as a solid model the squares become unit bricks over z = 0..1 and the bar a 3-D
// truss; every brick node is held, the bond's stiff transverse springs hold the bar's y
// and z, so the axial equations and the bond stresses are those above.
#pragma once

#include "analysis/options/analysis_options.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"

#include <vector>

struct SlipBarModel {
    static constexpr double P = 10.0, barEA = 50.0, bondModulus = 100.0, axialElasticity = 10.0, L = 1.0;
    static constexpr double k = bondModulus * L * 1.0 * 0.5;
    Node* bar[3] = {};
    Node* solid[3] = {};
    Curve* slipCurve = nullptr;
    Curve* barCurve = nullptr;
    PropertySet* slip = nullptr;

    // The two elastic bond stresses (near the held end, then the pulled end).
    static void elasticBondStresses(double tau[2]) {
        double a = k + barEA, b = 2 * (k + barEA);
        double c = barEA / (b - barEA * barEA / a);
        double u2 = P / (a - barEA * c), u1 = c * u2, u0 = barEA * u1 / a;
        tau[0] = 0.5 * (u0 + u1) * axialElasticity / L;
        tau[1] = 0.5 * (u1 + u2) * axialElasticity / L;
    }

    static Curve* curveOn(const std::vector<Node*>& nodes, const std::vector<Element*>& elements) {
        Curve* curve = createCurveRecord();
        curve->kind = 1;
        curve->nodeCount = (int16_t)nodes.size();
        curve->nodes = allocateArray<Node*>(curve->nodeCount);
        for (size_t i = 0; i < nodes.size(); ++i) curve->nodes[i] = nodes[i];
        curve->lineElementCount = (int16_t)elements.size();
        curve->lineElements = allocateArray<Element*>(curve->lineElementCount);
        for (size_t i = 0; i < elements.size(); ++i) curve->lineElements[i] = elements[i];
        appendCurve(curve);
        return curve;
    }
    static Element* elementOn(const std::vector<Node*>& nodes, PropertySet* set, int32_t dimension) {
        Element* e = createElementRecord((int32_t)nodes.size(), dimension);
        for (size_t i = 0; i < nodes.size(); ++i) e->nodes[i] = nodes[i];
        e->propertySet = set;
        return e;
    }

    // The model in the tables, a plane-strain (or, solid, a 3-D solid) material-nonlinear
    // static run of one increment; bondModel 1 "Linear elastic" or 2 "Nonlinear bonding"
    // with the strength.
    void build(int16_t bondModel, double bondStrength, bool solidModel = false) {
        analysisSettings.structuralKind = solidModel ? elementSolid : elementPlaneStrain;
        analysisSettings.fieldKind = kindNone;
        resolveAnalysisKind();
        analysisSettings.materialNonlinear = 1;
        initAnalysisOptionDefaults();
        analysisSettings.iterationsPerStep = 500;
        analysisSettings.convergenceTolerance = 1e-7;
        analysisSettings.failureFactorAnalysis = 0;
        analysisSettings.safetyFactorAnalysis = 0;
        analysisSettings.keepIntermediateResults = 0;
        analysisSettings.loadIncrementCount = 1;
        setUniformLoadSteps(1);

        PropertySet* block = createPropertySet(solidModel ? elementSolid : elementPlaneStrain, 1);
        block->materialModel = 1;
        block->choiceFlag = 1;
        PropertySet* truss = createPropertySet(solidModel ? elementTruss3d : elementTruss2d, 1);
        truss->materialModel = 1;
        truss->choiceFlag = 1;
        slip = createPropertySet(elementSlipBar, bondModel);
        slip->materialModel = bondModel;
        slip->choiceFlag = 1;
        slip->annexedSet = truss;
        truss->annexedSet = slip;
        for (int s = 0; s < 2; ++s) {
            PropertyParameters& b = block->parameters;
            b.modulusX[s] = b.modulusY[s] = b.modulusZ[s] = 1.0e4;
            b.poissonXY[s] = b.poissonYZ[s] = b.poissonZX[s] = 0.3;
            b.thickness[s] = 1.0;
            b.unloadingFactor[s] = 1.0;
            truss->parameters.modulusX[s] = barEA, truss->parameters.sectionArea[s] = 1.0;
            PropertyParameters& p = slip->parameters;
            p.modulusX[s] = axialElasticity, p.modulusY[s] = bondModulus, p.sectionArea[s] = 1.0;
            p.bondingPerimeter[s] = 1.0, p.bondStrength[s] = bondStrength, p.yieldStress[s] = 1.0e6;
        }
        if (solidModel) buildBricks(block);
        else buildSquares(block);
        std::vector<Element*> bonds, members;
        for (int i = 0; i < 2; ++i) {
            bonds.push_back(elementOn({bar[i], bar[i + 1], solid[i], solid[i + 1]}, slip, 1));
            members.push_back(elementOn({bar[i], bar[i + 1]}, truss, 1));
        }
        slipCurve = curveOn({solid[0], solid[1], solid[2]}, bonds);
        barCurve = curveOn({bar[0], bar[1], bar[2]}, members);
        slipCurve->linkedCurve = barCurve;
        barCurve->linkedCurve = slipCurve;
        BoundarySet* held = appendBoundarySet();
        for (int d = 0; d < boundaryDofLimit; ++d) held->dofFree[d] = d < (solidModel ? 3 : 2) ? 0 : 1, held->dofValue[d] = 0.0;
        for (Node* n : heldNodes) n->boundarySet = held;
    }

    std::vector<Node*> heldNodes;   // the continuum's nodes

    // The bar's nodes on y = 0, after the continuum's; solid[] the continuum's nodes on the bar.
    void addBarNodes() {
        for (int i = 0; i < 3; ++i) {
            double at[3] = {(double)i, 0.0, 0.0};
            bar[i] = addNodeAt(at);
        }
    }
    void buildSquares(PropertySet* block) {
        Node* top[3];
        for (int i = 0; i < 3; ++i) {
            double at[3] = {(double)i, 0.0, 0.0}, up[3] = {(double)i, 1.0, 0.0};
            solid[i] = addNodeAt(at);
            top[i] = addNodeAt(up);
            heldNodes.push_back(solid[i]), heldNodes.push_back(top[i]);
        }
        addBarNodes();
        std::vector<Element*> squares;
        for (int i = 0; i < 2; ++i) squares.push_back(elementOn({solid[i], solid[i + 1], top[i + 1], top[i]}, block, 2));
        SurfaceMesh* surface = createSurfaceMeshRecord();
        surface->elementCount = 2;
        surface->elements = allocateArray<Element*>(2);
        for (int i = 0; i < 2; ++i) surface->elements[i] = squares[i];
        surface->nodeCount = 6;
        surface->nodes = allocateArray<Node*>(6);
        for (int i = 0; i < 3; ++i) surface->nodes[i] = solid[i], surface->nodes[3 + i] = top[i];
        appendSurfaceMesh(surface);
    }
    // Two unit bricks over the bar, x = 0..2, y = 0..1, z = 0..1.
    void buildBricks(PropertySet* block) {
        Node* layer[3][4];   // per x station: (y0 z0, y1 z0, y1 z1, y0 z1)
        const double yz[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 3; ++i)
            for (int c = 0; c < 4; ++c) {
                double at[3] = {(double)i, yz[c][0], yz[c][1]};
                layer[i][c] = addNodeAt(at);
                heldNodes.push_back(layer[i][c]);
            }
        for (int i = 0; i < 3; ++i) solid[i] = layer[i][0];
        addBarNodes();
        VolumeMesh* volume = createVolumeMeshRecord();
        volume->elementCount = 2;
        volume->elements = allocateArray<Element*>(2);
        for (int i = 0; i < 2; ++i) {
            Node** a = layer[i];
            Node** b = layer[i + 1];
            volume->elements[i] = elementOn({a[0], b[0], b[1], a[1], a[3], b[3], b[2], a[2]}, block, 3);
        }
        volume->nodeCount = (int32_t)heldNodes.size();
        volume->nodes = allocateArray<Node*>(heldNodes.size());
        for (size_t i = 0; i < heldNodes.size(); ++i) volume->nodes[i] = heldNodes[i];
        appendVolumeMesh(volume);
    }

    // The pull at the bar's far end (in the open model of a window test too).
    static void addPull(Node* end) {
        LoadSet* load = appendLoadSet();
        load->loadKind = loadNodalForce;
        load->direction = loadDirectionX;
        for (double& v : load->values) v = 0.0;
        load->values[0] = P;
        load->objectKind = loadObjectNodes;
        load->dynamicState = loadStatic;
        appendLoadSetObject(load, end);
    }
};
