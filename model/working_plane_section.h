// The model file's working-plane section: per registered plane its name (int32 length
// with the zero, then the bytes) and, for the model's dimension D, D rows of axes and D
// rows of defining points in the file's reals. The count is summary word 20.
#pragma once

#include <cstdint>

bool writeWorkingPlaneSection();
// False, with nothing of the file kept, for a count or a name the table cannot hold.
bool readWorkingPlaneSection(int32_t count);
