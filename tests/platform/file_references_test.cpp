// File references and the file dialogs by file type: the table of the 82
// codes, paths that never overrun their buffers, and the real save and open
// dialogs answered as a user would, with their follow-up option dialogs.
#include <gtest/gtest.h>

#include "model/element_type_codes.h"
#include "model/model_file_reference.h"
#include "model/project_setup.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/file_primitives.h"
#include "platform/file_references.h"
#include "platform/product_variants.h"
#include "shell/file_types.h"
#include "tests/support/test_support.h"

#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> filterPairs(const char* filter) {
    std::vector<std::string> parts;
    for (const char* p = filter; p && *p; p += strlen(p) + 1) parts.push_back(p);
    return parts;
}

struct TypeRow {
    int16_t code;
    const char* label;       // the first label
    const char* pattern;     // the first pattern
    int pairs;
    const char* extension;
    uint32_t flags;
};

const TypeRow typeRows[] = {
    {1, "Quadrivel file {*.mtr}", "*.mtr", 1, "mtr", 6},
    {2, "Text files {*.txt}", "*.txt", 1, "txt", 6},
    {3, "Matrix files {*.stf}", "*.stf", 1, "stf", 2},
    {4, "Bipmap image files {*.BMP}", "*.BMP", 2, "bmp", 2},
    {5, "Animation files {*.ani}", "*.ani", 1, "ani", 2},
    {6, "View transformation files {*.vie}", "*.vie", 1, "vie", 2},
    {7, "Quadrivel files {*.mtr}", "*.mtr", 3, "mtr", 2},
    {9, "Contour scale files {*.txt}", "*.txt", 1, "txt", 2},
    {14, "Dynamic load files {*.txt}", "*.txt", 1, "txt", 2},
    {15, "Dynamic motion files {*.txt}", "*.txt", 1, "txt", 2},
    {16, "Dynamic damping files {*.txt}", "*.txt", 1, "txt", 2},
    {17, "Loading rate files {*.txt}", "*.txt", 1, "txt", 2},
    {18, "Conductitivity function files {*.txt}", "*.txt", 1, "txt", 2},
    {19, "Water content function files {*.txt}", "*.txt", 1, "txt", 2},
    {21, "Slope stability data files {*.saf}", "*.saf", 1, "saf", 2},
    {22, "Object number files {*.txt}", "*.txt", 1, "txt", 2},
    {23, "In-situ files {*.txt}", "*.txt", 1, "txt", 2},
    {24, "Property data files {*.txt}", "*.txt", 1, "txt", 2},
    {25, "Property library files {*.txt}", "*.txt", 1, "txt", 2},
    {26, "External property data files {*.txt}", "*.txt", 1, "txt", 2},
    {27, "Heat boundary data files {*.txt}", "*.txt", 1, "txt", 2},
    {28, "Seepage boundary data files {*.txt}", "*.txt", 1, "txt", 2},
    {29, "Initial seepage condition files {*.txt}", "*.txt", 1, "txt", 2},
    {30, "Quadrivel export model {*.mtr}", "*.mtr", 6, "mtr", 6},   // with the CRISP and table types
    {31, "Pore pressure text files {*.txt}", "*.txt", 1, "txt", 2},
    {32, "Output time step data files {*.txt}", "*.txt", 1, "txt", 2},
    {33, "Text files {*.txt}", "*.txt", 1, "txt", 6},
    {41, "Appending text data files {*.txt}", "*.txt", 1, "txt", 2},
    {42, "Appending binary data files {*.txt}", "*.txt", 1, "txt", 2},
    {43, "Property curve files {*.txt}", "*.txt", 1, "txt", 2},
    {44, "Nodal data files {*.txt}", "*.txt", 1, "txt", 2},
    {45, "Traveling load data files {*.txt}", "*.txt", 1, "txt", 2},
    {46, "Object list data files {*.txt}", "*.txt", 1, "txt", 2},
    {71, "Element insitu-stress file {*.txt}", "*.txt", 1, "txt", 2},
    {80, "Text files {*.txt}", "*.txt", 1, "txt", 6},
    {81, "Arbolet data {*.kvm}", "*.kvm", 1, "kvm", 6},
    {82, "Arbolet data {*.kvm}", "*.kvm", 1, "kvm", 2},
};

const TypeRow* expectedRow(int16_t code) {
    for (const TypeRow& row : typeRows)
        if (row.code == code) return &row;
    return nullptr;
}

TEST(FileTypes, EveryCodeFromOneToEightyTwoHasItsRowOrNone) {
    int inUse = 0;
    for (int16_t code = 1; code <= fileTypeCodeCount; ++code) {
        FileTypeEntry entry;
        const TypeRow* want = expectedRow(code);
        ASSERT_EQ(getFileTypeEntry(code, &entry), want != nullptr) << code;
        if (!want) continue;
        inUse++;
        std::vector<std::string> parts = filterPairs(entry.filter);
        ASSERT_EQ(parts.size(), (size_t)want->pairs * 2) << code;
        EXPECT_EQ(parts[0], want->label) << code;
        EXPECT_EQ(parts[1], want->pattern) << code;
        EXPECT_STREQ(entry.defaultExtension, want->extension) << code;
        EXPECT_EQ(entry.flags, want->flags) << code;
    }
    EXPECT_EQ(inUse, 37);
    FileTypeEntry entry;
    for (int16_t unknown : {0, -1, 83, 1000}) EXPECT_FALSE(getFileTypeEntry(unknown, &entry)) << unknown;
}

TEST(FileTypes, EditionsNameTheirOwnFiles) {
    ProductVariant savedVariant = productVariant;
    uint8_t savedShade = shadeEdition;
    FileTypeEntry entry;
    productVariant = variantPreAndPostProcessing;
    struct Case { int16_t code; const char* label; };
    for (const Case& c : {Case{1, "Kormat model file {*.mtr}"}, Case{7, "KORMAT model files {*.mtr}"},
                          Case{30, "Kormat export model {*.mtr}"}, Case{81, "Arbolet data {*.kvm}"}}) {
        ASSERT_TRUE(getFileTypeEntry(c.code, &entry));
        EXPECT_EQ(filterPairs(entry.filter)[0], c.label) << c.code;
    }
    productVariant = variantGreenhouse;
    shadeEdition = 1;
    for (int16_t code : {81, 82}) {
        ASSERT_TRUE(getFileTypeEntry(code, &entry));
        EXPECT_EQ(filterPairs(entry.filter)[0], "Arbolet-shade data {*.kvm}");
        EXPECT_EQ((entry.flags & fileDialogHideReadOnly) != 0, code == 81);
    }
    productVariant = savedVariant;
    shadeEdition = savedShade;
}

// ---------------------------------------------------------------------------
// Paths

struct OwnedSpec {
    FileSpec spec;
    explicit OwnedSpec(const char* path, uint16_t nameOffset) {
        prepareOpenFileRecord(&spec);
        snprintf(spec.path, fileSpecBufferSize, "%s", path);
        spec.nameOffset = nameOffset;
    }
};

TEST(FilePaths, FolderOfTheSourceAndTheName) {
    struct Case { const char* source; uint16_t nameOffset; const char* name; const char* path; };
    const Case cases[] = {
        {"model.mtr", 0, "a.txt", "a.txt"},
        {"/data/model.mtr", 6, "a.txt", "/data/a.txt"},
        {"C:\\data\\model.mtr", 8, "a.txt", "C:\\data\\a.txt"},
        {"/data", 5, "a.txt", "/data/a.txt"},
        {"/data/model.mtr", 200, "b.txt", "/data/model.mtr/b.txt"},   // an offset past the path takes all of it
    };
    for (const Case& c : cases) {
        OwnedSpec source(c.source, c.nameOffset);
        FileSpec made;
        EXPECT_EQ(makeFileSpec(source.spec, c.name, &made), 0);
        EXPECT_STREQ(made.path, c.path) << c.source;
        EXPECT_STREQ(made.name, c.name);
        EXPECT_EQ(made.nameOffset, 0);
        char built[fileSpecBufferSize];
        EXPECT_EQ(buildFilePath(source.spec, c.name, built), 0);
        EXPECT_STREQ(built, c.path);
        char name[fileSpecBufferSize];
        getFileSpecName(made, name);
        EXPECT_STREQ(name, c.name);
        deleteSpecifiedFile(&made);
        deleteSpecifiedFile(&source.spec);
    }
}

TEST(FilePaths, FolderAndNameNeverOverrunTheBuffer) {
    std::string folder = "/" + std::string(240, 'f') + "/";
    OwnedSpec source((folder + "model.mtr").c_str(), (uint16_t)folder.size());
    std::string name(30, 'n');
    FileSpec made;
    EXPECT_EQ(makeFileSpec(source.spec, name.c_str(), &made), 1);
    EXPECT_STREQ(made.path, "");
    releaseFileSpecBuffers(&made);
    char built[fileSpecBufferSize + 8];
    memset(built, '#', sizeof built);
    EXPECT_EQ(buildFilePath(source.spec, name.c_str(), built), 1);
    EXPECT_STREQ(built, "");
    EXPECT_EQ(built[fileSpecBufferSize], '#');
    // 259 characters still fit.
    std::string fits(259 - folder.size(), 'k');
    EXPECT_EQ(buildFilePath(source.spec, fits.c_str(), built), 0);
    EXPECT_EQ(strlen(built), 259u);
    std::string longName(300, 'x');
    EXPECT_EQ(makeFileSpecInCurrentFolder(longName.c_str(), &made), 1);
    deleteSpecifiedFile(&made);
    deleteSpecifiedFile(&source.spec);
}

// Runs the test in a folder of its own as the current folder.
class InTestFolder : public testing::Test {
protected:
    void SetUp() override {
        folder = testSettingsFolder() + "/files-" + testing::UnitTest::GetInstance()->current_test_info()->name();
        mkdir(folder.c_str(), 0755);
        char here[4096];
        saved = getcwd(here, sizeof here) ? here : "/";
        ASSERT_EQ(chdir(folder.c_str()), 0);
    }
    void TearDown() override {
        if (chdir(saved.c_str()) != 0) ADD_FAILURE() << "cannot return to " << saved;
        setFileDialogResponder(nullptr);
        setModalDialogObserver(nullptr);
    }
    std::string folder, saved;
};

TEST_F(InTestFolder, FilesAreMadeInTheCurrentFolderOrBesideTheModel) {
    AnsweredMessageBoxes boxes;
    FileSpec made;
    ASSERT_TRUE(createFileInCurrentFolder("timelog.txt", &made));
    EXPECT_EQ(std::string(made.path), folder + "/timelog.txt");
    EXPECT_EQ(access(made.path, F_OK), 0);
    deleteSpecifiedFile(&made);
    EXPECT_EQ(made.path, nullptr);
    EXPECT_NE(access((folder + "/timelog.txt").c_str(), F_OK), 0);

    OwnedSpec model((folder + "/beam.mtr").c_str(), (uint16_t)(folder.size() + 1));
    FileSpec savedModel = currentModelFileSpec;
    currentModelFileSpec = model.spec;
    ASSERT_TRUE(createFileBesideModel("beam.s01", &made));
    EXPECT_EQ(std::string(made.path), folder + "/beam.s01");
    deleteSpecifiedFile(&made);
    currentModelFileSpec = savedModel;
    deleteSpecifiedFile(&model.spec);

    EXPECT_FALSE(createFileInCurrentFolder("no-such-folder/x.txt", &made));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "File opening error 3!");
}

// ---------------------------------------------------------------------------
// The dialogs

struct DialogTurn {
    bool accept;
    std::string name;        // in the test folder
    uint32_t filterIndex;
};
std::vector<DialogTurn> turns;
std::vector<std::string> offeredFilters;
std::string answerPath;
size_t turnsTaken = 0;

void answerFileDialog(bool, const char* filters, FileDialogAnswer* answer) {
    offeredFilters.push_back(filters);
    if (turnsTaken >= turns.size()) return;   // nobody answers: cancel
    const DialogTurn& t = turns[turnsTaken++];
    answerPath = t.name;
    *answer = FileDialogAnswer{t.accept, answerPath.c_str(), t.filterIndex};
}

// The follow-up option dialogs stand in for those of the output subsystems.
intptr_t optionsProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (message == msgCommand && lowWord(word) == 1) endDialog(dialog, 1);
    if (message == msgCommand && lowWord(word) == 2) endDialog(dialog, -1);
    return message == msgInitDialog ? 1 : 0;
}
const DialogItemTemplate optionItems[] = {{1, itemDefaultButton, "O.K.", 10, 10, 40, 14, 0},
                                          {2, itemPushButton, "Cancel", 60, 10, 40, 14, 0}};
const DialogTemplate optionTemplates[] = {
    {142, "Text Output Items", 110, 34, optionItems, 2, optionsProc},
    {161, "Staged Model Export", 110, 34, optionItems, 2, optionsProc},
};

std::vector<uint16_t> optionDialogsShown;
int16_t optionButton = 1;
void answerOptions(WindowRef dialog, uint16_t number) {
    optionDialogsShown.push_back(number);
    clickDialogButton(getDialogItem(dialog, optionButton));
}

class SaveDialogs : public InTestFolder {
protected:
    void SetUp() override {
        InTestFolder::SetUp();
        REQUIRE_WINDOW_SYSTEM();
        turns.clear();
        offeredFilters.clear();
        optionDialogsShown.clear();
        turnsTaken = 0;
        optionButton = 1;
        savedFileKind = 0;
        setFileDialogResponder(answerFileDialog);
        setModalDialogObserver(answerOptions);
    }
    std::string at(const char* name) { return folder + "/" + name; }
    DialogTemplateTable options{optionTemplates, 2};
};

TEST_F(SaveDialogs, AChosenNameIsCompletedCreatedEmptyAndDescribed) {
    AnsweredMessageBoxes boxes;
    turns = {{true, at("beam"), 1}};
    FileSpec chosen;
    ASSERT_TRUE(chooseSaveFileByType(1, "untitled.mtr", &chosen));
    ASSERT_EQ(offeredFilters.size(), 1u);
    EXPECT_EQ(offeredFilters[0], "Quadrivel file {*.mtr} (*.mtr)");
    EXPECT_EQ(std::string(chosen.path), at("beam.mtr"));   // the default extension was added
    EXPECT_STREQ(chosen.name, "beam.mtr");
    EXPECT_EQ(chosen.nameOffset, folder.size() + 1);
    EXPECT_STREQ(chosen.path + chosen.extensionOffset, "mtr");
    EXPECT_EQ(chosen.filterIndex, 1u);
    EXPECT_EQ(savedFileKind, 1);
    EXPECT_EQ(readWholeFile(chosen.path), "");
    EXPECT_TRUE(boxes.boxes().empty());
    deleteSpecifiedFile(&chosen);

    for (int16_t code : {8, 20, 50}) EXPECT_FALSE(chooseSaveFileByType(code, "", &chosen)) << code;
    EXPECT_EQ(offeredFilters.size(), 1u);   // no dialog for codes without a row
}

TEST_F(SaveDialogs, ReplacingAFileIsAskedFirst) {
    std::ofstream(at("result.txt")) << "keep me";
    AnsweredMessageBoxes boxes(answerNo);
    turns = {{true, at("result.txt"), 1}};   // then nobody answers: cancelled
    FileSpec chosen;
    EXPECT_FALSE(chooseSaveFileByType(9, "", &chosen));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, "Confirm Save As");
    EXPECT_EQ(offeredFilters.size(), 2u);    // back to the dialog after No
    EXPECT_EQ(readWholeFile(at("result.txt")), "keep me");

    boxes.setAnswer(answerYes);
    turns = {{true, at("result.txt"), 1}};
    turnsTaken = 0;
    ASSERT_TRUE(chooseSaveFileByType(9, "", &chosen));
    // The writer replaces it; until then it is whole, so a refused write loses nothing.
    EXPECT_EQ(readWholeFile(at("result.txt")), "keep me");
    deleteSpecifiedFile(&chosen);
}

TEST_F(SaveDialogs, ExportModelFollowsTheChosenFilter) {
    analysisSettings.activeAnalysisKind = elementPlaneStress;   // continuum structural: text output dialog 142
    FileSpec chosen;
    turns = {{true, at("staged.txt"), 2}};
    optionButton = 2;   // cancel the text output items
    EXPECT_FALSE(chooseSaveFileByType(30, "", &chosen));
    EXPECT_EQ(savedFileKind, 2);
    ASSERT_EQ(optionDialogsShown.size(), 1u);
    EXPECT_EQ(optionDialogsShown[0], 142);
    EXPECT_NE(access(at("staged.txt").c_str(), F_OK), 0);   // no file made

    turns = {{true, at("staged"), 1}};
    turnsTaken = 0;
    optionButton = 1;
    ASSERT_TRUE(chooseSaveFileByType(30, "", &chosen));
    EXPECT_EQ(savedFileKind, 30);
    EXPECT_EQ(optionDialogsShown.back(), 161);
    EXPECT_EQ(std::string(chosen.path), at("staged.mtr"));
    deleteSpecifiedFile(&chosen);
}

TEST_F(SaveDialogs, FailuresSayWhatHappened) {
    AnsweredMessageBoxes boxes;
    FileSpec chosen;
    turns = {{false, "", 1}};
    EXPECT_FALSE(chooseSaveFileByType(5, "", &chosen));   // cancelled: nothing to say
    EXPECT_TRUE(boxes.boxes().empty());

    turns = {{true, at("missing-folder/view.vie"), 1}};
    turnsTaken = 0;
    EXPECT_FALSE(chooseSaveFileByType(6, "", &chosen));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "File creation error!");

    // The text report asks with the dialog of the analysis kind; its Cancel makes no file
    // and says nothing more.
    const struct {
        int16_t kind;
        uint16_t dialog;
    } kinds[] = {{elementTruss2d, 141}, {elementFrame3d, 141}, {elementAxisymmetricShell, 141},
                 {elementPlaneHeat, 143}, {elementLineHeat, 143}, {elementPlaneSeepage, 144},
                 {elementVolumeSeepage, 144}, {elementPlaneStrain, 142}, {elementShell, 142},
                 {elementSolid, 142}, {elementPlaneFluid, 142}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        analysisSettings.activeAnalysisKind = k.kind;
        turns = {{true, at("report.txt"), 1}};
        turnsTaken = 0;
        optionDialogsShown.clear();
        optionButton = 2;
        EXPECT_FALSE(chooseSaveFileByType(2, "", &chosen));
        ASSERT_EQ(optionDialogsShown.size(), 1u);
        EXPECT_EQ(optionDialogsShown[0], k.dialog);
        EXPECT_EQ(boxes.boxes().size(), 1u);
        EXPECT_NE(access(at("report.txt").c_str(), F_OK), 0);
    }
    optionButton = 1;
    analysisSettings.activeAnalysisKind = elementPlaneStress;

    FileSpec broken;
    prepareOpenFileRecord(&broken);
    broken.recordSize = 0;
    EXPECT_FALSE(getSaveFileName(&broken));
    EXPECT_EQ(getFileDialogError(), (uint32_t)fileDialogStructSize);
    reportFileDialogError();
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[1].text, "The lStructSize member of a OPENFILENAME structure is invalid.");
    deleteSpecifiedFile(&broken);
}

TEST_F(SaveDialogs, TheOpenDialogChoosesAnExistingFileByFilter) {
    std::ofstream(at("loads.txt")) << "1 2 3";
    FileSpec record;
    prepareOpenFileRecord(&record);
    FileTypeEntry entry;
    ASSERT_TRUE(getFileTypeEntry(7, &entry));
    record.filter = entry.filter;
    turns = {{true, at("loads.txt"), 2}};
    ASSERT_TRUE(getOpenFileName(&record));
    EXPECT_EQ(offeredFilters[0], "Quadrivel files {*.mtr} (*.mtr)\nText files {*.txt} (*.txt)\nAll files {*.*} (*.*)");
    EXPECT_EQ(record.filterIndex, 2u);
    EXPECT_STREQ(record.name, "loads.txt");
    EXPECT_EQ(readWholeFile(record.path), "1 2 3");   // opening changes nothing
    deleteSpecifiedFile(&record);
}

}  // namespace
