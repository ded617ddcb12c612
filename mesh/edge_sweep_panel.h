// The "Surf & Edge" panel of the Mesh menu.
#pragma once

void openSurfaceAndEdgesPanel();
