#!/usr/bin/env python3
"""Fails on an #include that points up or sideways against the module's floors.

    check_floors.py ROOT

Reads every C/C++ source and resource script under the floor folders of ROOT and prints one line
per include that the table below does not allow; exits 1 when there is any. The table is the one
place the floor rules live (docs/build.md explains them).
"""
import os
import re
import sys

# Each folder with the folders it may include, besides itself. A folder that is not listed may
# include nothing of the module. Page folders of floor 4 may include one another's headers.
PLATFORM = ["platform/base", "platform/afx", "platform/skinplan", "platform/gadgetry", "platform/zip"]
PAGES = ["panels", "burn", "audio", "community"]
ALLOWED = {
    "platform/base": [],
    "platform/afx": ["platform/base"],
    "platform/zip": ["platform/base"],
    "platform/skinplan": ["platform/base"],
    "platform/gadgetry": ["platform/base", "platform/afx", "platform/skinplan"],
    "core": PLATFORM + ["res"],
    "skin": ["core", "res"] + PLATFORM,
    "project": ["core", "res"] + PLATFORM,
    "panels": PAGES + ["skin", "project", "core", "res"] + PLATFORM,
    "burn": PAGES + ["skin", "project", "core", "res"] + PLATFORM,
    "audio": PAGES + ["skin", "project", "core", "res"] + PLATFORM,
    "community": PAGES + ["skin", "project", "core", "res"] + PLATFORM,
    "module": PAGES + ["skin", "project", "core", "res"] + PLATFORM,
    "res": [],
    # The stand-ins talk to the module only through its interface headers.
    "host": ["platform/base", "core/IReelforge.h", "core/HostServices.h", "core/LangshiftLibrary.h",
             "core/MediaInfo.h", "core/QVAuMixerLibrary.h", "core/QVVistaAudioLibrary.h", "core/SmartSoundAgent.h",
             "project/EngineInterfaces.h", "project/EngineRecords.h",
             "core/SundrydlgLibrary.h", "core/LayoutloomHost.h"],
}
# The layer's MFC header names, included with angle brackets from platform/afx.
AFX_HEADER = re.compile(r"afx[a-z]*\.h$")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE = (".h", ".hpp", ".cpp", ".c", ".rc")


def folder_of(path):
    """The table's folder that holds path (relative to the root, with '/'), or None."""
    for folder in sorted(ALLOWED, key=len, reverse=True):
        if path == folder or path.startswith(folder + "/"):
            return folder
    return None


def target_of(root, including, quoted, name):
    """The root-relative path an include names, or None for a system header."""
    if not quoted:
        return "platform/afx/" + name if AFX_HEADER.search(name) else None
    beside = os.path.normpath(os.path.join(os.path.dirname(including), name))
    if os.path.exists(os.path.join(root, beside)):
        return beside.replace(os.sep, "/")
    if name.startswith("base/"):   # platform/ is an include folder of the platform floor
        return "platform/" + name
    return name


def allowed(source_folder, target):
    target_folder = folder_of(target)
    if target_folder is None or target_folder == source_folder:
        return True
    for entry in ALLOWED[source_folder]:
        if target == entry or target.startswith(entry + "/"):
            return True
    return False


def main(root):
    problems = []
    for top in sorted({folder.split("/")[0] for folder in ALLOWED}):
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for file in sorted(files):
                if not file.endswith(SOURCE):
                    continue
                full = os.path.join(dirpath, file)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                source_folder = folder_of(rel)
                if source_folder is None:
                    continue
                with open(full, encoding="utf-8", errors="replace") as text:
                    for number, line in enumerate(text, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = target_of(root, rel, m.group(1) == '"', m.group(2))
                        if target and not allowed(source_folder, target):
                            problems.append(f"{rel}:{number}: includes {m.group(2)}, which {source_folder}/ may not use")
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) against the floors")
        return 1
    print("every include keeps to the floors")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
