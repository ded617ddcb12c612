// Printing. A page is a bitmap drawn by the program's own drawing code and handed to
// a QPrinter; with no printer installed the page becomes a PDF file.
#include "platform/printing.h"

#include "platform/drawing_surface.h"
#include "platform/file_references.h"
#include "platform/notices.h"
#include "platform/qt_bridge.h"

#include <algorithm>

#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

// The page keeps a border of 4 % of its size on each side, so 92 % of it is used.
constexpr double pageBorder = 0.04;

std::string pdfPath;

// The printer of the job: the one the print dialog chose, or a PDF writer to the file
// the save dialog named. False when the user cancelled.
bool choosePrinter(QPrinter& printer, WindowRef owner) {
    pdfPath.clear();
    if (isPrinterAvailable()) {
        QPrintDialog dialog(&printer, windowWidget(owner));
        return dialog.exec() == QDialog::Accepted;
    }
    std::string path = chooseFilePath(true, owner, "PDF files {*.pdf}\0*.pdf\0\0", "pdf", "untitled.pdf", 0);
    if (path.empty()) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path));
    pdfPath = path;
    return true;
}

}  // namespace

void setPageSetupDefaults() {}

bool isPrinterAvailable() { return !QPrinterInfo::availablePrinters().isEmpty(); }

const std::string& lastPrintedPdfPath() { return pdfPath; }

bool printBitmapPage(WindowRef owner, BitmapRef bitmap) {
    if (!bitmap || bitmap->kind != GdiObject::bitmap || bitmap->image.isNull()) return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageOrientation(bitmap->image.width() > bitmap->image.height() ? QPageLayout::Landscape
                                                                               : QPageLayout::Portrait);
    if (!choosePrinter(printer, owner)) return false;
    QPainter painter;
    if (!painter.begin(&printer)) {
        showNotice("The page could not be printed.");
        pdfPath.clear();
        return false;
    }
    QRect page = painter.viewport();
    double usable = 1.0 - 2 * pageBorder;
    double scale = std::min(page.width() * usable / bitmap->image.width(), page.height() * usable / bitmap->image.height());
    QRectF target(page.width() * pageBorder, page.height() * pageBorder, bitmap->image.width() * scale,
                  bitmap->image.height() * scale);
    painter.drawImage(target, bitmap->image);
    painter.end();
    return true;
}
