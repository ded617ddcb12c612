// Benchmark of the two volume meshers without the mesh generator: the surface of a unit
// cube split into 12 d^2 triangles (d = 13 gives 2,028, d = 41 gives 20,172) through the
// advancing front and recursive subdivision, and, as the anchor in the same run, a bare
// tetrahedralize with "pq1.1" of the same points and facets: tetrahedra, seconds, peak memory,
// and the shape ratios of the meshers' tetrahedra.
//   front_mesh_bench [d ...] [-t seconds allowed per run] [-front] (the front and the anchor only)
#include "bench/bench_support.h"
#include "bench/cube_surface.h"
#include "mesh/advancing_front.h"
#include "mesh/volume_meshing.h"
#include "mesh/volume_quality.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"
#include "platform/program_hooks.h"
#include "platform/reporting.h"
#include "session/selection_state.h"
#include "shell/fresh_model.h"
#include "shell/program_hooks.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

int secondsAllowed = 600;
bool frontOnly = false;
int divisions = 13;
// Where a run's figures go while its standard output is silenced.
FILE* figures = stdout;

// The notices of a run that gives up, shown with its figures, and the last lines it logged
// (where the front, run inside the command, reports why it stopped).
ReportHandler noticesShown;
std::vector<std::string> lastLogLines;
void showNotice(const char* text) { fprintf(figures, "  notice: %s (%d tetrahedra made)\n", text, (int)frontRun().elements.size()); }
void keepLogLine(const char* text) {
    lastLogLines.push_back(text);
    if (lastLogLines.size() > 12) lastLogLines.erase(lastLogLines.begin());
}

int runMesher(int which) {
    CubeSurface cube = cubeSurface(divisions);
    pickCubeSurface(cube);
    if (const ReportHandler* installed = currentReportHandler()) noticesShown = *installed;
    noticesShown.notice = showNotice;
    noticesShown.log = keepLogLine;
    installReportHandler(&noticesShown);
    double start = benchSeconds();
    bool made = which == 0 ? meshVolumeByAdvancingFront() == 1 : meshVolumeRecursively();
    double seconds = benchSeconds() - start;
    const char* name = which == 0 ? "advancing front" : "recursive subdivision";
    if (!made || modelTables.volumeMeshCount != 1) {
        fprintf(figures, "  %s: no volume mesh, %.2f s, %d tetrahedra made; the last lines logged:\n", name, seconds,
                (int)frontRun().elements.size());
        for (const std::string& line : lastLogLines) fprintf(figures, "    %s", line.c_str());
        return 0;
    }
    const VolumeMesh* volume = modelTables.volumeMeshTable[0];
    // The shape ratio of the committed tetrahedra, the worst and the mean, and their volumes'
    // sum against the cube's 1.
    double worst = 1e300, sum = 0, filled = 0;
    for (int32_t e = 0; e < volume->elementCount; ++e) {
        double ratio = computeElementShapeRatio(volume->elements[e]);
        worst = std::min(worst, ratio), sum += ratio;
        double v = 0;
        computeShapeRatioOfNodes(volume->elements[e]->nodes, 4, &v);
        filled += v;
    }
    fprintf(figures, "  %s: %d tetrahedra, %d points, %.2f s, %.2f us per tetrahedron, peak %.0f MB, shape ratio worst %.6f mean %.6f, volume - 1 = %.1e\n",
            name, volume->elementCount, volume->nodeCount, seconds, 1e6 * seconds / volume->elementCount, peakMegabytes(), worst,
            sum / volume->elementCount, filled - 1);
    return 0;
}

int runBare(int) {
    CubeSurface cube = cubeSurface(divisions);
    tetgenio in, out;
    fillGeneratorInput(cube, in);
    std::string switches = "pq1.1";
    std::vector<char> text(switches.begin(), switches.end());
    text.push_back('\0');
    double start = benchSeconds();
    tetrahedralize(text.data(), &in, &out);
    double seconds = benchSeconds() - start;
    fprintf(figures, "  bare tetrahedralize (%s): %d tetrahedra, %d points, %.2f s, %.2f us per tetrahedron, peak %.0f MB\n",
            switches.c_str(), out.numberoftetrahedra, out.numberofpoints, seconds, 1e6 * seconds / out.numberoftetrahedra,
            peakMegabytes());
    return 0;
}

int runLimited(int (*run)(int), int size) { return runLimitedInChild(run, size, secondsAllowed, figures); }

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-t") && i + 1 < argc) secondsAllowed = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "-front")) frontOnly = true;
        else sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty()) sizes = {13, 41};
    installProgramHooks();
    int result = 0;
    for (int d : sizes) {
        divisions = d;
        printf("unit cube, %d triangles, %d points\n", 12 * d * d, 6 * d * d + 2);
        result |= runLimited(runMesher, 0);
        if (!frontOnly) result |= runLimited(runMesher, 1);
        result |= runLimited(runBare, 0);
    }
    return result;
}
