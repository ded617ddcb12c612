// The lumped capacity of heat and seepage cells: linear cells keep the row sums of the
// consistent matrix; quadratic cells, whose row sums are zero or negative at the corners,
// take its diagonal scaled to the element's total (for a rectangle of 8 nodes, integrated
// exactly by its 3 x 3 points, 1/36 of the total at each corner and 8/36 at each mid-side).
// Every lumped capacity is positive and totals the capacity per volume times the volume.
#include <gtest/gtest.h>

#include "analysis/field_elements.h"
#include "analysis/field_time_stepping.h"
#include "model/element_type_codes.h"
#include "tests/analysis/element_test_support.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double storage = 3.0, specificHeat = 2.0, heatWeight = 5.0;

struct CapacityCase {
    const char* name;
    int16_t type;
    std::vector<Point3> nodes;
    double total;                 // capacity per volume times the volume (ring volume in axisymmetry)
    std::vector<double> shares;   // lumped value of each node over the total; empty: row sums kept
};

const double corner8 = 1.0 / 36, middle8 = 8.0 / 36;

std::vector<CapacityCase> capacityCases() {
    std::vector<Point3> rectangle8 = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 0.5, 0},
                                      {2, 1, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0.5, 0}};
    std::vector<Point3> triangle6 = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 0.5, 0}, {0, 1, 0}, {0, 0.5, 0}};
    // A trapezoid: its row sums differ node by node and stay positive.
    std::vector<Point3> trapezoid4 = {{0, 0, 0}, {3, 0, 0}, {2, 1, 0}, {0, 1, 0}};
    // A distorted 8-node cell with straight sides, area 2.5 like the trapezoid's.
    std::vector<Point3> trapezoid8 = {{0, 0, 0}, {1.5, 0, 0}, {3, 0, 0}, {2.5, 0.5, 0},
                                      {2, 1, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0.5, 0}};
    std::vector<double> q8 = {corner8, middle8, corner8, middle8, corner8, middle8, corner8, middle8};
    return {
        {"plane seepage 8-node rectangle", elementPlaneSeepage, rectangle8, storage * 2.0, q8},
        {"plane heat 8-node rectangle", elementPlaneHeat, rectangle8, specificHeat * heatWeight * 2.0, q8},
        // Its three-point rule does not integrate the products exactly: no closed shares.
        {"plane seepage 6-node triangle", elementPlaneSeepage, triangle6, storage * 1.0, {}},
        {"plane seepage 8-node trapezoid", elementPlaneSeepage, trapezoid8, storage * 2.5, {}},
        {"plane seepage 4-node trapezoid", elementPlaneSeepage, trapezoid4, storage * 2.5, {}},
        // A ring of section [1, 2] x [0, 1]: 2 pi times the first moment 1.5.
        {"axisymmetric seepage 8-node ring", elementAxisymmetricSeepage,
         {{1, 0, 0}, {1.5, 0, 0}, {2, 0, 0}, {2, 0.5, 0}, {2, 1, 0}, {1.5, 1, 0}, {1, 1, 0}, {1, 0.5, 0}},
         storage * 2 * M_PI * 1.5, {}},
    };
}

class FieldCapacity : public ::testing::Test {
protected:
    void SetUp() override { resetElementLibraryState(); }
    void TearDown() override { consistentCapacity = 0; }

    // The full consistent matrix and the lumped diagonal of the case's element.
    void capacities(const CapacityCase& c, std::vector<double>* consistent, std::vector<double>* lumped) {
        setAnalysisKind(c.type);
        PropertySet set = elasticSet(c.type, 1.0, 0.0);
        set.parameters.specificStorage[0] = storage;
        set.parameters.specificHeat[0] = specificHeat;
        set.parameters.unitWeight[0] = heatWeight;
        TestElement element(&set, c.nodes);
        int n = (int)c.nodes.size();
        std::vector<double> packed((size_t)n * (n + 1) / 2);
        consistentCapacity = 1;
        ASSERT_EQ(computeFieldCapacityMatrix(&element.element, packed.data()), n);
        consistent->assign((size_t)n * n, 0.0);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j <= i; ++j)
                (*consistent)[i * n + j] = (*consistent)[j * n + i] = packed[packedSymmetricIndex(i, j)];
        consistentCapacity = 0;
        ASSERT_EQ(computeFieldCapacityMatrix(&element.element, packed.data()), n);
        lumped->assign((size_t)n, 0.0);
        for (int i = 0; i < n; ++i) {
            (*lumped)[i] = packed[packedSymmetricIndex(i, i)];
            for (int j = 0; j < i; ++j) EXPECT_EQ(packed[packedSymmetricIndex(i, j)], 0.0) << c.name;
        }
    }
};

TEST_F(FieldCapacity, LumpedCapacitiesArePositiveAndTotalTheCapacityOfTheCell) {
    for (const CapacityCase& c : capacityCases()) {
        SCOPED_TRACE(c.name);
        std::vector<double> M, lumped;
        capacities(c, &M, &lumped);
        int n = (int)c.nodes.size();
        double total = 0.0, consistentTotal = 0.0, diagonal = 0.0;
        std::vector<double> rowSums((size_t)n, 0.0);
        bool rowSumsPositive = true;
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) rowSums[i] += M[i * n + j];
            rowSumsPositive = rowSumsPositive && rowSums[i] > 0.0;
            consistentTotal += rowSums[i];
            diagonal += M[i * n + i];
            total += lumped[i];
            EXPECT_GT(lumped[i], 0.0) << i;
        }
        EXPECT_NEAR(consistentTotal, c.total, 1e-12 * c.total);
        EXPECT_NEAR(total, c.total, 1e-12 * c.total);
        bool quadratic = n > 4;
        EXPECT_EQ(rowSumsPositive, !quadratic);
        for (int i = 0; i < n; ++i) {
            double expected = quadratic ? M[i * n + i] * c.total / diagonal : rowSums[i];
            EXPECT_NEAR(lumped[i], expected, 1e-12 * c.total) << i;
            // The rule's points and weights are kept to single precision.
            if (!c.shares.empty()) {
                EXPECT_NEAR(lumped[i], c.shares[i] * c.total, 1e-7 * c.total) << i;
            }
        }
    }
}

}  // namespace
