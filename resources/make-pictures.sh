#!/usr/bin/env bash
# Draws the splash logo (603 x 319, 256 colours) with ImageMagick and the window's icon from
# scrivafresa.svg with rsvg-convert.
# The pictures are committed; run this only to change them.
set -euo pipefail
cd "$(dirname "$0")"

sans=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
ming=/usr/share/fonts/truetype/arphic/uming.ttc

# The logo: the name traced as a toolpath would be, red cuts over a blue travel line.
convert -size 603x319 gradient:'#fffaf0'-'#f3e3d3' \
    -fill none -stroke '#1f4fd1' -strokewidth 3 -draw "line 0,0 96,106" \
    -font "$sans" -pointsize 84 -fill '#fde2e2' -stroke '#d01818' -strokewidth 3 \
    -annotate +50+168 'Scrivafresa' \
    -font "$ming" -pointsize 40 -fill '#008080' -stroke none -annotate +52+236 '文字雕刻 G-code' \
    -font "$sans" -pointsize 18 -fill '#6b5a4a' -annotate +54+284 'text outlines into engraving programs' \
    -fill none -stroke '#8a7a6a' -strokewidth 2 -draw "rectangle 1,1 601,317" \
    -colors 256 -type Palette PNG8:splash-logo.png

# The window's icon, drawn from the same picture as the icon theme's sizes (scrivafresa.svg,
# which the build renders for the installation).
rsvg-convert --width=256 --height=256 --output=scrivafresa.png scrivafresa.svg
