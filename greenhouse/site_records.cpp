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
#include <cstring>
#include <string>
#include <utility>

// Reads fixed-size sensor records from a chosen file or a memory buffer into the shared
// measuredValues, and can list a range of them to a text file. Each successful decode overwrites
// measuredValues, so a caller has to use or copy one record before asking for the next. File
// access goes through the single site state: a file is opened, which sets the record count, then
// records are read by index, then it is closed. The listing runs these steps itself, with a modal
// dialog setting the range and print mode in between.
MeasuredValues measuredValues = {};
// Holds the offset of the chosen button from printAllItemsRadio: 0 lists headers and points, 1
// headers only, 2 wrong headers only. The three radio ids must stay consecutive and in this order,
// as the dialog converts both ways by adding and subtracting.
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
// The count 1 is written by hand and must follow the number of entries in siteDataCheckTemplates.
DialogTemplateTable siteDataCheckTemplateTable(siteDataCheckTemplates, 1);

struct KoreanText {
    int16_t item;
    const char* text;
};
// Items without an entry here, such as From, To and the two buttons, keep their template text.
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
    bool overrunReported = false;   // the overrun notice shows once a run
} site;

// Copies four raw bytes from the current file position, so every destination must be a 4-byte
// field and the file must share the machine's byte order. A short read at the end of the file
// gives false.
bool readWord(void* word) { return std::fread(word, 4, 1, site.file) == 1; }

// Memory holds the chosen, middle and mirror rafters first; a 17-point record has the
// first, middle and last rafters before them.
void putPointsInMonitoringOrder(MeasuredValues& m) {
    if (m.pointCount <= 11) return;
    // Swaps rows 0-2 with 9-11 and rows 6-8 with 12-14; rows 3-5 and those from 15 on stay. For
    // example p = 7 pairs with q = 13. Being a swap, a second call on the same record would undo
    // the first, so each decode calls it just once.
    for (int32_t p : {0, 1, 2, 6, 7, 8}) {
        const int32_t q = p < 3 ? p + 9 : p + 6;
        std::swap(m.pointNumbers[p], m.pointNumbers[q]);
        for (int c = 0; c < 3; ++c) std::swap(m.values[p][c], m.values[q][c]);
    }
}

}  // namespace

void closeSiteRecordFile() {
    if (site.file) std::fclose(site.file);
    // Clearing the pointer makes a repeated close do nothing. The record count is left as it was.
    site.file = nullptr;
}

// On true the file stays open and the caller must close it with closeSiteRecordFile. A cancelled
// choice returns false with no notice, while a failed open or a bad length shows one.
bool openSiteRecordFile() {
    const std::string path = chooseFilePath(false, programFrameWindow(), "Arbolet Site Record {*.kvb}\0*.kvb\0", "kvb",
                                            "", 0);
    if (path.empty()) return false;
    // Binary mode keeps byte offsets exact, which the length test and the seek by record index
    // rely on.
    site.file = std::fopen(path.c_str(), "rb");
    if (!site.file) {
        showNotice("File opening error. File not found!");
        return false;
    }
    long length = -1;
    if (std::fseek(site.file, 0, SEEK_END) == 0) length = std::ftell(site.file);
    // The length must be a whole number of records. An empty file passes and gives a count of 0.
    if (length < 0 || length % monitoringRecordSize != 0) {
        showNotice("The file length is incompatible.");
        closeSiteRecordFile();
        return false;
    }
    site.recordCount = (int32_t)(length / monitoringRecordSize);
    std::fseek(site.file, 0, SEEK_SET);
    return true;
}

// The index k counts from 0. Without withPoints only the five header words, 20 bytes, are read, so
// odd headers can still be inspected.
bool readSiteRecord(int32_t k, bool withPoints) {
    MeasuredValues& m = measuredValues;
    // Seeking from the start of the file for each call lets records be read in any order, or the
    // same one twice.
    if (std::fseek(site.file, (long)k * monitoringRecordSize, SEEK_SET) != 0) return false;
    if (!readWord(&m.date) || !readWord(&m.time) || !readWord(&m.valueClass) || !readWord(&m.pointCount) ||
        !readWord(&m.componentCount))
        return false;
    // A point count that is neither of the two known layouts still returns true, but only the
    // header is new: the point arrays keep their former contents. Testing the count here also
    // keeps the loop below inside those arrays.
    if (!withPoints || (m.pointCount != 11 && m.pointCount != monitoringPointCapacity)) return true;
    if (m.componentCount < 0 || m.componentCount > 3) return false;
    for (int32_t p = 0; p < m.pointCount; ++p)
        if (!readWord(&m.pointNumbers[p]) || !readWord(&m.values[p][0]) || !readWord(&m.values[p][1]) ||
            !readWord(&m.values[p][2]))
            return false;
    putPointsInMonitoringOrder(m);
    return true;
}

int32_t siteRecordCount() { return site.recordCount; }

namespace {

// Rewrites DataDump.txt in the current directory. The range is 1-based and inclusive, so the loop
// starts at first - 1 and prints k + 1; a first above last lists no records. The first header that
// can't be read ends the listing.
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
        // The first record of the file is the yardstick, its counts having been stored before the
        // dialog opened.
        const bool reference = m.pointCount == site.referencePoints && m.componentCount == site.referenceComponents;
        if (sitePrintMode != 2 || m.pointCount != site.referencePoints)
            std::fprintf(out, "%10d, %d, %d, %d, %d, %d\n", k + 1, m.date, m.time, m.valueClass, m.pointCount,
                         m.componentCount);
        // The tests run left to right, so the second, full read happens only in mode 0 and for
        // records that match the first one.
        if (sitePrintMode != 0 || !reference || !readSiteRecord(k, true)) continue;
        for (int32_t p = 0; p < m.pointCount && p < monitoringPointCapacity; ++p)
            std::fprintf(out, "%4d, %12.3f, %12.3f, %12.3f\n", m.pointNumbers[p], m.values[p][0], m.values[p][1],
                         m.values[p][2]);
    }
    std::fclose(out);
}

// The fields matter only for a selected range, so they are disabled while all records are chosen.
void showRangeFields(WindowRef dialog) {
    for (int16_t item : {firstRecordField, lastRecordField}) {
        if (siteAllRecords) disableDialogItem(dialog, item);
        else enableDialogItem(dialog, item);
    }
}

// Radio clicks are stored at once and so outlast a Cancel, whereas the range is stored only on
// O.K. The dialog ends with 1 for O.K. and 2 for Cancel or closing, and the listing is written
// only on 1.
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
                // An unreadable From falls back to the first record, and an unreadable To to the
                // last one.
                if (!getDialogItemInt(dialog, firstRecordField, &first)) first = 1;
                if (!getDialogItemInt(dialog, lastRecordField, &last)) last = site.recordCount;
            }
            // The range is clamped to the file: with 120 records, From 0 and To 500 become 1 and
            // 120.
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

// Decodes the same layout as the file reader, but from memory. On false measuredValues may already
// be partly overwritten, so its contents must not be used then.
bool parseMonitoringRecord(const unsigned char* buffer, int32_t size) {
    MeasuredValues& m = measuredValues;
    int32_t cursor = 0;
    bool overrun = false;
    auto field = [&](void* word) {
        // The cursor stops at the first word that doesn't fit, so later calls fail too and nothing
        // past the buffer is read. An 11-point record needs 20 + 11 * 16 = 196 bytes; with a size
        // of 100, five points are read and the sixth sets overrun.
        if (cursor + 4 > size || cursor + 4 > monitoringRecordSize) {
            overrun = true;
            return;
        }
        std::memcpy(word, buffer + cursor, 4);
        cursor += 4;
    };
    field(&m.date), field(&m.time), field(&m.valueClass), field(&m.pointCount), field(&m.componentCount);
    if (overrun) return false;
    // The components are looped over in the display: an outside count past three is refused.
    if ((m.pointCount != 11 && m.pointCount != monitoringPointCapacity) || m.componentCount < 0 || m.componentCount > 3)
        return false;
    for (int32_t p = 0; p < m.pointCount && !overrun; ++p)
        field(&m.pointNumbers[p]), field(&m.values[p][0]), field(&m.values[p][1]), field(&m.values[p][2]);
    if (overrun) {
        if (!site.overrunReported) showNotice("Data length exceeds the limit.");
        site.overrunReported = true;
        return false;
    }
    putPointsInMonitoringOrder(m);
    return true;
}

// True means that the file could be opened. If it doesn't start with a number, the caller's value
// is left unchanged, so it should hold a default beforehand.
bool readMonitoringNumber(int32_t* number) {
    FILE* in = std::fopen("setting.ini", "r");
    if (!in) return false;
    int32_t value = 0;
    const bool read = std::fscanf(in, "%d", &value) == 1;
    std::fclose(in);
    if (read) *number = value;
    return true;
}

void writeMonitoringNumber(int32_t number) {
    // Opening for writing empties the file, so the number becomes its whole content. If it can't
    // be opened, the call returns silently.
    FILE* out = std::fopen("setting.ini", "w");
    if (!out) return;
    std::fprintf(out, "%d", number);
    std::fclose(out);
}

// The date packs year, month and day as yymmdd, counted from 2000, and the time packs hhmmssmmm.
// So 240315 and 143005250 give "2024. 3.15,  14:30: 5.250", short parts being padded with spaces.
std::string formatRecordMoment(int32_t date, int32_t time) {
    char text[48];
    std::snprintf(text, sizeof text, "%4d.%2d.%2d,  %2d:%2d:%2d.%3d", date / 10000 + 2000, date / 100 % 100, date % 100,
                  time / 10000000, time / 100000 % 100, time / 1000 % 100, time % 1000);
    return text;
}

// Packed times can't be subtracted directly, as minutes and seconds carry at 60, so both are first
// turned into milliseconds of the day.
double recordIntervalSeconds(int32_t previousTime, int32_t time) {
    auto milliseconds = [](int32_t t) {
        return (int64_t)(t / 10000000) * 3600000 + (int64_t)(t / 100000 % 100) * 60000 + (t / 1000 % 100) * 1000 + t % 1000;
    };
    int64_t d = milliseconds(time) - milliseconds(previousTime);
    // A negative difference means midnight was passed: from 235959500 to 250 is -86399250 ms, plus
    // a day 750 ms, or 0.75 s. Dates aren't considered, so whole days between the records are
    // lost.
    if (d < 0) d += 86400000;
    return d / 1000.0;
}

void resetSiteRecordChoices() {
    sitePrintMode = 1;
    siteAllRecords = 0;
}

void listSiteRecords() {
    if (!openSiteRecordFile()) return;
    // Zeroed first, so that an empty file or a failed read doesn't leave the counts of an earlier
    // listing.
    site.referencePoints = site.referenceComponents = 0;
    if (site.recordCount > 0 && readSiteRecord(0, false)) {
        site.referencePoints = measuredValues.pointCount;
        site.referenceComponents = measuredValues.componentCount;
    }
    // Must be set before the dialog runs, since its initialization shows these numbers in the
    // fields.
    site.first = 1, site.last = site.recordCount;
    const intptr_t result = runModalDialog(siteDataCheckTemplate, programFrameWindow(), siteDataCheckProc);
    if (result == 1) dumpMonitoringRecords();
    closeSiteRecordFile();
}
