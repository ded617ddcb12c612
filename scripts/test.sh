#!/bin/sh
# Installs what is missing, builds Quadrivel with every test under AddressSanitizer and
# UndefinedBehaviorSanitizer (into build/sanitized/, or $QUADRIVEL_TEST_BUILD_DIR) and runs
# every test there under a virtual display. A memory error, undefined behaviour or a leak
# at exit fails the test that meets it.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
BUILD_DIR="${QUADRIVEL_TEST_BUILD_DIR:-build/sanitized}"
QUADRIVEL_BUILD_DIR="$BUILD_DIR" QUADRIVEL_CMAKE_OPTIONS="-DQUADRIVEL_SANITIZE=ON" ./scripts/build.sh
cd "$BUILD_DIR"
CORES="$(nproc 2>/dev/null || echo 2)"
# Twice the cores: window tests spend most of their time waiting for the display.
JOBS=$((CORES * 2))
# -noreset: the server would otherwise reset whenever its last client leaves and
# turn new connections away meanwhile.
exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j "$JOBS"
