// Printing and page set-up: one page to the printer, or to a PDF file where the
// system has no printer.
#pragma once

#include "platform/device_contexts.h"
#include "platform/window_system.h"

#include <string>

// Page set-up margins in thousandths of an inch: left, top, right, bottom.
struct PageMargins {
    int32_t left, top, right, bottom;
};

// Start-up: no margins, the default page.
void setPageSetupDefaults();
// File > "Page Setup...": the page set-up dialog on the kept page (size, orientation,
// margins); what it gives is used by the prints that follow. False on Cancel.
bool runPageSetup(WindowRef owner);
PageMargins pageSetupMargins();
// The printable rectangle in page units whose origin lies 4 % inside the page: each
// margin is counted in whole inches (750 thousandths print as none) times the dots per
// inch of its axis, less the printer's physical offset.
PixelRect computePrintableRect(const PageMargins& margins, int32_t dotsPerInchX, int32_t dotsPerInchY,
                               int32_t pageWidth, int32_t pageHeight, int32_t offsetX, int32_t offsetY);
// Printer pixels per picture pixel: the picture fills 92 % of the page, proportions kept.
double printerPageScale(int32_t pageWidth, int32_t pageHeight, int32_t pictureWidth, int32_t pictureHeight);
// True when the system offers at least one printer.
bool isPrinterAvailable();
// Prints the bitmap as one page, stretched with its proportions kept to fill the page
// inside a border of 4 % of its size. With a printer the print dialog chooses it;
// without one the save dialog asks for the PDF file. False when the user cancelled or
// nothing could be written (then with the program's notice). While the page is written
// the frame is disabled and a small panel offers to cancel the print; its button
// abandons the job (nothing is printed) and the frame is enabled again.
bool printBitmapPage(WindowRef owner, BitmapRef bitmap);
// Draws a picture of width by height view pixels `scale` times larger: a new bitmap the
// printer deletes; null when nothing could be drawn.
typedef BitmapRef (*ScaledPageDrawer)(double scale);
// The same page drawn anew at the printer's scale, which `printScale` holds while it is
// drawn, instead of a screen image stretched to it.
bool printRedrawnPage(WindowRef owner, int32_t width, int32_t height, ScaledPageDrawer draw);
// A new bitmap of what the window shows in its client area, its controls included; the
// caller deletes it. Null when the window shows nothing.
BitmapRef copyWindowImage(WindowRef window);
// The file the last page went to when it went to a PDF file; empty otherwise.
const std::string& lastPrintedPdfPath();
// The cancel panel of the print under way; null when none.
WindowRef printCancelPanel();
// Told of each print's cancel panel once it shows (the tests answer it).
typedef void (*PrintPanelObserver)(WindowRef panel);
void setPrintPanelObserver(PrintPanelObserver observer);
