// Answering the page set-up dialog as a user does, and reading a printed PDF page back
// as pixels (pdftoppm of poppler-utils, a test-only package).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

// A PDF page rasterised at the dots per inch given: width, height and grey levels (0 black),
// row by row; empty when the page cannot be read.
struct GreyPage {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> grey;
    int at(int32_t x, int32_t y) const {
        return x < 0 || y < 0 || x >= width || y >= height ? -1 : grey[(size_t)y * width + x];
    }
};
GreyPage rasterisePdfPage(const std::string& pdf, int32_t dotsPerInch);
