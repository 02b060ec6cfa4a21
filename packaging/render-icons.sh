#!/bin/sh
# Renders the menu and software-centre icons from the program's one drawing,
# src/about/logo.svg (needs rsvg-convert, Debian's librsvg2-bin). The PNGs are committed;
# run this only after changing the drawing.
set -eu
cd "$(dirname "$0")"
for size in 16 24 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" ../src/about/logo.svg \
    --output "icons/lumtrell-$size.png"
done
