// Benchmark of the imports: a DXF grid of unit LINEs and a text mesh of n x n x n nodes in
// hexahedra, each timed as read (the pairs or numbers checked into records) and as entered
// into a fresh model (points and nodes merged, volume pieces and boundary surfaces built),
// against a plain pass that only converts every number of the same file.
//   import_bench [dxf-lines [mesh-side]]      (defaults 200000 and 100: 1,000,000 nodes)
// Each import runs in a child process of its own, so its peak memory is its own.
#include "bench/bench_support.h"
#include "exchange/dxf_import.h"
#include "exchange/dxf_parse.h"
#include "exchange/text_mesh_model.h"
#include "exchange/text_mesh_lines.h"
#include "model/model_tables.h"
#include "geometry/vector_math.h"
#include "shell/fresh_model.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int dxfLines = 200000;
int meshSide = 100;

// Every whitespace-separated word converted as a number: the least a reader must do.
double convertEveryNumber(const std::string& text) {
    double sum = 0;
    const char* p = text.c_str();
    const char* end = p + text.size();
    while (p < end) {
        while (p < end && (*p == ' ' || *p == '\n' || *p == '\r')) ++p;
        if (p >= end) break;
        char* stop = nullptr;
        double v = std::strtod(p, &stop);
        if (stop == p) {   // a word that is no number (a DXF name)
            while (p < end && *p != '\n') ++p;
            continue;
        }
        sum += v;
        p = stop;
    }
    return sum;
}

std::string dxfGrid(int lines, int* made) {
    int side = 1;
    while (2 * side * (side + 1) < lines) ++side;
    std::string text = "0\nSECTION\n2\nENTITIES\n";
    text.reserve((size_t)lines * 80);
    char buffer[200];
    *made = 0;
    for (int i = 0; i <= side && *made < lines; ++i)
        for (int j = 0; j < side && *made < lines; ++j)
            for (int axis = 0; axis < 2 && *made < lines; ++axis) {
                double x0 = axis ? i : j, y0 = axis ? j : i, x1 = axis ? i : j + 1, y1 = axis ? j + 1 : i;
                std::snprintf(buffer, sizeof buffer, "0\nLINE\n8\n0\n10\n%g\n20\n%g\n30\n0\n11\n%g\n21\n%g\n31\n0\n", x0,
                              y0, x1, y1);
                text += buffer;
                ++*made;
            }
    return text + "0\nENDSEC\n0\nEOF\n";
}

int runDxf(int) {
    int made = 0;
    std::string text = dxfGrid(dxfLines, &made);
    double start = benchSeconds();
    double sum = convertEveryNumber(text);
    double numbers = benchSeconds() - start;
    start = benchSeconds();
    DxfDrawing drawing;
    if (!parseDxfText(text.data(), text.size(), drawing)) return 1;
    double parsed = benchSeconds() - start;
    startFreshModel();
    CoincidenceTolerance = 0.001;
    start = benchSeconds();
    addDxfDrawingToModel(drawing);
    double entered = benchSeconds() - start;
    std::printf("dxf %d lines (%.1f MB): numbers %.3f s, read %.3f s, into the model %.3f s (%d curves, %d points); "
                "read and entered %.1f times the numbers; peak %.0f MB  [%g]\n",
                made, text.size() / 1e6, numbers, parsed, entered, (int)modelTables.curveCount,
                (int)modelTables.pointCount, (parsed + entered) / numbers, peakMegabytes(), sum * 0);
    return 0;
}

int runMesh(int) {
    const int n = meshSide;
    TextMesh mesh;
    mesh.nodes.reserve((size_t)n * n * n);
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) mesh.nodes.push_back({i * 0.1, j * 0.1, k * 0.1});
    auto at = [n](int i, int j, int k) { return (k * n + j) * n + i; };
    for (int k = 0; k + 1 < n; ++k)
        for (int j = 0; j + 1 < n; ++j)
            for (int i = 0; i + 1 < n; ++i) {
                TextMeshElement e;
                e.group = 1;
                e.nodes = {at(i, j, k),     at(i + 1, j, k),     at(i + 1, j + 1, k),     at(i, j + 1, k),
                           at(i, j, k + 1), at(i + 1, j, k + 1), at(i + 1, j + 1, k + 1), at(i, j + 1, k + 1)};
                mesh.volumes.push_back(std::move(e));
            }
    TextMeshLayout layout;
    layout.surfaces = false;
    layout.numberFormat = 3;
    std::string text = writeTextMesh(mesh, layout);
    mesh = TextMesh{};
    double start = benchSeconds();
    double sum = convertEveryNumber(text);
    double numbers = benchSeconds() - start;
    start = benchSeconds();
    std::string refusal;
    if (!parseTextMesh(text.data(), text.size(), layout, mesh, refusal)) {
        std::printf("refused: %s\n", refusal.c_str());
        return 1;
    }
    double parsed = benchSeconds() - start;
    startFreshModel();
    CoincidenceTolerance = 0.001;
    TextMeshImportChoices choices;
    choices.layout = layout;
    start = benchSeconds();
    addTextMeshToModel(mesh, choices);
    double entered = benchSeconds() - start;
    std::printf("mesh %zu nodes, %zu hexahedra (%.1f MB): numbers %.3f s, read %.3f s, into the model %.3f s "
                "(%d volume, %d surfaces, %d curves); read and entered %.1f times the numbers; peak %.0f MB  [%g]\n",
                mesh.nodes.size(), mesh.volumes.size(), text.size() / 1e6, numbers, parsed, entered,
                (int)modelTables.volumeMeshCount, (int)modelTables.surfaceMeshCount, (int)modelTables.curveCount,
                (parsed + entered) / numbers, peakMegabytes(), sum * 0);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) dxfLines = std::atoi(argv[1]);
    if (argc > 2) meshSide = std::atoi(argv[2]);
    int failures = runInChild(runDxf, 0);
    failures += runInChild(runMesh, 0);
    return failures;
}
