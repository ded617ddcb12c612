// Small plane frames and trusses built through the model tables, solved by the solve
// command or the quick line-element run, with their member results at hand.
#pragma once

#include "tests/analysis/solved_model_fixture.h"

#include "analysis/elements/line_elements.h"
#include "attributes/records/load_combinations.h"
#include "attributes/records/property_kinds.h"
#include "model/element_type_codes.h"

class FrameModel : public SolvedModel {
protected:
    // A 2-D frame (or truss) set with E, A and I.
    static PropertySet* section(double E, double A, double I, int16_t type = elementFrame2d) {
        PropertySet* set = material(type, E, 0.3);
        for (int s = 0; s < 2; ++s) {
            set->parameters.sectionArea[s] = A;
            set->parameters.inertiaZ[s] = I;
        }
        return set;
    }
    // A curve through the nodes, one member between each pair, all with the set.
    static Curve* members(const std::vector<Node*>& nodes, PropertySet* set) {
        Curve* curve = edge(nodes);
        for (int16_t k = 0; k < curve->lineElementCount; ++k) curve->lineElements[k]->propertySet = set;
        return curve;
    }
    static Element* memberOf(Curve* curve, int k = 0) { return curve->lineElements[k]; }
    // End forces (local, end 0 then end 1) of a member.
    static const double* ends(const Element* e) { return memberEndForcesOf(e->lineElementNumber); }
    static const double* reaction(const Node* n) { return nodalReactionsOf(n->numberedNodeIndex); }
    // A point load at a ratio of a chain or element.
    static LoadSet* pointLoad(double P, double ratio, int16_t objectKind, void* object, int16_t kind = loadPointForce,
                              int16_t direction = loadDirectionY) {
        LoadSet* set = load(kind, direction, P, objectKind, {object});
        set->values[1] = ratio;
        set->locationMode = 1;
        return set;
    }
    // A simply supported beam of span L (pin at a, roller at b) with two load sets, w
    // spread down the span and P down at mid-span, each alone in a load combination of
    // its own, then solved.
    void solveBeamOfTwoCombinations(double E, double A, double I, double L, double w, double P, Node** a, Node** b,
                                    Curve** beam) {
        *a = node(0, 0);
        *b = node(L, 0);
        *beam = members({*a, *b}, section(E, A, I));
        (*a)->boundarySet = support(3);
        (*b)->boundarySet = support(2);
        load(loadUniform, loadDirectionY, -w, loadObjectCurves, {*beam});
        pointLoad(-P, 0.5, loadObjectCurves, *beam);
        attributeSetTables.loadCombinationsOn = 1;
        for (int c = 0; c < 2; ++c) {
            LoadCombination* combination = addLoadCombination();
            ASSERT_NE(combination, nullptr);
            for (int s = 0; s < 2; ++s) combination->loadSetUsed[s] = s == c, combination->loadSetFactors[s] = 1.0;
        }
        solve();
    }
};
