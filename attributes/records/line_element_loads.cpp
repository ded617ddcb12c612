// Member loads located along curve chains and line elements of trusses, frames and
// axisymmetric shells: point loads, distributed loads, body forces, temperatures and
// prescribed strains.
#include "attributes/records/line_element_loads.h"

#include "analysis/elements/line_elements.h"
#include "analysis/elements/member_loads.h"
#include "attributes/records/load_condition_queries.h"
#include "attributes/records/load_value_laws.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_kinds.h"
#include "geometry/curve_chains.h"
#include "model/model_records.h"
#include "model/model_tables.h"

#include <cmath>

namespace {

// Ratios below this count as the start of the chain or element, above the end.
constexpr double startRatio = 1e-6;
// Past this ratio a load counts as standing at the end. On a chain of length 10 that is the last
// 0.0001, while the start zone covers the first 0.00001.
constexpr double endRatio = 0.99999;

// A null element gives false, so callers may pass an element slot they have not checked.
bool isMemberElement(const Element* element) { return element && isLineElementProperty(element, 1); }
// Distributed loads reach axisymmetric shells too; point loads only trusses and frames.
bool takesDistributedLoads(const Element* element) {
    return isMemberElement(element) || (element && isAxisymmetricShellProperty(element, 1));
}

// The kinds that act on the member's body rather than along a direction given with them.
bool convertsMemberBodyLoad(LoadSet* set, Element* element, const Curve* curve) {
    // True means the load has been dealt with in full here, so the caller must not go on to work
    // out end intensities for the same element. These kinds also skip the projection factor.
    switch (set->loadKind) {
    case loadBodyForce: case loadCentrifugal: addMemberBodyForce(set, element, curve); return true;
    case loadSelfStraining: addMemberSelfStrainingLoad(set, element); return true;
    case loadThermal: addMemberThermalLoad(set, element); return true;
    default: return false;
    }
}

double distance(const Node* a, const Node* b) {
    double s = 0.0;
    for (int i = 0; i < 3; ++i) s += (b->coordinates[i] - a->coordinates[i]) * (b->coordinates[i] - a->coordinates[i]);
    return std::sqrt(s);
}

// Reads the first two nodes, so callers test nodeCount before they get here. Without projectedArea
// the factor is 1 and the intensities pass unchanged.
double projectionOf(const LoadSet* set, const Element* element) {
    return set->projectedArea ? computeSegmentProjectionFactor(element->nodes[0], element->nodes[1], set->direction)
                              : 1.0;
}

// The curve segment holding the element, for the in-plane normal.
const Curve* findCurveOfLineElement(const Element* element) {
    // A scan by pointer over the curve table, so each call can cost a pass over all its elements.
    // Null slots end the inner loop at once, and callers hand a null result on as it is.
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        const Curve* curve = modelTables.curveTable[c];
        for (int16_t k = 0; curve && k < curve->lineElementCount; ++k)
            if (curve->lineElements[k] == element) return curve;
    }
    return nullptr;
}

// The ratio runs from 0 at the element's first node to 1 at its last. If no direction can be
// worked out, nothing is added and the direction stored in the set stays as it was. The set holds
// one direction, so each further placement overwrites the one before.
void placePointLoad(LoadSet* set, Element* element, double ratio, const Curve* curve) {
    double d[3];
    if (!computeMemberLoadDirection(set, element, curve, d)) return;
    computePointLoadFixedEndForces(set, element, set->values[0], ratio, d);
    for (int i = 0; i < 3; ++i) set->pointLoadDirection[i] = d[i];
}

// Walks the segments of a chain (stops where the links come back to its start).
template <typename Visit>
void forEachSegment(Curve* chain, Visit visit) {
    // The guard ends the walk after curveCount + 1 visits, in case the links run into a loop that
    // does not pass through the start.
    int32_t guard = 0;
    for (Curve* c = chain; c && guard <= modelTables.curveCount; c = c->next, ++guard) {
        visit(c);
        // Tested after the visit, so a closed chain of a single segment is still visited once.
        if (c->next == chain) break;
    }
}

}  // namespace

// The first element alone decides for the whole chain: anchors take a prescribed strain, embedded
// members take a strain or a temperature. The result tells whether the load belongs here, not
// whether anything was added.
bool distributeHeldMemberStrain(LoadSet* set, Curve* chain) {
    if (!chain || chain->lineElementCount <= 0) return false;
    bool embedded = isEmbeddedProperty(chain->lineElements[0], 1);
    bool strain = set->loadKind == loadSelfStraining && (embedded || testAnchorProperty(chain->lineElements[0], 1));
    bool thermal = set->loadKind == loadThermal && embedded;
    if (!strain && !thermal) return false;
    // A zero load still returns true, so that the caller does not treat it as a load for some
    // other routine.
    if (isLoadConditionZero(set)) return true;
    forEachSegment(chain, [&](Curve* curve) {
        for (int16_t k = 0; k < curve->lineElementCount; ++k) {
            if (!curve->lineElements[k]) continue;
            if (thermal) addMemberThermalLoad(set, curve->lineElements[k]);
            else addMemberSelfStrainingLoad(set, curve->lineElements[k]);
        }
    });
    return true;
}

// Uses the test for distributed loads, so an axisymmetric shell passes as well. Later elements are
// not looked at, which is why the routines below test each one again.
bool carriesMemberLoads(const Curve* curve) {
    return curve && curve->lineElementCount > 0 && takesDistributedLoads(curve->lineElements[0]);
}

void distributePointLoadOnCurve(LoadSet* set, Curve* chain) {
    if (isLoadConditionZero(set)) return;
    double length = computeCurveChainNodeLength(chain);
    if (length <= 0.0) return;
    // Brings both location modes to a ratio of the chain length: a distance of 2 on a chain of
    // length 8 gives 0.25.
    double r = set->locationMode == 1 ? set->values[1] : set->values[1] / length;
    Element* target = nullptr;
    const Curve* holder = nullptr;
    double local = 0.0;
    if (r < startRatio) {
        if (chain->lineElementCount > 0) target = chain->lineElements[0], holder = chain;
    } else if (r > endRatio) {
        forEachSegment(chain, [&](Curve* c) {
            if (c->lineElementCount > 0) target = c->lineElements[c->lineElementCount - 1], holder = c;
        });
        local = 1.0;
    } else {
        // Adds up piece lengths until the sum passes the wanted distance. With two elements of
        // length 4 and r = 0.75, wanted is 6; the sum goes 4, then 8, and local = (6 - 8 + 4) / 4
        // = 0.5 on the second element.
        double wanted = r * length, sum = 0.0;
        forEachSegment(chain, [&](Curve* c) {
            if (c->nodeCount <= 0) return;
            const Node* running = c->nodes[0];
            for (int16_t k = 0; k < c->lineElementCount && !target; ++k) {
                Element* element = c->lineElements[k];
                if (!element || element->nodeCount < 2) continue;
                // The running node is where the chain has got to. An element that does not begin
                // there is numbered against the chain, and the walk then leaves it by its first
                // node.
                bool along = element->nodes[0] == running;
                running = along ? element->nodes[element->nodeCount - 1] : element->nodes[0];
                for (int n = 1; n < element->nodeCount && !target; ++n) {
                    double piece = distance(element->nodes[n - 1], element->nodes[n]);
                    sum += piece;
                    // The comparison is strict, so a position exactly on a joint goes to the
                    // following element. The length test keeps the division below away from zero.
                    if (sum > wanted && piece > 0.0) {
                        target = element, holder = c;
                        local = (wanted - sum + piece) / piece;
                        // An element numbered against the chain measures from its far end.
                        if (!along) local = 1.0 - local;
                    }
                }
            }
        });
        // The value -1 makes the test below drop the load. Elements picked by the two end cases do
        // not pass here, so a longer element can still take a load at an end.
        if (target && target->nodeCount > 2) local = -1.0;   // positions within longer elements are not settled
    }
    // If the element found is no truss or frame, the load is dropped rather than moved to a
    // neighbour.
    if (!target || local < 0.0 || !isMemberElement(target)) return;
    placePointLoad(set, target, local, holder);
}

// The position is measured from the element's own first node, whatever the direction of the curve
// that holds it.
void distributePointLoadOnLineElement(LoadSet* set, Element* element) {
    if (isLoadConditionZero(set) || !element || element->destroyed || !isMemberElement(element)) return;
    double Lp = computeElementPolylineLength(element);
    if (Lp <= 0.0) return;
    double r = set->locationMode == 1 ? set->values[1] : set->values[1] / Lp;
    // Positions outside the element are pulled to its ends: distance 7 on a length of 5 gives 1.4
    // and becomes 1. An element with more than two nodes takes the load at its ends alone.
    if (r < startRatio) r = 0.0;
    else if (r > endRatio) r = 1.0;
    else if (element->nodeCount > 2) return;
    placePointLoad(set, element, r, findCurveOfLineElement(element));
}

// Here w1 belongs to the element's first node and w2 to its last. The body kinds are handled first
// because they need neither intensity.
void distributeLineElementLoad(LoadSet* set, Element* element) {
    if (!element || element->destroyed || !takesDistributedLoads(element) || element->nodeCount < 2) return;
    const Curve* curve = findCurveOfLineElement(element);
    if (convertsMemberBodyLoad(set, element, curve)) return;
    double pf = projectionOf(set, element), d[3];
    double w1 = set->values[0] * pf, w2 = set->values[1] * pf;
    switch (set->loadKind) {
    case loadUniform: case loadUniformMoment: w2 = w1; break;
    case loadHydrostaticX: case loadHydrostaticY: case loadHydrostaticZ: {
        // Relies on the three hydrostatic kinds being numbered in a row: X gives axis 0, Y gives
        // 1, Z gives 2.
        int axis = set->loadKind - loadHydrostaticX;
        w1 = evaluateHydrostaticLoad(set, element->nodes[0]->coordinates[axis]) * pf;
        w2 = evaluateHydrostaticLoad(set, element->nodes[element->nodeCount - 1]->coordinates[axis]) * pf;
        break;
    }
    case loadUniformPart: case loadLinearPart: {
        double Ln = distance(element->nodes[0], element->nodes[1]);
        // Value 2 is the gap before the loaded part and value 3 the gap after it. With Ln = 10,
        // gaps of 2 and 3, or ratios of 0.2 and 0.3, give a = 2 and b = 7.
        double a = set->locationMode == 1 ? set->values[2] * Ln : set->values[2];
        double b = set->locationMode == 1 ? (1 - set->values[3]) * Ln : Ln - set->values[3];
        // Gaps that meet or overlap leave no loaded part.
        if (b - a < 1e-6) return;
        if (set->loadKind == loadUniformPart) addPartialUniformMemberLoad(set, element, w1, a, b, curve, d);
        else addPartialLinearMemberLoad(set, element, w1, w2, a, b, curve, d);
        return;
    }
    // The parabola is passed as the share of its span that this element covers, here all of it,
    // and the projection factor goes along separately.
    case loadParabolic: addParabolicMemberLoad(set, element, 0.0, 1.0, curve, d, pf); return;
    case loadLinear: break;
    default: return;   // bilinear loads have no rule on members
    }
    addLinearMemberLoad(set, element, w1, w2, curve, d);
}

// Walks the chain with s as the distance covered so far, so that each element gets its own share
// of a load described over the whole length Lc. A and B bound the loaded part of the partial
// kinds, in the same distance.
void distributeCurveMemberLoads(LoadSet* set, Curve* chain) {
    if (isLoadConditionZero(set)) return;
    double Lc = computeCurveChainNodeLength(chain);
    if (Lc <= 0.0) return;
    double s = 0.0, d[3];
    double A = set->locationMode == 1 ? set->values[2] * Lc : set->values[2];
    double B = set->locationMode == 1 ? (1 - set->values[3]) * Lc : Lc - set->values[3];
    forEachSegment(chain, [&](Curve* curve) {
        if (curve->nodeCount <= 0) return;
        const Node* running = curve->nodes[0];
        for (int16_t k = 0; k < curve->lineElementCount; ++k) {
            Element* element = curve->lineElements[k];
            if (!element || element->nodeCount < 2) continue;
            bool along = element->nodes[0] == running;
            running = along ? element->nodes[element->nodeCount - 1] : element->nodes[0];
            double pf = projectionOf(set, element), Le = computeElementPolylineLength(element);
            // An element that takes no load still uses up length, otherwise the positions on all
            // later elements would shift.
            if (!takesDistributedLoads(element)) {
                s += Le;
                continue;
            }
            if (convertsMemberBodyLoad(set, element, curve)) {
                s += Le;
                continue;
            }
            switch (set->loadKind) {
            case loadUniform: case loadUniformMoment:
                addLinearMemberLoad(set, element, set->values[0] * pf, set->values[0] * pf, curve, d);
                break;
            case loadParabolic: {
                // Ratios at the element's two ends. An element from 4 to 6 on a chain of 10 gets
                // 0.4 and 0.6, swapped when it is numbered against the chain so that r1 stays with
                // its first node.
                double r1 = s / Lc, r2 = (s + Le) / Lc;
                if (!along) std::swap(r1, r2);
                addParabolicMemberLoad(set, element, r1, r2, curve, d, pf);
                break;
            }
            case loadUniformPart: case loadLinearPart: {
                // The loaded part as seen from the element's start, then cut to the element. With
                // A = 2, B = 7, s = 5 and Le = 4, da = -3 becomes 0 and db = 2. Along the chain
                // that gives a = 0, b = 2; against it, a = 2, b = 4.
                double da = A - s, db = B - s;
                // This leaves the switch and not the loop body, so s still advances below.
                if (B - A < 1e-6 || da >= Le || db <= 0.0) break;
                if (da < 0.0) da = 0.0;
                if (db > Le) db = Le;
                // Distances run from where the element begins along the chain.
                double a = along ? da : Le - db, b = along ? db : Le - da;
                if (set->loadKind == loadUniformPart) {
                    addPartialUniformMemberLoad(set, element, set->values[0] * pf, a, b, curve, d);
                } else {
                    // Linear from value 0 at A to value 1 at B. With A = 2, B = 7 and values 10
                    // and 20, x = 5 gives t = 0.6 and 16. B - A cannot be zero here because of the
                    // test above.
                    auto law = [&](double x) {
                        double t = (x - A) / (B - A);
                        return ((1 - t) * set->values[0] + t * set->values[1]) * pf;
                    };
                    double v1 = law(s + da), v2 = law(s + db);
                    if (along) addPartialLinearMemberLoad(set, element, v1, v2, a, b, curve, d);
                    else addPartialLinearMemberLoad(set, element, v2, v1, a, b, curve, d);
                }
                break;
            }
            case loadHydrostaticX: case loadHydrostaticY: case loadHydrostaticZ: {
                int axis = set->loadKind - loadHydrostaticX;
                // The intensity follows from each node's coordinate, not from s, so the element's
                // numbering needs no swap.
                addLinearMemberLoad(set, element, evaluateHydrostaticLoad(set, element->nodes[0]->coordinates[axis]) * pf,
                                    evaluateHydrostaticLoad(set, element->nodes[element->nodeCount - 1]->coordinates[axis]) * pf,
                                    curve, d);
                break;
            }
            case loadLinear: {
                // Chain-end values interpolated at the element's ends: values 0 and 10 on Lc = 10
                // give 4 and 6 for an element from 4 to 6.
                double v1 = ((1 - s / Lc) * set->values[0] + s / Lc * set->values[1]) * pf;
                double t = (s + Le) / Lc, v2 = ((1 - t) * set->values[0] + t * set->values[1]) * pf;
                if (along) addLinearMemberLoad(set, element, v1, v2, curve, d);
                else addLinearMemberLoad(set, element, v2, v1, curve, d);
                break;
            }
            default: break;   // bilinear: no rule on members
            }
            s += Le;
        }
    });
}
