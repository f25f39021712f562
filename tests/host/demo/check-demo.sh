#!/usr/bin/env bash
# Runs the demo host with --press and --screenshot on a desktop of its own (its window shows, like
# a window test's; CTest gives it a display of its own too) and checks that it clicked the menu tab
# and saved a picture that is not blank, with the authoring panel's tab captions on it.
set -euo pipefail
demo=$1
png=$2
own_desktop=$3
here=$(cd "$(dirname "$0")/../../.." && pwd)
rm -f "$png"
# The demo imports the profiles as the host's installer does; later tests expect them absent.
trap '"$here/scripts/wine-exec" reg delete "HKLM\\SOFTWARE\\Veltrane\\Framewright\\9.0\\Plotdeck\\Profile" /f >/dev/null 2>&1 || true' EXIT
winpath() { echo "Z:$(tr / '\\' <<<"$1")"; }
out=$("$here/scripts/wine-exec" "$own_desktop" "$(winpath "$demo")" --titles 0 --press 11600 --screenshot "$(winpath "$png")" 2>&1) ||
  { echo "$out"; exit 1; }
echo "$out"
grep -q 'Create = 0x00000000' <<<"$out" || { echo "Create failed"; exit 1; }
grep -q 'pressed control 11600' <<<"$out" || { echo "the menu tab was not found"; exit 1; }
[ -s "$png" ] || { echo "no screenshot"; exit 1; }
/usr/bin/python3 - "$png" <<'PY'
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
colours = im.getcolors(1 << 20)
assert im.size[0] >= 640 and im.size[1] >= 480, im.size
assert colours is None or len(colours) > 1, "the screenshot is one flat colour"
# The three tabs stand at (8, 8) to (312, 36): their white captions.
tabs = im.crop((8, 8, 312, 36))
white = sum(1 for p in tabs.getdata() if min(p) > 200)
assert white > 50, f"no tab captions in the screenshot ({white} white pixels)"
print("screenshot", im.size, "colours", "many" if colours is None else len(colours))
PY
