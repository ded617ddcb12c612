#!/bin/sh
# Regenerates the DXF drawings of this folder and their world coordinates with ezdxf
# (Debian's python3-ezdxf), installing it first when it is missing. The tests read the
# files committed here and never need the generator.
set -eu
cd "$(dirname "$0")"
if ! dpkg-query -W -f='${Status}' python3-ezdxf 2>/dev/null | grep -q "install ok installed"; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq python3-ezdxf
fi
exec /usr/bin/python3 make_fixtures.py
