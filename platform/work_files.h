// Work files that replace a file whole: written beside the file, synced, then renamed
// over it. A work file is made afresh under a name no other process holds, is never the
// file it replaces, keeps that file's permissions, and a symbolic link is saved through
// to its target.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Which file a work file is: its device and inode when it was made. Another program
// saving in the same folder never takes it, and nothing is renamed that is not it.
struct WorkFileMark {
    uint64_t device = 0, inode = 0;
};

// The file a save of path replaces: path itself, or the end of the chain of symbolic
// links that starts there.
std::string resolveSaveTarget(const char* path);

// True when the file exists and is marked read-only: no write permission for this
// process, or no write bit at all (a program of the administrator writes through those).
bool isMarkedReadOnly(const std::string& path);

// Creates a new work file in the folder of target, for reading and writing, named after
// `name` with this process and a random word put before its extension, made exclusively:
// no file or link already there is removed or written through. The work file takes the
// target's permission bits when the target exists. Null when it cannot be created;
// workPath and mark receive its path and identity when it can.
FILE* createWorkFile(const std::string& target, const char* name, std::string* workPath, WorkFileMark* mark);

// Syncs the closed work file to the disk, renames it over the target and syncs the
// folder so that the new name lasts; false, with the target untouched, when the data
// could not be synced, the name no longer is the file that was made, or the rename failed.
bool replaceWithWorkFile(const std::string& workPath, const WorkFileMark& mark, const std::string& target);

// Removes the work file, only while its name still is the file that was made.
void discardWorkFile(const std::string& workPath, const WorkFileMark& mark);
