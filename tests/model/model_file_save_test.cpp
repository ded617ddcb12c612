// Saving a model file: the backup work file is made afresh, under a name of its own,
// beside the model's real file and is never that file; a save that fails half way leaves the model file as it
// was; a save keeps the file's permissions and symbolic links, and syncs the work file
// before the exchange and the folder after it.
#include "tests/model/model_file_fixture.h"

#include "tests/support/file_size_limit.h"
#include "tests/support/test_support.h"

#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/element_types.h"
#include "attributes/records/property_set_records.h"
#include "model/model_file_layout.h"
#include "model/model_tables.h"
#include "platform/work_files.h"
#include "results/deformed_shape.h"
#include "results/unit_system.h"

#include <dlfcn.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Every fsync of the process, by the path of the file or folder it synced at that moment.
std::vector<std::string> syncedPaths;
}  // namespace

// Stands in for the system's fsync in this test program and records what was synced.
extern "C" int fsync(int descriptor) {
    char link[64], target[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
    ssize_t length = readlink(link, target, sizeof target);
    syncedPaths.push_back(length > 0 ? std::string(target, (size_t)length) : std::string());
    static auto systemFsync = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    return systemFsync(descriptor);
}

namespace {

class ModelFileSave : public ModelFileTest {
protected:
    static std::string storedModel(const char* name) {
        return bytesOf(std::string(QUADRIVEL_TEST_DATA "/model-files/") + name);
    }
    // Opens the stored model from the file it is put into and changes its title.
    void openStoredModel(const char* name, const std::string& file) {
        putBytes(file, storedModel(name));
        ASSERT_TRUE(readModelFile(file.c_str()));
        std::snprintf(modelFileState.modelTitle, sizeof modelFileState.modelTitle, "Dam section, right bank");
    }
    // The title of the model in the file, read into a fresh model.
    static std::string titleIn(const std::string& file) {
        startFreshModel();
        return readModelFile(file.c_str()) ? modelFileState.modelTitle : "(not read)";
    }
    static mode_t modeOf(const std::string& file) {
        struct stat status;
        return stat(file.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
    }
    static bool isLink(const std::string& file) {
        struct stat status;
        return lstat(file.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
    }
    static bool exists(const std::string& file) { return access(file.c_str(), F_OK) == 0; }
    // The work files left in the folder.
    static std::vector<std::string> workFilesIn(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename().string().rfind("Quadrivel_", 0) == 0) names.push_back(entry.path().filename());
        return names;
    }
    static int64_t resultAreaStart(const std::string& bytes) { return valueAt<int64_t>(bytes, 120 + 8 * 99); }
};

TEST_F(ModelFileSave, ReplacesTheModelFileOnlyWithAWholeFile) {
    std::string file = path("dam.mtr");
    openStoredModel("dam.mtr", file);
    ASSERT_TRUE(saveModelToPath(file.c_str()));
    std::string saved = bytesOf(file);
    EXPECT_FALSE(exists(path("Quadrivel_Back.mtr")));   // the backup took the file's place

    AnsweredMessageBoxes boxes;
    std::snprintf(modelFileState.modelTitle, sizeof modelFileState.modelTitle, "Changed");
    {
        FileSizeLimit limit(4096);
        EXPECT_FALSE(saveModelToPath(file.c_str()));
    }
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "File error in saving the data!");
    EXPECT_EQ(bytesOf(file), saved);

    EXPECT_EQ(workFilesIn(folder), std::vector<std::string>{}) << "the failed save took its work file away";

    // A backup that cannot be created at all: the folder is not there.
    std::string nowhere = path("gone/dam.mtr");
    EXPECT_FALSE(saveModelToPath(nowhere.c_str()));
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[1].text, "Failure while creating the temporary file!");
    EXPECT_EQ(bytesOf(file), saved);
}

// Two programs saving two models of one folder at the same time: each save writes a work
// file of its own, so neither puts the other's model, or a part of it, in its file.
TEST_F(ModelFileSave, TwoProgramsSavingInOneFolderKeepEachModelItsOwn) {
    const std::string first = path("first.mtr"), second = path("second.mtr");
    constexpr int saves = 300;
    openStoredModel("dam.mtr", first);
    std::snprintf(modelFileState.modelTitle, sizeof modelFileState.modelTitle, "First model");
    AnsweredMessageBoxes boxes;
    ASSERT_TRUE(saveModelToPath(modelFilePath));
    const size_t size = bytesOf(first).size();
    pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        // The other program: its own model, saved under its own name in the same folder.
        putBytes(second, storedModel("dam.mtr"));
        int failed = readModelFile(second.c_str()) ? 0 : saves;
        std::snprintf(modelFileState.modelTitle, sizeof modelFileState.modelTitle, "Second model");
        for (int i = 0; i < saves && !failed; i++) failed += !saveModelToPath(modelFilePath);
        _exit(failed ? 1 : 0);
    }
    int failed = 0;
    for (int i = 0; i < saves; i++) failed += !saveModelToPath(modelFilePath);
    int status = 0;
    ASSERT_EQ(waitpid(other, &status, 0), other);
    EXPECT_EQ(failed, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other program's saves failed";
    EXPECT_EQ(bytesOf(first).size(), size);
    EXPECT_EQ(bytesOf(second).size(), size);
    EXPECT_EQ(titleIn(first), "First model");
    EXPECT_EQ(titleIn(second), "Second model");
    EXPECT_EQ(workFilesIn(folder), std::vector<std::string>{});
}

// A model file marked read-only is never saved over, by a save or by a run's backup:
// each says so and the file stays as it is.
TEST_F(ModelFileSave, AModelFileMarkedReadOnlyIsKept) {
    const std::string file = path("dam.mtr");
    openStoredModel("dam.mtr", file);
    const std::string stored = bytesOf(file);
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    AnsweredMessageBoxes boxes;
    EXPECT_FALSE(saveModelToPath(file.c_str()));
    EXPECT_FALSE(saveModelBeforeAnalysis());
    ASSERT_EQ(boxes.boxes().size(), 2u);
    for (const RecordedBox& box : boxes.boxes())
        EXPECT_EQ(box.text, "The file is read-only and is left as it is. Save the model under another name.");
    EXPECT_TRUE(bytesOf(file) == stored);
    EXPECT_EQ(modeOf(file), 0444);
    EXPECT_EQ(workFilesIn(folder), std::vector<std::string>{});
    // Under another name the model is saved; the read-only file is still as it was.
    EXPECT_TRUE(saveModelToPath(path("copy.mtr").c_str()));
    EXPECT_TRUE(bytesOf(file) == stored);
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
}

// A work file whose name no longer is the file the save made (another program put its
// own there) is never renamed over the model: the save fails and the model is kept.
TEST_F(ModelFileSave, WorkFileTakenByAnotherIsNeverRenamedOverTheModel) {
    const std::string file = path("dam.mtr"), other = path("other.mtr");
    putBytes(other, "Another program's file.\n");
    std::string work;
    WorkFileMark mark;
    putBytes(file, "The model.\n");
    FILE* made = createWorkFile(file, "Quadrivel_Back.mtr", &work, &mark);
    ASSERT_TRUE(made);
    EXPECT_EQ(work.rfind(path("Quadrivel_Back-"), 0), 0u) << work;
    std::string second;
    WorkFileMark secondMark;
    FILE* again = createWorkFile(file, "Quadrivel_Back.mtr", &second, &secondMark);
    ASSERT_TRUE(again);
    EXPECT_NE(second, work) << "each work file has a name of its own";
    std::fclose(again);
    discardWorkFile(second, secondMark);
    std::fputs("The new model.\n", made);
    std::fclose(made);
    ASSERT_EQ(rename(other.c_str(), work.c_str()), 0);
    EXPECT_FALSE(replaceWithWorkFile(work, mark, file));
    EXPECT_EQ(bytesOf(file), "The model.\n");
    discardWorkFile(work, mark);
    EXPECT_EQ(bytesOf(work), "Another program's file.\n") << "only its own work file is ever removed";
}

// The deformed shape moves the nodes in place: a save meanwhile writes the model's own
// coordinates, not the drawn ones.
TEST_F(ModelFileSave, AModelShownDeformedIsSavedUndeformed) {
    std::string file = path("dam.mtr");
    openStoredModel("dam.mtr", file);
    ASSERT_GT(modelTables.nodeCount, 0);
    std::vector<double> own;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        own.insert(own.end(), modelTables.nodeTable[i]->coordinates, modelTables.nodeTable[i]->coordinates + 3);
    saveNodeCoordinates();
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->coordinates[0] *= 1.5;
    modelDeformed = 1;
    ASSERT_TRUE(saveModelToPath(file.c_str()));
    EXPECT_EQ(modelDeformed, 0);

    startFreshModel();
    ASSERT_TRUE(readModelFile(file.c_str()));
    ASSERT_EQ((size_t)modelTables.nodeCount * 3, own.size());
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(modelTables.nodeTable[i]->coordinates[k], own[(size_t)i * 3 + k]) << i;
}

// The units chosen for a model went out as those the file had when it was read, so a
// model set to newtons and millimetres reopened in the old units, and the values a set
// takes from the units (its shear moduli, its tensile strength) came back scaled.
TEST_F(ModelFileSave, TheModelsUnitsComeBackWithIt) {
    std::string file = path("dam.mtr");
    openStoredModel("dam.mtr", file);
    currentUnitSystem = UnitSystem{1, 2, 2, 1, 2};   // N, mm, hour, K
    currentPropertySet = nullptr;
    PropertySet* set = createPropertySet(elementSolid, materialLinearElastic);
    const int16_t number = indexOfPropertySet(set);
    // 400 000 kN/m2 is 400 N/mm2, and 100 kN/m2 is 0.1 N/mm2.
    ASSERT_DOUBLE_EQ(set->parameters.shearModulusXY[0], 400.0);
    ASSERT_TRUE(saveModelToPath(file.c_str()));

    startFreshModel();
    currentUnitSystem = UnitSystem{1, 1, 0, 0, 0};
    ASSERT_TRUE(readModelFile(file.c_str()));
    const UnitSystem& u = currentUnitSystem;
    EXPECT_EQ((std::vector<int16_t>{u.unitsOn, u.forceUnit, u.lengthUnit, u.timeUnit, u.temperatureUnit}),
              (std::vector<int16_t>{1, 2, 2, 1, 2}));
    ASSERT_LT(number, attributeSetTables.propertySetCount);
    const PropertyParameters& p = attributeSetTables.propertySetTable[number]->parameters;
    EXPECT_DOUBLE_EQ(p.shearModulusXY[0], 400.0);
    EXPECT_DOUBLE_EQ(p.shearModulusZX[0], 400.0);
    EXPECT_DOUBLE_EQ(p.tensileStrength[0], 0.1);
}

// A model that carries the backup's own name: its save used to open the model itself as
// the backup, emptying it before anything was written.
TEST_F(ModelFileSave, ModelNamedLikeTheBackupIsNeverItsOwnWorkFile) {
    std::string file = path("Quadrivel_Back.mtr");
    const std::string stored = storedModel("dam-with-results.mtr");
    putBytes(file, stored);
    ASSERT_TRUE(readModelFile(file.c_str()));
    ASSERT_TRUE(isSolutionAvailable());
    AnsweredMessageBoxes boxes;
    ASSERT_TRUE(saveModelToPath(file.c_str()));
    // The results behind the model sections came over whole.
    std::string saved = bytesOf(file);
    size_t results = (size_t)resultAreaStart(stored);
    ASSERT_EQ(saved.size(), stored.size());
    EXPECT_TRUE(saved.compare(results, std::string::npos, stored, results) == 0);
    EXPECT_EQ(titleIn(file), "Dam section, left bank");

    // A write that fails at 4,096 bytes leaves the model as it was.
    {
        FileSizeLimit limit(4096);
        EXPECT_FALSE(saveModelToPath(file.c_str()));
    }
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "File error in saving the data!");
    EXPECT_TRUE(bytesOf(file) == saved);
}

// Whatever an earlier save or someone else left under the backup's name is replaced by a
// new file, never written through: not a second name of the model, not a link elsewhere.
TEST_F(ModelFileSave, EarlierWorkFileIsReplacedNotWrittenThrough) {
    struct Earlier {
        const char* name;
        int (*make)(const std::string& model, const std::string& other, const std::string& backup);
    };
    const Earlier cases[] = {
        {"a second name of the model",
         [](const std::string& model, const std::string&, const std::string& backup) {
             return link(model.c_str(), backup.c_str());
         }},
        {"a link to another file",
         [](const std::string&, const std::string& other, const std::string& backup) {
             return symlink(other.c_str(), backup.c_str());
         }},
        {"a second name of another file",
         [](const std::string&, const std::string& other, const std::string& backup) {
             return link(other.c_str(), backup.c_str());
         }},
    };
    for (const Earlier& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = path("dam.mtr"), other = path("other.txt"), backup = path("Quadrivel_Back.mtr");
        unlink(backup.c_str());
        openStoredModel("dam.mtr", file);
        const std::string stored = bytesOf(file);
        putBytes(other, "Kept as it is.\n");
        ASSERT_EQ(c.make(file, other, backup), 0);
        AnsweredMessageBoxes boxes;
        {
            FileSizeLimit limit(4096);
            EXPECT_FALSE(saveModelToPath(file.c_str()));
        }
        EXPECT_TRUE(bytesOf(file) == stored);
        EXPECT_EQ(bytesOf(other), "Kept as it is.\n");
        ASSERT_TRUE(saveModelToPath(file.c_str()));
        EXPECT_EQ(bytesOf(other), "Kept as it is.\n");
        EXPECT_EQ(titleIn(file), "Dam section, right bank");
        EXPECT_EQ(boxes.boxes().size(), 1u);
    }
}

// A save gives the new file the old one's permissions whatever the umask says, and a
// model reached through symbolic links is saved beside their target, links kept.
TEST_F(ModelFileSave, PermissionsAndLinksAreKept) {
    struct Case {
        const char* name;
        mode_t mode, umask;
    };
    const Case cases[] = {
        {"private model under an open umask", 0600, 022},
        {"group-readable model under a closed umask", 0640, 077},
    };
    ASSERT_EQ(mkdir(path("models").c_str(), 0755), 0);
    std::string target = path("models/dam.mtr");
    // A chain of two links, the second relative to its own folder.
    ASSERT_EQ(symlink("dam.mtr", path("models/current.mtr").c_str()), 0);
    ASSERT_EQ(symlink(path("models/current.mtr").c_str(), path("link.mtr").c_str()), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openStoredModel("dam.mtr", target);
        ASSERT_EQ(chmod(target.c_str(), c.mode), 0);
        mode_t keptUmask = umask(c.umask);
        bool saved = saveModelToPath(path("link.mtr").c_str());
        umask(keptUmask);
        ASSERT_TRUE(saved);
        EXPECT_EQ(modeOf(target), c.mode);
        EXPECT_TRUE(isLink(path("link.mtr")));
        EXPECT_TRUE(isLink(path("models/current.mtr")));
        EXPECT_EQ(titleIn(target), "Dam section, right bank");
        EXPECT_FALSE(exists(path("Quadrivel_Back.mtr")));
        EXPECT_FALSE(exists(path("models/Quadrivel_Back.mtr")));
    }
}

// The data of the backup is on the disk before the exchange names it the model file,
// and the folder that holds the new name is synced after it.
TEST_F(ModelFileSave, SyncsTheWorkFileBeforeTheExchangeAndTheFolderAfter) {
    std::string file = path("dam.mtr");
    openStoredModel("dam.mtr", file);
    char real[4096];
    ASSERT_TRUE(realpath(folder.c_str(), real));
    syncedPaths.clear();
    ASSERT_TRUE(saveModelToPath(file.c_str()));
    ASSERT_EQ(syncedPaths.size(), 2u);
    EXPECT_EQ(syncedPaths[0].rfind(std::string(real) + "/Quadrivel_Back-", 0), 0u) << syncedPaths[0];
    EXPECT_EQ(syncedPaths[1], real);
}

}  // namespace
