// A stand-in for the sibling family's processing program, started by the tests in the
// run folder: it reads the node coordinates of "brenwick.gpd" and writes the
// displacement file "PP_101.prn" of the field u = (1e-3 + 2e-3 x, -1e-3 y, 0) at them,
// in the framed records the import reads.
#include <cstdint>
#include <cstdio>
#include <fstream>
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
        std::string record;
        put(record, (int32_t)number);
        put(record, 1e-3 + 2e-3 * x[0]);
        put(record, -1e-3 * x[1]);
        if (dimension == 3) put(record, 0.0);
        putRecord(out, record);
    }
    std::ofstream("PP_101.prn", std::ios::binary) << out;
    return 0;
}
