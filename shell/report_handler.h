// The program's handler of the reporting channel (platform/reporting.h).
#pragma once

#include "platform/reporting.h"

// Notices and questions as message boxes over the frame, log text into
// "LogFile.txt", progress on the Solution Status window, Stop from its buttons.
extern const ReportHandler programReportHandler;
