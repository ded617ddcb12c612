// A bar of one four-node plane-stress element, 1 long, 1 deep and 1 thick (E = 1000,
// nu = 0: E A / L = 1000), held along it at one end and free to contract, with a mass
// of 10 along it at the other end (omega = 10), von Mises with no hardening; a force
// along it at the free end, applied at once and kept.
#pragma once

#include "analysis/options/analysis_options.h"
#include "analysis/drivers/dynamic_settings.h"
#include "analysis/constitutive/plastic_points.h"
#include "attributes/records/dynamic_motion_sets.h"
#include "attributes/records/element_types.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "tests/analysis/solved_model_fixture.h"

#include <cmath>
#include <cstdio>
#include <vector>

constexpr double barStiffness = 1000.0, barMass = 10.0;
const double barOmega = std::sqrt(barStiffness / barMass), barPeriod = 2 * M_PI / barOmega;

class YieldingBarModel : public SolvedModel {
protected:
    void TearDown() override {
        resetDynamicSettings();
        analysisSettings.dynamic = 0;
        analysisSettings.materialNonlinear = 0;
        clearAllDynamicMotionAssignments();
        SolvedModel::TearDown();
    }
    // The node's support moved as amplitude sin(frequency t).
    static void shakeHarmonically(Node* node, double amplitude, double frequency) {
        DynamicMotionSet* shake = appendDynamicMotionSet();
        shake->motionType = motionDisplacement;
        shake->motionState = motionHarmonic;
        shake->values[0] = amplitude;
        shake->harmonicFrequency = frequency;
        node->dynamicMotionSet = shake;
    }
    // The bar yielding at the force yieldForce, pulled by force.
    void buildBar(double yieldForce, double force) {
        useKind(elementPlaneStress);
        analysisSettings.dynamic = 1;
        analysisSettings.materialNonlinear = 1;
        initAnalysisOptionDefaults();
        analysisSettings.loadIncrementCount = 1;
        setUniformLoadSteps(1);
        analysisSettings.iterationsPerStep = 60;
        analysisSettings.convergenceTolerance = 1e-4;
        analysisSettings.stiffnessUpdate = stiffnessEachIteration;
        analysisSettings.failureFactorAnalysis = 0;
        analysisSettings.safetyFactorAnalysis = 0;
        PropertySet* set = barSet = material(elementPlaneStress, barStiffness, 0.0);
        set->materialModel = materialVonMises;
        for (int s = 0; s < 2; ++s) {
            set->parameters.yieldStress[s] = yieldForce;
            set->parameters.tensileStrength[s] = 1e20;
            set->parameters.hardening[s] = 0.0;
        }
        baseNode = node(0, 0);
        tipNode = node(1, 0);
        tipNode2 = node(1, 1);
        Node* top = baseNode2 = node(0, 1);
        surfaceOf({elementOf({baseNode, tipNode, tipNode2, top}, set, 2)});
        baseNode->boundarySet = support(3);
        top->boundarySet = support(1);
        DynamicMotionSet* mass = appendDynamicMotionSet();
        mass->motionType = motionDirectionalMass;
        mass->values[0] = barMass / 2;
        tipNode->dynamicMotionSet = tipNode2->dynamicMotionSet = mass;
        // The step table holds the magnitudes.
        applyAtOnce(load(loadNodalForce, loadDirectionX, force / 2, loadObjectNodes, {tipNode, tipNode2}), force / 2);
    }
    // Steps of a two-hundredth of the period to lastStep, every interval-th kept.
    static void setSteps(int16_t integration, int16_t lastStep, int16_t interval) {
        resetDynamicSettings();
        dynamicSettings.solutionMethod = solveByDirectIntegration;
        dynamicSettings.integrationMethod = integration;
        dynamicSettings.massKind = lumpedMass;
        dynamicSettings.timeStep = barPeriod / 200;
        dynamicSettings.lastStep = lastStep;
        dynamicSettings.saveEvery = 1;
        dynamicSettings.saveInterval = interval;
        storeDynamicSettingsInModel();
    }
    // Both nodes of the held end moved along the bar by one motion.
    static void moveHeldEnd(DynamicMotionSet* motion, Node* a, Node* b) { a->dynamicMotionSet = b->dynamicMotionSet = motion; }
    // The held end accelerated along the bar at a from rest.
    static DynamicMotionSet* constantAcceleration(double a) {
        DynamicMotionSet* motion = appendDynamicMotionSet();
        motion->motionType = motionAcceleration;
        motion->motionState = motionTable;
        allocateMotionHistory(motion, 2);
        motion->times[0] = 0.0, motion->times[1] = 100.0;
        motion->rows[0] = motion->rows[motionDirectionCount] = a;
        return motion;
    }
    // The free end's x displacement at every stored step, with the steps' times, and the
    // held end's when asked.
    void readHistory(std::vector<double>* times, std::vector<double>* u, std::vector<double>* base = nullptr) {
        const ResultStepList& list = resultArea.resultStepCatalogue[dynamicStepList];
        times->clear();
        u->clear();
        if (base) base->clear();
        for (int32_t k = 0; k < list.count; ++k) {
            FILE* file = fopen(path().c_str(), "rb");
            ASSERT_TRUE(file && readResultDirectory(file, list.offsets[k]));
            fclose(file);
            times->push_back(list.stepValues[k]);
            u->push_back(nodeValues(resultNodalValues, tipNode, 2)[0]);
            if (base) base->push_back(nodeValues(resultNodalValues, baseNode, 2)[0]);
        }
    }
    Node *baseNode = nullptr, *baseNode2 = nullptr, *tipNode = nullptr, *tipNode2 = nullptr;
    PropertySet* barSet = nullptr;
};
