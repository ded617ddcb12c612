#include "model/working_plane_section.h"

#include "graphics/views/working_planes.h"
#include "model/geometry_section_reader.h"
#include "model/model_file_writer.h"
#include "model/project_queries.h"

#include <cstdlib>
#include <cstring>

bool writeWorkingPlaneSection() {
    int32_t rows = getModelDimension() < 3 ? 2 : 3;
    for (int16_t i = 0; i < workingPlanes.workingPlaneCount; ++i) {
        const WorkingPlane* plane = workingPlanes.WorkingPlaneTable[i];
        int32_t length = (int32_t)strnlen(plane->name, sizeof plane->name - 1) + 1;
        char name[sizeof plane->name] = {};
        std::memcpy(name, plane->name, (size_t)length - 1);
        if (!writeLongs(&length, 1) || !writeBytes(name, length)) return false;
        for (int32_t r = 0; r < rows; ++r)
            if (!writeDoubles(plane->axes[r], 3)) return false;
        for (int32_t r = 0; r < rows; ++r)
            if (!writeDoubles(plane->points[r], 3)) return false;
    }
    return true;
}

bool readWorkingPlaneSection(int32_t count) {
    if (count < 0 || count > workingPlaneCapacity) return false;
    int32_t rows = getModelDimension() < 3 ? 2 : 3;
    // Read whole before any plane is taken: a damaged record leaves the table as it was.
    WorkingPlane* read[workingPlaneCapacity] = {};
    bool sound = true;
    for (int32_t i = 0; i < count && sound; ++i) {
        read[i] = (WorkingPlane*)std::calloc(1, sizeof(WorkingPlane));
        WorkingPlane* plane = read[i];
        int32_t length = 0;
        sound = plane && readLongs(&length, 1) && length >= 1 && length <= (int32_t)sizeof plane->name &&
                readRawBytes(plane->name, length) && plane->name[length - 1] == 0;
        for (int32_t r = 0; r < rows && sound; ++r) sound = readReals(plane->axes[r], 3);
        for (int32_t r = 0; r < rows && sound; ++r) sound = readReals(plane->points[r], 3);
        if (plane) plane->position = i;
    }
    if (!sound) {
        for (WorkingPlane* plane : read) std::free(plane);
        return false;
    }
    for (WorkingPlane*& slot : workingPlanes.WorkingPlaneTable) {
        std::free(slot);
        slot = nullptr;
    }
    for (int32_t i = 0; i < count; ++i) workingPlanes.WorkingPlaneTable[i] = read[i];
    workingPlanes.workingPlaneCount = (int16_t)count;
    workingPlanes.currentWorkingPlane = nullptr;
    if (count > 0) rebuildPlaneMenu();
    return true;
}
