// The current model file reference; scratch and result files go beside it.
#include "model/model_file_reference.h"

#include "platform/file_primitives.h"
#include "platform/notices.h"

FileSpec currentModelFileSpec = {};

bool createFileBesideModel(const char* fileName, FileSpec* out) {
    if (makeFileSpec(currentModelFileSpec, fileName, out) != 0 || createEmptyFile(*out) != 0) {
        releaseFileSpecBuffers(out);
        showNotice("File opening error 3!");
        return false;
    }
    return true;
}
