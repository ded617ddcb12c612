// The hidden-node marks: a node of a displayed surface mesh that an element of another
// displayed mesh covers in front of it is hidden; the others stay visible.
#include <gtest/gtest.h>

#include "geometry/usage_marks.h"
#include "graphics/views/view_projection.h"
#include "tests/geometry/curve_fixture.h"
#include "tests/model/model_fixture.h"

namespace {

class VisibleNodes : public EmptyModel {
protected:
    void SetUp() override {
        EmptyModel::SetUp();
        saved_ = ViewState;
        setTenPixelPlanView();
    }
    void TearDown() override {
        ViewState = saved_;
        EmptyModel::TearDown();
    }
    static SurfaceMesh* shown(SurfaceMesh* surface) {
        surface->visible = surface->shown = 1;
        return surface;
    }
    ViewStateRecord saved_;
};

TEST_F(VisibleNodes, ANodeBehindAnotherMeshIsHidden) {
    Node* covered = node(1, 1, 0);
    Node* open = node(5, 5, 0);
    Node* side = node(5, 1, 0);
    shown(surfaceWith({element({covered, side, open}, nullptr)}));
    Node* front[4] = {node(0, 0, 1), node(2, 0, 1), node(2, 2, 1), node(0, 2, 1)};
    SurfaceMesh* lid = shown(surfaceWith({element({front[0], front[1], front[2], front[3]}, nullptr)}));
    Node* unused = node(9, 9, 0);
    markVisibleNodes();
    EXPECT_EQ(covered->visibleMark, 0);
    EXPECT_EQ(open->visibleMark, 1);
    EXPECT_EQ(side->visibleMark, 1);
    for (Node* n : front) EXPECT_EQ(n->visibleMark, 1);   // the mesh behind covers nothing in front of it
    EXPECT_EQ(unused->visibleMark, 0);                     // no displayed object uses it
    // With the lid hidden the node comes back.
    lid->shown = 0;
    markVisibleNodes();
    EXPECT_EQ(covered->visibleMark, 1);
}

}  // namespace
