#include "tests/model/model_file_fixture.h"

#include "tests/model/saved_bytes.h"
#include "tests/support/test_support.h"

#include "attributes/records/freeform_sections.h"
#include "attributes/records/property_set_records.h"
#include "geometry/geometry_kinds.h"
#include "graphics/views/light_sources.h"
#include "graphics/views/stored_views.h"
#include "graphics/views/display_filters.h"
#include "graphics/views/drawing_grid.h"
#include "graphics/rendering/hidden_lines.h"
#include "graphics/views/view_navigation.h"
#include "graphics/views/view_projection.h"
#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "model/property_set_sections.h"
#include "model/result_area_reader.h"
#include "shell/view_file_commands.h"
#include "shell/view_menu.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

class ModelFile : public ModelFileTest {};

bool sameLights(const LightSourceTableRecord& a, const LightSourceTableRecord& b) {
    return std::memcmp(a.on, b.on, sizeof a.on) == 0 && a.relativeToView == b.relativeToView &&
           std::memcmp(a.intensity, b.intensity, sizeof a.intensity) == 0 &&
           std::memcmp(a.direction, b.direction, sizeof a.direction) == 0;
}

TEST_F(ModelFile, WrittenModelReadsBackWithIdenticalTables) {
    buildModel();
    std::string file = path("dam.mtr");
    ASSERT_TRUE(writeTo(file));
    std::string before = dumpModel();
    clearModelTables();
    resetModelFileState();
    AnsweredMessageBoxes boxes;
    ASSERT_TRUE(readModelFile(file.c_str()));
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(dumpModel(), before);
    EXPECT_EQ(modelTables.nodeCount, 13);
    EXPECT_EQ(modelTables.elementCount, 5);
    EXPECT_EQ(modelTables.curveCount, 2);
    ASSERT_TRUE(modelTables.curveTable[0]->next);
    EXPECT_EQ(modelTables.curveTable[0]->next->linkedCurve, modelTables.curveTable[1]->next);
    EXPECT_EQ(attributeSetTables.propertySetTable[0]->materialModel, 14);   // stored as 26, read back as 14
    EXPECT_FALSE(modelFileState.modelFileByteSwap);
}

TEST_F(ModelFile, HeaderDirectoryAndSummaryFollowTheLayout) {
    buildModel();
    std::string file = path("layout.mtr");
    ASSERT_TRUE(writeTo(file));
    std::string bytes = bytesOf(file);
    ASSERT_GT(bytes.size(), 1320u);
    EXPECT_EQ(valueAt<uint32_t>(bytes, 0), 0xFF439EB2u);
    const int32_t header[][2] = {{1, 231}, {6, 5}, {7, 11}, {8, 18}, {9, 17}, {10, 10}, {11, 100}, {12, 231}, {13, 0}};
    for (const auto& [word, value] : header) EXPECT_EQ(valueAt<int32_t>(bytes, 4 * word), value) << "header word " << word;
    auto slot = [&](int i) { return valueAt<int64_t>(bytes, 120 + 8 * i); };
    EXPECT_EQ(slot(0), 920);
    EXPECT_EQ(slot(99), (int64_t)bytes.size());
    for (int i : {1, 2, 3, 4, 10, 11, 12, 13, 14, 15, 18, 19, 20, 21, 22, 27, 32}) EXPECT_GT(slot(i), 920) << "slot " << i;
    // No working planes: their section is empty and the load-symbol settings follow at once.
    EXPECT_EQ(slot(19), slot(20));
    for (int i : {5, 24, 28, 29, 30, 33, 98}) EXPECT_EQ(slot(i), 0) << "slot " << i;
    auto summary = [&](int w) { return valueAt<int32_t>(bytes, 920 + 4 * w); };
    const int32_t words[][2] = {{0, 1},  {1, -1}, {2, 13}, {3, 5},   {4, 5},  {5, 1},  {6, 3},  {11, 0}, {14, 3},
                                {15, 2}, {16, 2}, {17, 2}, {18, 1},  {19, 2}, {22, 1}, {24, 1}, {31, 10}, {50, 1},
                                {61, 1}, {65, 3}, {66, 121}, {67, 4}, {99, 0}};
    for (const auto& [word, value] : words) EXPECT_EQ(summary(word), value) << "summary word " << word;
    // The node section: five set words, three coordinates and the extra value per node.
    EXPECT_EQ(slot(2) - slot(1), 13 * (10 + 32));
}

TEST_F(ModelFile, FileOfTheOtherByteOrderReadsTheSame) {
    buildModel();
    std::string file = path("swapped.mtr");
    writeOtherByteOrder = true;
    ASSERT_TRUE(writeTo(file));
    writeOtherByteOrder = false;
    std::string before = dumpModel();
    std::string bytes = bytesOf(file);
    EXPECT_EQ(valueAt<uint32_t>(bytes, 0), 0xB29E43FFu);
    clearModelTables();
    resetModelFileState();
    ASSERT_TRUE(readModelFile(file.c_str()));
    EXPECT_TRUE(modelFileState.modelFileByteSwap);
    EXPECT_EQ(dumpModel(), before);
}

TEST_F(ModelFile, ModelWithoutElementsLeavesTheElementSlotEmpty) {
    node(0, 0);
    std::string file = path("bare.mtr");
    // A node no mesh uses is purged by the save: the model file holds what the model uses.
    ASSERT_TRUE(writeTo(file));
    std::string bytes = bytesOf(file);
    EXPECT_EQ(valueAt<int64_t>(bytes, 120 + 8 * 2), 0);
    EXPECT_EQ(valueAt<int32_t>(bytes, 920 + 12), 0);
    EXPECT_EQ(valueAt<int32_t>(bytes, 920 + 16), 0);
    clearModelTables();
    ASSERT_TRUE(readModelFile(file.c_str()));
    EXPECT_EQ(modelTables.elementCount, 0);
}

// ---- Refused files -----------------------------------------------------------------

struct Refusal {
    const char* name;
    void (*damage)(std::string& bytes);
    const char* message;   // null: refused without a message of the reader
};

int64_t slotOf(const std::string& bytes, int i) {
    int64_t v;
    std::memcpy(&v, bytes.data() + 120 + 8 * i, 8);
    return v;
}
void setSlot(std::string& bytes, int i, int64_t v) { std::memcpy(&bytes[120 + 8 * i], &v, 8); }
// The view section of the built model: the fixed head of 134 bytes, 30 count words, two
// display bytes for each of its two curves, two surface meshes and one volume mesh, the
// toggle block of 10 words and 80 reals, then the layer head.
constexpr size_t viewCountsAt = 134, viewDisplayBytesAt = 254, viewTogglesAt = 264, viewLayerHead = 924;
void setWord(std::string& bytes, size_t at, int32_t v) { std::memcpy(&bytes[at], &v, 4); }
int32_t wordAt(const std::string& bytes, size_t at) {
    int32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

// Inserts bytes into the model data; the directory entries at or behind them move along.
void insertBytes(std::string& bytes, size_t at, const std::string& data) {
    bytes.insert(at, data);
    for (int i = 0; i < 100; i++)
        if (slotOf(bytes, i) >= (int64_t)at) setSlot(bytes, i, slotOf(bytes, i) + (int64_t)data.size());
}

// Adds an element record behind the others that no mesh owns (two nodes, no property)
// and returns its position in the element section.
int32_t addUnownedElement(std::string& b) {
    const int16_t head[11] = {-1, 0, 2, -1, -1, -1, -1, -1, 0, 0, -1};
    const int32_t nodes[2] = {0, 1};
    const double scalars[2] = {0, 0};
    std::string record((const char*)head, sizeof head);
    record.append((const char*)nodes, sizeof nodes).append((const char*)scalars, sizeof scalars);
    insertBytes(b, (size_t)slotOf(b, 3), record);
    int32_t position = wordAt(b, 920 + 12) + wordAt(b, 920 + 16);
    setWord(b, 920 + 16, wordAt(b, 920 + 16) + 1);
    return position;
}

TEST_F(ModelFile, DamagedFilesAreRefusedAndTheOpenModelStays) {
    buildModel();
    std::string good = path("good.mtr");
    ASSERT_TRUE(writeTo(good));
    const std::string bytes = bytesOf(good);
    const char* damaged = "The data header is damaged.   This file cannot be recovered.";
    const Refusal cases[] = {
        {"cut in the header", [](std::string& b) { b.resize(60); }, damaged},
        {"cut in the directory", [](std::string& b) { b.resize(500); }, damaged},
        {"cut in the summary", [](std::string& b) { b.resize(1000); }, damaged},
        {"cut in the nodes", [](std::string& b) { b.resize((size_t)slotOf(b, 1) + 50); }, damaged},
        {"cut in the curves", [](std::string& b) { b.resize((size_t)slotOf(b, 12) + 100); }, damaged},
        {"cut before the end", [](std::string& b) { b.resize(b.size() - 3); }, damaged},
        {"directory past the end", [](std::string& b) { setSlot(b, 12, (int64_t)b.size() + 1000); }, damaged},
        {"negative directory entry", [](std::string& b) { setSlot(b, 1, -5); }, damaged},
        {"directory of 101 entries", [](std::string& b) { setWord(b, 44, 101); }, damaged},
        {"node count beyond the data", [](std::string& b) { setWord(b, 920 + 8, 50000000); }, damaged},
        {"negative curve count", [](std::string& b) { setWord(b, 920 + 60, -1); }, damaged},
        // Facet intervals per element side: a quadratic side must fit a row of 256 points.
        {"facet order of 64", [](std::string& b) { setWord(b, 920 + 4 * 30, 64); }, damaged},
        {"negative facet order", [](std::string& b) { setWord(b, 920 + 4 * 30, -1); }, damaged},
        // The step section refuses such a method: taken from the summary, a save would
        // write a file that no longer opens.
        {"in-situ method -1", [](std::string& b) { setWord(b, 920 + 4 * 57, -1); }, damaged},
        {"in-situ method 7", [](std::string& b) { setWord(b, 920 + 4 * 57, 7); }, damaged},
        {"element node count above its field",
         [](std::string& b) { b[(size_t)slotOf(b, 2) + 4] = (char)200; }, damaged},
        {"curve name longer than its field", [](std::string& b) { setWord(b, (size_t)slotOf(b, 12) + 64, 500); }, damaged},
        {"element owned twice",
         [](std::string& b) {
             // The second surface mesh takes the first element of the first as its own.
             size_t at = (size_t)slotOf(b, 14);
             int32_t firstElement;
             size_t elements = at + 68 + 5 + 2 * 8 + 4;   // head, name "Sheet", two edges, one curve
             std::memcpy(&firstElement, b.data() + elements, 4);
             // The flap's name is followed by its one element: no edges, no curves.
             size_t flap = b.find("Flap");
             std::memcpy(&b[flap + 4], &firstElement, 4);
         },
         damaged},
        // Links that name an element without owning it: the element is freed when the
        // read settles, and a save would read it through the link.
        {"curve linked to an element no mesh owns",
         [](std::string& b) {
             int32_t extra = addUnownedElement(b);
             setWord(b, (size_t)slotOf(b, 12) + 4 * 18, extra);   // the first curve's attached element
         },
         damaged},
        {"anchor hosted by an element no mesh owns",
         [](std::string& b) {
             int32_t extra = addUnownedElement(b);
             setWord(b, (size_t)slotOf(b, 27), extra);   // the first host of the one anchor
         },
         damaged},
        // Elements, curves and nodes of a surface mesh added in 32 bits wrapped below zero.
        {"surface mesh element count 2^31 - 1",
         [](std::string& b) { setWord(b, (size_t)slotOf(b, 14) + 8, INT32_MAX); }, damaged},
        // Cut to its low 32 bits this offset would read as no section at all.
        {"directory offset beyond 32 bits", [](std::string& b) { setSlot(b, 27, 0x10B300000000LL); }, damaged},
        // The view section, read whole, runs into where the directory puts them.
        {"load symbols past the end of the model data",
         [](std::string& b) { setSlot(b, 20, slotOf(b, 99) - 100); }, sectionOverrunMessage},
        {"cut in the view section", [](std::string& b) { b.resize((size_t)slotOf(b, 18) + 200); }, damaged},
        // 32767 layers of 32767 words each: far more than the file holds.
        {"object layers beyond the data",
         [](std::string& b) {
             size_t layers = (size_t)slotOf(b, 18) + viewLayerHead;
             int16_t huge = INT16_MAX;
             std::memcpy(&b[layers], &huge, 2);
             std::memcpy(&b[layers + 2], &huge, 2);
         },
         damaged},
        {"negative layer count",
         [](std::string& b) {
             int16_t negative = -1;
             std::memcpy(&b[(size_t)slotOf(b, 18) + viewLayerHead + 2], &negative, 2);
         },
         damaged},
        {"version 232", [](std::string& b) { setWord(b, 4, 232); },
         "This data was created by a higher version, and not supported by this version."},
        {"version 10000", [](std::string& b) { setWord(b, 4, 10000); }, damaged},
        {"version 61", [](std::string& b) { setWord(b, 4, 61); }, damaged},
        {"version 150", [](std::string& b) { setWord(b, 4, 150); }, damaged},
        {"edition of another program", [](std::string& b) { setWord(b, 920 + 4 * 99, 3); }, "Not a Quadrivel data file!"},
        {"not a model at all", [](std::string& b) { b = "Just some text that is no model.\n"; }, nullptr},
        {"empty file", [](std::string& b) { b.clear(); }, nullptr},
    };
    // The model open before each attempt: the one just written, read back.
    ASSERT_TRUE(readModelFile(good.c_str()));
    const std::string open = dumpModel();
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bad = bytes;
        c.damage(bad);
        std::string file = path("bad.mtr");
        putBytes(file, bad);
        AnsweredMessageBoxes boxes;
        EXPECT_FALSE(readModelFile(file.c_str()));
        if (c.message) {
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].text, c.message);
            EXPECT_EQ(boxes.boxes()[0].title, "Notice");
        } else {
            EXPECT_TRUE(boxes.boxes().empty());
            EXPECT_FALSE(modelReadNoticeShown);
        }
        EXPECT_EQ(dumpModel(), open);
    }
}

// Files the fuzzer found that fail late in the read, after records that own further
// blocks were made: everything read goes with the refused file (the leak checker of the
// sanitized build tells what stays behind), and the open model stays.
// Found by the fuzzer: a result block whose header counts more values than a 64-bit
// product holds. The product wrapped round below the file's size, and the read asked for
// a vector of that many values and ended the program. Every group of such a source is
// refused or read within the file's words.
TEST_F(ModelFile, AResultBlockCountingMoreValuesThanAFileHoldsIsRefused) {
    const std::string base = QUADRIVEL_TEST_DATA "/model-files/dam-with-results.mtr";
    ASSERT_TRUE(readModelFile(base.c_str()));
    const std::string source = QUADRIVEL_TEST_DATA "/fuzz-found/result-block-counting-more-values-than-a-file-holds.mtr";
    const size_t size = bytesOf(source).size();
    ASSERT_GT(size, 0u);
    for (bool seepage : {false, true}) {
        SourceStepCatalogue steps;
        bool solved = false;
        readStepsOfModelFile(source.c_str(), seepage, &steps, &solved);
        for (int32_t group = 0; group < resultDirectoryCapacity; ++group) {
            std::vector<double> values;
            bool located = true;
            readResultGroupOfModelFile(source.c_str(), group, &values, &solved, seepage, nullptr, &located);
            EXPECT_LE(values.size() * 4, size) << group;
        }
    }
}

TEST_F(ModelFile, RefusedFileLeavesNothingBehind) {
    const char* const files[] = {
        // Its load-symbol section lies past the model data: the read fails after every
        // element was read.
        "load-symbols-past-the-end.mtr",
        // Its seepage property sets, each with tables of its own, are read before the
        // damage that refuses it.
        "seepage-property-sets-then-damage.mtr",
        // An element names a node that its mesh does not list: a save would purge the
        // node and leave the element pointing at freed memory.
        "element-node-missing-from-its-mesh.mtr",
        // In-situ stresses marked as defined with a method of -1 and no step data behind
        // them: the save wrote the method into a step section that its reading refused.
        "in-situ-method-out-of-range.mtr",
    };
    buildModel();
    std::string open = dumpModel();
    for (const char* name : files) {
        SCOPED_TRACE(name);
        AnsweredMessageBoxes boxes;
        EXPECT_FALSE(readModelFile((std::string(QUADRIVEL_TEST_DATA "/refused-model-files/") + name).c_str()));
        ASSERT_FALSE(boxes.boxes().empty());
        EXPECT_EQ(boxes.boxes().back().text, damagedHeaderMessage);
        EXPECT_EQ(dumpModel(), open);
    }
}

// A section that its own counts carry past the next one's start was read from bytes of
// another: the file is refused with the reason, and the open model stays.
TEST_F(ModelFile, ASectionRunningIntoTheNextIsRefusedWithItsNotice) {
    buildModel();
    std::string built = path("built.mtr");
    ASSERT_TRUE(writeTo(built));
    const std::string open = dumpModel();
    std::string moved = bytesOf(built);
    // The analysis settings put 2 bytes back, into the property section.
    setSlot(moved, slotAnalysisSettings, slotOf(moved, slotAnalysisSettings) - 2);
    const std::pair<const char*, std::string> cases[] = {
        // A surface mesh counting one node more than its record holds (4 bytes).
        {"surface node count past its section",
         bytesOf(QUADRIVEL_TEST_DATA "/refused-model-files/surface-node-count-past-its-section.mtr")},
        {"next section put back into the property sets", moved},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        std::string file = path("overrun.mtr");
        putBytes(file, bytes);
        AnsweredMessageBoxes boxes;
        EXPECT_FALSE(readModelFile(file.c_str()));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, sectionOverrunMessage);
        EXPECT_EQ(dumpModel(), open);
    }
}

// Files the fuzzer found, each naming a node that the lists the purge counts did not
// hold: a curve's seed point, a surface mesh edge whose node its mesh does not list
// (that file also names one chain as the partner of two), and a facet point of a mesh. Saving must keep such a node
// while it is named (under the sanitized build a freed node read by the writer fails
// here), the saved file reads back, and saving it again changes nothing.
// Volume-mesh records of record versions 7 to 9 end sooner (no field condition set C
// before 10, no local axis set before 9, no name before 8); they read with those sets
// none and the rest as written. Below 7 the layer word is missing: refused.
TEST_F(ModelFile, VolumeMeshRecordsOfEarlierRecordVersionsRead) {
    buildModel();
    std::string good = path("good.mtr");
    ASSERT_TRUE(writeTo(good));
    const std::string bytes = bytesOf(good);
    ASSERT_TRUE(readModelFile(good.c_str()));
    ASSERT_EQ(modelTables.volumeMeshCount, 1);
    const int32_t elements = modelTables.volumeMeshTable[0]->elementCount;
    const int16_t colour = modelTables.volumeMeshTable[0]->colourWord;
    for (int16_t version : {9, 8, 7, 6}) {
        SCOPED_TRACE(version);
        std::string b = bytes;
        setWord(b, 40, version);
        // The one volume record: from version 8 words 0 to version - 2 stay and the name
        // length (word 9) becomes the last; below 8 the first version words stay and the
        // name goes with its length.
        size_t at = (size_t)slotOf(b, 15);
        int16_t head[10];
        std::memcpy(head, b.data() + at, sizeof head);
        std::string record((const char*)head, 2 * (size_t)(version >= 8 ? version - 1 : version));
        if (version >= 8) record.append((const char*)&head[9], 2);
        std::string tail = b.substr(at + sizeof head + (version >= 8 ? 0 : (size_t)head[9]));
        b.resize(at);
        b += record + tail;
        const int64_t shrink = (int64_t)bytes.size() - (int64_t)b.size();
        for (int i = 0; i < 100; i++)
            if (slotOf(b, i) > (int64_t)at) setSlot(b, i, slotOf(b, i) - shrink);
        std::string file = path("older-volume.mtr");
        putBytes(file, b);
        AnsweredMessageBoxes boxes;
        if (version < 7) {
            EXPECT_FALSE(readModelFile(file.c_str()));
            continue;
        }
        ASSERT_TRUE(readModelFile(file.c_str()));
        ASSERT_EQ(modelTables.volumeMeshCount, 1);
        const VolumeMesh* volume = modelTables.volumeMeshTable[0];
        EXPECT_STREQ(volume->name, version >= 8 ? "Block" : "");
        EXPECT_EQ(volume->colourWord, colour);
        EXPECT_EQ(volume->kindCode, 902);
        EXPECT_EQ(volume->elementCount, elements);
        EXPECT_EQ(volume->surfaceCount, 2);
        EXPECT_EQ(volume->fieldSetC, nullptr);
        if (version < 9) { EXPECT_EQ(volume->localAxisSet, nullptr); }
    }
}

TEST_F(ModelFile, NodesNamedOutsideTheirListsSurviveTheSave) {
    for (const char* name : {"seed-point-naming-a-node-no-curve-lists.mtr",
                             "surface-edge-naming-a-node-its-mesh-does-not-list.mtr",
                             "facet-point-naming-a-node-its-mesh-does-not-list.mtr"}) {
        SCOPED_TRACE(name);
        AnsweredMessageBoxes boxes;
        std::string crafted = std::string(QUADRIVEL_TEST_DATA "/fuzz-found/") + name;
        if (!readModelFile(crafted.c_str())) continue;   // refusing it is as sound
        std::string saved = path("saved.mtr");
        // Each save stamps its own time; two saves may fall in different seconds.
        auto dumpWithoutSaveTime = [] {
            modelFileState.modelSaveTime = 0;
            return dumpModel();
        };
        ASSERT_TRUE(saveModelToPath(saved.c_str()));
        ASSERT_TRUE(readModelFile(saved.c_str()));
        std::string once = dumpWithoutSaveTime();
        ASSERT_TRUE(saveModelToPath(saved.c_str()));
        ASSERT_TRUE(readModelFile(saved.c_str()));
        EXPECT_EQ(dumpWithoutSaveTime(), once);
    }
}

// A count that passes every size check but asks for a larger block than the memory
// helpers give: the file is refused like a damaged one, the program and the open model
// stay. The surface mesh promises 2^28 + 1 nodes behind a sparse file of 1.1 GB.
TEST_F(ModelFile, CountBeyondAnyMemoryBlockIsRefusedNotFatal) {
    buildModel();
    std::string good = path("good.mtr");
    ASSERT_TRUE(writeTo(good));
    std::string bytes = bytesOf(good);
    const int64_t size = 1100000000;
    setWord(bytes, (size_t)slotOf(bytes, 14) + 4 * 9, (1 << 28) + 1);
    setSlot(bytes, 99, size);
    std::string file = path("sparse.mtr");
    putBytes(file, bytes);
    ASSERT_EQ(truncate(file.c_str(), size), 0);
    std::string open = dumpModel();
    AnsweredMessageBoxes boxes;
    EXPECT_FALSE(readModelFile(file.c_str()));
    unlink(file.c_str());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, damagedHeaderMessage);
    EXPECT_EQ(dumpModel(), open);
}

// The bytes of a saved model file without its save time, which every save renews.
std::string savedBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return withoutSaveTime(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
}

size_t firstDifference(const std::string& a, const std::string& b) {
    auto at = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return at.first == a.end() && at.second == b.end() ? std::string::npos : (size_t)(at.first - a.begin());
}

// Values the reader puts in place of stored ones must be the values the writer stores,
// or every save of a read model changes it again.
TEST_F(ModelFile, SavingAReadModelAgainGivesTheSameBytes) {
    struct Source {
        std::string name;
        std::string bytes;
    };
    std::vector<Source> sources;
    // Every stored model of the test data, with and without results, of either byte order.
    for (const auto& entry : std::filesystem::directory_iterator(QUADRIVEL_TEST_DATA "/model-files")) {
        std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".mtr") continue;
        sources.push_back({name, bytesOf(entry.path().string())});
    }
    // Models whose stored values the reader replaces.
    buildModel();
    std::string built = path("built.mtr");
    ASSERT_TRUE(writeTo(built));
    const std::pair<const char*, void (*)(std::string&)> changes[] = {
        {"destructive criterion of 2^16", [](std::string& b) { setWord(b, 920 + 4 * 65, 65536); }},
        {"destructive step option of 2^16", [](std::string& b) { setWord(b, 920 + 4 * 67, 65536); }},
        {"dynamic model without its dynamic settings", [](std::string& b) { setSlot(b, 22, 0); }},
    };
    for (const auto& [name, change] : changes) {
        sources.push_back({name, bytesOf(built)});
        change(sources.back().bytes);
    }
    // A freeform section: written as its loops, read back moved to its lowest corner.
    PropertySet* beam = attributeSetTables.propertySetTable[attributeSetTables.propertySetCount - 1];
    const double loop[] = {1.15, 2, 1.25, 2, 1.25, 2.4, 1.4, 2.4, 1.4, 2.5, 1, 2.5, 1, 2.4, 1.15, 2.4};
    const int16_t points = 8;
    beam->sectionMode = sectionModeFreeform;
    setFreeformSectionLoops(beam, 1, &points, loop, nullptr);
    ASSERT_TRUE(writeTo(built));
    sources.push_back({"freeform section", bytesOf(built)});
    // Found by the fuzzer: a file with results and a view but no light record, whose light
    // record falls where its results began. Left out, it did not keep the results in place
    // (the view follows) and came back on the next save. Also found by it: models that are
    // not coupled whose header counts second-field property sets that an element names. The
    // writer counts none outside a coupled model, so the first save kept the element's set
    // and the read of that save dropped it. And a model without stages whose step data
    // gives its in-situ field no values a row: the save of it was refused on reading.
    for (const char* found : {"results-where-the-light-record-would-go.mtr",
                              "second-field-sets-counted-in-an-uncoupled-model.mtr",
                              "second-field-sets-counted-in-an-uncoupled-staged-model.mtr",
                              "in-situ-settings-with-no-values-a-row.mtr"})
        sources.push_back({found, bytesOf(std::string(QUADRIVEL_TEST_DATA "/fuzz-found/") + found)});
    // And four whose second save differed from the first, damaged elsewhere besides (the
    // reader says so): an old file whose volume lists two nodes none of its elements uses
    // (the first save kept them, the read of it derived the list from the elements and the
    // second save dropped them), a frame set's freeform section with a hole of no area,
    // which each reading turned round, a hole whose points are no numbers, turned round
    // alike, and a brick whose first face crosses itself, which each reading turned round too.
    const std::vector<std::string> noticed = {"old-volume-node-list-naming-nodes-no-element-uses.mtr",
                                              "freeform-hole-loop-of-no-area.mtr",
                                              "freeform-hole-loop-whose-points-are-not-numbers.mtr",
                                              "brick-whose-first-face-crosses-itself.mtr"};
    for (const std::string& found : noticed)
        sources.push_back({found, bytesOf(std::string(QUADRIVEL_TEST_DATA "/fuzz-found/") + found)});
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        std::string file = path("saved.mtr");
        putBytes(file, source.bytes);
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(readModelFile(file.c_str()));
        ASSERT_TRUE(saveModelToPath(file.c_str()));
        std::string once = savedBytes(file);
        ASSERT_TRUE(readModelFile(file.c_str()));
        ASSERT_TRUE(saveModelToPath(file.c_str()));
        std::string twice = savedBytes(file);
        EXPECT_EQ(twice.size(), once.size());
        EXPECT_EQ(firstDifference(twice, once), std::string::npos);
        if (std::find(noticed.begin(), noticed.end(), source.name) != noticed.end()) continue;
        EXPECT_TRUE(boxes.boxes().empty()) << (boxes.boxes().empty() ? "" : boxes.boxes()[0].text);
    }
}

// Where a set's record begins in the written bytes: its length word, found by its name
// behind the start of the given section.
size_t recordOfNamedSet(const std::string& bytes, int slot, const char* name) {
    int32_t length = (int32_t)std::strlen(name) + 1;
    std::string needle((const char*)&length, 4);
    needle.append(name, (size_t)length);
    size_t at = bytes.find(needle, (size_t)slotOf(bytes, slot));
    EXPECT_NE(at, std::string::npos) << name;
    return at;
}

// Makes the property sets of a written file what files before version 228 held: every set
// with a section number carried the section values, whatever its element type.
int giveEverySectionNumberItsValues(std::string& bytes, const std::vector<std::string>& names) {
    int given = 0;
    for (const std::string& name : names) {
        size_t head = recordOfNamedSet(bytes, slotPropertySets, name.c_str()) + 4 + name.size() + 1;
        int16_t words[30];
        std::memcpy(words, &bytes[head], sizeof words);
        if (words[4] < 0) continue;
        std::string values;
        for (int k = 0; k < 7; k++) {
            double v = 0.5 + k;
            values.append((const char*)&v, 8);
        }
        int16_t direction = 9;
        values.append((const char*)&direction, 2);
        insertBytes(bytes, head + 60 + 240 + (words[8] ? 240 : 0), values);
        given++;
    }
    return given;
}

// Files of the versions between the oldest the reader takes and the current one, each
// made by hand from a written file with the rules of its version: the curve byte of
// version 230, the section values before 228 and the load kinds renumbered in 226 and 228.
// Version 220 is still refused.
TEST_F(ModelFile, FilesOfTheVersionsBeforeTheCurrentOneAreReadWithTheirRules) {
    buildModel();
    LoadSet* load = appendLoadSet();
    std::snprintf(load->name, sizeof load->name, "Pull");
    load->loadKind = loadUniformPart;
    // A continuum set with a section number: the current writer gives it no section values.
    attributeSetTables.propertySetTable[0]->sectionShape = 0;
    std::vector<std::string> plainSets;
    for (int32_t i = 0; i < attributeSetTables.propertySetCount; i++) {
        const PropertySet* set = attributeSetTables.propertySetTable[i];
        if (!carriesSectionValues(set)) plainSets.push_back(set->name);
    }
    ASSERT_FALSE(plainSets.empty());
    std::string file = path("old.mtr");
    ASSERT_TRUE(writeTo(file));
    const std::string written = bytesOf(file);
    const std::string open = dumpModel();
    // The rope's first segment: the second curve, behind the whole first chain.
    size_t ropeHead = 0;
    {
        clearModelTables();
        resetModelFileState();
        ASSERT_TRUE(readModelFile(file.c_str()));
        ASSERT_EQ(modelTables.curveTable[1]->attachedElementCount, -1);
        int32_t minusOne = -1;
        // The only curve word 14 of -1 in the file is the rope's; its head starts 56 bytes before.
        for (size_t at = (size_t)slotOf(written, slotCurves); at + 4 <= (size_t)slotOf(written, slotSurfacePrimitives);
             at += 4)
            if (wordAt(written, at) == minusOne && at >= 56 &&
                wordAt(written, at - 56) == 1 && wordAt(written, at - 52) == 34) {
                ropeHead = at - 56;
                break;
            }
        ASSERT_NE(ropeHead, 0u);
    }
    const char* damaged = "The data header is damaged.   This file cannot be recovered.";
    struct OldFile {
        int16_t version;
        int32_t ropeByte;      // word 14 of the rope's first segment
        int32_t loadKind;      // the kind word of the load set as the file holds it
        int16_t readKind;      // what the load comes back as; -1: the file is refused
        int8_t readAttached;   // the rope's element list count read back
        uint8_t projected;     // the load's projected-area flag read back
    };
    const OldFile cases[] = {
        {231, -1, loadUniformPart, loadUniformPart, -1, 0},
        {231, -7, loadUniformPart, -1, 0, 0},   // the current version takes the byte as stored
        {230, -1, loadUniformPart, loadUniformPart, 0, 0},
        {230, -7, loadUniformPart, loadUniformPart, 0, 0},
        {229, -1, loadUniformPart, loadUniformPart, 0, 0},
        {228, -1, loadUniformPart, loadUniformPart, 0, 0},
        {227, -1, 19, loadLinearPart, 0, 0},
        {226, -1, 18, loadUniformPart, 0, 0},
        {226, -1, loadUniformPart, loadUniformPart, 0, 0},
        {225, -1, loadUniformPart, loadUniform, 0, 1},
        {224, -1, loadLinearPart, loadLinear, 0, 1},
        {224, -1, 18, -1, 0, 0},
    };
    for (const OldFile& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + " byte " + std::to_string(c.ropeByte) + " kind " +
                     std::to_string(c.loadKind));
        std::string bytes = written;
        setWord(bytes, 4, c.version);
        setWord(bytes, ropeHead + 56, c.ropeByte);
        setWord(bytes, recordOfNamedSet(bytes, slotLoadSets, "Pull") + 4 + 5, c.loadKind);
        if (c.version < 228) {
            EXPECT_GT(giveEverySectionNumberItsValues(bytes, plainSets), 0);
        }
        putBytes(file, bytes);
        clearModelTables();
        resetModelFileState();
        AnsweredMessageBoxes boxes;
        if (c.readKind < 0) {
            EXPECT_FALSE(readModelFile(file.c_str()));
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].text, damaged);
            continue;
        }
        ASSERT_TRUE(readModelFile(file.c_str()));
        EXPECT_TRUE(boxes.boxes().empty());
        EXPECT_EQ(modelFileState.modelFileVersion, c.version);
        EXPECT_EQ(modelTables.curveTable[1]->attachedElementCount, c.readAttached);
        ASSERT_EQ(attributeSetTables.loadSetCount, 1);
        EXPECT_EQ(attributeSetTables.loadSetTable[0]->loadKind, c.readKind);
        EXPECT_EQ(attributeSetTables.loadSetTable[0]->projectedArea, c.projected);
        if (c.version >= 228 && c.loadKind == c.readKind) {
            // Nothing else of the model differs from the one written.
            modelTables.curveTable[1]->attachedElementCount = -1;
            modelFileState.modelFileVersion = currentModelFileVersion;
            EXPECT_EQ(dumpModel(), open);
        }
        for (int32_t i = 0; i < attributeSetTables.propertySetCount && c.version < 228; i++) {
            const PropertySet* set = attributeSetTables.propertySetTable[i];
            if (carriesSectionValues(set) || set->sectionShape < 0) continue;
            EXPECT_EQ(set->sectionValues[0], 0.5) << set->name;
            EXPECT_EQ(set->sectionValues[5], 5.5) << set->name;
            EXPECT_EQ(set->seventhSectionValue, 6.5) << set->name;
            EXPECT_EQ(set->directionCode, 9) << set->name;
        }
    }

    // The versions before 25 had no magic: a file with it and such a version is damaged.
    std::string bytes = written;
    setWord(bytes, 4, 24);
    putBytes(file, bytes);
    AnsweredMessageBoxes boxes;
    EXPECT_FALSE(readModelFile(file.c_str()));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, damagedHeaderMessage);
    modelFileState.modelFileVersion = currentModelFileVersion;
}

// Versions 221 to 223: the visco-plastic time-stepping word came with 223 (earlier files
// step implicitly), and up to 221 the isotropy word of a property set said isotropic
// for every type but the line types. The words are set by hand in a written file.
TEST_F(ModelFile, FilesOfVersions221To223TakeTheirTimeSteppingAndIsotropyWords) {
    buildModel();
    analysisSettings.timeSteppingAlgorithm = 2;
    std::string file = path("v22x.mtr");
    ASSERT_TRUE(writeTo(file));
    const std::string written = bytesOf(file);
    const std::string open = dumpModel();
    const size_t steppingWord = (size_t)slotOf(written, slotAnalysisSettings) + 60 + 2 * 32;
    ASSERT_EQ(valueAt<int16_t>(written, steppingWord), 2);
    auto isotropyWord = [&](const char* name) {
        return recordOfNamedSet(written, slotPropertySets, name) + 4 + std::strlen(name) + 1 + 2 * 10;
    };
    struct Case {
        int16_t version;
        int16_t steppingInFile;   // 1 mixed
        int16_t steppingRead;
        uint8_t concreteChoice;   // plane strain: the word's sense changes up to 221
        uint8_t beamChoice;       // a truss keeps it
    };
    const Case cases[] = {
        {231, 1, 1, 0, 0}, {224, 1, 1, 0, 0}, {223, 1, 1, 0, 0}, {223, 0, 0, 0, 0},
        {222, 1, 2, 0, 0}, {222, 0, 2, 0, 0}, {221, 1, 2, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + " stepping " + std::to_string(c.steppingInFile));
        std::string bytes = written;
        setWord(bytes, 4, c.version);
        std::memcpy(&bytes[steppingWord], &c.steppingInFile, 2);
        const int16_t one = 1;
        std::memcpy(&bytes[isotropyWord("Concrete")], &one, 2);
        std::memcpy(&bytes[isotropyWord("Beam")], &one, 2);
        putBytes(file, bytes);
        clearModelTables();
        resetModelFileState();
        analysisSettings.timeSteppingAlgorithm = 0;
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(readModelFile(file.c_str()));
        EXPECT_TRUE(boxes.boxes().empty());
        EXPECT_EQ(analysisSettings.timeSteppingAlgorithm, c.steppingRead);
        const PropertySet* concrete = nullptr;
        const PropertySet* beam = nullptr;
        for (int32_t i = 0; i < attributeSetTables.propertySetCount; i++) {
            const PropertySet* set = attributeSetTables.propertySetTable[i];
            if (std::strcmp(set->name, "Concrete") == 0) concrete = set;
            if (std::strcmp(set->name, "Beam") == 0) beam = set;
        }
        ASSERT_TRUE(concrete && beam);
        EXPECT_EQ(concrete->elementType, elementPlaneStrain);
        EXPECT_EQ(concrete->choiceFlag, c.concreteChoice);
        EXPECT_EQ(beam->choiceFlag, c.beamChoice);
    }

    // With the words as written, a 223 file is the model saved, but for the rope's
    // negative element-list byte, which files before 231 read as no list.
    std::string bytes = written;
    setWord(bytes, 4, 223);
    putBytes(file, bytes);
    clearModelTables();
    resetModelFileState();
    ASSERT_TRUE(readModelFile(file.c_str()));
    ASSERT_EQ(modelTables.curveTable[1]->attachedElementCount, 0);
    modelTables.curveTable[1]->attachedElementCount = -1;
    modelFileState.modelFileVersion = currentModelFileVersion;
    EXPECT_EQ(dumpModel(), open);
}

// ---- Writing -----------------------------------------------------------------------

TEST_F(ModelFile, WriterReportsAFileThatCannotTakeTheData) {
    buildModel();
    modelFileHandle = fopen("/dev/full", "w");
    ASSERT_TRUE(modelFileHandle);
    EXPECT_FALSE(writeModelFile(true));
    fclose(modelFileHandle);
    modelFileHandle = nullptr;
}

// The lights' 86-byte record: after the load-symbol settings and before the view, read
// back whole; files of the older formats carry other words there and take the
// preferences' lights.
TEST_F(ModelFile, TheLightRecordRoundTripsAndOlderFormatsTakeThePreferenceLights) {
    struct Restore {
        ~Restore() { setLightSourceDefaults(); }
    } restore;
    setLightSourceDefaults();
    const LightSourceTableRecord written{{0, 1, 1}, 1, {3, 7, 9}, {{0, 0, 1}, {0.6, 0, 0.8}, {-1, 0, 0}}};
    LightSourceTable = written;
    buildModel();
    std::string file = path("lights.mtr");
    ASSERT_TRUE(writeTo(file));
    std::string bytes = bytesOf(file);
    int64_t at = valueAt<int64_t>(bytes, 120 + 8 * slotLightSources);
    ASSERT_GT(at, 920);
    EXPECT_EQ(valueAt<int64_t>(bytes, 120 + 8 * slotViewState) - at, 86);
    const int16_t words[] = {0, 1, 1, 3, 7, 9};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(valueAt<int16_t>(bytes, (size_t)at + 2 * i), words[i]) << i;
    EXPECT_EQ(valueAt<double>(bytes, (size_t)at + 12 + 8 * 3), 0.6);
    EXPECT_EQ(valueAt<int16_t>(bytes, (size_t)at + 84), 1);

    setLightSourceDefaults();
    clearModelTables();
    resetModelFileState();
    AnsweredMessageBoxes boxes;
    ASSERT_TRUE(readModelFile(file.c_str()));
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_TRUE(sameLights(LightSourceTable, written));

    // Versions 216-228 carry 12 words there, 229 another 10: read past, preferences taken.
    for (int16_t version : {int16_t(228), int16_t(229)}) {
        LightSourceTable = written;
        std::string old = path("old-lights.bin");
        putBytes(old, std::string(44, '\x05'));
        FILE* in = fopen(old.c_str(), "rb");
        ASSERT_NE(in, nullptr);
        modelFileHandle = in;
        modelFileState.modelFileVersion = version;
        ASSERT_TRUE(beginBufferedRead(in, 0, 44));
        EXPECT_TRUE(readLightSettings());
        int64_t end = 0;
        getBufferedPosition(&end);
        EXPECT_EQ(end, version == 229 ? 44 : 24) << version;
        endBufferedTransfer();
        fclose(in);
        modelFileHandle = nullptr;
        EXPECT_TRUE(sameLights(LightSourceTable, preferenceLightSettings)) << version;
    }
    modelFileState.modelFileVersion = currentModelFileVersion;
}

// ---- The view section ----------------------------------------------------------------

class StoredViewFile : public ModelFileTest {
protected:
    void TearDown() override {
        primitiveSurfacesHidden = unmeshedCurvesHidden = lineElementsHidden = surfaceElementsHidden = 0;
        modelViewPending = false;
        resetView();
        ModelFileTest::TearDown();
    }
    // A turned, zoomed and panned view over the built model, with hidden objects.
    static void turnZoomAndHide() {
        const double angles[3] = {30, 45, 0};
        std::memcpy(ViewState.viewAngles, angles, sizeof angles);
        makeRotationFromAngles(angles, ViewState.orientation);
        ViewState.zoom = 2.5;
        applyZoomFactor();
        updateScaledViewMatrix();
        ViewState.panOffset[0] = 123;
        ViewState.panOffset[1] = -45;
        modelTables.curveTable[0]->hideable = 1;
        modelTables.curveTable[1]->displayFlags[5] = 0;
        modelTables.surfaceMeshTable[0]->visible = 0;
        modelTables.surfaceMeshTable[0]->hideable = 1;
        modelTables.volumeMeshTable[0]->visible = 0;
        modelTables.volumeMeshTable[0]->hideable = 1;
        primitiveSurfacesHidden = surfaceElementsHidden = 1;
    }
    // Visible and hide-enabled bytes of the two curves, two surface meshes and the volume mesh.
    static std::vector<int> displayBytes() {
        std::vector<int> b;
        for (int i = 0; i < 2; i++) b.push_back(modelTables.curveTable[i]->displayFlags[5]), b.push_back(modelTables.curveTable[i]->hideable);
        for (int i = 0; i < 2; i++) b.push_back(modelTables.surfaceMeshTable[i]->visible), b.push_back(modelTables.surfaceMeshTable[i]->hideable);
        b.push_back(modelTables.volumeMeshTable[0]->visible), b.push_back(modelTables.volumeMeshTable[0]->hideable);
        return b;
    }
    static void expectSameView(const StoredView& a, const StoredView& b) {
        EXPECT_EQ(a.gridPitch, b.gridPitch);
        EXPECT_EQ(a.gridScale, b.gridScale);
        EXPECT_EQ(std::memcmp(a.orientation, b.orientation, sizeof a.orientation), 0);
        EXPECT_EQ(a.zoom, b.zoom);
        EXPECT_EQ(std::memcmp(a.angles, b.angles, sizeof a.angles), 0);
        EXPECT_EQ(a.pans[0], b.pans[0]);
        EXPECT_EQ(a.pans[1], b.pans[1]);
    }
};

// Saved in either byte order and opened again, the model comes back with the view it was
// saved in, its hidden objects hidden and the hide switches on; the view is shown only
// once the model is.
TEST_F(StoredViewFile, TheViewAndTheHiddenObjectsComeBackInEitherByteOrder) {
    for (bool swapped : {false, true}) {
        SCOPED_TRACE(swapped ? "other byte order" : "this byte order");
        clearModelTables();
        resetModelFileState();
        buildModel();
        turnZoomAndHide();
        const std::vector<int> hidden = {1, 1, 0, 0, 0, 1, 1, 0, 0, 1};
        ASSERT_EQ(displayBytes(), hidden);
        const StoredView saved = takeCurrentView();
        std::string file = path("view.mtr");
        writeOtherByteOrder = swapped;
        ASSERT_TRUE(writeTo(file));
        writeOtherByteOrder = false;
        std::string bytes = bytesOf(file);
        int64_t at = valueAt<int64_t>(bytes, 120 + 8 * slotViewState);
        int64_t end = valueAt<int64_t>(bytes, 120 + 8 * slotResultArea);
        if (swapped) at = (int64_t)__builtin_bswap64((uint64_t)at), end = (int64_t)__builtin_bswap64((uint64_t)end);
        ASSERT_GT(at, 920);
        // Head, counts, ten display bytes, the toggle block, the layer head of no layers.
        EXPECT_EQ(end - at, (int64_t)viewLayerHead + 4);
        uint16_t pitch = valueAt<uint16_t>(bytes, (size_t)at);
        EXPECT_EQ(swapped ? __builtin_bswap16(pitch) : pitch, (uint16_t)GridSettings.gridPitch);

        clearModelTables();
        resetModelFileState();
        resetView();
        primitiveSurfacesHidden = surfaceElementsHidden = 0;
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(readModelFile(file.c_str()));
        EXPECT_TRUE(boxes.boxes().empty());
        EXPECT_EQ(displayBytes(), hidden);
        ASSERT_TRUE(modelViewPending);
        expectSameView(pendingModelView, saved);
        EXPECT_EQ(ViewState.zoom, 1.0);
        EXPECT_EQ(primitiveSurfacesHidden, 0);

        // Written here without a view window, the view describes no picture; one saved from
        // the running program carries its window's size.
        EXPECT_EQ(pendingModelView.window[0], 0);
        pendingModelView.window[0] = 800, pendingModelView.window[1] = 600;
        ASSERT_TRUE(applyPendingModelView());
        EXPECT_FALSE(modelViewPending);
        EXPECT_EQ(ViewState.zoom, 2.5);
        EXPECT_EQ(std::memcmp(ViewState.orientation, saved.orientation, sizeof saved.orientation), 0);
        EXPECT_EQ(ViewState.panOffset[0], saved.pans[0]);
        EXPECT_EQ(ViewState.panOffset[1], saved.pans[1]);
        EXPECT_EQ(primitiveSurfacesHidden, 1);
        EXPECT_EQ(unmeshedCurvesHidden, 0);
        EXPECT_EQ(lineElementsHidden, 0);
        EXPECT_EQ(surfaceElementsHidden, 1);
    }
}

// A stored model whose view section was laid out by hand, byte by byte: the reader takes
// the view, the display bytes and the hide switches from where the layout puts them.
TEST_F(StoredViewFile, AStoredModelOpensWithTheViewItWasSavedIn) {
    AnsweredMessageBoxes boxes;
    ASSERT_TRUE(readModelFile(QUADRIVEL_TEST_DATA "/model-files/strip-with-view.mtr"));
    EXPECT_TRUE(boxes.boxes().empty());
    ASSERT_TRUE(modelViewPending);
    const StoredView& v = pendingModelView;
    EXPECT_EQ(v.gridPitch, 20);
    EXPECT_EQ(v.zoom, 1.75);
    EXPECT_EQ(v.angles[0], 30);
    EXPECT_NEAR(v.orientation[1][2], -0.5, 1e-15);
    EXPECT_NEAR(v.orientation[2][1], 0.5, 1e-15);
    EXPECT_EQ(v.pans[0], 210);
    EXPECT_EQ(v.pans[1], 480);
    EXPECT_EQ(v.window[0], 900);
    EXPECT_EQ(v.window[1], 700);
    ASSERT_EQ(modelTables.curveCount, 2);
    ASSERT_EQ(modelTables.surfaceMeshCount, 1);
    EXPECT_EQ(modelTables.curveTable[0]->hideable, 1);
    EXPECT_EQ(modelTables.curveTable[1]->hideable, 0);
    EXPECT_EQ(modelTables.surfaceMeshTable[0]->visible, 0);
    EXPECT_EQ(modelTables.surfaceMeshTable[0]->hideable, 1);
    EXPECT_EQ(pendingHideSwitches[0], 1);
    EXPECT_EQ(pendingHideSwitches[3], 0);
    // Saved before the curve display switches were kept: the open switches stay.
    EXPECT_FALSE(pendingCurveDisplayStored);
}

// The curve display switches go into the toggle block of the view section, read back by
// hand at their byte positions in both byte orders; a file without their mark (an earlier
// save, all zeros there) leaves the switches as they are.
TEST_F(StoredViewFile, TheCurveDisplaySwitchesAreKeptAtTheirPlacesInTheToggleBlock) {
    buildModel();
    for (bool swapped : {false, true}) {
        SCOPED_TRACE(swapped ? "other byte order" : "machine byte order");
        showCurvesInHiddenLine = 0, showControlPoints = 1, showMeshedCurves = 0, showNodesOnCurves = 1;
        writeOtherByteOrder = swapped;
        std::string file = path("curve-display.mtr");
        ASSERT_TRUE(writeTo(file));
        writeOtherByteOrder = false;
        std::string bytes = bytesOf(file);
        int64_t at = slotOf(bytes, slotViewState);
        if (swapped) at = (int64_t)__builtin_bswap64((uint64_t)at);
        auto word = [&](int k) {
            uint16_t v = valueAt<uint16_t>(bytes, (size_t)at + viewTogglesAt + 2 * k);
            return (int16_t)(swapped ? __builtin_bswap16(v) : v);
        };
        const int16_t expected[10] = {0, 0, 0, 0, 0, 1, 0, 1, 1, 1};
        for (int k = 0; k < 10; k++) EXPECT_EQ(word(k), expected[k]) << "toggle word " << k;

        showCurvesInHiddenLine = 1, showControlPoints = 0, showMeshedCurves = 1, showNodesOnCurves = 0;
        ASSERT_TRUE(readModelFile(file.c_str()));
        EXPECT_EQ(showControlPoints, 0);   // applied when the shell shows the model
        applyPendingModelView(false);
        EXPECT_EQ(showCurvesInHiddenLine, 0);
        EXPECT_EQ(showControlPoints, 1);
        EXPECT_EQ(showMeshedCurves, 0);
        EXPECT_EQ(showNodesOnCurves, 1);

        // Without the mark the switches of the open program stay.
        const size_t mark = (size_t)at + viewTogglesAt + 2 * 9;
        bytes[mark] = bytes[mark + 1] = 0;
        putBytes(file, bytes);
        showCurvesInHiddenLine = 1, showControlPoints = 0;
        ASSERT_TRUE(readModelFile(file.c_str()));
        applyPendingModelView(false);
        EXPECT_EQ(showCurvesInHiddenLine, 1);
        EXPECT_EQ(showControlPoints, 0);
    }
    showCurvesInHiddenLine = 1, showControlPoints = showMeshedCurves = showNodesOnCurves = 0;
}

// The grid box rows (minimum, maximum, origin) ride in the first nine reals of the toggle
// block, marked by further word 3; they replace the fitted grid only with a sound view. A
// file of an earlier build (no mark) or a box whose minimum exceeds its maximum leaves
// the grid as the layout made it.
TEST_F(StoredViewFile, TheGridBoxRowsAreKeptInTheToggleBlockBesideTheView) {
    buildModel();
    const double saved[3][3] = {{-3, 1, 0}, {12, 9, 4}, {2, 1, 0.5}};
    const double fitted[3][3] = {{0, 0, 0}, {4, 3, 0}, {0, 0, 0}};
    std::memcpy(gridBox, saved, sizeof gridBox);
    ViewState.baseScale = 37.5;
    std::string file = path("grid-box.mtr");
    for (bool swapped : {false, true}) {
        SCOPED_TRACE(swapped ? "other byte order" : "machine byte order");
        writeOtherByteOrder = swapped;
        ASSERT_TRUE(writeTo(file));
        writeOtherByteOrder = false;
        std::string bytes = bytesOf(file);
        int64_t at = slotOf(bytes, slotViewState);
        if (swapped) at = (int64_t)__builtin_bswap64((uint64_t)at);
        for (int row = 0; row < 3; ++row)
            for (int k = 0; k < 3; ++k) {
                uint64_t v = valueAt<uint64_t>(bytes, (size_t)at + viewTogglesAt + 20 + 8 * (3 * row + k));
                if (swapped) v = __builtin_bswap64(v);
                double d;
                std::memcpy(&d, &v, 8);
                EXPECT_EQ(d, saved[row][k]) << row << "," << k;
            }
    }
    ASSERT_TRUE(writeTo(file));
    std::string bytes = bytesOf(file);
    const size_t section = (size_t)slotOf(bytes, slotViewState);
    setValueAt<int16_t>(bytes, section + 130, 800);
    setValueAt<int16_t>(bytes, section + 132, 600);
    putBytes(file, bytes);

    struct Case {
        const char* what;
        bool markKept, boxBroken;
        const double (*expected)[3];
        double baseScale;
    };
    // The base scale the model's fitted layout gave: 16.
    const Case cases[] = {
        {"stored", true, false, saved, 37.5},
        {"earlier build", false, false, fitted, 16},
        {"minimum above maximum", true, true, fitted, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string variant = bytes;
        if (!c.markKept) setValueAt<int16_t>(variant, section + viewTogglesAt + 2 * 8, 0);
        if (c.boxBroken) setValueAt<double>(variant, section + viewTogglesAt + 20, 50.0);
        putBytes(file, variant);
        ASSERT_TRUE(readModelFile(file.c_str()));
        EXPECT_EQ(pendingGridBoxStored, c.markKept);
        std::memcpy(gridBox, fitted, sizeof gridBox);
        // Applied with the view only: the hide switches alone leave the grid.
        EXPECT_TRUE(modelViewPending);
        applyPendingModelView(false);
        EXPECT_EQ(std::memcmp(gridBox, fitted, sizeof gridBox), 0);
        ASSERT_TRUE(readModelFile(file.c_str()));
        ViewState.baseScale = 16;
        EXPECT_TRUE(applyPendingModelView());
        for (int row = 0; row < 3; ++row)
            for (int k = 0; k < 3; ++k) EXPECT_EQ(gridBox[row][k], c.expected[row][k]) << row << "," << k;
        EXPECT_EQ(ViewState.baseScale, c.baseScale);
        EXPECT_EQ(ViewState.mainScale, ViewState.zoom * c.baseScale);
    }
    std::memset(gridBox, 0, sizeof gridBox);
}

// A view with a zoom, orientation or pan that is no number, or taken without a window,
// opens the model all the same and leaves the view as it is.
TEST_F(StoredViewFile, AnUnsoundStoredViewLeavesTheViewAsItIs) {
    buildModel();
    std::string file = path("unsound.mtr");
    ASSERT_TRUE(writeTo(file));
    std::string good = bytesOf(file);
    // The view of a window of 800 by 600 pixels.
    setValueAt<int16_t>(good, (size_t)slotOf(good, slotViewState) + 130, 800);
    setValueAt<int16_t>(good, (size_t)slotOf(good, slotViewState) + 132, 600);
    putBytes(file, good);
    resetView();
    ASSERT_TRUE(readModelFile(file.c_str()));
    EXPECT_TRUE(applyPendingModelView());
    const std::pair<const char*, size_t> damages[] = {{"zoom", 82}, {"orientation", 10}, {"pan", 114}, {"window", 130}};
    for (const auto& [what, offset] : damages) {
        SCOPED_TRACE(what);
        std::string bytes = good;
        if (offset == 130) setValueAt<int16_t>(bytes, (size_t)slotOf(bytes, slotViewState) + offset, 0);
        else setValueAt<double>(bytes, (size_t)slotOf(bytes, slotViewState) + offset, std::nan(""));
        putBytes(file, bytes);
        resetView();
        ASSERT_TRUE(readModelFile(file.c_str()));
        EXPECT_FALSE(applyPendingModelView());
        EXPECT_EQ(ViewState.zoom, 1.0);
        EXPECT_TRUE(std::isfinite(ViewState.panOffset[0]));
    }
}

// Save Updated View writes the view into the saved file in place. When the model has
// other objects than the file, only the view's fixed head is written: display bytes of
// another length would run over the sections behind them.
TEST_F(StoredViewFile, SaveUpdatedViewRewritesTheViewInPlaceAndNothingBehindIt) {
    buildModel();
    std::string file = path("updated.mtr");
    ASSERT_TRUE(saveModelToPath(file.c_str()));
    const std::string saved = bytesOf(file);
    const size_t at = (size_t)slotOf(saved, slotViewState);
    auto changedRange = [&](const std::string& now) {
        EXPECT_EQ(now.size(), saved.size());
        size_t first = 0, last = 0;
        for (size_t i = 0; i < now.size() && i < saved.size(); i++)
            if (now[i] != saved[i]) last = i + 1, first = first ? first : i + 1;
        return std::make_pair(first ? first - 1 : 0, last);
    };

    turnZoomAndHide();
    saveUpdatedView();
    std::string updated = bytesOf(file);
    auto [first, last] = changedRange(updated);
    EXPECT_GE(first, at);
    EXPECT_LE(last, at + viewTogglesAt);
    EXPECT_EQ(valueAt<double>(updated, at + 82), 2.5);
    EXPECT_EQ(updated[at + viewDisplayBytesAt + 4], 0);   // the first surface mesh hidden

    point(9, 9, 9);
    modelTables.surfaceMeshTable[0]->visible = 1;
    ViewState.zoom = 6;
    saveUpdatedView();
    std::string again = bytesOf(file);
    EXPECT_EQ(again.size(), saved.size());
    EXPECT_EQ(valueAt<double>(again, at + 82), 6.0);
    EXPECT_EQ(again.substr(at + viewCountsAt), updated.substr(at + viewCountsAt));

    // The grid box goes into the toggle block the file's own counts place, whatever the
    // model holds now; the switches beside it and the sections behind stay as saved.
    const double box[3][3] = {{-3, 1, 0}, {12, 9, 4}, {2, 1, 0.5}};
    std::memcpy(gridBox, box, sizeof gridBox);
    saveUpdatedView();
    std::string boxed = bytesOf(file);
    ASSERT_EQ(boxed.size(), saved.size());
    for (int row = 0; row < 3; ++row)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(valueAt<double>(boxed, at + viewTogglesAt + 20 + 8 * (3 * row + k)), box[row][k]);
    EXPECT_EQ(valueAt<int16_t>(boxed, at + viewTogglesAt + 2 * 8), 1);
    EXPECT_EQ(boxed.substr(at + viewCountsAt, viewTogglesAt - viewCountsAt + 16),
              again.substr(at + viewCountsAt, viewTogglesAt - viewCountsAt + 16));
    EXPECT_EQ(boxed.substr(at + viewTogglesAt + 20 + 80), again.substr(at + viewTogglesAt + 20 + 80));
    std::memset(gridBox, 0, sizeof gridBox);
}

// A view read from a file of another model takes the view, not the display bytes, which
// name other objects.
TEST_F(StoredViewFile, AViewOfOtherObjectsKeepsTheDisplayBytesOfTheOpenModel) {
    buildModel();
    turnZoomAndHide();
    uint8_t* bytes = nullptr;
    int32_t length = 0;
    const StoredView saved = takeCurrentView();
    composeViewState(saved, false, &bytes, &length);
    ASSERT_NE(bytes, nullptr);
    std::string file = path("other.vie");
    putBytes(file, std::string(reinterpret_cast<char*>(bytes), (size_t)length));
    std::free(bytes);
    for (bool extraPoint : {false, true}) {
        SCOPED_TRACE(extraPoint ? "one point more" : "the same objects");
        for (int i = 0; i < 2; i++) modelTables.surfaceMeshTable[i]->visible = 1;
        if (extraPoint) point(9, 9, 9);
        FILE* in = fopen(file.c_str(), "rb");
        ASSERT_NE(in, nullptr);
        StoredView read;
        EXPECT_TRUE(readViewStateFrom(in, false, &read));
        fclose(in);
        expectSameView(read, saved);
        EXPECT_EQ(displayBytes()[4], extraPoint ? 1 : 0);
    }
}

// The material axes of a set go to their own section, by table and position, and come
// back with that set only; a model without any writes no section, and its file read over
// a model with axes leaves none behind; a record naming a
// set the file does not hold, or a count beyond the data, refuses the file.
TEST_F(ModelFile, MaterialAxesOfASetRoundTripInTheirOwnSection) {
    buildModel();
    std::string plain = path("no-axes.mtr");
    ASSERT_TRUE(writeTo(plain));
    EXPECT_EQ(slotOf(bytesOf(plain), slotMaterialAxes), 0);

    ASSERT_GE(attributeSetTables.propertySetCount, 2);
    const double axes[6] = {0.6, -0.8, 0.0, 1e99, 0.25, -3.5};
    std::memcpy(attributeSetTables.propertySetTable[1]->materialLocalAxes, axes, sizeof axes);
    std::string file = path("axes.mtr");
    ASSERT_TRUE(writeTo(file));
    const std::string bytes = bytesOf(file);
    const size_t at = (size_t)slotOf(bytes, slotMaterialAxes);
    ASSERT_GT(at, 920u);
    EXPECT_EQ(wordAt(bytes, at), 1);
    EXPECT_EQ(wordAt(bytes, at + 4), 0);
    EXPECT_EQ(wordAt(bytes, at + 8), 1);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(valueAt<double>(bytes, at + 12 + 8 * i), axes[i]) << i;

    clearModelTables();
    resetModelFileState();
    {
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(readModelFile(file.c_str()));
        EXPECT_TRUE(boxes.boxes().empty());
    }
    for (int32_t s = 0; s < attributeSetTables.propertySetCount; ++s)
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(attributeSetTables.propertySetTable[s]->materialLocalAxes[i], s == 1 ? axes[i] : 0.0) << s;
    // The file without the section, read over the model with axes: none are left over.
    {
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(readModelFile(plain.c_str()));
        EXPECT_TRUE(boxes.boxes().empty());
    }
    ASSERT_GE(attributeSetTables.propertySetCount, 2);
    for (int32_t s = 0; s < attributeSetTables.propertySetCount; ++s)
        for (int i = 0; i < 6; ++i) EXPECT_EQ(attributeSetTables.propertySetTable[s]->materialLocalAxes[i], 0.0) << s;

    const struct {
        const char* name;
        size_t offset;
        int32_t word;
    } damages[] = {
        {"set beyond the table", 8, 99}, {"negative set", 8, -1}, {"third table", 4, 2}, {"count beyond the data", 0, 1 << 28},
        {"negative count", 0, -1},
    };
    for (const auto& d : damages) {
        SCOPED_TRACE(d.name);
        std::string bad = bytes;
        setWord(bad, at + d.offset, d.word);
        std::string damaged = path("bad-axes.mtr");
        putBytes(damaged, bad);
        AnsweredMessageBoxes boxes;
        EXPECT_FALSE(readModelFile(damaged.c_str()));
    }
}

// The five custom views go into a block of 660 bytes behind the view section and come
// back exact, in either byte order, and a save of the read file gives the same bytes; a
// model without one writes no block, and a file without it opens with empty slots and no
// message. A block cut short, or holding no view, refuses the file with the reader's
// notice and leaves the open model's slots as they were.
TEST_F(ModelFile, CustomViewsComeBackExactFromTheirBlock) {
    buildModel();
    std::string plain = path("no-views.mtr");
    ASSERT_TRUE(writeTo(plain));
    EXPECT_EQ(slotOf(bytesOf(plain), slotCustomViews), 0);
    for (int k = 0; k < customViewSlotCount; ++k) {
        CustomViewSlot& v = modelFileState.customViews[k];
        v.used = k != 3;
        v.kind = (int16_t)(k % 2);
        v.zoom = 1.0 / (k + 3);
        v.scale = 17.25 * (k + 1) + 1e-13;
        for (int i = 0; i < 3; ++i) v.angles[i] = 10.1 * k - 7.3 * i + 1.0 / 3;
        v.pans[0] = -123.456 * k, v.pans[1] = std::sqrt(2.0) * (k + 1);
        for (int i = 0; i < 9; ++i) v.orientation[i / 3][i % 3] = std::sin(0.37 * i + k);
    }
    CustomViewSlot stored[customViewSlotCount];
    std::memcpy(stored, modelFileState.customViews, sizeof stored);
    auto sameSlots = [](const CustomViewSlot* a, const CustomViewSlot* b) {
        for (int k = 0; k < customViewSlotCount; ++k) {
            if (a[k].used != b[k].used || a[k].kind != b[k].kind || a[k].zoom != b[k].zoom || a[k].scale != b[k].scale)
                return false;
            if (std::memcmp(a[k].angles, b[k].angles, sizeof a[k].angles) || std::memcmp(a[k].pans, b[k].pans, sizeof a[k].pans) ||
                std::memcmp(a[k].orientation, b[k].orientation, sizeof a[k].orientation))
                return false;
        }
        return true;
    };
    for (bool swapped : {false, true}) {
        SCOPED_TRACE(swapped ? "other byte order" : "machine order");
        std::string file = path(swapped ? "views-swapped.mtr" : "views.mtr");
        writeOtherByteOrder = swapped;
        ASSERT_TRUE(writeTo(file));
        writeOtherByteOrder = false;
        const std::string first = bytesOf(file);
        if (!swapped) {
            const int64_t at = slotOf(first, slotCustomViews);
            ASSERT_GT(at, slotOf(first, slotViewState));
            EXPECT_EQ(slotOf(first, slotResultArea) - at, customViewBlockBytes);
        }
        clearModelTables();
        resetModelFileState();
        {
            AnsweredMessageBoxes boxes;
            ASSERT_TRUE(readModelFile(file.c_str()));
            EXPECT_TRUE(boxes.boxes().empty());
        }
        EXPECT_TRUE(sameSlots(modelFileState.customViews, stored));
        writeOtherByteOrder = modelFileState.modelFileByteSwap;
        std::string again = path("views-again.mtr");
        ASSERT_TRUE(writeTo(again));
        writeOtherByteOrder = false;
        EXPECT_EQ(withoutSaveTime(bytesOf(again)), withoutSaveTime(first));
    }
    {
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(readModelFile(plain.c_str()));
        EXPECT_TRUE(boxes.boxes().empty());
        for (const CustomViewSlot& v : modelFileState.customViews) EXPECT_EQ(v.used, 0);
    }

    std::string file = path("views.mtr");
    ASSERT_TRUE(readModelFile(file.c_str()));
    const std::string bytes = bytesOf(file);
    const size_t at = (size_t)slotOf(bytes, slotCustomViews);
    struct Damage {
        const char* what;
        void (*apply)(std::string& b, size_t at);
    };
    const Damage damages[] = {
        {"cut inside the block", [](std::string& b, size_t at) { b.resize(at + 300); }},
        {"block running past the sections",
         [](std::string& b, size_t at) { setSlot(b, slotCustomViews, (int64_t)at + 100); }},
        {"used flag neither 0 nor 1", [](std::string& b, size_t at) { setValueAt<int16_t>(b, at + 2, 7); }},
        {"zoom of no view",
         [](std::string& b, size_t at) { setValueAt<double>(b, at + 20 + 8, 0.0); }},
        {"angle not a number",
         [](std::string& b, size_t at) { setValueAt<double>(b, at + 100, std::nan("")); }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        std::string bad = bytes;
        d.apply(bad, at);
        std::string damaged = path("bad-views.mtr");
        putBytes(damaged, bad);
        AnsweredMessageBoxes boxes;
        EXPECT_FALSE(readModelFile(damaged.c_str()));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, damagedHeaderMessage);
        EXPECT_TRUE(sameSlots(modelFileState.customViews, stored));
    }
}

// The property sets of another model file are skimmed for their element types, in table
// order, with the open model untouched and nothing shown; a file cut inside its sets, or
// with a set whose head cannot be, gives none.
TEST_F(ModelFile, SkimmingAnotherModelsSetsGivesTheirTypesInOrder) {
    propertySet(elementPlaneStrain);
    propertySet(elementFrame2d)->sectionShape = 2;
    propertySet(elementSpring)->directionCode = springAlongY;
    std::string other = path("other.mtr");
    ASSERT_TRUE(writeTo(other));
    const std::string bytes = bytesOf(other);
    clearModelTables();
    resetModelFileState();
    buildModel();
    auto openModel = [] {
        std::string types;
        for (int32_t i = 0; i < attributeSetTables.propertySetCount; ++i)
            types += std::to_string(attributeSetTables.propertySetTable[i]->elementType) + " ";
        return dumpModel() + types;
    };
    const std::string before = openModel();
    const ModelFileState keptState = modelFileState;
    {
        AnsweredMessageBoxes boxes;
        FILE* file = fopen(other.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        std::vector<int16_t> types;
        EXPECT_TRUE(skimForeignPropertySets(file, &types));
        fclose(file);
        EXPECT_EQ(types, (std::vector<int16_t>{elementPlaneStrain, elementFrame2d, elementSpring}));
        EXPECT_TRUE(boxes.boxes().empty());
    }
    EXPECT_EQ(openModel(), before);
    EXPECT_EQ(std::memcmp(modelFileState.modelSectionDirectory, keptState.modelSectionDirectory,
                          sizeof keptState.modelSectionDirectory), 0);

    const size_t sets = (size_t)slotOf(bytes, slotPropertySets);
    std::string cut = bytes.substr(0, sets + 60);
    std::string badHead = bytes;
    setValueAt<int16_t>(badHead, sets + 4 + (size_t)wordAt(bytes, sets), 31);   // value count past the list
    for (const std::string* damaged : {&cut, &badHead}) {
        SCOPED_TRACE(damaged == &cut ? "cut inside a set" : "value count past the list");
        std::string file = path("other-damaged.mtr");
        putBytes(file, *damaged);
        FILE* in = fopen(file.c_str(), "rb");
        ASSERT_NE(in, nullptr);
        std::vector<int16_t> types = {1};
        EXPECT_FALSE(skimForeignPropertySets(in, &types));
        fclose(in);
        EXPECT_TRUE(types.empty());
        EXPECT_EQ(openModel(), before);
    }
}

// Another model's nodes and analysis elements, read through the reader and dropped: its
// coordinates, each element's nodes by position and its set's type, the open model as it
// was. A file cut inside its elements gives none.
TEST_F(ModelFile, SkimmingAnotherModelsMeshGivesItsNodesAndElements) {
    buildModel();
    std::string other = path("other-mesh.mtr");
    ASSERT_TRUE(writeTo(other));
    const std::string bytes = bytesOf(other);
    ASSERT_GT(modelTables.nodeCount, 0);
    ASSERT_GT(modelTables.elementCount, 0);
    std::vector<double> coordinates;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        modelTables.nodeTable[i]->index = i;
        coordinates.insert(coordinates.end(), modelTables.nodeTable[i]->coordinates, modelTables.nodeTable[i]->coordinates + 3);
    }
    std::vector<int32_t> elementNodes;
    std::vector<int16_t> types;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        for (int32_t k = 0; k < element->nodeCount; ++k) elementNodes.push_back(element->nodes[k]->index);
        types.push_back(element->propertySet ? element->propertySet->elementType : (int16_t)-1);
    }
    const std::string before = dumpModel();
    {
        AnsweredMessageBoxes boxes;
        FILE* file = fopen(other.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        ForeignMesh mesh;
        EXPECT_TRUE(skimForeignMesh(file, &mesh));
        fclose(file);
        EXPECT_EQ(mesh.coordinates, coordinates);
        EXPECT_EQ(mesh.elementNodes, elementNodes);
        EXPECT_EQ(mesh.elementTypes, types);
        EXPECT_EQ(mesh.elementCount(), modelTables.elementCount);
        EXPECT_TRUE(boxes.boxes().empty());
    }
    EXPECT_EQ(dumpModel(), before);

    // The first element's first node named past the nodes: refused, none kept.
    {
        std::string damaged = bytes;
        const size_t at = (size_t)slotOf(bytes, slotElements) + 2 * elementRecordWords;
        damaged.replace(at, 4, std::string(4, '\x7f'));
        const std::string name = path("other-mesh-past.mtr");
        putBytes(name, damaged);
        FILE* in = fopen(name.c_str(), "rb");
        ASSERT_NE(in, nullptr);
        ForeignMesh mesh;
        AnsweredMessageBoxes boxes;
        EXPECT_FALSE(skimForeignMesh(in, &mesh));
        fclose(in);
        EXPECT_EQ(mesh.elementCount(), 0);
        EXPECT_TRUE(mesh.coordinates.empty());
    }
    EXPECT_EQ(dumpModel(), before);

    const std::string cut = bytes.substr(0, (size_t)slotOf(bytes, slotElements) + 10);
    std::string file = path("other-mesh-cut.mtr");
    putBytes(file, cut);
    FILE* in = fopen(file.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    ForeignMesh mesh;
    mesh.coordinates = {1, 2, 3};
    AnsweredMessageBoxes boxes;
    EXPECT_FALSE(skimForeignMesh(in, &mesh));
    fclose(in);
    EXPECT_TRUE(mesh.coordinates.empty());
    EXPECT_EQ(mesh.elementCount(), 0);
    EXPECT_EQ(dumpModel(), before);
}

// Hertz spring sets keep their direction in a section of their own, by table and
// position, in either byte order; a save of the read file gives the same bytes. A file
// without the section (an earlier build) reads them along the normal, as before; a
// record that names no Hertz set, or no direction, refuses the file with the open model
// kept.
TEST_F(ModelFile, HertzSpringSetsComeBackAlongTheirDirection) {
    buildModel();
    analysisSettings.dynamic = 1;
    PropertySet* tangent = propertySet(elementHertzSpring);
    tangent->directionCode = springAlongTangent;
    PropertySet* upright = propertySet(elementHertzSpring);
    upright->directionCode = springAlongZ;
    propertySet(elementSpring)->directionCode = springAlongX;
    const int32_t count = attributeSetTables.propertySetCount;
    auto directions = [] {
        std::string d;
        for (int32_t i = 0; i < attributeSetTables.propertySetCount; ++i)
            d += std::to_string(attributeSetTables.propertySetTable[i]->directionCode) + " ";
        return d;
    };
    const std::string expected = directions();
    for (bool swapped : {false, true}) {
        SCOPED_TRACE(swapped ? "other byte order" : "machine order");
        std::string file = path(swapped ? "hertz-swapped.mtr" : "hertz.mtr");
        writeOtherByteOrder = swapped;
        ASSERT_TRUE(writeTo(file));
        writeOtherByteOrder = false;
        const std::string first = bytesOf(file);
        clearModelTables();
        resetModelFileState();
        {
            AnsweredMessageBoxes boxes;
            ASSERT_TRUE(readModelFile(file.c_str()));
            EXPECT_TRUE(boxes.boxes().empty());
        }
        ASSERT_EQ(attributeSetTables.propertySetCount, count);
        EXPECT_EQ(directions(), expected);
        EXPECT_EQ(attributeSetTables.propertySetTable[count - 3]->directionCode, springAlongTangent);
        EXPECT_EQ(attributeSetTables.propertySetTable[count - 2]->directionCode, springAlongZ);
        writeOtherByteOrder = modelFileState.modelFileByteSwap;
        std::string again = path("hertz-again.mtr");
        ASSERT_TRUE(writeTo(again));
        writeOtherByteOrder = false;
        EXPECT_EQ(withoutSaveTime(bytesOf(again)), withoutSaveTime(first));
    }

    std::string file = path("hertz.mtr");
    const std::string bytes = bytesOf(file);
    const size_t at = (size_t)slotOf(bytes, slotHertzSpringDirections);
    ASSERT_GT(at, 920u);
    EXPECT_EQ(wordAt(bytes, at), 2);
    // A file of an earlier build: no section, the springs along the normal.
    {
        std::string earlier = bytes;
        setSlot(earlier, slotHertzSpringDirections, 0);
        std::string old = path("hertz-earlier.mtr");
        putBytes(old, earlier);
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(readModelFile(old.c_str()));
        EXPECT_TRUE(boxes.boxes().empty());
        EXPECT_EQ(attributeSetTables.propertySetTable[count - 3]->directionCode, springAlongNormal);
        EXPECT_EQ(attributeSetTables.propertySetTable[count - 2]->directionCode, springAlongNormal);
        EXPECT_EQ(attributeSetTables.propertySetTable[count - 1]->directionCode, springAlongX);
    }
    ASSERT_TRUE(readModelFile(file.c_str()));
    const std::string open = directions();
    const struct {
        const char* what;
        size_t offset;
        int32_t value;
        bool asShort;
    } damages[] = {
        {"count beyond the data", 0, 1 << 28, false}, {"negative count", 0, -1, false},
        {"third table", 4, 2, false},                {"set beyond the table", 8, 99, false},
        {"a set that is no Hertz spring", 8, 0, false}, {"direction past Z", 12, 5, true},
        {"negative direction", 12, -1, true},
    };
    for (const auto& d : damages) {
        SCOPED_TRACE(d.what);
        std::string bad = bytes;
        if (d.asShort) setValueAt<int16_t>(bad, at + d.offset, (int16_t)d.value);
        else setWord(bad, at + d.offset, d.value);
        std::string damaged = path("bad-hertz.mtr");
        putBytes(damaged, bad);
        AnsweredMessageBoxes boxes;
        EXPECT_FALSE(readModelFile(damaged.c_str()));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, damagedHeaderMessage);
        EXPECT_EQ(directions(), open);
        EXPECT_EQ(bytesOf(file), bytes);
    }
    analysisSettings.dynamic = 0;
}

// A cylinder (here a cone) and a torus keep only their two points and radii in the file:
// reopened, each takes its axis again, the unit vector from the first point to the
// second, and the cylinder its height, their distance, as the tools gave them.
TEST_F(ModelFile, ACylinderAndATorusComeBackWithTheAxisAndHeightOfTheirTwoPoints) {
    buildModel();
    ASSERT_GE(modelTables.pointCount, 3);
    ModelPoint* const* points = modelTables.pointTable;
    double a[3], b[3], c[3];
    std::memcpy(a, points[0]->coordinates, sizeof a);
    std::memcpy(b, points[1]->coordinates, sizeof b);
    std::memcpy(c, points[2]->coordinates, sizeof c);
    const double ab = std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) + (b[2] - a[2]) * (b[2] - a[2]));
    const double bc = std::sqrt((c[0] - b[0]) * (c[0] - b[0]) + (c[1] - b[1]) * (c[1] - b[1]) + (c[2] - b[2]) * (c[2] - b[2]));
    ASSERT_GT(ab, 0.0);
    ASSERT_GT(bc, 0.0);
    const int16_t kinds[2] = {primitiveCylinder, primitiveTorus};
    ModelPoint* ends[2][2] = {{points[0], points[1]}, {points[1], points[2]}};
    for (int i = 0; i < 2; i++) {
        SurfacePrimitive* p = createSurfacePrimitiveRecord();
        p->kind = kinds[i];
        p->firstPoint = ends[i][0], p->secondPoint = ends[i][1];
        p->radius1 = 0.75, p->radius2 = 0.25;
        appendSurfacePrimitive(p);
    }
    const int32_t first = modelTables.surfacePrimitiveCount - 2;
    std::string file = path("cone-and-torus.mtr");
    ASSERT_TRUE(writeTo(file));
    clearModelTables();
    resetModelFileState();
    AnsweredMessageBoxes boxes;
    ASSERT_TRUE(readModelFile(file.c_str()));
    EXPECT_TRUE(boxes.boxes().empty());
    ASSERT_EQ(modelTables.surfacePrimitiveCount, first + 2);
    const SurfacePrimitive* cone = modelTables.surfacePrimitiveTable[first];
    const SurfacePrimitive* torus = modelTables.surfacePrimitiveTable[first + 1];
    ASSERT_EQ(cone->kind, primitiveCylinder);
    ASSERT_EQ(torus->kind, primitiveTorus);
    EXPECT_NEAR(cone->height, ab, 1e-14 * ab);
    for (int k = 0; k < 3; k++) {
        EXPECT_NEAR(cone->axis[k], (b[k] - a[k]) / ab, 1e-14) << k;
        EXPECT_NEAR(torus->axis[k], (c[k] - b[k]) / bc, 1e-14) << k;
    }
    EXPECT_EQ(cone->radius1, 0.75);
    EXPECT_EQ(torus->radius2, 0.25);
}

}  // namespace
