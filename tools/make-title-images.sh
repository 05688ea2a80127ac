#!/usr/bin/env bash
# Renders the updater's title images (light and dark, 1x and 2x) from their one vector source,
# updater/dialogs/art/about-title.svg, into updater/dialogs/res/. The PNGs are committed, so the
# build does not need this; run it after changing the source.
# Needs rsvg-convert (Debian: librsvg2-bin) and the DejaVu fonts (fonts-dejavu-core).
set -euo pipefail
cd "$(dirname "$0")/.."

command -v rsvg-convert >/dev/null || { echo "rsvg-convert is missing: apt-get install librsvg2-bin" >&2; exit 1; }

source=updater/dialogs/art/about-title.svg
out=updater/dialogs/res
dark_css=$(mktemp --suffix=.css)
trap 'rm -f "$dark_css"' EXIT
# The words turn light on the dark appearance; the mark stays as it is.
echo '.ink { fill: #dedede; }' >"$dark_css"

render() { # name scale [extra rsvg options]
  local name=$1 scale=$2
  shift 2
  rsvg-convert "$@" -w $((319 * scale)) -h $((48 * scale)) "$source" -o "$out/$name"
  echo "$out/$name"
}

render about-title.png 1
render about-title@2x.png 2
render about-title-dark.png 1 -s "$dark_css"
render about-title-dark@2x.png 2 -s "$dark_css"
