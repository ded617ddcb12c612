#!/bin/sh
# Installs the Debian packages that building, running and testing Quadrivel need.
# Quiet and quick when everything is present; runs apt-get update once otherwise.
set -eu

PACKAGES="
build-essential
cmake
ninja-build
pkg-config
qt6-base-dev
libqt6opengl6-dev
libgl-dev
libglu1-mesa-dev
libx11-dev
libxtst-dev
libgl1-mesa-dri
libmumps-seq-dev
libmetis-dev
libsuitesparse-dev
libopenblas0-pthread
libopenblas-dev
liblapack-dev
libtet1.5-dev
libxlsxwriter-dev
python3-openpyxl
calculix-ccx
googletest
libgtest-dev
clang-14
libclang-rt-14-dev
xvfb
xauth
openbox
fontconfig
fonts-liberation2
fonts-dejavu-core
fonts-nanum
poppler-utils
"

# "bench" adds what the benchmarks compare against (Gmsh for the 2-D mesher); the
# tests never need it.
if [ "${1:-}" = "bench" ]; then
    PACKAGES="$PACKAGES gmsh"
fi

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

[ -z "$missing" ] && exit 0

echo "Installing:$missing"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null
