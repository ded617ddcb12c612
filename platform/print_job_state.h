// State of the print job that the drawing code reads.
#pragma once

// Printer pixels per screen pixel for the current job.
extern double printScale;
