// Companion text files. The chosen file is opened by its path: the file dialog does not
// move the current folder.
#include "model/companion_files.h"

#include "model/stage_files.h"
#include "platform/file_references.h"
#include "platform/notices.h"
#include "shell/frame_window.h"

#include <array>
#include <cmath>
#include <vector>

namespace {

// Opens and saves data files by a numeric type code, which picks a row of one constant table with
// dialog filter, extension and notices. For a coded text file, control runs from the dialog's path
// to openCompanionFileAt, which compares the first number in the file with the code and hands the
// stream on, placed just behind it. Point tables add a count and coordinate pairs, and the export
// writes the same layout that the import reads back. The stream belongs to whoever receives it,
// and readCompanionPointTable closes the one it is given on every path.
struct DataFileKind {
    int16_t code;
    const char* filter;
    const char* extension;
    // Besides its text, a non-null value here or in wrongCode marks the row as a coded text kind.
    // Apart from codes 70 and 71, openCompanionFileAt accepts files of such rows only.
    const char* missing;       // null: no notice
    const char* wrongCode;     // first sentence of the wrong-code notice; null: none
};

// Adjacent literals join, so the label must itself be a string literal. The pattern's \0 and the
// literal's own terminator together form the double null that ends a filter list.
#define TXT(label) label " {*.txt}\0*.txt\0"
// Rows are found by code, so their order is free (12 stands between 5 and 6). Codes must stay
// unique, because the search stops at the first match and a second row would never be reached.
const DataFileKind dataFileKinds[] = {
    {1, "Quadrivel files {*.mtr}\0*.mtr\0", "mtr", nullptr, nullptr},
    {2, "Animation files {*.ani}\0*.ani\0", "ani", nullptr, nullptr},
    {3, "Animation files {*.ani}\0*.ani\0", "ani", nullptr, nullptr},
    {4, "Animation files {*.ani}\0*.ani\0", "ani", nullptr, nullptr},
    {5, "Animation files {*.ani}\0*.ani\0", "ani", nullptr, nullptr},
    {12, "Animation files {*.ani}\0*.ani\0", "ani", nullptr, nullptr},
    {6, "View data file {*.vie}\0*.vie\0Quadrivel files {*.mtr}\0*.mtr\0", "vie", nullptr, nullptr},
    {7, "Contour scale file {*.cnt}\0*.cnt\0", "cnt", nullptr, nullptr},
    {8, "Contour scale file {*.cnt}\0*.cnt\0", "cnt", nullptr, nullptr},
    {9, TXT("Contour scale files"), "txt", "Contour scale file should be in the current folder!",
     "Not a contour scale file."},
    {10, "Picture files {*.bmp}\0*.bmp\0", "bmp", nullptr, nullptr},
    {11, TXT("Animation script files"), "txt", "Scenario file should be in the current folder!",
     "Not a animation script file."},
    {14, TXT("Transient dynamic load files"), "txt", "Dynamic load file should be in the current folder!",
     "Not a file with dynamic loads."},
    {15, TXT("Dynamic motion files"), "txt", "Dynamic motion file should be in the current folder!",
     "Not a file with dynamic motions."},
    {16, TXT("Dynamic damping files"), "txt", "Dynamic damping file should be in the current folder!",
     "Not a file with dynamic damping."},
    {17, TXT("Loading rate files"), "txt", "Loading rate file should be in the current folder!",
     "Not a file with Loading rate."},
    {18, TXT("Conductivity function table files"), "txt", "Conductivity function file should be in the current folder!",
     "Not a water content function file."},
    {19, TXT("Water content table files"), "txt", "Water content table file should be in the current folder!",
     "Not a water content table file."},
    {20, TXT("External files"), "txt", nullptr, nullptr},
    {21, "Slope stability data file {*.saf}\0*.saf\0", "saf", nullptr, nullptr},
    {22, TXT("Object number files"), "txt", "Object number file should be in the current folder!",
     "Not a file with object number."},
    {23, TXT("In-situ stress files"), "txt", "In-situ stress file should be in the current folder!",
     "Not a file with in-situ stresses."},
    {24, TXT("Property data files"), "txt", "Property data file should be in the current folder!",
     "Not a property data file."},
    {25, TXT("Property library files"), "txt", "Property library file should be in the current folder!", nullptr},
    {26, TXT("External property data files"), "txt", "External property data file should be in the current folder!",
     "Not an external property data file."},
    {27, TXT("Heat boundary data files"), "txt", "Heat boundary data file should be in the current folder!",
     "Not a heat boundary data file."},
    {28, TXT("Seepage boundary data files"), "txt", "Seepage boundary data file should be in the current folder!",
     "Not a seepage boundary data file."},
    {29, TXT("Initial seepage condition files"), "txt", "Initial seepage condition file should be in the current folder!",
     "Not initial seepage condition file."},
    {32, TXT("Output time step data files"), "txt", "Output time step file should be in the current folder!",
     "Not a output time step data file."},
    {33, TXT("Mesh data files"), "txt", nullptr, "Not a mesh data file."},
    {34, TXT("Terrain contour data files"), "txt", nullptr,
     "Not a terrain data file."},
    {41, TXT("Appending text data files"), "txt", "Appending text data file should be in the current folder!",
     "Not a appending text data file."},
    {42, TXT("Appending binary data files"), "txt", "Appending binary data file should be in the current folder!",
     "Not a appending binary data file."},
    {43, TXT("Property curve files"), "txt", "Property curve file should be in the current folder!",
     "Not a property curve file."},
    {45, TXT("Traveling load data files"), "txt", "Traveling load data file should be in the current folder!",
     "Not a traveling load data file."},
    {46, TXT("Object list files"), "txt", "Object list data file should be in the current folder!",
     "Not an object list file."},
    {70, "CAD data files {*.dxf}\0*.dxf\0", "dxf", nullptr, nullptr},
    {71, TXT("Element insitu-stress file"), "txt", nullptr, nullptr},
};
#undef TXT

constexpr int16_t drawingFileCode = 70;
// The sibling programs' element in-situ table begins with its counts, not a type code.
constexpr int16_t elementInSituFileCode = 71;

// The result points into the constant table, so it stays valid for the whole run and is not freed.
// An unknown code gives null, which callers test before they read a field.
const DataFileKind* findKind(int16_t code) {
    for (const DataFileKind& k : dataFileKinds)
        if (k.code == code) return &k;
    return nullptr;
}

}  // namespace

// Both outputs are written even for an unknown code, so callers may pass uninitialised pointers.
bool getDataFileFilter(int16_t code, const char** filter, const char** extension) {
    const DataFileKind* kind = findKind(code);
    *filter = kind ? kind->filter : nullptr;
    *extension = kind ? kind->extension : nullptr;
    return *filter != nullptr;
}

std::string chooseDataFile(int16_t code) {
    const char *filter, *extension;
    getDataFileFilter(code, &filter, &extension);
    // False asks for the Open dialog; exportCompanionPointTable passes true for the Save dialog.
    return chooseFilePath(false, mainFrameWindow, filter, extension, "", 0);
}

// A non-null result is owned by the caller, who must close it. On a refusal the stream is already
// closed here.
FILE* openCompanionFileAt(const std::string& path, int16_t code) {
    const DataFileKind* kind = findKind(code);
    FILE* file = fopen(path.c_str(), "r");
    if (!file) {
        // This notice belongs to a failed open only. A file that opens but starts with another
        // number gets the wrongCode text instead.
        if (kind && kind->missing) showNotice(kind->missing);
        return nullptr;
    }
    // This return must stay ahead of the fscanf below, which would consume the start of a file
    // whose reader expects it from the first byte.
    if (code == drawingFileCode || code == elementInSituFileCode) return file;
    short found = 0;
    bool read = fscanf(file, "%hd", &found) == 1;
    // One of the two texts is enough. Code 33 has only wrongCode, so a failed open is quiet and a
    // mismatch is reported; code 25 has only the missing text, so it is the other way round.
    bool companion = kind && (kind->missing || kind->wrongCode);
    if (read && found == code && companion) return file;
    // For code 14 and a file that starts with 15, the notice ends in "should be 14 instead of 15".
    // A file that does not start with a number is reported as 0.
    if (companion && kind->wrongCode)
        showNoticeFormat("%s The file type code should be %d instead of %d.", kind->wrongCode, code, read ? found : 0);
    fclose(file);
    return nullptr;
}

FILE* openCompanionDataFile(int16_t code) {
    std::string path = chooseDataFile(code);
    // A cancelled dialog gives null without a notice, so callers cannot tell it from a refused
    // file.
    if (path.empty()) return nullptr;
    return openCompanionFileAt(path, code);
}

void exportCompanionPointTable(PlatformWindow* owner, int16_t code, const double (*points)[2], int16_t count,
                               const char* pointFormat) {
    const char *filter, *extension;
    getDataFileFilter(code, &filter, &extension);
    std::string path = chooseFilePath(true, owner, filter, extension, "untitled.txt", 0);
    if (path.empty()) return;
    // The code comes first because openCompanionFileAt checks it, then the count that
    // readCompanionPointTable expects. A count of 0 still writes these two lines, but the reader
    // refuses such a table as out of range.
    std::string text = std::to_string(code) + "\n" + std::to_string(count) + "\n";
    // snprintf keeps at most 95 characters of a point, so pointFormat must fit both numbers and
    // their separators into that length; a longer line would lose its end.
    char line[96];
    for (int16_t i = 0; i < count; ++i) {
        snprintf(line, sizeof line, pointFormat, points[i][0], points[i][1]);
        text += line;
    }
    if (!writeTextFileSafely(path.c_str(), text)) showNotice("File creation error!");
}

bool importCompanionPointTable(int16_t code, int16_t limit, double (*points)[2], int16_t* count,
                               const char* cutShortNotice) {
    FILE* file = openCompanionDataFile(code);
    // The && keeps a null stream away from the reader. Any notice about the file itself has been
    // shown by then.
    return file && readCompanionPointTable(file, limit, points, count, cutShortNotice);
}

// Points gather in a local vector and reach the caller's table only when all of them have arrived,
// so a bad file leaves the old table whole.
bool readCompanionPointTable(FILE* file, int16_t limit, double (*points)[2], int16_t* count,
                             const char* cutShortNotice) {
    short stated = 0;
    std::vector<std::array<double, 2>> read;
    bool counted = fscanf(file, "%hd", &stated) == 1;
    // The limit is checked before any point is read, since it is the room in points. An unreadable
    // count skips this branch and ends at the cutShortNotice below.
    if (counted && (stated < 1 || stated > limit)) {
        fclose(file);
        showNoticeFormat("The number of data (%d) is out of range.", stated);
        return false;
    }
    double x, y;
    // The size test comes first, so nothing behind the last stated point is consumed. fscanf
    // accepts "nan" and "inf" for %lf, hence the finite tests: with a count of 3 and "nan 1" as
    // the third pair, the loop stops at 2 points and the table is refused.
    while (counted && (short)read.size() < stated && fscanf(file, "%lf %lf", &x, &y) == 2 && std::isfinite(x) &&
           std::isfinite(y))
        read.push_back({x, y});
    fclose(file);
    // A file cut short would leave points of the old table behind its end.
    if (!counted || (short)read.size() < stated) {
        showNotice(cutShortNotice);
        return false;
    }
    // Only the first stated entries are overwritten. Older entries behind them stay in the array,
    // and the new count excludes them.
    for (size_t i = 0; i < read.size(); ++i) points[i][0] = read[i][0], points[i][1] = read[i][1];
    *count = stated;
    return true;
}
