// A stand-in for the unsaturated-flow solver, for the tests alone: it reads the nodes,
// the known heads and the permeability of "project1.dat", moves "Report" through its
// progress values and leaves in "project1.ot1" the linear head between the heads at the
// smallest and largest x, with the velocity k (h1 - h2) / L along x in every element.
// PELLUND_STAND_IN picks a misbehaviour: "abort" (-2), "die" (gone before -1), "hang"
// (runs until stopped), "garbled" (a result file that does not read). Before its end it
// waits for the file "go" when PELLUND_WAIT is set, so a test can see the 5000 first.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

void report(int value) {
    FILE* file = fopen("Report", "w");
    if (!file) return;
    fprintf(file, "%d\n", value);
    fclose(file);
}

void waitFor(const char* name) {
    for (;;) {
        if (std::ifstream(name)) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace

int main() {
    const char* mode = getenv("PELLUND_STAND_IN");
    const std::string how = mode ? mode : "";
    std::ifstream in("project1.dat");
    if (!in) return 3;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    int dimension = 2, nodes = 0, elements = 0, steps = 1, transient = 1;
    std::map<int, double> heads;
    std::vector<std::vector<double>> at;
    double k = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == "# Basic Condition") {
            int ignored;
            std::istringstream values(lines[i + 1]);
            values >> dimension >> ignored >> transient >> ignored >> nodes >> elements;
        } else if (lines[i] == "# Time step for transient analysis") {
            double skip;
            std::istringstream values(lines[i + 1]);
            for (int s = 0; s < 6; ++s) values >> skip;
            values >> steps;
        } else if (lines[i] == "# Nodes with known hydraulic head") {
            for (size_t j = i + 1; j < lines.size() && lines[j][0] != '#'; ++j) {
                int node;
                double head;
                std::istringstream(lines[j]) >> node >> head;
                heads[node] = head;
            }
        } else if (lines[i] == "# Hydraulic properties") {
            std::istringstream(lines[i + 1]) >> k;
        } else if (lines[i] == "# Node data") {
            for (int n = 0; n < nodes; ++n) {
                std::istringstream values(lines[i + 1 + (size_t)n]);
                int number;
                values >> number;
                std::vector<double> xyz(3, 0.0);
                for (int c = 0; c < dimension; ++c) values >> xyz[(size_t)c];
                at.push_back(xyz);
            }
        }
    }
    report(0);
    if (how == "abort") {
        if (getenv("PELLUND_WAIT")) waitFor("go");
        report(-2);
        waitFor("never");
    }
    report(5000);
    if (getenv("PELLUND_WAIT")) waitFor("go");
    if (how == "die") return 0;
    if (how == "hang") waitFor("never");
    double x0 = 1e300, x1 = -1e300, h0 = 0, h1 = 0;
    for (const auto& [node, head] : heads) {
        const double x = at[(size_t)node - 1][0];
        if (x < x0) x0 = x, h0 = head;
        if (x > x1) x1 = x, h1 = head;
    }
    const double length = x1 - x0;
    const int vertical = dimension == 3 ? 2 : 1;
    FILE* out = fopen("project1.ot1", "w");
    if (how == "garbled") {
        fprintf(out, "1 0.5 zero\n");
    } else {
        for (int s = 0; s < (transient == 3 ? steps : 1); ++s) {
            for (int n = 0; n < nodes; ++n) {
                const double head = h0 + (h1 - h0) * (at[(size_t)n][0] - x0) / length;
                // The first value is the pressure head: the head less the elevation.
                fprintf(out, "%d %.17g %g %g\n", n + 1, head - at[(size_t)n][(size_t)vertical], 0.0, 0.3);
            }
            for (int e = 0; e < elements; ++e) {
                fprintf(out, "%d", e + 1);
                for (int c = 0; c < dimension; ++c) fprintf(out, " 0");
                fprintf(out, " %.17g", k * (h0 - h1) / length);
                for (int c = 1; c < dimension; ++c) fprintf(out, " 0");
                fprintf(out, "\n");
            }
        }
    }
    fclose(out);
    report(-1);
    return 0;
}
