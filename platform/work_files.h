// Work files that replace a file whole: written beside the file, synced, then renamed
// over it. A work file is made afresh, is never the file it replaces, keeps that file's
// permissions, and a symbolic link is saved through to its target.
#pragma once

#include <cstdio>
#include <string>

// The file a save of path replaces: path itself, or the end of the chain of symbolic
// links that starts there.
std::string resolveSaveTarget(const char* path);

// Creates the work file `name` in the folder of target, for reading and writing, after
// removing an earlier file or link of that name; `otherName` is used instead when `name`
// is the target itself (the same name, or the same device and inode). The work file takes
// the target's permission bits when the target exists. Null when it cannot be created;
// workPath receives its path either way.
FILE* createWorkFile(const std::string& target, const char* name, const char* otherName, std::string* workPath);

// Syncs the closed work file to the disk, renames it over the target and syncs the
// folder so that the new name lasts; false, with the target untouched, when the data
// could not be synced or the rename failed.
bool replaceWithWorkFile(const std::string& workPath, const std::string& target);
