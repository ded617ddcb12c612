// Model files of versions 200 to 220, written in their own layouts by the writer set to
// that version: they read back into the model saved, and a bar saved in them solves to
// its closed form after reopening.
#include "tests/analysis/solved_model_fixture.h"
#include "tests/model/model_file_fixture.h"

#include "tests/support/test_support.h"

#include "analysis/solver_status.h"

#include <cmath>
#include <map>

namespace {

class OlderModelFiles : public ModelFileTest {
protected:
    void TearDown() override {
        writtenModelFileVersion = currentModelFileVersion;
        ModelFileTest::TearDown();
    }
    bool writeVersion(const std::string& file, int16_t version) {
        writtenModelFileVersion = version;
        bool written = writeTo(file);
        writtenModelFileVersion = currentModelFileVersion;
        return written;
    }
};

// Directory entries: 32-bit before 214, 64-bit from it.
int64_t entryOf(const std::string& bytes, int32_t version, int slot) {
    if (version < 214) {
        int32_t v;
        std::memcpy(&v, bytes.data() + 120 + 4 * slot, 4);
        return v;
    }
    int64_t v;
    std::memcpy(&v, bytes.data() + 120 + 8 * slot, 8);
    return v;
}

// What the built model becomes in files of the version: the parts those files cannot hold
// are set as their reader gives them back, so that the rest compares field by field.
void fitModelToVersion(int16_t version) {
    Curve* rope = modelTables.curveTable[1];
    rope->attachedElementCount = 0;   // a negative list byte reads as none before 231
    if (version < 223) analysisSettings.timeSteppingAlgorithm = 2;
    if (version < 215) {
        // The 30-word option block: words 30, 31 and 33 are not there.
        StoredAnalysisSettings& s = modelFileState.storedAnalysisSettings;
        s.optionWords[30] = s.optionWords[31] = 0;
        fluidPressureDofMode = 0;
    }
    if (version < 220) {
        std::vector<Element*> all(modelTables.elementTable, modelTables.elementTable + modelTables.elementCount);
        for (int v = 0; v < modelTables.volumeMeshCount; v++)
            for (int i = 0; i < modelTables.volumeMeshTable[v]->elementCount; i++)
                all.push_back(modelTables.volumeMeshTable[v]->elements[i]);
        for (int m = 0; m < modelTables.surfaceMeshCount; m++)
            for (int i = 0; i < modelTables.surfaceMeshTable[m]->elementCount; i++)
                all.push_back(modelTables.surfaceMeshTable[m]->elements[i]);
        for (int c = 0; c < modelTables.curveCount; c++)
            for (Curve* s = modelTables.curveTable[c]; s; s = s->next)
                for (int i = 0; i < s->lineElementCount; i++) all.push_back(s->lineElements[i]);
        // A face element with triangles keeps them where the second real lives.
        for (Element* e : all) {
            e->scalar1 = 0;
            if (e->triangleCount == 0) e->scalar2 = 0;
        }
    }
    // The two times were 32-bit words up to 213.
    if (version <= 213) modelFileState.modelCreationTime = 1234567890;
}

TEST_F(OlderModelFiles, FilesOfVersions200To220ReadBackIntoTheModelSavedInEitherByteOrder) {
    struct Row {
        int16_t version;
        bool swapped;
    };
    const Row rows[] = {{200, false}, {200, true}, {213, false}, {213, true}, {214, false}, {214, true},
                        {219, false}, {219, true}, {220, false}, {220, true}, {221, false}};
    std::map<int16_t, std::string> files;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.version) + (row.swapped ? " swapped" : ""));
        // Each row starts from a fresh model with the fixture's settings.
        TearDown();
        SetUp();
        buildModel();
        fitModelToVersion(row.version);
        std::string file = path(("v" + std::to_string(row.version) + (row.swapped ? "s" : "") + ".mtr").c_str());
        writeOtherByteOrder = row.swapped;
        ASSERT_TRUE(writeVersion(file, row.version));
        writeOtherByteOrder = false;
        const std::string saved = dumpModel();
        std::string bytes = bytesOf(file);
        if (!row.swapped) files[row.version] = bytes;
        clearModelTables();
        resetModelFileState();
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(readModelFile(file.c_str()));
        EXPECT_TRUE(boxes.boxes().empty());
        EXPECT_EQ(modelFileState.modelFileVersion, row.version);
        EXPECT_EQ(modelFileState.modelFileByteSwap, row.swapped);
        EXPECT_EQ(dumpModel(), saved);
    }

    // The layouts differ where the versions say: the directory's width, the option words,
    // the element reals, and the int16 curve heads, ends and lists before 221.
    for (const auto& [version, bytes] : files) {
        SCOPED_TRACE(version);
        int32_t word1;
        std::memcpy(&word1, bytes.data() + 4, 4);
        EXPECT_EQ(word1, version);
        EXPECT_EQ(entryOf(bytes, version, slotModelHeader), version < 214 ? 520 : 920);
        int64_t options = entryOf(bytes, version, slotOutputSwitches) - entryOf(bytes, version, slotAnalysisSettings);
        EXPECT_EQ(options, 60 + (version < 215 ? 60 : 100) + 240);
    }
    auto length = [&](int16_t version, int from, int to) {
        const std::string& b = files[version];
        return entryOf(b, version, to) - entryOf(b, version, from);
    };
    // Every element record, analysis and mesh-owned alike, loses its two reals: 16 bytes each.
    int32_t elementSlots = 0;
    std::memcpy(&elementSlots, files[220].data() + 920 + 12, 4);
    int32_t meshOnly = 0;
    std::memcpy(&meshOnly, files[220].data() + 920 + 16, 4);
    EXPECT_EQ(length(220, slotElements, slotBoundarySets) - length(219, slotElements, slotBoundarySets),
              16 * (elementSlots + meshOnly));
    // Four curve segments: 18 head words and two ends at 2 bytes less each.
    EXPECT_EQ(length(221, slotCurves, slotSurfacePrimitives) - length(220, slotCurves, slotSurfacePrimitives),
              4 * (18 + 2) * 2);
    // The one surface curve position and the boundary set's ten words.
    EXPECT_EQ(length(221, slotSurfaceMeshes, slotVolumeMeshes) - length(220, slotSurfaceMeshes, slotVolumeMeshes), 2);
    EXPECT_EQ(length(221, slotBoundarySets, slotPropertySets) - length(220, slotBoundarySets, slotPropertySets), 20);
}

// A file that says 213 but holds a 64-bit directory reads offsets from the halves of its
// entries: it is refused as damaged and the open model stays.
TEST_F(OlderModelFiles, AVersion213FileWithAWideDirectoryIsRefusedAndTheOpenModelStays) {
    buildModel();
    fitModelToVersion(214);
    std::string file = path("v214.mtr");
    ASSERT_TRUE(writeVersion(file, 214));
    std::string bytes = bytesOf(file);
    const int32_t version = 213;
    std::memcpy(&bytes[4], &version, 4);
    std::string misread = path("v213-wide.mtr");
    putBytes(misread, bytes);
    ASSERT_TRUE(readModelFile(file.c_str()));
    const std::string open = dumpModel();
    AnsweredMessageBoxes boxes;
    EXPECT_FALSE(readModelFile(misread.c_str()));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, damagedHeaderMessage);
    EXPECT_EQ(modelFileState.modelFileVersion, 214);
    EXPECT_EQ(dumpModel(), open);
}

// Versions outside the ranges the reader takes still say so.
TEST_F(OlderModelFiles, VersionsOfTheOlderReadersAreStillRefusedWithTheirNotice) {
    buildModel();
    std::string file = path("current.mtr");
    ASSERT_TRUE(writeTo(file));
    const std::string written = bytesOf(file);
    for (int32_t version : {60, 126, 199}) {
        SCOPED_TRACE(version);
        std::string bytes = written;
        std::memcpy(&bytes[4], &version, 4);
        putBytes(file, bytes);
        AnsweredMessageBoxes boxes;
        EXPECT_FALSE(readModelFile(file.c_str()));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, version == 199 ? damagedHeaderMessage
                                                        : "Model files of this older format version cannot be read "
                                                          "by this version of the program yet.");
    }
}

// Up to version 203 the mode word alone made a model geotechnical: a mode makes it
// geotechnical of mode 1, the switch without a mode gives mode 3. From 204 both are taken as stored.
TEST_F(OlderModelFiles, UpTo203TheGeotechnicalModeWordDecidesTheSwitch) {
    buildModel();
    fitModelToVersion(203);
    std::string file = path("geotechnical.mtr");
    struct Row {
        int16_t version;
        int32_t switchWord, modeWord;
        int16_t geotechnical, mode;
    };
    const Row rows[] = {{203, 0, 2, 1, 1}, {203, 1, 0, 1, 3}, {203, 0, 0, 0, 0},
                        {204, 0, 2, 0, 2}, {204, 1, 0, 1, 0}};
    std::map<int16_t, std::string> written;
    for (int16_t version : {203, 204}) {
        ASSERT_TRUE(writeVersion(file, version));
        written[version] = bytesOf(file);
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.version) + " words " + std::to_string(row.switchWord) + "," +
                     std::to_string(row.modeWord));
        std::string bytes = written[row.version];
        const size_t summary = (size_t)entryOf(bytes, row.version, slotModelHeader);
        setValueAt<int32_t>(bytes, summary + 4 * 26, row.switchWord);
        setValueAt<int32_t>(bytes, summary + 4 * 54, row.modeWord);
        putBytes(file, bytes);
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(readModelFile(file.c_str()));
        EXPECT_EQ(analysisSettings.geotechnical, row.geotechnical);
        EXPECT_EQ(analysisSettings.geotechnicalMode, row.mode);
    }
}

// Before version 203 an element whose word 8 is set is followed by an extra point that
// the reader passes over; from 203 the word is ignored and no point follows.
TEST_F(OlderModelFiles, Before203AnElementsExtraPointIsPassedOver) {
    buildModel();
    fitModelToVersion(202);
    std::string file = path("extra-point.mtr");
    std::map<int16_t, std::string> written;
    std::string saved;
    for (int16_t version : {202, 203}) {
        ASSERT_TRUE(writeVersion(file, version));
        written[version] = bytesOf(file);
        saved = dumpModel();
    }
    for (int16_t version : {202, 203}) {
        SCOPED_TRACE(version);
        std::string bytes = written[version];
        const size_t record = (size_t)entryOf(bytes, version, slotElements);
        const int16_t nodes = valueAt<int16_t>(bytes, record + 4);
        setValueAt<int16_t>(bytes, record + 16, 1);
        // The point goes behind the record's node positions; every section behind moves.
        const size_t at = record + 22 + 4 * (size_t)nodes;
        const double point[3] = {7.5, -1, 3};
        bytes.insert(at, std::string(reinterpret_cast<const char*>(point), sizeof point));
        for (int slot = 0; slot < sectionDirectoryCapacity; slot++) {
            int32_t entry = valueAt<int32_t>(bytes, 120 + 4 * slot);
            if (entry > (int32_t)at) setValueAt<int32_t>(bytes, 120 + 4 * slot, entry + (int32_t)sizeof point);
        }
        putBytes(file, bytes);
        AnsweredMessageBoxes boxes;
        bool read = readModelFile(file.c_str());
        if (version == 202) {
            ASSERT_TRUE(read);
            EXPECT_TRUE(boxes.boxes().empty());
            EXPECT_EQ(dumpModel(), saved);
        } else {
            // The point's bytes are read as the next record.
            EXPECT_FALSE(read && dumpModel() == saved);
        }
    }
}

class OlderSolvedFiles : public SolvedModel {
protected:
    void TearDown() override {
        writtenModelFileVersion = currentModelFileVersion;
        SolvedModel::TearDown();
    }
};

// A bar of two nodes, fixed at one end and pulled at the other, saved in each older
// layout and in either byte order, reopened and solved: u = P L / (E A).
TEST_F(OlderSolvedFiles, ABarSavedInAnOlderVersionSolvesToPLOverEAAfterReopening) {
    const double E = 2.0e5, A = 0.01, L = 2.0, P = 30.0;
    for (int16_t version : {200, 213, 214, 219, 220}) {
        for (bool swapped : {false, true}) {
            SCOPED_TRACE(std::to_string(version) + (swapped ? " swapped" : ""));
            TearDown();
            SetUp();
            useKind(elementPlaneStress);
            Node *fixed = node(0, 0), *end = node(L, 0);
            Curve* bar = edge({fixed, end});
            PropertySet* set = material(elementAnchor, E, 0.0);
            set->parameters.sectionArea[0] = A;
            bar->lineElements[0]->propertySet = set;
            fixed->boundarySet = support(3);
            end->boundarySet = support(2);
            load(loadNodalForce, loadDirectionX, P, loadObjectNodes, {end});
            const std::string file = folder + "/bar-" + std::to_string(version) + ".mtr";
            writtenModelFileVersion = version;
            writeOtherByteOrder = swapped;
            ASSERT_TRUE(saveModelToPath(file.c_str()));
            writeOtherByteOrder = false;
            writtenModelFileVersion = currentModelFileVersion;
            clearModelTables();
            resetModelFileState();
            AnsweredMessageBoxes boxes;
            ASSERT_TRUE(readModelFile(file.c_str()));
            EXPECT_TRUE(boxes.boxes().empty());
            ASSERT_EQ(modelFileState.modelFileVersion, version);
            ASSERT_EQ(modelTables.nodeCount, 2);
            ASSERT_EQ(loadSetCount, 1);
            solve();
            ASSERT_EQ(solutionState, statusSolved);
            const Node* pulled = modelTables.nodeTable[0]->coordinates[0] > 0 ? modelTables.nodeTable[0]
                                                                               : modelTables.nodeTable[1];
            EXPECT_NEAR(nodeValues(resultNodalValues, pulled, 2)[0], P * L / (E * A), 1e-12 * P * L / (E * A));
            EXPECT_NEAR(nodeValues(resultNodalValues, pulled, 2)[1], 0.0, 1e-15);
        }
    }
}

}  // namespace
