// The element count of the model, kept by the element table as it grows.
#include "model/element_count.h"

int32_t elementCount = 0;
