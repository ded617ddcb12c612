#!/bin/sh
# Configures and builds Quadrivel into build/ (or the folder given as $QUADRIVEL_BUILD_DIR).
set -eu
cd "$(dirname "$0")/.."
BUILD_DIR="${QUADRIVEL_BUILD_DIR:-build}"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$BUILD_DIR"
