// Tetrahedral meshing of picked closed surfaces through the mesh generator: the volume
// of the result against the divergence theorem and closed forms, conformity with the
// input triangles, the refusals, the exchange's input and switches, and remeshing.
#include <gtest/gtest.h>

#include "mesh/closed_surface.h"
#include "mesh/tetgen_exchange.h"
#include "mesh/volume_mesh_panel.h"
#include "mesh/volume_meshing.h"
#include "mesh/volume_quality.h"
#include "platform/modeless_dialogs.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "tests/mesh/closed_surfaces.h"
#include "tests/model/model_fixture.h"
#include "tests/support/report_recorder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

namespace {

// Both answers ignore the question's text and stand in for the dialog hook askMeshOpenSurfaces, so
// no test waits for a user.
bool answerOk(const char*) { return true; }
bool answerCancel(const char*) { return false; }

// The meshing options, the dialog hook and the pick are global and outlive a test, so the fixture
// resets them on both sides. Tests start with the cancel answer, which means an open surface is
// refused unless the test installs answerOk itself.
class VolumeMeshing : public EmptyModel {
protected:
    void SetUp() override {
        EmptyModel::SetUp();
        resetVolumeMeshOptions();
        askMeshOpenSurfaces = answerCancel;
        unbalancedEdgeReported = 0;
    }
    void TearDown() override {
        // The real dialog goes back in, so tests of other fixtures don't inherit the canned
        // answer.
        askMeshOpenSurfaces = askOkCancel;
        resetVolumeMeshOptions();
        selectionState.pickedSurfaceCount = 0;
        EmptyModel::TearDown();
    }
    // Reads a surface from the test data folder. The returned record also carries the side, the
    // number of hole sides and the hole radius, from which the closed form is computed.
    static StoredSurface stored(const char* name) {
        return readStoredSurface(std::string(QUADRIVEL_TEST_DATA) + "/volume-meshing/" + name);
    }
    // A snapshot of three table counts. Equality compares the counts alone, so it shows added or
    // removed records, not edits to existing ones.
    struct Tables {
        int32_t nodes, volumes, curves;
        bool operator==(const Tables&) const = default;
    };
    static Tables tables() { return {modelTables.nodeCount, modelTables.volumeMeshCount, modelTables.curveCount}; }
};

// The radius of the sphere through the corners over the shortest edge.
double radiusEdgeRatio(const Element* t) {
    // The first corner serves as origin, which leaves three edge vectors and a 3 by 3 system for
    // the centre.
    const double* p = t->nodes[0]->coordinates;
    double a[3][3];
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) a[i][k] = t->nodes[i + 1]->coordinates[k] - p[k];
    // Centre c (from p) solves 2 a_i . c = |a_i|^2.
    double m[3][3], r[3];
    // Row i follows from |c|^2 = |c - a_i|^2, where the |c|^2 terms cancel. For a corner at the
    // origin with unit edges along the axes, m is twice the identity and r is (1, 1, 1), so c is
    // (0.5, 0.5, 0.5).
    for (int i = 0; i < 3; ++i) {
        r[i] = 0;
        for (int k = 0; k < 3; ++k) m[i][k] = 2 * a[i][k], r[i] += a[i][k] * a[i][k];
    }
    auto det = [](double q[3][3]) {
        return q[0][0] * (q[1][1] * q[2][2] - q[1][2] * q[2][1]) - q[0][1] * (q[1][0] * q[2][2] - q[1][2] * q[2][0]) +
               q[0][2] * (q[1][0] * q[2][1] - q[1][1] * q[2][0]);
    };
    // The determinant is zero when the four corners lie in one plane, so the ratio has meaning
    // only for tetrahedra with volume.
    double d = det(m), c[3];
    // Cramer's rule: component k is the determinant with column k replaced by r, over d.
    for (int k = 0; k < 3; ++k) {
        double q[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) q[i][j] = j == k ? r[i] : m[i][j];
        c[k] = det(q) / d;
    }
    // Starts above any edge length that occurs, so the first edge replaces it.
    double shortest = 1e300;
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) shortest = std::min(shortest, computeDistance(t->nodes[i]->coordinates, t->nodes[j]->coordinates));
    // The origin is itself a corner on the sphere, so the length of c is the radius. The unit
    // corner above gives 0.866 over a shortest edge of 1; a regular tetrahedron gives the least
    // possible value, about 0.612.
    return std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) / shortest;
}

struct ClosedCase {
    const char* name;
    // Builds the surfaces in the current model and writes the exact volume through the pointer. It
    // is a plain function pointer, so the lambdas in the table can't capture anything.
    std::vector<SurfaceMesh*> (*make)(double* closedForm);
    // The input triangles are kept, so a coarse surface bounds tetrahedra the radius-edge
    // bound cannot reach; only surfaces fine enough for it are held to it.
    bool qualityBounded;
};

// Runs the mesher on each case and compares three volumes: the sum over the tetrahedra, the volume
// enclosed by the triangles, and the closed form. Face counts then show that the tetrahedra fit
// together and end exactly on the input triangles, which a matching volume alone would not prove.
TEST_F(VolumeMeshing, FillsClosedSurfacesWithTetrahedraThatMatchThem) {
    const ClosedCase cases[] = {
        {"box of six faces", [](double* v) { *v = 8.0; return BoxBuilder(2.0, {0, 0, 0}, 4, false, false).build(); }, true},
        {"box of six 6-node faces", [](double* v) { *v = 1.0; return BoxBuilder(1.0, {0, 0, 0}, 1, true, false).build(); }, true},
        {"cube with a hexagonal hole", [](double* v) {
             // The cube less a prism along its full side. A regular n-gon of circumradius R has
             // area n/2 R^2 sin(2 pi / n), so the hexagonal hole removes about 2.598 R^2 times the
             // side.
             StoredSurface s = stored("holed_cube_6.txt");
             *v = std::pow(s.side, 3) - s.side * s.sides / 2.0 * s.radius * s.radius * std::sin(2 * piValue / s.sides);
             return std::vector<SurfaceMesh*>{s.surface};
         }, false},
        {"cube with a square hole", [](double* v) {
             // Same formula with four sides: sin(pi / 2) is 1, so the hole's section is 2 R^2, a
             // square whose diagonal is 2R.
             StoredSurface s = stored("holed_cube_4.txt");
             *v = std::pow(s.side, 3) - s.side * s.sides / 2.0 * s.radius * s.radius * std::sin(2 * piValue / s.sides);
             return std::vector<SurfaceMesh*>{s.surface};
         }, false},
    };
    for (const ClosedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new model for each case makes the single volume mesh at index 0 the one this case
        // produced.
        startFreshModel();
        double closedForm = 0;
        std::vector<SurfaceMesh*> surfaces = c.make(&closedForm);
        std::reverse(surfaces.begin(), surfaces.end());   // picking order differs from table order
        pickSurfaces(surfaces);
        // Taken from the input triangles alone. If the tetrahedra disagree with it the filling is
        // wrong; if it disagrees with the closed form the surface is wrong.
        double enclosed = enclosedVolume(surfaces);
        ReportRecorder recorder;
        checkAspectRatio = 1;
        ASSERT_EQ(meshVolumeWithGenerator(), 1);
        ASSERT_EQ(modelTables.volumeMeshCount, 1);
        const VolumeMesh* volume = modelTables.volumeMeshTable[0];
        // The same string that generatorSwitches gives for mediumElementSize and 0, so a run on
        // freshly reset options uses the medium size.
        EXPECT_EQ(lastGeneratorRun.switches, "pq1.1egY");

        ASSERT_EQ(volume->surfaceCount, (int16_t)surfaces.size());
        // The volume must list its surfaces in picking order, which is the reversed order here,
        // not table order.
        for (size_t s = 0; s < surfaces.size(); ++s) EXPECT_EQ(volume->surfaces[s], surfaces[s]);

        double sum = 0;
        int positive = 0;
        // Counts how many tetrahedra use each face. Two neighbours list a shared face in different
        // node orders, so the count relies on a key that doesn't depend on order.
        std::map<FaceKey, int> faceUse;
        for (int32_t e = 0; e < volume->elementCount; ++e) {
            const Element* t = volume->elements[e];
            ASSERT_EQ(t->nodeCount, 4);
            double v = signedTetraVolume(t);
            sum += v;
            positive += v > 0;
            // Leaving out one corner at a time gives the four faces; skip = 1 leaves nodes 0, 2
            // and 3.
            for (int skip = 0; skip < 4; ++skip) {
                const Node* n[3];
                for (int k = 0, j = 0; k < 4; ++k)
                    if (k != skip) n[j++] = t->nodes[k];
                ++faceUse[faceKey(n[0], n[1], n[2])];
            }
        }
        // Either hand is accepted, but it must be the same throughout. Mixed signs would let
        // volumes cancel in the sum, and the absolute value below would then mean little.
        EXPECT_TRUE(positive == 0 || positive == volume->elementCount) << positive << " of " << volume->elementCount;
        // The tolerance is relative: for the box of volume 8 it is 8e-10.
        EXPECT_NEAR(std::fabs(sum), enclosed, 1e-10 * enclosed);
        EXPECT_NEAR(enclosed, closedForm, 1e-10 * closedForm);

        std::set<FaceKey> boundary;
        for (const SurfaceMesh* s : surfaces)
            for (int32_t e = 0; e < s->elementCount; ++e) {
                const Element* t = s->elements[e];
                // A 6-node triangle stores its corners at 0, 2 and 4 with the mid-side nodes
                // between them; a 3-node triangle has them at 0, 1 and 2.
                int step = t->nodeCount == 6 ? 2 : 1;
                FaceKey key = faceKey(t->nodes[0], t->nodes[step], t->nodes[2 * step]);
                boundary.insert(key);
                // A triangle that no tetrahedron uses is inserted by operator[] with count 0, so
                // it fails this check instead of throwing.
                EXPECT_EQ(faceUse[key], 1);
            }
        // A face off the boundary must have a tetrahedron on both sides; a count of 1 would mean a
        // gap or a hanging face.
        for (const auto& [key, uses] : faceUse)
            if (!boundary.count(key)) { EXPECT_EQ(uses, 2); }

        std::vector<double> ratios;
        for (int32_t e = 0; e < volume->elementCount; ++e) ratios.push_back(radiusEdgeRatio(volume->elements[e]));
        std::sort(ratios.begin(), ratios.end());
        // The median is tested, not the worst element, since some tetrahedra beside the kept input
        // triangles may exceed the bound. The limit 1.1 is the number after q in the switches.
        if (c.qualityBounded) { EXPECT_LT(ratios[ratios.size() / 2], 1.1); }

        // The element count and the wrong count looked for here are lines that
        // reportVolumeMeshQuality also writes.
        std::string log = recorder.logText();
        EXPECT_NE(log.find("mesh time="), std::string::npos);
        EXPECT_NE(log.find("numElem = " + std::to_string(volume->elementCount)), std::string::npos);
        EXPECT_NE(log.find("wrong = 0"), std::string::npos);
        // The streamed part is evaluated only when the expectation fails, so front() is never
        // called on an empty list.
        EXPECT_TRUE(recorder.notices().empty()) << recorder.notices().front();
        // A successful run clears the pick and empties the exchange, so the next run starts
        // without leftovers.
        EXPECT_EQ(selectionState.pickedSurfaceCount, 0);
        EXPECT_EQ(toolState[wordLastCommand], -233);
        EXPECT_EQ(generatorExchange.triangleCount, 0);
        EXPECT_EQ(generatorExchange.nodeCount, 0);
    }
}

struct RefusalCase {
    const char* name;
    void (*make)();
    // Two kinds of failure: -1 when the surfaces are turned down beforehand, 1 when the generator
    // ran and failed, which is told by the notice alone.
    int32_t answer;
    // Null means that no notice is expected, because the user was asked and answered cancel.
    const char* notice;
};

// Builds each unsuitable input, then checks the return value, the notice, the table counts and the
// working directory, so a refusal can leave neither records nor files behind.
TEST_F(VolumeMeshing, RefusesSurfacesThatDoNotCloseOneVolumeAndChangesNothing) {
    const RefusalCase cases[] = {
        {"3- and 6-node triangles", [] {
             // One face from each of two boxes. They don't close either, so the expected notice
             // also fixes that element types are checked before open edges lead to a question.
             auto linear = BoxBuilder(1, {0, 0, 0}, 1, false, false).build();
             auto quadratic = BoxBuilder(1, {3, 0, 0}, 1, true, false).build();
             pickSurfaces({linear[0], quadratic[0]});
         }, -1, "The type of the elements on the selected surfaces are not consistent."},
        {"quadrilaterals", [] {
             Node* n[4] = {addNodeAt(std::array<double, 3>{0, 0, 0}.data()), addNodeAt(std::array<double, 3>{1, 0, 0}.data()),
                           addNodeAt(std::array<double, 3>{1, 1, 0}.data()), addNodeAt(std::array<double, 3>{0, 1, 0}.data())};
             pickSurfaces({triangulatedSurface({elementOver({n[0], n[1], n[2], n[3]}, nullptr, 2)})});
         }, -1, "All the elements of the selected surfaces should be 3-node triangles, or all 6-node triangles."},
        {"a missing face", [] { pickSurfaces(BoxBuilder(1, {0, 0, 0}, 2, false, false).build(5)); }, -1, nullptr},
        {"a box with a box-shaped cavity", [] {
             // The inner box spans 1 to 2 inside the outer box from 0 to 3. Both are closed, so no
             // open edge can be the reason for the refusal.
             auto outer = BoxBuilder(3, {0, 0, 0}, 1, false, false).build();
             auto inner = BoxBuilder(1, {1, 1, 1}, 1, false, true).build();
             outer.insert(outer.end(), inner.begin(), inner.end());
             pickSurfaces(outer);
         }, -1, "The selected surfaces form multiple volumes. Select a single volume."},
        {"a self-intersecting surface", [] {
             // Only a coordinate changes, not the connectivity, so the edges still pair up, the
             // surface counts as closed and the generator gets to run.
             BoxBuilder box(2, {0, 0, 0}, 2, false, false);
             auto faces = box.build();
             // The top centre node pushed through the bottom face.
             box.gridNode({2, 2, 4})->coordinates[2] = -1.0;
             pickSurfaces(faces);
         }, 1, "Tetrahedronization failed."},
    };
    namespace fs = std::filesystem;
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        startFreshModel();
        c.make();
        // Taken after the input is built, so that the surfaces of the case itself don't count as a
        // change.
        Tables before = tables();
        std::set<fs::path> filesBefore;
        for (const auto& entry : fs::directory_iterator(fs::current_path())) filesBefore.insert(entry.path());
        ReportRecorder recorder;
        EXPECT_EQ(meshVolumeWithGenerator(), c.answer);
        EXPECT_TRUE(tables() == before);
        std::set<fs::path> filesAfter;
        for (const auto& entry : fs::directory_iterator(fs::current_path())) filesAfter.insert(entry.path());
        EXPECT_EQ(filesAfter, filesBefore);
        if (c.notice) {
            ASSERT_EQ(recorder.notices().size(), 1u);
            EXPECT_EQ(recorder.notices()[0], c.notice);
        } else {
            EXPECT_TRUE(recorder.notices().empty());
            // The open edge count survives the cancelled run, whereas the triangle count is back
            // at zero.
            EXPECT_GT(generatorExchange.openEdgeCount, 0);
        }
        EXPECT_EQ(generatorExchange.triangleCount, 0);
    }
}

// Five faces of a box with two triangles each. The return value is 1 whether or not the generator
// succeeds, so the facet count of the last run is what proves that it was asked.
TEST_F(VolumeMeshing, AnOpenSurfaceIsMeshedAnywayWhenTheUserSaysOk) {
    std::vector<SurfaceMesh*> faces = BoxBuilder(1, {0, 0, 0}, 1, false, false).build(5);
    pickSurfaces(faces);
    askMeshOpenSurfaces = answerOk;
    ReportRecorder recorder;
    EXPECT_EQ(meshVolumeWithGenerator(), 1);
    // The generator either fills the hull or refuses; it is asked in both cases.
    EXPECT_EQ(lastGeneratorRun.inputFacets, 10);
}

TEST_F(VolumeMeshing, TheGeneratorGetsCornerFacetsWithTheirPositionsAsMarkers) {
    struct SizeCase {
        int16_t size;
        const char* switches;
    } sizes[] = {{smallElementSize, "pq1.0egY"}, {mediumElementSize, "pq1.1egY"}, {largeElementSize, "pq1.414egY"}};
    for (const SizeCase& c : sizes) EXPECT_EQ(generatorSwitches(c.size, 0), c.switches);
    // A nonzero second argument adds nn, the form used below when the region is meshed together
    // with its neighbours.
    EXPECT_EQ(generatorSwitches(mediumElementSize, 1), "pq1.1egnnY");

    std::vector<SurfaceMesh*> faces = BoxBuilder(1, {0, 0, 0}, 1, true, false).build();
    pickSurfaces(faces);
    // The order matters: the pick is collected into the exchange first, then the generator's input
    // is filled from it.
    ASSERT_TRUE(collectRemeshInput());
    fillGeneratorInput();
    const GeneratorExchange& x = generatorExchange;
    EXPECT_EQ(x.nodeCount, 8);   // the corners only: mid-side nodes are no points
    for (int32_t j = 0; j < x.triangleCount; ++j) {
        // The marker is the facet's position in the exchange, so a marked facet leads straight
        // back to its triangle.
        EXPECT_EQ(generatorFacetMarker(j), j);
        int32_t points[3];
        generatorFacetPoints(j, points);
        // Corner k of a 6-node triangle is its node 2k, so the mid-side nodes at 1, 3 and 5 must
        // not turn up.
        for (int k = 0; k < 3; ++k) EXPECT_EQ(x.nodes[points[k]], x.triangles[j]->nodes[2 * k]);
    }
    ReportRecorder recorder;
    RemeshRegion region{};
    int32_t before = modelTables.nodeCount;
    ASSERT_EQ(meshRegionWithNeighbours(&region), 1);
    EXPECT_EQ(lastGeneratorRun.switches, "pq1.1egnnY");
    // A cube can't be cut into fewer than five tetrahedra.
    EXPECT_GE(region.allTetrahedronCount, 5);
    EXPECT_GE(modelTables.nodeCount, before);
    // The caller owns the result here: first the element records, then the block that holds their
    // pointers.
    for (int32_t t = 0; t < region.allTetrahedronCount; ++t) destroyElementRecord(region.allTetrahedra[t]);
    freeBlock(region.allTetrahedra);
}

TEST_F(VolumeMeshing, RemeshingPutsTheNewTetrahedraBeforeTheKeptOnes) {
    Node* n[4] = {node(5, 5, 5), node(6, 5, 5), node(5, 6, 5), node(5, 5, 6)};
    // Two elements over the same four nodes, well away from the box, so they can't be mistaken for
    // new tetrahedra or add to its volume.
    Element* kept[2] = {loose(elementOver({n[0], n[1], n[2], n[3]}, nullptr, 3)),
                        loose(elementOver({n[0], n[2], n[1], n[3]}, nullptr, 3))};
    RemeshRegion region{};
    region.keptTetrahedra = kept;
    region.keptCount = 2;

    // No cut triangle: false, and the generator is not run.
    pickSurfaces({});
    // A marker text that a run would overwrite, which shows that the generator stayed idle.
    lastGeneratorRun.switches = "not run";
    EXPECT_FALSE(remeshRegionWithGenerator(&region));
    EXPECT_EQ(lastGeneratorRun.switches, "not run");
    // On the early return not even the kept tetrahedra are put into the list.
    EXPECT_EQ(region.allTetrahedronCount, 0);

    pickSurfaces(BoxBuilder(1, {0, 0, 0}, 1, false, false).build());
    ReportRecorder recorder;
    ASSERT_TRUE(remeshRegionWithGenerator(&region));
    ASSERT_GT(region.allTetrahedronCount, 2);
    EXPECT_EQ(region.allTetrahedra[region.allTetrahedronCount - 2], kept[0]);
    EXPECT_EQ(region.allTetrahedra[region.allTetrahedronCount - 1], kept[1]);
    double sum = 0;
    // The last two entries are the kept ones and are left out; the rest must fill the unit box.
    for (int32_t t = 0; t < region.allTetrahedronCount - 2; ++t) sum += std::fabs(signedTetraVolume(region.allTetrahedra[t]));
    EXPECT_NEAR(sum, 1.0, 1e-12);
    EXPECT_EQ(selectionState.pickedSurfaceCount, 0);
    // Only the new records are destroyed. The two kept ones were made by the test through loose()
    // and merely appear in the list.
    for (int32_t t = 0; t < region.allTetrahedronCount - 2; ++t) destroyElementRecord(region.allTetrahedra[t]);
    freeBlock(region.allTetrahedra);
}

}  // namespace
