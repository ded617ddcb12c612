// Lookup of the property relation tables. The points are kept in ascending x.
#include "attributes/records/property_relations.h"

#include "attributes/records/property_set_records.h"

#include <cmath>

namespace {

// Points closer than this in x count as one: the upper point's factor stands.
constexpr double coincidentAbscissa = 1e-6;

}  // namespace

double lookupRelationFactor(const PropertySet* set, int16_t slot, double x) {
    if (!set || slot < 0 || slot > 2) return 1.0;
    const PropertyRelation& relation = set->relationCurves[slot];
    int16_t n = relation.pointCount < relationPointLimit ? relation.pointCount : relationPointLimit;
    if (n <= 0) return 1.0;
    double a = std::fabs(x);
    int16_t i = 0;
    while (i < n && relation.points[i][0] < a) ++i;
    if (i == n) return relation.points[n - 1][1];
    if (i == 0) return relation.points[0][1];
    double d = relation.points[i][0] - relation.points[i - 1][0];
    if (std::fabs(d) < coincidentAbscissa) return relation.points[i][1];
    double t = (a - relation.points[i - 1][0]) / d;
    return (1.0 - t) * relation.points[i - 1][1] + t * relation.points[i][1];
}

double lookupPropertyCurve(const PropertySet* set, int16_t kind, double x) {
    if (kind != curveModulusFactor && kind != curveDampingFactor) return 1.0;
    return lookupRelationFactor(set, kind, x);
}
