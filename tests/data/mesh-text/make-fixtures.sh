#!/bin/sh
# Regenerates the gmsh meshes of this folder in the type-33 text form (through meshio), with
# their counts and total volume, installing gmsh and python3-meshio first when missing. The
# tests read the committed files and never need the generators.
set -eu
cd "$(dirname "$0")"
missing=""
for p in gmsh python3-meshio; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for g in *.geo; do
    base=${g%.geo}
    for order in 1 2; do
        gmsh -3 -order $order -format msh22 -o "$work/$base-order$order.msh" "$g" > /dev/null
    done
done
exec /usr/bin/python3 make_fixtures.py "$work"
