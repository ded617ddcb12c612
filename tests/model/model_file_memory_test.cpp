// A valid model file too large for the memory left is refused by the reader, with the
// memory notice, and the open model stays; the program goes on.
#include "tests/model/model_file_fixture.h"

#include "model/model_file_layout.h"
#include "model/model_tables.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <malloc.h>

namespace {

class ModelFileMemory : public ModelFileTest {
protected:
    // A strip of 2 by columns nodes meshed by triangles, as one surface mesh.
    void buildStrip(int32_t columns) {
        PropertySet* set = propertySet(elementPlaneStrain, 14);
        std::vector<Node*> nodes;
        nodes.reserve((size_t)columns * 2);
        for (int32_t c = 0; c < columns; c++)
            for (int r = 0; r < 2; r++) nodes.push_back(node(c, r));
        SurfaceMesh* surface = createSurfaceMeshRecord();
        surface->nodeCount = (int32_t)nodes.size();
        surface->nodes = allocateArray<Node*>(surface->nodeCount);
        std::copy(nodes.begin(), nodes.end(), surface->nodes);
        surface->elementCount = 2 * (columns - 1);
        surface->elements = allocateArray<Element*>(surface->elementCount);
        for (int32_t c = 0; c + 1 < columns; c++) {
            Node *a = nodes[2 * c], *b = nodes[2 * c + 1], *d = nodes[2 * c + 2], *e = nodes[2 * c + 3];
            surface->elements[2 * c] = element({a, d, e}, set);
            surface->elements[2 * c + 1] = element({a, e, b}, set);
        }
        appendSurfaceMesh(surface);
    }
    static size_t addressSpaceInUse() {
        FILE* status = fopen("/proc/self/statm", "r");
        unsigned long pages = 0;
        if (status) {
            if (fscanf(status, "%lu", &pages) != 1) pages = 0;
            fclose(status);
        }
        return (size_t)pages * (size_t)sysconf(_SC_PAGESIZE);
    }
};

TEST_F(ModelFileMemory, AModelTooLargeForTheMemoryLeftIsRefusedAndTheOpenOneStays) {
    const std::string large = path("large.mtr"), small = path("small.mtr");
    // The large model is made by another process: the memory it takes is not left free
    // in this one for the read to find.
    pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        buildStrip(150000);
        _exit(writeTo(large) ? 0 : 1);
    }
    int written = 0;
    ASSERT_EQ(waitpid(writer, &written, 0), writer);
    ASSERT_TRUE(WIFEXITED(written) && WEXITSTATUS(written) == 0);
    buildStrip(4);
    ASSERT_TRUE(writeTo(small));
    startFreshModel();
    ASSERT_TRUE(readModelFile(small.c_str()));
    const int32_t nodes = modelTables.nodeCount;
    ASSERT_EQ(nodes, 8);

    struct Outcome {
        int32_t read, nodes, boxes;
        char text[96];
    } outcome = {};
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ends[0]);
        AnsweredMessageBoxes boxes;
        // Blocks above 64 kB are mapped afresh, so that the limit counts them.
        mallopt(M_MMAP_THRESHOLD, 64 * 1024);
        malloc_trim(0);
        struct rlimit limit;
        limit.rlim_cur = limit.rlim_max = (rlim_t)(addressSpaceInUse() + (8u << 20));
        setrlimit(RLIMIT_AS, &limit);
        outcome.read = readModelFile(large.c_str()) ? 1 : 0;
        outcome.nodes = modelTables.nodeCount;
        outcome.boxes = (int32_t)boxes.boxes().size();
        if (!boxes.boxes().empty()) snprintf(outcome.text, sizeof outcome.text, "%s", boxes.boxes()[0].text.c_str());
        ssize_t written = write(ends[1], &outcome, sizeof outcome);
        _exit(written == (ssize_t)sizeof outcome ? 0 : 1);
    }
    close(ends[1]);
    ssize_t got = read(ends[0], &outcome, sizeof outcome);
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(got, (ssize_t)sizeof outcome) << "the reading program ended";
    EXPECT_EQ(outcome.read, 0);
    EXPECT_EQ(outcome.nodes, nodes) << "the open model stays";
    EXPECT_EQ(outcome.boxes, 1);
    EXPECT_STREQ(outcome.text, "Insufficient memory space!");
}

}  // namespace
