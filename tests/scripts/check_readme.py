#!/usr/bin/env python3
"""Checks the README's tables against what they describe.

benchmarks: every filter the benchmark tables give, taken as the shell takes it when copied from
the raw file (a cell's `'...'`, a command of the block under a table), picks benchmarks of the
benchmark program; a cell holds no `|` (which the raw file would have to keep as `\\|`), and a
number in a cell names one command of the block under its table; every command of such a block
fits a terminal of 100 columns with its mark; every benchmark the program has is picked by a row.

layers: the Layers table has a row for each dz_add_layer call of CMakeLists.txt, in its order; the
row names every folder of the tree that holds the layer's files, and its "may use" names every
library the layer links.

prose: outside code blocks and tables, every line fits 100 columns, and no paragraph or list item
runs over 10 lines (a longer one is split where its subject changes).

    check_readme.py benchmarks README.md path/to/dozad_bench
    check_readme.py layers README.md [root of the tree, by default the README's folder]
    check_readme.py prose README.md

Prints one line per fault and exits 1; with none, one line and exits 0.
"""
import os
import re
import shlex
import subprocess
import sys

COMMAND = "bash scripts/bench.sh --benchmark_filter="
# The widest line of a command under a table, its mark included.
COLUMNS = 100
NUMBER = re.compile(r"\((\d+)\)")


def listed(program, pattern=None):
    arguments = [program, "--benchmark_list_tests"]
    if pattern is not None:
        arguments.append("--benchmark_filter=" + pattern)
    run = subprocess.run(arguments, capture_output=True, text=True, encoding="utf-8", timeout=120)
    return set(run.stdout.split())


def cells(row):
    """The cells of a table row, split as a Markdown table splits them (at every | not escaped)."""
    return [c.strip() for c in re.split(r"(?<!\\)\|", row.strip())[1:-1]]


def shell_word(code):
    """A filter as written in a cell's code span, as the shell hands it to the program."""
    words = shlex.split(code)
    return words[0] if len(words) == 1 else None


def tables(section):
    """Each table of the section: its title, rows (as cells) and the commands under it by number."""
    lines = section.split("\n")
    found, i, title = [], 0, ""
    while i < len(lines):
        if lines[i].startswith("### "):
            title = lines[i][4:]
        if not lines[i].startswith("|"):
            i += 1
            continue
        start = i
        while i < len(lines) and lines[i].startswith("|"):
            i += 1
        rows = lines[start:i]
        commands = {}
        while i < len(lines) and not lines[i].startswith(("|", "#")):
            line = lines[i].strip()
            if line.startswith(COMMAND):
                mark = NUMBER.search(line[line.index("#"):]) if "#" in line else None
                words = shlex.split(line, comments=True)
                commands[mark.group(1) if mark else ""] = words[2][len("--benchmark_filter="):]
            i += 1
        found.append((title, rows, commands))
    return found


def section_of(text, title):
    section = text[text.index("## " + title):]
    return section[:section.index("\n## ", 1)]


def check_benchmarks(text, program):
    section = section_of(text, "Benchmarks")
    everything = listed(program)
    faults, picked = [], set()
    if not everything:
        faults.append(f"{program} lists no benchmark")

    def check(where, pattern):
        got = listed(program, pattern)
        if not got:
            faults.append(f"{where}: --benchmark_filter='{pattern}' picks no benchmark")
        return got

    for line in section.split("\n"):
        if line.strip().startswith(COMMAND) and len(line) > COLUMNS:
            command = re.sub(r"\s+#.*", "", line.strip())
            faults.append(f"{command[len(COMMAND):][:60]}: {len(line)} columns with its mark, wider than {COLUMNS}")

    for title, rows, commands in tables(section):
        header = cells(rows[0])
        column = next((k for k, h in enumerate(header) if "--benchmark_filter" in h), None)
        if column is None:
            faults.append(f"{title}: no --benchmark_filter column")
            continue
        used = set()
        for row in rows[2:]:
            parts = cells(row)
            where = f"{title}: {parts[0][:60]}" if parts else title
            if len(parts) != len(header):
                faults.append(f"{where}: {len(parts)} cells, not {len(header)} (a | in a cell?)")
                continue
            for k, cell in enumerate(parts[column:], column):
                # The filter cell is a filter or a number; a note's filters are the code spans
                # that say what they run.
                spans = [cell] if k == column else re.findall(r"(`[^`]*`|\(\d+\)) runs", cell)
                for span in spans:
                    if "\\|" in span:
                        faults.append(f"{where}: {span} holds \\| (its filter goes under the table)")
                        continue
                    number = NUMBER.fullmatch(span)
                    if number:
                        used.add(number.group(1))
                        pattern = commands.get(number.group(1))
                        if pattern is None:
                            faults.append(f"{where}: no command ({number.group(1)}) under the table")
                            continue
                    else:
                        code = re.fullmatch(r"`([^`]*)`", span)
                        pattern = shell_word(code.group(1)) if code else None
                        if pattern is None:
                            faults.append(f"{where}: {span} is no filter")
                            continue
                    got = check(where, pattern)
                    if k == column:
                        picked |= got
        for number in commands:
            if number not in used:
                faults.append(f"{title}: command ({number}) under the table belongs to no row")

    unpicked = sorted(everything - picked)
    if unpicked:
        faults.append("picked by no row's filter: " + ", ".join(unpicked))
    return faults, f"{len(picked)} benchmarks, each picked by its row's filter as written"


def check_layers(text, root):
    # The layers as the layering check reads them; no compiled copy is left in the checkout.
    sys.dont_write_bytecode = True
    sys.path.insert(0, os.path.join(root, "scripts"))
    import check_layers

    layers, problems = check_layers.read_layers(root)
    faults = list(problems)
    _, rows, _ = tables(section_of(text, "Layers"))[0]
    readme = [cells(row) for row in rows[2:]]
    names = [re.sub(r"`", "", r[0]) for r in readme]
    if names != [layer.name for layer in layers]:
        faults.append("the table's layers are " + ", ".join(names) + "; CMakeLists.txt's are "
                      + ", ".join(layer.name for layer in layers))
    folders = {}
    for path in check_layers.tree_files(root):
        layer = check_layers.layer_of(path, layers)
        if layer is not None:
            folders.setdefault(layer.name, set()).add(os.path.dirname(path))
    for layer in layers:
        row = next((r for r in readme if r[0] == f"`{layer.name}`"), None)
        if row is None:
            continue
        named = set(re.findall(r"`([^`]+)/`", row[1]))
        for folder in sorted(folders.get(layer.name, ())):
            # Named from the root, or (inside one of the layer's folders) from that folder.
            top = next(f for f in layer.folders if folder == f or folder.startswith(f + "/"))
            if folder not in named and (folder == top or folder[len(top) + 1:] not in named or top not in named):
                faults.append(f"{layer.name}: the row does not name {folder}/")
        uses = set(re.findall(r"[a-z]+", row[3]))
        for link in layer.links:
            if link.replace("dozad_", "") not in uses:
                faults.append(f"{layer.name}: links {link}, which its \"may use\" does not name")
        if not layer.links and "nothing" not in uses:
            faults.append(f"{layer.name}: links no layer, but its \"may use\" names some")
    return faults, f"{len(layers)} layers, each row with its folders and links"


# The longest paragraph or list item of the prose, in lines.
PROSE_LINES = 10
LIST_ITEM = re.compile(r"^\s*(?:[-*+]|\d+\.)\s")


def check_prose(text):
    faults, blocks = [], 0
    block_start, block_lines, fenced = None, 0, False

    def end_block():
        nonlocal block_start, block_lines, blocks
        if block_start is not None:
            blocks += 1
            if block_lines > PROSE_LINES:
                faults.append(f"line {block_start}: a block of {block_lines} lines (at most {PROSE_LINES})")
        block_start, block_lines = None, 0

    for number, line in enumerate(text.split("\n"), start=1):
        if line.startswith("```"):
            fenced = not fenced
            end_block()
            continue
        # Code (fenced, or indented after a blank line), tables, headings and blank lines end a block.
        code = fenced or (block_start is None and line.startswith("    "))
        if code or line.startswith("|") or line.startswith("#") or not line.strip():
            end_block()
            continue
        if len(line) > COLUMNS:
            faults.append(f"line {number}: {len(line)} columns (at most {COLUMNS})")
        if LIST_ITEM.match(line):
            end_block()
        if block_start is None:
            block_start = number
        block_lines += 1
    end_block()
    return faults, f"{blocks} blocks of prose, none over {PROSE_LINES} lines or {COLUMNS} columns"


def main():
    mode, readme = sys.argv[1], sys.argv[2]
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    if mode == "benchmarks":
        faults, summary = check_benchmarks(text, sys.argv[3])
    elif mode == "prose":
        faults, summary = check_prose(text)
    else:
        root = sys.argv[3] if len(sys.argv) > 3 else os.path.dirname(os.path.abspath(readme))
        faults, summary = check_layers(text, os.path.abspath(root))
    for fault in faults:
        print(fault)
    if not faults:
        print("readme: " + summary)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
