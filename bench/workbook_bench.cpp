// Benchmark of "Save As Excel File...": a block of nx x ny x nz 8-node bricks (315 x 315
// x 1 by default: 199,712 nodes) solved with the sparse solver, then its workbook of the
// NODE, ELEM, DSP and NSS sheets written. The anchor, in the same run: libxlsxwriter
// writing as many cells of the same sheets bare (numbers only, one format, no header).
// Each is timed in a child forked from the solved model; memory is each child's peak
// above what it started with.
//   workbook_bench [nx ny nz [folder]]
#include "bench/bench_support.h"
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/solvers/solver_status.h"
#include "bench/pressed_cube.h"
#include "results/result_reports.h"
#include "results/spreadsheet_book.h"
#include "results/spreadsheet_reports.h"
#include "results/step_ranges.h"

#include <xlsxwriter.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

double residentMegabytes() {
    FILE* status = fopen("/proc/self/status", "r");
    if (!status) return 0.0;
    char line[256];
    long kilobytes = 0;
    while (fgets(line, sizeof line, status))
        if (sscanf(line, "VmRSS: %ld kB", &kilobytes) == 1) break;
    fclose(status);
    return kilobytes / 1024.0;
}

struct Figures {
    double seconds = -1.0, megabytes = 0.0;
};

// Runs write() in a child: its seconds and its peak memory above its start.
template <typename Write>
Figures inChild(Write write) {
    int channel[2];
    Figures figures;
    if (pipe(channel) != 0) return figures;
    fflush(stdout);
    pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const double before = residentMegabytes();
        const double start = benchSeconds();
        const bool written = write();
        Figures f{written ? benchSeconds() - start : -1.0, peakMegabytes() - before};
        ssize_t n = ::write(channel[1], &f, sizeof f);
        _exit(n == (ssize_t)sizeof f ? 0 : 1);
    }
    close(channel[1]);
    if (child < 0 || read(channel[0], &figures, sizeof figures) != (ssize_t)sizeof figures) figures = Figures{};
    close(channel[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    return figures;
}

bool writeProgramBook() {
    ReportOptions = ReportOptionsRecord{};
    ReportOptions.reportDisplacements = ReportOptions.reportNormalStresses = 1;
    ReportOptions.reportStepSelection.interval = 1;
    SpreadsheetExportRecord& x = spreadsheetExport();
    x = SpreadsheetExportRecord{};
    x.propertyData = x.boundaryConditions = x.loadConditions = x.dynamicMotions = x.insituStresses = 0;
    multiStepSelection().singleFileForAllSteps = 0;
    return generateStageWorkbooks();
}

// The same sheets' cells written bare: NODE number, coordinates and set; ELEM number,
// type, property and nodes; DSP number and three values; NSS per brick node its number
// and six values, the element number over its rows.
bool writeAnchorBook(const std::string& path) {
    lxw_workbook* book = workbook_new(path.c_str());
    if (!book) return false;
    lxw_format* data = workbook_add_format(book);
    format_set_num_format(data, "0.000E+00");
    const int32_t nodes = modelTables.nodeCount, elements = modelTables.elementCount;
    lxw_worksheet* node = workbook_add_worksheet(book, "NODE");
    for (int32_t i = 0; i < nodes; ++i) {
        const Node* n = modelTables.nodeTable[i];
        worksheet_write_number(node, (lxw_row_t)(5 + i), 0, i + 1, nullptr);
        for (int c = 0; c < 3; ++c) worksheet_write_number(node, (lxw_row_t)(5 + i), (lxw_col_t)(1 + c), n->coordinates[c], data);
        worksheet_write_number(node, (lxw_row_t)(5 + i), 4, 1, nullptr);
    }
    lxw_worksheet* elem = workbook_add_worksheet(book, "ELEM");
    for (int32_t i = 0; i < elements; ++i) {
        const Element* e = modelTables.elementTable[i];
        worksheet_write_number(elem, (lxw_row_t)(5 + i), 0, i + 1, nullptr);
        worksheet_write_string(elem, (lxw_row_t)(5 + i), 1, e->nodeCount == 8 ? "Brick" : "Face", nullptr);
        worksheet_write_number(elem, (lxw_row_t)(5 + i), 2, 1, nullptr);
        for (int32_t k = 0; k < e->nodeCount; ++k)
            worksheet_write_number(elem, (lxw_row_t)(5 + i), (lxw_col_t)(3 + k), e->nodes[k]->index + 1, nullptr);
    }
    lxw_worksheet* dsp = workbook_add_worksheet(book, "DSP");
    for (int32_t i = 0; i < nodes; ++i) {
        worksheet_write_number(dsp, (lxw_row_t)(5 + i), 0, i + 1, nullptr);
        for (int c = 0; c < 3; ++c) worksheet_write_number(dsp, (lxw_row_t)(5 + i), (lxw_col_t)(1 + c), 1e-6 * (i + c), data);
    }
    lxw_worksheet* nss = workbook_add_worksheet(book, "NSS");
    lxw_row_t row = 5;
    for (int32_t i = 0; i < elements; ++i) {
        const Element* e = modelTables.elementTable[i];
        if (e->nodeCount != 8) continue;
        worksheet_merge_range(nss, row, 0, row + 7, 0, "", nullptr);
        worksheet_write_number(nss, row, 0, i + 1, nullptr);
        for (int32_t k = 0; k < 8; ++k, ++row) {
            worksheet_write_number(nss, row, 1, e->nodes[k]->index + 1, nullptr);
            for (int c = 0; c < 6; ++c) worksheet_write_number(nss, row, (lxw_col_t)(2 + c), 1e-3 * (k + c), data);
        }
    }
    return workbook_close(book) == LXW_NO_ERROR;
}

}  // namespace

int main(int argc, char** argv) {
    int nx = argc > 3 ? atoi(argv[1]) : 315, ny = argc > 3 ? atoi(argv[2]) : 315, nz = argc > 3 ? atoi(argv[3]) : 1;
    std::string folder = argc > 4 ? argv[4] : "/tmp";
    if (nx < 1 || ny < 1 || nz < 1) {
        fprintf(stderr, "usage: workbook_bench [nx ny nz [folder]]\n");
        return 2;
    }
    buildPressedBlock(nx, ny, nz, folder);
    for (int16_t& flag : modelFileState.analysisOptionFlags) flag = 0;
    modelFileState.analysisOptionFlags[outputDisplacement] = 1;
    modelFileState.analysisOptionFlags[outputNormalStress] = 1;
    saveModelToPath((folder + "/cube.mtr").c_str());
    modelFileState.modelModifiedFlag = 0;
    double t0 = benchSeconds();
    runSolveCommand();
    printf("brick block %d x %d x %d: %d nodes, %d elements; solve: status %d, %.2f s\n", nx, ny, nz,
           modelTables.nodeCount, modelTables.elementCount, analysisSetup.solutionState, benchSeconds() - t0);
    if (analysisSetup.solutionState != statusSolved) return 1;
    fflush(stdout);
    const std::string book = folder + "/cube.xlsx", anchor = folder + "/cube-anchor.xlsx";
    const Figures program = inChild(writeProgramBook);
    const Figures bare = inChild([&] { return writeAnchorBook(anchor); });
    const auto size = [](const std::string& path) {
        std::error_code error;
        const auto bytes = std::filesystem::file_size(path, error);
        return error ? 0.0 : bytes / 1048576.0;
    };
    printf("workbook NODE, ELEM, DSP, NSS: %.2f s, %.0f MB above the solved model, file %.1f MB\n", program.seconds,
           program.megabytes, size(book));
    printf("anchor, libxlsxwriter bare: %.2f s, %.0f MB, file %.1f MB\n", bare.seconds, bare.megabytes, size(anchor));
    printf("ratios: time %.2f, memory %.2f (target 1.5)\n", bare.seconds > 0 ? program.seconds / bare.seconds : 0.0,
           bare.megabytes > 0 ? program.megabytes / bare.megabytes : 0.0);
    std::remove(anchor.c_str());
    return program.seconds >= 0 && bare.seconds >= 0 ? 0 : 1;
}
