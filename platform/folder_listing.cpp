// Folder searches by the start and end of the entries' names.
#include "platform/folder_listing.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace {

// The caller must make sure that name has enough letters from at on. The casts are needed because
// tolower is undefined for negative char values.
bool sameLetters(const std::string& name, size_t at, const char* part) {
    for (size_t k = 0; part[k]; ++k)
        if (std::tolower((unsigned char)name[at + k]) != std::tolower((unsigned char)part[k])) return false;
    return true;
}

}  // namespace

std::vector<std::string> listFolderEntries(const char* folder, const char* prefix, const char* suffix) {
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder && folder[0] ? folder : ".", error);
    if (error) return names;
    const size_t p = std::char_traits<char>::length(prefix), s = std::char_traits<char>::length(suffix);
    // A read error midway ends the loop without an exception, and the names found so far are
    // returned.
    for (auto it = entries; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        std::string name = it->path().filename().string();
        // The length test comes first: it keeps name.size() - s from wrapping below zero. It also
        // stops prefix and suffix from sharing letters, so "aba" does not match "ab" with "ba".
        if (name.size() < p + s || !sameLetters(name, 0, prefix) || !sameLetters(name, name.size() - s, suffix)) continue;
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}
