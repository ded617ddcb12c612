// View requests: what the subsystems below the views ask reaches the handler the
// views installed, with its arguments; without handlers nothing is drawn; and the
// program's start-up installs the shell's handlers, which draw no view while none
// is open.
#include <gtest/gtest.h>

#include "graphics/rendering/model_drawing.h"
#include "session/view_requests.h"
#include "shell/main_view_image.h"
#include "tests/graphics/view_fixture.h"

#include <string>
#include <vector>

namespace {

// One redraw request as the recording handler received it. Memberwise equality lets a test compare
// the whole recorded sequence with an expected vector, so a lost, doubled or reordered request
// fails as surely as a wrong argument.
struct Request {
    ViewRedraw what;
    int16_t kind;
    bool updateScrollRange, rebuild;
    bool operator==(const Request& o) const {
        return what == o.what && kind == o.kind && updateScrollRange == o.updateScrollRange && rebuild == o.rebuild;
    }
};
std::vector<Request> requests;
int presents = 0, refreshes = 0;

void recordRedraw(ViewRedraw what, int16_t kind, bool updateScrollRange, bool rebuild) {
    requests.push_back({what, kind, updateScrollRange, rebuild});
}
// Answers true because presentMainViewImage() gives false without a handler; the caller can thus
// tell that this answer was passed back.
bool recordPresent() {
    ++presents;
    return true;
}
void recordRefresh() { ++refreshes; }

// Kept at namespace scope because the observer is a plain function pointer and can carry no state.
// ViewRequests::SetUp does not clear it, so whoever sets the observer clears the list first.
std::vector<std::string> routes;
void recordRoute(const char* renderer) { routes.push_back(renderer); }

class ViewRequests : public testing::Test {
protected:
    // Resets the records only. A test that needs handlers other than the program's installs them
    // itself.
    void SetUp() override {
        requests.clear();
        presents = refreshes = 0;
    }
    // The program's handlers come back for the tests that follow.
    void TearDown() override { installMainViewHandlers(); }
};

TEST_F(ViewRequests, RequestsReachTheInstalledHandlerAsAsked) {
    installViewRequestHandlers(ViewRequestHandlers{
        .redraw = recordRedraw, .presentMainViewImage = recordPresent, .refreshMainView = recordRefresh});
    // The two flags are opposite here and swapped in the next call, so exchanging them on the way
    // to the handler would show.
    requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true);
    requestRedraw(viewRedrawGraphic, redrawKindCurrentDisplay, true, false);
    // With only the view named, the request arrives as redrawKindRenderStyle with both flags
    // false, as the last three expected rows state.
    requestRedraw(viewRedrawModel);
    requestRedraw(viewRedrawResults);
    requestRedraw(viewRedrawLoadCases);
    EXPECT_EQ(requests, (std::vector<Request>{{viewRedrawGraphic, redrawKindRenderStyle, false, true},
                                              {viewRedrawGraphic, redrawKindCurrentDisplay, true, false},
                                              {viewRedrawModel, redrawKindRenderStyle, false, false},
                                              {viewRedrawResults, redrawKindRenderStyle, false, false},
                                              {viewRedrawLoadCases, redrawKindRenderStyle, false, false}}));
    EXPECT_TRUE(presentMainViewImage());
    refreshMainView();
    EXPECT_EQ(presents, 1);
    EXPECT_EQ(refreshes, 1);
    // The handlers left out answer as a program without views.
    EXPECT_TRUE(snapshotMainViewImage(false));
    // These calls return nothing to compare; the test only requires that they come back with no
    // handler installed.
    copyDcToMainViewWindow(nullptr);
    drawMainViewFromSnapshot();
    discardViewSnapshot();
}

TEST_F(ViewRequests, WithoutHandlersNothingIsDrawn) {
    installViewRequestHandlers(ViewRequestHandlers{});
    requestRedraw(viewRedrawGraphic, redrawKindAsEntered, true, true);
    refreshMainView();
    EXPECT_FALSE(presentMainViewImage());
    EXPECT_TRUE(snapshotMainViewImage(true));
    EXPECT_TRUE(requests.empty());
}

// The graphic view's redraw chooses no renderer while no main view is open.
TEST_F(ViewRequests, TheProgramsHandlerDrawsNoViewWhileNoneIsOpen) {
    // The empty route list below means something only if no view was left open by an earlier test.
    ASSERT_EQ(currentViewWindow, nullptr);
    routes.clear();
    redrawRouteObserver = recordRoute;
    requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, true, true);
    requestRedraw(viewRedrawModel);
    // Reset before the checks, since this fixture's TearDown leaves the observer alone.
    redrawRouteObserver = nullptr;
    EXPECT_TRUE(routes.empty());
    EXPECT_FALSE(presentMainViewImage());
}

// In the running program a request draws what the views' own entry points draw.
class ViewRequestsInTheProgram : public ViewFixture {
protected:
    const char* startedModel() const override { return "drawing.mtr"; }
    // Drops the observer before the base class tears down, so nothing done there is recorded, even
    // after a test that stopped early.
    void TearDown() override {
        redrawRouteObserver = nullptr;
        ViewFixture::TearDown();
    }
    // Returns a copy of the list, because the next call clears the shared one. The parameter is a
    // plain function pointer, so only lambdas without captures fit.
    static std::vector<std::string> routesOf(void (*redraw)()) {
        routes.clear();
        redrawRouteObserver = recordRoute;
        redraw();
        redrawRouteObserver = nullptr;
        return routes;
    }
};

TEST_F(ViewRequestsInTheProgram, ARequestDrawsAsTheViewsEntryPointDoes) {
    const std::vector<std::string> direct = routesOf([] { redrawGraphicView(0, true, true); });
    // Without this, two empty route lists would compare equal and prove nothing.
    ASSERT_FALSE(direct.empty());
    const Picture drawn = capture("view-request-direct.png");
    ASSERT_GT(drawn.pixelsFarFrom(Picture{}, rgbColor(255, 255, 255)), 0);   // the model is drawn
    EXPECT_EQ(routesOf([] { requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, true, true); }), direct);
    const Picture requested = capture("view-request-asked.png");
    // Compared in both directions, so the result does not hang on which picture the comparison
    // starts from.
    EXPECT_EQ(requested.pixelsFarFrom(drawn, rgbColor(255, 255, 255)), 0);
    EXPECT_EQ(drawn.pixelsFarFrom(requested, rgbColor(255, 255, 255)), 0);

    // The model view is compared by its pictures alone; no routes are recorded for it.
    redrawModelView();
    const Picture model = capture("view-request-model-direct.png");
    requestRedraw(viewRedrawModel);
    const Picture modelRequested = capture("view-request-model-asked.png");
    EXPECT_EQ(modelRequested.pixelsFarFrom(model, rgbColor(255, 255, 255)), 0);
    EXPECT_EQ(model.pixelsFarFrom(modelRequested, rgbColor(255, 255, 255)), 0);
}

}  // namespace
