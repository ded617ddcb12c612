// The property text file of one set. Reals are written with 17 digits so that a set
// read back is the set written; the name takes its whole line, so names with blanks
// survive; a file is checked whole (counts, finite values, known type) before anything
// of the set changes.
#include "attributes/records/property_text_file.h"

#include "attributes/windows/assignment_panels.h"
#include "attributes/records/element_types.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/property_lists.h"
#include "attributes/records/property_set_records.h"
#include "attributes/records/property_set_references.h"
#include "attributes/records/property_values.h"
#include "attributes/records/property_text_cursor.h"
#include "attributes/windows/property_window.h"
#include "attributes/records/soil_defaults.h"
#include "model/analysis_kind.h"
#include "model/companion_files.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/stage_files.h"
#include "platform/file_references.h"
#include "platform/memory_blocks.h"
#include "platform/notices.h"
#include "platform/product_variants.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace {

constexpr const char* incompatibleData = "Incompatible property data";
// A property file holds one set: anything longer is not one.
constexpr size_t largestPropertyFile = 1 << 20;

void appendSoilFunction(std::string* text, const SoilFunctionRecord* f) {
    SoilFunctionRecord empty{};
    if (!f) f = &empty;
    int16_t count = std::min<int16_t>(std::max<int16_t>(f->pointCount, 0), soilFunctionPointLimit);
    appendTextLine(text, "%d %d %d\n", f->inUse, count, f->byEquation);
    appendTextLine(text, "%.17g %.17g\n", f->a, f->n);
    for (int16_t p = 0; p < count; ++p) appendTextLine(text, "%.17g %.17g\n", f->points[p][0], f->points[p][1]);
}

// What a file holds, read whole before the set is touched.
struct PropertyFileContent {
    std::string name;
    long type = 0, material = 0, count = 0;
    double values[storedValueListLength] = {};
    std::vector<std::string> valueNames;
    SoilFunctionRecord functions[2] = {};
};

// A named value's line: the name, blanks included, then the value after the last blank.
bool splitNamedValue(const std::string& line, std::string* name, double* value) {
    size_t end = line.find_last_not_of(" \t");
    size_t blank = line.find_last_of(" \t", end);
    std::string number = blank == std::string::npos ? line.substr(0, end + 1) : line.substr(blank + 1, end - blank);
    char* after = nullptr;
    *value = std::strtod(number.c_str(), &after);
    if (after == number.c_str() || *after || !std::isfinite(*value)) return false;
    *name = blank == std::string::npos ? "" : line.substr(0, line.find_last_not_of(" \t", blank) + 1);
    return true;
}

bool readSoilFunction(TextCursor& cursor, SoilFunctionRecord* f) {
    long inUse, count, byEquation;
    if (!cursor.integer(0, 255, &inUse) || !cursor.integer(0, soilFunctionPointLimit, &count) ||
        !cursor.integer(0, 255, &byEquation) || !cursor.real(&f->a) || !cursor.real(&f->n))
        return false;
    f->inUse = (uint8_t)inUse;
    f->byEquation = (uint8_t)byEquation;
    f->pointCount = (int16_t)count;
    for (long p = 0; p < count; ++p)
        if (!cursor.real(&f->points[p][0]) || !cursor.real(&f->points[p][1])) return false;
    return true;
}

bool readContent(const std::string& text, bool seepage, PropertyFileContent* content) {
    TextCursor cursor(text);
    cursor.line();   // the rest of the file-type code's line
    content->name = cursor.line();
    if (content->name.size() >= (size_t)propertySetNameLength) content->name.resize(propertySetNameLength - 1);
    if (!cursor.integer(-32768, 32767, &content->type) || !cursor.integer(0, 32767, &content->material) ||
        !cursor.integer(0, storedValueListLength, &content->count))
        return false;
    if (content->material == materialPlainList) {
        cursor.line();
        for (long v = 0; v < content->count; ++v) {
            std::string line, name;
            if (!cursor.filledLine(&line) || !splitNamedValue(line, &name, &content->values[v])) return false;
            content->valueNames.push_back(name);
        }
    } else {
        for (long v = 0; v < content->count; ++v)
            if (!cursor.real(&content->values[v])) return false;
    }
    return !seepage || (readSoilFunction(cursor, &content->functions[0]) && readSoilFunction(cursor, &content->functions[1]));
}

// The type and material of the file on a scratch record: the compatibility test may
// turn a member set into its twin, which must not reach the set when it is refused.
bool suitsAnalysis(const PropertySet* set, const PropertyFileContent& content, int16_t family, int16_t kind) {
    PropertySet* scratch = allocatePropertySet();
    scratch->elementType = content.type >= 0 ? (int16_t)content.type : set->elementType;
    scratch->materialModel = (int16_t)content.material;
    scratch->itemCount = (int16_t)content.count;
    bool suits = isKnownPropertyElementType(scratch->elementType) && isPropertySetCompatible(scratch, family, kind);
    if (suits && family != analysisSeepage && content.material != materialPlainList) {
        ListEntry entries[40];
        int32_t listed = buildMaterialModelList(scratch->elementType, entries, 40);
        suits = false;
        for (int32_t i = 0; i < listed; ++i) suits = suits || entries[i].code == content.material;
    }
    freePropertySet(scratch);
    return suits;
}

void takeSoilFunction(SoilFunctionRecord** slot, const SoilFunctionRecord& read) {
    if (!*slot) *slot = allocateArray<SoilFunctionRecord>(1);
    **slot = read;
}

// The library file type that the exported text is read back as.
constexpr int16_t exportedPropertyFileType = 25;

void appendExportedSet(std::string* text, PropertySet* set) {
    double values[storedValueListLength] = {};
    extractPropertyValues(set, values, 0);
    int16_t count = std::min<int16_t>(std::max<int16_t>(set->itemCount, 0), storedValueListLength);
    appendTextLine(text, "%s\n", set->name);
    appendTextLine(text, "%12d%12d%12d", set->elementType, materialCodeToFile(set->materialModel), count);
    appendTextLine(text, "%12d%12d%12d\n", set->optionFlagA, set->drainageFlag, set->choiceFlag ? 0 : 1);
    // Wide enough for any 17-digit value, so that neighbours never run together.
    for (int16_t v = 0; v < count; ++v) appendTextLine(text, "%25.17g", values[v]);
    *text += "\n";
}

// A set and, while it is a slip bar or slip frame, its linked set; the links go both
// ways, so a set already taken ends the chain.
void takeChain(PropertySet* set, std::set<const PropertySet*>* taken, std::vector<PropertySet*>* chain) {
    while (set && taken->insert(set).second) {
        chain->push_back(set);
        if (!isSlipType((ElementTypeCode)set->elementType)) break;
        set = set->annexedSet;
    }
}

}  // namespace

std::string formatAllPropertySetsText() {
    PropertySet** table = attributeSetTables.propertySetTable;
    int32_t count = table ? attributeSetTables.propertySetCount : 0;
    std::set<const PropertySet*> linked, taken;
    for (int32_t i = 0; i < count; ++i)
        if (table[i] && isSlipType((ElementTypeCode)table[i]->elementType) && table[i]->annexedSet)
            linked.insert(table[i]->annexedSet);
    std::vector<std::vector<PropertySet*>> chains;
    // The linked sets go with their slip sets; a set left over (two slip sets linked to
    // each other) starts a chain of its own rather than being lost.
    for (bool leftOver : {false, true})
        for (int32_t i = 0; i < count; ++i) {
            if (!table[i] || taken.count(table[i]) || (!leftOver && linked.count(table[i]))) continue;
            chains.emplace_back();
            takeChain(table[i], &taken, &chains.back());
        }
    std::string text;
    appendTextLine(&text, "%12d%12d%12d\n", exportedPropertyFileType, 1, (int)chains.size());
    for (const std::vector<PropertySet*>& chain : chains)
        for (PropertySet* set : chain) appendExportedSet(&text, set);
    return text;
}

bool exportPropertyDataText() {
    const char *filter, *extension;
    getDataFileFilter(exportedPropertyFileType, &filter, &extension);
    std::string path = chooseFilePath(true, elementPropertyWindow, filter, extension, "untitled.txt", 0);
    if (path.empty()) return false;
    if (writeTextFileSafely(path.c_str(), formatAllPropertySetsText())) return true;
    showNotice("File creation error!");
    return false;
}

std::string formatPropertySetText(PropertySet* set, bool seepage, int16_t valueSet) {
    std::string text;
    double values[storedValueListLength] = {};
    extractPropertyValues(set, values, valueSet);
    int16_t count = std::min<int16_t>(std::max<int16_t>(set->itemCount, 0), storedValueListLength);
    appendTextLine(&text, "%d\n%s\n%d %d %d\n", propertyTextFileType, set->name, set->elementType, set->materialModel, count);
    for (int16_t v = 0; v < count; ++v) {
        if (set->materialModel == materialPlainList)
            appendTextLine(&text, "%s %.17g\n", set->namedValueNames[v] ? set->namedValueNames[v] : "", values[v]);
        else
            appendTextLine(&text, "%.17g\n", values[v]);
    }
    if (seepage) {
        appendSoilFunction(&text, set->conductivityFunction);
        appendSoilFunction(&text, set->waterContentFunction);
    }
    return text;
}

const char* takePropertySetText(const std::string& text, PropertySet* set, int16_t family, int16_t kind,
                                int16_t valueSet) {
    bool seepage = family == analysisSeepage;
    PropertyFileContent content;
    if (!set || !readContent(text, seepage, &content) || !suitsAnalysis(set, content, family, kind))
        return incompatibleData;
    std::snprintf(set->name, sizeof set->name, "%s", content.name.c_str());
    if (content.type >= 0) set->elementType = (int16_t)content.type;
    set->materialModel = (int16_t)content.material;
    set->itemCount = (int16_t)content.count;
    if (set->materialModel == materialPlainList)
        for (size_t v = 0; v < content.valueNames.size(); ++v) {
            char*& name = set->namedValueNames[v];
            name = static_cast<char*>(releaseBlock(name));
            name = allocateArray<char>((int32_t)content.valueNames[v].size() + 1);
            std::memcpy(name, content.valueNames[v].c_str(), content.valueNames[v].size() + 1);
        }
    if (valueSet == 1) set->dryValuesPresent = 1;
    storePropertyValues(set, content.values, valueSet, currentPropertyDataVersion);
    if (seepage) {
        takeSoilFunction(&set->conductivityFunction, content.functions[0]);
        takeSoilFunction(&set->waterContentFunction, content.functions[1]);
        set->materialModel = userDefinedSoilMaterial();
        // A soil read from a file is the one "User Defined" gives from now on.
        saveSoilTemplate(set);
    }
    return nullptr;
}

void writePropertySetToText() {
    PropertySet* set = currentPropertySet;
    if (!set) return;
    const char *filter, *extension;
    getDataFileFilter(propertyTextFileType, &filter, &extension);
    std::string path = chooseFilePath(true, elementPropertyWindow, filter, extension, "property.txt", 0);
    if (path.empty()) return;
    std::string text = formatPropertySetText(set, analysisSettings.analysisFamily == analysisSeepage,
                                             dryValuesShown && set->dryValuesPresent ? 1 : 0);
    if (!writeTextFileSafely(path.c_str(), text)) showNotice("File creation error!");
}

bool readPropertySetTextInto(PropertySet* set) {
    FILE* file = openCompanionDataFile(propertyTextFileType);
    if (!file) return false;
    std::string text;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, file)) > 0 && text.size() <= largestPropertyFile;)
        text.append(buffer, n);
    fclose(file);
    const char* refusal = text.size() > largestPropertyFile
                              ? incompatibleData
                              : takePropertySetText(text, set, analysisSettings.analysisFamily,
                                                    analysisSettings.activeAnalysisKind, dryValuesShown ? 1 : 0);
    if (refusal) showNotice(refusal);
    return refusal == nullptr;
}
