#!/usr/bin/env python3
"""The source folders as layers: a folder includes only from its own level
and the levels below it. Prints, per folder, the folders its files include
(with the lines that cross to another folder), and fails on any include that
runs upward or from a folder without a level. Includes between the two
folders of one level are allowed and listed as such; tests/, include/ and the
UI library are outside the layers."""
import argparse
import os
import re
import sys

from check_report import report

LEVELS = {
    "core": 0,
    "labels": 1, "theme": 1,
    "render": 2, "ui": 2,
    "window": 3, "overlay": 3,
    "plugin": 4,
}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def subsystems(root):
    """The source folders the build globs (VN_SUBSYSTEMS in CMakeLists.txt)."""
    text = open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8").read()
    m = re.search(r"set\(VN_SUBSYSTEMS\s+([^)]*)\)", text)
    return m.group(1).split() if m else []


def included_folder(root, folder, name):
    """The layered folder an include names, or None for one outside them."""
    if "/" in name:
        top = name.split("/", 1)[0]
        return top if top in LEVELS else None
    # a bare name is looked for beside the including file first
    return folder if os.path.exists(os.path.join(root, folder, name)) else None


def edges(root, folder):
    """{included folder: [file:line: include, ...]} for a folder's sources."""
    found = {}
    path = os.path.join(root, folder)
    for file in sorted(os.listdir(path)):
        if not file.endswith((".h", ".cpp")):
            continue
        with open(os.path.join(path, file), encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = included_folder(root, folder, m.group(1))
                if target:
                    found.setdefault(target, []).append(f"{folder}/{file}:{number}: {m.group(1)}")
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), "..", ".."))
    root = parser.parse_args().root

    groups = []
    built = subsystems(root)
    problems = [f"{d}: built but has no level" for d in built if d not in LEVELS]
    problems += [f"{d}: has a level but is not built" for d in LEVELS if d not in built]
    groups.append(("every source folder has a level", problems))

    same_level = []
    for folder in sorted(LEVELS, key=lambda d: (LEVELS[d], d)):
        level = LEVELS[folder]
        if not os.path.isdir(os.path.join(root, folder)):
            groups.append((f"{folder} (level {level})", [f"{folder}/ is missing"]))
            continue
        found = edges(root, folder)
        others = sorted((d for d in found if d != folder), key=lambda d: (LEVELS[d], d))
        shown = [d + (" (same level)" if LEVELS[d] == level else "") for d in others]
        print(f"{folder} (level {level}) includes: " + (", ".join(shown) if shown else "nothing else"))
        problems = []
        for target in others:
            if LEVELS[target] == level:
                same_level.append(f"{folder} -> {target}")
                for where in found[target]:
                    print(f"    {where}")
            elif LEVELS[target] > level:
                problems += [f"upward to {target} (level {LEVELS[target]}): {where}"
                             for where in found[target]]
        groups.append((f"{folder} (level {level}) includes nothing above it", problems))
    print("same level: " + (", ".join(same_level) if same_level else "none"))

    return report(groups)


if __name__ == "__main__":
    sys.exit(main())
