#!/bin/sh
# Renders the logo and the window icon from logo.svg (needs rsvg-convert, Debian's
# librsvg2-bin). The PNGs are committed; run this only after changing the drawing.
set -eu
cd "$(dirname "$0")"
rsvg-convert --width 108 --height 108 logo.svg --output logo.png
rsvg-convert --width 32 --height 32 logo.svg --output lumtrell.png
