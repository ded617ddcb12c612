// A stand-in for the sibling family's processing program, started by the tests in the
// run folder: it reads the node coordinates of "brenwick.gpd" and writes the
// displacement file "PP_101.prn" of the field u = (1e-3 + 2e-3 x, -1e-3 y, 0) at them,
// in the framed records the import reads. For every four-node element line (in three
// dimensions every eight-node one) it writes the field f = 5 + 2x - 3y (+ 4z in three
// dimensions) at the element's Gauss points, 2 x 2 at +-1/sqrt 3 counterclockwise from
// (-,-), or 2 x 2 x 2 the same way in the lower layer and then in the upper: "PP_102.prn"
// the values, "PP_103.prn" each point's principal axis and the value: in the plane its
// angle, -30 degrees, in three dimensions the x axis turned -30 degrees about z. Bricks
// are taken with their edges along the axes, their points placed in their bounding box.
// Every two-node member line (a frame, code 12, or a truss, code 1) gets its records at
// the five Gauss points along it, from its first node to its second: "PP_104.prn" the
// axial force 3, "PP_105.prn" the moment 10 + 40 x at each point's x.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

void putRecord(std::string& bytes, const std::string& payload) {
    const int32_t length = (int32_t)payload.size();
    bytes.append(reinterpret_cast<const char*>(&length), 4).append(payload).append(reinterpret_cast<const char*>(&length), 4);
}

template <typename T> void put(std::string& out, T value) { out.append(reinterpret_cast<const char*>(&value), sizeof value); }

}  // namespace

int main() {
    std::ifstream geometry("brenwick.gpd");
    if (!geometry) return 2;
    std::string line;
    std::getline(geometry, line);  // the model's name
    std::getline(geometry, line);
    std::getline(geometry, line);
    long nodes = 0, elements = 0, largest = 0, code = 0, dimension = 0;
    if (!(std::istringstream(line) >> nodes >> elements >> largest >> code >> dimension)) return 3;
    for (int k = 0; k < 3; ++k) std::getline(geometry, line);
    std::map<long, std::array<double, 3>> at;
    std::string out;
    std::string count;
    put(count, (int32_t)nodes);
    putRecord(out, count);
    for (long n = 0; n < nodes; ++n) {
        long number = 0;
        double x[3] = {0, 0, 0};
        geometry >> number >> x[0] >> x[1];
        if (dimension == 3) geometry >> x[2];
        if (!geometry) return 4;
        at[number] = {x[0], x[1], x[2]};
        std::string record;
        put(record, (int32_t)number);
        put(record, 1e-3 + 2e-3 * x[0]);
        put(record, -1e-3 * x[1]);
        if (dimension == 3) put(record, 0.0);
        putRecord(out, record);
    }
    std::ofstream("PP_101.prn", std::ios::binary) << out;
    const bool solid = dimension == 3;
    std::getline(geometry, line);  // the end of the last node line
    std::getline(geometry, line);  // 0
    const double g = 1.0 / std::sqrt(3.0), natural[4][2] = {{-g, -g}, {g, -g}, {g, g}, {-g, g}};
    std::vector<std::string> values, principal, axial, moment;
    const double gauss[5] = {-0.906179845938664, -0.538469310105683, 0.0, 0.538469310105683, 0.906179845938664};
    while (std::getline(geometry, line)) {
        std::istringstream fields(line);
        long number = 0, kind = 0, set = 0, node = 0;
        std::vector<long> corners;
        if (!(fields >> number >> kind >> set)) continue;
        while (fields >> node)
            if (node > 0) corners.push_back(node);
        if (corners.size() == 2 && (kind == 12 || kind == 1)) {
            std::string a, m;
            put(a, (int32_t)number), put(a, (int32_t)5);
            put(m, (int32_t)number), put(m, (int32_t)5);
            const auto& first = at[corners[0]];
            const auto& second = at[corners[1]];
            for (double xi : gauss) {
                const double x = first[0] + (1 + xi) / 2 * (second[0] - first[0]);
                put(a, 3.0), put(m, 10.0 + 40.0 * x);
            }
            axial.push_back(a), moment.push_back(m);
            continue;
        }
        if (corners.size() != (solid ? 8u : 4u)) continue;
        std::string v, p;
        const int32_t points = solid ? 8 : 4;
        put(v, (int32_t)number), put(v, points);
        put(p, (int32_t)number), put(p, points);
        // The points' places: the bilinear map of the corners in the plane, the bounding
        // box of a brick.
        std::vector<std::array<double, 3>> places;
        if (!solid) {
            for (const auto& r : natural) {
                const double shape[4] = {(1 - r[0]) * (1 - r[1]) / 4, (1 + r[0]) * (1 - r[1]) / 4,
                                         (1 + r[0]) * (1 + r[1]) / 4, (1 - r[0]) * (1 + r[1]) / 4};
                std::array<double, 3> x{0, 0, 0};
                for (int k = 0; k < 4; ++k)
                    for (int i = 0; i < 2; ++i) x[(size_t)i] += shape[k] * at[corners[(size_t)k]][(size_t)i];
                places.push_back(x);
            }
        } else {
            std::array<double, 3> low = at[corners[0]], high = at[corners[0]];
            for (long c : corners)
                for (int i = 0; i < 3; ++i)
                    low[(size_t)i] = std::min(low[(size_t)i], at[c][(size_t)i]),
                    high[(size_t)i] = std::max(high[(size_t)i], at[c][(size_t)i]);
            for (double layer : {-g, g})
                for (const auto& r : natural) {
                    const double t[3] = {r[0], r[1], layer};
                    std::array<double, 3> x{};
                    for (int i = 0; i < 3; ++i)
                        x[(size_t)i] = (low[(size_t)i] + high[(size_t)i]) / 2 + t[i] * (high[(size_t)i] - low[(size_t)i]) / 2;
                    places.push_back(x);
                }
        }
        for (const auto& x : places) {
            const double f = 5.0 + 2.0 * x[0] - 3.0 * x[1] + (solid ? 4.0 * x[2] : 0.0);
            put(v, f);
            if (solid) put(p, std::sqrt(3.0) / 2), put(p, -0.5), put(p, 0.0), put(p, f);
            else put(p, -30.0), put(p, f);
        }
        values.push_back(v), principal.push_back(p);
    }
    for (const auto& [name, records] : {std::make_pair("PP_102.prn", values), std::make_pair("PP_103.prn", principal),
                                        std::make_pair("PP_104.prn", axial), std::make_pair("PP_105.prn", moment)}) {
        std::string file, head;
        put(head, (int32_t)records.size());
        putRecord(file, head);
        for (const std::string& record : records) putRecord(file, record);
        std::ofstream(name, std::ios::binary) << file;
    }
    return 0;
}
