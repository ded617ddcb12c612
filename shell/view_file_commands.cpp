// Save Updated View, Import View and Export View: the stored view with its grid box
// written into the saved model file in place, read from a view file or another model
// file, and written to a view file of its own.
#include "shell/view_file_commands.h"

#include "graphics/rendering/model_drawing.h"
#include "graphics/views/stored_views.h"
#include "model/buffered_file_stream.h"
#include "model/companion_files.h"
#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "platform/file_primitives.h"
#include "platform/file_references.h"
#include "platform/notices.h"
#include "session/running_command.h"
#include "shell/file_types.h"
#include "teaching/system_equations.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int16_t viewFileType = 6;
// Grid, orientation, zoom, angles, pans and window: the part of the view state whose
// length never changes.
constexpr int32_t fixedViewBytes = 2 + 8 + 9 * 8 + 8 + 3 * 8 + 2 * 8 + 2 * 2;
constexpr int32_t viewCountWords = 30;
const char* const noViewMessage = "The file holds no view that can be read.";

// The offset of a model file's view section, with its byte order and version; 0 when it
// has none.
int32_t viewOffsetOfModelFile(FILE* file, bool* swapped, int16_t* version) {
    int32_t header[fileHeaderWords];
    seekFileFromStart(file, 0);
    if (readBytesIfAny(file, header, sizeof header) != 0) return 0;
    if ((uint32_t)header[0] == modelFileMagic) {
        *swapped = false;
    } else {
        reverseValueBytes(header, fileHeaderWords, 4);
        if ((uint32_t)header[0] != modelFileMagic) return 0;
        *swapped = true;
    }
    int32_t slots = header[11];
    if (header[1] < oldestCurrentLayoutVersion || header[1] > currentModelFileVersion || slots <= slotViewState ||
        slots > 1000)
        return 0;
    *version = (int16_t)header[1];
    int64_t entries[slotViewState + 1];
    int64_t offset = 0;
    if (header[1] < 214) {
        // Files before 214 keep 32-bit directory entries.
        int32_t narrow[slotViewState + 1];
        if (readBytesIfAny(file, narrow, sizeof narrow) != 0) return 0;
        if (*swapped) reverseValueBytes(narrow, slotViewState + 1, 4);
        offset = narrow[slotViewState];
    } else {
        if (readBytesIfAny(file, entries, sizeof entries) != 0) return 0;
        if (*swapped) reverseValueBytes(entries, slotViewState + 1, 8);
        offset = entries[slotViewState];
    }
    return offset > 0 && offset < INT32_MAX ? (int32_t)offset : 0;
}

}  // namespace

void saveUpdatedView() {
    // The open system equations window keeps its place and scroll for the next session.
    if (systemEquationsView) saveMatrixWindowSize();
    int64_t offset = modelFileState.modelSectionDirectory[slotViewState];
    if (offset < 1 || !modelFilePath[0]) return;
    FILE* file = openFileStream(modelFilePath, "r+b");
    if (!file) {
        showNotice("File opening error. File not found!");
        return;
    }
    bool swapped = modelFileState.modelFileByteSwap;
    uint8_t* bytes = nullptr;
    int32_t length = 0;
    composeViewState(takeCurrentView(), swapped, &bytes, &length);
    // The display bytes go back only where the stored ones stand for the same objects;
    // otherwise their count differs and the sections behind them would be overwritten.
    // Both in the file's byte order: compared as they lie.
    int32_t stored[viewCountWords];
    seekFileFromStart(file, offset + fixedViewBytes);
    const bool countsRead = bytes && readBytesIfAny(file, stored, sizeof stored) == 0;
    bool sameObjects = countsRead && std::memcmp(stored, bytes + fixedViewBytes, 6 * 4) == 0 && stored[10] == 0;
    seekFileFromStart(file, offset);
    bool sound = bytes && writeFileBytes(file, bytes, sameObjects ? length : fixedViewBytes);
    // The grid box rides in the toggle block behind the stored display bytes; the file's
    // own counts say where that is. Its other switches stay as they were saved.
    int32_t counts[viewCountWords] = {};
    if (countsRead) std::memcpy(counts, stored, sizeof counts);
    if (swapped) reverseValueBytes(counts, viewCountWords, 4);
    int64_t displayBytes = 0;
    bool countsSound = countsRead && counts[10] == 0;
    for (int k = 1; k <= 3; k++) {
        countsSound = countsSound && counts[k] >= 0 && counts[k] <= 100000000;
        displayBytes += 2 * (int64_t)counts[k];
    }
    uint8_t* toggles = nullptr;
    int32_t togglesLength = 0;
    if (sound && countsSound) composeViewToggles(swapped, &toggles, &togglesLength);
    if (toggles) {
        const int64_t at = (int64_t)offset + fixedViewBytes + viewCountWords * 4 + displayBytes;
        seekFileFromStart(file, (int32_t)at + toggleGridBoxMarkByte);
        sound = writeFileBytes(file, toggles + toggleGridBoxMarkByte, 2);
        seekFileFromStart(file, (int32_t)at + toggleGridBoxRealsByte);
        sound = sound && writeFileBytes(file, toggles + toggleGridBoxRealsByte, toggleGridBoxRealsLength);
        std::free(toggles);
    }
    sound = fclose(file) == 0 && sound;
    std::free(bytes);
    if (!sound) showNotice("File error in saving the data!");
}

void reloadViewFromModelFile() {
    int64_t offset = modelFileState.modelSectionDirectory[slotViewState];
    if (offset < 1 || !modelFilePath[0]) return;
    FILE* file = openFileStream(modelFilePath, "rb");
    if (!file) {
        showNotice("File opening error. File not found!");
        return;
    }
    seekFileFromStart(file, offset);
    StoredView view;
    StoredGridBox box;
    bool found = readViewStateFrom(file, modelFileState.modelFileByteSwap, &view, &box);
    fclose(file);
    if (!found || !applyStoredViewAndGridBox(view, box)) {
        showNotice(noViewMessage);
        return;
    }
    setLastCommand(commandReloadView);
    redrawGraphicView(-1, true, true);
}

bool readViewFile(FILE* file, StoredView* view, StoredGridBox* box) {
    int32_t mark = 0;
    bool found = readBytesIfAny(file, &mark, 4) == 0;
    bool swapped = false;
    // The view of a model file is read with that file's version for the time of the load.
    const int16_t keptVersion = modelFileState.modelFileVersion;
    if (found && mark != viewFileMark) {
        int32_t offset = viewOffsetOfModelFile(file, &swapped, &modelFileState.modelFileVersion);
        found = offset > 0;
        if (found) seekFileFromStart(file, offset);
    }
    found = found && readViewStateFrom(file, swapped, view, box);
    modelFileState.modelFileVersion = keptVersion;
    return found;
}

void importViewFile() {
    std::string path = chooseDataFile(viewFileType);
    if (path.empty()) return;
    FILE* file = openFileStream(path.c_str(), "rb");
    if (!file) {
        showNotice("File opening error. File not found!");
        return;
    }
    StoredView view;
    StoredGridBox box;
    bool found = readViewFile(file, &view, &box);
    fclose(file);
    if (!found || !applyStoredViewAndGridBox(view, box)) {
        showNotice(noViewMessage);
        return;
    }
    setLastCommand(commandLoadViewFile);
    redrawGraphicView(-1, true, true);
}

void exportViewFile() {
    FileSpec chosen;
    if (!chooseSaveFileByType(viewFileType, "untitled.vie", &chosen)) return;
    std::string path = chosen.path;
    releaseFileSpecBuffers(&chosen);
    uint8_t* bytes = nullptr;
    int32_t length = 0;
    composeViewState(takeCurrentView(), false, &bytes, &length);
    // Behind the view, its toggle block with the grid box, as the model file has it.
    uint8_t* toggles = nullptr;
    int32_t togglesLength = 0;
    composeViewToggles(false, &toggles, &togglesLength);
    FILE* file = openFileStream(path.c_str(), "wb");
    int32_t mark = viewFileMark;
    bool sound = file && bytes && toggles && writeFileBytes(file, &mark, 4) && writeFileBytes(file, bytes, length) &&
                 writeFileBytes(file, toggles, togglesLength);
    if (file) sound = fclose(file) == 0 && sound;
    std::free(bytes);
    std::free(toggles);
    if (!sound) showNotice("File error in saving the data!");
    setLastCommand(commandSaveViewFile);
}
