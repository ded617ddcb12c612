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
#pragma once

#include "analysis/analysis_options.h"
#include "attributes/boundary_sets.h"
#include "attributes/loads.h"
#include "attributes/property_set_records.h"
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

    // The model in the tables, a plane-strain material-nonlinear static run of one
    // increment; bondModel 1 "Linear elastic" or 2 "Nonlinear bonding" with the strength.
    void build(int16_t bondModel, double bondStrength) {
        analysisSettings.structuralKind = elementPlaneStrain;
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

        PropertySet* block = createPropertySet(elementPlaneStrain, 1);
        block->materialModel = 1;
        block->choiceFlag = 1;
        PropertySet* truss = createPropertySet(elementTruss2d, 1);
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
        Node* top[3];
        for (int i = 0; i < 3; ++i) {
            double at[3] = {(double)i, 0.0, 0.0}, up[3] = {(double)i, 1.0, 0.0};
            solid[i] = addNodeAt(at);
            top[i] = addNodeAt(up);
        }
        for (int i = 0; i < 3; ++i) {
            double at[3] = {(double)i, 0.0, 0.0};
            bar[i] = addNodeAt(at);
        }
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
        for (int d = 0; d < boundaryDofLimit; ++d) held->dofFree[d] = d < 2 ? 0 : 1, held->dofValue[d] = 0.0;
        for (int i = 0; i < 3; ++i) solid[i]->boundarySet = top[i]->boundarySet = held;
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
