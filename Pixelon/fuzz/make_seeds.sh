#!/usr/bin/env bash
# Small seed images of one format, made with ImageMagick: depths, palettes, interlacing, pages, alpha.
# Usage: make_seeds.sh <format> <folder>      format: bmp gif jpeg png tiff pcx tga pcd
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
  pcx)
    convert "${pic[@]}" -colors 30 -type Palette PCX:"$out/p.pcx"
    convert "${pic[@]}" -resize '13x7!' -type TrueColor PCX:"$out/rgb.pcx" ;;
  tga)
    convert "${pic[@]}" -compress RLE TGA:"$out/rle.tga"
    convert "${pic[@]}" -colors 20 -type Palette TGA:"$out/mapped.tga"
    convert "${pic[@]}" -depth 5 -define tga:image-origin=TopLeft TGA:"$out/sixteen.tga" ;;
  pcd)
    # Code tables and detail rows as they stand at the 4Base table sector: two one-bit codes, then the
    # header of luma row 0 and a few codes.
    printf '\x01\x00\x00\x00\x00\x00\x80\x00\x14' >"$out/table"
    head -c 2039 /dev/zero >>"$out/table"
    printf '\xff\xff\xfe\x00\x00\x55\xaa\xff\xff\xfe\x08\x00' >>"$out/table" ;;
esac
