#!/usr/bin/env python3
"""Checks the project's dependencies against the layer table (tools/layers/layers.txt).

Three readings, each against the same table:

- the sources' text: every #include "..." or <...> that names one of the project's files,
  resolved as the compiler does (beside the including file first, then from the include
  root) and with "." and ".." taken out, so "../room/X.h" and "game/core/../room/X.h" are
  the files they really name. This is the only reading that sees one header including
  another.
- with --build: what the compiler really included. Ninja keeps the dependency file of
  every compiled source (`ninja -t deps`); each project file in it is checked against the
  source's folder, however the include was spelt (a macro, an include path, ...).
- with --build: what CMake really links. The check reads CMake's file API (the query
  client-rigsmith-layers/codemodel-v2 under .cmake/api/v1/query, written by the root
  CMakeLists.txt); every target a target depends on or links, whether named directly,
  through a variable or a generator expression, is checked against the target's folder.

Prints each breach and exits 1 when there is one.

    check_layers.py [--root DIR] [--table FILE] [--build DIR]
"""

import argparse
import fnmatch
import glob
import json
import os
import re
import subprocess
import sys

SOURCE_EXT = (".h", ".hpp", ".cpp")
SKIP_DIRS = {"build", ".git", "assets", "docs", "scripts", "cmake"}
QUERY = os.path.join(".cmake", "api", "v1", "query", "client-rigsmith-layers", "codemodel-v2")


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


def describe(layer):
    folder, tests = layer
    return folder + ("/tests" if tests else "")


class Project:
    """The source tree: which paths are the project's own, as paths relative to its root."""

    def __init__(self, root, build=None):
        self.root = os.path.realpath(root)
        self.build = os.path.realpath(build) if build else None

    def relative(self, path, base=None):
        """The project-relative form of a path (relative ones taken from base), or None for
        a file outside the project's sources (system headers, generated files)."""
        full = os.path.realpath(os.path.join(base or self.root, path))
        if self.build and (full == self.build or full.startswith(self.build + os.sep)):
            return None
        if not full.startswith(self.root + os.sep):
            return None
        rel = os.path.relpath(full, self.root).replace(os.sep, "/")
        if rel.split("/", 1)[0] in SKIP_DIRS:
            return None
        return rel


INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')


def check_includes(project, table, below, tests_table):
    breaches = []
    root = project.root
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
                    if not m:
                        continue
                    quoted, angled = m.group(1), m.group(2)
                    spelt = quoted or angled
                    # As the compiler looks: a quoted name beside the including file
                    # first, then (either form) from the include root.
                    candidates = ([dirpath] if quoted else []) + [root]
                    target = None
                    for base in candidates:
                        if os.path.isfile(os.path.join(base, spelt)):
                            target = project.relative(spelt, base)
                            break
                    if target is None:
                        continue  # not one of ours
                    dst = layer_of(target, table)
                    if not allowed(src, dst, below, tests_table):
                        shown = spelt if spelt == target else f"{spelt} ({target})"
                        breaches.append(f"{rel}:{number}: includes {shown}: "
                                        f"{describe(src)} may not use {describe(dst)}")
    return breaches


def ninja_deps(build):
    """{object: [source, included files...]} from the build's dependency records, paths as
    Ninja keeps them (relative to the build folder or absolute)."""
    if not os.path.isfile(os.path.join(build, "build.ninja")):
        raise SystemExit(f"{build} is not a Ninja build: the check reads the dependency records "
                         "Ninja keeps (configure with -G Ninja, as the presets do)")
    out = subprocess.run(["ninja", "-C", build, "-t", "deps"], capture_output=True, text=True)
    if out.returncode != 0:
        raise SystemExit(f"ninja -t deps failed in {build}: {out.stderr.strip()}")
    records, current = {}, None
    for line in out.stdout.splitlines():
        if not line.strip():
            current = None
        elif not line.startswith((" ", "\t")):
            current = line.split(":", 1)[0]
            records[current] = []
        elif current is not None:
            records[current].append(line.strip())
    return records


def check_compiled(project, table, below, tests_table):
    """Every project file each compiled source really included. The first file of a
    record is the source itself; a record whose source is no longer ours (or no longer
    there) is skipped."""
    breaches, seen = [], set()
    records = ninja_deps(project.build)
    if not records:
        raise SystemExit(f"{project.build} has no dependency records: build it before checking it")
    for obj, files in sorted(records.items()):
        if not files:
            continue
        source = project.relative(files[0], project.build)
        if source is None or not source.endswith(SOURCE_EXT):
            continue
        if not os.path.isfile(os.path.join(project.root, source)):
            continue  # the record of a source since moved or removed
        src = layer_of(source, table)
        for f in files[1:]:
            target = project.relative(f, project.build)
            if target is None:
                continue
            dst = layer_of(target, table)
            if not allowed(src, dst, below, tests_table) and (source, target) not in seen:
                seen.add((source, target))
                breaches.append(f"{source}: compiled with {target} (build record {obj}): "
                                f"{describe(src)} may not use {describe(dst)}")
    return breaches, len(records)


def file_api_targets(project):
    """The targets of CMake's file-API reply: {id: target document}. Asks CMake for the
    reply (by regenerating the build folder once) when the query has none yet: the root
    CMakeLists.txt writes the query during configuration, and CMake answers queries it
    found when it started."""
    build = project.build
    query = os.path.join(build, QUERY)
    reply_dir = os.path.join(build, ".cmake", "api", "v1", "reply")

    def index():
        found = sorted(glob.glob(os.path.join(reply_dir, "index-*.json")))
        if not found:
            return None
        with open(found[-1], encoding="utf-8") as f:
            doc = json.load(f)
        return doc.get("reply", {}).get("client-rigsmith-layers", {}).get("codemodel-v2")

    entry = index()
    if entry is None:
        os.makedirs(os.path.dirname(query), exist_ok=True)
        open(query, "a").close()
        run = subprocess.run(["cmake", build], capture_output=True, text=True)
        if run.returncode != 0:
            raise SystemExit(f"cmake {build} failed:\n{run.stdout}{run.stderr}")
        entry = index()
    if entry is None or "jsonFile" not in entry:
        raise SystemExit(f"CMake gave no codemodel for the query in {build}: {entry}")
    with open(os.path.join(reply_dir, entry["jsonFile"]), encoding="utf-8") as f:
        model = json.load(f)
    targets = {}
    for config in model["configurations"][:1]:
        for t in config["targets"]:
            with open(os.path.join(reply_dir, t["jsonFile"]), encoding="utf-8") as f:
                targets[t["id"]] = json.load(f)
    return targets


def target_layer(doc, project, table):
    """A target's folder: that of its compiled sources (a test program's are in tests/),
    else of the folder that defines it."""
    for s in doc.get("sources", []):
        if "compileGroupIndex" not in s:
            continue
        rel = project.relative(s["path"])
        if rel is not None:
            return layer_of(rel, table)
    rel = project.relative(os.path.join(doc["paths"]["source"], "CMakeLists.txt"))
    return layer_of(rel, table) if rel else (None, False)


def where(doc, backtrace):
    """The CMake file and line a target's dependency comes from, as far as CMake says."""
    graph = doc.get("backtraceGraph", {})
    if backtrace is None or backtrace >= len(graph.get("nodes", [])):
        return os.path.join(doc["paths"]["source"], "CMakeLists.txt")
    node = graph["nodes"][backtrace]
    line = f":{node['line']}" if "line" in node else ""
    return graph["files"][node["file"]] + line


def check_links(project, table, below, tests_table):
    """Every target each target depends on or links, as CMake resolved them."""
    targets = file_api_targets(project)
    layers = {tid: target_layer(doc, project, table) for tid, doc in targets.items()}
    artifacts = {}
    for tid, doc in targets.items():
        for a in doc.get("artifacts", []):
            artifacts[os.path.realpath(os.path.join(project.build, a["path"]))] = tid
    breaches = []
    for tid, doc in sorted(targets.items(), key=lambda kv: kv[1]["name"]):
        used = {d["id"]: where(doc, d.get("backtrace")) for d in doc.get("dependencies", [])}
        for fragment in doc.get("link", {}).get("commandFragments", []):
            if fragment.get("role") == "libraries":
                path = os.path.realpath(os.path.join(project.build, fragment["fragment"]))
                if path in artifacts:
                    used.setdefault(artifacts[path], where(doc, fragment.get("backtrace")))
        src = layers[tid]
        for other in sorted(used, key=lambda i: targets[i]["name"] if i in targets else i):
            if other == tid or other not in targets:
                continue
            dst = layers[other]
            if not allowed(src, dst, below, tests_table):
                breaches.append(f"{used[other]}: {doc['name']} links {targets[other]['name']}: "
                                f"{describe(src)} may not use {describe(dst)}")
    return breaches, len(targets)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=os.path.normpath(os.path.join(here, "..", "..")))
    parser.add_argument("--table", default=os.path.join(here, "layers.txt"))
    parser.add_argument("--build", help="a built Ninja build folder: check what it compiled and links")
    args = parser.parse_args()
    table, tests_table = read_table(args.table)
    below = closure(table)
    project = Project(args.root, args.build)
    breaches = check_includes(project, table, below, tests_table)
    summary = "every include"
    if args.build:
        compiled, objects = check_compiled(project, table, below, tests_table)
        linked, targets = check_links(project, table, below, tests_table)
        breaches += compiled + linked
        summary = f"every include, the {objects} compiled sources and the links of {targets} targets"
    for b in breaches:
        print(b)
    if breaches:
        print(f"{len(breaches)} dependencies break the layers of {os.path.relpath(args.table, args.root)}")
        return 1
    print(f"{summary} follow the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
