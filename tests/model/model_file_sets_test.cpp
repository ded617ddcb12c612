// The attribute sets of the model file: load sets of every target kind and definition
// form, load combinations, local axis sets with the objects that carry them, and
// property sets with every option byte and conditional block. Saved in either byte
// order and reopened, each set comes back field by field; damaged sections are refused
// with the open model kept.
#include "tests/model/model_file_fixture.h"
#include "tests/model/freeform_section_bytes.h"

#include "attributes/records/freeform_sections.h"
#include "attributes/records/load_combinations.h"
#include "geometry/geometry_kinds.h"
#include "model/model_tables.h"
#include "attributes/records/loads.h"
#include "attributes/records/local_axis_sets.h"
#include "attributes/records/property_set_records.h"
#include "model/model_file_layout.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

class ModelFileSets : public ModelFileTest {
protected:
    static LoadSet* loadSet(const char* name, int16_t kind, int16_t objectKind, std::initializer_list<void*> objects) {
        LoadSet* set = appendLoadSet();
        std::snprintf(set->name, sizeof set->name, "%s", name);
        set->loadKind = kind;
        set->objectKind = objectKind;
        set->dynamicState = loadStatic;
        freeStepTable(set);
        for (void* object : objects) appendLoadSetObject(set, object);
        return set;
    }

    // buildModel with a load set on every kind of target, in each definition form, two
    // combinations, two local axis sets carried by an element, a curve, a surface and a
    // volume, and property sets that use every conditional block.
    void buildEverySet() {
        buildModel();
        // A static model: dynamic and transient runs open with load combinations off.
        analysisSettings.dynamic = 0;
        StoredAnalysisSettings& stored = modelFileState.storedAnalysisSettings;
        std::memset(stored.dynamicWords, 0, sizeof stored.dynamicWords);
        std::memset(stored.dynamicReals, 0, sizeof stored.dynamicReals);
        stored.dynamicWords[8] = 1;
        freeStoredAnalysisTables();
        modelFileState.analysisOptionFlags[12] = modelFileState.analysisOptionFlags[13] = 0;
        Curve* edge = modelTables.curveTable[0];
        Curve* rope = modelTables.curveTable[1];
        SurfaceMesh* sheet = modelTables.surfaceMeshTable[0];
        SurfaceMesh* flap = modelTables.surfaceMeshTable[1];
        VolumeMesh* block = modelTables.volumeMeshTable[0];

        LoadSet* force = loadSet("Point", loadNodalForce, loadObjectNodes,
                                 {modelTables.nodeTable[4], modelTables.nodeTable[12]});
        force->direction = loadDirectionY;
        force->values[0] = -12.5;
        force->values[3] = 7;
        force->timeSeriesScale = 0.75;
        force->loadClass = 3;
        force->projectedArea = 1;
        force->arrowTowardObject = 0;
        LoadSet* line = loadSet("Line", loadLinearPart, loadObjectCurves, {rope, edge});
        line->locationMode = 1;
        for (int k = 0; k < 4; k++) line->values[k] = k + 0.5;
        LoadSet* corners = loadSet("Corners", loadBilinear, loadObjectSurfaces, {flap, sheet});
        allocateCornerPoints(corners);
        corners->cornerPoints->defined[1] = corners->cornerPoints->defined[3] = 1;
        corners->cornerPoints->points[1][2] = -4;
        corners->cornerPoints->points[3][0] = 2.25;
        loadSet("Weight", loadBodyForce, loadObjectVolumes, {block})->values[0] = 9.5;
        loadSet("Patch", loadUniform, loadObjectEntities, {modelTables.surfacePrimitiveTable[1]})->direction =
            loadNormalToSurface;
        // The second segment of the first chain holds the chain's element 1.
        loadSet("Member", loadUniformMoment, loadObjectLineElements, {edge->next->lineElements[0], edge->lineElements[0]});
        loadSet("Faces", loadUniform, loadObjectSurfaceElements, {sheet->elements[3], flap->elements[0]});
        loadSet("Cells", loadThermal, loadObjectVolumeElements, {block->elements[0]});
        LoadSet* harmonic = loadSet("Shaker", loadPointForce, loadObjectNodes, {modelTables.nodeTable[2]});
        harmonic->dynamicState = loadHarmonic;
        harmonic->harmonicStart = 0.5, harmonic->harmonicEnd = 20, harmonic->harmonicDelay = 0.125;
        harmonic->harmonicFrequency = 3;
        for (int k = 0; k < 4; k++) harmonic->values[k] = harmonic->harmonicAmplitudes[k] = 10 * k + 1;
        LoadSet* history = loadSet("History", loadNodalForce, loadObjectNodes, {modelTables.nodeTable[1]});
        history->dynamicState = loadTransient;
        allocateStepTable(history);
        LoadStepTable* table = history->stepTable;
        table->times = reallocateArray(table->times, 3);
        table->rows = static_cast<double(*)[4]>(reallocateBlock(table->rows, 3, 32));
        table->stepCount = 3;
        for (int r = 0; r < 3; r++) {
            table->times[r] = 0.5 * r;
            for (int k = 0; k < 4; k++) table->rows[r][k] = r * 10 + k;
        }
        loadCurrentStepValues(history);
        LoadCombination* general = addLoadCombination();
        LoadCombination* other = addLoadCombination();
        std::snprintf(other->name, sizeof other->name, "Uplift");
        for (int k = 0; k < attributeSetTables.loadSetCount; k++) {
            general->loadSetFactors[k] = 1 + k * 0.25;
            other->loadSetUsed[k] = k % 2;
            other->loadSetFactors[k] = -k;
        }
        attributeSetTables.loadCombinationsOn = 1;

        LocalAxisSet* radial = allocateLocalAxisSet();
        radial->kind = localAxisVolume, radial->arrangement = localAxisRadial, radial->axisSelector = 1;
        radial->complete = radial->axisADefined = 1;
        radial->reservedWord = 6;
        radial->axisA[1][0] = 2.5, radial->axisB[0][2] = -1.25;
        LocalAxisSet* tilted = allocateLocalAxisSet();
        std::snprintf(tilted->name, sizeof tilted->name, "Tilted");
        tilted->reversed = tilted->axisBDefined = 1;
        tilted->axisB[1][1] = 4;
        sheet->elements[1]->localAxisSet = tilted;
        edge->localAxisSet = radial;
        flap->localAxisSet = tilted;
        block->localAxisSet = radial;

        // Option bytes and blocks: an orthotropic plane strain set; a frame set with a
        // section, relation tables, section names, section parts, taper and item links;
        // a slip bar pair; a spring; a set of named values.
        PropertySet* layered = propertySet(elementPlaneStrain, 1);
        std::snprintf(layered->name, sizeof layered->name, "Layered");
        layered->choiceFlag = 0;
        layered->itemCount = 8;
        PropertyParameters& p = layered->parameters;
        p.modulusX[0] = 1000, p.modulusY[0] = 500, p.poissonXY[0] = 0.25, p.shearModulusXY[0] = 300;
        layered->optionFlagA = 1, layered->drainageFlag = 1;
        layered->colour[0] = 200, layered->colour[1] = 200, layered->colour[2] = 200;
        PropertySet* beam = attributeSetTables.propertySetTable[2];
        beam->sectionShape = 4;
        for (int k = 0; k < 6; k++) beam->sectionValues[k] = k + 0.125;
        beam->seventhSectionValue = 99;
        beam->directionCode = 3;
        beam->relationKind = 2, beam->relationCount = 2;
        beam->relationCurves[1].pointCount = 3;
        for (int k = 0; k < 3; k++) beam->relationCurves[1].points[k][0] = k, beam->relationCurves[1].points[k][1] = -k;
        beam->sectionMode = 1;
        std::snprintf(beam->sectionNames[2], sectionNameLength, "HEB 300");
        beam->sectionPartCount = 2;
        beam->sectionPartsSwitch = 1;
        beam->sectionParts = allocateZeroedBlock(2, 48);
        double* part = static_cast<double*>(beam->sectionParts);
        part[6 + 1] = 3.5;   // second part, first value
        *reinterpret_cast<int16_t*>(part + 6) = 7;   // second part, its code
        for (int k = 0; k < 4; k++) beam->taperingFactors[k] = 1 + k;
        beam->linksInUse = 1;
        beam->itemFunctionLinks[4].words[0] = 2, beam->itemFunctionLinks[4].words[2] = 2;
        beam->itemFunctionLinks[4].values[1] = 0.375;
        beam->sectionForceUnit = 2, beam->sectionLengthUnit = 5;
        PropertySet* slip = propertySet(elementSlipBar, 1);
        PropertySet* bar = propertySet(elementSlipBar, 1);
        slip->annexedSet = bar, bar->annexedSet = slip;
        propertySet(elementSpring, 1)->directionCode = 2;
        PropertySet* named = propertySet(elementPlaneStress, 30);
        named->itemCount = 2;
        for (int v = 0; v < 2; v++) {
            named->namedValueNames[v] = allocateArray<char>(8);
            std::snprintf(named->namedValueNames[v], 8, "x*%d", v + 2);
        }
    }
};

// Every field of the sets, references as table positions, written from the records.
std::string dumpSets() {
    std::ostringstream out;
    out.precision(17);
    auto positionOf = [](const void* object, int16_t kind) -> std::string {
        auto find = [&](void* const* table, int32_t n) {
            for (int32_t i = 0; i < n; i++)
                if (table[i] == object) return std::to_string(i);
            return std::string("?");
        };
        switch (kind) {
        case loadObjectCurves: return find((void* const*)modelTables.curveTable, modelTables.curveCount);
        case loadObjectSurfaces: return find((void* const*)modelTables.surfaceMeshTable, modelTables.surfaceMeshCount);
        case loadObjectVolumes: return find((void* const*)modelTables.volumeMeshTable, modelTables.volumeMeshCount);
        case loadObjectNodes: return find((void* const*)modelTables.nodeTable, modelTables.nodeCount);
        case loadObjectEntities:
            return find((void* const*)modelTables.surfacePrimitiveTable, modelTables.surfacePrimitiveCount);
        default: {
            // An element: its owner and place.
            const Element* e = static_cast<const Element*>(object);
            for (int c = 0; c < modelTables.curveCount; c++) {
                int at = 0;
                for (const Curve* s = modelTables.curveTable[c]; s; s = s->next)
                    for (int i = 0; i < s->lineElementCount; i++, at++)
                        if (s->lineElements[i] == e) return "c" + std::to_string(c) + ":" + std::to_string(at);
            }
            for (int m = 0; m < modelTables.surfaceMeshCount; m++)
                for (int i = 0; i < modelTables.surfaceMeshTable[m]->elementCount; i++)
                    if (modelTables.surfaceMeshTable[m]->elements[i] == e) return "s" + std::to_string(m) + ":" + std::to_string(i);
            for (int v = 0; v < modelTables.volumeMeshCount; v++)
                for (int i = 0; i < modelTables.volumeMeshTable[v]->elementCount; i++)
                    if (modelTables.volumeMeshTable[v]->elements[i] == e) return "v" + std::to_string(v) + ":" + std::to_string(i);
            return "?";
        }
        }
    };
    for (int i = 0; i < attributeSetTables.loadSetCount; i++) {
        const LoadSet* s = attributeSetTables.loadSetTable[i];
        out << "load '" << s->name << "' k" << s->loadKind << " d" << s->direction << " m" << s->locationMode << " f"
            << s->dynamicState << " o" << s->objectKind << " c" << s->loadClass << " " << (int)s->projectedArea
            << (int)s->arrowTowardObject << " x" << s->timeSeriesScale;
        for (double v : s->values) out << " " << v;
        if (s->dynamicState == loadHarmonic) {
            out << " h" << s->harmonicStart << "," << s->harmonicEnd << "," << s->harmonicDelay << "," << s->harmonicFrequency;
            for (double v : s->harmonicAmplitudes) out << " a" << v;
        }
        if (s->stepTable)
            for (int r = 0; r < s->stepTable->stepCount; r++) {
                out << " t" << s->stepTable->times[r];
                for (double v : s->stepTable->rows[r]) out << "," << v;
            }
        if (s->cornerPoints)
            for (int k = 0; k < 4; k++)
                out << " p" << (int)s->cornerPoints->defined[k] << ":" << s->cornerPoints->points[k][0] << ","
                    << s->cornerPoints->points[k][1] << "," << s->cornerPoints->points[k][2];
        for (int k = 0; k < s->objectCount; k++) out << " @" << positionOf(s->objects[k], s->objectKind);
        out << "\n";
    }
    for (int i = 0; i < attributeSetTables.loadCombinationCount; i++) {
        const LoadCombination* c = attributeSetTables.loadCombinations[i];
        out << "combination '" << c->name << "'";
        for (int k = 0; k < c->columnCount; k++) out << " " << (int)c->loadSetUsed[k] << "x" << c->loadSetFactors[k];
        out << "\n";
    }
    out << "combinations on " << (int)attributeSetTables.loadCombinationsOn << "\n";
    for (int i = 0; i < attributeSetTables.localAxisSetCount; i++) {
        const LocalAxisSet* s = attributeSetTables.localAxisSetTable[i];
        out << "axes '" << s->name << "' " << s->kind << " " << s->arrangement << " " << s->axisSelector << " "
            << s->reservedWord << " " << (int)s->complete << (int)s->axisADefined << (int)s->axisBDefined
            << (int)s->reversed;
        for (int k = 0; k < 2; k++)
            for (int j = 0; j < 3; j++) out << " " << s->axisA[k][j] << "/" << s->axisB[k][j];
        out << "\n";
    }
    auto axes = [](const LocalAxisSet* s) { return findLocalAxisSetIndex(s); };
    for (int c = 0; c < modelTables.curveCount; c++) out << "curve axes " << axes(modelTables.curveTable[c]->localAxisSet) << "\n";
    for (int m = 0; m < modelTables.surfaceMeshCount; m++) {
        const SurfaceMesh* s = modelTables.surfaceMeshTable[m];
        out << "surface axes " << axes(s->localAxisSet);
        for (int i = 0; i < s->elementCount; i++) out << " " << axes(s->elements[i]->localAxisSet);
        out << "\n";
    }
    for (int v = 0; v < modelTables.volumeMeshCount; v++)
        out << "volume axes " << axes(modelTables.volumeMeshTable[v]->localAxisSet) << "\n";
    for (int i = 0; i < attributeSetTables.propertySetCount; i++) {
        const PropertySet* s = attributeSetTables.propertySetTable[i];
        out << "property '" << s->name << "' " << s->elementType << " " << s->materialModel << " n" << s->itemCount
            << " a" << (int)s->optionFlagA << " b" << (int)s->drainageFlag << " c" << (int)s->choiceFlag << " colour"
            << (int)s->colour[0] << "," << (int)s->colour[1] << "," << (int)s->colour[2] << " shape" << s->sectionShape
            << " dir" << s->directionCode << " units" << s->sectionForceUnit << "," << s->sectionLengthUnit << " mode"
            << s->sectionMode << " partner" << indexOfPropertySet(s->annexedSet);
        for (double v : s->sectionValues) out << " " << v;
        out << " " << s->seventhSectionValue << " rel" << s->relationKind << "," << s->relationCount;
        for (int t = 0; t < s->relationCount && t < 3; t++)
            for (int k = 0; k < s->relationCurves[t].pointCount; k++)
                out << " " << s->relationCurves[t].points[k][0] << "," << s->relationCurves[t].points[k][1];
        if (s->sectionMode == 1)
            for (const char* name : s->sectionNames) out << " '" << name << "'";
        out << " parts" << s->sectionPartCount << "," << (int)s->sectionPartsSwitch;
        for (int e = 0; e < s->sectionPartCount && s->sectionParts; e++)
            for (int k = 0; k < 6; k++) out << " " << static_cast<const double*>(s->sectionParts)[6 * e + k];
        for (double v : s->taperingFactors) out << " " << v;
        out << " links" << (int)s->linksInUse;
        for (const ItemFunctionLink& link : s->itemFunctionLinks)
            out << " " << link.words[0] << "," << link.words[2] << "," << link.values[0] << "," << link.values[1];
        for (int v = 0; v < s->itemCount && s->materialModel == 30; v++) out << " '" << s->namedValueNames[v] << "'";
        out << "\n";
    }
    return out.str();
}

TEST_F(ModelFileSets, EverySetReadsBackFieldByFieldInEitherByteOrder) {
    for (bool otherOrder : {false, true}) {
        SCOPED_TRACE(otherOrder ? "other byte order" : "machine byte order");
        clearModelTables();
        clearAllLocalAxisSets();
        clearLoadCombinations();
        resetModelFileState();
        buildEverySet();
        std::string file = path(otherOrder ? "swapped.mtr" : "native.mtr");
        writeOtherByteOrder = otherOrder;
        ASSERT_TRUE(writeTo(file));
        writeOtherByteOrder = false;
        std::string before = dumpSets() + dumpModel();
        clearModelTables();
        clearAllLocalAxisSets();
        clearLoadCombinations();
        resetModelFileState();
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(readModelFile(file.c_str()));
        EXPECT_TRUE(boxes.boxes().empty());
        EXPECT_EQ(modelFileState.modelFileByteSwap, otherOrder);
        EXPECT_EQ(dumpSets() + dumpModel(), before);
        ASSERT_EQ(attributeSetTables.loadSetCount, 10);
        EXPECT_EQ(attributeSetTables.loadCombinationCount, 2);
        // The orthotropic set keeps its option byte and so its moduli.
        const PropertySet* layered = attributeSetTables.propertySetTable[3];
        EXPECT_EQ(layered->choiceFlag, 0);
        EXPECT_EQ(layered->parameters.modulusX[0], 1000);
        EXPECT_EQ(layered->parameters.modulusY[0], 500);
        EXPECT_EQ(layered->parameters.poissonXY[0], 0.25);
    }
}

// The greenhouse edition opens a model saved in another edition with every target of
// its load sets, each first word kept as the member number besides, and saves them so
// that it reads the same sets back (element targets keep their place).
TEST_F(ModelFileSets, TheGreenhouseEditionKeepsTheTargetsOfAnotherEditionsSets) {
    const ProductVariant kept = productVariant;
    auto clearAll = [] {
        clearModelTables();
        clearAllLocalAxisSets();
        clearLoadCombinations();
        resetModelFileState();
    };
    buildEverySet();
    const std::string standard = path("standard.mtr"), greenhouse = path("greenhouse.mtr");
    ASSERT_TRUE(writeTo(standard));
    const std::string before = dumpSets();
    productVariant = variantGreenhouse;
    for (const std::string* file : {&standard, &greenhouse}) {
        SCOPED_TRACE(*file);
        clearAll();
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(readModelFile(file->c_str()));
        EXPECT_TRUE(boxes.boxes().empty());
        EXPECT_EQ(dumpSets(), before);
        const LoadSet* point = attributeSetTables.loadSetTable[0];
        ASSERT_EQ(point->objectCount, 2);
        EXPECT_EQ(point->objectNumbers[0], 4);
        EXPECT_EQ(point->objectNumbers[1], 12);
        if (file == &standard) { ASSERT_TRUE(writeTo(greenhouse)); }
    }
    productVariant = kept;
}

TEST_F(ModelFileSets, LoadSetHeadFollowsTheLayout) {
    buildModel();
    LoadSet* set = loadSet("Node load", loadNodalForce, loadObjectNodes, {modelTables.nodeTable[7]});
    set->direction = loadDirectionZ;
    set->values[0] = 4;
    std::string file = path("head.mtr");
    ASSERT_TRUE(writeTo(file));
    std::string bytes = bytesOf(file);
    int64_t at = valueAt<int64_t>(bytes, 120 + 8 * slotLoadSets);
    ASSERT_GT(at, 0);
    EXPECT_EQ(valueAt<int32_t>(bytes, 920 + 4 * 7), 1);   // summary: one load set
    EXPECT_EQ(valueAt<int32_t>(bytes, at), 10);             // "Node load" and its zero
    at += 4 + 10;
    EXPECT_EQ(valueAt<int32_t>(bytes, at + 4 * 5), loadObjectNodes);
    EXPECT_EQ(valueAt<int32_t>(bytes, at + 4 * 6), 1);
    at += 40;
    EXPECT_EQ(valueAt<double>(bytes, at), 4.0);
    at += 4 * 8 + 8;   // four magnitudes and the factor
    EXPECT_EQ(valueAt<int32_t>(bytes, at), 7);              // a node target: its index, then 0
    EXPECT_EQ(valueAt<int32_t>(bytes, at + 4), 0);
}

TEST_F(ModelFileSets, ATransientLoadSetWithoutStepsIsRefused) {
    buildModel();
    LoadSet* set = loadSet("Steps", loadNodalForce, loadObjectNodes, {modelTables.nodeTable[7]});
    set->dynamicState = loadTransient;
    allocateStepTable(set);
    std::string file = path("steps.mtr");
    ASSERT_TRUE(writeTo(file));
    std::string bytes = bytesOf(file);
    int64_t at = valueAt<int64_t>(bytes, 120 + 8 * slotLoadSets);
    ASSERT_EQ(valueAt<int32_t>(bytes, at), 6);
    size_t steps = (size_t)at + 4 + 6 + 4 * 4;
    ASSERT_EQ(valueAt<int32_t>(bytes, steps), 1);
    setValueAt<int32_t>(bytes, steps, 0);
    putBytes(file, bytes);
    AnsweredMessageBoxes boxes;
    EXPECT_FALSE(readModelFile(file.c_str()));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, damagedHeaderMessage);
}

TEST_F(ModelFileSets, TargetsThatNameNothingAreDroppedWithANotice) {
    buildModel();
    loadSet("Edge", loadUniform, loadObjectCurves, {modelTables.curveTable[1], modelTables.curveTable[0]});
    std::string file = path("targets.mtr");
    ASSERT_TRUE(writeTo(file));
    std::string bytes = bytesOf(file);
    int64_t at = valueAt<int64_t>(bytes, 120 + 8 * slotLoadSets);
    // The first target names the curve past the table's end.
    size_t target = (size_t)at + 4 + 5 + 40 + 32 + 8;
    setValueAt<int32_t>(bytes, target, 2);
    putBytes(file, bytes);
    AnsweredMessageBoxes boxes;
    ASSERT_TRUE(readModelFile(file.c_str()));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Invalid load object detected and removed.");
    ASSERT_EQ(attributeSetTables.loadSetCount, 1);
    ASSERT_EQ(attributeSetTables.loadSetTable[0]->objectCount, 1);
    EXPECT_EQ(attributeSetTables.loadSetTable[0]->objects[0], modelTables.curveTable[0]);
}

// A nodal load set that names one node twice reads with the node once; a node that only
// a load set names (no mesh lists it, as a file can say) stays through saves with its
// load, and reads back where it was.
TEST_F(ModelFileSets, ANodeNamedTwiceOrByALoadSetAloneKeepsItsLoad) {
    buildModel();
    loadSet("Node", loadNodalForce, loadObjectNodes, {modelTables.nodeTable[3], modelTables.nodeTable[4]});
    std::string file = path("twice.mtr");
    ASSERT_TRUE(writeTo(file));
    std::string bytes = bytesOf(file);
    int64_t at = valueAt<int64_t>(bytes, 120 + 8 * slotLoadSets);
    size_t target = (size_t)at + 4 + 5 + 40 + 32 + 8;
    setValueAt<int32_t>(bytes, target + 8, valueAt<int32_t>(bytes, target));
    putBytes(file, bytes);
    ASSERT_TRUE(readModelFile(file.c_str()));
    ASSERT_EQ(attributeSetTables.loadSetCount, 1);
    ASSERT_EQ(attributeSetTables.loadSetTable[0]->objectCount, 1);

    const int32_t nodes = modelTables.nodeCount;
    Node* alone = node(40, 41, 2);
    appendLoadSetObject(attributeSetTables.loadSetTable[0], alone);
    appendLoadSetObject(attributeSetTables.loadSetTable[0], alone);
    AnsweredMessageBoxes boxes;
    for (int save = 0; save < 2; save++) {
        SCOPED_TRACE(save);
        ASSERT_TRUE(saveModelToPath(file.c_str()));
        startFreshModel();
        ASSERT_TRUE(readModelFile(file.c_str()));
        ASSERT_EQ(modelTables.nodeCount, nodes + 1);
        ASSERT_EQ(attributeSetTables.loadSetCount, 1);
        const LoadSet* set = attributeSetTables.loadSetTable[0];
        ASSERT_EQ(set->objectCount, 2);
        const Node* kept = static_cast<const Node*>(set->objects[1]);
        EXPECT_EQ(kept->coordinates[0], 40);
        EXPECT_EQ(kept->coordinates[1], 41);
        EXPECT_EQ(kept->coordinates[2], 2);
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

// A set stored with a target count of 0 reads back marked as having none; a set whose
// stored targets all name nothing keeps its count of two in the file and is not marked.
TEST_F(ModelFileSets, ASetStoredWithoutTargetsReadsBackMarkedAsHavingNone) {
    buildModel();
    loadSet("Idle", loadNodalForce, loadObjectNodes, {});
    loadSet("Edge", loadUniform, loadObjectCurves, {modelTables.curveTable[1], modelTables.curveTable[0]});
    loadSet("Node", loadNodalForce, loadObjectNodes, {modelTables.nodeTable[3]});
    std::string file = path("idle.mtr");
    ASSERT_TRUE(writeTo(file));
    std::string bytes = bytesOf(file);
    int64_t at = valueAt<int64_t>(bytes, 120 + 8 * slotLoadSets);
    // Past "Idle" with no targets, both targets of "Edge" name the curve past the table.
    size_t edge = (size_t)at + 4 + 5 + 40 + 32 + 8;
    ASSERT_EQ(valueAt<int32_t>(bytes, edge + 4 + 5 + 4 * 6), 2);
    size_t targets = edge + 4 + 5 + 40 + 32 + 8;
    setValueAt<int32_t>(bytes, targets, 2);
    setValueAt<int32_t>(bytes, targets + 8, 2);
    putBytes(file, bytes);
    AnsweredMessageBoxes boxes;
    ASSERT_TRUE(readModelFile(file.c_str()));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    ASSERT_EQ(attributeSetTables.loadSetCount, 3);
    struct Expected {
        int32_t objects;
        uint8_t marked;
    };
    const Expected expected[] = {{0, 1}, {0, 0}, {1, 0}};
    for (int16_t i = 0; i < 3; i++) {
        EXPECT_EQ(attributeSetTables.loadSetTable[i]->objectCount, expected[i].objects)
            << attributeSetTables.loadSetTable[i]->name;
        EXPECT_EQ(attributeSetTables.loadSetTable[i]->noTarget, expected[i].marked)
            << attributeSetTables.loadSetTable[i]->name;
    }
}

TEST_F(ModelFileSets, DamagedSetSectionsAreRefusedAndTheOpenModelStays) {
    buildEverySet();
    std::string file = path("sets.mtr");
    ASSERT_TRUE(writeTo(file));
    const std::string good = bytesOf(file);
    std::string openModel = dumpSets() + dumpModel();
    int64_t loads = valueAt<int64_t>(good, 120 + 8 * slotLoadSets);
    int64_t axes = valueAt<int64_t>(good, 120 + 8 * slotLocalAxisSets);
    int64_t properties = valueAt<int64_t>(good, 120 + 8 * slotPropertySets);
    struct Damage {
        const char* what;
        size_t at;
        int32_t value;
        bool asShort;
        const char* message;
    };
    const Damage damages[] = {
        {"load set count past the data", 920 + 4 * 7, 1 << 28, false, damagedHeaderMessage},
        {"combination count past the table", 920 + 4 * 13, 51, false, damagedHeaderMessage},
        {"load set name longer than its field", (size_t)loads, 65, false, damagedHeaderMessage},
        {"load kind outside the kinds", (size_t)loads + 4 + 6, 18, false, damagedHeaderMessage},
        {"target count past the data", (size_t)loads + 4 + 6 + 24, 1 << 26, false, damagedHeaderMessage},
        {"local axis name longer than its field", (size_t)axes, 1000, false, damagedHeaderMessage},
        {"local axis count past the data", 920 + 4 * 68, 30000, false, damagedHeaderMessage},
        {"property value count past the list", (size_t)properties + 4 + 9, 31, true, damagedHeaderMessage},
        {"embedded bars", 920 + 4 * 21, 1, false,
         "The model holds embedded bars, which this version of the program cannot read yet."},
        {"traveling point loads past the pattern", 920 + 4 * 62, 31, false, damagedHeaderMessage},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        std::string bytes = good;
        if (d.asShort) setValueAt<int16_t>(bytes, d.at, (int16_t)d.value);
        else setValueAt<int32_t>(bytes, d.at, d.value);
        putBytes(file, bytes);
        AnsweredMessageBoxes boxes;
        EXPECT_FALSE(readModelFile(file.c_str()));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, d.message);
        EXPECT_EQ(dumpSets() + dumpModel(), openModel);
    }
    // A file cut anywhere in the set sections.
    for (int64_t end : {loads + 3, loads + 60, axes + 10}) {
        SCOPED_TRACE(end);
        std::string bytes = good.substr(0, (size_t)end);
        putBytes(file, bytes);
        AnsweredMessageBoxes boxes;
        EXPECT_FALSE(readModelFile(file.c_str()));
        EXPECT_EQ(dumpSets() + dumpModel(), openModel);
    }
}


// A T of a 0.4 x 0.1 flange on a 0.1 x 0.4 web, its lowest corner at (1, 2).
const double teeLoop[] = {1.15, 2, 1.25, 2, 1.25, 2.4, 1.4, 2.4, 1.4, 2.5, 1, 2.5, 1, 2.4, 1.15, 2.4};
const int16_t teePoints = 8;

// The polygon's area, centroid and second moments about its centroid (z, y) by the
// shoelace sums: A = sum c / 2, Qy = sum (y0 + y1) c / 6, Iz0 = sum (y0² + y0 y1 + y1²) c / 12
// with c = z0 y1 - z1 y0, and the same with z for y.
FreeformSectionConstants shoelace(const double* loop, int n, double dz, double dy) {
    double a = 0, qz = 0, qy = 0, iz = 0, iy = 0;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        const double z0 = loop[2 * i] + dz, y0 = loop[2 * i + 1] + dy, z1 = loop[2 * j] + dz, y1 = loop[2 * j + 1] + dy;
        const double c = z0 * y1 - z1 * y0;
        a += c / 2, qz += (z0 + z1) * c / 6, qy += (y0 + y1) * c / 6;
        iz += (y0 * y0 + y0 * y1 + y1 * y1) * c / 12, iy += (z0 * z0 + z0 * z1 + z1 * z1) * c / 12;
    }
    FreeformSectionConstants k = {};
    k.area = a, k.centroid[0] = qz / a, k.centroid[1] = qy / a;
    k.inertiaZ = iz - k.centroid[1] * k.centroid[1] * a, k.inertiaY = iy - k.centroid[0] * k.centroid[0] * a;
    return k;
}

PropertySet* setNamed(const char* name) {
    for (int32_t i = 0; i < attributeSetTables.propertySetCount; i++)
        if (std::strcmp(attributeSetTables.propertySetTable[i]->name, name) == 0) return attributeSetTables.propertySetTable[i];
    return nullptr;
}

// A set's freeform section goes into the file from version 207 and comes back as its loop,
// moved to its lowest corner: the constants equal the shoelace closed form of the T (A = 0.08,
// centroid 0.2 and 0.325 above that corner). Version 206 has no such block: the set reads
// back without loops and the sets behind it in place. 207 to 212 lack the curves' last two reals.
TEST_F(ModelFileSets, AFreeformSectionComesBackFromTheFileAsItsLoops) {
    const FreeformSectionConstants expected = shoelace(teeLoop, teePoints, -1, -2);
    ASSERT_NEAR(expected.area, 0.08, 1e-12);
    ASSERT_NEAR(expected.centroid[0], 0.2, 1e-12);
    ASSERT_NEAR(expected.centroid[1], 0.325, 1e-12);
    struct Case {
        int16_t version;
        bool kept;
    };
    for (const Case c : {Case{currentModelFileVersion, true}, Case{213, true}, Case{210, true}, Case{207, true},
                         Case{206, false}}) {
        SCOPED_TRACE(c.version);
        clearModelTables();
        buildModel();
        PropertySet* beam = setNamed("Beam");
        ASSERT_NE(beam, nullptr);
        beam->sectionMode = sectionModeFreeform;
        setFreeformSectionLoops(beam, 1, &teePoints, teeLoop, nullptr);
        beam->taperingFactors[3] = 0.75;
        const std::string file = path("freeform.mtr");
        writtenModelFileVersion = c.version;
        const bool written = writeTo(file);
        writtenModelFileVersion = currentModelFileVersion;
        ASSERT_TRUE(written);
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(readModelFile(file.c_str()));
        EXPECT_TRUE(boxes.boxes().empty()) << (boxes.boxes().empty() ? "" : boxes.boxes()[0].text);
        beam = setNamed("Beam");
        ASSERT_NE(beam, nullptr);
        EXPECT_EQ(beam->sectionMode, sectionModeFreeform);
        EXPECT_EQ(beam->taperingFactors[3], 0.75) << "the block behind the section";
        ASSERT_EQ(setNamed("Anchor") != nullptr, true);
        if (!c.kept) {
            EXPECT_EQ(beam->outlineCount, 0);
            continue;
        }
        ASSERT_EQ(beam->outlineCount, 1);
        ASSERT_EQ(beam->outlineSizes[0], teePoints);
        const FreeformSectionConstants read = computeOutlineProperties(beam);
        const FreeformSectionConstants loop = shoelace(freeformLoopPoints(beam, 0), teePoints, 0, 0);
        for (const FreeformSectionConstants* k : {&read, &loop}) {
            EXPECT_NEAR(k->area, expected.area, 1e-12);
            EXPECT_NEAR(k->centroid[0], expected.centroid[0], 1e-12);
            EXPECT_NEAR(k->centroid[1], expected.centroid[1], 1e-12);
            EXPECT_NEAR(k->inertiaZ, expected.inertiaZ, 1e-12 * expected.inertiaZ);
            EXPECT_NEAR(k->inertiaY, expected.inertiaY, 1e-12 * expected.inertiaY);
        }
        EXPECT_DOUBLE_EQ(beam->freeformSectionValues[1], expected.centroid[1]) << "the kept centroid";
    }
}

// Two squares of material touching at one corner, each loop starting there. Written as
// closed curves, the reader chained both into one loop; they come back as two, of area 2.
TEST_F(ModelFileSets, TwoLoopsStartingAtOneCornerComeBackAsTwo) {
    buildModel();
    PropertySet* beam = setNamed("Beam");
    ASSERT_NE(beam, nullptr);
    beam->sectionMode = sectionModeFreeform;
    const double squares[] = {0, 0, 1, 0, 1, 1, 0, 1, 0, 0, -1, 0, -1, -1, 0, -1};
    const int16_t sizes[2] = {4, 4};
    const uint8_t depths[2] = {0, 0};
    setFreeformSectionLoops(beam, 2, sizes, squares, depths);
    const std::string file = path("touching.mtr");
    ASSERT_TRUE(writeTo(file));
    ASSERT_TRUE(readModelFile(file.c_str()));
    beam = setNamed("Beam");
    ASSERT_NE(beam, nullptr);
    ASSERT_EQ(beam->outlineCount, 2);
    EXPECT_EQ(beam->outlineSizes[0], 4);
    EXPECT_EQ(beam->outlineSizes[1], 4);
    EXPECT_NEAR(computeOutlineProperties(beam).area, 2.0, 1e-12);
}

// A freeform curve of a kind no curve has, or a point number outside the section's
// points, is damage: the file is refused and the open model stays.
TEST_F(ModelFileSets, AFreeformCurveOfAnotherKindOrAStrayPointIsRefused) {
    buildModel();
    PropertySet* beam = setNamed("Beam");
    beam->sectionMode = sectionModeFreeform;
    setFreeformSectionLoops(beam, 1, &teePoints, teeLoop, nullptr);
    const std::string file = path("freeform.mtr");
    ASSERT_TRUE(writeTo(file));
    const std::string good = bytesOf(file);
    // The curve's head: polyline, nine control points, from point 0 to point 0.
    const int16_t head[4] = {curvePolyline, teePoints + 1, 0, 0};
    const size_t at = good.find(std::string(reinterpret_cast<const char*>(head), sizeof head));
    ASSERT_NE(at, std::string::npos);
    ASSERT_TRUE(readModelFile(file.c_str()));
    const std::string openModel = dumpSets() + dumpModel();
    const struct {
        const char* what;
        size_t word;
        int16_t value;
        const char* message;
    } damages[] = {
        {"a kind no curve has", 0, 5, damagedHeaderMessage},
        {"a first point past the points", 2, 1, damagedHeaderMessage},
        {"a last point below the points", 3, -1, damagedHeaderMessage},
    };
    for (const auto& d : damages) {
        SCOPED_TRACE(d.what);
        std::string bytes = good;
        setValueAt<int16_t>(bytes, at + 2 * d.word, d.value);
        putBytes(file, bytes);
        AnsweredMessageBoxes boxes;
        EXPECT_FALSE(readModelFile(file.c_str()));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, d.message);
        EXPECT_EQ(dumpSets() + dumpModel(), openModel);
    }
}


// The written file's property section with the "Beam" set's freeform block (loops as the
// writer gives them) found and put in place of the curves given, the sections behind it
// moved.
class FreeformFileCurves : public ModelFileSets {
protected:
    static constexpr double R = 0.3, pi = 3.14159265358979323846;
    // A square 1 x 1 with a square hole 0.5 x 0.5, as set loops.
    const std::vector<std::vector<std::array<double, 2>>> squares = {
        {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0.25, 0.25}, {0.25, 0.75}, {0.75, 0.75}, {0.75, 0.25}}};

    // The model with the hollow square written in the byte order and version; false when
    // the writer's block is not where the layout puts it.
    bool writeWithCurves(const std::string& file, bool otherOrder, int16_t version,
                         const std::vector<std::array<double, 2>>& points, const std::vector<SectionCurveBytes>& curves,
                         bool realsBehindEveryCurve = false) {
        return writeWithSection(file, otherOrder, version, [&](const PropertyRecordBytes& f) {
            return freeformSectionBytes(f, points, curves, version >= 213, realsBehindEveryCurve);
        });
    }
    // The same with the block that section gives the file in its place; *at is where it begins.
    template <typename Block>
    bool writeWithSection(const std::string& file, bool otherOrder, int16_t version, Block block, size_t* at = nullptr) {
        clearModelTables();
        buildModel();
        PropertySet* beam = setNamed("Beam");
        beam->sectionMode = sectionModeFreeform;
        const int16_t sizes[2] = {4, 4};
        std::vector<double> flat;
        for (const auto& loop : squares)
            for (const auto& p : loop) flat.push_back(p[0]), flat.push_back(p[1]);
        setFreeformSectionLoops(beam, 2, sizes, flat.data(), nullptr);
        beam->taperingFactors[3] = 0.75;
        writtenModelFileVersion = version;
        writeOtherByteOrder = otherOrder;
        const bool written = writeTo(file);
        writtenModelFileVersion = currentModelFileVersion;
        writeOtherByteOrder = false;
        if (!written) return false;
        PropertyRecordBytes f{bytesOf(file), otherOrder};
        const std::string loops = freeformLoopBytes(f, squares, version >= 213);
        const size_t found = f.bytes.find(loops, (size_t)f.entry(slotPropertySets));
        if (found == std::string::npos || f.bytes.find(loops, found + 1) != std::string::npos) return false;
        f.replace(found, loops.size(), block(f));
        putBytes(file, f.bytes);
        if (at) *at = found;
        return true;
    }
};

// The loop's constants by the shoelace sums of its own points.
FreeformSectionConstants loopConstants(const PropertySet* set, int16_t k) {
    return shoelace(freeformLoopPoints(set, k), set->outlineSizes[k], 0, 0);
}

// The largest relative distance of a loop's points from the ellipse of half axes a, b
// about (cz, cy) (a circle when a = b).
double farthestFromEllipse(const PropertySet* set, int16_t k, double cz, double cy, double a, double b) {
    const double* p = freeformLoopPoints(set, k);
    double worst = 0;
    for (int16_t i = 0; i < set->outlineSizes[k]; ++i) {
        const double u = (p[2 * i] - cz) / a, v = (p[2 * i + 1] - cy) / b;
        worst = std::max(worst, std::fabs(std::sqrt(u * u + v * v) - 1));
    }
    return worst;
}

// Arcs, circles, ellipses and splines of a freeform section, in either byte order, before
// and from version 213 (where two reals of the section follow the curves): each gives its
// loop through points on that curve, and its area is the area of those points, as near
// the closed form as its 80 points per half turn allow (A = pi R^2 / 2 of the half disc
// and its centroid 4R / (3 pi), pi a b of the ellipse, 4/3 under the parabola). The half
// disc drawn clockwise from the other end (its normal below the plane) is the same.
TEST_F(FreeformFileCurves, ArcsCirclesEllipsesAndSplinesGiveTheLoopsOfTheirCurves) {
    const double a = 0.5, b = 0.2, turn = 2 * pi;
    const std::array<std::array<double, 3>, 3> up = {{{0, 0, 0}, {0, 0, 0}, {0, 0, 1}}};
    const std::array<std::array<double, 3>, 3> down = {{{0, 0, 0}, {0, 0, 0}, {0, 0, -1}}};
    // Where the loop's points must lie once moved to its lowest corner: on the ellipse of
    // half axes (rz, ry) about (cz, cy), or with rz 0 on the parabola y = z (2 - z).
    struct Case {
        const char* what;
        std::vector<std::array<double, 2>> points;
        std::vector<SectionCurveBytes> curves;
        double area, centroidY, tolerance;
        double cz, cy, rz, ry;
    };
    const Case cases[] = {
        {"a circle", {{R, 0}}, {{curveCounterClockwiseCircle, 0, 0, {{0, 0}}, up, {}, {turn, R, 0}}}, pi * R * R, R, 3e-4,
         R, R, R, R},
        {"a half disc, arc and chord",
         {{R, 0}, {-R, 0}},
         {{curveCounterClockwiseArc, 0, 1, {{0, 0}}, up, {}, {pi, R, 0}}, {curveStraightLine, 1, 0, {}}},
         pi * R * R / 2, 4 * R / (3 * pi), 3e-4, R, 0, R, R},
        {"the half disc clockwise from the other end",
         {{-R, 0}, {R, 0}},
         {{curveStraightLine, 1, 0, {}}, {curveClockwiseArc, 0, 1, {{0, 0}}, down, {}, {pi, R, 0}}},
         pi * R * R / 2, 4 * R / (3 * pi), 3e-4, R, 0, R, R},
        {"an ellipse", {{a, 0}}, {{curveFullEllipse, 0, 0, {{0, 0}, {a, 0}}, up, {}, {turn, a, b}}}, pi * a * b, b, 3e-4,
         a, b, a, b},
        {"a Bezier curve closed by its chord",
         {{0, 0}, {2, 0}},
         {{curveBezier, 0, 1, {{0, 0}, {1, 2}, {2, 0}}, {}, {}, {}}, {curveStraightLine, 1, 0, {}}},
         4.0 / 3, 0.4, 1e-2, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
        for (bool otherOrder : {false, true})
            for (int16_t version : {currentModelFileVersion, (int16_t)210}) {
                SCOPED_TRACE(std::string(c.what) + (otherOrder ? ", other order " : ", ") + std::to_string(version));
                const std::string file = path("curves.mtr");
                ASSERT_TRUE(writeWithCurves(file, otherOrder, version, c.points, c.curves));
                AnsweredMessageBoxes boxes;
                ASSERT_TRUE(readModelFile(file.c_str()));
                for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << box.text;
                const PropertySet* beam = setNamed("Beam");
                ASSERT_NE(beam, nullptr);
                EXPECT_EQ(beam->taperingFactors[3], 0.75) << "the block behind the section";
                ASSERT_EQ(beam->outlineCount, 1);
                ASSERT_GE(beam->outlineSizes[0], 10);
                const FreeformSectionConstants k = computeOutlineProperties(beam), own = loopConstants(beam, 0);
                EXPECT_NEAR(k.area, own.area, 1e-12 * c.area);
                EXPECT_NEAR(k.area, c.area, c.tolerance * c.area);
                EXPECT_NEAR(k.centroid[1], c.centroidY, c.tolerance * c.centroidY);
                if (c.rz > 0) {
                    EXPECT_LT(farthestFromEllipse(beam, 0, c.cz, c.cy, c.rz, c.ry), 1e-12);
                } else {
                    const double* p = freeformLoopPoints(beam, 0);
                    for (int16_t i = 0; i < beam->outlineSizes[0]; ++i)
                        EXPECT_NEAR(p[2 * i + 1], p[2 * i] * (2 - p[2 * i]), 1e-12) << i;
                }
            }
}

// Two loops go out as two closed polylines with the section's two reals behind the last
// one only (the written block is found whole by the layout above), and come back as the
// square and its hole.
TEST_F(FreeformFileCurves, TheWriterPutsTheSectionRealsBehindItsLastCurve) {
    for (bool otherOrder : {false, true}) {
        SCOPED_TRACE(otherOrder);
        const std::string file = path("loops.mtr");
        // The block written for the hollow square put back as it was.
        std::vector<std::array<double, 2>> points;
        std::vector<SectionCurveBytes> curves;
        freeformLoopCurves(squares, &points, &curves);
        ASSERT_TRUE(writeWithCurves(file, otherOrder, currentModelFileVersion, points, curves));
        ASSERT_TRUE(readModelFile(file.c_str()));
        const PropertySet* beam = setNamed("Beam");
        ASSERT_EQ(beam->outlineCount, 2);
        EXPECT_NEAR(computeOutlineProperties(beam).area, 0.75, 1e-15);
        EXPECT_EQ(beam->taperingFactors[3], 0.75);
    }
}

// Files of earlier builds of this program, which put the section's two reals (zeros)
// behind every curve, open with the same loops as files of one pair behind the last
// curve, in either byte order: the hollow square of two polylines as those builds wrote
// it (A = 1 - 0.25 = 0.75, centroid (0.5, 0.5)), a triangle of three lines (A = 6,
// centroid y = 1) and the half disc of an arc and its chord (pi R^2 / 2 within what 80
// points per half turn allow). The block behind the section is read from its place.
TEST_F(FreeformFileCurves, FilesWithTheSectionRealsBehindEveryCurveOpenWithTheirLoops) {
    const std::array<std::array<double, 3>, 3> up = {{{0, 0, 0}, {0, 0, 0}, {0, 0, 1}}};
    std::vector<std::array<double, 2>> squarePoints;
    std::vector<SectionCurveBytes> squareCurves;
    freeformLoopCurves(squares, &squarePoints, &squareCurves);
    const struct {
        const char* what;
        std::vector<std::array<double, 2>> points;
        std::vector<SectionCurveBytes> curves;
        int16_t loops;
        double area, centroidY, tolerance;
    } cases[] = {
        {"the hollow square", squarePoints, squareCurves, 2, 0.75, 0.5, 1e-13},
        {"a triangle of three lines",
         {{0, 0}, {4, 0}, {0, 3}},
         {{curveStraightLine, 0, 1, {}}, {curveStraightLine, 1, 2, {}}, {curveStraightLine, 2, 0, {}}},
         1, 6, 1, 1e-13},
        {"a half disc, arc and chord",
         {{R, 0}, {-R, 0}},
         {{curveCounterClockwiseArc, 0, 1, {{0, 0}}, up, {}, {pi, R, 0}}, {curveStraightLine, 1, 0, {}}},
         1, pi * R * R / 2, 4 * R / (3 * pi), 3e-4},
    };
    for (const auto& c : cases)
        for (bool otherOrder : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (otherOrder ? ", other order" : ""));
            const std::string earlier = path("earlier.mtr"), current = path("current.mtr");
            ASSERT_TRUE(writeWithCurves(current, otherOrder, currentModelFileVersion, c.points, c.curves));
            ASSERT_TRUE(writeWithCurves(earlier, otherOrder, currentModelFileVersion, c.points, c.curves, true));
            ASSERT_GT(bytesOf(earlier).size(), bytesOf(current).size());
            std::vector<std::vector<double>> loopsRead[2];
            for (int k = 0; k < 2; ++k) {
                AnsweredMessageBoxes boxes;
                ASSERT_TRUE(readModelFile((k == 0 ? earlier : current).c_str()));
                for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << box.text;
                const PropertySet* beam = setNamed("Beam");
                ASSERT_NE(beam, nullptr);
                EXPECT_EQ(beam->taperingFactors[3], 0.75) << "the block behind the section";
                ASSERT_EQ(beam->outlineCount, c.loops);
                const FreeformSectionConstants got = computeOutlineProperties(beam);
                EXPECT_NEAR(got.area, c.area, c.tolerance * c.area);
                EXPECT_NEAR(got.centroid[1], c.centroidY, c.tolerance * c.centroidY);
                for (int16_t l = 0; l < beam->outlineCount; ++l) {
                    const double* p = freeformLoopPoints(beam, l);
                    loopsRead[k].emplace_back(p, p + 2 * beam->outlineSizes[l]);
                }
            }
            EXPECT_EQ(loopsRead[0], loopsRead[1]);
        }
}

// A section kept as loops without the curves they were drawn with: the hollow square's
// loops, depths in the low bytes of their words and the centroid (0.5, 0.5), in either
// byte order. Read, the set holds those loops, points in their order, depths 0 and 1,
// A = 0.75; written again, the block comes back in the same layout (depth words without
// their high bytes) and reads back the same.
TEST_F(FreeformFileCurves, LoopsKeptWithoutCurvesAreReadAndWrittenBackAsTheyCame) {
    const std::array<double, 2> centroid = {0.5, 0.5};
    for (bool otherOrder : {false, true}) {
        SCOPED_TRACE(otherOrder ? "other order" : "own order");
        const std::string file = path("stored-loops.mtr"), again = path("stored-loops-again.mtr");
        ASSERT_TRUE(writeWithSection(file, otherOrder, currentModelFileVersion, [&](const PropertyRecordBytes& f) {
            return freeformStoredLoopBytes(f, squares, {0x0100, 0x0301}, centroid);
        }));
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass == 0 ? "as built" : "as written again");
            AnsweredMessageBoxes boxes;
            ASSERT_TRUE(readModelFile((pass == 0 ? file : again).c_str()));
            for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << box.text;
            const PropertySet* beam = setNamed("Beam");
            ASSERT_NE(beam, nullptr);
            EXPECT_EQ(beam->taperingFactors[3], 0.75) << "the block behind the section";
            ASSERT_EQ(beam->outlineCount, 2);
            EXPECT_TRUE(beam->outlineWithoutCurves);
            const auto* depths = static_cast<const uint8_t*>(beam->outlineFlags);
            for (int16_t k = 0; k < 2; ++k) {
                ASSERT_EQ(beam->outlineSizes[k], 4);
                EXPECT_EQ(depths[k], k);
                const double* p = freeformLoopPoints(beam, k);
                for (int i = 0; i < 4; ++i) {
                    EXPECT_EQ(p[2 * i], squares[k][i][0]) << k << " " << i;
                    EXPECT_EQ(p[2 * i + 1], squares[k][i][1]) << k << " " << i;
                }
            }
            const FreeformSectionConstants got = computeOutlineProperties(beam);
            EXPECT_NEAR(got.area, 0.75, 1e-15);
            EXPECT_NEAR(beam->freeformSectionValues[0], 0.5, 1e-15);
            EXPECT_NEAR(beam->freeformSectionValues[1], 0.5, 1e-15);
            if (pass == 1) break;
            writeOtherByteOrder = otherOrder;
            const bool written = writeTo(again);
            writeOtherByteOrder = false;
            ASSERT_TRUE(written);
            const PropertyRecordBytes f{bytesOf(again), otherOrder};
            const std::string block = freeformStoredLoopBytes(f, squares, {0, 1}, centroid);
            const size_t at = f.bytes.find(block, (size_t)f.entry(slotPropertySets));
            ASSERT_NE(at, std::string::npos);
            EXPECT_EQ(f.bytes.find(block, at + 1), std::string::npos);
        }
    }
}

// Stored loops whose counts cannot be are damage: more than 20 loops, a loop of no
// points, a depth as deep as the loop count, points past the end of the data. The file
// is refused with the damaged-header message and the open model stays.
// A section of more loops than a set keeps, from another program's file: the first ones
// are kept and a notice says the rest are not.
TEST_F(FreeformFileCurves, CurvesOfMoreLoopsThanASetKeepsAreReadWithANotice) {
    for (int16_t loops : {freeformLoopLimit, (int16_t)(freeformLoopLimit + 1)}) {
        SCOPED_TRACE(loops);
        std::vector<std::array<double, 2>> points;
        std::vector<SectionCurveBytes> curves;
        for (int16_t k = 0; k < loops; ++k) {
            const double z = 2.0 * k;
            points.push_back({z, 0});
            SectionCurveBytes square{curvePolyline, k, k, {{z, 0}, {z + 1, 0}, {z + 1, 1}, {z, 1}, {z, 0}}};
            curves.push_back(square);
        }
        const std::string file = path("many-loops.mtr");
        ASSERT_TRUE(writeWithCurves(file, false, currentModelFileVersion, points, curves));
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(readModelFile(file.c_str()));
        const PropertySet* beam = setNamed("Beam");
        ASSERT_NE(beam, nullptr);
        EXPECT_EQ(beam->outlineCount, freeformLoopLimit);
        EXPECT_NEAR(computeOutlineProperties(beam).area, 1.0 * freeformLoopLimit, 1e-12);
        if (loops > freeformLoopLimit) {
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].text, "A frame section of the file has more than 20 loops. Only the first 20 are kept.");
        } else {
            EXPECT_TRUE(boxes.boxes().empty());
        }
    }
}

TEST_F(FreeformFileCurves, StoredLoopsWithImpossibleCountsAreRefused) {
    const std::string file = path("stored-loops.mtr"), bad = path("damaged-loops.mtr");
    size_t at = 0;
    ASSERT_TRUE(writeWithSection(
        file, false, currentModelFileVersion,
        [&](const PropertyRecordBytes& f) { return freeformStoredLoopBytes(f, squares, {0, 1}, {0.5, 0.5}); }, &at));
    {
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(readModelFile(file.c_str()));
        ASSERT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text;
    }
    // Words: 0 curves, 1 loop count, 2 and 3 point counts, 4 and 5 depths.
    expectDamagesRefused(bad, bytesOf(file),
                         {{"21 loops", at + 2, 21, true},
                          {"a loop of no points", at + 4, 0, true},
                          {"a depth of 2 in two loops", at + 10, 2, true},
                          {"points past the data", at + 6, 30000, true}},
                         [] { return dumpSets() + dumpModel(); });
}

// Curves that give no curve are damage: a sweep past a whole turn, no radius, an arc
// without its centre, an ellipse without its axis point, a spline of one point. The file
// is refused with the damaged-header message and the open model stays.
TEST_F(FreeformFileCurves, CurvesThatGiveNoCurveAreRefused) {
    const std::array<std::array<double, 3>, 3> up = {{{0, 0, 0}, {0, 0, 0}, {0, 0, 1}}};
    const struct {
        const char* what;
        SectionCurveBytes curve;
    } damages[] = {
        {"a sweep of 7", {curveCounterClockwiseCircle, 0, 0, {{0, 0}}, up, {}, {7, R, 0}}},
        {"a sweep of 1e300", {curveCounterClockwiseArc, 0, 0, {{0, 0}}, up, {}, {1e300, R, 0}}},
        {"a radius of 0", {curveCounterClockwiseCircle, 0, 0, {{0, 0}}, up, {}, {2 * pi, 0, 0}}},
        {"a radius not a number", {curveCounterClockwiseCircle, 0, 0, {{0, 0}}, up, {}, {2 * pi, std::nan(""), 0}}},
        {"an arc without its centre", {curveCounterClockwiseCircle, 0, 0, {}, up, {}, {2 * pi, R, 0}}},
        {"an ellipse without its axis point", {curveFullEllipse, 0, 0, {{0, 0}}, up, {}, {2 * pi, R, R}}},
        {"a spline of one point", {curveCubicSpline, 0, 0, {{0, 0}}, {}, {}, {}}},
    };
    const std::string good = path("round-curves.mtr"), bad = path("damaged-curves.mtr");
    ASSERT_TRUE(writeWithCurves(good, false, currentModelFileVersion, {{R, 0}},
                                {{curveCounterClockwiseCircle, 0, 0, {{0, 0}}, up, {}, {2 * pi, R, 0}}}));
    for (const auto& d : damages) {
        SCOPED_TRACE(d.what);
        ASSERT_TRUE(writeWithCurves(bad, false, currentModelFileVersion, {{R, 0}}, {d.curve}));
        ASSERT_TRUE(readModelFile(good.c_str()));
        const std::string openModel = dumpSets() + dumpModel();
        AnsweredMessageBoxes boxes;
        EXPECT_FALSE(readModelFile(bad.c_str()));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, damagedHeaderMessage);
        EXPECT_EQ(dumpSets() + dumpModel(), openModel);
    }
}

}  // namespace
