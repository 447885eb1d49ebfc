#!/usr/bin/env python3
"""Checks the project's dependencies against the layer table (tools/layers/layers.txt).

Every #include "..." of a project header and every link to one of the project's CMake
targets must point to the same folder or to a folder the table lets it use. Prints each
breach with its file and line and exits 1 when there is one.

    check_layers.py [--root DIR]
"""

import argparse
import fnmatch
import os
import re
import sys

SOURCE_EXT = (".h", ".hpp", ".cpp")
SKIP_DIRS = {"build", ".git", "assets", "docs", "scripts", "cmake"}


def read_table(path):
    """The folders and what each may use; entries for tests ("game/*/tests  game/setup")
    go to the second table, by the pattern of the folders whose tests they cover."""
    table, tests = {}, {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            folder, *uses = line.split()
            if folder.endswith("/tests"):
                tests[folder[: -len("/tests")]] = uses
                continue
            if folder in table:
                raise SystemExit(f"{path}:{number}: '{folder}' is listed twice")
            table[folder] = uses
    for folder, uses in table.items():
        for u in uses:
            if u not in table:
                raise SystemExit(f"{path}: '{folder}' uses '{u}', which the table does not name")
    for pattern, uses in tests.items():
        for u in uses:
            if u not in table:
                raise SystemExit(f"{path}: '{pattern}/tests' uses '{u}', which the table does not name")
    return table, tests


def closure(table):
    """Every folder each folder may use, directly or through others."""
    out = {}

    def visit(folder, stack):
        if folder in out:
            return out[folder]
        if folder in stack:
            raise SystemExit("the layer table has a cycle: " + " -> ".join(stack + [folder]))
        below = set()
        for u in table[folder]:
            below.add(u)
            below |= visit(u, stack + [folder])
        out[folder] = below
        return below

    for folder in table:
        visit(folder, [])
    return out


def layer_of(path, table):
    """The table's folder that holds a path (the nearest named folder above it), and
    whether the path is inside that folder's tests/."""
    parts = path.split("/")[:-1]
    tests = "tests" in parts
    if tests:
        parts = parts[: parts.index("tests")]
    while parts:
        folder = "/".join(parts)
        if folder in table:
            return folder, tests
        parts.pop()
    return None, tests


def allowed(src, dst, below, tests_table):
    """May a source in src (folder, tests) use dst (folder, tests)?"""
    (sf, st), (df, dt) = src, dst
    if sf is None or df is None:
        return True
    reach = below[sf] | {sf}
    if st:
        for pattern, uses in tests_table.items():
            if fnmatch.fnmatchcase(sf, pattern):
                for u in uses:
                    reach |= below[u] | {u}
    if dt:
        # Test helpers: only from tests, of this folder or one below.
        return st and (df in reach)
    if df == "engine/testing":
        return st or sf == "engine/testing"
    return df in reach


INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def check_includes(root, table, below, tests_table):
    breaches = []
    for dirpath, dirs, files in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root).replace(os.sep, "/")
        dirs[:] = [d for d in dirs if not (rel_dir == "." and d in SKIP_DIRS) and not d.startswith(".")]
        for name in files:
            if not name.endswith(SOURCE_EXT):
                continue
            rel = name if rel_dir == "." else rel_dir + "/" + name
            src = layer_of(rel, table)
            with open(os.path.join(dirpath, name), encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m or "/" not in m.group(1):
                        continue
                    target = m.group(1)
                    if not os.path.exists(os.path.join(root, target)):
                        continue  # not one of ours
                    dst = layer_of(target, table)
                    if not allowed(src, dst, below, tests_table):
                        breaches.append(f"{rel}:{number}: includes {target}: "
                                        f"{describe(src)} may not use {describe(dst)}")
    return breaches


def describe(layer):
    folder, tests = layer
    return folder + ("/tests" if tests else "")


CALL = re.compile(r"\b(rigsmith_library|rigsmith_tests|add_library|add_executable|target_link_libraries)\s*\(([^)]*)\)", re.S)


def cmake_files(root):
    for dirpath, dirs, files in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root).replace(os.sep, "/")
        dirs[:] = [d for d in dirs if not (rel_dir == "." and d in SKIP_DIRS) and not d.startswith(".")]
        if "CMakeLists.txt" in files:
            yield ("" if rel_dir == "." else rel_dir), os.path.join(dirpath, "CMakeLists.txt")


def check_links(root, table, below, tests_table):
    owners = {}  # target -> (folder, tests)
    links = []  # (file, line, owner target, linked names)
    for rel_dir, path in cmake_files(root):
        with open(path, encoding="utf-8") as f:
            text = re.sub(r"#[^\n]*", "", f.read())
        for m in CALL.finditer(text):
            kind, args = m.group(1), m.group(2).split()
            if not args:
                continue
            line = text.count("\n", 0, m.start()) + 1
            rel_cm = (rel_dir + "/" if rel_dir else "") + "CMakeLists.txt"
            target = args[0]
            if kind in ("rigsmith_library", "add_library", "add_executable", "rigsmith_tests"):
                tests = kind == "rigsmith_tests" or target.endswith("_tests")
                owners.setdefault(target, layer_of((rel_dir + "/" if rel_dir else "") + ("tests/" if tests else "") + "x", table))
            if kind in ("rigsmith_library", "rigsmith_tests"):
                names = args[1:]
            elif kind == "target_link_libraries":
                names = args[1:]
            else:
                continue
            links.append((rel_cm, line, target, names))
    breaches = []
    for rel_cm, line, target, names in links:
        src = owners.get(target)
        if src is None:
            continue
        for name in names:
            dst = owners.get(name)
            if dst is None or name == target:
                continue
            if not allowed(src, dst, below, tests_table):
                breaches.append(f"{rel_cm}:{line}: {target} links {name}: "
                                f"{describe(src)} may not use {describe(dst)}")
    return breaches


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=os.path.normpath(os.path.join(here, "..", "..")))
    parser.add_argument("--table", default=os.path.join(here, "layers.txt"))
    args = parser.parse_args()
    table, tests_table = read_table(args.table)
    below = closure(table)
    breaches = (check_includes(args.root, table, below, tests_table) +
                check_links(args.root, table, below, tests_table))
    for b in breaches:
        print(b)
    if breaches:
        print(f"{len(breaches)} dependencies break the layers of {os.path.relpath(args.table, args.root)}")
        return 1
    print("every include and link follows the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
