// Damping presence and element stiffness-damping coefficients.
#include "analysis/elements/element_damping.h"

#include "attributes/records/property_relations.h"
#include "attributes/records/property_set_records.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"

#include <cmath>
#include <vector>

// Decides whether a run carries damping and, for strain-dependent materials, turns strains into
// stiffness-damping coefficients and modulus factors. The presence flag is recomputed from the run
// options and the property sets of the elements. Point strains are stored per element and read
// back by index, so whatever was stored last is what the curves can be evaluated at. Other
// materials pass through with their plain coefficient and unit factors.
uint8_t dampingPresent = 0;

namespace {

// By model element index; an empty entry is an element at rest.
std::vector<std::vector<double>> dynamicPointStrains;

}  // namespace

// Coefficients this small count as no damping.
static constexpr double dampingThreshold = 1e-6;

bool isStrainDependentMaterial(const PropertySet* set) {
    return set && (set->materialModel == 23 || set->materialModel == 24 || set->materialModel == 26);
}

bool hasStrainDependentMaterials(const PropertySet* const* sets, int32_t count) {
    for (int32_t e = 0; e < count; ++e)
        if (isStrainDependentMaterial(sets[e])) return true;
    return false;
}

void updateDampingPresence(int16_t dampingOption, bool anyDashpot, const PropertySet* const* sets, int32_t count) {
    // Set before the checks, so that each early return below leaves damping present; the flag is
    // cleared once no element has given a reason to keep it.
    dampingPresent = 1;
    if (dampingOption != 0 || anyDashpot) return;
    for (int32_t e = 0; e < count; ++e) {
        const PropertySet* set = sets[e];
        if (!set) continue;
        const PropertyParameters& p = set->parameters;
        // The comparison is strict: a coefficient of exactly 1e-6 still counts as none.
        if (p.stiffnessDamping[0] > dampingThreshold || p.massDamping[0] > dampingThreshold ||
            isStrainDependentMaterial(set))
            return;
    }
    dampingPresent = 0;
}

double computeElementStiffnessDampingCoefficient(const PropertySet* set, const double* strains, int16_t points,
                                                 int16_t components, double (*dampingCurve)(const PropertySet*, double)) {
    if (!set) return 0.0;
    double coefficient = set->parameters.stiffnessDamping[0];
    // Without usable strains the coefficient goes back unscaled, as it does for materials that do
    // not follow the strain.
    if (!isStrainDependentMaterial(set) || points <= 0 || !strains) return coefficient;
    double sum = 0.0;
    for (int16_t p = 0; p < points; ++p) {
        const double* point = strains + (int64_t)p * components;
        if (set->elementType == elementSolid) {
            double largest = -1e29;
            // Components 3 to 5 are the shears of a solid. Two points with shears (0.001, 0.003,
            // 0.002) and (0.001, 0.001, 0.005) give 0.003 and 0.005, so the curve is read at
            // 0.004.
            for (int16_t c = 3; c < 6 && c < components; ++c)
                if (point[c] > largest) largest = point[c];
            sum += largest;
        } else {
            sum += point[2];
        }
    }
    double average = sum / points;
    return dampingCurve ? coefficient * dampingCurve(set, average) : coefficient;
}

double strainDampingCurve(const PropertySet* set, double strain) {
    return lookupPropertyCurve(set, curveDampingFactor, strain);
}

void computeStrainModulusFactors(const PropertySet* set, const double* strains, double factors[6]) {
    // Ones first, so the early return and the components not visited below leave their matrix
    // entries unscaled.
    for (int c = 0; c < 6; ++c) factors[c] = 1.0;
    if (!isStrainDependentMaterial(set)) return;
    auto factorAt = [&](int c) {
        double strain = strains ? strains[c] : 0.0;
        // The root is split over row and column: a curve value of 0.25 gives factor 0.5, so the
        // shear diagonal is scaled by 0.25 and its coupling with a normal component by 0.5.
        // Clamping at zero keeps a negative curve value from giving NaN.
        factors[c] = std::sqrt(std::fmax(0.0, lookupPropertyCurve(set, curveModulusFactor, strain)));
    };
    if (set->elementType == elementSolid) {
        for (int c = 3; c < 6; ++c) factorAt(c);
    } else {
        factorAt(2);
    }
}

void applyStrainModulusFactors(const PropertySet* set, const double* strains, double matrix[6][6]) {
    if (!isStrainDependentMaterial(set)) return;
    double f[6];
    computeStrainModulusFactors(set, strains, f);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) matrix[i][j] *= f[i] * f[j];
}

void clearDynamicPointStrains() { dynamicPointStrains.clear(); }

void storeDynamicPointStrains(const Element* element, int16_t pointCount, const double* strains) {
    if (!element || element->index < 0 || pointCount <= 0) return;
    // Grows to the highest index seen; elements skipped over get empty entries and so read as
    // being at rest.
    if ((size_t)element->index >= dynamicPointStrains.size()) dynamicPointStrains.resize((size_t)element->index + 1);
    // Copies six values per point and replaces the element's earlier strains, so pointers handed
    // out for it before may no longer be valid.
    dynamicPointStrains[(size_t)element->index].assign(strains, strains + (size_t)pointCount * 6);
}

const double* getDynamicElementStrains(const Element* element, int16_t* pointCount) {
    *pointCount = 0;
    if (!element || element->index < 0 || (size_t)element->index >= dynamicPointStrains.size()) return nullptr;
    const std::vector<double>& kept = dynamicPointStrains[(size_t)element->index];
    if (kept.empty()) return nullptr;
    *pointCount = (int16_t)(kept.size() / 6);
    return kept.data();
}

const double* getDynamicPointStrains(const Element* element, int16_t point) {
    int16_t count = 0;
    const double* all = getDynamicElementStrains(element, &count);
    return all && point >= 0 && point < count ? all + (size_t)point * 6 : nullptr;
}
