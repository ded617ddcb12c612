#!/bin/sh
# Installs what is missing, builds Quadrivel and runs every test under a virtual display.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
# The tests have a build of their own under AddressSanitizer and UndefinedBehaviorSanitizer:
# a memory error, a leak or undefined behaviour fails the test that meets it.
BUILD_DIR="${QUADRIVEL_BUILD_DIR:-build-tests}"
QUADRIVEL_BUILD_DIR="$BUILD_DIR" QUADRIVEL_CMAKE_OPTIONS="-DQUADRIVEL_SANITIZE=ON" ./scripts/build.sh
cd "$BUILD_DIR"
JOBS="$(nproc 2>/dev/null || echo 2)"
# -noreset: the server would otherwise reset whenever its last client leaves and
# turn new connections away meanwhile.
exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j "$JOBS"
