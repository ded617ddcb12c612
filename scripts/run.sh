#!/bin/sh
# Installs what is missing, builds Quadrivel and starts it; arguments (a model file) are passed on.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
exec "${QUADRIVEL_BUILD_DIR:-build}/quadrivel" "$@"
