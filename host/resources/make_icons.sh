#!/usr/bin/env bash
# Draws the program icon (navy tile, orange "L" and dot) and writes the PNG sizes, the Windows
# icon with seven sizes and the scalable master. Run it after changing the artwork; the results
# are committed so a build needs no ImageMagick.
set -euo pipefail
cd "$(dirname "$0")"
CONVERT=/usr/bin/convert
NAVY='#233B59'
ORANGE='#F58220'

# Master at 1024 px: rounded navy tile, an "L" of two bars and a round dot at the corner.
"$CONVERT" -size 1024x1024 xc:none \
  -fill "$NAVY" -draw "roundrectangle 32,32 991,991 200,200" \
  -fill "$ORANGE" -draw "roundrectangle 300,210 440,760 40,40" \
  -fill "$ORANGE" -draw "roundrectangle 300,640 740,780 40,40" \
  -fill "$ORANGE" -draw "circle 700,300 700,380" \
  lidora_1024.png

SIZES=(16 24 32 48 64 128 256)
files=()
for s in "${SIZES[@]}"; do
  "$CONVERT" lidora_1024.png -filter Lanczos -resize "${s}x${s}" -depth 8 -strip "lidora_${s}.png"
  files+=("lidora_${s}.png")
done
"$CONVERT" "${files[@]}" -depth 8 lidora.ico
rm -f lidora_1024.png
