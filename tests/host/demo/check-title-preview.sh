#!/usr/bin/env bash
# Runs the demo host on a desktop of its own with two titles, selects the first one in the list
# and presses its play button: the title preview covers the screen with the engine's picture of
# the playing title; the screenshot comes while it runs, and the host's cancel closes it.
set -euo pipefail
demo=$1
png=$2
own_desktop=$3
here=$(cd "$(dirname "$0")/../../.." && pwd)
rm -f "$png"
cleanup() {
  "$here/scripts/wine-exec" reg delete "HKLM\\SOFTWARE\\Veltrane\\Framewright\\9.0\\Plotdeck\\Profile" /f >/dev/null 2>&1 || true
  "$here/scripts/wine-exec" reg delete "HKLM\\Software\\Veltrane\\Framewright\\9.0\\Quillshare" /v Fxsieve /f >/dev/null 2>&1 || true
}
trap cleanup EXIT
winpath() { echo "Z:$(tr / '\\' <<<"$1")"; }
# The first item's thumbnail selects it; its play button then sits at (160, 180).
out=$("$here/scripts/wine-exec" "$own_desktop" "$(winpath "$demo")" --titles 2 --click 70,145 --click 160,180 \
      --screenshot "$(winpath "$png")" 2>&1) || { echo "$out"; exit 1; }
echo "$out"
grep -q 'Create = 0x00000000' <<<"$out" || { echo "Create failed"; exit 1; }
grep -q 'clicked at 160,180' <<<"$out" || { echo "the play button was not clicked"; exit 1; }
[ -s "$png" ] || { echo "no screenshot"; exit 1; }
/usr/bin/python3 - "$png" <<'PY'
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
w, h = im.size
def bright(box):
    return sum(1 for p in im.crop(box).getdata() if min(p) > 200)
def black(box):
    return all(max(p) < 8 for p in im.crop(box).getdata())
# The preview is black where the import page's list was, and the engine's picture of the
# playing title has its time in the middle.
assert black((0, 90, 500, 330)), "the import page's list still shows"
assert bright((w // 2 - 150, h // 2 - 40, w // 2 + 300, h // 2 + 200)) > 20, "no picture of the playing title"
PY
