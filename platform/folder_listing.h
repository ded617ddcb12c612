// The entries of one folder whose names begin and end as asked, as a wildcard search
// of the window system finds them ("SectionLib*", "*.txt").
#pragma once

#include <string>
#include <vector>

// Names (not paths) of the folder's entries, files and folders alike, whose names begin
// with prefix and end with suffix, letters compared without regard to case; in name
// order, so that every search gives the same list. Empty when the folder cannot be read.
std::vector<std::string> listFolderEntries(const char* folder, const char* prefix, const char* suffix);
