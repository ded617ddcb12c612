#include "tests/support/print_dialogs.h"

#include "platform/device_contexts.h"
#include "platform/printing.h"
#include "shell/frame_window.h"
#include "tests/support/user_input.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPageSetupDialog>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

PageSetupAnswer::PageSetupAnswer(double marginInches, bool accept) : answered_(std::make_shared<bool>(false)) {
    std::shared_ptr<bool> answered = answered_;
    QTimer* timer = new QTimer(qApp);
    timer->setInterval(20);
    auto left = std::make_shared<int32_t>(20000);
    QObject::connect(timer, &QTimer::timeout, timer, [=]() {
        auto* dialog = qobject_cast<QPageSetupDialog*>(QApplication::activeModalWidget());
        *left -= 20;
        if (!dialog && *left > 0) return;
        timer->stop();
        timer->deleteLater();
        if (!dialog) return;
        if (auto* unit = dialog->findChild<QComboBox*>("unitCombo")) {
            for (int i = 0; i < unit->count(); ++i)
                if (unit->itemText(i).contains("(in)")) {
                    // As a choice from the list: the dialog follows the activation.
                    unit->setCurrentIndex(i);
                    emit unit->activated(i);
                }
        }
        for (const char* name : {"leftMargin", "topMargin", "rightMargin", "bottomMargin"})
            if (auto* box = dialog->findChild<QDoubleSpinBox*>(name)) box->setValue(marginInches);
        *answered = true;
        if (accept) dialog->accept();
        else dialog->reject();
    });
    timer->start();
}

PrintedPage rasterisePdfPage(const std::string& pdf, int32_t dotsPerInch) {
    PrintedPage page;
    std::string base = pdf + ".raster";
    std::string command = "pdftoppm -r " + std::to_string(dotsPerInch) + " -singlefile '" + pdf + "' '" + base + "'";
    if (std::system(command.c_str()) != 0) return page;
    std::ifstream in(base + ".ppm", std::ios::binary);
    std::string magic;
    int32_t maximum = 0;
    in >> magic >> page.width >> page.height >> maximum;
    in.get();
    if (magic != "P6" || maximum != 255 || page.width <= 0 || page.height <= 0) return PrintedPage{};
    page.rgb.resize((size_t)page.width * page.height * 3);
    in.read(reinterpret_cast<char*>(page.rgb.data()), (std::streamsize)page.rgb.size());
    if (!in) return PrintedPage{};
    return page;
}

bool printToPdfFromMenu(const std::string& pdf, const char* menuTitle, const char* itemText) {
    std::filesystem::remove(pdf);
    FileDialogTyping typing(pdf);
    if (!chooseMenuItemByClicks(mainFrameWindow, menuTitle, itemText)) return false;
    static std::string wanted;
    wanted = pdf;
    return pumpProgramUntil([] { return lastPrintedPdfPath() == wanted && std::filesystem::exists(wanted); }, 10000) &&
           typing.typed();
}

std::vector<std::string> printedWindowMisses(WindowRef window, const std::string& pdf, const char* menuTitle,
                                             const char* itemText) {
    return printedWindowMisses(window, pdf, [&] { return printToPdfFromMenu(pdf, menuTitle, itemText); });
}

bool printToPdfByClick(const std::string& pdf, WindowRef dialog, int16_t item) {
    std::filesystem::remove(pdf);
    FileDialogTyping typing(pdf);
    if (!clickDialogItem(dialog, item)) return false;
    static std::string wanted;
    wanted = pdf;
    return pumpProgramUntil([] { return lastPrintedPdfPath() == wanted && std::filesystem::exists(wanted); }, 10000) &&
           typing.typed();
}

std::vector<std::string> printedWindowMisses(WindowRef window, const std::string& pdf,
                                             const std::function<bool()>& print) {
    BitmapRef shown = window ? copyWindowImage(window) : nullptr;
    if (!shown) return {"the window gave no image"};
    const int32_t w = getBitmapWidth(shown), h = getBitmapHeight(shown), stride = getBitmapStride(shown);
    uint8_t* bits = copyBitmapBits(shown);
    std::vector<std::pair<int32_t, int32_t>> places;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint8_t* p = bits + (size_t)y * stride + (size_t)x * 4;
            if ((p[0] + p[1] + p[2]) / 3 < 60) places.emplace_back(x, y);
        }
    freeBitmapBits(bits);
    deleteGdiObject(shown);
    if (places.size() < 5) return {"the window shows nothing dark"};
    if (!print()) return {"no page was written to " + pdf};
    PrintedPage page = rasterisePdfPage(pdf, 150);
    if (page.width <= 0) return {"the page could not be read"};
    const double scale = printerPageScale(page.width, page.height, w, h);
    std::vector<std::string> misses;
    const size_t step = std::max<size_t>(1, places.size() / 40);
    for (size_t i = 0; i < places.size(); i += step) {
        const int32_t x = (int32_t)(page.width * 0.04 + (places[i].first + 0.5) * scale);
        const int32_t y = (int32_t)(page.height * 0.04 + (places[i].second + 0.5) * scale);
        if (!page.anyNear(x, y, 2, [](int r, int g, int b) { return r + g + b < 3 * 140; }))
            misses.push_back(std::to_string(places[i].first) + "," + std::to_string(places[i].second) + " at " +
                             std::to_string(x) + "," + std::to_string(y));
    }
    return misses;
}
