// A stand-in for the sibling family's processing program, started by the tests in the
// run folder: it reads the node coordinates of "brenwick.gpd" and writes the
// displacement file "PP_101.prn" of the field u = (1e-3 + 2e-3 x, -1e-3 y, 0) at them,
// in the framed records the import reads. In two dimensions it also writes, for every
// four-node element line, the field f = 5 + 2x - 3y at the element's 2 x 2 Gauss points
// (at +-1/sqrt 3, counterclockwise from (-,-)): "PP_102.prn" the values, "PP_103.prn" each
// point's principal angle, -30 degrees, and the value.
#include <cmath>
#include <cstdint>
#include <cstdio>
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
    std::map<long, std::array<double, 2>> at;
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
        at[number] = {x[0], x[1]};
        std::string record;
        put(record, (int32_t)number);
        put(record, 1e-3 + 2e-3 * x[0]);
        put(record, -1e-3 * x[1]);
        if (dimension == 3) put(record, 0.0);
        putRecord(out, record);
    }
    std::ofstream("PP_101.prn", std::ios::binary) << out;
    if (dimension != 2) return 0;
    std::getline(geometry, line);  // the end of the last node line
    std::getline(geometry, line);  // 0
    const double g = 1.0 / std::sqrt(3.0), natural[4][2] = {{-g, -g}, {g, -g}, {g, g}, {-g, g}};
    std::vector<std::string> values, principal;
    while (std::getline(geometry, line)) {
        std::istringstream fields(line);
        long number = 0, kind = 0, set = 0, node = 0;
        std::vector<long> corners;
        if (!(fields >> number >> kind >> set)) continue;
        while (fields >> node)
            if (node > 0) corners.push_back(node);
        if (corners.size() != 4) continue;
        std::string v, p;
        put(v, (int32_t)number), put(v, (int32_t)4);
        put(p, (int32_t)number), put(p, (int32_t)4);
        for (const auto& r : natural) {
            const double shape[4] = {(1 - r[0]) * (1 - r[1]) / 4, (1 + r[0]) * (1 - r[1]) / 4, (1 + r[0]) * (1 + r[1]) / 4,
                                     (1 - r[0]) * (1 + r[1]) / 4};
            double x = 0, y = 0;
            for (int k = 0; k < 4; ++k) x += shape[k] * at[corners[(size_t)k]][0], y += shape[k] * at[corners[(size_t)k]][1];
            const double f = 5.0 + 2.0 * x - 3.0 * y;
            put(v, f);
            put(p, -30.0), put(p, f);
        }
        values.push_back(v), principal.push_back(p);
    }
    for (const auto& [name, records] : {std::make_pair("PP_102.prn", values), std::make_pair("PP_103.prn", principal)}) {
        std::string file, head;
        put(head, (int32_t)records.size());
        putRecord(file, head);
        for (const std::string& record : records) putRecord(file, record);
        std::ofstream(name, std::ios::binary) << file;
    }
    return 0;
}
