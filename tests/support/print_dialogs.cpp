#include "tests/support/print_dialogs.h"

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

bool printToPdfFromMenu(const std::string& pdf) {
    std::filesystem::remove(pdf);
    FileDialogTyping typing(pdf);
    if (!chooseMenuItemByClicks(mainFrameWindow, "File", "Print")) return false;
    static std::string wanted;
    wanted = pdf;
    return pumpProgramUntil([] { return lastPrintedPdfPath() == wanted && std::filesystem::exists(wanted); }, 10000) &&
           typing.typed();
}
