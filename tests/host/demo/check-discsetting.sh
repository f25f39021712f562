#!/usr/bin/env bash
# Runs the demo host with the disc-settings tab pressed (--press 11601) on a desktop of its own and
# checks that the screenshot shows the page's six format buttons in their grid, enabled (their
# names bright), one of them checked (the project's format), with the page's background between
# them. With a format name and further control ids those are pressed after the tab, and that
# format is the one checked.
#   check-discsetting.sh DEMO PNG OWN_DESKTOP [FORMAT ID...]
set -euo pipefail
demo=$1
png=$2
own_desktop=$3
want=${4:-}
presses=()
for id in "${@:5}"; do presses+=(--press "$id"); done
here=$(cd "$(dirname "$0")/../../.." && pwd)
rm -f "$png"
# The demo imports the profiles as the host's installer does; later tests expect them absent.
trap '"$here/scripts/wine-exec" reg delete "HKLM\\SOFTWARE\\Veltrane\\Framewright\\9.0\\Plotdeck\\Profile" /f >/dev/null 2>&1 || true' EXIT
winpath() { echo "Z:$(tr / '\\' <<<"$1")"; }
out=$("$here/scripts/wine-exec" "$own_desktop" "$(winpath "$demo")" --titles 0 --press 11601 "${presses[@]}" --screenshot "$(winpath "$png")" 2>&1) ||
  { echo "$out"; exit 1; }
echo "$out"
grep -q 'Create = 0x00000000' <<<"$out" || { echo "Create failed"; exit 1; }
grep -q 'pressed control 11601' <<<"$out" || { echo "the disc-settings tab was not found"; exit 1; }
for id in "${@:5}"; do
  grep -q "pressed control $id" <<<"$out" || { echo "control $id was not found"; exit 1; }
done
[ -s "$png" ] || { echo "no screenshot"; exit 1; }
/usr/bin/python3 - "$png" "$want" <<'PY'
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
# The page starts below the 36-pixel tabs; its grid of 100 x 40 buttons starts at (20, 30) in it,
# columns 110 and rows 71 apart.
cells = {name: (20 + 110 * (n % 3), 36 + 30 + 71 * (n // 3)) for n, name in
         enumerate(["VCD", "DVD", "BD", "AVCHD", "AVCREC", "DivX"])}
checked = []
for name, (x, y) in cells.items():
    pixels = list(im.crop((x, y, x + 100, y + 40)).getdata())
    bright = sum(1 for p in pixels if min(p) > 200)
    assert bright > 40, f"{name}: no bright name on the button ({bright} pixels)"
    accent = sum(1 for p in pixels if p[2] > p[0] + 50)
    if accent > 2000:
        checked.append(name)
    # Between this button and the next one to the right lies the page's background.
    if x < 240:
        gap = im.getpixel((x + 105, y + 20))
        assert max(abs(a - b) for a, b in zip(gap, (0x1F, 0x22, 0x27))) < 8, f"{name}: {gap} beside the button"
assert len(checked) == 1, f"checked buttons: {checked}"
if sys.argv[2]:
    assert checked[0] == sys.argv[2], f"{checked[0]} checked, not {sys.argv[2]}"
print("format buttons shown, checked:", checked[0])
PY
