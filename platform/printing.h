// Printing and page set-up.
#pragma once

void setPageSetupDefaults();
