#!/usr/bin/env python3
"""Checks the layouts of a Skinpack against its Resource.h and its images.

    check_layouts.py [FOLDER]      (default: the Skinpack this script lies in)

Exit 1, naming file and element, when a layout
- is not well-formed XML or its document element is not <view>;
- names one tag twice (the layout library takes the first, so the second is dead);
- has a <ctrl> whose name Resource.h does not define, or two controls with one id;
- names an image file that does not exist in the Skinpack, or a path that leaves it;
- refers to "@NAME" that neither the layout nor DefaultStyle.xml holds as an <image>.
Resource.h itself may not define a name twice or an id outside 1..65535.
"""
import os
import re
import sys
import xml.etree.ElementTree as ET

SKINPACK = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
STYLE = "DefaultStyle.xml"
DEFINE = re.compile(r"^\s*#\s*define\s+([A-Za-z_][A-Za-z0-9_]*)\s+\(?\s*(0[xX][0-9A-Fa-f]+|[0-9]+)\s*\)?\s*(//.*|/\*.*)?$")
# Attributes of <ctrl> that hold an image: a path in the Skinpack or "@NAME".
IMAGE_ATTRIBUTES = {"image", "track", "up", "down", "thumb", "icon", "bkimage"}


def local(tag):
    return tag.rsplit("}", 1)[-1].lower()


def read_ids(path, problems):
    ids = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            m = DEFINE.match(line)
            if not m:
                continue
            name, value = m.group(1), int(m.group(2), 0)
            if name in ids:
                problems.append(f"Resource.h:{number}: {name} defined again")
            elif not 1 <= value <= 65535:
                problems.append(f"Resource.h:{number}: {name} = {value} is outside 1..65535")
            else:
                ids[name] = value
    return ids


def base_attribute(name):
    """"path.DEU" -> "path": language variants are checked like the plain attribute."""
    return name.split(".", 1)[0].lower()


def check_path(folder, layout, element, value, problems):
    where = f"{layout}: <{element}>"
    parts = re.split(r"[\\/]", value)
    if ":" in value or value.startswith(("\\", "/")) or ".." in parts:
        problems.append(f"{where} path \"{value}\" leaves the Skinpack")
        return
    # Windows looks names up without regard to case; so do we.
    here = folder
    for part in parts:
        try:
            match = next((e for e in os.listdir(here) if e.lower() == part.lower()), None)
        except NotADirectoryError:
            match = None
        if match is None:
            problems.append(f"{where} image \"{value}\" does not exist")
            return
        here = os.path.join(here, match)


def image_names(root):
    return {e.get("name", "").lower() for e in root.iter() if local(e.tag) == "image"}


def check_layout(folder, file, ids, style_images, problems):
    try:
        root = ET.parse(os.path.join(folder, file)).getroot()
    except ET.ParseError as e:
        problems.append(f"{file}: not well-formed: {e}")
        return
    if local(root.tag) != "view":
        problems.append(f"{file}: document element <{local(root.tag)}>, not <view>")
        return
    own_images = image_names(root)
    seen_names = set()
    seen_ids = {}
    for element in root.iter():
        kind = local(element.tag)
        name = element.get("name", "")
        if name:
            if name.lower() in seen_names:
                problems.append(f"{file}: <{kind}> \"{name}\" named twice")
            seen_names.add(name.lower())
        if kind == "ctrl":
            if name not in ids:
                problems.append(f"{file}: <ctrl> \"{name}\" is not defined in Resource.h")
            elif ids[name] in seen_ids:
                problems.append(f"{file}: <ctrl> \"{name}\" has the id of \"{seen_ids[ids[name]]}\"")
            else:
                seen_ids[ids[name]] = name
        for attribute, value in element.attrib.items():
            base = base_attribute(attribute)
            is_image = (kind == "image" and base == "path") or (kind == "ctrl" and base in IMAGE_ATTRIBUTES)
            if not is_image or not value:
                continue
            if value.startswith("@"):
                ref = value[1:].lower()
                if ref not in own_images and ref not in style_images:
                    problems.append(f"{file}: <{kind}> \"{name}\" {attribute}=\"{value}\": no such image")
            else:
                check_path(folder, file, kind, value, problems)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else SKINPACK
    problems = []
    ids = read_ids(os.path.join(folder, "Resource.h"), problems)
    try:
        style_images = image_names(ET.parse(os.path.join(folder, STYLE)).getroot())
    except (OSError, ET.ParseError) as e:
        problems.append(f"{STYLE}: {e}")
        style_images = set()
    layouts = sorted(f for f in os.listdir(folder) if f.lower().endswith(".xml"))
    for file in layouts:
        check_layout(folder, file, ids, style_images, problems)
    for p in problems:
        print("check_layouts: " + p, file=sys.stderr)
    if problems:
        return 1
    print(f"check_layouts: {len(layouts)} layouts, {len(ids)} ids: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
