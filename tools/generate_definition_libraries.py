#!/usr/bin/env python3
"""Writes the embedded definition library documents (resources/*.xml) from the definition tables
in tools/library_tables/.

  tools/generate_definition_libraries.py            # writes every library
  tools/generate_definition_libraries.py --check    # fails when a written document is out of date

Table format (one file per library document, UTF-8, one statement per line, '#' starts a comment
line). Words are split like a shell command line, so values with blanks are quoted:

  LIBRARY <resource file name> [KEY=VALUE ...]
      the document to write; the KEY=VALUE pairs are added to every DEFINITION of the file
      (a DEFINITION's own value wins)
  COMMENT <text>               a line of the document's leading comment
  DEF KEY=VALUE ...            starts a DEFINITION element with these attributes in this order
  IO KEY=VALUE ...             an IO child of the current DEFINITION
  B|K|D KEY=VALUE ...          a DSP_BRIVANTA_MIPS, DSP_KALTOR_MIPS or DSP_DALMIRANTE_MIPS child
  FRQ n n ...                  a DSP_FREQUENCY child with FRQ_n="TRUE" for each n
  DELAY n n ...                a DSP_DELAY child with DELAY_n="TRUE" for each n
  P KEY=VALUE ...              a parameter child: DSP_PARAMETER in a DSP library, CTL_PARAMETER in
                               a control-logic library, AW_DSP_PARAMETER in an audio-weaver one
  SET name / END               a named group of P lines, defined once
  USE name [name ...]          the P lines of the named groups, in order
  CHILD TAG KEY=VALUE ...      any other child element

A table may describe one page layout instead of a library:

  PAGE <resource file name> TAG [KEY=VALUE ...]
      the document holds one TAG element with these attributes under its root (no LIBRARY);
      the CHILD lines that follow are its children, and it takes no DEF lines; the pseudo
      attribute XML_TYPE=n sets the header's document type (4 when absent), and a CHILD tag
      written GROUP/TAG puts the child into a GROUP element (consecutive ones share it)

In values, the two characters backslash and n stand for a line feed and backslash and r for a
carriage return (written as character references, so that they survive attribute normalisation).

A KEY=VALUE pair writes the attribute KEY with the text VALUE (escaped); "KEY=" writes KEY with an
empty value. The pseudo attribute STRS="a|b|c" on a P line writes MAP_STR="TRUE" and STR_0="a",
STR_1="b", STR_2="c".
"""

import os
import shlex
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TABLES = os.path.join(HERE, "library_tables")
RESOURCES = os.path.join(os.path.dirname(HERE), "resources")

PARAMETER_TAG = {"DSP": "DSP_PARAMETER", "CTL": "CTL_PARAMETER", "AW": "AW_DSP_PARAMETER"}
FAMILY_TAG = {"B": "DSP_BRIVANTA_MIPS", "K": "DSP_KALTOR_MIPS", "D": "DSP_DALMIRANTE_MIPS"}

HEADER = ('<?xml version="1.0" encoding="utf-8" ?>\n')
DORMEK_HEADER = ('<DORMEK>\n  <DORMEK_HEADER XML_TYPE="%s" XML_CONSOLE_APP="KaltorConsole" '
                 'XML_APP_VERSION="4.11.1" XML_OEM_ID="9" XML_MOD_TIME="2026-12-13 08:00:00"></DORMEK_HEADER>\n')


def escape(text):
    return (text.replace("&", "&amp;").replace('"', "&quot;").replace("'", "&apos;")
            .replace("<", "&lt;").replace(">", "&gt;").replace("\r", "&#13;").replace("\n", "&#10;")
            .replace("\t", "&#9;"))


def pairs(words, where):
    result = []
    for word in words:
        if "=" not in word:
            raise SystemExit("%s: expected KEY=VALUE, got %r" % (where, word))
        key, value = word.split("=", 1)
        if key == "STRS":
            result.append(("MAP_STR", "TRUE"))
            for n, text in enumerate(value.split("|")):
                result.append(("STR_%d" % n, text))
        else:
            result.append((key, value.replace("\\r", "\r").replace("\\n", "\n")))
    return result


def element(tag, attributes, indent, children=None):
    text = indent + "<" + tag
    for key, value in attributes:
        text += ' %s="%s"' % (key, escape(value))
    if not children:
        return text + "/>\n"
    return text + ">\n" + "".join(children) + indent + "</" + tag + ">\n"


class Definition:
    def __init__(self, attributes):
        self.attributes = attributes
        self.children = []


def read_table(path):
    library = None
    comment = []
    common = []
    kind = "DSP"
    definitions = []
    page = None
    sets = {}
    current_set = None
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            stripped = line.strip()
            if not stripped or stripped.startswith("#"):
                continue
            where = "%s:%d" % (os.path.basename(path), number)
            words = shlex.split(stripped, posix=True)
            verb, rest = words[0], words[1:]
            if verb == "LIBRARY":
                library = rest[0]
                kind = "CTL" if "CTL" in library else ("AW" if "AW" in library else "DSP")
                common = pairs(rest[1:], where)
            elif verb == "PAGE":
                library = rest[0]
                page = Definition(pairs(rest[2:], where))
                page.tag = rest[1]
            elif verb == "CHILD" and page is not None:
                page.children.append((rest[0], pairs(rest[1:], where)))
            elif verb == "COMMENT":
                comment.append(stripped[len("COMMENT"):].strip())
            elif verb == "SET":
                current_set = sets.setdefault(rest[0], [])
            elif verb == "END":
                current_set = None
            elif verb == "P" and current_set is not None:
                current_set.append(pairs(rest, where))
            elif verb == "DEF":
                if page is not None:
                    raise SystemExit("%s: DEF in a PAGE table" % where)
                definitions.append(Definition(pairs(rest, where)))
            else:
                if not definitions:
                    raise SystemExit("%s: %s before any DEF" % (where, verb))
                target = definitions[-1]
                if verb == "IO":
                    target.children.append(("IO", pairs(rest, where)))
                elif verb in FAMILY_TAG:
                    target.children.append((FAMILY_TAG[verb], pairs(rest, where)))
                elif verb == "FRQ":
                    target.children.append(("DSP_FREQUENCY", [("FRQ_%d" % int(n), "TRUE") for n in rest]))
                elif verb == "DELAY":
                    target.children.append(("DSP_DELAY", [("DELAY_%d" % int(n), "TRUE") for n in rest]))
                elif verb == "P":
                    target.children.append((PARAMETER_TAG[kind], pairs(rest, where)))
                elif verb == "USE":
                    for name in rest:
                        if name not in sets:
                            raise SystemExit("%s: unknown parameter set %s" % (where, name))
                        for parameter in sets[name]:
                            target.children.append((PARAMETER_TAG[kind], parameter))
                elif verb == "CHILD":
                    target.children.append((rest[0], pairs(rest[1:], where)))
                else:
                    raise SystemExit("%s: unknown statement %s" % (where, verb))
    if library is None:
        raise SystemExit("%s: no LIBRARY or PAGE line" % path)
    return library, comment, common, definitions, page


def render(comment, common, definitions, page=None):
    text = HEADER
    if comment:
        text += "<!--\n" + "".join("  " + line.replace("--", "- -") + "\n" for line in comment) + "-->\n"
    if page is not None:
        header_type = dict(page.attributes).get("XML_TYPE", "4")
        attributes = [(k, v) for k, v in page.attributes if k != "XML_TYPE"]
        children, groups = [], []
        for tag, attrs in page.children:
            if "/" in tag:
                group, tag = tag.split("/", 1)
                if not groups or groups[-1][0] != group or groups[-1][1] != len(children) - 1:
                    groups.append([group, len(children), []])
                    children.append(None)
                groups[-1][2].append(element(tag, attrs, "      "))
            else:
                children.append(element(tag, attrs, "    "))
        for group, index, inner in groups:
            children[index] = element(group, [], "    ", inner)
        return (text + DORMEK_HEADER % header_type + element(page.tag, attributes, "  ", children)
                + "</DORMEK>\n")
    text += DORMEK_HEADER % "4" + "  <LIBRARY>\n"
    for definition in definitions:
        keys = [key for key, _ in definition.attributes]
        attributes = definition.attributes + [(k, v) for k, v in common if k not in keys]
        children = [element(tag, attrs, "      ") for tag, attrs in definition.children]
        text += element("DEFINITION", attributes, "    ", children)
    text += "  </LIBRARY>\n</DORMEK>\n"
    return text


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    for name in sorted(os.listdir(TABLES)):
        if not name.endswith(".txt"):
            continue
        library, comment, common, definitions, page = read_table(os.path.join(TABLES, name))
        for key in ("ID", "NAME"):
            values = [dict(d.attributes).get(key) for d in definitions]
            if len(values) != len(set(values)):
                raise SystemExit("%s: duplicate definition %s" % (name, key))
        for definition in definitions:
            keys = [dict(attrs).get("ID") for tag, attrs in definition.children if tag.endswith("PARAMETER")]
            if len(keys) != len(set(keys)):
                raise SystemExit("%s: duplicate parameter ID in %s" % (name, dict(definition.attributes)["NAME"]))
        text = render(comment, common, definitions, page)
        target = os.path.join(RESOURCES, library)
        if check:
            with open(target, encoding="utf-8") as existing:
                if existing.read() != text:
                    stale.append(library)
        else:
            with open(target, "w", encoding="utf-8", newline="\n") as out:
                out.write(text)
            print("%s: %d %s" % (library, len(page.children) if page else len(definitions),
                                 "elements" if page else "definitions"))
    if stale:
        raise SystemExit("out of date: " + ", ".join(stale))


if __name__ == "__main__":
    main()
