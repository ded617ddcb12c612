// Site record files and their listing.
#include "greenhouse/site_records.h"

#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/file_references.h"
#include "platform/interface_language.h"
#include "platform/notices.h"
#include "platform/program_hooks.h"
#include "platform/window_system.h"

#include <cstdio>
#include <string>
#include <utility>

MeasuredValues measuredValues = {};
int16_t sitePrintMode = 1;
uint8_t siteAllRecords = 0;

namespace {

// A radio takes clicks on its box and text alone: its width follows the text.
constexpr DialogItemTemplate siteDataCheckItems[] = {
    {itemHeadline, itemStaticText, "On-site Data Check", 8, 6, 170, 12, 0},
    {printItemsGroup, itemGroupBox, "Pring Items", 8, 22, 170, 52, 0},
    {printAllItemsRadio, itemRadioButton, "All measured items", 16, 34, 84, 10, itemStyleGroup},
    {printHeadersRadio, itemRadioButton, "Header only", 16, 46, 56, 10, 0},
    {printWrongHeadersRadio, itemRadioButton, "Wrong headers only", 16, 58, 84, 10, 0},
    {printRangeGroup, itemGroupBox, "Print range", 8, 80, 170, 52, 0},
    {allRecordsRadio, itemRadioButton, "All records", 16, 92, 56, 10, itemStyleGroup},
    {selectedRecordsRadio, itemRadioButton, "Selected records only", 16, 104, 96, 10, 0},
    {firstRecordLabel, itemStaticText, "From", 24, 118, 22, 9, 0},
    {firstRecordField, itemEdit, "", 48, 116, 40, 12, 0},
    {lastRecordLabel, itemStaticText, "To", 96, 118, 14, 9, 0},
    {lastRecordField, itemEdit, "", 112, 116, 40, 12, 0},
    {itemOk, itemDefaultButton, "O.K.", 24, 140, 64, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 98, 140, 64, 14, 0},
};
const DialogTemplate siteDataCheckTemplates[] = {
    {siteDataCheckTemplate, "On-site Data Check", 186, 162, siteDataCheckItems,
     (int32_t)(sizeof siteDataCheckItems / sizeof siteDataCheckItems[0]), nullptr}};
DialogTemplateTable siteDataCheckTemplateTable(siteDataCheckTemplates, 1);

struct KoreanText {
    int16_t item;
    const char* text;
};
const KoreanText koreanTexts[] = {
    {itemHeadline, "현장 데이터 확인"}, {printItemsGroup, "출력 항목"},
    {printAllItemsRadio, "모든 측정 항목"}, {printHeadersRadio, "헤더만"},
    {printWrongHeadersRadio, "잘못된 헤더만"}, {printRangeGroup, "출력 범위"},
    {allRecordsRadio, "모든 기록"}, {selectedRecordsRadio, "선택한 기록만"},
};

// The open site record file, its record count and the range chosen (1-based, inclusive).
struct SiteRecordFile {
    FILE* file = nullptr;
    int32_t recordCount = 0;
    int32_t first = 1, last = 0;
    int32_t referencePoints = 0, referenceComponents = 0;
} site;

void closeSiteRecordFile() {
    if (site.file) std::fclose(site.file);
    site.file = nullptr;
}

bool openSiteRecordFile() {
    const std::string path = chooseFilePath(false, programFrameWindow(), "Arbolet Site Record {*.kvb}\0*.kvb\0", "kvb",
                                            "", 0);
    if (path.empty()) return false;
    site.file = std::fopen(path.c_str(), "rb");
    if (!site.file) {
        showNotice("File opening error. File not found!");
        return false;
    }
    long length = -1;
    if (std::fseek(site.file, 0, SEEK_END) == 0) length = std::ftell(site.file);
    if (length < 0 || length % monitoringRecordSize != 0) {
        showNotice("The file length is incompatible.");
        closeSiteRecordFile();
        return false;
    }
    site.recordCount = (int32_t)(length / monitoringRecordSize);
    std::fseek(site.file, 0, SEEK_SET);
    return true;
}

bool readWord(void* word) { return std::fread(word, 4, 1, site.file) == 1; }

// Record k's head, and its points when the head names 11 or 17. A short read leaves
// the record without points.
bool readSiteRecord(int32_t k, bool withPoints) {
    MeasuredValues& m = measuredValues;
    if (std::fseek(site.file, (long)k * monitoringRecordSize, SEEK_SET) != 0) return false;
    if (!readWord(&m.date) || !readWord(&m.time) || !readWord(&m.valueClass) || !readWord(&m.pointCount) ||
        !readWord(&m.componentCount))
        return false;
    if (!withPoints || (m.pointCount != 11 && m.pointCount != monitoringPointCapacity)) return true;
    for (int32_t p = 0; p < m.pointCount; ++p)
        if (!readWord(&m.pointNumbers[p]) || !readWord(&m.values[p][0]) || !readWord(&m.values[p][1]) ||
            !readWord(&m.values[p][2]))
            return false;
    // Memory holds the chosen, middle and mirror rafters first; the record has the
    // first, middle and last rafters before them.
    if (m.pointCount > 11)
        for (int32_t p : {0, 1, 2, 6, 7, 8}) {
            const int32_t q = p < 3 ? p + 9 : p + 6;
            std::swap(m.pointNumbers[p], m.pointNumbers[q]);
            for (int c = 0; c < 3; ++c) std::swap(m.values[p][c], m.values[q][c]);
        }
    return true;
}

void dumpMonitoringRecords() {
    FILE* out = std::fopen("DataDump.txt", "w");
    if (!out) {
        showNotice("File opening error. File not found!");
        return;
    }
    std::fprintf(out, "Total No. of Rec. = %d\n", site.recordCount);
    std::fprintf(out, "Single Rec. Length= %d\n", monitoringRecordSize);
    const MeasuredValues& m = measuredValues;
    for (int32_t k = site.first - 1; k < site.last; ++k) {
        if (!readSiteRecord(k, false)) break;
        const bool reference = m.pointCount == site.referencePoints && m.componentCount == site.referenceComponents;
        if (sitePrintMode != 2 || m.pointCount != site.referencePoints)
            std::fprintf(out, "%10d, %d, %d, %d, %d, %d\n", k + 1, m.date, m.time, m.valueClass, m.pointCount,
                         m.componentCount);
        if (sitePrintMode != 0 || !reference || !readSiteRecord(k, true)) continue;
        for (int32_t p = 0; p < m.pointCount && p < monitoringPointCapacity; ++p)
            std::fprintf(out, "%4d, %12.3f, %12.3f, %12.3f\n", m.pointNumbers[p], m.values[p][0], m.values[p][1],
                         m.values[p][2]);
    }
    std::fclose(out);
}

void showRangeFields(WindowRef dialog) {
    for (int16_t item : {firstRecordField, lastRecordField}) {
        if (siteAllRecords) disableDialogItem(dialog, item);
        else enableDialogItem(dialog, item);
    }
}

intptr_t siteDataCheckProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    switch (message) {
    case msgInitDialog:
        if (greenhouseKoreanTexts)
            for (const KoreanText& t : koreanTexts) setDialogItemText(dialog, t.item, t.text);
        checkRadioButton(dialog, printAllItemsRadio, printWrongHeadersRadio, printAllItemsRadio + sitePrintMode);
        checkRadioButton(dialog, allRecordsRadio, selectedRecordsRadio,
                         siteAllRecords ? allRecordsRadio : selectedRecordsRadio);
        setDialogItemInt(dialog, firstRecordField, site.first);
        setDialogItemInt(dialog, lastRecordField, site.last);
        showRangeFields(dialog);
        return 1;
    case msgCommand: {
        const int16_t item = (int16_t)(word & 0xffff);
        if (item >= printAllItemsRadio && item <= printWrongHeadersRadio) {
            checkRadioButton(dialog, printAllItemsRadio, printWrongHeadersRadio, item);
            sitePrintMode = (int16_t)(item - printAllItemsRadio);
        } else if (item == allRecordsRadio || item == selectedRecordsRadio) {
            checkRadioButton(dialog, allRecordsRadio, selectedRecordsRadio, item);
            siteAllRecords = item == allRecordsRadio ? 1 : 0;
            showRangeFields(dialog);
        } else if (item == itemOk) {
            int32_t first = 1, last = site.recordCount;
            if (!siteAllRecords) {
                if (!getDialogItemInt(dialog, firstRecordField, &first)) first = 1;
                if (!getDialogItemInt(dialog, lastRecordField, &last)) last = site.recordCount;
            }
            site.first = first < 1 ? 1 : first;
            site.last = last > site.recordCount ? site.recordCount : last;
            endDialog(dialog, 1);
        } else if (item == itemCancel) {
            endDialog(dialog, 2);
        }
        return 1;
    }
    case msgClose: endDialog(dialog, 2); return 1;
    default: return 0;
    }
}

}  // namespace

void resetSiteRecordChoices() {
    sitePrintMode = 1;
    siteAllRecords = 0;
}

void listSiteRecords() {
    if (!openSiteRecordFile()) return;
    site.referencePoints = site.referenceComponents = 0;
    if (site.recordCount > 0 && readSiteRecord(0, false)) {
        site.referencePoints = measuredValues.pointCount;
        site.referenceComponents = measuredValues.componentCount;
    }
    site.first = 1, site.last = site.recordCount;
    const intptr_t result = runModalDialog(siteDataCheckTemplate, programFrameWindow(), siteDataCheckProc);
    if (result == 1) dumpMonitoringRecords();
    closeSiteRecordFile();
}
