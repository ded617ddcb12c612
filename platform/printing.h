// Printing and page set-up: one page to the printer, or to a PDF file where the
// system has no printer.
#pragma once

#include "platform/device_contexts.h"
#include "platform/window_system.h"

#include <string>

void setPageSetupDefaults();
// True when the system offers at least one printer.
bool isPrinterAvailable();
// Prints the bitmap as one page, stretched with its proportions kept to fill the page
// inside a border of 4 % of its size. With a printer the print dialog chooses it;
// without one the save dialog asks for the PDF file. False when the user cancelled or
// nothing could be written (then with the program's notice).
bool printBitmapPage(WindowRef owner, BitmapRef bitmap);
// The file the last page went to when it went to a PDF file; empty otherwise.
const std::string& lastPrintedPdfPath();
