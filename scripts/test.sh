#!/bin/sh
# Installs what is missing, builds Quadrivel and runs every test under a virtual display.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
cd "${QUADRIVEL_BUILD_DIR:-build}"
# Twice as many tests as cores: the window tests spend a third of their time waiting
# for the window system, and another test's work fills that time.
JOBS="$(( 2 * $(nproc 2>/dev/null || echo 1) ))"
# -noreset: the server would otherwise reset whenever its last client leaves and
# turn new connections away meanwhile.
exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j "$JOBS"
