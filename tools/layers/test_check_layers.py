#!/usr/bin/env python3
"""The layer check against a small project built for the purpose: a lower folder that
reaches a higher one in every way an include or a link can be written must fail, each
way by itself, and the same project under a table that allows it must pass."""

import os
import subprocess
import sys
import tempfile
import textwrap

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "check_layers.py")

FILES = {
    "CMakeLists.txt": """
        cmake_minimum_required(VERSION 3.25)
        project(Planted LANGUAGES CXX)
        file(WRITE "${CMAKE_BINARY_DIR}/.cmake/api/v1/query/client-rigsmith-layers/codemodel-v2" "")
        add_library(high STATIC high/h.cpp)
        add_library(high_other STATIC high/other.cpp)
        add_library(high_genex STATIC high/genex.cpp)
        # Each breach by itself: one source or one target each.
        add_library(low_relative STATIC low/relative.cpp)
        add_library(low_angled STATIC low/angled.cpp)
        add_library(low_dotted STATIC low/dotted.cpp)
        add_library(low_macro STATIC low/macro.cpp)
        add_library(low_path STATIC low/path.cpp)
        target_include_directories(low_path PRIVATE high)
        foreach(t low_relative low_angled low_dotted low_macro low_path high high_other high_genex)
          target_include_directories(${t} PUBLIC "${CMAKE_SOURCE_DIR}")
        endforeach()
        add_library(low_link_variable STATIC low/link_variable.cpp)
        set(upper high_other)
        target_link_libraries(low_link_variable PRIVATE ${upper})
        add_library(low_link_genex STATIC low/link_genex.cpp)
        target_link_libraries(low_link_genex PRIVATE $<$<BOOL:1>:high_genex>)
    """,
    "high/h.h": "inline int High() { return 1; }\n",
    "high/only_here.h": "inline int OnlyHere() { return 2; }\n",
    "high/h.cpp": '#include "high/h.h"\nint UseHigh() { return High(); }\n',
    "high/other.cpp": "int Other() { return 3; }\n",
    "high/genex.cpp": "int Genex() { return 4; }\n",
    "low/relative.cpp": '#include "../high/h.h"\nint A() { return High(); }\n',
    "low/angled.cpp": "#include <high/h.h>\nint B() { return High(); }\n",
    "low/dotted.cpp": '#include "low/../high/h.h"\nint C() { return High(); }\n',
    "low/macro.cpp": '#define UPPER "high/h.h"\n#include UPPER\nint D() { return High(); }\n',
    "low/path.cpp": '#include "only_here.h"\nint E() { return OnlyHere(); }\n',
    "low/link_variable.cpp": "int F() { return 6; }\n",
    "low/link_genex.cpp": "int G() { return 7; }\n",
}

STRICT = "low\nhigh  low\n"  # high is above low: low may not use it
LENIENT = "high\nlow  high\n"  # here low is the upper one

# What must be reported, one line each, with the words that name it.
EXPECTED = [
    ("relative.cpp", "includes ../high/h.h (high/h.h)"),
    ("angled.cpp", "includes high/h.h"),
    ("dotted.cpp", "includes low/../high/h.h (high/h.h)"),
    ("low/macro.cpp", "compiled with high/h.h"),
    ("low/path.cpp", "compiled with high/only_here.h"),
    ("low_link_variable", "links high_other"),
    ("low_link_genex", "links high_genex"),
]


def run(cmd, **kw):
    return subprocess.run(cmd, capture_output=True, text=True, **kw)


def main():
    failures = []
    with tempfile.TemporaryDirectory(prefix="planted-layers-") as tmp:
        src, build = os.path.join(tmp, "src"), os.path.join(tmp, "src", "build")
        for rel, text in FILES.items():
            path = os.path.join(src, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(textwrap.dedent(text).lstrip())
        for cmd in (["cmake", "-S", src, "-B", build, "-G", "Ninja"], ["cmake", "--build", build, "-j", "2"]):
            r = run(cmd)
            if r.returncode != 0:
                print(" ".join(cmd), "failed:\n", r.stdout, r.stderr)
                return 1

        def check(table_text):
            table = os.path.join(tmp, "layers.txt")
            with open(table, "w", encoding="utf-8") as f:
                f.write(table_text)
            return run([sys.executable, CHECK, "--root", src, "--table", table, "--build", build])

        # The build asked CMake for its file API while configuring, so the first check
        # finds no reply and has CMake answer: that path is part of what is tested.
        strict = check(STRICT)
        if strict.returncode != 1:
            failures.append(f"the strict table passed (exit {strict.returncode}):\n{strict.stdout}{strict.stderr}")
        lines = strict.stdout.splitlines()
        for who, what in EXPECTED:
            if not any(who in line and what in line for line in lines):
                failures.append(f"no breach reported for {who}: {what}")
        lenient = check(LENIENT)
        if lenient.returncode != 0:
            failures.append(f"the lenient table failed:\n{lenient.stdout}{lenient.stderr}")
        if failures:
            print("check_layers.py said:\n" + strict.stdout + strict.stderr)
    for f in failures:
        print("FAIL:", f)
    if not failures:
        print(f"each of the {len(EXPECTED)} planted breaches is reported; the lenient table passes")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
