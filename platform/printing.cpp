// Printing. A page is a bitmap drawn by the program's own drawing code and handed to
// a QPrinter; with no printer installed the page becomes a PDF file. The page set-up
// dialog keeps the page and its margins for the prints that follow.
#include "platform/printing.h"

#include "platform/dialog_item_count.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_surface.h"
#include "platform/file_references.h"
#include "platform/font_cache.h"
#include "platform/notices.h"
#include "platform/print_job_state.h"
#include "platform/qt_bridge.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

namespace {

// The page keeps a border of 4 % of its size on each side, so 92 % of it is used.
constexpr double pageBorder = 0.04, pageUsed = 0.92;
// The picture goes to the printer in bands, the cancel panel heard between them.
constexpr int32_t printBands = 64;
constexpr uint16_t printCancelTemplate = 939;
constexpr int16_t cancelHeadline = 9999, cancelButton = 2;

const DialogItemTemplate cancelItems[] = {
    {cancelHeadline, itemStaticText, "Printing...", 10, 8, 120, 12, 0},
    {cancelButton, itemPushButton, "Cancel", 45, 26, 50, 14, 0},
};
const DialogTemplate cancelTemplates[] = {{printCancelTemplate, "Print", 140, 48, DIALOG_ITEMS(cancelItems), nullptr}};
DialogTemplateTable cancelTemplateTable(cancelTemplates, 1);

// The printing unit: the page the set-up dialog gave, the job's cancel panel.
struct PrintingState {
    bool pageChosen = false;
    QPageLayout pageLayout;
    PageMargins margins{0, 0, 0, 0};
    std::string pdfPath;
    WindowRef cancelPanel = nullptr;
    bool cancelled = false;
    PrintPanelObserver panelObserver = nullptr;
} printing;

intptr_t cancelPanelProc(WindowRef panel, uint32_t message, uintptr_t, intptr_t) {
    switch (message) {
    case msgInitDialog: applyHeadlineFont(panel); return 1;
    case msgCommand:
        printing.cancelled = true;
        return 1;
    default: return 0;
    }
}

// The panel's messages while the page is written; false once the user cancelled.
bool keepPrinting() {
    MessageRecord record;
    while (!printing.cancelled && peekMessage(&record, true)) {
        translateMessage(&record);
        dispatchMessage(&record);
    }
    return !printing.cancelled;
}

// The printer of the job: the one the print dialog chose, or a PDF writer to the file
// the save dialog named. False when the user cancelled.
bool choosePrinter(QPrinter& printer, WindowRef owner) {
    printing.pdfPath.clear();
    if (isPrinterAvailable()) {
        QPrintDialog dialog(&printer, windowWidget(owner));
        return dialog.exec() == QDialog::Accepted;
    }
    std::string path = chooseFilePath(true, owner, "PDF files {*.pdf}\0*.pdf\0\0", "pdf", "untitled.pdf", 0);
    if (path.empty()) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path));
    printing.pdfPath = path;
    return true;
}

int32_t thousandths(double inches) { return (int32_t)(inches * 1000.0 + 0.5); }

}  // namespace

void setPageSetupDefaults() {
    printing.pageChosen = false;
    printing.margins = PageMargins{0, 0, 0, 0};
}

bool runPageSetup(WindowRef owner) {
    QPrinter printer(QPrinter::HighResolution);
    if (!isPrinterAvailable()) printer.setOutputFormat(QPrinter::PdfFormat);
    if (printing.pageChosen) printer.setPageLayout(printing.pageLayout);
    QPageSetupDialog dialog(&printer, windowWidget(owner));
    if (dialog.exec() != QDialog::Accepted) return false;
    printing.pageLayout = printer.pageLayout();
    printing.pageChosen = true;
    QMarginsF inches = printing.pageLayout.margins(QPageLayout::Inch);
    printing.margins = PageMargins{thousandths(inches.left()), thousandths(inches.top()), thousandths(inches.right()),
                                   thousandths(inches.bottom())};
    return true;
}

PageMargins pageSetupMargins() { return printing.margins; }

PixelRect computePrintableRect(const PageMargins& m, int32_t dotsPerInchX, int32_t dotsPerInchY, int32_t pageWidth,
                               int32_t pageHeight, int32_t offsetX, int32_t offsetY) {
    // Whole inches only, as the page set-up has always counted them.
    return PixelRect{m.left / 1000 * dotsPerInchX - offsetX, m.top / 1000 * dotsPerInchY - offsetY,
                     pageWidth - m.right / 1000 * dotsPerInchX - offsetX,
                     pageHeight - m.bottom / 1000 * dotsPerInchY - offsetY};
}

double printerPageScale(int32_t pageWidth, int32_t pageHeight, int32_t pictureWidth, int32_t pictureHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0) return 0.0;
    int32_t usableWidth = (int32_t)(pageWidth * pageUsed), usableHeight = (int32_t)(pageHeight * pageUsed);
    return std::min((double)usableWidth / pictureWidth, (double)usableHeight / pictureHeight);
}

BitmapRef copyWindowImage(WindowRef window) {
    QWidget* widget = windowWidget(window);
    if (!widget || widget->width() <= 0 || widget->height() <= 0) return nullptr;
    BitmapRef bitmap = createCompatibleBitmap(nullptr, widget->width(), widget->height());
    if (!bitmap) return nullptr;
    bitmap->image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return bitmap;
}

bool isPrinterAvailable() { return !QPrinterInfo::availablePrinters().isEmpty(); }

const std::string& lastPrintedPdfPath() { return printing.pdfPath; }

WindowRef printCancelPanel() { return printing.cancelPanel; }

void setPrintPanelObserver(PrintPanelObserver observer) { printing.panelObserver = observer; }

namespace {

// A redrawn page is drawn at the printer's scale, but never larger than this many
// pixels: past it the drawing is stretched the rest of the way.
constexpr double largestPagePixels = 40e6;
// A PDF page is written at this resolution: the redrawn picture stays a few million pixels.
constexpr int32_t pdfDotsPerInch = 300;

// One page: the image stretched to fill it, or drawn anew at its scale.
bool printPage(WindowRef owner, const QImage* screenImage, int32_t width, int32_t height, ScaledPageDrawer draw) {
    if (width <= 0 || height <= 0) return false;
    QPrinter printer(QPrinter::HighResolution);
    if (printing.pageChosen) printer.setPageLayout(printing.pageLayout);
    else printer.setPageOrientation(width > height ? QPageLayout::Landscape : QPageLayout::Portrait);
    // The whole sheet is the page: the margins clip the picture, they do not move it.
    printer.setFullPage(true);
    if (!choosePrinter(printer, owner)) return false;
    if (printer.outputFormat() == QPrinter::PdfFormat) printer.setResolution(pdfDotsPerInch);
    QPainter painter;
    if (!painter.begin(&printer)) {
        showNotice("The page could not be printed.");
        printing.pdfPath.clear();
        return false;
    }
    QRect page = painter.viewport();
    double scale = printerPageScale(page.width(), page.height(), width, height);
    painter.translate((int32_t)(page.width() * pageBorder), (int32_t)(page.height() * pageBorder));
    PixelRect clip = computePrintableRect(printing.margins, printer.resolution(), printer.resolution(), page.width(),
                                          page.height(), 0, 0);
    painter.setClipRect(QRect(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top));

    // The frame waits while the job runs; the panel's button abandons it.
    enableWindow(owner, false);
    printing.cancelled = false;
    printing.cancelPanel = createDialogFromTemplate(printCancelTemplate, owner, cancelPanelProc);
    if (printing.cancelPanel) showWindow(printing.cancelPanel, showNormal);
    if (printing.panelObserver && printing.cancelPanel) printing.panelObserver(printing.cancelPanel);
    bool whole = keepPrinting();
    BitmapRef drawn = nullptr;
    const QImage* image = screenImage;
    if (whole && draw) {
        const double drawScale = std::min(scale, std::sqrt(largestPagePixels / ((double)width * height)));
        const double kept = printScale;
        printScale = drawScale;
        drawn = draw(drawScale);
        printScale = kept;
        if (drawn && drawn->kind == GdiObject::bitmap && !drawn->image.isNull()) image = &drawn->image;
    }
    if (whole && (!image || image->isNull())) {
        showNotice("The page could not be printed.");
        whole = false;
    }
    // The picture's pixels are the page's at the redrawn scale; a screen image is stretched.
    const double stretch = image ? scale * width / image->width() : 0;
    for (int32_t band = 0; band < printBands && whole && (whole = keepPrinting()); ++band) {
        int32_t top = image->height() * band / printBands, bottom = image->height() * (band + 1) / printBands;
        if (bottom <= top) continue;
        QRectF target(0, top * stretch, image->width() * stretch, (bottom - top) * stretch);
        painter.drawImage(target, *image, QRectF(0, top, image->width(), bottom - top));
    }
    painter.end();
    if (drawn) deleteGdiObject(drawn);
    if (printing.cancelPanel) destroyWindow(printing.cancelPanel);
    printing.cancelPanel = nullptr;
    enableWindow(owner, true);
    if (whole) return true;
    // An abandoned job leaves no page behind.
    if (!printing.pdfPath.empty()) std::remove(printing.pdfPath.c_str());
    printing.pdfPath.clear();
    return false;
}

}  // namespace

bool printBitmapPage(WindowRef owner, BitmapRef bitmap) {
    if (!bitmap || bitmap->kind != GdiObject::bitmap || bitmap->image.isNull()) return false;
    return printPage(owner, &bitmap->image, bitmap->image.width(), bitmap->image.height(), nullptr);
}

bool printRedrawnPage(WindowRef owner, int32_t width, int32_t height, ScaledPageDrawer draw) {
    return draw && printPage(owner, nullptr, width, height, draw);
}
