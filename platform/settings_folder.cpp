// Locating and creating the settings folder. Every file of the folder is
// reached through settingsFilePath.
#include "platform/settings_folder.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

namespace {

// Empty means not looked up yet. The first request fills it, and later changes of the environment
// go unnoticed until it is cleared.
std::string folder;

std::string findFolder() {
    const char* home = getenv("QUADRIVEL_HOME");
    // A variable set to an empty text counts as unset. This one is taken as it stands, with no
    // subfolder added.
    if (home && *home) return home;
    const char* config = getenv("XDG_CONFIG_HOME");
    if (config && *config) return std::string(config) + "/quadrivel";
    const char* user = getenv("HOME");
    return std::string(user && *user ? user : ".") + "/.config/quadrivel";
}

}  // namespace

const std::string& settingsFolderPath() {
    if (folder.empty()) folder = findFolder();
    return folder;
}

bool createSettingsFolder() {
    const std::string& path = settingsFolderPath();
    // Each prefix ending before a slash is made in turn, parents first: "/a/b" gives "/a", then
    // "/a/b". Starting at 1 skips the root.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/') continue;
        std::string part = path.substr(0, i);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    // mkdir also reports EEXIST for a plain file of that name, so the end result is checked to be
    // a folder.
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string settingsFilePath(const char* fileName) { return settingsFolderPath() + "/" + fileName; }

void forgetSettingsFolder() { folder.clear(); }
