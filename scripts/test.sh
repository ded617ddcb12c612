#!/bin/sh
# Installs what is missing, builds Quadrivel and runs every test under a virtual display.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
cd "${QUADRIVEL_BUILD_DIR:-build}"
JOBS="$(nproc 2>/dev/null || echo 2)"
exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$JOBS"
