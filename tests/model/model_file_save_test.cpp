// Saving a model file: the backup work file is made afresh beside the model's real
// file and is never that file; a save that fails half way leaves the model file as it
// was; a save keeps the file's permissions and symbolic links, and syncs the work file
// before the exchange and the folder after it.
#include "tests/model/model_file_fixture.h"

#include "tests/support/file_size_limit.h"
#include "tests/support/test_support.h"

#include "model/model_file_layout.h"
#include "model/model_tables.h"
#include "results/deformed_shape.h"

#include <dlfcn.h>
#include <sys/stat.h>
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

    // A backup that cannot be created at all: a folder holds its name.
    unlink(path("Quadrivel_Back.mtr").c_str());
    ASSERT_EQ(mkdir(path("Quadrivel_Back.mtr").c_str(), 0755), 0);
    EXPECT_FALSE(saveModelToPath(file.c_str()));
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[1].text, "Failure while creating the temporary file!");
    EXPECT_EQ(bytesOf(file), saved);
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
    const std::vector<std::string> expected = {std::string(real) + "/Quadrivel_Back.mtr", real};
    EXPECT_EQ(syncedPaths, expected);
}

}  // namespace
