// The only file that talks to the tetrahedral mesh generator (TetGen as a library).
// Its two objects live as long as the program; both are emptied before each run, so
// no run leaves the arrays of the last one behind. The generator raises an int on
// input it cannot mesh, and the installed library then frees its memory pools twice
// while unwinding; so it runs in a child process that sends its result back through
// a pipe, and a child that raised or died counts as an empty result.
#include "mesh/tetgen_exchange.h"

#include "mesh/volume_meshing.h"
#include "model/model_records.h"
#include "platform/reporting.h"

#define TETLIBRARY
#include <tetgen.h>

#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <vector>

GeneratorRunRecord lastGeneratorRun;

namespace {

tetgenio generatorInput;
tetgenio generatorOutput;

void emptyObject(tetgenio& object) {
    object.deinitialize();
    object.initialize();
}

// Corner k of a triangle: every second node of a 6-node one.
Node* triangleCorner(const Element* triangle, int32_t k) { return triangle->nodes[triangle->nodeCount >= 6 ? 2 * k : k]; }

bool writeAll(int fd, const void* data, size_t size) {
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t written = write(fd, at, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        at += written, size -= (size_t)written;
    }
    return true;
}

bool readAll(int fd, void* data, size_t size) {
    char* at = static_cast<char*>(data);
    while (size > 0) {
        ssize_t got = read(fd, at, size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        at += got, size -= (size_t)got;
    }
    return true;
}

// What the child sends first: the code it raised (0 none) and the result's counts.
struct ResultHeader {
    int32_t errorCode, points, tetrahedra, corners;
};

[[noreturn]] void generateInChild(char* switches, int fd) {
    // A child that dies on bad input leaves no core file in the user's folder.
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    ResultHeader header{0, 0, 0, 0};
    try {
        tetrahedralize(switches, &generatorInput, &generatorOutput);
    } catch (int code) {
        header.errorCode = code;
    }
    if (header.errorCode == 0) {
        header.points = generatorOutput.numberofpoints;
        header.tetrahedra = generatorOutput.numberoftetrahedra;
        header.corners = generatorOutput.numberofcorners;
    }
    bool sent = writeAll(fd, &header, sizeof header) &&
                writeAll(fd, generatorOutput.pointlist, sizeof(REAL) * 3 * (size_t)header.points) &&
                writeAll(fd, generatorOutput.tetrahedronlist, sizeof(int) * (size_t)header.corners * (size_t)header.tetrahedra);
    _exit(sent ? 0 : 1);
}

// The child's result into the output object; the error code, or -1 when nothing came.
int32_t receiveResult(int fd) {
    ResultHeader header;
    if (!readAll(fd, &header, sizeof header)) return -1;
    if (header.errorCode != 0 || header.tetrahedra <= 0 || header.points <= 0 || header.corners < 4) return header.errorCode;
    generatorOutput.pointlist = new REAL[(size_t)header.points * 3];
    generatorOutput.tetrahedronlist = new int[(size_t)header.tetrahedra * (size_t)header.corners];
    if (!readAll(fd, generatorOutput.pointlist, sizeof(REAL) * 3 * (size_t)header.points) ||
        !readAll(fd, generatorOutput.tetrahedronlist, sizeof(int) * (size_t)header.corners * (size_t)header.tetrahedra)) {
        emptyObject(generatorOutput);
        return -1;
    }
    generatorOutput.numberofpoints = header.points;
    generatorOutput.numberoftetrahedra = header.tetrahedra;
    generatorOutput.numberofcorners = header.corners;
    return 0;
}

int32_t generateIsolated(char* switches) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    std::fflush(stdout);
    pid_t child = fork();
    if (child < 0) {
        close(fds[0]), close(fds[1]);
        return -1;
    }
    if (child == 0) {
        close(fds[0]);
        generateInChild(switches, fds[1]);
    }
    close(fds[1]);
    int32_t code = receiveResult(fds[0]);
    close(fds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    if (code == 0 && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
        emptyObject(generatorOutput);
        code = -1;
    }
    return code;
}

}  // namespace

void setUpGeneratorObjects() {
    emptyObject(generatorInput);
    emptyObject(generatorOutput);
}

void fillGeneratorInput() {
    emptyObject(generatorInput);
    const GeneratorExchange& x = generatorExchange;
    tetgenio& in = generatorInput;
    in.firstnumber = 0;
    in.numberofpoints = x.nodeCount;
    in.pointlist = new REAL[(size_t)x.nodeCount * 3];
    in.pointmarkerlist = new int[(size_t)x.nodeCount]();
    for (int32_t i = 0; i < x.nodeCount; ++i)
        for (int k = 0; k < 3; ++k) in.pointlist[3 * i + k] = x.nodes[i]->coordinates[k];
    in.numberoffacets = x.triangleCount;
    in.facetlist = new tetgenio::facet[(size_t)x.triangleCount];
    in.facetmarkerlist = new int[(size_t)x.triangleCount];
    for (int32_t j = 0; j < x.triangleCount; ++j) {
        tetgenio::facet& facet = in.facetlist[j];
        facet.numberofpolygons = 1;
        facet.polygonlist = new tetgenio::polygon[1];
        facet.holelist = nullptr;
        facet.numberofholes = 0;
        tetgenio::polygon& polygon = facet.polygonlist[0];
        polygon.numberofvertices = 3;
        polygon.vertexlist = new int[3];
        for (int32_t k = 0; k < 3; ++k) polygon.vertexlist[k] = triangleCorner(x.triangles[j], k)->dumpIndex;
        in.facetmarkerlist[j] = j;
    }
    lastGeneratorRun.inputPoints = x.nodeCount;
    lastGeneratorRun.inputFacets = x.triangleCount;
}

std::string generatorSwitches(int16_t size, int16_t withNeighbours) {
    // Quality bound on the radius-edge ratio by element size.
    const char* bound = size == smallElementSize ? "1.0" : size == largeElementSize ? "1.414" : "1.1";
    return std::string("pq") + bound + "eg" + (withNeighbours ? "nn" : "") + "Y";
}

bool runMeshGenerator(int16_t withNeighbours) {
    emptyObject(generatorOutput);
    lastGeneratorRun.switches = generatorSwitches(sizeVariation, withNeighbours);
    lastGeneratorRun.errorCode = 0;
    std::vector<char> switches(lastGeneratorRun.switches.begin(), lastGeneratorRun.switches.end());
    switches.push_back('\0');
    auto start = std::chrono::steady_clock::now();
    lastGeneratorRun.errorCode = generateIsolated(switches.data());
    lastGeneratorRun.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (lastGeneratorRun.errorCode != 0) reportLog("mesh generator error=%d\n", lastGeneratorRun.errorCode);
    if (generatorOutput.numberoftetrahedra <= 0) return false;
    generatorExchange.nodeCount = generatorOutput.numberofpoints;
    generatorExchange.tetrahedronCount = generatorOutput.numberoftetrahedra;
    return true;
}

double getResultPointCoordinate(int32_t point, int32_t coordinate) {
    return generatorOutput.pointlist[3 * point + coordinate];
}

int32_t getResultTetraCorner(int32_t tetrahedron, int32_t corner) {
    return generatorOutput.tetrahedronlist[generatorOutput.numberofcorners * tetrahedron + corner];
}

// The result stays until the next run empties it.
void releaseGeneratorResult() {}

int32_t generatorFacetMarker(int32_t facet) { return generatorInput.facetmarkerlist[facet]; }

void generatorFacetPoints(int32_t facet, int32_t points[3]) {
    for (int k = 0; k < 3; ++k) points[k] = generatorInput.facetlist[facet].polygonlist[0].vertexlist[k];
}
