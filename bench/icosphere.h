// The unit icosphere of the benches and tests, kept with the mesher that uses it.
#pragma once

#include "mesh/icosphere.h"
