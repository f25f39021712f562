#!/usr/bin/env python3
"""Checks the layouts of a Skinpack against its images.

    check_layouts.py [FOLDER]      (default: the Skinpack this script lies in)

Exit 1, naming file and element, when a layout
- is not well-formed XML or its document element is not <view>;
- names one tag twice (the layout library takes the first, so the second is dead);
- names an image file that does not exist in the Skinpack, or a path that leaves it;
- refers to "@NAME" that neither the layout nor DefaultStyle.xml holds as an <image>.
Control names against Resource.h are the control library's check
(tests/gadgetry/check-layout-ids.py), which reads the file by that library's rules.
"""
import os
import re
import sys
import xml.etree.ElementTree as ET

SKINPACK = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
STYLE = "DefaultStyle.xml"
# Attributes of <ctrl> that hold an image: a path in the Skinpack or "@NAME".
IMAGE_ATTRIBUTES = {"image", "track", "up", "down", "thumb", "icon", "bkimage"}


def local(tag):
    return tag.rsplit("}", 1)[-1].lower()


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


def check_layout(folder, file, style_images, problems):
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
    for element in root.iter():
        kind = local(element.tag)
        name = element.get("name", "")
        if name:
            if name.lower() in seen_names:
                problems.append(f"{file}: <{kind}> \"{name}\" named twice")
            seen_names.add(name.lower())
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
    try:
        style_images = image_names(ET.parse(os.path.join(folder, STYLE)).getroot())
    except (OSError, ET.ParseError) as e:
        problems.append(f"{STYLE}: {e}")
        style_images = set()
    layouts = sorted(f for f in os.listdir(folder) if f.lower().endswith(".xml"))
    for file in layouts:
        check_layout(folder, file, style_images, problems)
    for p in problems:
        print("check_layouts: " + p, file=sys.stderr)
    if problems:
        return 1
    print(f"check_layouts: {len(layouts)} layouts: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
