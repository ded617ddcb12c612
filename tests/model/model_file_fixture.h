// A model of every record kind the model file holds, a text dump of everything its
// sections carry (references as table positions), and small file helpers for the
// model file tests.
#pragma once

#include "model/element_type_codes.h"
#include "model/result_groups.h"
#include "tests/model/model_fixture.h"

#include "tests/support/test_support.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/analysis_element_list.h"
#include "attributes/records/in_situ_stress.h"
#include "attributes/records/integration_scheme.h"
#include "attributes/records/load_combinations.h"
#include "model/buffered_file_stream.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/property_layer_table.h"
#include "attributes/records/property_values.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "model/model_file_writer.h"
#include "model/result_area_reader.h"
#include "model/result_area_writer.h"
#include "mesh/curve_division.h"
#include "model/work_lists.h"
#include "results/unit_system.h"
#include "platform/notices.h"

#include <cstring>
#include <fstream>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <unordered_map>

// Builds a known model in the program's global tables and settings, writes it to a file and helps
// tests check what is read back. buildModel fills the tables with records that refer to one
// another, writeTo saves them through the shared modelFileHandle, and the byte helpers let a test
// inspect or damage the saved file. dumpModel then turns the open model into text, so two states
// can be compared as strings. The state lives in globals, so SetUp has to run before a builder and
// the builders expect an empty model.
class ModelFileTest : public EmptyModel {
protected:
    void SetUp() override {
        EmptyModel::SetUp();
        // The byte order switch is a global, so it is put back both here and in TearDown; a test
        // that turns it on cannot change how the next one writes.
        writeOtherByteOrder = false;
        // These marks outlive a test as well. Starting them at zero makes notices seen in one test
        // independent of the tests run before it.
        itemRangeNoticeShown = emptyItemNoticeShown = componentNoticeShown = 0;
        // The counter goes up before use, so the first test of the process gets model-files-1 and
        // two tests do not share a folder.
        folder = testSettingsFolder() + "/model-files-" + std::to_string(++serial);
        // With an error code the call reports a failure instead of throwing, and a folder left
        // over from an earlier run does not count as one.
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        ASSERT_FALSE(error) << error.message();
    }
    void TearDown() override {
        writeOtherByteOrder = false;
        EmptyModel::TearDown();
    }

    // Joins the name to this test's folder; nothing is created or checked on disk.
    std::string path(const char* name) const { return folder + "/" + name; }

    // Appends a point to the model's point table. Room is asked for before the slot is written,
    // and index is taken before the count goes up, so it equals the table position that dumpModel
    // prints.
    static ModelPoint* point(double x, double y, double z) {
        double at[3] = {x, y, z};
        ModelPoint* p = createModelPointRecord();
        std::memcpy(p->coordinates, at, sizeof at);
        ensurePointTableCapacity(modelTables.pointCount);
        p->index = modelTables.pointCount;
        modelTables.pointTable[modelTables.pointCount++] = p;
        return p;
    }
    // Makes a loose seed point that enters no table; the caller stores it in a list of a curve or
    // surface. The node may be null for a seed that sits on no node, which the dump shows as -1.
    static SeedPoint* seed(double x, double y, double z, Node* n) {
        SeedPoint* s = createPointRecord();
        s->coordinates[0] = x, s->coordinates[1] = y, s->coordinates[2] = z;
        s->node = n;
        return s;
    }
    // Makes one curve segment between two nodes, with a line element of its own that carries the
    // given property set. The segment is neither named nor put in a table: the caller links
    // segments through next and hands the head to appendCurve.
    static Curve* segment(Node* a, Node* b, PropertySet* set, int16_t kind) {
        Curve* s = createCurveRecord();
        s->kind = kind;
        s->nodeCount = 2;
        s->nodes = allocateArray<Node*>(2);
        s->nodes[0] = a, s->nodes[1] = b;
        s->lineElementCount = 1;
        s->lineElements = allocateArray<Element*>(1);
        s->lineElements[0] = element({a, b}, set, 1);
        s->controlPointCount = 2;
        allocateCurveControlPoints(s);
        // 24 bytes are the three doubles of one control point, so the end points copy the node
        // positions, z included.
        std::memcpy(s->controlPoints[0], a->coordinates, 24);
        std::memcpy(s->controlPoints[1], b->coordinates, 24);
        s->seedPointCount = 3;
        s->seedPoints = allocateArray<SeedPoint*>(3);
        s->seedPoints[0] = seed(a->coordinates[0], a->coordinates[1], 0, a);
        // The middle seed has a fixed place and no node, so a null reference stands between two
        // real ones in the same list.
        s->seedPoints[1] = seed(0.5, 0.25, 0, nullptr);
        s->seedPoints[2] = seed(b->coordinates[0], b->coordinates[1], 0, b);
        // A few unequal cells with different signs show up if the matrix is transposed or shifted.
        // The fractions used here are exact in binary, so they compare without rounding.
        s->geometry[0][0] = 1, s->geometry[1][1] = -2, s->geometry[2][2] = 0.125;
        s->weights[0] = 0.5, s->weights[1] = 2;
        s->geometryValues[0] = 3, s->geometryValues[2] = -7.5;
        s->degree = 2;
        return s;
    }

    // buildModel taken as a 3-D solid model: its plane sets become their solid twins, so
    // every set suits the analysis the file is read for.
    void takeAsSolidModel() {
        // The structural kind has to be set before resolveAnalysisKind, which takes no argument
        // and works from the settings.
        analysisSettings.structuralKind = elementSolid;
        resolveAnalysisKind();
        // Changes the sets in place, so the elements that point to them follow without being
        // touched. Sets of other types, such as the anchor set, keep their type.
        for (int32_t i = 0; i < attributeSetTables.propertySetCount; i++) {
            PropertySet* set = attributeSetTables.propertySetTable[i];
            if (set->elementType == elementPlaneStrain) set->elementType = elementSolid;
            if (set->elementType == elementTruss2d) set->elementType = elementTruss3d;
        }
    }

    // Nodes, elements of every owner, points, two paired curve chains with an anchor,
    // two surface primitives, two surface meshes (one with facet triangles), a volume
    // mesh, boundary and property sets, and settings that travel with the model.
    void buildModel() {
        PropertySet* solid = propertySet(elementPlaneStrain, 14);
        std::snprintf(solid->name, sizeof solid->name, "Concrete");
        solid->itemCount = 3;
        // The initialiser names three values and the language sets the rest of the list to zero,
        // matching the itemCount of 3.
        const double solidValues[storedValueListLength] = {3e10, 0.2, 24};
        storePropertyValues(solid, solidValues, 0, currentPropertyDataVersion);
        PropertySet* anchor = propertySet(elementAnchor, 2);
        std::snprintf(anchor->name, sizeof anchor->name, "Anchor");
        PropertySet* frame = propertySet(elementTruss2d, 25);
        std::snprintf(frame->name, sizeof frame->name, "Beam");
        frame->itemCount = 30;
        double frameValues[storedValueListLength];
        // Gives 0, 1.5, 3 and so on up to 43.5, so a value stored in the wrong place shows in the
        // dump.
        for (int i = 0; i < 30; i++) frameValues[i] = i * 1.5;
        storePropertyValues(frame, frameValues, 0, currentPropertyDataVersion);
        BoundarySet* fixed = appendBoundarySet();
        std::snprintf(fixed->name, sizeof fixed->name, "Fixed");
        fixed->dofFree[0] = fixed->dofFree[1] = 0;
        fixed->dofFree[2] = 1;
        fixed->dofValue[1] = -0.25;
        fixed->localDirections = 1;

        Node* g[9];
        // Integer division lays out a 3 by 3 grid with unit spacing, where node g[x + 3 * y] lies
        // at (x, y). For example, g[5] is at (2, 1).
        for (int i = 0; i < 9; i++) g[i] = node(i % 3, i / 3, 0);
        // The top nodes lie above the first grid cell and run round its corners, not row by row as
        // the grid does; the brick below relies on this order.
        Node* top[4] = {node(0, 0, 1), node(1, 0, 1), node(1, 1, 1), node(0, 1, 1)};
        // Relies on the model having been empty: the 9 grid nodes and 4 top nodes are then the
        // first 13 table entries. The values run from 0 to 3 in quarters.
        for (int i = 0; i < 13; i++) modelTables.nodeTable[i]->extraValue = i * 0.25;
        g[0]->boundarySet = fixed;

        Element* quads[4];
        for (int i = 0; i < 4; i++) {
            // c is the lower left node of cell i: 0, 1, 3 and 4 for the four cells. Cell 2 thus
            // gets the corners g[3], g[4], g[7], g[6], which go round the cell anticlockwise.
            int c = i % 2 + 3 * (i / 2);
            quads[i] = element({g[c], g[c + 1], g[c + 4], g[c + 3]}, solid);
            quads[i]->scalar1 = i + 0.5;
            quads[i]->scalar2 = -i;
            quads[i]->elementOption = (int8_t)i;
        }
        SurfaceMesh* sheet = surfaceWith({quads[0], quads[1], quads[2], quads[3]});
        std::snprintf(sheet->name, sizeof sheet->name, "Sheet");
        sheet->styleWord = 7, sheet->splitCode = -3;
        // The same boundary set also hangs on node g[0] and on the first curve, so one record is
        // reached from three kinds of owner.
        sheet->boundarySet = fixed;
        sheet->edgeCount = 2;
        sheet->edges = allocateArray<SurfaceEdge*>(2);
        sheet->edges[0] = createSurfaceEdgeRecord(g[0], g[1]);
        sheet->edges[1] = createSurfaceEdgeRecord(g[1], g[2]);
        sheet->facetPointCount = 3;
        sheet->facetPoints = allocateArray<SeedPoint*>(3);
        sheet->facetPoints[0] = seed(0, 0, 0, g[0]);
        sheet->facetPoints[1] = seed(1, 0, 0, g[1]);
        sheet->facetPoints[2] = seed(0.5, 1, 0, nullptr);
        // The count comes before the allocation, because the allocator is handed nothing but the
        // element.
        quads[0]->triangleCount = 1;
        allocateFacetTriangleTable(quads[0]);
        // The corners point to the sheet's own facet points and are not copies. They are taken in
        // reverse, corner 0 being facetPoints[2], so a reader that merely numbered them in list
        // order would be caught by the dump.
        for (int k = 0; k < 3; k++) quads[0]->triangles[k] = sheet->facetPoints[2 - k];

        Element* wedge = element({g[2], g[5], g[8]}, solid);
        SurfaceMesh* flap = surfaceWith({wedge});
        std::snprintf(flap->name, sizeof flap->name, "Flap");
        flap->isStandalone = 0;
        // The pairing is set from the flap's side; the sheet gets no link back here.
        flap->pairedSurface = sheet;
        flap->propertySets[0] = solid;
        flap->propertySets[1] = frame;
        flap->propertyFlags[1] = 1;

        // The corners are the bottom ring g[0], g[1], g[4], g[3] followed by the top ring in the
        // same sense, so corner k + 4 lies directly above corner k.
        Element* brick = element({g[0], g[1], g[4], g[3], top[0], top[1], top[2], top[3]}, solid, 3);
        VolumeMesh* block = createVolumeMeshRecord();
        std::snprintf(block->name, sizeof block->name, "Block");
        block->colourWord = 5, block->kindCode = 902;
        block->surfaceCount = 2;
        block->surfaces = allocateArray<SurfaceMesh*>(2);
        block->surfaces[0] = sheet, block->surfaces[1] = flap;
        block->elementCount = 1;
        block->elements = allocateArray<Element*>(1);
        block->elements[0] = brick;
        // The block's node list follows the node table, with g[3] before g[4], while the brick has
        // them the other way round. Node list and element corners therefore cannot stand in for
        // each other.
        Node* blockNodes[8] = {g[0], g[1], g[3], g[4], top[0], top[1], top[2], top[3]};
        block->nodeCount = 8;
        block->nodes = allocateArray<Node*>(8);
        std::memcpy(block->nodes, blockNodes, sizeof blockNodes);
        appendVolumeMesh(block);

        ModelPoint* p0 = point(0, 0, 0);
        ModelPoint* p1 = point(2, 0, 0);
        ModelPoint* p2 = point(5, 5, 5);
        Curve* edge = segment(g[0], g[1], frame, 1);
        // The segments become one chain whose head is edge. Only the head goes to appendCurve
        // further down; the second segment is reached through next.
        edge->next = segment(g[1], g[2], frame, 1);
        std::snprintf(edge->name, sizeof edge->name, "Edge");
        edge->boundarySet = fixed;
        edge->endPoints[0] = p0, edge->endPoints[1] = p1;
        // Both segments refer to the point p1, where the chain joins; no last end point is set for
        // the second one.
        edge->next->endPoints[0] = p1;
        edge->propertySets[0] = frame;
        edge->propertyFlags[0] = 1;
        edge->attachedElementCount = 1;
        edge->attachedElements = allocateArray<Element*>(1);
        edge->attachedElements[0] = quads[1];
        edge->next->displayFlags[5] = 0;
        // The boundary set points to the curve and the curve points back to the set, so neither
        // reference can be settled until both records exist. The flap adds a surface reference to
        // the same set.
        fixed->tangentCurve = edge;
        fixed->tangentSurface = flap;
        appendCurve(edge);
        Curve* rope = segment(g[6], g[7], anchor, 34);
        rope->next = segment(g[7], g[8], frame, 34);
        // A count of -1 with no list behind it is a value in its own right: the dump prints it as
        // it is, and its loop over attached elements makes no round.
        rope->attachedElementCount = -1;
        appendCurve(rope);
        // Walks both chains in step and links the segments in both directions. The loop ends with
        // the shorter chain; here both have two segments, so none is left unlinked.
        for (Curve *a = edge, *b = rope; a && b; a = a->next, b = b->next) a->linkedCurve = b, b->linkedCurve = a;
        // The rope's first line element carries the anchor property set, which dumpModel requires
        // before it prints an attachment. The attachment ties the element to its curve and to two
        // host elements owned by the sheet.
        Element* tendon = rope->lineElements[0];
        tendon->anchorAttachment = allocateArray<AnchorAttachment>(1);
        tendon->anchorAttachment->curve = rope;
        tendon->anchorAttachment->hosts[0] = quads[2];
        tendon->anchorAttachment->hosts[1] = quads[3];
        analysisSetup.anchorsPresent = 1;
        sheet->curveCount = 1;
        sheet->curves = allocateArray<Curve*>(1);
        sheet->curves[0] = edge;

        SurfacePrimitive* patch = createSurfacePrimitiveRecord();
        patch->kind = 85;
        patch->firstPoint = p0, patch->secondPoint = p1;
        patch->pointsInU = patch->pointsInV = 2;
        patch->degreeU = 1, patch->degreeV = 3;
        patch->controlPointCount = 4;
        // One row of 24 bytes holds three doubles, and there are 2 by 2 points. The block starts
        // zeroed, so the loop below sets x and z and leaves y at 0; point 3 becomes (3, 0, -3).
        patch->controlPoints = static_cast<double(*)[3]>(allocateZeroedBlock(4, 24));
        for (int k = 0; k < 4; k++) patch->controlPoints[k][0] = k, patch->controlPoints[k][2] = -k;
        patch->boundaryCurveCount = 2;
        patch->boundaryCurves = allocateArray<Curve*>(2);
        patch->boundaryCurves[0] = edge, patch->boundaryCurves[1] = rope;
        appendSurfacePrimitive(patch);
        // The second primitive has neither control points nor boundary curves and uses one point
        // twice, which covers the empty lists and a repeated reference.
        SurfacePrimitive* ball = createSurfacePrimitiveRecord();
        ball->kind = 82;
        ball->firstPoint = ball->secondPoint = p2;
        ball->radius1 = 2.5, ball->radius2 = 0.75;
        appendSurfacePrimitive(ball);

        // The wedge and the line elements are left out of this list. They belong to the model
        // through the flap and the curves, which is why dumpModel gathers elements from the owners
        // too.
        analyse({quads[0], quads[1], quads[2], quads[3], brick});

        std::snprintf(modelFileState.modelTitle, sizeof modelFileState.modelTitle, "Dam section, left bank");
        modelFileState.modelCreationTime = 1234567890123LL;
        modelFileState.gravityAcceleration = 9.80665;
        // Five different numbers make two swapped unit fields visible.
        currentUnitSystem = UnitSystem{1, 2, 3, 4, 5};
        analysisSettings.materialNonlinear = 1;
        analysisSettings.viscoPlastic = 1;
        analysisSettings.dynamic = 1;
        StoredAnalysisSettings& s = modelFileState.storedAnalysisSettings;
        for (int i = 0; i < 15; i++) s.integrationScheme[i] = (int16_t)(i + 1);
        // Words 1, 7, 9 and 31 are passed over and keep what they held; the others get their
        // position plus 2, so word 0 holds 2 and word 33 holds 35.
        for (int i = 0; i < 34; i++)
            if (i != 1 && i != 7 && i != 9 && i != 31) s.optionWords[i] = (int16_t)(i + 2);
        for (int i = 0; i < 10; i++) s.optionReals[i] = 0.5 + i;
        for (int i = 0; i < 10; i++) s.dynamicWords[i] = (int16_t)(i + 1);
        // Overrides the rising numbers from the loop above, which had put 4 here and 7 in word 6.
        // These lines have to stay behind that loop.
        s.dynamicWords[3] = 3;
        s.dynamicWords[6] = 2;
        s.dynamicReals[0] = 0.01;
        // The old tables have to go before the pointer below is overwritten, or their memory would
        // be lost.
        freeStoredAnalysisTables();
        s.dynamicTable = allocateArray<double>(4);
        // The count is in pairs: 2 entries stand for the 4 doubles allocated above, and the dump
        // reads twice the count.
        s.dynamicTableCount = 2;
        for (int i = 0; i < 4; i++) s.dynamicTable[i] = i * 0.1;
        for (int i = 0; i < 20; i++) s.loadSymbolSettings[i] = i + 0.25;
        // Sets flag 15 and flags 1, 4, 7 up to 22 to 0 and the others to 1, so 14 of the 23 are on
        // and the pattern shows a shift by one place.
        for (int i = 0; i < 23; i++) modelFileState.analysisOptionFlags[i] = i != 15 && i % 3 != 1;
        ElementOrder = 2;
        inSituStress.inSituStressDefined = 1;
        fillInSituStressField(7, 8);
        // A count above zero also creates the line end forces, so the six arrays are all present.
        fillImportedInSituStresses(5);
        modelFileState.modelSummarySettings.resultsAsDoubles = 1;
        modelFileState.modelSummarySettings.destructiveCriterion = 3;
        modelFileState.modelSummarySettings.destructiveMode = 1;
        modelFileState.modelSummarySettings.destructiveChoice = 2;
        modelFileState.modelSummarySettings.destructiveThirdOption = 1;
        modelFileState.modelSummarySettings.destructiveStepOption = 4;
    }

    // The model of buildModel with something in every other unit of model state too:
    // stored results, more of the file header, a load set and a load combination, other
    // analysis settings, integration scheme and output options, and the model switches.
    void buildModelFillingEveryUnit() {
        // Comes first because the lines below replace some of what it sets, such as the
        // displacement output flag and the structural kind.
        buildModel();
        appendLoadSet();
        addLoadCombination();
        ModelFileState& f = modelFileState;
        f.modelReleaseStamp = 512;
        // The offsets and sizes here and in the result area are plain marks with no file behind
        // them. They suit tests that compare or reset state, not ones that follow the offsets.
        f.modelSectionDirectory[slotNodes] = 1200;
        f.modelFileByteSwap = true;
        f.realsStoredAsDoubles = false;
        f.analysisOptionFlags[outputDisplacement] = 0;
        // dumpModel prints nothing of the result area, so a test that cares about these fields has
        // to compare them itself.
        ResultArea& r = resultArea;
        r.resultAreaStart = 4096;
        r.resultDirectorySize = 3;
        r.resultDirectory[resultStresses] = 5000;
        r.savedResultDirectory[1] = 4500;
        r.resultBlocksStart = 4200;
        r.storedResultNodeCount = 13;
        r.resultValuesAsDoubles = 0;
        // The list is sized before offsets[1] is written, since index 1 needs room for two steps.
        resizeResultStepList(&r.resultStepCatalogue[0], 2);
        r.resultStepCatalogue[0].offsets[1] = 4800;
        // Unlike takeAsSolidModel, this leaves the element types of the property sets as
        // buildModel chose them.
        analysisSettings.structuralKind = elementSolid;
        resolveAnalysisKind();
        integrationScheme.hexa8 = 27;
        analysisSetup.solutionState = 3;
        analysisSetup.coupledSolutionState = 2;
        analysisSetup.CoordinateCount = 2;
        analysisSetup.maxNodeDofCount = 6;
        analysisSetup.fluidPressureDofMode = 1;
        attributeSetTables.loadCombinationsOn = 1;
        inSituStress.inSituStressDefined = 1;
    }

    // Every committed field of the in-situ stress field away from its default; the rows
    // differ in every cell, and the cells behind valuesPerRow hold stale values.
    static void fillInSituStressField(int rows, int values) {
        InSituStressField& f = inSituStress.inSituStressField;
        f.method = depthTable;
        // The direction is held both in the field and in the analysis settings; the two are set
        // together and the dump prints both.
        f.verticalDirection = analysisSettings.gravityDirection = 0;
        f.gravityAcceleration = 9.80665;
        f.horizontalFactor1 = 0.625, f.horizontalFactor2 = 1.375, f.datumLevel = -12.25;
        f.referenceIsGroundSurface = f.addElementDepth = f.camClayVariables = f.tableEdited = true;
        // rows and values must stay within inSituRowLimit and inSituValueLimit, because the dump
        // uses these counts to index the table.
        f.rowCount = (int16_t)rows, f.valuesPerRow = (int16_t)values;
        // Fills the table to its limits, rows behind rowCount included. Row 2, column 3 gets -3 -
        // 0.375 = -3.375. A column is worth 0.125 and a row 1.5, so with fewer than 12 values per
        // row no number occurs twice.
        for (int r = 0; r < inSituRowLimit; r++)
            for (int c = 0; c < inSituValueLimit; c++) f.stressTable[r][c] = c < values ? -1.5 * r - 0.125 * c : 77;
    }

    // Imported stresses with every array present (line values only with end forces) and
    // every value different.
    static void fillImportedInSituStresses(int32_t endForces) {
        // Earlier arrays are cleared first, because the loop below overwrites their pointers.
        clearImportedInSituStresses();
        ImportedInSituStresses& r = inSituStress.importedInSituStresses;
        const int32_t counts[6] = {9, 12, 3, 4, endForces, 2};
        // The counts, count fields and arrays are matched by position, so the three lists must
        // keep the same order. dumpImportedInSituStresses uses that order too.
        int32_t* fields[6] = {&r.displacementCount, &r.stressCount, &r.slipValueCount,
                              &r.lineNodeValueCount, &r.lineEndForceCount, &r.embeddedBarValueCount};
        double** arrays[6] = {&r.displacements, &r.stresses, &r.slipValues,
                              &r.lineNodeValues, &r.lineEndForces, &r.embeddedBarValues};
        for (int k = 0; k < 6; k++) {
            *fields[k] = counts[k];
            *arrays[k] = counts[k] > 0 ? allocateArray<double>(counts[k]) : nullptr;
            // The thousands name the array and the square makes the steps uneven: entry 4 of the
            // second array is 2000 + 4 + 1 = 2005, and entry 5 is 2006.5625. An entry moved by one
            // place or into another array is therefore noticed.
            for (int i = 0; i < counts[k]; i++) (*arrays[k])[i] = 1000.0 * (k + 1) + i + 0.0625 * i * i;
        }
        inSituStress.inSituStressesImported = 1;
    }

    // Writes the model into the file; true when the writer reported success.
    bool writeTo(const std::string& file) {
        // The writer works on this global handle. The mode empties an existing file, allows
        // reading back while writing, and keeps bytes from being translated as text.
        modelFileHandle = fopen(file.c_str(), "w+b");
        if (!modelFileHandle) return false;
        // The result is held until the file is closed, so a failed write closes it as well and the
        // caller can read the bytes straight afterwards.
        bool written = writeModelFile(true);
        fclose(modelFileHandle);
        modelFileHandle = nullptr;
        return written;
    }

    // Reads the whole file without translation. A file that cannot be opened gives an empty
    // string, not an error.
    static std::string bytesOf(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void putBytes(const std::string& file, const std::string& bytes) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), (std::streamsize)bytes.size());
    }
    // Copies the value out because an offset in a file need not suit the alignment of T. The
    // caller must keep at + sizeof(T) within the bytes, and the value is taken in the machine's
    // own byte order.
    template <typename T>
    static T valueAt(const std::string& bytes, size_t at) {
        T value;
        std::memcpy(&value, bytes.data() + at, sizeof value);
        return value;
    }
    // Overwrites in place, so the length and the offsets of everything else stay the same; the
    // value must fit inside the existing bytes.
    template <typename T>
    static void setValueAt(std::string& bytes, size_t at, T value) {
        std::memcpy(&bytes[at], &value, sizeof value);
    }

    // One damaged word of a model file: where, the value written over it and its width.
    struct FileDamage {
        const char* what;
        // Byte offset from the start of the file.
        size_t at;
        // Cut to its low 16 bits when asShort is set, so 70000 would be written as 4464.
        int32_t value;
        bool asShort;
    };
    // Each damage of the good bytes is refused with the damaged-header message, and the
    // open model's dump stays as it was.
    template <typename Dump>
    static void expectDamagesRefused(const std::string& file, const std::string& good,
                                     std::initializer_list<FileDamage> damages, Dump dump) {
        // Taken once before the first damage, so a change left by one refused read also shows up
        // after the later ones.
        const std::string openModel = dump();
        for (const FileDamage& d : damages) {
            SCOPED_TRACE(d.what);
            // Starts from the good bytes each time, so damages do not add up and a refusal is due
            // to this one word.
            std::string bytes = good;
            if (d.asShort) setValueAt<int16_t>(bytes, d.at, (int16_t)d.value);
            else setValueAt<int32_t>(bytes, d.at, d.value);
            putBytes(file, bytes);
            // Lives for one round of the loop, so the single box expected below belongs to this
            // read.
            AnsweredMessageBoxes boxes;
            EXPECT_FALSE(readModelFile(file.c_str()));
            // Has to be fatal, as the next line reads box 0. It leaves this function, so the
            // remaining damages are then not tried.
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].text, damagedHeaderMessage);
            EXPECT_EQ(dump(), openModel);
        }
    }

    std::string folder;
    // Shared by the tests of one process and not reset, which keeps the folder names apart.
    static inline int serial = 0;
};

// The imported stresses: the flag, the counts and every value of each array that is there.
inline std::string dumpImportedInSituStresses() {
    std::ostringstream out;
    // 17 significant digits are enough to tell any two different doubles apart, so equal text
    // means equal values.
    out.precision(17);
    const ImportedInSituStresses& r = inSituStress.importedInSituStresses;
    const int32_t counts[6] = {r.displacementCount, r.stressCount, r.slipValueCount,
                               r.lineNodeValueCount, r.lineEndForceCount, r.embeddedBarValueCount};
    const double* arrays[6] = {r.displacements, r.stresses, r.slipValues,
                               r.lineNodeValues, r.lineEndForces, r.embeddedBarValues};
    out << "imported " << inSituStress.inSituStressesImported;
    for (int k = 0; k < 6; k++) {
        // A missing array is marked apart from its count: a count of 0 with a null pointer gives
        // "[0 none]". The loop below tests the pointer too, so a count without an array is printed
        // but not followed.
        out << " [" << counts[k] << (arrays[k] ? "" : " none");
        for (int i = 0; arrays[k] && i < counts[k]; i++) out << " " << arrays[k][i];
        out << "]";
    }
    return out.str() + "\n";
}

// Everything the sections carry, references written as table positions.
// The committed fields of the in-situ stress field; the Cam-clay switch has no word in
// the stage section and the step data of a model without stages leave the table edited.
inline std::string dumpInSituStressField() {
    std::ostringstream out;
    out.precision(17);
    const InSituStressField& f = inSituStress.inSituStressField;
    out << "in-situ " << (int)inSituStress.inSituStressDefined << " method " << f.method << " vertical "
        << f.verticalDirection << "," << analysisSettings.gravityDirection << " G " << f.gravityAcceleration << " k "
        << f.horizontalFactor1 << "," << f.horizontalFactor2 << " datum " << f.datumLevel << " ground "
        << f.referenceIsGroundSurface << " depth " << f.addElementDepth << " edited " << f.tableEdited;
    if (!analysisSettings.staged) out << " camclay " << f.camClayVariables;
    out << " rows " << f.rowCount << "x" << f.valuesPerRow;
    // Stops at the committed counts, so stale cells behind them do not make two equal fields look
    // different.
    for (int r = 0; r < f.rowCount; r++)
        for (int c = 0; c < f.valuesPerRow; c++) out << " " << f.stressTable[r][c];
    return out.str() + "\n" + dumpImportedInSituStresses();
}

// Numbers the records first, then prints them table by table. Addresses differ from one load to
// the next, so they stay out of the text; two models with the same content in the same table order
// give the same string.
inline std::string dumpModel() {
    std::ostringstream out;
    out.precision(17);
    // One map serves several record kinds, since separate records have separate addresses. For
    // curves it holds the chain heads alone, and elements get a map of their own below.
    std::unordered_map<const void*, int> id;
    // A null reference prints as -1 and one to a record in none of the tables as -2, so a lost
    // reference and a stray one look different. The count test comes first because id[p] would add
    // a missing key.
    auto number = [&](const void* p) { return p ? (id.count(p) ? id[p] : -2) : -1; };
    for (int i = 0; i < modelTables.nodeCount; i++) id[modelTables.nodeTable[i]] = i;
    for (int i = 0; i < modelTables.pointCount; i++) id[modelTables.pointTable[i]] = i;
    for (int i = 0; i < modelTables.curveCount; i++) id[modelTables.curveTable[i]] = i;
    for (int i = 0; i < modelTables.surfaceMeshCount; i++) id[modelTables.surfaceMeshTable[i]] = i;
    for (int i = 0; i < attributeSetTables.propertySetCount; i++) id[attributeSetTables.propertySetTable[i]] = i;
    for (int i = 0; i < attributeSetTables.boundarySetCount; i++) id[attributeSetTables.boundarySetTable[i]] = i;
    // Elements have several owners, so they are gathered in a fixed order: analysis table,
    // volumes, surfaces, curves. That order decides their numbers, and changing it changes the
    // whole dump.
    std::vector<Element*> elements(modelTables.elementTable, modelTables.elementTable + modelTables.elementCount);
    for (int v = 0; v < modelTables.volumeMeshCount; v++)
        for (int i = 0; i < modelTables.volumeMeshTable[v]->elementCount; i++)
            elements.push_back(modelTables.volumeMeshTable[v]->elements[i]);
    for (int m = 0; m < modelTables.surfaceMeshCount; m++)
        for (int i = 0; i < modelTables.surfaceMeshTable[m]->elementCount; i++)
            elements.push_back(modelTables.surfaceMeshTable[m]->elements[i]);
    for (int c = 0; c < modelTables.curveCount; c++)
        for (Curve* s = modelTables.curveTable[c]; s; s = s->next)
            for (int i = 0; i < s->lineElementCount; i++) elements.push_back(s->lineElements[i]);
    std::unordered_map<const Element*, int> elementId;
    // An element keeps the number of its first appearance, so one listed by both the analysis
    // table and a mesh is printed once. The size is read before the new key goes in, as C++17
    // orders assignments, so numbers start at 0 without gaps.
    for (Element* e : elements)
        if (!elementId.count(e)) elementId[e] = (int)elementId.size();
    auto elementNumber = [&](const Element* e) { return e ? (elementId.count(e) ? elementId[e] : -2) : -1; };
    auto seeds = [&](SeedPoint* const* list, int n) {
        for (int i = 0; i < n; i++)
            out << " seed(" << list[i]->coordinates[0] << "," << list[i]->coordinates[1] << ","
                << list[i]->coordinates[2] << "," << number(list[i]->node) << ")";
    };
    for (int i = 0; i < modelTables.nodeCount; i++) {
        const Node* n = modelTables.nodeTable[i];
        out << "node " << n->coordinates[0] << " " << n->coordinates[1] << " " << n->coordinates[2] << " "
            << n->extraValue << " b" << number(n->boundarySet) << "\n";
    }
    for (const auto& [e, k] : elementId) (void)k, (void)e;
    // The map has no dependable order, so it is turned round into a list by number. The numbers
    // have no gaps, so no slot stays null.
    std::vector<const Element*> byId(elementId.size());
    for (const auto& [e, k] : elementId) byId[k] = e;
    out << "analysis " << modelTables.elementCount << "\n";
    for (const Element* e : byId) {
        // The casts to int matter for the byte-sized fields, which a stream would otherwise print
        // as characters.
        out << "element s" << (int)e->shapeCode << " n" << (int)e->nodeCount << " o" << (int)e->elementOption << " p"
            << number(e->propertySet) << " q" << number(e->secondFieldPropertySet) << " " << e->scalar1;
        for (int k = 0; k < e->nodeCount; k++) out << " " << number(e->nodes[k]);
        // Facet points have no table, so the corners are written by their x and y. An element with
        // triangles does not print scalar2, and a difference there goes unseen.
        if (e->triangleCount > 0) {
            out << " triangles";
            for (int k = 0; k < 3 * e->triangleCount; k++)
                out << " (" << e->triangles[k]->coordinates[0] << "," << e->triangles[k]->coordinates[1] << ")";
        } else {
            out << " " << e->scalar2;
        }
        // The attachment is looked at only for elements whose property set is of the anchor type;
        // the null test on the set has to come first.
        if (e->propertySet && e->propertySet->elementType == elementAnchor && e->anchorAttachment)
            out << " anchor " << number(e->anchorAttachment->curve) << " " << elementNumber(e->anchorAttachment->hosts[0])
                << " " << elementNumber(e->anchorAttachment->hosts[1]);
        out << "\n";
    }
    for (int i = 0; i < modelTables.pointCount; i++)
        out << "point " << modelTables.pointTable[i]->coordinates[0] << " " << modelTables.pointTable[i]->coordinates[1]
            << " " << modelTables.pointTable[i]->coordinates[2] << "\n";
    for (int c = 0; c < modelTables.curveCount; c++)
        for (const Curve* s = modelTables.curveTable[c]; s; s = s->next) {
            // The link is printed as a position in the curve table, found through the linked
            // segment's index. The map knows chain heads only, so a later segment looked up
            // directly would come out as -2.
            out << "curve " << c << " '" << s->name << "' v" << (int)s->displayFlags[5] << " k" << s->kind << " d"
                << (int)s->degree << " l"
                << number(s->linkedCurve ? modelTables.curveTable[s->linkedCurve->index] : nullptr) << " b"
                << number(s->boundarySet) << " a" << (int)s->attachedElementCount << " p" << number(s->propertySets[0])
                << number(s->propertySets[1]) << (int)s->propertyFlags[0] << (int)s->propertyFlags[1] << " e"
                << number(s->endPoints[0]) << number(s->endPoints[1]);
            // Runs no round for a count of -1, though the line above has already printed that
            // count.
            for (int i = 0; i < s->attachedElementCount; i++) out << " att" << elementNumber(s->attachedElements[i]);
            for (int i = 0; i < s->nodeCount; i++) out << " n" << number(s->nodes[i]);
            for (int i = 0; i < s->lineElementCount; i++) out << " le" << elementNumber(s->lineElements[i]);
            for (int i = 0; i < s->controlPointCount; i++)
                out << " cp" << s->controlPoints[i][0] << "," << s->controlPoints[i][1] << "," << s->controlPoints[i][2];
            seeds(s->seedPoints, s->seedPointCount);
            for (int i = 0; i < 3; i++) out << " g" << s->geometry[i][0] << "," << s->geometry[i][1] << "," << s->geometry[i][2];
            out << " w" << s->weights[0] << "," << s->weights[1] << " x" << s->geometryValues[0] << ","
                << s->geometryValues[1] << "," << s->geometryValues[2] << "\n";
        }
    for (int p = 0; p < modelTables.surfacePrimitiveCount; p++) {
        const SurfacePrimitive* s = modelTables.surfacePrimitiveTable[p];
        out << "primitive " << s->kind << " " << number(s->firstPoint) << " " << number(s->secondPoint) << " "
            << s->pointsInU << "x" << s->pointsInV << " " << (int)s->degreeU << "/" << (int)s->degreeV << " "
            << s->radius1 << " " << s->radius2;
        for (int k = 0; k < s->controlPointCount; k++)
            out << " cp" << s->controlPoints[k][0] << "," << s->controlPoints[k][1] << "," << s->controlPoints[k][2];
        for (int k = 0; k < s->boundaryCurveCount; k++) out << " c" << number(s->boundaryCurves[k]);
        out << "\n";
    }
    for (int m = 0; m < modelTables.surfaceMeshCount; m++) {
        const SurfaceMesh* s = modelTables.surfaceMeshTable[m];
        out << "surface '" << s->name << "' s" << (int)s->isStandalone << " " << s->styleWord << " " << s->splitCode << " b"
            << number(s->boundarySet) << " pair" << number(s->pairedSurface) << " p" << number(s->propertySets[0])
            << number(s->propertySets[1]) << (int)s->propertyFlags[0] << (int)s->propertyFlags[1];
        // Edges are written as pairs of node positions, because they have no table to take a
        // number from.
        for (int i = 0; i < s->edgeCount; i++) out << " edge" << number(s->edges[i]->nodes[0]) << "-" << number(s->edges[i]->nodes[1]);
        for (int i = 0; i < s->curveCount; i++) out << " c" << number(s->curves[i]);
        for (int i = 0; i < s->elementCount; i++) out << " e" << elementNumber(s->elements[i]);
        for (int i = 0; i < s->nodeCount; i++) out << " n" << number(s->nodes[i]);
        // The order of the facet points is part of the text, so reordering them shows even when
        // the triangles still have the right corners.
        seeds(s->facetPoints, s->facetPointCount);
        out << "\n";
    }
    for (int v = 0; v < modelTables.volumeMeshCount; v++) {
        const VolumeMesh* s = modelTables.volumeMeshTable[v];
        out << "volume '" << s->name << "' " << s->colourWord << " " << s->kindCode;
        for (int i = 0; i < s->surfaceCount; i++) out << " s" << number(s->surfaces[i]);
        for (int i = 0; i < s->elementCount; i++) out << " e" << elementNumber(s->elements[i]);
        for (int i = 0; i < s->nodeCount; i++) out << " n" << number(s->nodes[i]);
        out << "\n";
    }
    for (int i = 0; i < attributeSetTables.propertySetCount; i++) {
        PropertySet* p = attributeSetTables.propertySetTable[i];
        out << "property '" << p->name << "' " << p->elementType << " " << p->materialModel << " " << p->itemCount;
        // Starts at zero so that entries the extraction leaves alone print the same in each dump.
        // Comparing extracted values keeps the test independent of how a set stores them.
        double values[storedValueListLength] = {};
        extractPropertyValues(p, values, 0);
        for (double v : values) out << " " << v;
        out << "\n";
    }
    for (int i = 0; i < attributeSetTables.boundarySetCount; i++) {
        const BoundarySet* b = attributeSetTables.boundarySetTable[i];
        out << "boundary '" << b->name << "' " << number(b->tangentCurve) << " " << number(b->tangentSurface);
        for (uint8_t f : b->dofFree) out << " " << (int)f;
        for (double v : b->dofValue) out << " " << v;
        out << " " << (int)b->localDirections;
        out << "\n";
    }
    for (int i = 0; i < attributeSetTables.propertyLayerCount; i++) {
        const PropertyLayer* l = attributeSetTables.propertyLayerTable[i];
        out << "layer '" << l->name << "' side" << (int)l->side << " p" << number(l->propertySet);
        // One count covers both lists, so curve and surface number b are printed as a pair.
        for (int b = 0; b < l->boundaryCount; b++)
            out << " c" << number(l->boundaryCurves[b]) << " s" << number(l->boundarySurfaces[b]);
        out << "\n";
    }
    const AnalysisSettings& a = analysisSettings;
    // The switches are run together without spaces, so a difference has to be read by its place in
    // the group.
    out << "analysis " << a.structuralKind << " " << a.fieldKind << " " << a.activeAnalysisKind << " "
        << a.analysisFamily << " " << a.modelClass << " " << a.analysisDimension << " " << a.coupledPass << " "
        << a.materialNonlinear << a.geometricNonlinear << a.dynamic << a.staged << a.transient << a.geotechnical
        << " " << (int)a.viscoPlastic << " dofs " << analysisSetup.maxNodeDofCount << "\n";
    const ModelSummarySettings& m = modelFileState.modelSummarySettings;
    out << "summary " << ElementOrder << " " << (int)m.resultsAsDoubles << " "
        << m.destructiveCriterion << m.destructiveMode << m.destructiveChoice << m.destructiveThirdOption
        << m.destructiveStepOption << "\n";
    out << dumpInSituStressField();
    // The save time is part of the text, so dumps taken on both sides of a save match only if that
    // time is the same.
    out << "header '" << modelFileState.modelTitle << "' " << modelFileState.modelCreationTime << " "
        << modelFileState.modelSaveTime << " " << modelFileState.gravityAcceleration << " release "
        << modelFileState.modelReleaseStamp << " units";
    const UnitSystem& u = currentUnitSystem;
    out << " " << u.unitsOn << " " << u.forceUnit << " " << u.lengthUnit << " " << u.timeUnit << " " << u.temperatureUnit;
    const StoredAnalysisSettings& s = modelFileState.storedAnalysisSettings;
    out << "\nsettings";
    for (int16_t v : s.integrationScheme) out << " " << v;
    for (int16_t v : s.optionWords) out << " " << v;
    for (double v : s.optionReals) out << " " << v;
    for (int16_t v : s.dynamicWords) out << " " << v;
    for (double v : s.dynamicReals) out << " " << v;
    // Two doubles belong to each table entry. With a count of 0 the pointer is not touched, so it
    // may be null then.
    for (int i = 0; i < 2 * s.dynamicTableCount; i++) out << " t" << s.dynamicTable[i];
    for (double v : s.loadSymbolSettings) out << " " << v;
    for (int16_t v : modelFileState.analysisOptionFlags) out << " " << v;
    out << "\n";
    return out.str();
}
