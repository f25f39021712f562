#!/usr/bin/env bash
# Runs the demo host on a desktop of its own and checks what it shows. Without a fourth argument
# the module as it starts: the import page (the first page shown), its buttons over the title
# list's grey. With "tree": the menu-structure button pressed (--press 11749), the tree in the
# list's place, its root row labelled. With "titles": three generated clips imported first
# (--titles 3), the list shows a card with a thumbnail for each.
set -euo pipefail
demo=$1
png=$2
own_desktop=$3
mode=${4:-page}
here=$(cd "$(dirname "$0")/../../.." && pwd)
rm -f "$png"
# The demo imports the profiles and names the package installer as the host's installer does;
# later tests expect neither.
cleanup() {
  "$here/scripts/wine-exec" reg delete "HKLM\\SOFTWARE\\Veltrane\\Framewright\\9.0\\Plotdeck\\Profile" /f >/dev/null 2>&1 || true
  "$here/scripts/wine-exec" reg delete "HKLM\\Software\\Veltrane\\Framewright\\9.0\\Quillshare" /v Fxsieve /f >/dev/null 2>&1 || true
}
trap cleanup EXIT
winpath() { echo "Z:$(tr / '\\' <<<"$1")"; }
# The page and the tree are checked on a project without titles (the demo starts with three).
press=(--titles 0)
[ "$mode" = tree ] && press=(--titles 0 --press 11749)
[ "$mode" = titles ] && press=(--titles 3)
out=$("$here/scripts/wine-exec" "$own_desktop" "$(winpath "$demo")" "${press[@]}" --screenshot "$(winpath "$png")" 2>&1) ||
  { echo "$out"; exit 1; }
echo "$out"
grep -q 'Create = 0x00000000' <<<"$out" || { echo "Create failed"; exit 1; }
if [ "$mode" = tree ]; then
  grep -q 'pressed control 11749' <<<"$out" || { echo "the menu-structure button was not found"; exit 1; }
fi
if [ "$mode" = titles ]; then
  grep -q '3 clips imported' <<<"$out" || { echo "the clips were not imported"; exit 1; }
  grep -q 'host event 4 (3, 0)' <<<"$out" || { echo "the host did not hear of three titles"; exit 1; }
fi
[ -s "$png" ] || { echo "no screenshot"; exit 1; }
/usr/bin/python3 - "$png" "$mode" <<'PY'
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
tree = sys.argv[2] == "tree"
titles = sys.argv[2] == "titles"
def bright(box):
    return sum(1 for p in im.crop(box).getdata() if min(p) > 200)
LIST_GREY = (81, 83, 84)
def near(a, b):
    return max(abs(x - y) for x, y in zip(a, b)) < 6
# The page lies below the 36-pixel tabs: its buttons in the top 55 pixels, the list below.
if not tree:
    assert bright((8, 41, 54, 87)) > 20, "no import-videos glyph"
    assert bright((60, 41, 106, 87)) > 20, "no import-projects glyph"
    assert bright((383, 56, 511, 87)) > 30, "no menu-structure caption"
    if titles:
        # Cards of 112 pixels from the list's top (91); each thumbnail at (10..130, 10..100) of its card,
        # the fourth card's place empty.
        for i in range(3):
            top = 91 + 112 * i
            assert not near(im.getpixel((70, top + 55)), LIST_GREY), f"no thumbnail on card {i}"
        assert near(im.getpixel((70, 91 + 336 + 55)), LIST_GREY), "a fourth card"
        print("import page shows three titles")
    else:
        assert near(im.getpixel((250, 400)), LIST_GREY), f"no title list: {im.getpixel((250, 400))}"
        assert near(im.getpixel((250, 95)), LIST_GREY), "the list does not start under the buttons"
        print("import page shown")
else:
    # The tree covers the list and the buttons; its root row carries a label.
    assert not near(im.getpixel((250, 400)), LIST_GREY), "the list is still shown"
    assert bright((383, 56, 511, 87)) < 10, "the menu-structure button is still shown"
    assert bright((60, 70, 200, 100)) > 40, "no labelled root row in the tree"
    print("menu-structure tree shown")
PY
