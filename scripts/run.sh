#!/bin/sh
# Installs what is missing, builds Quadrivel and starts it; arguments (a model file) are passed on.
# A relative path names a file in the caller's folder, not in the repository.
set -eu
caller="$(pwd)"
count=$#
while [ "$count" -gt 0 ]; do
    argument="$1"
    shift
    case "$argument" in
        /*|"") ;;
        *) argument="$caller/$argument" ;;
    esac
    set -- "$@" "$argument"
    count=$((count - 1))
done
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
exec "${QUADRIVEL_BUILD_DIR:-build}/quadrivel" "$@"
