// The lumped capacity of heat and seepage cells: each node takes the cell's capacity per
// volume times its volume divided by the node count, also in quadratic cells, whose row
// sums of the consistent matrix are zero or negative at the corners.
#include <gtest/gtest.h>

#include "analysis/elements/field_elements.h"
#include "analysis/drivers/field_time_stepping.h"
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
    double total;  // capacity per volume times the volume (ring volume in axisymmetry)
};

std::vector<CapacityCase> capacityCases() {
    std::vector<Point3> rectangle8 = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 0.5, 0},
                                      {2, 1, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0.5, 0}};
    std::vector<Point3> triangle6 = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 0.5, 0}, {0, 1, 0}, {0, 0.5, 0}};
    // A trapezoid: its row sums differ node by node and stay positive.
    std::vector<Point3> trapezoid4 = {{0, 0, 0}, {3, 0, 0}, {2, 1, 0}, {0, 1, 0}};
    // A distorted 8-node cell with straight sides, area 2.5 like the trapezoid's.
    std::vector<Point3> trapezoid8 = {{0, 0, 0}, {1.5, 0, 0}, {3, 0, 0}, {2.5, 0.5, 0},
                                      {2, 1, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0.5, 0}};
    return {
        {"plane seepage 8-node rectangle", elementPlaneSeepage, rectangle8, storage * 2.0},
        {"plane heat 8-node rectangle", elementPlaneHeat, rectangle8, specificHeat * heatWeight * 2.0},
        {"plane seepage 6-node triangle", elementPlaneSeepage, triangle6, storage * 1.0},
        {"plane seepage 8-node trapezoid", elementPlaneSeepage, trapezoid8, storage * 2.5},
        {"plane seepage 4-node trapezoid", elementPlaneSeepage, trapezoid4, storage * 2.5},
        // A ring of section [1, 2] x [0, 1]: 2 pi times the first moment 1.5.
        {"axisymmetric seepage 8-node ring", elementAxisymmetricSeepage,
         {{1, 0, 0}, {1.5, 0, 0}, {2, 0, 0}, {2, 0.5, 0}, {2, 1, 0}, {1.5, 1, 0}, {1, 1, 0}, {1, 0.5, 0}},
         storage * 2 * M_PI * 1.5},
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
        double total = 0.0, consistentTotal = 0.0;
        bool rowSumsPositive = true;
        for (int i = 0; i < n; ++i) {
            double rowSum = 0.0;
            for (int j = 0; j < n; ++j) rowSum += M[i * n + j];
            rowSumsPositive = rowSumsPositive && rowSum > 0.0;
            consistentTotal += rowSum;
            total += lumped[i];
            // The rule's points and weights are kept to single precision.
            EXPECT_NEAR(lumped[i], c.total / n, 1e-7 * c.total) << i;
        }
        EXPECT_NEAR(consistentTotal, c.total, 1e-7 * c.total);
        EXPECT_NEAR(total, c.total, 1e-7 * c.total);
        // The cells whose row sums would have starved their corners.
        EXPECT_EQ(rowSumsPositive, n <= 4);
    }
}

}  // namespace
