#!/usr/bin/env bash
# Reelforge.dll must be a PE32+ x86-64 DLL that needs no MinGW run-time DLL beside it, and must
# export the COM entry points and the mixer interface class under g++'s names.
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
exports=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/s/^\s*\[ *[0-9]*\] //p' <<<"$headers" | sort)
expected=$(sort <<'NAMES'
DllCanUnloadNow
DllGetClassObject
DllRegisterServer
DllUnregisterServer
_ZN13CQVAuMixerAPIC1ERKS_
_ZN13CQVAuMixerAPIC1Ev
_ZN13CQVAuMixerAPIC2ERKS_
_ZN13CQVAuMixerAPIC2Ev
_ZN13CQVAuMixerAPID0Ev
_ZN13CQVAuMixerAPID1Ev
_ZN13CQVAuMixerAPID2Ev
_ZN13CQVAuMixerAPIaSERKS_
_ZTI13CQVAuMixerAPI
_ZTS13CQVAuMixerAPI
_ZTV13CQVAuMixerAPI
NAMES
)
[ "$exports" = "$expected" ] || { echo "exports differ:"; diff <(echo "$expected") <(echo "$exports") || true; exit 1; }
echo "ok: $fmt, imports: $(tr '\n' ' ' <<<"$imports"), $(wc -l <<<"$exports") exports"
