#!/usr/bin/env python3
"""Writes the embedded wall-panel layouts (resources/MiniPanel*.xml) and their panel pictures
(resources/MiniPanel*.png) from tools/mini_panel_layouts.txt.

Each layout is a document of XML type 6 holding one MINI_PANEL page of 400 x 400: the panel's
picture first (a read-only, non-editable Image item), then the mini buttons and dials of its
arrangement, numbered by CONTROLLER_ID from 0 in child order and bound to nothing. The generated
files are committed; the build never runs this script.

    python3 tools/generate_mini_panel_layouts.py            # writes every layout and picture
    python3 tools/generate_mini_panel_layouts.py --check    # fails when a written file is out of date
"""

import os
import shlex
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_images  # noqa: E402  (the PNG writer and shapes of the other pictures)

TABLE = os.path.join(HERE, "mini_panel_layouts.txt")
RESOURCES = os.path.join(os.path.dirname(HERE), "resources")
SIZE = 400
UNBOUND = ('DEV_ID="0" MOD_ID="0" MOD_TYPE="0" CHNL_ID="0" AUX_ID="0" PARAM_ID="0" '
           'MOD_DEF_NAME="" DEV_VIRTUAL_NAME=""')


def controls(arrangement, first_y, knob_y=None, knob_height=None):
    """(kind, label, x, y, width, height) of each control, in controller-ID order."""
    keys = lambda count, x, start: [("BUTTON", "Button %d" % (start + i), x, first_y + 55 * i, 150, 25)
                                    for i in range(count)]
    if arrangement == "knob1":
        return [("DIAL", "Dial", 140, 90, 120, 220)]
    if arrangement == "knob4":
        return [("DIAL", "Dial %d" % (i + 1), 45, first_y + 55 * i, 150, 25) for i in range(4)]
    if arrangement == "key4":
        return keys(4, 45, 1)
    if arrangement == "key4knob":
        return keys(4, 45, 1) + [("DIAL", "Dial", 240, knob_y, 120, knob_height)]
    if arrangement == "key8":
        return keys(4, 45, 1) + keys(4, 205, 5)
    raise SystemExit("unknown arrangement " + arrangement)


def layout_xml(file_name, model, items):
    lines = ['<?xml version="1.0" encoding="utf-8" ?>',
             "<!--",
             "  Wall-panel layout %s (generated from tools/mini_panel_layouts.txt)" % model,
             "-->",
             "<DORMEK>",
             '  <DORMEK_HEADER XML_TYPE="6" XML_CONSOLE_APP="KaltorConsole" XML_APP_VERSION="4.11.1" '
             'XML_OEM_ID="9" XML_MOD_TIME="2026-12-13 08:00:00"></DORMEK_HEADER>',
             '  <MINI_PANEL DEF_ID="210000" DEF_NAME="GENERIC_MINI_PANEL" COMP_ID="1" NAME="%s" X="0" Y="0" '
             'WIDTH="0" HEIGHT="0" CONTAINER_WIDTH="%d" CONTAINER_HEIGHT="%d" SAVED_TIME="">' % (model, SIZE, SIZE),
             '    <COMPONENT DEF_ID="112101" DEF_NAME="Image" COMP_ID="1" X="0" Y="0" WIDTH="%d" HEIGHT="%d" %s '
             'IMAGE="%s_png" SYS="TRUE" READONLY="TRUE" NON_EDITABLE="TRUE"/>' % (SIZE, SIZE, UNBOUND, file_name)]
    for index, (kind, label, x, y, width, height) in enumerate(items):
        def_id, def_name = ("113000", "MiniButton") if kind == "BUTTON" else ("113001", "MiniDial")
        lines.append('    <COMPONENT DEF_ID="%s" DEF_NAME="%s" COMP_ID="%d" MINI_LABEL="%s" X="%d" Y="%d" '
                     'WIDTH="%d" HEIGHT="%d" %s CONTROLLER_ID="%d" NON_EDITABLE="TRUE"/>'
                     % (def_id, def_name, index + 2, label, x, y, width, height, UNBOUND, index))
    lines += ["  </MINI_PANEL>", "</DORMEK>", ""]
    return "\n".join(lines)


def picture(plate, items):
    canvas = make_images.Canvas(SIZE, SIZE)
    colour = make_images.rgba(plate)
    dark = sum(colour[:3]) < 384
    edge = make_images.rgba("8a8f96")
    key = make_images.rgba("44474d" if dark else "d9dbd6")
    mark = make_images.rgba("e8e8e8" if dark else "3a3d42")
    canvas.fill(make_images.rect(20, 20, SIZE - 20, SIZE - 20, 18), edge)
    canvas.fill(make_images.rect(24, 24, SIZE - 24, SIZE - 24, 15), colour)
    for kind, _, x, y, width, height in items:
        if kind == "BUTTON" or height < 60:
            canvas.fill(make_images.rect(x, y, x + width, y + height, 5), key)
            canvas.fill(make_images.rect(x + 8, y + height / 2 - 2, x + 22, y + height / 2 + 2, 2), mark)
        else:
            cx, cy = x + width / 2.0, y + height / 2.0
            radius = min(width, height) / 2.0 - 6
            canvas.fill(make_images.circle(cx, cy, radius), key)
            canvas.fill(make_images.ring(cx, cy, radius, 3), edge)
            canvas.fill(make_images.segment(cx, cy - radius + 8, cx, cy - radius / 3.0, 4), mark)
    return canvas.png()


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    with open(TABLE, encoding="utf-8") as table:
        rows = [shlex.split(line) for line in table if line.strip() and not line.lstrip().startswith("#")]
    for row in rows:
        file_name, model, plate, arrangement, first_y = row[:5]
        extra = [int(value) for value in row[5:]]
        items = controls(arrangement, int(first_y), *extra)
        outputs = {file_name + ".xml": layout_xml(file_name, model, items).encode("utf-8"),
                   file_name + ".png": picture(plate, items)}
        for name, data in outputs.items():
            target = os.path.join(RESOURCES, name)
            if check:
                with open(target, "rb") as existing:
                    if existing.read() != data:
                        stale.append(name)
            else:
                with open(target, "wb") as out:
                    out.write(data)
    if stale:
        raise SystemExit("out of date: " + ", ".join(stale))
    if not check:
        print("%d layouts" % len(rows))


if __name__ == "__main__":
    main()
