#!/bin/sh
# Configures and builds Quadrivel into build/ (or the folder given as $QUADRIVEL_BUILD_DIR).
# Options for CMake in $QUADRIVEL_CMAKE_OPTIONS configure the folder again with them.
# Targets named as arguments are built alone (run.sh builds only the program); none builds all.
set -eu
cd "$(dirname "$0")/.."
BUILD_DIR="${QUADRIVEL_BUILD_DIR:-build}"
if [ ! -f "$BUILD_DIR/build.ninja" ] || [ -n "${QUADRIVEL_CMAKE_OPTIONS:-}" ]; then
    # shellcheck disable=SC2086
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${QUADRIVEL_CMAKE_OPTIONS:-} >/dev/null
fi
if [ $# -gt 0 ]; then
    for target in "$@"; do set -- "$@" --target "$target"; shift; done
fi
cmake --build "$BUILD_DIR" "$@"
