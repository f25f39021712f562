#!/usr/bin/env bash
# Reelforge.dll must be a PE32+ x86-64 DLL that needs no MinGW run-time DLL beside it.
set -euo pipefail
dll=$1
objdump=x86_64-w64-mingw32-objdump
fmt=$($objdump -f "$dll" | sed -n 's/.*file format //p')
headers=$($objdump -p "$dll")
[ "$fmt" = "pei-x86-64" ] || { echo "not x86-64 PE: $fmt"; exit 1; }
grep -q 'Magic.*020b' <<<"$headers" || { echo "optional header is not PE32+"; exit 1; }
imports=$(sed -n 's/^\s*DLL Name: //p' <<<"$headers")
bad=$(grep -iE 'libstdc|libgcc|libwinpthread|mingw' <<<"$imports" || true)
[ -z "$bad" ] || { echo "needs MinGW run-time DLLs: $bad"; exit 1; }
echo "ok: $fmt, imports: $(tr '\n' ' ' <<<"$imports")"
