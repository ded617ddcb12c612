// Answering the page set-up dialog as a user does, and reading a printed PDF page back
// as pixels (pdftoppm of poppler-utils, a test-only package).
#pragma once

#include <cstdint>
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "platform/window_system.h"

// While one lives, the next page set-up dialog gets all four margins typed in inches
// (the unit chosen first) and is accepted, or cancelled.
class PageSetupAnswer {
public:
    explicit PageSetupAnswer(double marginInches, bool accept = true);
    bool answered() const { return *answered_; }

private:
    // Shared with the timer that may outlive the answer.
    std::shared_ptr<bool> answered_;
};

// A PDF page rasterised at the dots per inch given: width, height and the red, green and
// blue of each pixel, row by row; empty when the page cannot be read.
struct PrintedPage {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;
    bool inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // The grey level (0 black, 255 white); -1 off the page.
    int at(int32_t x, int32_t y) const {
        if (!inside(x, y)) return -1;
        const uint8_t* p = &rgb[((size_t)y * width + x) * 3];
        return (p[0] + p[1] + p[2]) / 3;
    }
    // True when a pixel within `reach` of (x, y) passes the test on its red, green, blue.
    template <class Test> bool anyNear(int32_t x, int32_t y, int32_t reach, Test test) const {
        for (int32_t dy = -reach; dy <= reach; ++dy)
            for (int32_t dx = -reach; dx <= reach; ++dx) {
                if (!inside(x + dx, y + dy)) continue;
                const uint8_t* p = &rgb[((size_t)(y + dy) * width + x + dx) * 3];
                if (test(p[0], p[1], p[2])) return true;
            }
        return false;
    }
};
PrintedPage rasterisePdfPage(const std::string& pdf, int32_t dotsPerInch);
// File > "Print" by clicks with the PDF file typed into the save dialog (no printer here);
// true when the page was written there. The titles are the English ones unless given.
bool printToPdfFromMenu(const std::string& pdf, const char* menuTitle = "File", const char* itemText = "Print");

// Prints the window by File > "Print" to `pdf` and looks on the page, where the 4 % corner and
// the printer's scale put them, for a sample of the window's dark pixels; returns the ones
// with no dark pixel within 2 of their place ("x,y at px,py"), or one line saying why the
// page could not be checked. Empty when the page shows what the window shows.
std::vector<std::string> printedWindowMisses(WindowRef window, const std::string& pdf, const char* menuTitle = "File",
                                             const char* itemText = "Print");
// The same with the page printed by `print` (true when it was written to `pdf`).
std::vector<std::string> printedWindowMisses(WindowRef window, const std::string& pdf,
                                             const std::function<bool()>& print);
// A click on the dialog's print button with the PDF file typed into the save dialog; true
// when the page was written there.
bool printToPdfByClick(const std::string& pdf, WindowRef dialog, int16_t item);
