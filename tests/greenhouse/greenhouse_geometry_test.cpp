// The frames of single-span houses against their closed forms: curve counts, roof arcs
// through eave and crest at the roof radius, walls from foot to eave, purlins along the
// house at fixed height.
#include <gtest/gtest.h>

#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "geometry/geometry_kinds.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "shell/fresh_model.h"

#include <cmath>

namespace {

struct House {
    const char* what;
    double base, crest, side, top, radius, interval;
    int16_t rafters, sidePurlins, archPurlins;
};

const double* at(const ModelPoint* p) { return p->coordinates; }

TEST(GreenhouseGeometry, SingleSpanHousesMeetTheirClosedForms) {
    const House houses[] = {
        {"the new simple arch", 6.0, 5.4, 1.5, 3.3, 3.0, 1.0, 11, 1, 3},
        {"base as wide as the crest", 5.4, 5.4, 1.5, 3.3, 3.0, 0.8, 6, 2, 2},
        {"a wide tall house", 8.0, 7.0, 2.0, 4.0, 4.5, 1.25, 9, 0, 1},
    };
    for (const House& h : houses) {
        SCOPED_TRACE(h.what);
        startFreshModel();
        resetGreenhouseDefinition();
        houseSetup.houseVariant = 0, houseSetup.spanCount = 1, houseSetup.lengthUnit = 0, houseSetup.sectionUnit = 2;
        simpleArchHouse = 1;
        GreenhouseDefinition& d = greenhouseDefinition;
        d.baseWidth = h.base, d.crestWidth = h.crest, d.sideHeight = h.side, d.crestHeight = h.top;
        d.roofArcRadius = h.radius, d.rafterInterval = h.interval, d.rafterCount = h.rafters;
        d.sidePurlinsPerSide = h.sidePurlins, d.archPurlinsPerSide = h.archPurlins;
        regenerateGreenhouseModel(4);
        const GreenhouseFrameLists& f = greenhouseFrames;
        // Four members a frame; side purlins and the eave purlin per side; the arch purlins
        // per side; the crest purlin.
        EXPECT_EQ(modelTables.curveCount, 4 * h.rafters + 2 * (h.sidePurlins + 1) + 2 * h.archPurlins + 1);
        ASSERT_EQ(f.frameCount, h.rafters);
        for (int16_t i = 0; i < f.frameCount; ++i) {
            const double z = i * h.interval;
            for (int16_t list : {leftRoofList, rightRoofList}) {
                const Curve* roof = f.frameMembers[list][i];
                ASSERT_EQ(roof->kind, curveAcuteArc);
                const double* c = roof->controlPoints[0];
                const double sign = list == leftRoofList ? -1 : 1;
                const double* eave = at(roof->endPoints[0]);
                const double* crest = at(roof->endPoints[1]);
                EXPECT_NEAR(eave[0], sign * h.crest / 2, 1e-12);
                EXPECT_NEAR(eave[1], h.side, 1e-12);
                EXPECT_NEAR(crest[0], 0.0, 1e-12);
                EXPECT_NEAR(crest[1], h.top, 1e-12);
                EXPECT_NEAR(std::hypot(eave[0] - c[0], eave[1] - c[1]), h.radius, 1e-12);
                EXPECT_NEAR(std::hypot(crest[0] - c[0], crest[1] - c[1]), h.radius, 1e-12);
                EXPECT_NEAR(eave[2], z, 1e-12);
            }
            for (int16_t list : {leftWallList, rightWallList}) {
                const Curve* wall = f.frameMembers[list][i];
                const double sign = list == leftWallList ? -1 : 1;
                EXPECT_NEAR(at(wall->endPoints[0])[0], sign * h.base / 2, 1e-12);
                EXPECT_NEAR(at(wall->endPoints[0])[1], 0.0, 1e-12);
                EXPECT_NEAR(at(wall->endPoints[1])[0], sign * h.crest / 2, 1e-12);
                EXPECT_NEAR(at(wall->endPoints[1])[1], h.side, 1e-12);
            }
        }
        // Every purlin runs from the first frame to the last at one x and y.
        const double last = (h.rafters - 1) * h.interval;
        for (int16_t list = 0; list < f.memberListCount; ++list)
            for (int16_t j = 0; j < f.longitudinalMemberCounts[list]; ++j) {
                const Curve* p = f.longitudinalMembers[list][j];
                const double *a = at(p->endPoints[0]), *b = at(p->endPoints[1]);
                EXPECT_NEAR(a[2], 0.0, 1e-12);
                EXPECT_NEAR(b[2], last, 1e-12);
                EXPECT_NEAR(a[0], b[0], 1e-12);
                EXPECT_NEAR(a[1], b[1], 1e-12);
            }
    }
    startFreshModel();
    resetGreenhouseDefinition();
}

}  // namespace
