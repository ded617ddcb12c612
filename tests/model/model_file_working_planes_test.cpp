// Working planes in the model file: each registered plane's name, axes and defining points
// read back in either byte order (two rows each in a flat model), the count in summary word
// 20; damaged counts, names and truncations refused with the open model and its planes kept.
#include "tests/model/model_file_fixture.h"

#include "graphics/views/working_planes.h"
#include "model/model_file_layout.h"

#include <cstdlib>
#include <sstream>

namespace {

// Seventeen significant digits let a double survive the trip through text, so two equal dumps mean
// equal axes and points. All three rows are printed, also for a flat model, so a row that a read
// zeroes shows up as a difference.
std::string dumpPlanes() {
    std::ostringstream out;
    out.precision(17);
    out << "planes " << workingPlanes.workingPlaneCount << "\n";
    for (int16_t i = 0; i < workingPlanes.workingPlaneCount; ++i) {
        const WorkingPlane* p = workingPlanes.WorkingPlaneTable[i];
        out << p->name << ":";
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) out << " " << p->axes[r][k] << "/" << p->points[r][k];
        out << "\n";
    }
    return out.str();
}

// Passed as the dump function to expectDamagesRefused, so a refused read that touched only the
// planes still counts as a change.
std::string dumpModelAndPlanes() { return dumpModel() + dumpPlanes(); }

class ModelFileWorkingPlanes : public ModelFileTest {
protected:
    // The planes added by a test go first, while the base fixture's model is still up.
    void TearDown() override {
        freeWorkingPlanes();
        ModelFileTest::TearDown();
    }
    // The arrays come by reference, so sizeof gives the whole 72 bytes and not the size of a
    // pointer. The table takes over the calloc'ed record, whose position is its index: the count
    // before it is raised.
    static void addPlane(const char* name, const double (&axes)[3][3], const double (&points)[3][3]) {
        WorkingPlane* p = (WorkingPlane*)std::calloc(1, sizeof(WorkingPlane));
        std::snprintf(p->name, sizeof p->name, "%s", name);
        std::memcpy(p->axes, axes, sizeof axes);
        std::memcpy(p->points, points, sizeof points);
        p->position = workingPlanes.workingPlaneCount;
        workingPlanes.WorkingPlaneTable[workingPlanes.workingPlaneCount++] = p;
    }
    void buildPlaneModel() {
        PropertySet* soil = propertySet(elementPlaneStrain, 1);
        Node* n[3] = {node(0, 0), node(1, 0), node(1, 1)};
        for (int c = 0; c < 2; c++) appendCurve(segment(n[c], n[c + 1], soil, 1));
        // Plane kinds have gravity along Y; the file keeps no direction without stages or in-situ field.
        analysisSettings.gravityDirection = inSituStress.inSituStressField.verticalDirection = 1;
    }
    // Byte 1000: the summary is a row of 4-byte words from byte 920.
    static constexpr size_t summaryWord20 = 920 + 4 * 20;
    // The slot table starts at byte 120 with 8 bytes per slot. The offset it holds is itself in
    // the file's byte order, so it must be swapped before it can index the bytes.
    static size_t sectionStart(const std::string& bytes, bool otherOrder) {
        int64_t slot = valueAt<int64_t>(bytes, 120 + 8 * slotWorkingPlanes);
        return (size_t)(otherOrder ? (int64_t)__builtin_bswap64((uint64_t)slot) : slot);
    }
};

// The tilted plane of three points and a second one named at length.
const double tiltedAxes[3][3] = {{0.6, 0, 0.8}, {0, 1, 0}, {-0.8, 0, 0.6}};
// The axes follow from these points: second minus first is (3, 0, 4), of length 5, giving (0.6, 0,
// 0.8); third minus first is (0, 3, 0), giving (0, 1, 0); their cross product is the last row.
const double tiltedPoints[3][3] = {{1, 2, 0}, {4, 2, 4}, {1, 5, 0}};
const double turnedAxes[3][3] = {{0.8, 0.6, 0}, {-0.6, 0.8, 0}, {0, 0, 1}};
// The third point is not zero, so a flat model that reads it back as zeros shows that the row was
// left out of the file.
const double turnedPoints[3][3] = {{-1.5, 0.25, 0}, {2.5, 3.25, 0}, {-4.5, 4.25, 0}};

TEST_F(ModelFileWorkingPlanes, PlanesReadBackInEitherByteOrderWithTheRowsOfTheModelsDimension) {
    struct Case {
        const char* what;
        bool solid;
        bool otherOrder;
    };
    const Case cases[] = {
        {"solid model, machine order", true, false},
        {"solid model, other order", true, true},
        {"plane model, machine order", false, false},
        {"plane model, other order", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with an empty plane table, since the checks below expect the two planes
        // at indexes 0 and 1.
        startFreshModel();
        resetModelFileState();
        freeWorkingPlanes();
        if (c.solid) {
            buildModel();   // two surface meshes, taken as a 3-D solid model
            takeAsSolidModel();
        } else {
            buildPlaneModel();
        }
        const int rows = c.solid ? 3 : 2;
        addPlane("1", tiltedAxes, tiltedPoints);
        addPlane("a roof over the east wing", turnedAxes, turnedPoints);
        std::string file = path(c.otherOrder ? "planes-swapped.mtr" : "planes.mtr");
        writeOtherByteOrder = c.otherOrder;
        ASSERT_TRUE(writeTo(file));
        // The flag is cleared before the read, which gets only the path and so has to find the
        // byte order from the file.
        writeOtherByteOrder = false;
        const std::string before = dumpModel();

        // The records by hand: count, name length with its zero, the name, rows of reals.
        const std::string bytes = bytesOf(file);
        auto word32 = [&](size_t at) {
            int32_t v = valueAt<int32_t>(bytes, at);
            return c.otherOrder ? (int32_t)__builtin_bswap32((uint32_t)v) : v;
        };
        // The bits are swapped as an integer and only then copied into a double, so no swapped
        // pattern is ever handled as a floating-point value.
        auto real = [&](size_t at) {
            uint64_t v = valueAt<uint64_t>(bytes, at);
            if (c.otherOrder) v = __builtin_bswap64(v);
            double d;
            std::memcpy(&d, &v, sizeof d);
            return d;
        };
        EXPECT_EQ(word32(summaryWord20), 2);
        size_t at = sectionStart(bytes, c.otherOrder);
        ASSERT_GT(at, 0u);
        EXPECT_EQ(word32(at), 2);
        // The explicit length keeps the zero in the expected string; built from the literal alone
        // it would end after the "1".
        EXPECT_EQ(bytes.substr(at + 4, 2), std::string("1\0", 2));
        // Four bytes of length and two of name, with no padding before the reals.
        at += 6;
        for (int r = 0; r < rows; ++r)
            for (int k = 0; k < 3; ++k) EXPECT_EQ(real(at + 8 * (3 * r + k)), tiltedAxes[r][k]) << r << k;
        // One block of rows takes 48 bytes in a flat model and 72 in a solid one; all axes come
        // before the points.
        at += 8 * 3 * rows;
        for (int r = 0; r < rows; ++r)
            for (int k = 0; k < 3; ++k) EXPECT_EQ(real(at + 8 * (3 * r + k)), tiltedPoints[r][k]) << r << k;
        at += 8 * 3 * rows;
        // 25 characters and the closing zero.
        EXPECT_EQ(word32(at), 26);
        EXPECT_EQ(bytes.substr(at + 4, 26), std::string("a roof over the east wing\0", 26));
        // The load-symbol settings follow the last plane.
        int64_t symbols = valueAt<int64_t>(bytes, 120 + 8 * slotLoadSymbols);
        if (c.otherOrder) symbols = (int64_t)__builtin_bswap64((uint64_t)symbols);
        // This end offset also fixes the size of the second record: 30 bytes of length and name,
        // then 96 bytes of reals when flat or 144 when solid.
        EXPECT_EQ((size_t)symbols, at + 4 + 26 + 2 * 8 * 3 * rows);

        // Model and planes are emptied first, so whatever the checks find afterwards came from the
        // file.
        clearModelTables();
        resetModelFileState();
        freeWorkingPlanes();
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(readModelFile(file.c_str()));
        // The streamed text is evaluated only when the check fails, so the first box is looked up
        // only if there is one.
        EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text;
        EXPECT_EQ(dumpModel(), before);
        ASSERT_EQ(workingPlanes.workingPlaneCount, 2);
        EXPECT_EQ(workingPlanes.currentWorkingPlane, nullptr);
        EXPECT_STREQ(workingPlanes.WorkingPlaneTable[0]->name, "1");
        EXPECT_STREQ(workingPlanes.WorkingPlaneTable[1]->name, "a roof over the east wing");
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) {
                // In a flat model the third row must come back as zeros, although the planes that
                // were saved had values there.
                EXPECT_EQ(workingPlanes.WorkingPlaneTable[0]->axes[r][k], r < rows ? tiltedAxes[r][k] : 0.0);
                EXPECT_EQ(workingPlanes.WorkingPlaneTable[1]->points[r][k], r < rows ? turnedPoints[r][k] : 0.0);
            }
        EXPECT_EQ(workingPlanes.WorkingPlaneTable[2], nullptr);
    }
}

// A model without planes writes count 0 and an empty section, and reads back none.
TEST_F(ModelFileWorkingPlanes, AModelWithoutPlanesKeepsNone) {
    buildPlaneModel();
    std::string file = path("no-planes.mtr");
    ASSERT_TRUE(writeTo(file));
    const std::string bytes = bytesOf(file);
    EXPECT_EQ(valueAt<int32_t>(bytes, summaryWord20), 0);
    // Added after the save, so the open model has a plane that the file lacks; the read must drop
    // it, not merge it.
    addPlane("left over", tiltedAxes, tiltedPoints);
    AnsweredMessageBoxes boxes;
    ASSERT_TRUE(readModelFile(file.c_str()));
    EXPECT_EQ(workingPlanes.workingPlaneCount, 0);
    EXPECT_EQ(workingPlanes.WorkingPlaneTable[0], nullptr);
}

TEST_F(ModelFileWorkingPlanes, DamagedPlaneRecordsAreRefusedAndTheOpenModelKeepsItsPlanes) {
    buildPlaneModel();
    addPlane("12", turnedAxes, turnedPoints);
    std::string file = path("damaged-planes.mtr");
    ASSERT_TRUE(writeTo(file));
    const std::string good = bytesOf(file);
    const size_t at = sectionStart(good, false);
    ASSERT_GT(at, 0u);
    ASSERT_EQ(valueAt<int32_t>(good, at), 3);
    // The file holds a single plane, so a count of 2 makes the reader take a second record from
    // the bytes behind it. A stored length includes the closing zero, so 0 is invalid even for an
    // empty name.
    expectDamagesRefused(file, good,
                         {
                             {"count past the table", summaryWord20, workingPlaneCapacity + 1, false},
                             {"negative count", summaryWord20, -1, false},
                             {"count past the data", summaryWord20, 2, false},
                             {"name length of 0", at, 0, false},
                             {"name length past the field", at, 257, false},
                             {"negative name length", at, -4, false},
                         },
                         dumpModelAndPlanes);
    const std::string openModel = dumpModelAndPlanes();
    {
        SCOPED_TRACE("name without its zero");
        std::string bytes = good;
        // The name "12" fills the two bytes after the length word, and this third byte is its
        // closing zero.
        bytes[at + 4 + 2] = 'x';
        putBytes(file, bytes);
        AnsweredMessageBoxes boxes;
        EXPECT_FALSE(readModelFile(file.c_str()));
        EXPECT_EQ(dumpModelAndPlanes(), openModel);
    }
    // The cuts fall inside the length word, between the name and its zero, and inside the axes:
    // the reals start at byte 7 of the record, so 40 bytes leave four whole reals and one byte of
    // the fifth.
    for (size_t end : {at + 2, at + 6, at + 40}) {
        SCOPED_TRACE(end);
        putBytes(file, good.substr(0, end));
        AnsweredMessageBoxes boxes;
        EXPECT_FALSE(readModelFile(file.c_str()));
        EXPECT_EQ(dumpModelAndPlanes(), openModel);
    }
}

}  // namespace
