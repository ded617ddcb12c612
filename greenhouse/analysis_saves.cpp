// The saves around a greenhouse analysis.
#include "greenhouse/analysis_saves.h"

#include "greenhouse/greenhouse_model_file.h"
#include "model/analysis_kind.h"
#include "model/model_file_layout.h"
#include "platform/notices.h"

#include <vector>

namespace {

// Carries a greenhouse model through one analysis by writing it to a work file, opening that file
// for appended results, then committing or discarding it. The functions share this one record, so
// they must run in that order: save, open, commit. An empty workPath means no work file, which
// makes the open return null and the commit return at once.
GreenhouseAnalysisFiles analysisFiles{};

void forgetWorkFile() {
    GreenhouseAnalysisFiles& a = analysisFiles;
    if (!a.workPath.empty()) discardWorkFile(a.workPath, a.mark);
    a.workPath.clear();
    a.mark = WorkFileMark{};
}

}  // namespace

GreenhouseAnalysisFiles& greenhouseAnalysisFiles() { return analysisFiles; }

bool saveGreenhouseModelBeforeAnalysis(const char* modelPath) {
    GreenhouseAnalysisFiles& a = analysisFiles;
    // Runs before anything else, so a work file left by an earlier call is discarded before its
    // path is overwritten.
    forgetWorkFile();
    if (!modelPath || !*modelPath) return false;
    a.modelPath = resolveSaveTarget(modelPath);
    FILE* f = createWorkFile(a.modelPath, greenhouseWorkFileName, &a.workPath, &a.mark);
    if (!f) {
        a.workPath.clear();
        return false;
    }
    const std::vector<uint8_t> image = encodeGreenhouseModel();
    bool written = std::fwrite(image.data(), 1, image.size(), f) == image.size();
    // fclose comes first in the expression so the file closes even after a short write; a failed
    // close also counts as failure.
    written = std::fclose(f) == 0 && written;
    if (!written) {
        forgetWorkFile();
        return false;
    }
    // Kept before the flag is cleared, so a run without results can restore it.
    a.modifiedBeforeAnalysis = modelFileState.modelModifiedFlag;
    modelFileState.modelModifiedFlag = 0;
    analysisSetup.solutionState = 1;
    a.analysisResultsWritten = 0;
    return true;
}

FILE* openAnalysisWorkFileForResults() {
    const GreenhouseAnalysisFiles& a = analysisFiles;
    return a.workPath.empty() ? nullptr : std::fopen(a.workPath.c_str(), "ab");
}

void commitAnalysisModelFile() {
    GreenhouseAnalysisFiles& a = analysisFiles;
    if (a.workPath.empty()) return;
    if (a.analysisResultsWritten) {
        if (replaceWithWorkFile(a.workPath, a.mark, a.modelPath)) {
            // With the path emptied, the closing forgetWorkFile resets only the mark and discards
            // nothing.
            a.workPath.clear();
            modelFileState.modelModifiedFlag = 0;
        } else {
            showNotice("File opening error 9!");
        }
    } else {
        modelFileState.modelModifiedFlag = a.modifiedBeforeAnalysis;
    }
    forgetWorkFile();
}

void markModelWithoutResults() {
    analysisSetup.solutionState = 1;
    greenhouseAnalysisFiles().analysisResultsWritten = 0;
    for (int64_t& slot : resultArea.resultDirectory) slot = 0;
}
