#!/usr/bin/env bash
# Runs the demo host on a desktop of its own and imports titles as a user would, then checks that
# the host heard of them and that the list shows them. Modes:
#   videos   presses the import-videos button (11724) and answers the file dialog with three
#            clips of bin\DemoClips (one a recording of the TV, converted by the converter stand-in)
#   project  presses the import-projects button (11725) and picks bin\DemoClips\Holiday.fws (two
#            titles)
#   drop     drops Holiday.fws and Beach.mpg on the host window (three titles)
set -euo pipefail
demo=$1
png=$2
own_desktop=$3
mode=${4:-videos}
here=$(cd "$(dirname "$0")/../../.." && pwd)
rm -f "$png"
cleanup() {
  "$here/scripts/wine-exec" reg delete "HKLM\\SOFTWARE\\Veltrane\\Framewright\\9.0\\Plotdeck\\Profile" /f >/dev/null 2>&1 || true
  "$here/scripts/wine-exec" reg delete "HKLM\\Software\\Veltrane\\Framewright\\9.0\\Quillshare" /v Fxsieve /f >/dev/null 2>&1 || true
}
trap cleanup EXIT
winpath() { echo "Z:$(tr / '\\' <<<"$1")"; }
case $mode in
  videos) args=(--press 11724 --pick Beach.mpg --pick "Garden party.wmv" --pick "Evening news.wtv"); titles=3 ;;
  project) args=(--press 11725 --pick Holiday.fws); titles=2 ;;
  drop) args=(--drop Holiday.fws --drop Beach.mpg); titles=3 ;;
  *) echo "unknown mode $mode"; exit 2 ;;
esac
out=$("$here/scripts/wine-exec" "$own_desktop" "$(winpath "$demo")" --titles 0 "${args[@]}" --screenshot "$(winpath "$png")" 2>&1) ||
  { echo "$out"; exit 1; }
echo "$out"
grep -q 'Create = 0x00000000' <<<"$out" || { echo "Create failed"; exit 1; }
case $mode in
  videos)
    grep -q 'pressed control 11724' <<<"$out" || { echo "the import-videos button was not found"; exit 1; }
    grep -q 'file dialog given "Beach.mpg"' <<<"$out" || { echo "the file dialog did not come"; exit 1; } ;;
  project)
    grep -q 'pressed control 11725' <<<"$out" || { echo "the import-projects button was not found"; exit 1; }
    grep -q 'file dialog given Holiday.fws' <<<"$out" || { echo "the file dialog did not come"; exit 1; } ;;
  drop)
    grep -q 'drop handed over = 0x00000000' <<<"$out" || { echo "the drop did not reach the module"; exit 1; } ;;
esac
grep -q "host event 4 ($titles, 0)" <<<"$out" || { echo "the host did not hear of $titles titles"; exit 1; }
[ -s "$png" ] || { echo "no screenshot"; exit 1; }
/usr/bin/python3 - "$png" "$titles" <<'PY'
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
LIST_GREY = (81, 83, 84)
def near(a, b):
    return max(abs(x - y) for x, y in zip(a, b)) < 6
def bright(box):
    return sum(1 for p in im.crop(box).getdata() if min(p) > 200)
# The list starts under the buttons (y 91); items are 112 high, the thumbnail at their left.
titles = int(sys.argv[2])
for i in range(titles):
    top = 91 + 112 * i
    assert not near(im.getpixel((70, top + 50)), LIST_GREY), f"no thumbnail for title {i + 1}"
    assert bright((143, top + 8, 300, top + 70)) > 30, f"no texts for title {i + 1}"
below = 91 + 112 * titles + 50
assert below > im.height or near(im.getpixel((70, below)), LIST_GREY), f"more than {titles} titles"
print(f"{titles} titles imported")
PY
