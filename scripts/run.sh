#!/bin/sh
# Installs what is missing, builds the program's own target and starts it in the folder it
# was started from; arguments (a model file) are passed on as given.
set -eu
caller="$(pwd)"
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
# Only the program: the tests, benches and fuzzer are for ./scripts/build.sh.
./scripts/build.sh quadrivel
build="${QUADRIVEL_BUILD_DIR:-build}"
case "$build" in
    /*) ;;
    *) build="$(pwd)/$build" ;;
esac
cd "$caller"
exec "$build/quadrivel" "$@"
