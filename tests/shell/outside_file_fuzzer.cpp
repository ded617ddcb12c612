// Fuzz targets of the readers of files from outside that have no fuzzer of their own: the
// reader is named by $QUADRIVEL_FUZZ_READER (property-text, section-table,
// relaxation-rows, preferences, recent-list, object-list, contour-scale, contour-options,
// stage-objects, view-file, time-series, point-table, solved-data-text,
// solved-data-binary; $QUADRIVEL_FUZZ_SEED names where the file the program writes itself is
// put as a first input). Any bytes are taken or refused without a fault or a leak; a
// relaxation file or scale file that is taken writes a text that reads back to itself.
#include "attributes/records/property_set_records.h"
#include "attributes/records/property_text_file.h"
#include "attributes/records/section_library.h"
#include "attributes/windows/series_dialogs.h"
#include "exchange/append_solved_data.h"
#include "graphics/views/stored_views.h"
#include "model/companion_files.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_tables.h"
#include "model/stage_files.h"
#include "model/stage_table.h"
#include "platform/notices.h"
#include "platform/settings_folder.h"
#include "results/contour_dialogs.h"
#include "results/contour_option_file.h"
#include "shell/object_list_window.h"
#include "shell/preferences.h"
#include "shell/recent_files.h"
#include "shell/view_file_commands.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

enum class Reader { propertyText, sectionTable, relaxationRows, preferences, recentList, objectList, contourScale,
                    contourOptions, stageObjects, viewFile, timeSeries, pointTable, solvedDataText,
                    solvedDataBinary };

// The file-type codes the companion files of these readers begin with.
constexpr int16_t boundarySeriesFileCode = 28, relationCurveFileCode = 43, solvedDataTextFileCode = 41;

struct FuzzerState {
    Reader reader = Reader::propertyText;
    PropertySet* set = nullptr;
    std::string folder;
};

FuzzerState fuzzer;

[[noreturn]] void fail(const char* what) {
    fprintf(stderr, "outside file fuzzer: %s\n", what);
    abort();
}

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) fail("cannot write the input file");
    if (size > 0 && fwrite(data, 1, size, file) != size) fail("cannot write the input file");
    fclose(file);
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool chooseReader(const char* name) {
    static const struct { const char* name; Reader reader; } names[] = {
        {"property-text", Reader::propertyText},   {"section-table", Reader::sectionTable},
        {"relaxation-rows", Reader::relaxationRows}, {"preferences", Reader::preferences},
        {"recent-list", Reader::recentList},       {"object-list", Reader::objectList},
        {"contour-scale", Reader::contourScale},   {"contour-options", Reader::contourOptions},
        {"stage-objects", Reader::stageObjects},   {"view-file", Reader::viewFile},
        {"time-series", Reader::timeSeries},       {"point-table", Reader::pointTable},
        {"solved-data-text", Reader::solvedDataText}, {"solved-data-binary", Reader::solvedDataBinary}};
    for (const auto& n : names)
        if (name && std::strcmp(name, n.name) == 0) {
            fuzzer.reader = n.reader;
            return true;
        }
    return false;
}

void takeRelaxationRows(const std::string& text) {
    if (!takeRelaxationRowText(text)) return;
    const std::string once = formatRelaxationRows(relaxationEditRows, relaxationEditRowCount);
    if (!takeRelaxationRowText(once)) fail("written relaxation rows are refused on reading");
    if (formatRelaxationRows(relaxationEditRows, relaxationEditRowCount) != once)
        fail("relaxation rows written twice differ");
}

void readScaleFile(const std::string& input) {
    if (!readContourScaleFile(input.c_str())) return;
    const std::string once = fuzzer.folder + "/scale-once.txt", twice = fuzzer.folder + "/scale-twice.txt";
    if (!saveContourScaleFile(once.c_str()) || !readContourScaleFile(once.c_str()) ||
        !saveContourScaleFile(twice.c_str()))
        fail("a scale file taken does not write and read back");
    if (fileText(once) != fileText(twice)) fail("scale files written twice differ");
}

// Any kind the file names is taken, as a user confirming the change would.
bool takeAnyKind(int16_t) { return true; }
bool answerYes(const char*) { return true; }
// An appended item is checked, not stored: its values are the count the kind gives.
bool takeSolvedItem(int16_t code, const char* title, const double* values, int32_t count) {
    if (!title || count != appendedValueCount(code) || (count > 0 && !values)) fail("a solved item read wrong");
    return true;
}

void readSolvedData(const std::string& input, bool binary) {
    FILE* file = binary ? fopen(input.c_str(), "rb") : openCompanionFileAt(input, solvedDataTextFileCode);
    if (file) readSolvedDataItems(file, binary, appendMultipleData, answerYes, takeSolvedItem);
}

// The files the program writes itself start their corpus: the one of the reader is copied
// to $QUADRIVEL_FUZZ_SEED when it is set.
void writeOwnFileAsSeed() {
    const char* seed = getenv("QUADRIVEL_FUZZ_SEED");
    if (!seed) return;
    std::string written;
    switch (fuzzer.reader) {
    case Reader::preferences:
        readPreferenceFile();    // a first run writes the defaults
        written = settingsFilePath("QDVL.prf");
        break;
    case Reader::recentList: {
        const std::string model = fuzzer.folder + "/model.mtr";
        writeFile(model, reinterpret_cast<const uint8_t*>("m"), 1);
        addRecentFile(model.c_str());
        written = settingsFilePath("RecentFileList");
        break;
    }
    case Reader::contourOptions:
        saveContourOptions();
        written = settingsFilePath("ContourOption");
        break;
    default: return;
    }
    const std::string bytes = fileText(written);
    writeFile(seed, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!chooseReader(getenv("QUADRIVEL_FUZZ_READER"))) fail("QUADRIVEL_FUZZ_READER names no reader");
    // Each worker reads and writes its settings files in a folder of its own.
    char folder[] = "/tmp/quadrivel-fuzz-XXXXXX";
    if (!mkdtemp(folder)) fail("no settings folder");
    fuzzer.folder = folder;
    setenv("QUADRIVEL_HOME", folder, 1);
    noticeSuppressionFlag = 1;
    initialiseModelObjects();
    initPreferenceDefaults();
    analysisSettings.activeAnalysisKind = elementPlaneStress;
    fuzzer.set = createPropertySet(elementPlaneStress, 1);
    // The stage object reader names the objects of the current stage.
    if (fuzzer.reader == Reader::stageObjects) {
        analysisSettings.staged = 1;
        if (!createStage()) fail("no stage");
    }
    writeOwnFileAsSeed();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string input = fuzzer.folder + "/input.txt";
    switch (fuzzer.reader) {
    case Reader::propertyText:
        takePropertySetText(text, fuzzer.set, analysisStructural, elementPlaneStress, 0);
        break;
    case Reader::sectionTable: {
        writeFile(input, data, size);
        FILE* file = fopen(input.c_str(), "rb");
        SectionTable table;
        parseSectionTable(file, &table);
        fclose(file);
        break;
    }
    case Reader::relaxationRows: takeRelaxationRows(text); break;
    case Reader::preferences:
        writeFile(settingsFilePath("QDVL.prf"), data, size);
        readPreferenceFile();
        break;
    case Reader::recentList:
        writeFile(settingsFilePath("RecentFileList"), data, size);
        readRecentFileList();
        break;
    case Reader::objectList:
        writeFile(input, data, size);
        readReservationListFile(input.c_str());
        break;
    case Reader::contourScale:
        writeFile(input, data, size);
        readScaleFile(input);
        break;
    case Reader::contourOptions:
        writeFile(settingsFilePath("ContourOption"), data, size);
        loadContourOptions();
        break;
    case Reader::stageObjects: applyStageObjectText(text); break;
    case Reader::viewFile: {
        writeFile(input, data, size);
        FILE* file = fopen(input.c_str(), "rb");
        StoredView view;
        StoredGridBox box;
        readViewFile(file, &view, &box);
        fclose(file);
        break;
    }
    case Reader::timeSeries: {
        writeFile(input, data, size);
        std::vector<double> rows;
        int16_t count = 0;
        if (FILE* file = openCompanionFileAt(input, boundarySeriesFileCode);
            file && readSeriesRows(file, 1, takeAnyKind, 6, &rows, &count) &&
            rows.size() != 7 * (size_t)count)
            fail("series rows read wrong");
        break;
    }
    case Reader::pointTable: {
        writeFile(input, data, size);
        double points[relationPointLimit][2];
        int16_t count = 0;
        if (FILE* file = openCompanionFileAt(input, relationCurveFileCode);
            file && readCompanionPointTable(file, relationPointLimit, points, &count, "cut short") &&
            (count < 1 || count > relationPointLimit))
            fail("point count out of its range");
        break;
    }
    case Reader::solvedDataText:
    case Reader::solvedDataBinary:
        writeFile(input, data, size);
        readSolvedData(input, fuzzer.reader == Reader::solvedDataBinary);
        break;
    }
    return 0;
}
