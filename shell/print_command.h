// File > Print: what the user sees, as one page.
#pragma once

// The picture of the System Equations window or the Element Stiffness tables while that
// view is the command at hand, else the model view's image; to the printer, or to a PDF
// file where there is none.
void printCommand();
