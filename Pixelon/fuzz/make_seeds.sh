#!/usr/bin/env bash
# Small seed images of one format, made with ImageMagick: depths, palettes, interlacing, pages, alpha.
# Usage: make_seeds.sh <format> <folder>      format: bmp gif jpeg png tiff
set -euo pipefail
format=$1
out=$2
mkdir -p "$out"
if ! command -v convert >/dev/null; then
  echo "fuzz: ImageMagick is not installed, no seeds for $format"
  exit 0
fi
pic=(rose: -resize '24x16!')
case $format in
  bmp)
    convert "${pic[@]}" -colors 30 -type Palette BMP3:"$out/p8.bmp"
    convert "${pic[@]}" -colors 30 -type Palette BMP2:"$out/core.bmp"
    convert "${pic[@]}" -type TrueColor BMP3:"$out/rgb24.bmp"
    convert "${pic[@]}" -alpha set BMP:"$out/rgba32.bmp"
    convert "${pic[@]}" -colors 8 BMP3:"$out/p4.bmp" ;;
  gif)
    convert "${pic[@]}" -colors 64 GIF:"$out/a.gif"
    convert "${pic[@]}" -colors 16 -interlace GIF GIF87:"$out/b.gif"
    convert "${pic[@]}" -colors 2 -comment x -loop 0 GIF:"$out/c.gif" ;;
  jpeg)
    convert "${pic[@]}" -quality 60 "$out/a.jpg"
    convert "${pic[@]}" -colorspace Gray "$out/grey.jpg"
    convert "${pic[@]}" -interlace JPEG "$out/progressive.jpg" ;;
  png)
    convert "${pic[@]}" -colors 20 PNG8:"$out/p.png"
    convert "${pic[@]}" -interlace PNG PNG24:"$out/i.png"
    convert "${pic[@]}" -alpha set PNG32:"$out/rgba.png"
    convert "${pic[@]}" PNG48:"$out/rgb16.png"
    convert "${pic[@]}" -colorspace Gray -depth 1 PNG:"$out/g1.png" ;;
  tiff)
    convert "${pic[@]}" \( "${pic[@]}" -flip \) -compress LZW "$out/pages.tif"
    convert "${pic[@]}" -colors 30 -type Palette -compress None "$out/palette.tif"
    convert "${pic[@]}" -alpha set -compress Zip "$out/rgba.tif" ;;
esac
