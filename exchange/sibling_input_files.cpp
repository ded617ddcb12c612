// The connectivity, geometry and analysis data files of the sibling solvers.
#include "exchange/sibling_input_files.h"

#include "analysis/drivers/analysis_element_list.h"
#include "analysis/drivers/field_time_stepping.h"
#include "analysis/drivers/seepage_driver.h"
#include "analysis/elements/interface_elements.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/field_conditions.h"
#include "attributes/records/in_situ_stress.h"
#include "attributes/records/load_value_laws.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_set_records.h"
#include "exchange/deck_text.h"
#include "exchange/geotechnical_project_setting.h"
#include "exchange/geotechnical_property_lists.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_slots.h"
#include "model/stage_table.h"
#include "platform/file_primitives.h"
#include "platform/notices.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <cstdio>
#include <vector>

namespace {

// The writers' memory over a run of the program.
struct SiblingInputState {
    // Stays true once the notice has been shown and is not reset here. The connectivity and the
    // geometry writer both ask isSwappedInterface about the same elements, so without it one bad
    // interface would raise the notice at least twice.
    bool interfaceNoticeShown = false;
};
SiblingInputState siblingInputState;

// A dimension setting other than 3 counts as plane, so callers can rely on 2 or 3 and use the
// result both as a number of translations and as the index of the entry behind them.
int16_t analysisDimension() { return analysisSettings.analysisDimension == 3 ? 3 : 2; }

// Table positions are written from 1, so 0 is free to stand for a missing node. The result is
// right only after numberTables has run on the present tables.
int32_t nodeNumber(const Node* node) { return node ? node->index + 1 : 0; }

// Nodes and elements take their table positions, which the files write from 1.
void numberTables() {
    // The index is the position in the table, not a running count: an empty slot is skipped but
    // keeps its number, so a node in slot 4 is written as 5 whatever stands before it. The three
    // text builders each call this first, because the files must agree on the numbers.
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (Node* node = modelTables.nodeTable[i]) node->index = i;
    for (int32_t i = 0; i < modelTables.elementCount; ++i)
        if (Element* element = modelTables.elementTable[i]) element->index = i;
}

// Gives 0 for an element without a known set. The material records are numbered by table position
// plus one as well, with cutoff sets leaving a gap, so the two must keep counting in the same way.
int16_t propertySetNumber(const PropertySet* set) {
    const int16_t position = indexOfPropertySet(set);
    return (int16_t)(position < 0 ? 0 : position + 1);
}

// The plain mean of the node coordinates, used to tell on which side of an edge or face an element
// lies. A null element or one without nodes gives the origin; the nodes of any other element must
// be present.
void centroidOf(const Element* element, double c[3]) {
    c[0] = c[1] = c[2] = 0.0;
    if (!element || element->nodeCount <= 0) return;
    for (int8_t k = 0; k < element->nodeCount; ++k)
        for (int j = 0; j < 3; ++j) c[j] += element->nodes[k]->coordinates[j];
    for (int j = 0; j < 3; ++j) c[j] /= element->nodeCount;
}

// A plane interface is written face B first when the frame from its first face's
// neighbour to the other's turns against the model's z axis.
bool isSwappedInterface(const Element* element) {
    const PropertySet* set = getPropertySetOfObject(element);
    if (!set || set->elementType != elementSurfaceInterface || element->nodeCount < 4) return false;
    Element *a = nullptr, *b = nullptr;
    // Without a neighbour on both faces there is no direction to compare with, so the element is
    // written in its stored order after the notice.
    if (!findLineInterfaceNeighbours(element, modelTables.elementTable, modelTables.elementCount, &a, &b)) {
        if (!siblingInputState.interfaceNoticeShown) showNotice("Invalid interface element");
        siblingInputState.interfaceNoticeShown = true;
        return false;
    }
    double ca[3], cb[3];
    centroidOf(a, ca);
    centroidOf(b, cb);
    const double* p0 = element->nodes[0]->coordinates;
    const double* p1 = element->nodes[1]->coordinates;
    const double d[3] = {cb[0] - ca[0], cb[1] - ca[1], cb[2] - ca[2]};
    const double t[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    // The z part of d x t decides, with d running from neighbour a to neighbour b and t along the
    // first face. With a below b, d = (0, 1, 0); a face running in +x has t = (1, 0, 0) and n[2] =
    // -1, so the order is kept, while a face running in -x gives +1 and is swapped. The length
    // test avoids dividing by zero when d and t are parallel or one of them vanishes.
    const double n[3] = {d[1] * t[2] - d[2] * t[1], d[2] * t[0] - d[0] * t[2], d[0] * t[1] - d[1] * t[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    return length > 0.0 && n[2] / length > 0.0;
}

// The element's node positions in the order the files list them.
std::vector<int8_t> writtenOrder(const Element* element, bool swapped) {
    // The result holds positions within the element, not node numbers. A swapped interface of four
    // nodes gives 2, 3, 0, 1: the faces change places while the order within each face stays.
    std::vector<int8_t> order;
    const int8_t count = element->nodeCount, half = (int8_t)(count / 2);
    if (swapped) {
        for (int8_t k = half; k < count; ++k) order.push_back(k);
        for (int8_t k = 0; k < half; ++k) order.push_back(k);
    } else {
        for (int8_t k = 0; k < count; ++k) order.push_back(k);
    }
    return order;
}

// The mid-side nodes of the quadratic surface elements stand at their odd positions;
// the geometry file leaves them out.
std::vector<char> cornerFlags() {
    // Every node starts as a corner and is only ever cleared, so a node that belongs to no surface
    // mesh, such as one used by solids or members alone, stays in the geometry file. The vector is
    // indexed by Node::index, hence the need for numberTables before the call.
    std::vector<char> corner((size_t)modelTables.nodeCount, 1);
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* mesh = modelTables.surfaceMeshTable[m];
        if (!mesh) continue;
        for (int32_t e = 0; e < mesh->elementCount; ++e) {
            const Element* element = mesh->elements[e];
            if (!element || (element->nodeCount != 6 && element->nodeCount != 8)) continue;
            for (int8_t k = 1; k < element->nodeCount; k += 2) {
                const Node* node = element->nodes[k];
                if (node && node->index >= 0 && node->index < modelTables.nodeCount) corner[(size_t)node->index] = 0;
            }
        }
    }
    return corner;
}

}  // namespace

// Returns -1 for an element the geometry file has no code for; siblingGeometryText and
// findLargestSiblingElement both leave such an element out. The code depends on type, node count,
// the set's flags and the project's analysis type, so a change of any of these changes the file.
int16_t getSiblingElementCode(const Element* element) {
    if (!element) {
        showNotice("Null element");
        return -1;
    }
    const PropertySet* set = getPropertySetOfObject(element);
    if (!set) return -1;
    // The variant with k needs both the consolidation analysis and the set's drainageFlag; the
    // flag alone does not change the element code.
    const bool k = GeotechnicalProjectSetting.analysisType == consolidationType && set->drainageFlag;
    // This flag shifts the code only for four-node plane elements and eight-node solids. An
    // eight-node solid thus gets 8, with k 9, with r 16 and with both 17; for the other shapes r
    // has no effect.
    const bool r = set->optionFlagA != 0;
    const int8_t nodes = element->nodeCount;
    // A plane model's file is read with plane member sets: they stand for the space ones.
    switch (spaceMemberTypeOf(set->elementType)) {
    case elementPlaneStrain:
        if (nodes == 3) return k ? 3 : 2;
        if (nodes == 4) return (int16_t)((k ? 5 : 4) + (r ? 10 : 0));
        if (nodes == 6) return k ? 7 : 6;
        if (nodes == 8) return k ? 15 : 14;
        return -1;
    case elementSolid:
        if (nodes == 4) return k ? 11 : 10;
        if (nodes == 8) return (int16_t)((k ? 9 : 8) + (r ? 8 : 0));
        return -1;
    case elementShell: return 26;
    case elementTruss3d: return 1;
    case elementFrame3d: return 12;
    case elementSurfaceInterface: return 13;
    case elementVolumeInterface: return 24;
    default: return -1;
    }
}

// Finds the widest element row of the geometry file and the code that goes with it. The comparison
// is strict, so among elements of equal size the first in the table supplies the code. A model
// without a writable element gives a count of 0 and a code of -1. The caller may pass null when it
// does not need the count.
int16_t findLargestSiblingElement(int16_t* largestNodeCount) {
    int16_t largest = 0, code = -1;
    for (int32_t i = 0; i < modelTables.elementCount; ++i) {
        const Element* element = modelTables.elementTable[i];
        const int16_t elementCode = getSiblingElementCode(element);
        if (elementCode < 0) continue;
        int16_t count = element->nodeCount;
        // In a plane model the mid-side nodes are not written, so six nodes count as 3 and eight
        // as 4. In a space model an eight-node solid keeps its 8, since these are all corners.
        if (analysisDimension() == 2 && (count == 6 || count == 8)) count = (int16_t)(count / 2);
        if (count > largest) {
            largest = count;
            code = elementCode;
        }
    }
    if (largestNodeCount) *largestNodeCount = largest;
    return code;
}

// Writes one row per table slot: number, node count, nodes. An empty slot still gets a row with
// count 0, so the rows stay in step with the total on the first line.
std::string siblingConnectivityText() {
    numberTables();
    std::string text;
    putDeckText(text, "%8ld\n", (long)modelTables.elementCount);
    for (int32_t i = 0; i < modelTables.elementCount; ++i) {
        const Element* element = modelTables.elementTable[i];
        const int8_t count = element ? element->nodeCount : 0;
        putDeckText(text, "%8ld %8d ", (long)(i + 1), (int)count);
        // An empty slot has count 0 and cannot come in here, which is why element is used without
        // a test. Stored positions alternate corner and mid-side node, so the file order is 0, 2,
        // 4 and then 1, 3, 5.
        if (count == 6) {
            // Corners first, then the mid-side nodes.
            putDeckText(text, "%8ld %8ld %8ld %8ld %8ld %8ld\n", (long)nodeNumber(element->nodes[0]),
                        (long)nodeNumber(element->nodes[2]), (long)nodeNumber(element->nodes[4]),
                        (long)nodeNumber(element->nodes[1]), (long)nodeNumber(element->nodes[3]),
                        (long)nodeNumber(element->nodes[5]));
            continue;
        }
        if (element)
            for (int8_t k : writtenOrder(element, isSwappedInterface(element)))
                putDeckText(text, "%8ld ", (long)nodeNumber(element->nodes[k]));
        text += "\n";
    }
    return text;
}

// The corner flags and the largest row width are worked out before any text is made, because the
// header gives them ahead of the rows. Both rest on the numbering done on the first line.
std::string siblingGeometryText(const std::string& modelName) {
    numberTables();
    const std::vector<char> corner = cornerFlags();
    const int16_t dimension = analysisDimension();
    int16_t largest = 0;
    const int16_t largestCode = findLargestSiblingElement(&largest);
    // The count of written nodes and the highest written number differ as soon as mid-side nodes
    // are left out. One eight-node element whose nodes are numbered 1 to 8 in stored order writes
    // nodes 1, 3, 5 and 7, so flagged is 4 and highest is 7.
    long flagged = 0, highest = 0;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (corner[(size_t)i]) {
            ++flagged;
            highest = i + 1;
        }
    std::string text;
    putDeckText(text, "%s\n", modelName.c_str());
    text += "1\n";
    putDeckText(text, "%8ld %8ld %8d %8d %8d %8d \n", flagged, (long)modelTables.elementCount, (int)largest,
                (int)largestCode, (int)dimension, 0);
    putDeckText(text, "%8ld %8ld \n", highest, (long)modelTables.elementCount);
    for (int k = 0; k < 10; ++k) putDeckText(text, "%8d ", 0);
    text += "\n";
    for (int k = 0; k < 4; ++k) putDeckText(text, "%8d ", 0);
    text += "\n";
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        if (!corner[(size_t)i]) continue;
        const double* x = modelTables.nodeTable[i]->coordinates;
        putDeckText(text, "%8ld %8g %8g ", (long)(i + 1), x[0], x[1]);
        if (dimension == 3) putDeckText(text, "%8g ", x[2]);
        text += "\n";
    }
    putDeckText(text, "%8d \n", 0);
    for (int32_t i = 0; i < modelTables.elementCount; ++i) {
        const Element* element = modelTables.elementTable[i];
        const int16_t code = getSiblingElementCode(element);
        // An element without a code gets no row, but the later ones keep their own table numbers,
        // so the numbers in this list may have gaps.
        if (code < 0) continue;
        putDeckText(text, "%8ld %8d %8d ", (long)(i + 1), (int)code,
                    (int)propertySetNumber(getPropertySetOfObject(element)));
        const bool swapped = isSwappedInterface(element);
        // Counts the nodes really written, since mid-side nodes drop out of the row; the padding
        // below starts from this count and not from the element's node count.
        int16_t fields = 0;
        for (int8_t k : writtenOrder(element, swapped)) {
            const Node* node = element->nodes[k];
            if (!node || !corner[(size_t)node->index]) continue;
            putDeckText(text, swapped ? "%8ld" : "%8ld ", (long)nodeNumber(node));
            ++fields;
        }
        // Each row is filled with zeros to the width announced in the header. In a plane model
        // with quadrilaterals the width is 4, so a six-node triangle writes its three corners and
        // one zero.
        for (; fields < largest; ++fields) putDeckText(text, "%8d ", 0);
        text += "\n";
    }
    return text;
}

// ---- The analysis data file ----

namespace {

// An unstaged model counts as one stage, so loops over the stages run once for it.
int16_t stageCount() { return stageTables.stageCount > 0 ? stageTables.stageCount : (int16_t)1; }

// Null means an unstaged model, a number out of range or an empty slot. Several callers read null
// as "no stage lists, take everything", so check them before changing what is returned here.
const Stage* stageAt(int16_t s) {
    return s >= 0 && s < stageTables.stageCount ? stageTables.stageTable[s] : nullptr;
}

// The element set of a stage; an unstaged model has one stage of every element.
std::vector<const Element*> stageElements(int16_t s) {
    std::vector<const Element*> all;
    const Stage* stage = stageAt(s);
    if (!stage) {
        // The whole element table is handed out only for an unstaged model and stage 0. In a
        // staged model an invalid stage number gives an empty list instead.
        if (stageTables.stageCount == 0 && s == 0)
            for (int32_t i = 0; i < modelTables.elementCount; ++i) all.push_back(modelTables.elementTable[i]);
        return all;
    }
    for (int32_t i = 0; i < stage->analysisElementCount; ++i)
        if (stage->analysisElements[i]) all.push_back(stage->analysisElements[i]);
    return all;
}

// The elements whose presence changes at the stage: those absent from the initial stage,
// later those added or removed.
std::vector<int32_t> changedElements(int16_t s) {
    // Marks start at -1 for stage 0, so an element present there comes to 0 and the absent ones
    // remain. With three elements of which 1 and 3 are in stage 0, the marks are 0, -1, 0 and the
    // list is 2. For later stages the earlier stage counts -1 and the present one +1: kept
    // elements cancel, added ones give +1, removed ones -1.
    std::vector<int> mark((size_t)modelTables.elementCount, s == 0 ? -1 : 0);
    auto add = [&](int16_t stage, int delta) {
        for (const Element* element : stageElements(stage))
            if (element->index >= 0 && element->index < modelTables.elementCount) mark[(size_t)element->index] += delta;
    };
    if (s > 0) add((int16_t)(s - 1), -1);
    add(s, 1);
    // The sign is dropped here, so an added and a removed element look the same in the list. The
    // numbers come out in ascending order whatever the order of the stage's own list.
    std::vector<int32_t> numbers;
    for (int32_t i = 0; i < modelTables.elementCount; ++i)
        if (mark[(size_t)i] != 0) numbers.push_back(i + 1);
    return numbers;
}

void putTenPerLine(std::string& text, const std::vector<int32_t>& numbers) {
    // The line ends after each tenth number and after the last. For 20 numbers the last one meets
    // both conditions but ends one line only, so no blank line follows; an empty list writes
    // nothing at all.
    for (size_t k = 0; k < numbers.size(); ++k) {
        putDeckText(text, "%8ld ", (long)numbers[k]);
        if (k % 10 == 9 || k + 1 == numbers.size()) text += "\n";
    }
}

// The result is written into the file and also steers the stages: with 0, stage 0 writes no loads
// or fixities, and isLoadSetActiveInStage and previousFixityOf treat stage 1 as the first real
// one. An unstaged model gives 0, as it has no initial stage to ask.
int16_t inSituStressMode() {
    const Stage* initial = stageAt(0);
    if (!initial || !initial->assumedInSituStress) return 0;
    if (inSituStress.geotechnicalInSituOption == inSituAtPoints) return 2;
    return inSituStress.inSituStressField.method == elevationTable ? 1 : 0;
}

// Cutoff sets have no material record. The header's count of sets and the loop that writes the
// records both use this test; if they differed, the count would not match the records.
bool isCutoffSet(const PropertySet* set) {
    return set->elementType == elementCutoff || set->elementType == elementCutoff3d;
}

// The set's value of an item, value set 0.
double item(const PropertySet* set, PropertyItemCode code) { return geotechnicalItemValue(set, code, 0); }

// Appends one set's record: number, material code and twelve values, followed by a line of four
// more for some models. On false the refusal names the set and nothing has been added to the text.
bool writeMaterialRecord(std::string& text, const PropertySet* set, int16_t number, std::string& refusal) {
    int16_t type = spaceMemberTypeOf(set->elementType);
    // A set that leaves its type to the analysis is resolved by the dimension first, so that the
    // tests below see a definite continuum type.
    if (type == elementAnalysisType) type = analysisDimension() == 2 ? elementPlaneStrain : elementSolid;
    const bool member = type == elementTruss3d || type == elementFrame3d || type == elementSurfaceInterface ||
                        type == elementVolumeInterface;
    const int16_t model = set->materialModel;
    const bool continuum = type == elementPlaneStrain || type == elementSolid;
    // Continuum sets need a model from 1 to 9. Members and shells pass whatever their model, since
    // their branches below do not select values by it; any other type is refused.
    if ((continuum && (model < 1 || model > 9)) || (!continuum && !member && type != elementShell)) {
        refusal = std::string("The property set \"") + set->name + "\" is of a type the sibling solvers do not take.";
        return false;
    }
    // Members take code 8, so models 8 and 9 move up to 10 and 11; models 1 to 7 keep their
    // number.
    const int16_t code = member ? 8 : model == 8 ? 10 : model == 9 ? 11 : model;
    putDeckText(text, "%8ld %8d ", (long)number, (int)code);
    // Seven values and five fixed zeros make the same twelve columns that the shell line and the
    // continuum records have. A member with fewer values passes 0.0 for the rest.
    const char* line = "%8g %8g %8g %8g %8g %8g %8g        0        0        0        0        0\n";
    if (type == elementShell) {
        putDeckText(text, "%8g        0 %8g        0 %8g        0        0       18        0        0        0        0\n",
                    item(set, 4042), item(set, 4019), item(set, 4044));
        return true;
    }
    if (type == elementTruss3d) {
        putDeckText(text, line, item(set, 4042), item(set, 4019), item(set, 4043), 0.0, 0.0, 0.0, 0.0);
        return true;
    }
    // In a plane model one bending quantity is enough and item 4002 leads the record; in space the
    // record takes item 4042 and four further items.
    if (type == elementFrame3d) {
        if (analysisDimension() == 2)
            putDeckText(text, line, item(set, 4002), item(set, 4019), item(set, 4043), item(set, 4034), 0.0, 0.0, 0.0);
        else
            putDeckText(text, line, item(set, 4042), item(set, 4019), item(set, 4043), item(set, 4035), item(set, 4036),
                        item(set, 4033), item(set, 4022));
        return true;
    }
    if (member) {
        putDeckText(text, line, item(set, 4031), item(set, 4025), item(set, 4038), item(set, 4039), item(set, 4040),
                    item(set, 4044), 0.0);
        return true;
    }
    const bool undrained = set->drainageFlag != 0;
    const bool consolidation = GeotechnicalProjectSetting.analysisType == consolidationType;
    // These four go to columns seven to ten of a continuum record. The first is taken from item
    // 4007 in a consolidation analysis and from 4026 otherwise, and is 0 when the set's
    // drainageFlag is off. The second is written in any case, the last two only for consolidation
    // with the flag on.
    const double w1 = undrained ? item(set, consolidation ? 4007 : 4026) : 0.0, w2 = item(set, 4006);
    const double w3 = undrained && consolidation ? item(set, 4027) : 0.0;
    const double w4 = undrained && consolidation ? item(set, 4028) : 0.0;
    // The codes run on without a break: k = 5 gives 4059, k = 6 gives 4060 and k = 11 gives 4065.
    auto user = [&](int k) { return item(set, (PropertyItemCode)(k < 6 ? 4054 + k : 4060 + k - 6)); };
    double v[12] = {0, 0, 0, 0, 0, 0, w1, w2, w3, w4, 0, 0};
    double second[4] = {0, 0, 0, 0};
    bool secondLine = false;
    // A value of 0 or more is written as an integer in the sixth column in place of v[5]; -1 means
    // the model has no such entry and v[5] is written as a number.
    int criterion = -1;
    // Fills v from the front with as many values as are listed, which may be four, five or six. A
    // seventh would overwrite w1 in v[6].
    auto first5 = [&](std::initializer_list<PropertyItemCode> codes) {
        int k = 0;
        for (PropertyItemCode c : codes) v[k++] = item(set, c);
    };
    switch (model) {
    case 1: first5({4003, 4004, 4020, 4021, 4017}); break;
    case 2: first5({4005, 4008, 4011, 4019}); break;
    case 3: case 4: first5({4041, 4012, 4013, 4023, 4019}); break;
    // Models 5 and 7 share their first line, including the integer criterion in the sixth column;
    // model 7 only adds the second line with one value.
    case 5: case 7:
        first5({4005, 4019, 4031, 4025, 4008});
        criterion = set->relationKind;
        v[10] = item(set, 4011);
        v[11] = item(set, 4010);
        if (model == 7) {
            secondLine = true;
            second[0] = item(set, 4053);
        }
        break;
    case 6:
        first5({4041, 4012, 4013, 4023, 4019});
        v[10] = item(set, 4014);
        v[11] = item(set, 4032);
        secondLine = true;
        second[2] = item(set, 4029);
        second[3] = item(set, 4030);
        break;
    case 8:
        first5({4041, 4012, 4013, 4023, 4048, 4047});
        secondLine = true;
        second[0] = item(set, 4045);
        second[1] = item(set, 4015);
        second[2] = item(set, 4009);
        break;
    // Only model 9 arrives here, the others being handled above or refused. Its twelve values are
    // split: 0 to 5 in front, 6 and 7 in the last two columns, 8 to 11 on the second line, so that
    // the four columns of w1 to w4 stay as for the other models.
    default:
        for (int k = 0; k < 6; ++k) v[k] = user(k);
        v[10] = user(6);
        v[11] = user(7);
        secondLine = true;
        for (int k = 0; k < 4; ++k) second[k] = user(8 + k);
        break;
    }
    for (int k = 0; k < 12; ++k) {
        if (k == 5 && criterion >= 0) putDeckText(text, "%8d ", criterion);
        else putDeckText(text, "%8g ", v[k]);
    }
    text += "\n";
    if (secondLine) putDeckText(text, "%8g %8g %8g %8g \n", second[0], second[1], second[2], second[3]);
    return true;
}

// ---- Loads ----

bool elementHasNodes(const Element* element, const Node* const* nodes, int32_t n) {
    for (int32_t k = 0; k < n; ++k) {
        bool found = false;
        for (int8_t j = 0; j < element->nodeCount && !found; ++j) found = element->nodes[j] == nodes[k];
        if (!found) return false;
    }
    return true;
}

// Returns the first match in the stage's list. For an edge or face between two elements the order
// of that list therefore decides which of them carries the record. Null means that nothing active
// holds all the nodes, and callers then skip the record.
const Element* findStageElementWithNodes(const Node* const* nodes, int32_t n, int16_t s) {
    for (const Element* element : stageElements(s))
        if (elementHasNodes(element, nodes, n)) return element;
    return nullptr;
}

// Without in-situ stresses stage 0 writes no loads, so a set given for stage 0 is taken in stage 1
// instead. With in-situ stresses it stays in stage 0 and is not repeated.
bool isLoadSetActiveInStage(const LoadSet* set, int16_t s) {
    if (set->objectCount <= 0) return false;
    return set->stageIndex == s || (inSituStressMode() == 0 && s == 1 && set->stageIndex == 0);
}

// A null stage lists every curve, which lets an unstaged model pass without lists of its own.
bool stageListsCurve(const Stage* stage, const Curve* curve) {
    if (!stage) return true;
    for (int32_t k = 0; k < stage->curveCount; ++k)
        if (stage->curves[k] == curve) return true;
    return false;
}

bool stageListsSurface(const Stage* stage, const SurfaceMesh* mesh) {
    if (!stage) return true;
    for (int32_t k = 0; k < stage->surfaceMeshCount; ++k)
        if (stage->surfaceMeshes[k] == mesh) return true;
    return false;
}

bool nodeInStage(const Node* node, int16_t s) {
    for (const Element* element : stageElements(s))
        for (int8_t j = 0; j < element->nodeCount; ++j)
            if (element->nodes[j] == node) return true;
    return false;
}

// Takes rounding residue such as 1e-17 out of the files; callers scale the tolerance to the load
// at hand.
double roundedBelow(double value, double tol) { return std::fabs(value) < tol ? 0.0 : value; }

// The edges of line elements in order; with quadratic edges two line elements make one
// edge of three nodes.
void collectEdges(const std::vector<const Element*>& lineElements, bool quadratic,
                  std::vector<std::vector<const Node*>>& edges) {
    // The line elements must follow each other head to tail. Four of them on nodes 1 to 5 give the
    // quadratic edges 1-2-3 and 3-4-5. A single one left over at the end has no partner and makes
    // no edge.
    for (size_t k = 0; k < lineElements.size(); ++k) {
        const Element* a = lineElements[k];
        if (!quadratic) {
            edges.push_back({a->nodes[0], a->nodes[1]});
        } else if (k + 1 < lineElements.size()) {
            edges.push_back({a->nodes[0], a->nodes[1], lineElements[k + 1]->nodes[1]});
            ++k;
        }
    }
}

// Where an edge of tractions came from: the line elements holding its first and its
// last node, with the curve chain the load set lists (none for a set of line elements).
struct LoadedEdge {
    std::vector<const Node*> nodes;
    // Entry 0 serves all edge nodes except the last, entry 1 the last. On a two-node edge both are
    // the same line element, and chain follows the same indexing.
    const Element* lineElement[2];
    const Curve* chain[2];
};

// With a chain, the load is evaluated along the whole curve chain; without one, along the single
// line element. The argument end selects which of the edge's two sources is asked.
double loadIntensityAt(const LoadSet* set, const LoadedEdge& edge, int end, const Node* node) {
    return edge.chain[end] ? getChainLoadValueAtNode(set, edge.chain[end], node)
                           : getElementLoadValueAtNode(set, edge.lineElement[end], node);
}

// Writes one edge as its element, its two end nodes and pairs of shear and normal traction in the
// edge's own axes. The steps are the edge direction, the side on which the element lies, the
// signed intensities and then the components at three or five points.
void edgeLoadRecord(std::string& text, const LoadSet* set, const Element* e, const LoadedEdge& loaded) {
    const std::vector<const Node*>& edge = loaded.nodes;
    const double* p0 = edge[0]->coordinates;
    const double* p1 = edge[1]->coordinates;
    // The direction is taken from the first two nodes, so on a three-node edge it is that of the
    // first half. An edge of no length leaves c and s at 0 instead of dividing by zero.
    double c = p1[0] - p0[0], s = p1[1] - p0[1];
    const double length = std::hypot(c, s);
    if (length > 0.0) c /= length, s /= length;
    double centre[3];
    centroidOf(e, centre);
    // Points from the middle of the first two nodes to the element's centre; only the side matters
    // below, not the length. For an edge from (0, 0) to (1, 0) an element above gives s * g[0] - c
    // * g[1] < 0 and sigma = 1, an element below gives sigma = -1.
    const double g[2] = {centre[0] - 0.5 * (p0[0] + p1[0]), centre[1] - 0.5 * (p0[1] + p1[1])};
    // The right-hand normal (s, -c) pointing into the element turns the load round.
    const double sigma = s * g[0] - c * g[1] >= 0.0 ? -1.0 : 1.0;
    // The intensity at each edge node, the middle one of a three-node edge from the first
    // line element.
    std::vector<double> w;
    for (size_t k = 0; k < edge.size(); ++k)
        w.push_back(sigma * loadIntensityAt(set, loaded, k + 1 == edge.size() ? 1 : 0, edge[k]));
    double largest = 0.0;
    for (double x : w) largest = std::max(largest, std::fabs(x));
    // The tolerance is relative to the largest intensity: with 100 at one node, components below
    // 0.001 become 0. If all intensities are zero it is zero too, and nothing is changed.
    const double tol = 1e-5 * largest;
    auto components = [&](double at, double& shear, double& normal) {
        shear = normal = 0.0;
        // Shear is taken along (c, s) and normal along (-s, c). On an edge in +x with its element
        // above, a load of -10 in y gives shear 0 and normal -10; with the element below, sigma
        // turns this into 10.
        switch (set->direction) {
        case loadDirectionX: shear = at * c, normal = -at * s; break;
        case loadDirectionY: shear = at * s, normal = at * c; break;
        case loadNormalToCurve: normal = at; break;
        case loadTangentToCurve: shear = at; break;
        default: break;
        }
        shear = roundedBelow(shear, tol);
        normal = roundedBelow(normal, tol);
    };
    // Three points on a two-node edge, five on a three-node one, the intensity linear
    // between neighbouring edge nodes.
    std::vector<double> points;
    if (edge.size() == 2) {
        points = {w[0], 0.5 * (w[0] + w[1]), w[1]};
    } else {
        // For node intensities 10, 20 and 40 the five points are 10, 15, 20, 30 and 40, so the
        // middle node's value is kept exactly.
        points = {w[0], 0.5 * (w[0] + w[1]), w[1], 0.5 * (w[1] + w[2]), w[2]};
    }
    // Only the end nodes are named, also for a three-node edge; its middle node is not written.
    putDeckText(text, "%8ld %8ld %8ld ", (long)(e->index + 1), (long)nodeNumber(edge[0]), (long)nodeNumber(edge.back()));
    for (double at : points) {
        double shear, normal;
        components(at, shear, normal);
        putDeckText(text, "%8.3g %8.3g ", shear, normal);
    }
    text += "\n";
}

// Writes one loaded face as its element, its corner nodes and three traction components per
// corner. The normal is turned outward from the element first, because splitFaceTraction resolves
// the load against it.
void faceLoadRecord(std::string& text, const LoadSet* set, const Element* e, const Element* face) {
    const int8_t n = face->nodeCount;
    const double* q0 = face->nodes[0]->coordinates;
    const double* q1 = face->nodes[1]->coordinates;
    const double* q2 = face->nodes[2]->coordinates;
    double a[3], b[3];
    for (int j = 0; j < 3; ++j) {
        // With four corners the two diagonals give the normal, which uses all corners and so suits
        // a slightly warped face as well. A triangle uses two of its sides.
        if (n == 4) {
            a[j] = q2[j] - q0[j];
            b[j] = face->nodes[3]->coordinates[j] - q1[j];
        } else {
            a[j] = q1[j] - q0[j];
            b[j] = q2[j] - q0[j];
        }
    }
    double normal[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double size = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    if (size > 0.0)
        for (double& x : normal) x /= size;
    double faceCentre[3] = {0, 0, 0}, centre[3];
    for (int8_t k = 0; k < n; ++k)
        for (int j = 0; j < 3; ++j) faceCentre[j] += face->nodes[k]->coordinates[j] / n;
    centroidOf(e, centre);
    double sigma = 1.0;
    // The vector from the element's centre to the face's centre points outward. A normal against
    // it is reversed and sigma remembers this, since loads given along the face's own normal then
    // change sign. On the underside of a solid whose face normal is (0, 0, 1), sigma is -1 and a
    // normal load of 5 is written as -5.
    if (normal[0] * (faceCentre[0] - centre[0]) + normal[1] * (faceCentre[1] - centre[1]) +
            normal[2] * (faceCentre[2] - centre[2]) < 0.0) {
        sigma = -1.0;
        for (double& x : normal) x = -x;
    }
    // The intensities at the face's own corners.
    double intensities[4] = {0, 0, 0, 0};
    getFaceLoadValuesAtNodes(set, face, intensities);
    double largest = 0.0;
    for (int8_t k = 0; k < n; ++k) largest = std::max(largest, std::fabs(intensities[k]));
    const double tol = 1e-5 * largest;
    putDeckText(text, "%8ld ", (long)(e->index + 1));
    for (int8_t k = 0; k < n; ++k) putDeckText(text, "%8ld ", (long)nodeNumber(face->nodes[k]));
    for (int8_t k = 0; k < n; ++k) {
        double components[3];
        splitFaceTraction(set->direction, intensities[k], sigma, normal, components);
        for (double& x : components) x = roundedBelow(x, tol);
        putDeckText(text, "%8g %8g %8g ", components[0], components[1], components[2]);
    }
    // The blank after the last number is replaced by the line's ending. A triangle has 3 nodes and
    // 9 components, a quadrilateral 4 and 12; the four zeros bring the triangle to the same 17
    // fields, the element number included.
    text.pop_back();
    text += n == 3 ? " 0  0  0  0\n" : " \n";
}

// The stage's load records, collected before their count is written: nodal ones when the
// stage has any (a positive count), else the edge or face tractions (a negative one).
struct StageLoads {
    std::vector<std::string> nodal, tractions;
    // The sign tells the reader of the file which kind follows: three nodal records give 3, six
    // tractions without nodal ones give -6. records() must choose by the same test, or the count
    // would not match the lines.
    int32_t count() const { return nodal.empty() ? -(int32_t)tractions.size() : (int32_t)nodal.size(); }
    const std::vector<std::string>& records() const { return nodal.empty() ? tractions : nodal; }
};

// Goes through the load sets acting in the stage. Nodes and faces become records at once, while
// line elements are first gathered over the whole set, because quadratic edges need them in pairs.
StageLoads collectStageLoads(int16_t s, bool quadratic) {
    StageLoads loads;
    const Stage* stage = stageAt(s);
    const int16_t dimension = analysisDimension();
    for (int16_t i = 0; i < attributeSetTables.loadSetCount; ++i) {
        const LoadSet* set = attributeSetTables.loadSetTable[i];
        if (!set || !isLoadSetActiveInStage(set, s)) continue;
        std::vector<const Element*> lineElements;
        std::vector<const Curve*> chains;
        for (int32_t k = 0; k < set->objectCount; ++k) {
            void* object = set->objects[k];
            if (!object) continue;
            std::string record;
            if (set->objectKind == loadObjectNodes) {
                const Node* node = static_cast<const Node*>(object);
                // A load on a node that no element of the stage uses is left out.
                if (!nodeInStage(node, s)) continue;
                putDeckText(record, "%8ld ", (long)nodeNumber(node));
                for (int16_t d = 0; d < dimension; ++d) putDeckText(record, "%8g ", d == set->direction ? set->values[0] : 0.0);
                record += "\n";
                loads.nodal.push_back(record);
            } else if (set->objectKind == loadObjectCurves && dimension == 2) {
                const Curve* curve = static_cast<const Curve*>(object);
                if (!stageListsCurve(stage, curve)) continue;
                // Follows the curve through its linked successors. Each line element remembers the
                // curve the set names, not the link it lies on, because the intensity is evaluated
                // along the chain from its start.
                for (const Curve* c = curve; c; c = c->next)
                    for (int16_t e = 0; e < c->lineElementCount; ++e) {
                        lineElements.push_back(c->lineElements[e]);
                        chains.push_back(curve);
                    }
            } else if (set->objectKind == loadObjectLineElements && dimension == 2) {
                lineElements.push_back(static_cast<const Element*>(object));
                chains.push_back(nullptr);
            } else if (set->objectKind == loadObjectSurfaces && dimension == 3) {
                const SurfaceMesh* mesh = static_cast<const SurfaceMesh*>(object);
                if (!stageListsSurface(stage, mesh)) continue;
                for (int32_t e = 0; e < mesh->elementCount; ++e) {
                    const Element* face = mesh->elements[e];
                    const Element* found = findStageElementWithNodes(face->nodes, face->nodeCount, s);
                    if (!found) continue;
                    faceLoadRecord(record, set, found, face);
                    loads.tractions.push_back(record);
                    // The record is reused for the next face of the mesh, so it must be emptied or
                    // the earlier faces would be repeated in it.
                    record.clear();
                }
            } else if (set->objectKind == loadObjectSurfaceElements && dimension == 3) {
                const Element* face = static_cast<const Element*>(object);
                const Element* found = findStageElementWithNodes(face->nodes, face->nodeCount, s);
                if (!found) continue;
                faceLoadRecord(record, set, found, face);
                loads.tractions.push_back(record);
            }
        }
        // The pairing of quadratic edges runs on across the set's curves.
        for (size_t k = 0; k < lineElements.size(); ++k) {
            const Element* a = lineElements[k];
            // Starts as a two-node edge with one source for both ends; the quadratic case below
            // adds the third node and replaces the source of the last one.
            LoadedEdge edge{{a->nodes[0], a->nodes[1]}, {a, a}, {chains[k], chains[k]}};
            if (quadratic) {
                if (k + 1 >= lineElements.size()) break;
                ++k;
                edge.nodes.push_back(lineElements[k]->nodes[1]);
                // The last node takes its value from the second line element and that one's chain.
                // This matters where a pair spans two curves of the set: each end is then
                // evaluated on the curve it belongs to.
                edge.lineElement[1] = lineElements[k];
                edge.chain[1] = chains[k];
            }
            // An edge is written only if one active element of the stage holds all its nodes, so
            // the load on a removed part drops out.
            const Element* found = findStageElementWithNodes(edge.nodes.data(), (int32_t)edge.nodes.size(), s);
            if (!found) continue;
            std::string record;
            edgeLoadRecord(record, set, found, edge);
            loads.tractions.push_back(record);
        }
    }
    return loads;
}

// ---- Fixities ----

// The boundary set an object holds in a stage; an unstaged model has its live one.
template <typename Object> const BoundarySet* fixityOf(const Object* object, int16_t s) {
    if (!object) return nullptr;
    // An object without stage sets shows its live set in stage 0 only; in the later stages of a
    // staged model it counts as having none.
    if (!object->stageBoundarySets) return s == 0 || stageTables.stageCount == 0 ? object->boundarySet : nullptr;
    return s >= 0 && s < stageTables.stageCount ? object->stageBoundarySets[s] : nullptr;
}

// Stage 0 has no earlier fixities, nor stage 1 when there are no in-situ stresses.
template <typename Object> const BoundarySet* previousFixityOf(const Object* object, int16_t s) {
    // With no earlier set, the compare functions write every fixed direction in full. Stage 1
    // needs this when stage 0 has written no fixities.
    if (s == 0 || (s == 1 && inSituStressMode() == 0)) return nullptr;
    return fixityOf(object, (int16_t)(s - 1));
}

// True for a fixed direction whose value exceeds 1e-6 in size. Such a value is written again in
// each stage even if the set is unchanged. With no previous set the result is false, but then all
// fixed directions are written anyway.
bool hasPrescribedValue(int16_t direction, const BoundarySet* current, const BoundarySet* previous) {
    return current && previous && !current->dofFree[direction] && std::fabs(current->dofValue[direction]) > 1e-6;
}

// The translations a curve's or surface's set fixes (1, with the value) or frees (-1)
// at the stage, and its pore pressure at the entry after the translations (flag 2 for an
// absolute value, 1 for a change, which needs a set before it); false when nothing is to
// be written.
bool compareFixitySets(int16_t s, const BoundarySet* previous, const BoundarySet* current, int16_t flags[7],
                       double values[7]) {
    for (int k = 0; k < 7; ++k) flags[k] = 0, values[k] = 0.0;
    if (!current) return false;
    const int16_t dimension = analysisDimension();
    const bool pore = current->porePressureCondition != 0;
    bool prescribed = false;
    for (int16_t i = 0; i < dimension; ++i) prescribed = prescribed || hasPrescribedValue(i, current, previous);
    // The same set as before needs no record, with two exceptions: a prescribed value, which acts
    // again in each stage, and a pore pressure in the first two stages.
    if (previous == current && !prescribed && !(pore && s <= 1)) return false;
    bool any = false;
    for (int16_t i = 0; i < dimension; ++i) {
        if (s == 0 || !previous) {
            if (current->dofFree[i]) continue;
            flags[i] = 1;
            values[i] = s != 0 ? current->dofValue[i] : 0.0;
        } else if (current->dofFree[i] != previous->dofFree[i] || hasPrescribedValue(i, current, previous)) {
            // Only changes and prescribed values are written. If the earlier set fixed x and y and
            // the present one fixes y alone at value 0, x gets -1 and y gets 0, which means no
            // record for y.
            flags[i] = current->dofFree[i] ? -1 : 1;
            values[i] = current->dofFree[i] ? 0.0 : current->dofValue[i];
        }
        any = any || flags[i] != 0;
    }
    // The pressure goes to the entry right after the translations, index 2 in the plane and 3 in
    // space, and its value comes from dofValue[6]. Stage 0 writes none.
    if (s != 0 && pore && (current->porePressureKind == 0 || previous)) {
        flags[dimension] = current->porePressureKind == 0 ? 2 : 1;
        values[dimension] = current->dofValue[6];
        any = true;
    }
    return any;
}

// A node's translations, rotations (flag entries 4 on) and pore pressure (the entry after
// the translations); there is no earlier set in the first stages.
bool compareNodalFixitySets(int16_t s, const BoundarySet* before, const BoundarySet* now, int16_t flags[7],
                            double values[7]) {
    for (int k = 0; k < 7; ++k) flags[k] = 0, values[k] = 0.0;
    if (!now) return false;
    const bool pore = now->porePressureCondition != 0;
    // The same set as before writes nothing here, prescribed values included; only a pore pressure
    // in the first two stages gets past this test.
    if (before == now && !(pore && s < 2)) return false;
    const int16_t dimension = analysisDimension(), rotations = dimension == 2 ? 1 : 3;
    bool any = false;
    // Reads one degree of freedom of the set and puts the outcome at the given entry. The two
    // indices differ for rotations, so they are passed separately.
    auto take = [&](int16_t direction, int16_t entry, bool translation) {
        if (s == 0 || !before) {
            if (!now->dofFree[direction]) flags[entry] = 1, values[entry] = now->dofValue[direction];
        } else if (now->dofFree[direction] != before->dofFree[direction]) {
            flags[entry] = now->dofFree[direction] ? -1 : 1;
            values[entry] = now->dofFree[direction] ? 0.0 : now->dofValue[direction];
        } else if (translation && !now->dofFree[direction] && std::fabs(now->dofValue[direction]) > 1e-6) {
            // A translation that stays fixed is repeated if the new set gives it a value above
            // 1e-6; a rotation is written only when it becomes fixed or free.
            flags[entry] = 1, values[entry] = now->dofValue[direction];
        }
        any = any || flags[entry] != 0;
    };
    for (int16_t i = 0; i < dimension; ++i) take(i, i, true);
    // Rotations follow the translations in the set but start at entry 4 in flags, which leaves the
    // entry at dimension to the pore pressure. In the plane the set's direction 2 goes to entry 4;
    // in space directions 3, 4 and 5 go to 4, 5 and 6.
    for (int16_t r = 0; r < rotations; ++r) take((int16_t)(dimension + r), (int16_t)(4 + r), false);
    if (s != 0 && pore && (now->porePressureKind == 0 || before)) {
        flags[dimension] = now->porePressureKind == 0 ? 2 : 1;
        values[dimension] = now->dofValue[6];
        any = true;
    }
    return any;
}

// ---- Heads ----

// The head set (a water-level set) an object holds in a stage; an unstaged model has its
// live one.
template <typename Object> const FieldConditionSet* headOf(const Object* object, int16_t s) {
    if (!object) return nullptr;
    // The same rule as for the boundary sets: without stage sets, the live head counts in stage 0
    // or in an unstaged model, otherwise there is none.
    if (!object->stageFieldSetsC) return s == 0 || stageTables.stageCount == 0 ? object->fieldSetC : nullptr;
    return s >= 0 && s < stageTables.stageCount ? object->stageFieldSetsC[s] : nullptr;
}

// The first two stages have no earlier heads.
template <typename Object> const FieldConditionSet* previousHeadOf(const Object* object, int16_t s) {
    return s <= 1 ? nullptr : headOf(object, (int16_t)(s - 1));
}

// An incremental set is written with flag 1, an absolute one with 2.
int16_t getHeadConditionFlag(const FieldConditionSet* set) {
    if (!set) return 0;
    if (set->subKind == porePressureIncremental) return 1;
    return set->subKind == porePressureAbsolute ? 2 : 0;
}

// The condition flag when the set is to be written at the stage, else 0.
int16_t compareHeadSets(int16_t s, const FieldConditionSet* previous, const FieldConditionSet* current) {
    // Sets are compared by pointer. A head carried on unchanged is not repeated, a newly assigned
    // one is written, and in stage 1 each set counts as new because previousHeadOf gives null.
    if (!current || s == 0 || previous == current) return 0;
    return getHeadConditionFlag(current);
}

double headAtNode(const FieldConditionSet* set, const Node* node) {
    // The axis is the vertical direction of the in-situ stress field; a value outside 0 to 2 falls
    // back to y.
    const int16_t axis = inSituStress.inSituStressField.verticalDirection;
    const SiblingHead head{set->kind == porePressureUniformKind ? (int16_t)1 : (int16_t)2, set->values[0],
                           set->values[1], set->values[2], set->values[3]};
    return siblingHeadAt(head, node->coordinates[axis >= 0 && axis < 3 ? axis : 1]);
}

const PropertySet* stagePropertySetOf(const Element* element, int16_t s) {
    // A set assigned for the stage goes before the element's own, so an element may hold water in
    // one stage and not in another.
    if (element->stagePropertySets && s >= 0 && s < stageTables.stageCount && element->stagePropertySets[s])
        return element->stagePropertySets[s];
    return getPropertySetOfObject(element);
}

// Heads act only on elements that hold water in the stage.
const Element* findUndrainedStageElementWithNodes(const Node* const* nodes, int32_t n, int16_t s) {
    for (const Element* element : stageElements(s)) {
        const PropertySet* set = stagePropertySetOf(element, s);
        if (set && set->drainageFlag && elementHasNodes(element, nodes, n)) return element;
    }
    return nullptr;
}

// The stage's fixity and head records by kind, collected before their counts are written.
struct StageFixities {
    std::vector<std::string> faces, edges, headEdges, headFaces, nodal, nodalHeads;
    // Pore pressures from boundary sets lie in faces and edges, those from water-level sets in
    // headFaces and headEdges. The file has one count for each geometry, so the two lists are
    // added up.
    int32_t faceCount() const { return (int32_t)(faces.size() + headFaces.size()); }
    int32_t edgeCount() const { return (int32_t)(edges.size() + headEdges.size()); }
    int32_t nodalCount() const { return (int32_t)(nodal.size() + nodalHeads.size()); }
};

// The chain of line elements a curve starts, cut into edges.
std::vector<std::vector<const Node*>> curveEdges(const Curve* curve, bool quadratic) {
    std::vector<const Element*> lineElements;
    // The pairing into quadratic edges starts afresh with each curve here, unlike the loads, where
    // it runs on across the curves of a set.
    for (const Curve* c = curve; c; c = c->next)
        for (int16_t e = 0; e < c->lineElementCount; ++e) lineElements.push_back(c->lineElements[e]);
    std::vector<std::vector<const Node*>> edges;
    collectEdges(lineElements, quadratic, edges);
    return edges;
}

void collectStageHeads(int16_t s, bool quadratic, const std::vector<const Curve*>& curves,
                       const std::vector<const SurfaceMesh*>& surfaces, StageFixities& out) {
    const int16_t dimension = analysisDimension();
    if (dimension == 2)
        for (const Curve* curve : curves) {
            // A null curve gives a null head and so flag 0, which skips it before its line
            // elements are touched.
            const FieldConditionSet* head = headOf(curve, s);
            const int16_t flag = compareHeadSets(s, previousHeadOf(curve, s), head);
            if (!flag) continue;
            for (const auto& edge : curveEdges(curve, quadratic)) {
                const Element* found = findUndrainedStageElementWithNodes(edge.data(), (int32_t)edge.size(), s);
                if (!found) continue;
                std::string record;
                putDeckText(record, "%8ld %8ld %8ld %8d %8d ", (long)(found->index + 1), (long)nodeNumber(edge.front()),
                            (long)nodeNumber(edge.back()), dimension + 1, (int)flag);
                // The row has a value at each node and one between neighbours: three for a
                // two-node edge, five for a three-node one. The loop stops one short and the last
                // value is always 0. Linear heads of 3 and 5 on a two-node edge are therefore
                // written as 3, 5, 0.
                const size_t values = 2 * edge.size() - 1;
                for (size_t k = 0; k + 1 < values; ++k) {
                    // A linear head at each node; the fourth value of a three-node edge is left 0.
                    double h = head->values[0];
                    if (head->kind != porePressureUniformKind) h = k < edge.size() ? headAtNode(head, edge[k]) : 0.0;
                    putDeckText(record, "%8g ", h);
                }
                putDeckText(record, "%8g ", 0.0);
                out.headEdges.push_back(record + "\n");
            }
        }
    if (dimension == 3)
        for (const SurfaceMesh* mesh : surfaces) {
            const FieldConditionSet* head = headOf(mesh, s);
            const int16_t flag = mesh ? compareHeadSets(s, previousHeadOf(mesh, s), head) : 0;
            if (!flag) continue;
            for (int32_t e = 0; e < mesh->elementCount; ++e) {
                const Element* face = mesh->elements[e];
                const Element* found = findUndrainedStageElementWithNodes(face->nodes, face->nodeCount, s);
                if (!found) continue;
                std::string record;
                putDeckText(record, "%8ld ", (long)(found->index + 1));
                for (int8_t k = 0; k < face->nodeCount; ++k) putDeckText(record, "%8ld ", (long)nodeNumber(face->nodes[k]));
                putDeckText(record, "%8d %8d ", dimension + 1, (int)flag);
                for (int8_t k = 0; k < face->nodeCount; ++k) putDeckText(record, "%8g ", headAtNode(head, face->nodes[k]));
                for (int8_t k = 0; k < face->nodeCount; ++k) putDeckText(record, "%8g ", 0.0);
                // A triangle has 12 fields up to here and a quadrilateral 15; three zeros make the
                // rows equally long. The fixity records of faces are padded in the same way.
                if (face->nodeCount == 3) record += "0  0  0";
                out.headFaces.push_back(record + "\n");
            }
        }
}

// Collects by geometry first: faces in space, edges in the plane, then the heads on them. From
// stage 1 on, the nodes that carry sets of their own and the nodes of bars and beams follow.
StageFixities collectStageFixities(int16_t s, bool quadratic) {
    StageFixities out;
    const Stage* stage = stageAt(s);
    const int16_t dimension = analysisDimension();
    std::vector<const Curve*> curves;
    std::vector<const SurfaceMesh*> surfaces;
    if (stage) {
        for (int32_t k = 0; k < stage->curveCount; ++k) curves.push_back(stage->curves[k]);
        for (int32_t k = 0; k < stage->surfaceMeshCount; ++k) surfaces.push_back(stage->surfaceMeshes[k]);
    } else {
        for (int32_t k = 0; k < modelTables.curveCount; ++k) curves.push_back(modelTables.curveTable[k]);
        for (int32_t k = 0; k < modelTables.surfaceMeshCount; ++k) surfaces.push_back(modelTables.surfaceMeshTable[k]);
    }
    int16_t flags[7];
    double values[7];
    if (dimension == 3)
        for (const SurfaceMesh* mesh : surfaces) {
            if (!mesh) continue;
            if (!compareFixitySets(s, previousFixityOf(mesh, s), fixityOf(mesh, s), flags, values)) continue;
            for (int32_t e = 0; e < mesh->elementCount; ++e) {
                const Element* face = mesh->elements[e];
                const Element* found = findStageElementWithNodes(face->nodes, face->nodeCount, s);
                // One record per flagged direction, so a face that fixes x and z gives two rows.
                // Without an active element behind the face the loop does not start.
                for (int16_t i = 0; found && i < dimension; ++i) {
                    if (!flags[i]) continue;
                    std::string record;
                    putDeckText(record, "%8ld ", (long)(found->index + 1));
                    for (int8_t k = 0; k < face->nodeCount; ++k) putDeckText(record, "%8ld ", (long)nodeNumber(face->nodes[k]));
                    putDeckText(record, "%8d %8d ", i + 1, (int)flags[i]);
                    for (int k = 0; k < 2 * face->nodeCount; ++k) putDeckText(record, "%8g ", values[i]);
                    if (face->nodeCount == 3) record += "0   0   0 ";
                    out.faces.push_back(record + "\n");
                }
                // The pore pressure acts only where the elements hold water; laid out as a head.
                const Element* wet = flags[dimension] ? findUndrainedStageElementWithNodes(face->nodes, face->nodeCount, s) : nullptr;
                if (!wet) continue;
                std::string record;
                putDeckText(record, "%8ld ", (long)(wet->index + 1));
                for (int8_t k = 0; k < face->nodeCount; ++k) putDeckText(record, "%8ld ", (long)nodeNumber(face->nodes[k]));
                putDeckText(record, "%8d %8d ", dimension + 1, (int)flags[dimension]);
                for (int8_t k = 0; k < face->nodeCount; ++k) putDeckText(record, "%8g ", values[dimension]);
                for (int8_t k = 0; k < face->nodeCount; ++k) putDeckText(record, "%8g ", 0.0);
                if (face->nodeCount == 3) record += "0   0   0 ";
                out.faces.push_back(record + "\n");
            }
        }
    if (dimension == 2)
        for (const Curve* curve : curves) {
            if (!curve) continue;
            if (!compareFixitySets(s, previousFixityOf(curve, s), fixityOf(curve, s), flags, values)) continue;
            for (const auto& edge : curveEdges(curve, quadratic)) {
                const Element* found = findStageElementWithNodes(edge.data(), (int32_t)edge.size(), s);
                for (int16_t i = 0; found && i < dimension; ++i) {
                    if (!flags[i]) continue;
                    std::string record;
                    putDeckText(record, "%8ld %8ld %8ld %8ld %8d ", (long)(found->index + 1), (long)nodeNumber(edge.front()),
                                (long)nodeNumber(edge.back()), (long)(i + 1), (int)flags[i]);
                    // A fixed direction has the same value at each point of the edge: three times
                    // on a two-node edge, five times on a three-node one.
                    for (size_t k = 0; k + 1 < 2 * edge.size(); ++k) putDeckText(record, "%8g ", values[i]);
                    out.edges.push_back(record + "\n");
                }
                // As the edge heads: the pressure at each edge node, then zeros.
                const Element* wet =
                    flags[dimension] ? findUndrainedStageElementWithNodes(edge.data(), (int32_t)edge.size(), s) : nullptr;
                if (!wet) continue;
                std::string record;
                putDeckText(record, "%8ld %8ld %8ld %8ld %8d ", (long)(wet->index + 1), (long)nodeNumber(edge.front()),
                            (long)nodeNumber(edge.back()), (long)(dimension + 1), (int)flags[dimension]);
                for (size_t k = 0; k + 1 < 2 * edge.size(); ++k)
                    putDeckText(record, "%8g ", k < edge.size() ? values[dimension] : 0.0);
                out.edges.push_back(record + "\n");
            }
        }
    collectStageHeads(s, quadratic, curves, surfaces, out);
    // Stage 0 has no nodal count in its header line, so no nodal records may be collected for it.
    if (s == 0) return out;
    // A set on a curve or surface in any stage is written through their edges and faces.
    std::vector<const BoundarySet*> onGeometry;
    std::vector<const FieldConditionSet*> headsOnGeometry;
    // All stages are searched and not only the present one, so a set that appears on a curve in a
    // later stage is not written node by node in an earlier one. Objects without a set put a null
    // into the list, and nodes without a set are then skipped by the same search.
    for (int16_t k = 0; k < stageCount(); ++k) {
        for (int32_t c = 0; c < modelTables.curveCount; ++c) {
            onGeometry.push_back(fixityOf(modelTables.curveTable[c], k));
            headsOnGeometry.push_back(headOf(modelTables.curveTable[c], k));
        }
        for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
            onGeometry.push_back(fixityOf(modelTables.surfaceMeshTable[m], k));
            headsOnGeometry.push_back(headOf(modelTables.surfaceMeshTable[m], k));
        }
    }
    std::vector<char> inStage((size_t)modelTables.nodeCount, 0);
    for (const Element* element : stageElements(s))
        for (int8_t j = 0; j < element->nodeCount; ++j)
            if (const Node* node = element->nodes[j]; node && node->index >= 0 && node->index < modelTables.nodeCount)
                inStage[(size_t)node->index] = 1;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* node = modelTables.nodeTable[i];
        if (!inStage[(size_t)i]) continue;
        const BoundarySet* current = fixityOf(node, s);
        if (std::find(onGeometry.begin(), onGeometry.end(), current) != onGeometry.end()) continue;
        if (!compareNodalFixitySets(s, previousFixityOf(node, s), current, flags, values)) continue;
        // A node takes a pore pressure only from an element that holds water.
        if (flags[dimension] && !findUndrainedStageElementWithNodes(&node, 1, s)) flags[dimension] = 0;
        // The direction is written from 1. In the plane 1 and 2 are translations, 3 the pore
        // pressure and 5 the rotation; in space 1 to 3 are translations, 4 the pore pressure and 5
        // to 7 the rotations.
        for (int16_t k = 0; k < 7; ++k)
            if (flags[k]) {
                std::string record;
                putDeckText(record, "%8ld %8d %8d %8g \n", (long)(i + 1), k + 1, (int)flags[k], values[k]);
                out.nodal.push_back(record);
            }
    }
    // Bars and beams take their heads at their nodes, in every stage.
    std::vector<char> memberNode((size_t)modelTables.nodeCount, 0);
    for (const Curve* curve : curves) {
        // The type of the first line element decides for the whole chain; when it is a truss or
        // frame, the nodes of all its line elements are marked. A flag per node keeps a node
        // shared by two members from being written twice.
        const Element* first = curve && curve->lineElementCount > 0 ? curve->lineElements[0] : nullptr;
        const PropertySet* set = first ? stagePropertySetOf(first, s) : nullptr;
        if (!set || !isTrussOrFrameType(spaceMemberTypeOf(set->elementType))) continue;
        for (const Curve* c = curve; c; c = c->next)
            for (int16_t e = 0; e < c->lineElementCount; ++e)
                for (int8_t j = 0; j < c->lineElements[e]->nodeCount; ++j)
                    if (const Node* node = c->lineElements[e]->nodes[j];
                        node && node->index >= 0 && node->index < modelTables.nodeCount)
                        memberNode[(size_t)node->index] = 1;
    }
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* node = modelTables.nodeTable[i];
        if (!memberNode[(size_t)i]) continue;
        const FieldConditionSet* head = headOf(node, s);
        // Heads also found on a curve or surface are written through their edges and faces, so
        // here only those belonging to nodes alone remain.
        if (!head || std::find(headsOnGeometry.begin(), headsOnGeometry.end(), head) != headsOnGeometry.end()) continue;
        const int16_t flag = getHeadConditionFlag(head);
        if (!flag) continue;
        std::string record;
        putDeckText(record, "%8ld %8d %8d %8g \n", (long)(i + 1), dimension + 1, (int)flag, headAtNode(head, node));
        out.nodalHeads.push_back(record);
    }
    return out;
}

int outputCode(const Stage* stage) {
    if (!stage) return 0;
    int code = 0;
    // The five choices become the decimal digits of one number: 1, 0, 2, 0, 1 gives 10201, and
    // leading zeros disappear, so 0, 0, 1, 0, 1 gives 101. Each choice must be a single digit, or
    // it would spill into its neighbour.
    for (int k = 0; k < 5; ++k) code = code * 10 + stage->outputChoices[k];
    return code;
}

// The factor counts only when its switch is on; an unstaged model writes 0.
double gravityOf(const Stage* stage) { return stage && stage->gravityFactorOn ? stage->gravityFactor : 0.0; }

// Writes everything the file holds for one stage. Stage 0 has its own layout with the absent
// elements and the in-situ stresses; later stages begin with a line of counts. Loads and fixities
// are collected before that line, since it must state how many records follow.
void stageBlock(std::string& text, int16_t s, bool quadratic) {
    const Stage* stage = stageAt(s);
    const std::vector<int32_t> changed = changedElements(s);
    StageLoads loads;
    StageFixities fixities;
    if (s == 0) {
        putTenPerLine(text, changed);
        const int16_t mode = inSituStressMode();
        const InSituStressField& field = inSituStress.inSituStressField;
        putDeckText(text, "%8d %8d \n", (int)mode, mode ? (int)field.rowCount : 0);
        // Without in-situ stresses the block ends here. What was given for stage 0 is not lost:
        // stage 1 takes its loads and compares its fixities with nothing.
        if (mode == 0) return;
        // Every point of a listed element: as many values as the settings use.
        for (size_t e = 0; mode == 2 && e < inSituStress.pointTable.elements.size(); ++e) {
            const InSituPointElement& element = inSituStress.pointTable.elements[e];
            putDeckText(text, "%8ld \n", (long)element.number);
            for (const auto& row : element.rows) {
                for (int16_t k = 0; k < field.valuesPerRow && k < inSituPointValueLimit; ++k)
                    putDeckText(text, "%8g ", row[(size_t)k]);
                text += "\n";
            }
        }
        for (int16_t r = 0; mode == 1 && r < field.rowCount; ++r) {
            // Column 0 of the table stands beside the row number, then come the values from column
            // 1 up to valuesPerRow, bounded by the width of the table.
            putDeckText(text, "%8d %8g ", r + 1, field.stressTable[r][0]);
            for (int16_t k = 1; k <= field.valuesPerRow && k < inSituValueLimit; ++k)
                putDeckText(text, "%8g ", field.stressTable[r][k]);
            text += "\n";
        }
        loads = collectStageLoads(s, quadratic);
        fixities = collectStageFixities(s, quadratic);
        putDeckText(text, "%8d %8d %8g \n", (int)loads.count(), (int)(fixities.faceCount() + fixities.edgeCount()),
                    gravityOf(stage));
    } else {
        // The step range is numbered through all stages, so each stage continues where the one
        // before it ended.
        int32_t first = 0, last = 0;
        getStageStepRange(s, &first, &last);
        loads = collectStageLoads(s, quadratic);
        fixities = collectStageFixities(s, quadratic);
        const bool consolidation = GeotechnicalProjectSetting.analysisType == consolidationType;
        // Sixteen fields in a fixed order; counts and records below must come from the same
        // collected lists. The time increment is 0 unless the analysis is a consolidation, and the
        // last field is 1 when applyByStage is 0, the reverse of the setting.
        putDeckText(text, "%8d %8d %8d %8d %8d %8d %8d %8d %8d %8d %8d %8g %8d %8g %8d %8d\n", (int)s, (int)first,
                    (int)last, (int)changed.size(), (int)loads.count(), 0, (int)fixities.faceCount(),
                    (int)fixities.edgeCount(), (int)fixities.nodalCount(), outputCode(stage), 0,
                    consolidation && stage ? stage->timeIncrement : 0.0, 0, gravityOf(stage),
                    stage && stage->clearDisplacements ? 1 : 0, stage && stage->applyByStage == 0 ? 1 : 0);
        putTenPerLine(text, changed);
    }
    // The records follow in the order of their counts. A plane model has no face records and a
    // space model no edge records, so the order of the four geometry lists does not mix the two
    // kinds; the nodal ones come last.
    for (const std::string& record : loads.records()) text += record;
    for (const auto* records : {&fixities.faces, &fixities.edges, &fixities.headEdges, &fixities.headFaces,
                                &fixities.nodal, &fixities.nodalHeads})
        for (const std::string& record : *records) text += record;
}

}  // namespace

void getStageStepRange(int16_t stage, int32_t* first, int32_t* last) {
    int32_t begin = 1;
    // Stage 0 has no steps and is not counted. With 5 steps in stage 1 and 10 in stage 2, stage 1
    // covers 1 to 5 and stage 2 covers 6 to 15. A stage without steps gives a last step one below
    // its first, for stage 0 the range 1 to 0.
    for (int16_t k = 1; k < stage; ++k)
        if (const Stage* s = stageAt(k)) begin += s->stepCount;
    const Stage* own = stageAt(stage);
    const int32_t increments = stage > 0 && own ? own->stepCount : 0;
    if (first) *first = begin;
    if (last) *last = begin + increments - 1;
}

// Builds the whole file in memory: header, step limits, material records, then one block per stage
// of the run. An empty string means a refusal, with the reason in refusal; text already built is
// then dropped.
std::string siblingAnalysisDataText(const std::string& modelName, int16_t firstStage, int16_t lastStage,
                                    std::string& refusal) {
    numberTables();
    refusal.clear();
    const int16_t stages = stageCount();
    // An unstaged model counts as one stage, so it accepts only 0 for both ends of the run.
    if (firstStage < 0 || lastStage < firstStage || lastStage >= stages) {
        refusal = "The stages of the run are not in the model.";
        return {};
    }
    const GeotechnicalProjectSettingRecord& setting = GeotechnicalProjectSetting;
    // Quadratic edges follow the first element of the first surface mesh.
    bool quadratic = false;
    if (modelTables.surfaceMeshCount > 0 && modelTables.surfaceMeshTable[0] &&
        modelTables.surfaceMeshTable[0]->elementCount > 0 && modelTables.surfaceMeshTable[0]->elements[0])
        quadratic = modelTables.surfaceMeshTable[0]->elements[0]->nodeCount > 4;

    std::string text;
    putDeckText(text, "%8d \n", setting.solverType - 1);
    putDeckText(text, "%s\n", modelName.c_str());
    putDeckText(text, "%8d \n", 1);
    int32_t sets = 0;
    for (int16_t i = 0; i < attributeSetTables.propertySetCount; ++i)
        if (const PropertySet* set = attributeSetTables.propertySetTable[i]; set && !isCutoffSet(set)) ++sets;
    int32_t first = 0, last = 0, unused = 0;
    getStageStepRange((int16_t)(firstStage + 1), &first, &unused);
    getStageStepRange(lastStage, &unused, &last);
    // The number of elements missing from stage 0, which is the length of the list stageBlock
    // writes for that stage as long as the stage names each element once. An unstaged model gives
    // 0.
    const long absent = (long)(modelTables.elementCount - (int32_t)stageElements(0).size());
    putDeckText(text, "%8d %8d %8d %8d %8d %8ld %8d %8d %8d \n",
                analysisSettings.activeAnalysisKind == elementAxisymmetric ? 1 : 0, (int)sets, stages - 1, (int)first,
                (int)last, absent, (int)setting.geometryUpdateScheme, (int)setting.outOfBalanceScheme, 3);
    if (setting.outOfBalanceScheme == 2)
        putDeckText(text, "%8d %8g\n", (int)setting.maximumIterations, setting.tolerance);
    for (int k = 0; k < 9; ++k) putDeckText(text, "%8ld ", 0L);
    text += "\n";
    putDeckText(text, "%8ld \n", (long)(stages - 1));
    if (stages >= 2) {
        for (int16_t k = 1; k < stages; ++k) {
            // Gives the last step of each stage from 1 on, so stages of 5 and 10 steps write 5 and
            // 15. This overwrites last, which is possible because the header line that needed it
            // is already in the text.
            getStageStepRange(k, &unused, &last);
            putDeckText(text, "%8d ", (int)last);
        }
        text += "\n";
    }
    for (int16_t i = 0; i < attributeSetTables.propertySetCount; ++i) {
        const PropertySet* set = attributeSetTables.propertySetTable[i];
        if (!set || isCutoffSet(set)) continue;
        // The number is the table position plus one, not a running count, so skipped cutoff sets
        // leave a gap. One refused set stops the whole file.
        if (!writeMaterialRecord(text, set, (int16_t)(i + 1), refusal)) return {};
    }
    for (int16_t s = firstStage; s <= lastStage; ++s) stageBlock(text, s, quadratic);
    return text;
}

double siblingHeadAt(const SiblingHead& head, double elevation) {
    if (head.distribution == 1) return head.h1;
    // With both levels at the same height no slope can be formed, so the head is taken as 0
    // instead of dividing by nearly nothing.
    if (std::fabs(head.z2 - head.z1) < 1e-6) return 0.0;
    const double f = (elevation - head.z1) / (head.z2 - head.z1);
    const double h = f * head.h2 + (1.0 - f) * head.h1;
    // The line runs on beyond both levels, but a value whose sign is opposite to the larger head
    // is cut to 0. With h1 = 0 at z1 = 10 and h2 = 100 at z2 = 0, elevation 4 gives f = 0.6 and a
    // head of 60, while elevation 12 gives -20 and thus 0.
    const double larger = std::fabs(head.h1) > std::fabs(head.h2) ? head.h1 : head.h2;
    return h * larger < 0.0 ? 0.0 : h;
}

// Resolves a load into its part along the normal and two parts in the face. The normal must have
// unit length, as the parts are plain dot products. The sign applies to loads given relative to
// the face and not to those along the model's axes.
void splitFaceTraction(int16_t direction, double intensity, double sign, const double normal[3], double out[3]) {
    double e1[3], e2[3];
    auto cross = [](const double* u, const double* v, double* w) {
        w[0] = u[1] * v[2] - u[2] * v[1];
        w[1] = u[2] * v[0] - u[0] * v[2];
        w[2] = u[0] * v[1] - u[1] * v[0];
    };
    auto unit = [](double* w) {
        const double size = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
        if (size > 0.0)
            for (int j = 0; j < 3; ++j) w[j] /= size;
    };
    const double axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // The in-face axes come from the x axis unless the normal lies almost along it, where the
    // cross product would be close to zero; the y axis then takes over. For the normal (0, 0, 1)
    // e1 is x and e2 is y; for (1, 0, 0) e1 is -z and e2 is y. Both branches make normal, e1, e2
    // right-handed.
    if (std::fabs(normal[0]) < 0.99) {
        cross(normal, axes[0], e2);
        unit(e2);
        cross(e2, normal, e1);
        unit(e1);
    } else {
        cross(axes[1], normal, e1);
        unit(e1);
        cross(normal, e1, e2);
        unit(e2);
    }
    double load[3] = {0, 0, 0};
    if (direction >= loadDirectionX && direction <= loadDirectionZ) {
        // The direction serves as the index of the component, so the x, y and z codes must stay 0,
        // 1 and 2.
        load[direction] = intensity;
    } else if (direction == loadNormalToCurve || direction == loadNormalToSurface) {
        out[0] = sign * intensity;
        out[1] = out[2] = 0.0;
        return;
    } else if (direction >= loadSurfaceTangentX && direction <= loadSurfaceTangentZ) {
        // The tangent is the chosen axis crossed with the normal. For the normal (0, 0, 1) and the
        // x tangent it is (0, -1, 0), so an intensity of 5 with sign 1 gives 0, 0, -5. An axis
        // along the normal has no tangent: unit leaves the zero vector and the load vanishes.
        cross(axes[direction - loadSurfaceTangentX], normal, load);
        unit(load);
        for (double& x : load) x *= sign * intensity;
    }
    auto dot = [](const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
    out[0] = dot(load, normal);
    out[1] = dot(load, e1);
    out[2] = dot(load, e2);
}

bool writeSiblingInputFiles(const std::string& modelName, const std::string& folder, int16_t firstStage,
                            int16_t lastStage, std::string& error) {
    error.clear();
    // The element lists must be built before any text, because stageElements reads each stage's
    // collected list and the loads, fixities and changed elements all rest on it.
    collectAnalysisElements();
    if (stageTables.stageCount > 0) {
        applyStageActivation(0);
        for (int16_t s = 0; s < stageTables.stageCount; ++s) collectStageAnalysisElements(s);
    }
    std::string refusal;
    const std::string data = siblingAnalysisDataText(modelName, firstStage, lastStage, refusal);
    // The analysis data is the only text that can be refused, so it is made first; a refusal then
    // leaves the folder untouched.
    if (data.empty()) {
        error = refusal;
        return false;
    }
    // All three texts exist before the first file is opened. A failure in the loop below can still
    // leave the files written before it in the folder.
    const std::pair<const char*, std::string> files[] = {{siblingConnectivityFileName, siblingConnectivityText()},
                                                         {siblingGeometryFileName, siblingGeometryText(modelName)},
                                                         {siblingAnalysisDataFileName, data}};
    for (const auto& [name, text] : files) {
        const std::string path = folder + "/" + name;
        FILE* stream = openFileStream(path.c_str(), "w");
        if (!stream) {
            error = std::string(name) + " cannot be created.";
            return false;
        }
        const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
        // The close comes first in the condition so that it also happens after a short write. Its
        // own result counts too, because buffered output may fail only when the stream is closed.
        if (std::fclose(stream) != 0 || !written) {
            error = std::string(name) + " cannot be written.";
            return false;
        }
    }
    return true;
}
