#!/usr/bin/env python3
"""Checks that every include of the system's code follows its layers.

The layers are the dz_add_layer(NAME FOLDERS ... LINKS ...) calls of the top CMakeLists.txt, lowest
first: each names the folders of one library and the libraries it links. A file outside tests/
belongs to the layer of its folder (the longest folder that holds it) and may include headers of
its own layer and of the layers its library links, directly or through them. Every include of a
file of the tree names its path from the root ("net/XTCPServer.h"); headers the build generates
(BinaryData.h) and those of other libraries are not in the tree and are passed over.

It prints one line per include that breaks a rule (the file, the include and the rule) and exits 1;
with nothing found it prints one line and exits 0. With --fix-includes it first rewrites every
include that names a file of the tree by another path into its path from the root.

    scripts/check_layers.py [--root DIR] [--fix-includes]
"""
import argparse
import os
import re
import subprocess
import sys

SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc", ".c")
INCLUDE = re.compile(r'^(\s*#\s*include\s*")([^"]+)(".*)$')
LAYER_CALL = re.compile(r"\bdz_add_layer\(([^)]*)\)", re.S)


class Layer:
    def __init__(self, name, rank, folders, links):
        self.name = name
        self.rank = rank
        self.folders = folders
        self.links = links
        self.reaches = set()  # every library linked, directly or through another


def read_layers(root):
    """The layers of root/CMakeLists.txt in their order, and the lines for malformed link lists."""
    with open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8") as f:
        text = re.sub(r"#[^\n]*", "", f.read())
    layers, problems = [], []
    for call in LAYER_CALL.finditer(text):
        words = call.group(1).split()
        if not words:
            continue
        name, folders, links, part = words[0], [], [], None
        for word in words[1:]:
            if word in ("FOLDERS", "LINKS"):
                part = word
            elif part == "FOLDERS":
                folders.append(word.strip("/"))
            elif part == "LINKS":
                links.append(word)
        layers.append(Layer(name, len(layers), folders, links))
    by_name = {layer.name: layer for layer in layers}
    for layer in layers:
        for link in layer.links:
            below = by_name.get(link)
            if below is None or below.rank >= layer.rank:
                problems.append(f"CMakeLists.txt: library {layer.name} links {link}, "
                                "which is no layer below it")
                continue
            layer.reaches |= {link} | below.reaches
    return layers, problems


def tree_files(root):
    """The source files of the tree: those git knows (tracked or new) in a checkout, else all."""
    try:
        listed = subprocess.run(["git", "-C", root, "ls-files", "--cached", "--others", "--exclude-standard"],
                                capture_output=True, text=True, check=True).stdout.split("\n")
        files = [f for f in listed if f and os.path.isfile(os.path.join(root, f))]
    except (OSError, subprocess.CalledProcessError):
        files = []
        for folder, subfolders, names in os.walk(root):
            subfolders[:] = [s for s in subfolders if not s.startswith((".", "build"))]
            files += [os.path.relpath(os.path.join(folder, n), root) for n in names]
    return sorted(f.replace(os.sep, "/") for f in files if f.endswith(SOURCE_ENDINGS))


def layer_of(path, layers):
    best, best_length = None, -1
    for layer in layers:
        for folder in layer.folders:
            if path.startswith(folder + "/") and len(folder) > best_length:
                best, best_length = layer, len(folder)
    return best


def resolve(include, including, files, by_base):
    """The tree file an include names, and whether it names it by its path from the root."""
    if include in files:
        return include, True
    here = os.path.dirname(including)
    candidates = [os.path.normpath(os.path.join(here, include)).replace(os.sep, "/")]
    if including.startswith("tests/"):
        candidates.append("tests/" + include)
    for candidate in candidates:
        if candidate in files:
            return candidate, False
    found = by_base.get(os.path.basename(include), [])
    if len(found) == 1:
        return found[0], False
    return None, False


def main():
    parser = argparse.ArgumentParser(description="Checks that includes follow the layers.")
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--fix-includes", action="store_true",
                        help="first rewrite includes of tree files into their paths from the root")
    args = parser.parse_args()
    root = os.path.abspath(args.root)

    layers, problems = read_layers(root)
    if not layers and not args.fix_includes:
        print("layers: no dz_add_layer call in CMakeLists.txt")
        return 1
    files = tree_files(root)
    file_set = set(files)
    by_base = {}
    for f in files:
        by_base.setdefault(os.path.basename(f), []).append(f)

    for path in files:
        full = os.path.join(root, path)
        with open(full, encoding="utf-8", errors="surrogateescape") as f:
            lines = f.read().split("\n")
        own = None if path.startswith("tests/") else layer_of(path, layers)
        if own is None and layers and not path.startswith("tests/"):
            problems.append(f"{path}: lies in no layer's folder")
        changed = False
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            include = match.group(2)
            target, from_root = resolve(include, path, file_set, by_base)
            if target is None:
                continue
            if not from_root:
                if args.fix_includes:
                    lines[number - 1] = match.group(1) + target + match.group(3)
                    changed = True
                else:
                    problems.append(f'{path}:{number}: #include "{include}" does not name its folder: '
                                    f'write "{target}"')
            if own is None or not layers:
                continue
            theirs = layer_of(target, layers)
            if theirs is None:
                problems.append(f'{path}:{number}: #include "{include}": {target} lies in no layer')
            elif theirs.rank > own.rank:
                problems.append(f'{path}:{number}: #include "{include}": layer {own.name} includes '
                                f'{theirs.name}, a layer above it')
            elif theirs is not own and theirs.name not in own.reaches:
                problems.append(f'{path}:{number}: #include "{include}": layer {own.name} includes '
                                f'{theirs.name}, which its library does not link')
        if changed:
            with open(full, "w", encoding="utf-8", errors="surrogateescape") as f:
                f.write("\n".join(lines))

    for problem in problems:
        print(problem)
    if problems:
        print(f"layers: {len(problems)} break(s) of the layers")
        return 1
    print(f"layers: {len(files)} files, {len(layers)} layers, every include follows them")
    return 0


if __name__ == "__main__":
    sys.exit(main())
