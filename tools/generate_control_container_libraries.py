#!/usr/bin/env python3
"""Writes the embedded control, 3rd-party control, generic control and container definition
libraries into resources/ from the rows of control_container_library_tables.py:

  tools/generate_control_container_libraries.py            (run from the repository root)

Each file is a common XML document of type 4 with one LIBRARY of DEFINITION elements. The row
counts are checked before anything is written.
"""
import os
import sys
from xml.sax.saxutils import quoteattr

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import control_container_library_tables as tables  # noqa: E402

HEADER = ('<?xml version="1.0" encoding="utf-8" ?>\n'
          '<!-- %s -->\n'
          '<DORMEK>\n'
          '<DORMEK_HEADER XML_TYPE="4" XML_CONSOLE_APP="KaltorConsole" XML_APP_VERSION="4.11.1" '
          'XML_OEM_ID="9" XML_MOD_TIME="2026-01-01 00:00:00"/>\n'
          '<LIBRARY>\n')
FOOTER = '</LIBRARY>\n</DORMEK>\n'


def attributes(pairs):
    return " ".join("%s=%s" % (name, quoteattr(str(value))) for name, value in pairs)


def control_definition(row):
    ident, name, desc, cat1, order, drag_type, kaltor_only, template = row
    pairs = [("ID", ident), ("NAME", name), ("DESC", desc), ("CAT1", cat1), ("TEMPLATE", template),
             ("IMAGE", "Control%s_png" % name), ("DRAG_CUR", "Control%s_png" % name),
             ("DRAG_TYPE", drag_type), ("DISPLAY_ORDER", order)]
    if kaltor_only:
        pairs.append(("KALTOR_ONLY", "TRUE"))
    return "  <DEFINITION %s/>\n" % attributes(pairs)


def container_definition(row):
    ident, name, desc = row
    pairs = [("ID", ident), ("NAME", name), ("DESC", desc), ("CAT1", "HIDDEN"),
             ("DRAG_TYPE", "DormekContainerTreeItem")]
    return "  <DEFINITION %s/>\n" % attributes(pairs)


def write(folder, file_name, comment, rows, make, count, first, last):
    ids = [row[0] for row in rows]
    if len(rows) != count or min(ids) != first or max(ids) != last or len(set(ids)) != count:
        sys.exit("%s: expected %d rows, IDs %d to %d" % (file_name, count, first, last))
    names = [row[1] for row in rows]
    if len(set(names)) != count:
        sys.exit("%s: duplicate NAME" % file_name)
    text = HEADER % comment + "".join(make(row) for row in rows) + FOOTER
    with open(os.path.join(folder, file_name), "w", encoding="ascii", newline="\n") as out:
        out.write(text)


def main():
    folder = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "resources")
    os.makedirs(folder, exist_ok=True)
    write(folder, "DormekControlComponentConf.xml", "Control widget definitions",
          tables.CONTROL_ROWS, control_definition, 40, 112000, 120000)
    write(folder, "Dormek3rdPartyControlComponentConf.xml", "3rd party control definitions",
          tables.THIRD_PARTY_CONTROL_ROWS, control_definition, 4, 115000, 115003)
    write(folder, "DormekGenericControlComponentConf.xml", "Generic protocol and Lua driver control definitions",
          tables.GENERIC_CONTROL_ROWS, control_definition, 7, 116000, 116006)
    write(folder, "DormekContainerConf.xml", "Container and document definitions",
          tables.CONTAINER_ROWS, container_definition, 45, 78100, 231002)


if __name__ == "__main__":
    main()
