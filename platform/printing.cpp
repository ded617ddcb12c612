// Printing. Page set-up keeps its defaults until a print job asks.
#include "platform/printing.h"

void setPageSetupDefaults() {}
