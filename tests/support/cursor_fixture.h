// A fixture for tests of pointer shapes: the cursors loaded, the arrow shown
// before and after each test, and the name of the shape shown now.
#pragma once

#include <gtest/gtest.h>

#include "platform/cursors.h"
#include "tests/support/test_support.h"

#include <string>

class CursorFixture : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        loadCursors();
        showArrowCursor();
    }
    void TearDown() override { showArrowCursor(); }
    std::string shown() { return cursorName(getShownCursor()); }
};
