// The section face table.
// LEAST: the section and iso-surface builders that fill and free the table arrive
// with the sections subsystem; until then only the orientation pass and tests use it.
#include "model/section_faces.h"

SectionFace** sectionFaceTable = nullptr;
int32_t sectionFaceCount = 0;
