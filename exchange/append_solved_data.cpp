// File > Append Solved Data...: dialog 167 and the rewriting of the model file's result
// area with each appended item. The model file always holds the current state: every
// change is written into a work file beside it that then changes places with it, and the
// state at the dialog's opening is kept in a second file for Cancel.
#include "exchange/append_solved_data.h"

#include "analysis/drivers/analysis_control.h"
#include "model/companion_files.h"
#include "model/analysis_kind.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_area_reader.h"
#include "model/result_area_writer.h"
#include "model/result_groups.h"
#include "model/work_lists.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/file_primitives.h"
#include "platform/file_references.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/sketch_strokes.h"
#include "platform/font_cache.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "platform/program_hooks.h"
#include "platform/text_compare.h"
#include "platform/window_system.h"
#include "platform/work_files.h"
#include "results/result_items.h"
#include "results/result_menus.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

// Adds outside values to the model file as result groups, removes such groups and writes them out
// as text. appendSolvedData runs the dialog, whose handler passes a chosen data file to
// readSolvedDataItems; each item parsed there goes to appendSolvedDataItem. Appending and removing
// both rebuild the result area in the order header and lists, directory, blocks, shifting the
// stored offsets by the change in length, and then read the area back. The item lists, the
// directory in resultArea and dialogState are shared by these steps. The lists must be edited
// before writeResultAreaWithMovedSteps runs, because its writer takes the new entries from them.
int16_t appendSolvedDataKind = appendNodalData;
uint8_t appendSolvedDataBinary = 0;
// The dialog shows only index 0 (scalars) and index 3 (vectors). The other four are read and
// written back with them, so that a rewrite of the area does not lose their entries.
std::vector<StoredResultItemEntry> storedResultItemLists[6];
// Directory slot of the nodal vector last appended with "displ" in its title, -1 for none. It must
// be cleared when that slot is freed or the area starts again from empty.
int16_t displacementGroup = -1;

void initAppendSolvedData() {
    appendSolvedDataKind = appendNodalData;
    appendSolvedDataBinary = 0;
}

namespace {

// The radio buttons of the kinds must stay consecutive: items 7 to 11 are kinds 1 to 5, worked out
// as item - 7 + 1, and item 12 stands for multiple data. Items 8 to 11 have no names here and
// appear as numbers in the template.
enum : int16_t {
    appendDialog = 167,
    itemShowExample = 3,
    itemAppendNewItem = 4,
    itemRemoveSelected = 5,
    itemTextOutSelected = 6,
    itemNodalData = 7,
    itemMultipleData = 12,
    itemTextFormat = 13,
    itemBinaryFormat = 14,
    itemScalarList = 15,
    itemScalarLabel = 16,
    itemKindLabel = 17,
    itemFormatLabel = 18,
    itemVectorLabel = 20,
    itemVectorList = 21
};

const DialogItemTemplate appendItems[] = {
    {itemKindLabel, itemStaticText, "Data Type", 10, 6, 80, 10, 0},
    {itemNodalData, itemRadioButton, "Nodal data", 10, 18, 90, 12, itemStyleGroup},
    {8, itemRadioButton, "Element data", 10, 32, 90, 12, 0},
    {9, itemRadioButton, "Element nodal data", 10, 46, 90, 12, 0},
    {10, itemRadioButton, "Nodal vector", 10, 60, 90, 12, 0},
    {11, itemRadioButton, "Element vector", 10, 74, 90, 12, 0},
    {itemMultipleData, itemRadioButton, "Multiple data", 10, 88, 90, 12, 0},
    {itemFormatLabel, itemStaticText, "File Format", 10, 106, 80, 10, 0},
    {itemTextFormat, itemRadioButton, "Text", 10, 118, 44, 12, itemStyleGroup},
    {itemBinaryFormat, itemRadioButton, "Binary", 56, 118, 44, 12, 0},
    {itemScalarLabel, itemStaticText, "Scalar Data Item", 110, 6, 120, 10, 0},
    {itemScalarList, itemListBox, "", 110, 18, 130, 56, 0},
    {itemVectorLabel, itemStaticText, "Vector Data Item", 110, 78, 120, 10, 0},
    {itemVectorList, itemListBox, "", 110, 90, 130, 44, 0},
    {itemShowExample, itemPushButton, "Show Example", 250, 18, 90, 14, 0},
    {itemAppendNewItem, itemPushButton, "Append New Item", 250, 36, 90, 14, 0},
    {itemRemoveSelected, itemPushButton, "Remove Selected Item", 250, 54, 90, 14, 0},
    {itemTextOutSelected, itemPushButton, "Text Out Selected Item", 250, 72, 90, 14, 0},
    {itemOk, itemDefaultButton, "Save", 250, 102, 90, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 250, 120, 90, 14, 0},
};

intptr_t appendSolvedDataDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    // Changes the handler makes to its own controls during set-up come back as messages; they are
    // dropped here, before they can be taken for the user's commands.
    if (messageSuppressionFlag) return 0;
    if (message == msgInitDialog) {
        raiseWindow(dialog);
        handleAppendSolvedDataCommand(dialog, -1);
        applyHeadlineFont(dialog);
        return 1;
    }
    if (message != msgCommand) return 0;
    // Only the low word, the item number, is used. A result of 0 keeps the dialog open.
    int32_t result = handleAppendSolvedDataCommand(dialog, (int16_t)(word & 0xffff));
    if (result != 0) endDialog(dialog, result);
    return 1;
}

const DialogTemplate appendTemplates[] = {
    {appendDialog, "Append Solved Data", 350, 142, appendItems, (int32_t)(sizeof appendItems / sizeof appendItems[0]),
     appendSolvedDataDialogProc},
};
DialogTemplateTable appendTemplateTable(appendTemplates, 1);

// Where the dialog's lists stand: the scalar and vector selections (-1 none), the
// changed flag, and the directory and lists 1 and 4 as they were at the opening.
struct AppendDialogState {
    // At most one of the two is 0 or more, since choosing a line in one list clears the other.
    // They are line numbers and also indices into the stored lists.
    int32_t scalarSelection = -1, vectorSelection = -1;
    // Cancel restores the file only when both are true: something was changed, and the copy made
    // at the opening succeeded.
    bool changed = false, backupTaken = false;
    int64_t directory[resultDirectoryCapacity] = {};
    // Index 0 keeps list 1 and index 1 keeps list 4, which is storedResultItemLists[3].
    std::vector<StoredResultItemEntry> lists[2];
};
AppendDialogState dialogState;

// The temporary element list of a model without an analysis element list: the elements
// of the volume meshes, else of the surface meshes.
std::vector<Element*> temporaryElements;

// Called with true before the dialog runs and with false after it. The list holds pointers to
// elements that belong to the meshes, so clearing it frees no element.
void prepareAppendElementList(bool on) {
    temporaryElements.clear();
    // A model with its own element list needs no temporary one; elementListCount and
    // elementNodeCount then use the model's.
    if (!on || modelTables.elementCount > 0) return;
    const ModelTables& t = modelTables;
    for (int32_t v = 0; v < t.volumeMeshCount; ++v)
        for (int32_t i = 0; t.volumeMeshTable[v] && i < t.volumeMeshTable[v]->elementCount; ++i)
            if (t.volumeMeshTable[v]->elements[i]) temporaryElements.push_back(t.volumeMeshTable[v]->elements[i]);
    // Surface meshes are looked at only when no volume element was found, so the two sorts are
    // never mixed in one count or order of values.
    if (!temporaryElements.empty()) return;
    for (int32_t m = 0; m < t.surfaceMeshCount; ++m)
        for (int32_t i = 0; t.surfaceMeshTable[m] && i < t.surfaceMeshTable[m]->elementCount; ++i)
            if (t.surfaceMeshTable[m]->elements[i]) temporaryElements.push_back(t.surfaceMeshTable[m]->elements[i]);
}

int32_t elementListCount() {
    return modelTables.elementCount > 0 ? modelTables.elementCount : (int32_t)temporaryElements.size();
}

// The number of values in an element nodal item, a node being counted once for each element that
// uses it. Three quadrilaterals and six triangles give 3 * 4 + 6 * 3 = 30, even when they share
// only 12 nodes.
int32_t elementNodeCount() {
    int32_t total = 0;
    if (modelTables.elementCount > 0)
        for (int32_t i = 0; i < modelTables.elementCount; ++i) total += modelTables.elementTable[i]->nodeCount;
    else
        for (const Element* e : temporaryElements) total += e->nodeCount;
    return total;
}

std::string folderOf(const char* path) {
    std::string p = path;
    // The slash is kept, so a file name can be appended directly: "/a/b/m" gives "/a/b/". A path
    // without a slash gives an empty folder, and the names then refer to the current directory.
    size_t slash = p.find_last_of('/');
    return slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
}
std::string workFilePath() { return folderOf(modelFilePath) + "Quadrivel_Back.mtr"; }
std::string extraFilePath() { return folderOf(modelFilePath) + "Quadrivel_Extra.mtr"; }

// The model file to read and a fresh work file beside it to write the new one into.
bool openModelAndWorkFiles(const std::string& work, FILE** source, FILE** file) {
    *source = std::fopen(modelFilePath, "rb");
    if (!*source) return false;
    *file = std::fopen(work.c_str(), "w+b");
    if (*file) return true;
    // On failure neither stream stays open, so a caller that gets false has nothing to close.
    std::fclose(*source);
    *source = nullptr;
    showNotice("Failure while creating the temporary file!");
    return false;
}

bool copyBytes(FILE* from, int64_t at, FILE* to, int64_t length) {
    // An empty span counts as copied, which lets callers pass a length of 0 when there are no
    // blocks before or behind a place.
    if (length <= 0) return true;
    if (fseeko(from, (off_t)at, SEEK_SET) != 0) return false;
    char buffer[65536];
    while (length > 0) {
        // The source is positioned once and then read on in pieces, while the target is written
        // wherever it stands. A length of 150000 goes as 65536, 65536 and 18928 bytes.
        size_t n = length < (int64_t)sizeof buffer ? (size_t)length : sizeof buffer;
        if (std::fread(buffer, 1, n, from) != n || std::fwrite(buffer, 1, n, to) != n) return false;
        length -= (int64_t)n;
    }
    return true;
}

bool copyWholeFile(const std::string& from, const std::string& to) {
    FILE* in = std::fopen(from.c_str(), "rb");
    if (!in) return false;
    FILE* out = std::fopen(to.c_str(), "wb");
    if (!out) {
        std::fclose(in);
        showNotice("Failure while creating the temporary file!");
        return false;
    }
    int64_t size = -1;
    bool sound = !getFileSize(in, &size) && copyBytes(in, 0, out, size);
    // Closing flushes the last buffered bytes, so a failure here makes the copy incomplete. The
    // close stands first in the expression so that it also runs after a failed copy.
    sound = std::fclose(out) == 0 && sound;
    std::fclose(in);
    return sound;
}

// The two files change places by name, so that neither is ever half written.
bool exchangeFileContents(const std::string& a, const std::string& b) {
    // FileSpec is given writable path pointers, so it gets local copies, which live until the
    // exchange has returned.
    std::string first = a, second = b;
    FileSpec one = {}, other = {};
    one.path = first.data();
    other.path = second.data();
    return exchangeFiles(one, other) == 0;
}

int32_t nameWidth() { return resultItemNameWidth(); }

// Called back by writeResultArea while it lays out the result area. Each entry is a name of fixed
// width, padded with zeros, and three 4-byte codes; with a 60-byte name that makes 72 bytes.
// loadStoredResultItems reads the same layout, so the two must change together.
bool writeGivenLists(FILE* file, int32_t* counts) {
    int32_t width = nameWidth();
    for (int k = 0; k < 6; ++k) {
        // The caller gets the count of each list this way. The entries themselves carry no
        // separator, so reading depends on these counts.
        counts[k] = (int32_t)storedResultItemLists[k].size();
        for (const StoredResultItemEntry& e : storedResultItemLists[k]) {
            char name[61] = {};
            std::strncpy(name, e.name, (size_t)width);
            int32_t codes[3] = {e.group, e.component, e.evaluation};
            if (std::fwrite(name, 1, (size_t)width, file) != (size_t)width || std::fwrite(codes, 4, 3, file) != 3)
                return false;
        }
    }
    return true;
}

bool anyGroupStored() {
    if (resultArea.resultDirectorySize == 0) return false;
    // The last directory entry is left out of the search because it holds the end of the data, not
    // the place of a group.
    for (int32_t i = 0; i < resultDirectoryCapacity - 1; ++i)
        if (resultArea.resultDirectory[i] > 0) return true;
    return false;
}

// The slot for a new group: 0 when no directory exists yet, otherwise the first zero entry before
// the end mark. A removed group leaves a zero, so its slot is used again. -1 means that the
// directory is full.
int32_t firstFreeSlot() {
    if (resultArea.resultDirectorySize == 0) return 0;
    for (int32_t i = 0; i < resultDirectoryCapacity - 1; ++i)
        if (resultArea.resultDirectory[i] == 0) return i;
    return -1;
}

// The result area of the model file read again into memory after a change.
void rereadResultArea() {
    FILE* file = std::fopen(modelFilePath, "rb");
    if (!file) return;
    // The start stays valid across the rewrites here, because they copy the bytes in front of the
    // result area unchanged.
    int64_t start = modelFileState.modelSectionDirectory[slotResultArea];
    resultArea.resultAreaStart = start;
    // The directory is read only when the header could be read.
    if (readStepResultHeader(file, start, resultArea.stepResultHeader))
        readResultDirectory(file, resultArea.firstStepDataOffset);
    std::fclose(file);
}

// Lists 1 to 6 as the file keeps them; empty when it holds no group.
bool loadStoredResultItems() {
    for (auto& list : storedResultItemLists) list.clear();
    rereadResultArea();
    // A full directory fails the load before any entry is read, so the lists stay empty and the
    // set-up neither fills the boxes nor takes a backup.
    if (firstFreeSlot() < 0) {
        showNoticeFormat("The number of data items exceeds the limit, %d.", (int)resultDirectoryCapacity);
        return false;
    }
    // An area without groups is a success with six empty lists, the normal state before the first
    // item is appended.
    if (!anyGroupStored()) return true;
    FILE* file = std::fopen(modelFilePath, "rb");
    if (!file) return false;
    int32_t width = nameWidth();
    // The six lists stand one after another without gaps, so a single seek is enough and the reads
    // must keep their order.
    bool sound = std::fseek(file, resultItemListStart, SEEK_SET) == 0;
    for (int k = 0; k < 6 && sound; ++k) {
        for (int32_t i = 0; i < storedResultItemCounts[k] && sound; ++i) {
            StoredResultItemEntry e = {};
            int32_t codes[3];
            sound = std::fread(e.name, 1, (size_t)width, file) == (size_t)width && std::fread(codes, 4, 3, file) == 3;
            e.group = codes[0], e.component = codes[1], e.evaluation = codes[2];
            if (sound) storedResultItemLists[k].push_back(e);
        }
    }
    std::fclose(file);
    return sound;
}

// With from = 0 the box is cleared and filled anew; with the former list size only the new entries
// are added. Lines follow the order of the list, which selectedEntry needs when it uses a line
// number as an index.
void fillItemList(WindowRef dialog, int16_t item, const std::vector<StoredResultItemEntry>& list, size_t from) {
    WindowRef box = getDialogItem(dialog, item);
    if (from == 0) clearControlStrings(box);
    for (size_t i = from; i < list.size(); ++i) addControlString(box, list[i].name);
}

void clearSelections(WindowRef dialog) {
    dialogState.scalarSelection = dialogState.vectorSelection = -1;
    setControlSelection(getDialogItem(dialog, itemScalarList), -1);
    setControlSelection(getDialogItem(dialog, itemVectorList), -1);
}

void enableSelectionButtons(WindowRef dialog, bool on) {
    for (int16_t item : {itemRemoveSelected, itemTextOutSelected}) {
        if (on) enableDialogItem(dialog, item);
        else disableDialogItem(dialog, item);
    }
}

// Must run after loadStoredResultItems, since it keeps the directory and lists which that call has
// just read. The file, the directory and the lists then describe the same state.
void takeOpeningBackup() {
    dialogState.changed = false;
    dialogState.backupTaken = copyWholeFile(modelFilePath, extraFilePath());
    std::memcpy(dialogState.directory, resultArea.resultDirectory, sizeof dialogState.directory);
    dialogState.lists[0] = storedResultItemLists[0];
    dialogState.lists[1] = storedResultItemLists[3];
}

void restoreOpeningBackup() {
    if (!dialogState.changed || !dialogState.backupTaken) return;
    storedResultItemLists[0] = dialogState.lists[0];
    storedResultItemLists[3] = dialogState.lists[1];
    // The swap puts the opening state back under the model's name and leaves the changed file
    // under the other one. The directory and lists in memory are restored along with it, and the
    // area is then read again from the file now in place.
    exchangeFileContents(extraFilePath(), modelFilePath);
    std::memcpy(resultArea.resultDirectory, dialogState.directory, sizeof dialogState.directory);
    rereadResultArea();
}

// Solved while either shown list holds an entry; the result menus follow a change.
void updateAppendedSolutionState() {
    int16_t state = storedResultItemLists[0].empty() && storedResultItemLists[3].empty() ? 1 : 2;
    // The handler calls this after nearly every command, so the menus are updated only when the
    // state really changes.
    if (state == analysisSetup.solutionState) return;
    analysisSetup.solutionState = state;
    updateResultMenus();
}

// Depends on the order of the kinds: the three scalar kinds come first, then the nodal vector,
// then the element vectors.
int32_t evaluationOfKind(int16_t kind) {
    return kind <= appendElementNodalData ? evaluateAppendedScalar
           : kind == appendNodalVector    ? evaluateNodeVectors
                                          : evaluateElementVectors;
}

// Where the values of a kind belong. The result is stored in the block header, and
// writeSelectedItemText later derives the kind code from it.
int32_t entityOfKind(int16_t kind) {
    switch (kind) {
    case appendNodalData: case appendNodalVector: return resultAtNodes;
    case appendElementData: case appendElementVector: return resultAtElements;
    default: return resultAtElementNodes;
    }
}

bool containsDispl(const char* title) { return containsTextNoCase(title, "displ"); }

// The title of a text item: the rest of the code's line, or the next line when that is empty.
std::string readTitleLine(FILE* file) {
    // Reads up to the newline or the end of the file and trims blanks at both ends, a carriage
    // return at the end included. A line of blanks only gives an empty string.
    auto line = [file]() {
        std::string s;
        int c;
        while ((c = std::fgetc(file)) != EOF && c != '\n') s += (char)c;
        while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
        size_t lead = s.find_first_not_of(" \t");
        return lead == std::string::npos ? std::string() : s.substr(lead);
    };
    // The number read before this leaves the stream right behind the code. For "1 Temperature" the
    // rest of that line is the title; for "1" followed by a line break the rest is empty and the
    // next line is taken.
    std::string title = line();
    if (title.empty()) title = line();
    if (title.size() > 255) title.resize(255);
    return title;
}


// Every offset the step catalogue keeps, the stages' own lists included; 0 marks none.
void forEachStepOffset(const std::function<void(int64_t&)>& visit) {
    // The visitor gets a reference, so the same walk serves for collecting offsets and for
    // changing them in place. One offset can turn up in several lists; a visitor that wants each
    // place once has to sort out the repeats.
    for (int32_t k = 0; k < storedStepListCount; ++k) {
        ResultStepList& list = resultArea.resultStepCatalogue[k];
        for (int32_t i = 0; list.offsets && i < list.count; ++i) {
            if (list.offsets[i] > 0) visit(list.offsets[i]);
            ResultStepList* sub = list.nested ? &list.nested[i] : nullptr;
            for (int32_t j = 0; sub && sub->offsets && j < sub->count; ++j)
                if (sub->offsets[j] > 0) visit(sub->offsets[j]);
        }
    }
}

// The directories of the steps after the first in a model that keeps a step catalogue, as
// the source file holds them; their data lies behind the first step's blocks.
struct LaterStepDirectories {
    // places[k] is the offset of the directory whose entries are entries[k], both as they stand in
    // the source file before anything moves.
    std::vector<int64_t> places;
    std::vector<std::array<int64_t, resultDirectoryCapacity>> entries;
    int64_t dataEnd = 0;   // the end of the last step's blocks, 0 without later steps
};

bool readLaterStepDirectories(FILE* source, int64_t first, LaterStepDirectories* later) {
    std::vector<int64_t> places;
    forEachStepOffset([&](int64_t& at) {
        // The first step's directory is left out, because the callers rewrite it themselves.
        // Repeated offsets are dropped, so each directory is read and later written once.
        if (at != first && std::find(places.begin(), places.end(), at) == places.end()) places.push_back(at);
    });
    std::array<int64_t, resultDirectoryCapacity> kept;
    // readResultDirectory reads into the shared directory, so the first step's entries are set
    // aside here and put back below, also after a failed read.
    std::memcpy(kept.data(), resultArea.resultDirectory, sizeof resultArea.resultDirectory);
    bool sound = true;
    for (int64_t at : places) {
        sound = sound && readResultDirectory(source, at);
        if (!sound) break;
        std::array<int64_t, resultDirectoryCapacity> entries;
        std::memcpy(entries.data(), resultArea.resultDirectory, sizeof resultArea.resultDirectory);
        later->places.push_back(at);
        later->entries.push_back(entries);
        // The step's own directory counts too: a step without blocks still ends behind its
        // directory of 8-byte entries, and a copy that stopped earlier would cut it off.
        later->dataEnd = std::max({later->dataEnd, entries[resultDirectoryCapacity - 1],
                                   at + (int64_t)resultDirectoryCapacity * 8});
    }
    std::memcpy(resultArea.resultDirectory, kept.data(), sizeof resultArea.resultDirectory);
    return sound;
}

// The later directories written at their new places, their entries moved alike.
bool writeLaterStepDirectories(FILE* file, const LaterStepDirectories& later,
                               const std::function<int64_t(int64_t)>& moved) {
    // The shared directory serves as the buffer for each write, so the caller's entries are kept
    // here and restored at the end.
    std::array<int64_t, resultDirectoryCapacity> kept;
    std::memcpy(kept.data(), resultArea.resultDirectory, sizeof resultArea.resultDirectory);
    bool sound = true;
    for (size_t k = 0; k < later.places.size() && sound; ++k) {
        for (int32_t i = 0; i < resultDirectoryCapacity; ++i) {
            // An entry of 0 marks a free slot and must stay 0; shifting it would make it look like
            // a stored group.
            int64_t at = later.entries[k][(size_t)i];
            resultArea.resultDirectory[i] = at > 0 ? moved(at) : 0;
        }
        sound = writeResultDirectoryAt(file, moved(later.places[k]));
    }
    std::memcpy(resultArea.resultDirectory, kept.data(), sizeof resultArea.resultDirectory);
    return sound;
}

// Header, step lists and item lists into the work file at the result area's start; the
// catalogue's offsets then take their places in the rewritten file (moved, given the
// directory's new position) and the header is written again with them. Returns that
// position, -1 when a write fails.
int64_t writeResultAreaWithMovedSteps(FILE* file, int32_t start,
                                      const std::function<int64_t(int64_t at, int64_t directory)>& moved) {
    resultArea.resultAreaStart = start;
    resultArea.resultBlocksStart = 0;
    resultArea.stepResultHeader[19] = 0;
    // The writer is set only for the calls in this method and taken away before the return, so
    // that writing the result area elsewhere does not use it.
    givenResultItemListsWriter = writeGivenLists;
    bool sound = writeResultArea(file);
    // The directory starts where the header and lists end. That place is known only after a first
    // pass, which still writes the old offsets.
    const int64_t d1 = sound ? fileStreamPosition(file) : -1;
    sound = sound && d1 > 0;
    bool stepped = false;
    if (sound)
        forEachStepOffset([&](int64_t& at) {
            at = moved(at, d1);
            stepped = true;
        });
    // The second pass changes offsets but no lengths, so it has to end at the same position. If it
    // did not, the offsets just computed from that position would point to the wrong bytes.
    if (stepped) sound = writeResultArea(file) && fileStreamPosition(file) == d1;
    givenResultItemListsWriter = nullptr;
    return sound ? d1 : -1;
}

// The selected entry: list 1 or list 4 and its place there; null when neither has one.
const StoredResultItemEntry* selectedEntry() {
    if (dialogState.scalarSelection >= 0 && dialogState.scalarSelection < (int32_t)storedResultItemLists[0].size())
        return &storedResultItemLists[0][(size_t)dialogState.scalarSelection];
    if (dialogState.vectorSelection >= 0 && dialogState.vectorSelection < (int32_t)storedResultItemLists[3].size())
        return &storedResultItemLists[3][(size_t)dialogState.vectorSelection];
    return nullptr;
}

// Takes the selected entry's group out of the model file: the entries of that group leave
// lists 1 and 4, its block leaves the file and the blocks after it move up.
bool removeSelectedSolvedDataItem() {
    const StoredResultItemEntry* selected = selectedEntry();
    if (!selected || !anyGroupStored()) return false;
    // Taken before the lists are edited, because the selected entry lies in one of them.
    const int32_t g = selected->group;
    if (g < 0 || g >= resultDirectoryCapacity - 1) return false;
    // Kept so that a failed rewrite can put both lists back to what the model file still holds.
    const std::vector<StoredResultItemEntry> kept[2] = {storedResultItemLists[0], storedResultItemLists[3]};
    for (int k : {0, 3}) {
        std::vector<StoredResultItemEntry>& list = storedResultItemLists[k];
        // Entries are matched by group rather than by line, since an entry pointing to a removed
        // block would have no values to show.
        list.erase(std::remove_if(list.begin(), list.end(), [g](const StoredResultItemEntry& e) { return e.group == g; }),
                   list.end());
    }
    dialogState.scalarSelection = dialogState.vectorSelection = -1;
    FILE *source = nullptr, *file = nullptr;
    const std::string work = workFilePath();
    if (!openModelAndWorkFiles(work, &source, &file)) return false;
    const int64_t start = modelFileState.modelSectionDirectory[slotResultArea];
    bool sound = copyBytes(source, 0, file, start);
    int64_t directory[resultDirectoryCapacity] = {};
    std::memcpy(directory, resultArea.resultDirectory, sizeof directory);
    // d0 is the place of the first step's directory and b0 the first byte behind it, where the
    // blocks begin; each directory entry takes 8 bytes.
    const int64_t d0 = resultArea.firstStepDataOffset, b0 = d0 + resultDirectoryCapacity * 8;
    const int32_t last = resultDirectoryCapacity - 1;
    // S is the start of the block to remove and E the end of the data as the first step's
    // directory records it.
    const int64_t S = directory[g], E = directory[last];
    LaterStepDirectories later;
    sound = sound && readLaterStepDirectories(source, d0, &later);
    // The block ends at the next block of the first step or the next step's directory.
    int64_t N = E;
    // Blocks need not lie in slot order, so the end of this one is found as the smallest offset
    // above S among the others.
    for (int32_t i = 0; i < last; ++i)
        if (i != g && directory[i] > S && directory[i] < E) N = std::min(N, directory[i]);
    for (int64_t at : later.places)
        if (at > S && at < N) N = at;
    // Data of later steps can reach beyond the first step's end mark, and it has to be copied as
    // well.
    const int64_t T = std::max(E, later.dataEnd);
    // Places behind the block lose its length, and every place shifts by d1 - d0. With S = 5000, N
    // = 7000 and a directory that now starts 72 bytes earlier, 9000 becomes 9000 - 2000 - 72 =
    // 6928, while 4000, in front of the block, becomes 3928.
    auto moved = [S, N, b0](int64_t at, int64_t d1) {
        return (at > S ? at - (N - S) : at) + d1 + (int64_t)resultDirectoryCapacity * 8 - b0;
    };
    const int64_t d1 = sound && S > 0 ? writeResultAreaWithMovedSteps(file, start, moved) : -1;
    sound = sound && d1 > 0;
    for (int64_t& at : directory)
        if (at != 0) at = moved(at, d1);
    directory[g] = 0;
    std::memcpy(resultArea.resultDirectory, directory, sizeof directory);
    // Written before the blocks to take up its place in the file; the blocks are copied right
    // behind it. It is written again below, once the end of the data is known.
    sound = sound && writeResultDirectoryAt(file, d1);
    // Two spans leave the block out: from the first block to S, and from N to the end of the data.
    // Either may be empty.
    sound = sound && copyBytes(source, b0, file, S - b0) && copyBytes(source, N, file, T - N);
    const int64_t end = fileStreamPosition(file);
    // Must come after the copy, since the copied span holds the later directories with their old
    // entries, and these writes replace them in place.
    sound = sound && end > 0 && writeLaterStepDirectories(file, later, [&](int64_t at) { return moved(at, d1); });
    resultArea.resultDirectory[last] = end;
    sound = sound && writeResultDirectoryAt(file, d1);
    sound = std::fclose(file) == 0 && sound;
    std::fclose(source);
    // The files change places only after every write and the close have succeeded. Until then the
    // model file is untouched, so on failure it is enough to restore the lists and read the area
    // again.
    if (!sound || !exchangeFileContents(work, modelFilePath)) {
        storedResultItemLists[0] = kept[0];
        storedResultItemLists[3] = kept[1];
        rereadResultArea();
        showNotice("File error in saving the data!");
        return false;
    }
    // A later item may take the freed slot: it is no longer the displacements.
    if (displacementGroup == g) displacementGroup = -1;
    rereadResultArea();
    return true;
}

// The selected entry as a one-item data file that Append New Item reads back: "41", the
// kind code, the name, then the values, a vector's components on one line.
bool writeSelectedItemText(FILE* out) {
    // Writes to a stream that the caller opened and closes. The item is fetched anew from the
    // model file, so the text holds the stored values rather than anything left in the result
    // buffer.
    const StoredResultItemEntry* selected = selectedEntry();
    if (!selected) return false;
    const bool vector = dialogState.vectorSelection >= 0;
    const int32_t g = selected->group;
    if (g < 0 || g >= resultDirectoryCapacity - 1 || resultArea.resultDirectory[g] <= 0) return false;
    FILE* file = std::fopen(modelFilePath, "rb");
    if (!file) return false;
    int32_t header[resultBlockHeaderWords];
    bool sound = readResultBlockHeader(file, resultArea.resultDirectory[g], header) >= 0;
    // Of the header, word 1 is the number of values and word 3 the entity they belong to. Both are
    // checked before use, as they come from the file.
    const int32_t count = header[1], entity = header[3];
    sound = sound && count >= 0 && readResultValues(file, count) == 0;
    std::fclose(file);
    if (!sound || entity < resultAtNodes || entity > resultAtElementNodes) return false;
    char name[61] = {};
    std::strncpy(name, selected->name, (size_t)nameWidth());
    // Vector codes lie three above the scalar ones: vectors at nodes are written as 4 and those of
    // elements as 5. The name follows on its own line, where readTitleLine finds it.
    sound = std::fprintf(out, "41\n%d\n%s\n", vector ? entity + 3 : entity, name) > 0;
    if (!vector) {
        for (int32_t i = 0; i < count && sound; ++i) sound = std::fprintf(out, "%g\n", getResultValue(i)) > 0;
        return sound;
    }
    const int32_t entities = entity == resultAtNodes      ? modelTables.nodeCount
                             : entity == resultAtElements ? elementListCount()
                                                          : elementNodeCount();
    // Components stored for each entity: 24 values at 12 nodes give 2, as in a 2-D model. Without
    // entities m is 0 and no line is written.
    const int32_t m = entities > 0 ? count / entities : 0;
    for (int32_t n = 0; n < entities && sound; ++n) {
        int32_t c = 0;
        // A vector in 2-D keeps two components in the file, but appendedValueCount expects
        // coordinateCount of them on reading, so the missing ones are filled with 0.0 in the next
        // loop.
        for (; c < m && c < coordinateCount; ++c) sound = sound && std::fprintf(out, "%g ", getResultValue(n * m + c)) > 0;
        for (; c < coordinateCount; ++c) sound = sound && std::fputs("  0.0", out) >= 0;
        sound = sound && std::fputc('\n', out) != EOF;
    }
    return sound;
}

// Text Out: the file is chosen in the Save dialog, written whole beside it, then put in
// its place, so that a failed write leaves the chosen file as it was.
void textOutSelectedItem() {
    // Checked before the Save dialog, so the user is not asked for a file when there is nothing to
    // write.
    if (!selectedEntry()) return;
    char name[1024] = {};
    composeModelBasedFileName(".txt", name, sizeof name);
    const char *filter = nullptr, *extension = nullptr;
    getDataFileFilter(41, &filter, &extension);
    std::string target = chooseFilePath(true, programFrameWindow(), filter, extension, name, 0);
    if (target.empty()) return;
    target = resolveSaveTarget(target.c_str());
    std::string work;
    WorkFileMark mark;
    FILE* out = createWorkFile(target, "Kes__Tre", &work, &mark);
    if (!out) {
        showNotice("Failure while creating the temporary file!");
        return;
    }
    bool sound = writeSelectedItemText(out);
    sound = std::fclose(out) == 0 && sound;
    // The chosen file is replaced only after the text was written and closed without error;
    // otherwise the work file is discarded.
    if (!sound || !replaceWithWorkFile(work, mark, target)) {
        discardWorkFile(work, mark);
        showNotice("File error in saving the data!");
    }
}

constexpr uint16_t exampleDialog = 168;
constexpr int16_t examplePicture = 2, exampleTitle = 3, examplePictureWidth = 300, examplePictureHeight = 170;

const DialogItemTemplate exampleItems[] = {
    {examplePicture, itemPicture, "", 6, 22, examplePictureWidth, examplePictureHeight, 0},
    {exampleTitle, itemStaticText, "", 6, 6, examplePictureWidth, 12, 0},
    {itemOk, itemDefaultButton, "O.K.", examplePictureWidth / 2 - 19, examplePictureHeight + 28, 50, 14, 0},
};

// The example's title by the dialog's kind (0 multiple data, then 1 to 5) and format.
const char* const exampleTitles[6][2] = {
    {"Multiple Data (Text) Example", "Multiple Data (Binanary) Example"},
    {"Nodal Data (Text) Example", "Nodal Data (Binanary) Example"},
    {"Element Data (Text) Example", "Element Data (Binanary) Example"},
    {"Element Nodal Data (Text) Example", "Element Nodal Data (Binanary) Example"},
    {"Nodal Vector (Text) Example", "Nodal Vector (Binanary) Example"},
    {"Element Vector (Text) Example", "Element Vector (Binanary) Example"},
};

// The sketch callback and the dialog procedure have no parameter for the kind or format, so
// showSolvedDataExample leaves both here before it starts either.
int16_t exampleKind = appendNodalData;
bool exampleBinary = false;
// Set only while the example dialog runs. showSolvedDataExample creates and deletes it.
BitmapRef examplePictureBitmap = nullptr;

// One item of an example file for a mesh of 12 nodes and 9 elements, its fields labelled.
struct ExampleItem {
    int16_t code;
    const char* title;
    const char* values[3];   // the first lines of values; "..." follows them
    const char* meaning;
};
// Indexed by kind - 1, so the order of the rows must follow the kind codes.
const ExampleItem exampleItemsByKind[5] = {
    {1, "Temperature", {"20.5", "21.25", "22.0"}, "nodal data: a value at each of the 12 nodes"},
    {2, "Damage", {"0.12", "0.08", "0.3"}, "element data: a value for each of the 9 elements"},
    {3, "Strain energy", {"1.1 1.2 1.0 0.9", "0.7 0.8 0.75", "1.3 1.25 1.2"},
     "element by element: a value at each of its nodes"},
    {4, "Displacement", {"0.01 -0.02 0.0", "0.015 -0.018 0.0", "0.02 -0.016 0.0"},
     "nodal vectors: X, Y and Z (0.0 in 2-D) at each node"},
    {5, "Flux", {"1.5 0.25 0.0", "1.25 0.5 0.0", "1.0 0.75 0.0"},
     "element vectors: X, Y and Z (0.0 in 2-D) of each element"},
};

// The lines of one item in a text file, each labelled at the right; y moves down.
void sketchTextItem(const ExampleItem& item, int32_t labelX, int32_t* y) {
    char code[8];
    std::snprintf(code, sizeof code, "%d", item.code);
    drawTextAt(8, *y, code);
    drawTextAt(labelX, *y, "code of the kind");
    *y += 13;
    drawTextAt(8, *y, item.title);
    drawTextAt(labelX, *y, "title of the popup menu item");
    *y += 13;
    // The height of the first value line is remembered, so that the vertical rule spans all value
    // lines and the meaning stands beside them.
    int32_t first = *y;
    for (const char* line : item.values) {
        drawTextAt(8, *y, line);
        *y += 13;
    }
    drawTextAt(8, *y, "...");
    sketchLine(labelX - 8, first - 9, labelX - 8, *y);
    drawTextAt(labelX, first + 13, item.meaning);
    *y += 15;
}

// The same item as fields of a binary file: a box for each, marked with its width.
void sketchBinaryItem(const ExampleItem& item, int32_t width, int32_t* y) {
    int32_t x = 8;
    // Draws one box and moves x on by its width and a gap of 4. The fields begin at 8, 46 and 146,
    // and the values follow at 146 and 202, leaving the dots at 258 when there is room for both.
    auto field = [&](int32_t w, const char* text, const char* bytes) {
        sketchBox(x, *y - 10, x + w, *y + 4);
        drawTextAt(x + 3, *y, text);
        drawTextAt(x + 3, *y + 15, bytes);
        x += w + 4;
    };
    char code[8];
    std::snprintf(code, sizeof code, "%d", item.code);
    field(34, code, "4 bytes");
    char titleWidth[16];
    // The same rule by which readSolvedDataItems takes the width of the title: 20 bytes up to file
    // version 124, 60 above it.
    std::snprintf(titleWidth, sizeof titleWidth, "%d bytes", modelFileState.modelFileVersion <= 124 ? 20 : 60);
    field(96, item.title, titleWidth);
    for (int k = 0; k < 2 && x + 60 < width; ++k) field(52, k == 0 ? "value" : "value", "8 bytes");
    drawTextAt(x, *y, "...");
    drawTextAt(8, *y + 30, item.meaning);
    *y += 46;
}

// The example mesh: nodes on a 4 x 3 grid numbered along the rows from the bottom left,
// three quadrilaterals and six triangles, counter-clockwise; 0 ends a triangle.
constexpr int32_t exampleMeshColumns = 4, exampleMeshCellWidth = 56, exampleMeshCellHeight = 44;
// The mesh is 3 * 56 = 168 pixels wide, so the two drawings span 24 to 192 and 244 to 412. Its top
// row lies at 233 - 2 * 44 = 145, below the lines of a single item.
constexpr int32_t exampleMeshLeft[2] = {24, 244}, exampleMeshBottom = 233;
// Node numbers start at 1, which leaves 0 free to mark the missing fourth corner.
// exampleCornerCount depends on that.
const int16_t exampleElementNodes[9][4] = {
    {1, 2, 6, 5}, {2, 3, 7, 0},  {2, 7, 6, 0},  {3, 4, 8, 7},   {5, 6, 10, 0},
    {5, 10, 9, 0}, {6, 7, 11, 10}, {7, 8, 12, 0}, {7, 12, 11, 0},
};
const char* const exampleNodalValues[12] = {"20.5", "21.25", "22.0", "22.5", "21.0", "21.5",
                                            "22.25", "23.0", "21.5", "22.0", "22.75", "23.5"};
const char* const exampleElementValues[9] = {"0.12", "0.08", "0.3", "0.15", "0.2", "0.1", "0.05", "0.25", "0.18"};
const double exampleElementNodalValues[9][4] = {
    {1.1, 1.2, 1.0, 0.9}, {0.7, 0.8, 0.75, 0}, {1.3, 1.25, 1.2, 0}, {0.6, 0.5, 0.55, 0.65}, {0.9, 0.95, 1.0, 0},
    {0.85, 0.8, 0.9, 0},  {1.05, 1.1, 1.0, 0.95}, {0.4, 0.45, 0.5, 0}, {0.6, 0.55, 0.5, 0},
};
// Arrows are drawn at a fixed scale, pixels per unit, up on the screen for positive Y.
constexpr double exampleNodalVectorScale = 800.0, exampleElementVectorScale = 12.0;
const double exampleNodalVectors[12][2] = {
    {0.01, -0.02}, {0.015, -0.018}, {0.02, -0.016}, {0.02, 0.0},    {0.008, -0.01},  {0.012, -0.012},
    {0.016, -0.008}, {0.018, 0.004}, {0.006, 0.0},  {0.01, 0.004}, {0.014, 0.008}, {0.016, 0.012},
};
const double exampleElementVectors[9][2] = {
    {1.5, 0.25}, {1.25, 0.5}, {1.0, 0.75}, {1.5, 0.0}, {1.25, -0.5}, {1.0, -0.25}, {0.75, 0.5}, {1.0, 1.0}, {0.5, 1.25},
};

// Node numbers start at 1 and run along the rows. Node 7 is in column 2 of row 1, so in the first
// drawing it lies at x = 24 + 2 * 56 = 136 and y = 233 - 44 = 189.
void exampleNodePoint(int drawing, int node, int32_t* x, int32_t* y) {
    *x = exampleMeshLeft[drawing] + (node - 1) % exampleMeshColumns * exampleMeshCellWidth;
    *y = exampleMeshBottom - (node - 1) / exampleMeshColumns * exampleMeshCellHeight;
}

int exampleCornerCount(int element) { return exampleElementNodes[element][3] ? 4 : 3; }

// The mean of the corners in whole pixels. Element 0 with nodes 1, 2, 6 and 5 gives (52, 211) in
// the first drawing.
void exampleCentroid(int drawing, int element, int32_t* x, int32_t* y) {
    int32_t sx = 0, sy = 0;
    int n = exampleCornerCount(element);
    for (int k = 0; k < n; ++k) {
        int32_t px, py;
        exampleNodePoint(drawing, exampleElementNodes[element][k], &px, &py);
        sx += px;
        sy += py;
    }
    *x = sx / n;
    *y = sy / n;
}

// Text centred on a point (the point is the middle of the text's box).
void drawCentredText(int32_t x, int32_t y, const char* text) {
    int32_t w = 0, h = 0;
    measureTextExtent(text, &w, &h);
    drawTextAt(x - w / 2, y + 4, text);
}

// A corner of an element pulled towards its centroid, where its own label goes.
void exampleCornerPlace(int drawing, int element, int corner, int32_t* x, int32_t* y) {
    // The label goes 11/20 of the way to the centroid, so that labels of neighbouring elements at
    // a shared node stay apart. Corner 0 of element 0 moves from (24, 233) to (39, 221), the
    // divisions dropping the fraction.
    int32_t cx, cy, px, py;
    exampleCentroid(drawing, element, &cx, &cy);
    exampleNodePoint(drawing, exampleElementNodes[element][corner], &px, &py);
    *x = px + (cx - px) * 11 / 20;
    *y = py + (cy - py) * 11 / 20;
}

void sketchExampleMeshEdges(int drawing) {
    for (int e = 0; e < 9; ++e) {
        int n = exampleCornerCount(e);
        for (int k = 0; k < n; ++k) {
            int32_t x0, y0, x1, y1;
            exampleNodePoint(drawing, exampleElementNodes[e][k], &x0, &y0);
            // The remainder joins the last corner to the first, for triangles and quadrilaterals
            // alike.
            exampleNodePoint(drawing, exampleElementNodes[e][(k + 1) % n], &x1, &y1);
            sketchLine(x0, y0, x1, y1);
        }
    }
}

// The two drawings of the mesh for a single kind: its numbering, then the item's values
// at their places (vectors as arrows).
void sketchExampleMeshes(int16_t kind) {
    // Indexed by kind - 1, so the method needs a kind from 1 to 5. Its caller ensures that by
    // calling it only when exactly one item is shown.
    static const char* const captions[5][2] = {
        {"node numbers", "values at the nodes"},
        {"element numbers", "values of the elements"},
        {"node numbers within each element", "values at the element nodes"},
        {"node numbers", "vectors at the nodes"},
        {"element numbers", "vectors of the elements"},
    };
    const bool nodal = kind == appendNodalData || kind == appendNodalVector;
    char text[16];
    for (int drawing = 0; drawing < 2; ++drawing) {
        drawTextAt(exampleMeshLeft[drawing], exampleMeshBottom - 2 * exampleMeshCellHeight - 16,
                   captions[kind - 1][drawing]);
        sketchExampleMeshEdges(drawing);
    }
    // Numbering.
    if (nodal) {
        for (int node = 1; node <= 12; ++node) {
            int32_t x, y;
            exampleNodePoint(0, node, &x, &y);
            std::snprintf(text, sizeof text, "%d", node);
            drawTextAt(x + 3, y - 3, text);
        }
    } else {
        for (int e = 0; e < 9; ++e) {
            int32_t x, y;
            if (kind == appendElementNodalData) {
                for (int k = 0; k < exampleCornerCount(e); ++k) {
                    exampleCornerPlace(0, e, k, &x, &y);
                    std::snprintf(text, sizeof text, "%d", k + 1);
                    drawCentredText(x, y, text);
                }
            } else {
                exampleCentroid(0, e, &x, &y);
                std::snprintf(text, sizeof text, "%d", e + 1);
                drawCentredText(x, y, text);
            }
        }
    }
    // Values.
    switch (kind) {
    case appendNodalData:
        for (int node = 1; node <= 12; ++node) {
            int32_t x, y;
            exampleNodePoint(1, node, &x, &y);
            drawTextAt(x + 3, y - 3, exampleNodalValues[node - 1]);
        }
        break;
    case appendElementData:
        for (int e = 0; e < 9; ++e) {
            int32_t x, y;
            exampleCentroid(1, e, &x, &y);
            drawCentredText(x, y, exampleElementValues[e]);
        }
        break;
    case appendElementNodalData:
        for (int e = 0; e < 9; ++e)
            for (int k = 0; k < exampleCornerCount(e); ++k) {
                int32_t x, y;
                exampleCornerPlace(1, e, k, &x, &y);
                std::snprintf(text, sizeof text, "%g", exampleElementNodalValues[e][k]);
                drawCentredText(x, y, text);
            }
        break;
    case appendNodalVector:
        for (int node = 1; node <= 12; ++node) {
            int32_t x, y;
            exampleNodePoint(1, node, &x, &y);
            const double* v = exampleNodalVectors[node - 1];
            // Screen y grows downwards, so the Y component is subtracted. The first vector (0.01,
            // -0.02) becomes an arrow 8 pixels to the right and 16 down.
            sketchArrow(x, y, x + (int32_t)std::lround(v[0] * exampleNodalVectorScale),
                        y - (int32_t)std::lround(v[1] * exampleNodalVectorScale));
        }
        break;
    case appendElementVector:
        for (int e = 0; e < 9; ++e) {
            int32_t x, y;
            exampleCentroid(1, e, &x, &y);
            const double* v = exampleElementVectors[e];
            // These values are larger, hence the smaller scale: (1.5, 0.25) becomes 18 pixels to
            // the right and 3 up.
            sketchArrow(x, y, x + (int32_t)std::lround(v[0] * exampleElementVectorScale),
                        y - (int32_t)std::lround(v[1] * exampleElementVectorScale));
        }
        break;
    default: break;
    }
}

void drawSolvedDataExample(int32_t width, int32_t) {
    std::vector<const ExampleItem*> items;
    // Multiple data is shown with three items of different kinds one below the other, to make
    // clear that each brings its own code and title.
    if (exampleKind == appendMultipleData) items = {&exampleItemsByKind[0], &exampleItemsByKind[3], &exampleItemsByKind[2]};
    else if (exampleKind >= appendNodalData && exampleKind <= appendElementVector) items = {&exampleItemsByKind[exampleKind - 1]};
    int32_t y = 14;
    const int32_t labelX = width / 2 - 20;
    // Only a text file begins with the identifier; in the binary sketch the first field is already
    // the code of the first item.
    if (!exampleBinary) {
        drawTextAt(8, y, "41");
        drawTextAt(labelX, y, "identifier of a text data file");
        y += 15;
    }
    for (const ExampleItem* item : items) {
        if (exampleBinary) sketchBinaryItem(*item, width, &y);
        else sketchTextItem(*item, labelX, &y);
    }
    // Three items fill the height that the meshes would need, so the meshes are drawn for a single
    // item only.
    if (items.size() == 1) sketchExampleMeshes(exampleKind);
}

intptr_t solvedDataExampleProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (message == msgInitDialog) {
        // The kind is used as an index into the titles, so a value outside the table falls back to
        // nodal data.
        int16_t kind = exampleKind >= 0 && exampleKind <= appendElementVector ? exampleKind : (int16_t)appendNodalData;
        setDialogItemText(dialog, exampleTitle, exampleTitles[kind][exampleBinary ? 1 : 0]);
        setItemHeadlineFont(dialog, exampleTitle);
        if (examplePictureBitmap) setDialogItemBitmap(dialog, examplePicture, examplePictureBitmap);
        return 1;
    }
    if (message == msgCommand && (word & 0xffff) == itemOk) endDialog(dialog, 1);
    return 0;
}

const DialogTemplate exampleTemplates[] = {
    {exampleDialog, "Solved Data Example", examplePictureWidth + 12, examplePictureHeight + 48, exampleItems,
     (int32_t)(sizeof exampleItems / sizeof exampleItems[0]), solvedDataExampleProc},
};
DialogTemplateTable exampleTemplateTable(exampleTemplates, 1);

// An example file of the dialog's kind and format, each part named.
void showSolvedDataExample(WindowRef owner) {
    exampleKind = appendSolvedDataKind;
    exampleBinary = appendSolvedDataBinary != 0;
    // The picture must exist before the dialog runs, because it is handed over during the dialog's
    // set-up. Its size is converted from dialog units, so that it fits the picture item at the
    // current font.
    examplePictureBitmap = drawSketchBitmap(dialogUnitsToPixelsX(examplePictureWidth),
                                            dialogUnitsToPixelsY(examplePictureHeight), drawSolvedDataExample);
    runModalDialog(exampleDialog, owner, solvedDataExampleProc);
    // The item keeps its own copy of the image.
    if (examplePictureBitmap) deleteGdiObject(examplePictureBitmap);
    examplePictureBitmap = nullptr;
}
}  // namespace

// The number of values an item of this kind must bring for the current model, independent of the
// dimension for vectors: 12 nodes with coordinateCount 3 need 36. -1 marks a code without a known
// count, and the reader stops on it.
int32_t appendedValueCount(int16_t kind) {
    switch (kind) {
    case appendNodalData: return modelTables.nodeCount;
    case appendElementData: return elementListCount();
    case appendElementNodalData: return elementNodeCount();
    case appendNodalVector: return coordinateCount * modelTables.nodeCount;
    case appendElementVector: case appendElementNodeVector: return coordinateCount * elementListCount();
    default: return -1;
    }
}

// Expects at least count values, vectors with coordinateCount components each. The new group takes
// a slot in the first step's directory, but its block is put behind the data of all steps, so no
// existing block has to make room for it.
bool appendSolvedDataItem(int16_t kind, int32_t evaluation, const char* title, const double* values, int32_t count) {
    int32_t slot = firstFreeSlot();
    if (slot < 0) {
        showNoticeFormat("The number of data items exceeds the limit, %d.", (int)resultDirectoryCapacity);
        return false;
    }
    FILE *source = nullptr, *file = nullptr;
    const std::string work = workFilePath();
    if (!openModelAndWorkFiles(work, &source, &file)) return false;
    const int64_t start = modelFileState.modelSectionDirectory[slotResultArea];
    bool sound = copyBytes(source, 0, file, start);
    // Tells whether there is a directory with blocks to carry over. Without one, d0 and the length
    // of the old blocks stay 0 and nothing is copied behind the new directory.
    const bool groups = anyGroupStored();
    int64_t directory[resultDirectoryCapacity] = {};
    int64_t d0 = 0, b0 = 0, oldBlocks = 0;
    LaterStepDirectories later;
    if (groups) {
        std::memcpy(directory, resultArea.resultDirectory, sizeof directory);
        d0 = resultArea.firstStepDataOffset;
        b0 = d0 + resultDirectoryCapacity * 8;
        sound = sound && readLaterStepDirectories(source, d0, &later);
        // The later steps' data moves with the first step's blocks.
        oldBlocks = std::max(directory[resultDirectoryCapacity - 1], later.dataEnd) - b0;
    } else {
        displacementGroup = -1;
    }
    StoredResultItemEntry entry = {};
    std::strncpy(entry.name, title, (size_t)nameWidth());
    entry.group = slot, entry.component = 0, entry.evaluation = evaluation;
    // The entry has to be in the list before the area is written, because it lengthens the lists
    // and so decides where the directory starts. On failure it is taken off the end again.
    storedResultItemLists[kind <= appendElementNodalData ? 0 : 3].push_back(entry);
    if (kind == appendNodalVector && containsDispl(title)) displacementGroup = (int16_t)slot;

    // Header, step lists and the item lists; the directory follows them, and everything
    // behind it moves by as much as they grew.
    auto moved = [groups, d0](int64_t at, int64_t d1) { return groups ? at + d1 - d0 : at; };
    const int64_t d1 = sound ? writeResultAreaWithMovedSteps(file, start, moved) : -1;
    sound = sound && d1 > 0;
    for (int64_t& at : directory)
        if (at > 0) at = moved(at, d1);
    std::memcpy(resultArea.resultDirectory, directory, sizeof directory);
    // This first write holds the place in front of the blocks; the slot and the end mark are added
    // below and the directory is written once more.
    sound = sound && writeResultDirectoryAt(file, d1);
    sound = sound && copyBytes(source, b0, file, oldBlocks);
    // The new block begins where the copied data ends. The place is noted now, because writing the
    // later directories moves the stream away from it.
    const int64_t blockAt = fileStreamPosition(file);
    sound = sound && writeLaterStepDirectories(file, later, [&](int64_t at) { return moved(at, d1); });
    // Back to the end of the copied data, otherwise the block would be written over the blocks of
    // a later step.
    seekFileFromStart(file, blockAt);
    sound = sound && blockAt > 0;
    resultArea.resultDirectory[slot] = blockAt;

    const bool vectors = kind == appendNodalVector || kind == appendElementVector;
    const int32_t dimension = analysisSettings.analysisDimension == 2 ? 2 : 3;
    const int32_t entities = vectors ? count / coordinateCount : count;
    // Vectors are stored with as many components as the model has dimensions: 36 given values at
    // 12 nodes become 24 in 2-D, the third of each being left out.
    const int32_t stored = vectors ? entities * dimension : count;
    reserveResultBuffer(stored);
    // The range table stands in front of the values but is known only after they have been gone
    // through. It is therefore written here and again after the values.
    sound = sound && writeResultBlockHeader(file, 1, stored, 1, entityOfKind(kind)) &&
            writeResultRangeTable(file, 1, false);
    if (vectors) {
        for (int32_t n = 0; n < entities; ++n) {
            const double* v = values + (size_t)n * coordinateCount;
            for (int32_t c = 0; c < dimension; ++c) setResultValue(n * dimension + c, v[c]);
            double squares = 0;
            for (int32_t c = 0; c < 3 && c < coordinateCount; ++c) squares += v[c] * v[c];
            // The range of a vector item is that of the lengths, not of single components: (3, 4,
            // 0) counts as 5.
            updateResultRange(0, std::sqrt(squares));
        }
    } else {
        for (int32_t i = 0; i < count; ++i) {
            setResultValue(i, values[i]);
            updateResultRange(0, values[i]);
        }
    }
    sound = sound && writeResultValues(file, stored) && writeResultRangeTable(file, 1, true);
    const int64_t end = fileStreamPosition(file);
    sound = sound && end > 0;
    // The last entry moves to the end of the new block; the search for a block's end and the next
    // append both start from it.
    resultArea.resultDirectory[resultDirectoryCapacity - 1] = end;
    sound = sound && writeResultDirectoryAt(file, d1);
    sound = std::fclose(file) == 0 && sound;
    std::fclose(source);
    // As in the removal, the model file is exchanged only for a complete work file. On failure the
    // entry added above is dropped and the area read again from the unchanged file.
    if (!sound || !exchangeFileContents(work, modelFilePath)) {
        storedResultItemLists[kind <= appendElementNodalData ? 0 : 3].pop_back();
        rereadResultArea();
        showNotice("File error in saving the data!");
        return false;
    }
    rereadResultArea();
    return true;
}

bool appendSolvedDataFromFile() {
    const bool binary = appendSolvedDataBinary != 0;
    FILE* file = nullptr;
    if (binary) {
        std::string path = chooseDataFile(42);
        if (path.empty()) return false;
        file = std::fopen(path.c_str(), "rb");
        if (!file) return false;
    } else {
        file = openCompanionDataFile(41);
        if (!file) return false;
    }
    // The lambda captures nothing, so it can be passed as the plain function pointer that the
    // reader takes.
    auto take = [](int16_t code, const char* title, const double* values, int32_t count) {
        return appendSolvedDataItem(code, evaluationOfKind(code), title, values, count);
    };
    // True as soon as one item was appended, even if a later one stopped the reading, because the
    // lists in the dialog then have new lines to show.
    return readSolvedDataItems(file, binary, appendSolvedDataKind, askYesNo, take) > 0;
}

// Reads items until the file ends or something stops it, and returns how many were taken.
// Questions and storing go through the two callbacks, so the parsing itself touches neither dialog
// nor model file. It closes the file it was given on every path.
int32_t readSolvedDataItems(FILE* file, bool binary, int16_t dialogKind, bool (*ask)(const char*),
                            bool (*take)(int16_t code, const char* title, const double* values, int32_t count)) {
    long length = 0;
    if (binary) {
        std::fseek(file, 0, SEEK_END);
        length = std::ftell(file);
        std::fseek(file, 0, SEEK_SET);
    }
    const int32_t width = modelFileState.modelFileVersion <= 124 ? 20 : 60;
    std::vector<double> values;
    int32_t appended = 0;
    for (;;) {
        int32_t code = 0;
        if (binary) {
            if (std::ftell(file) >= length || std::fread(&code, 4, 1, file) != 1) break;
        } else if (std::fscanf(file, "%d", &code) != 1) {
            break;
        }
        // With a single kind chosen in the dialog, the code in the file must match it. With
        // multiple data each item may have its own.
        if (dialogKind != appendMultipleData && code != dialogKind) {
            showNoticeFormat("Change the code of data type from %d to %d.", code, dialogKind);
            break;
        }
        std::string title;
        if (binary) {
            // One byte more than the widest title, and zeroed, so the text is terminated even when
            // all 60 bytes are used.
            char field[61] = {};
            if (std::fread(field, 1, (size_t)width, file) != (size_t)width) break;
            title = field;
        } else {
            title = readTitleLine(file);
        }
        const int32_t count = appendedValueCount((int16_t)code);
        // A code no kind has stops the reading: its value count is unknown.
        if (count < 0) break;
        if ((int32_t)values.size() < count) values.resize((size_t)count, 0.0);
        bool short_ = false;
        if (binary) {
            short_ = std::fread(values.data(), 8, (size_t)count, file) != (size_t)count;
        } else {
            // Numbers are read across any white space, so the division into lines does not matter;
            // only their count and order do.
            for (int32_t i = 0; i < count && !short_; ++i) short_ = std::fscanf(file, "%lf", &values[(size_t)i]) != 1;
        }
        // The user may accept an item with too few values. It is then stored, but the loop ends
        // after it, since the stream no longer stands at the start of another item.
        if (short_ && !ask("Insufficient data. Is it O.K. to append?")) break;
        // In a file of one kind, a number behind the values means too many of them. In a multiple
        // data file it is the code of the next item, so the test is left out there.
        if (dialogKind != appendMultipleData && !short_) {
            double extra;
            bool excess = binary ? std::ftell(file) < length : std::fscanf(file, "%lf", &extra) == 1;
            if (excess && !ask("Excessive data. Is it O.K. to append?")) break;
        }
        // An item that could not be stored ends the reading and is not counted; items stored
        // before it stay.
        if (!take((int16_t)code, title.c_str(), values.data(), count)) break;
        ++appended;
        if (short_) break;
    }
    std::fclose(file);
    return appended;
}

int32_t handleAppendSolvedDataCommand(WindowRef dialog, int16_t item) {
    int32_t result = 0;
    switch (item) {
    case -1: {
        // Setting the radio buttons and lists must not come back as commands, so messages are
        // suppressed until the set-up ends, and the former value is then restored.
        uint8_t kept = messageSuppressionFlag;
        messageSuppressionFlag = 1;
        // Kind 4 checks item 7 + 4 - 1 = 10, the reverse of the step that turns a button into a
        // kind at the end of this switch.
        int16_t kindItem = appendSolvedDataKind == appendMultipleData ? (int16_t)itemMultipleData
                                                                      : (int16_t)(itemNodalData + appendSolvedDataKind - 1);
        checkRadioButton(dialog, itemNodalData, itemMultipleData, kindItem);
        checkRadioButton(dialog, itemTextFormat, itemBinaryFormat, appendSolvedDataBinary ? itemBinaryFormat : itemTextFormat);
        enableSelectionButtons(dialog, false);
        // The order matters: the lists are loaded, then kept for Cancel, and only then shown.
        // After a failed load no backup is taken.
        if (loadStoredResultItems()) {
            clearSelections(dialog);
            takeOpeningBackup();
            fillItemList(dialog, itemScalarList, storedResultItemLists[0], 0);
            fillItemList(dialog, itemVectorList, storedResultItemLists[3], 0);
        }
        messageSuppressionFlag = kept;
        return 0;
    }
    case itemOk: result = 1; break;
    case itemCancel: result = -1; break;
    case itemAppendNewItem: {
        // The sizes before the reading tell where the new entries begin, so that only these are
        // added to the boxes. One file can bring several.
        const size_t scalars = storedResultItemLists[0].size(), vectors = storedResultItemLists[3].size();
        if (appendSolvedDataFromFile()) {
            fillItemList(dialog, itemScalarList, storedResultItemLists[0], scalars);
            fillItemList(dialog, itemVectorList, storedResultItemLists[3], vectors);
            clearSelections(dialog);
            dialogState.changed = true;
            enableSelectionButtons(dialog, false);
        }
        break;
    }
    case itemShowExample: showSolvedDataExample(dialog); break;
    case itemRemoveSelected: {
        // Without a selection the command ends here, before the boxes are refilled or any file is
        // opened.
        if (!selectedEntry()) break;
        bool removed = removeSelectedSolvedDataItem();
        // The lines follow the lists, whether or not the file could be rewritten.
        fillItemList(dialog, itemScalarList, storedResultItemLists[0], 0);
        fillItemList(dialog, itemVectorList, storedResultItemLists[3], 0);
        if (removed) dialogState.changed = true;
        clearSelections(dialog);
        enableSelectionButtons(dialog, false);
        break;
    }
    case itemTextOutSelected: textOutSelectedItem(); break;
    case itemScalarList:
    case itemVectorList: {
        int32_t line = getControlSelection(getDialogItem(dialog, item));
        // The other list loses its selection both in the state and on the screen, so the buttons
        // act on the line the user sees marked.
        dialogState.scalarSelection = item == itemScalarList ? line : -1;
        dialogState.vectorSelection = item == itemVectorList ? line : -1;
        if (item == itemScalarList) setControlSelection(getDialogItem(dialog, itemVectorList), -1);
        else setControlSelection(getDialogItem(dialog, itemScalarList), -1);
        enableSelectionButtons(dialog, line >= 0);
        break;
    }
    case itemTextFormat: appendSolvedDataBinary = 0; break;
    case itemBinaryFormat: appendSolvedDataBinary = 1; break;
    default:
        // Items 7 to 11 become kinds 1 to 5; item 10, for example, gives 4, the nodal vector.
        // Other item numbers fall through without effect.
        if (item >= itemNodalData && item < itemMultipleData) appendSolvedDataKind = (int16_t)(item - itemNodalData + 1);
        else if (item == itemMultipleData) appendSolvedDataKind = appendMultipleData;
        break;
    }
    // Reached by every command except the set-up, which returns earlier, so the state is brought
    // up to date when the user acts.
    updateAppendedSolutionState();
    return result;
}

void appendSolvedData() {
    if (modelTables.surfaceMeshCount == 0 && modelTables.volumeMeshCount == 0) {
        showNotice("No modelling data to apply");
        return;
    }
    // Has to run before the dialog, since the expected value counts of element items are taken
    // from this list when the model has no element list.
    prepareAppendElementList(true);
    intptr_t answer = runModalDialog(appendDialog, programFrameWindow(), appendSolvedDataDialogProc);
    if (answer != 1) {
        // Any ending other than Save takes back the changes in the file and in memory; the
        // solution state then follows the restored lists.
        restoreOpeningBackup();
        updateAppendedSolutionState();
    } else if (modelTables.elementCount == 0 && isSolutionAvailable() && !temporaryElements.empty()) {
        // The result views draw the elements of the element list: the values kept were
        // laid on the temporary one, which stays the model's list from here.
        setElementTable(temporaryElements.data(), (int32_t)temporaryElements.size());
    }
    // Comes last, because the call above may still hand the temporary pointers over as the model's
    // element list.
    prepareAppendElementList(false);
}
