// Benchmark of the greenhouse performance sweep: the start-up house under its snow,
// swept over 10 rafter counts by 9 rafter sections, seconds per point (each point the
// house's members given its section, solved linearly in memory and its largest stress
// ratio found). The anchor in the same run: the bare skyline assembly, factorisation and
// solve of the same frame system (the members' 12 x 12 stiffness into a profile, LDL(T),
// one load vector), per point. Target: a point within 1.5 times the anchor.
//   performance_sweep_bench [folder]   (the house is saved in folder/performance-sweep-bench, /tmp by default)
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/elements/line_elements.h"
#include "analysis/solvers/skyline_solver.h"
#include "bench/bench_support.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "greenhouse/performance_analysis.h"
#include "greenhouse/performance_table.h"
#include "greenhouse/region_table.h"
#include "model/model_file_commands.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "shell/fresh_model.h"
#include "shell/program_hooks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// The frame system of the current members, assembled, factorised and solved bare.
struct BareFrame {
    struct Member {
        int32_t a, b;
        double K[144];
        double axes[3][3];
    };
    std::vector<Member> members;
    std::vector<uint8_t> fixed;   // per node
    int32_t nodes = 0;
};

BareFrame collectBareFrame() {
    BareFrame f;
    std::unordered_map<const Node*, int32_t> index;
    auto at = [&](const Node* n) {
        auto [it, added] = index.try_emplace(n, (int32_t)index.size());
        if (added) f.fixed.push_back(n->boundarySet ? 1 : 0);
        return it->second;
    };
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* el = modelTables.elementTable[e];
        MemberSection s;
        int16_t type;
        double length;
        BareFrame::Member m{};
        if (!getMemberSection(el, &s, &type) || !computeLineElementGeometry(el, m.axes, &length)) continue;
        computePrismaticBeamStiffness(type, s, length, 0, 0, m.K);
        m.a = at(el->nodes[0]), m.b = at(el->nodes[1]);
        f.members.push_back(m);
    }
    f.nodes = (int32_t)index.size();
    return f;
}

// Assembly into a profile, LDL(T) and one solve; returns the largest displacement.
double solveBareFrame(const BareFrame& f) {
    const int32_t n = f.nodes * 6;
    std::vector<int32_t> lowest((size_t)n);
    for (int32_t i = 0; i < n; ++i) lowest[(size_t)i] = i;
    for (const auto& m : f.members)
        for (int32_t p : {m.a, m.b})
            for (int32_t q : {m.a, m.b})
                for (int k = 0; k < 6; ++k) lowest[(size_t)(6 * p + k)] = std::min(lowest[(size_t)(6 * p + k)], 6 * q);
    std::vector<int32_t> pointer((size_t)n + 1);
    pointer[0] = 0;
    for (int32_t k = 0; k < n; ++k) pointer[(size_t)k + 1] = pointer[(size_t)k] + (k - lowest[(size_t)k]) + 1;
    std::vector<double> a((size_t)pointer[(size_t)n], 0.0);
    auto add = [&](int32_t i, int32_t j, double v) {
        if (i > j) std::swap(i, j);
        a[(size_t)(pointer[(size_t)j] + (j - i))] += v;
    };
    for (const auto& m : f.members) {
        // T K T^T with the member's axes on each 3-block.
        double G[144];
        for (int r = 0; r < 12; ++r)
            for (int c = 0; c < 12; ++c) {
                double sum = 0;
                for (int k = 0; k < 12; ++k) {
                    if (k / 3 != r / 3) continue;
                    for (int l = 0; l < 12; ++l) {
                        if (l / 3 != c / 3) continue;
                        sum += m.axes[k % 3][r % 3] * m.K[k * 12 + l] * m.axes[l % 3][c % 3];
                    }
                }
                G[r * 12 + c] = sum;
            }
        const int32_t dof[2] = {6 * m.a, 6 * m.b};
        for (int r = 0; r < 12; ++r)
            for (int c = r; c < 12; ++c) {
                const int32_t i = dof[r / 6] + r % 6, j = dof[c / 6] + c % 6;
                if (r / 6 == c / 6 || i <= j) add(i, j, G[r * 12 + c]);
            }
    }
    for (int32_t p = 0; p < f.nodes; ++p)
        for (int k = 0; k < 6; ++k) {
            const int32_t i = 6 * p + k;
            a[(size_t)pointer[(size_t)i]] += f.fixed[(size_t)p] ? 1e20 : 1e-6;
        }
    for (int32_t k = 0; k < n; ++k) reduceSkylineColumn(a.data(), pointer.data(), k);
    std::vector<double> x((size_t)n, 0.0);
    for (int32_t p = 0; p < f.nodes; ++p) x[(size_t)(6 * p + 1)] = -1.0;
    for (int32_t k = 0; k < n; ++k)
        for (int32_t i = lowest[(size_t)k]; i < k; ++i) x[(size_t)k] -= a[(size_t)(pointer[(size_t)k] + (k - i))] * x[(size_t)i];
    for (int32_t k = 0; k < n; ++k) x[(size_t)k] /= a[(size_t)pointer[(size_t)k]];
    for (int32_t k = n - 1; k >= 0; --k)
        for (int32_t i = lowest[(size_t)k]; i < k; ++i) x[(size_t)i] -= a[(size_t)(pointer[(size_t)k] + (k - i))] * x[(size_t)k];
    double largest = 0;
    for (double v : x) largest = std::max(largest, std::fabs(v));
    return largest;
}

}  // namespace

int main(int argc, char** argv) {
    installProgramHooks();
    startFreshModel();
    resetGreenhouseDefinition();
    snowLoadOn = 1, snowDepth = 20, deadWeightOn = 1;
    regenerateGreenhouseModel(4);
    // The solver's scratch files lie beside the saved model.
    const std::string folder = std::string(argc > 1 ? argv[1] : "/tmp") + "/performance-sweep-bench";
    std::filesystem::create_directories(folder);
    if (!saveModelToPath((folder + "/house.mtr").c_str())) return 1;
    PerformanceCurveTable& t = performanceCurveTable();
    t = PerformanceCurveTable{};
    t.purlinVariationMode = 1, t.purlinSectionRatio = 1.0;
    const int16_t base = greenhouseDefinition.rafterCount;
    for (int16_t i = 0; i < 10; ++i) addPerformanceCurveRafterCount((int16_t)std::max(2, base - 10 + 2 * i));
    const double sizes[9][2] = {{19.1, 1.2}, {22.2, 1.2}, {25.4, 1.2}, {25.4, 1.5}, {31.8, 1.5},
                                {31.8, 1.7}, {38.1, 1.7}, {42.2, 2.0}, {48.1, 2.1}};
    for (const auto& s : sizes) addPerformanceCurveSection(s[0], s[1]);
    const int32_t points = t.rafterCountAxisLength * t.sectionAxisLength;

    const double start = benchSeconds();
    const bool swept = runPerformanceSweeps();
    const double sweepSeconds = benchSeconds() - start;
    int32_t finite = 0;
    // The table's bits, so that runs of two builds can be told to agree.
    uint64_t bits = 1469598103934665603ull;
    for (const auto& row : t.methodValues[allowableStressMethod])
        for (double v : row) {
            finite += std::isfinite(v) ? 1 : 0;
            uint64_t word;
            std::memcpy(&word, &v, sizeof word);
            for (int b = 0; b < 8; ++b) bits = (bits ^ (word >> (8 * b) & 0xff)) * 1099511628211ull;
        }

    // The anchor: every point's frame system, assembled, factorised and solved bare.
    double anchorSeconds = 0;
    GreenhouseDefinition& d = greenhouseDefinition;
    const int16_t keptCount = d.rafterCount;
    const double keptInterval = d.rafterInterval;
    for (int16_t j = 0; j < t.rafterCountAxisLength; ++j) {
        d.rafterCount = t.rafterCountAxis[j];
        d.rafterInterval = d.inputRafterInterval = t.tableHouseLength / (d.rafterCount - 1);
        d.rafterIntervals.assign((size_t)d.rafterCount, d.rafterInterval);
        regenerateGreenhouseModel(4);
        collectAnalysisElements();
        for (int16_t k = 0; k < t.sectionAxisLength; ++k) {
            const BareFrame frame = collectBareFrame();
            const double s0 = benchSeconds();
            volatile double u = solveBareFrame(frame);
            (void)u;
            anchorSeconds += benchSeconds() - s0;
        }
    }
    d.rafterCount = keptCount, d.rafterInterval = keptInterval;
    printf("%d rafter counts x %d sections = %d points, %d with an index, table bits %016llx\n",
           t.rafterCountAxisLength, t.sectionAxisLength, points, finite, (unsigned long long)bits);
    printf("sweep %.4f s per point, anchor %.4f s per point, ratio %.2f (target 1.5)\n", sweepSeconds / points,
           anchorSeconds / points, sweepSeconds / anchorSeconds);
    return swept && finite == points ? 0 : 1;
}
