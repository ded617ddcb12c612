// The region tool's fixture for window tests: a new model in the running program, a
// model of curves built, framed in the view, and a region command of the Mesh menu chosen.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "graphics/rendering/model_drawing.h"
#include "graphics/views/view_navigation.h"
#include "mesh/mesh_menus.h"
#include "mesh/mesh_regions.h"
#include "model/model_change_record.h"
#include "model/model_tables.h"
#include "platform/window_system.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "tests/graphics/view_fixture.h"
#include "tests/mesh/region_model_fixture.h"
#include "tests/support/user_input.h"

inline PixelPoint pixelOf(double x, double y) {
    double p[3] = {x, y, 0};
    int32_t w[2];
    projectPointToWindow(p, w);
    return PixelPoint{w[0], w[1]};
}

class RegionTool : public NewModelView {
protected:
    // Quitting leaves the current command first, as the frame's close does: the panel
    // closes and the region tool frees the regions, which point into this model's curves.
    // Otherwise the next test in this process finds the tool still current and its stale
    // regions never rebuilt.
    // A change still kept is forgotten too: the records only it holds would otherwise be
    // reported by the leak checker when the process ends.
    void TearDown() override {
        if (mainFrameWindow) leaveCurrentCommand(commandQuit);
        forgetModelChange();
        NewModelView::TearDown();
    }
    static ColorRef windowPixel(PixelPoint p) { return windowPicture(currentViewWindow).at(p.x, p.y); }
    // The plate with a hole framed in the view, and Mesh > "Auto Mesh (Surface)" chosen:
    // the region tool offers the plate's region and the hole's.
    static void openRegionToolOnPlateWithHole() { openRegionToolOn([] { regionmodel::plateWithHole(); }, 2); }
    // The model built and framed, and the region command chosen from the Mesh menu.
    static void openRegionToolOn(void (*build)(), size_t regions, const char* command = "Auto Mesh (Surface)") {
        build();
        zoomToFitCommand();
        redrawGraphicView(0, true, true);
        pumpFor(100);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Mesh", command));
        pumpFor(100);
        ASSERT_EQ(toolState[wordCurrentTool], toolSelectRegionBoundary);
        ASSERT_EQ(meshRegionList.size(), regions);
    }
};

// Twice the signed area of each element of the surface mesh, by the shoelace formula of
// its corners in the plane of coordinates a and b.
inline std::vector<double> twiceElementAreas(const SurfaceMesh* surface, int a = 0, int b = 1) {
    std::vector<double> twice(surface->elementCount, 0.0);
    for (int32_t e = 0; e < surface->elementCount; ++e) {
        const Element* element = surface->elements[e];
        for (int32_t k = 0; k < element->nodeCount; ++k) {
            const double* p = element->nodes[k]->coordinates;
            const double* q = element->nodes[(k + 1) % element->nodeCount]->coordinates;
            twice[e] += p[a] * q[b] - q[a] * p[b];
        }
    }
    return twice;
}

// Area of the surface mesh in the XY plane, every element counter-clockwise.
inline double meshArea(const SurfaceMesh* surface) {
    double area = 0;
    std::vector<double> twice = twiceElementAreas(surface);
    for (size_t e = 0; e < twice.size(); ++e) {
        EXPECT_GT(twice[e], 0) << "element " << e << " inverted";
        area += twice[e] / 2;
    }
    return area;
}
