// Shared test helpers.
#include "tests/support/test_support.h"

#include "greenhouse/greenhouse_setup_dialog.h"
#include "platform/dialog_templates.h"
#include "platform/settings_folder.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
// Gives a test process a private settings folder and lets it wait without hanging. Message boxes
// are answered through a function registered with the window layer, which finds its data in the
// file-wide recorded and currentAnswer. The pump functions work the queue one message at a time
// through pumpOnce(). freshFolder() builds on testSettingsFolder(), whose first call settles the
// folder for the whole process.
std::vector<RecordedBox> recorded;
int32_t currentAnswer = answerOk;

// The answer is read when a box is shown, so setAnswer() changes it for the boxes that follow and
// leaves earlier records alone.
int32_t recordBox(const char* text, const char* title, uint32_t flags) {
    recorded.push_back(RecordedBox{text, title, flags});
    return currentAnswer;
}
}  // namespace

const std::string& testSettingsFolder() {
    static std::string folder;
    if (folder.empty()) {
        // A death test's child process shares its parent's folder.
        const char* inherited = getenv("QUADRIVEL_TEST_FOLDER");
        if (inherited && *inherited) {
            folder = inherited;
            setenv("QUADRIVEL_HOME", folder.c_str(), 1);
            forgetSettingsFolder();
            return folder;
        }
        char pattern[] = "/tmp/quadrivel-test-XXXXXX";
        const char* made = mkdtemp(pattern);
        // Without a folder of its own the process works in /tmp itself, which main() leaves in
        // place because the name lacks its prefix.
        folder = made ? made : "/tmp";
        setenv("QUADRIVEL_HOME", folder.c_str(), 1);
        setenv("QUADRIVEL_TEST_FOLDER", folder.c_str(), 1);
        forgetSettingsFolder();
    }
    return folder;
}

bool isDisplayNamed() {
    const char* display = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    return (display && *display) || (wayland && *wayland);
}

// Test processes start their window-system connections one at a time: a burst of
// simultaneous connections can be turned away by the shared test display.
bool ensureWindowSystem() {
    if (isWindowSystemReady()) return true;
    const char* display = getenv("DISPLAY");
    std::string lockPath = std::string("/tmp/quadrivel-display") + (display ? display : "") + ".lock";
    int lock = open(lockPath.c_str(), O_CREAT | O_RDWR, 0666);
    // The kernel drops the lock when its holder ends, so a crashed test does not block the rest.
    // If the lock file cannot be opened, the connection is tried without waiting.
    if (lock >= 0) flock(lock, LOCK_EX);
    bool ready = initWindowSystem();
    if (lock >= 0) {
        flock(lock, LOCK_UN);
        close(lock);
    }
    return ready;
}

ClosedStartupProjectDialog::ClosedStartupProjectDialog() {
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number == greenhouseNewProjectTemplate) sendMessage(dialog, msgClose, 0, 0);
    });
}

ClosedStartupProjectDialog::~ClosedStartupProjectDialog() { setModalDialogObserver(nullptr); }

// The records and the answer are shared by all objects of this class, so a new one empties the
// list and a second must not live beside it.
AnsweredMessageBoxes::AnsweredMessageBoxes(int32_t answer) {
    recorded.clear();
    currentAnswer = answer;
    setMessageBoxResponder(recordBox);
}
AnsweredMessageBoxes::~AnsweredMessageBoxes() { setMessageBoxResponder(nullptr); }
const std::vector<RecordedBox>& AnsweredMessageBoxes::boxes() const { return recorded; }
void AnsweredMessageBoxes::setAnswer(int32_t answer) { currentAnswer = answer; }

static void pumpOnce() {
    MessageRecord record;
    if (peekMessage(&record, true)) {
        translateMessage(&record);
        dispatchMessage(&record);
    } else {
        waitForWindowSystemEvents(5);
    }
}

struct Watchdog::State {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::thread thread;
};

Watchdog::Watchdog(int seconds, std::string what) : state(new State) {
    State* s = state;
    s->thread = std::thread([s, seconds, what] {
        std::unique_lock<std::mutex> lock(s->mutex);
        // The flag is tested as well as the signal, so a finish that comes before the wait starts
        // is not missed.
        if (s->done.wait_for(lock, std::chrono::seconds(seconds), [s] { return s->finished; })) return;
        std::fprintf(stderr, "Failure: %s did not finish within %d s\n", what.c_str(), seconds);
        std::fflush(stderr);
        // _Exit() runs no destructors or exit handlers, which could wait on the very thing that
        // hangs.
        std::_Exit(1);
    });
}

Watchdog::~Watchdog() {
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->finished = true;
    }
    state->done.notify_all();
    // The thread uses the state until it returns, so it must be joined before the delete.
    state->thread.join();
    delete state;
}

void pumpFor(int milliseconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // At least once: on a loaded machine the time can be up before the first look.
    do pumpOnce();
    while (std::chrono::steady_clock::now() < end);
}

// The condition is a plain function that cannot capture, so callers hand it data through statics.
// A condition that turns true in the last pump still counts.
bool pumpUntil(bool (*condition)(), int milliseconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!condition() && std::chrono::steady_clock::now() < end) pumpOnce();
    return condition();
}

std::string testArtifactPath(const char* name) {
    std::string folder = QUADRIVEL_ARTIFACTS;
    mkdir(folder.c_str(), 0755);
    return folder + "/" + name;
}

std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string freshFolder(const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(testSettingsFolder()) / name;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder, ignored);
    return folder.string();
}
