// The current model file as a file reference, and files made beside it.
#pragma once

#include "platform/file_references.h"

// The current model file; scratch and result files are made in its folder.
extern FileSpec currentModelFileSpec;

// Makes the file empty beside the current model; "File opening error 3!" and
// false, with no buffers left in out, when it cannot be created.
bool createFileBesideModel(const char* fileName, FileSpec* out);
