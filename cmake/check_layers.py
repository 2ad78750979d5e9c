#!/usr/bin/env python3
"""Refuses an #include that runs upward through the layers.

The shared libraries already fail to link when they call into a layer above
their own (-z defs); this catches what the linker cannot see: a header-only
interface or an inline function included from above. Run by the build; prints
each offending line and exits 1.

Usage: check_layers.py SOURCE_DIR
"""

import os
import re
import sys

# Each folder and the folders it may include directly; what those may include
# is allowed too. The order is the link order of the libraries, bottom first
# (see app/CMakeLists.txt).
LAYERS = {
    "Platform": [],
    "OrvelUI": ["Platform"],
    "Annotations": ["Platform"],
    "OrvelShared": ["Platform"],
    "Screenshots": ["OrvelShared"],
    "app/core": ["Screenshots"],
    "app/controls": ["app/core", "OrvelUI", "Annotations"],
    "app/sharing": ["app/controls"],
    "app/library": ["app/sharing"],
    "app/annotationtools": ["app/library"],
    "app/recording": ["app/controls"],
    "app/editor": ["app/annotationtools"],
    "app/onboarding": ["app/library", "app/recording"],
    "app/gif": ["app/library"],
    "app/capture": ["app/library", "app/annotationtools", "app/recording", "app/editor", "app/onboarding", "app/gif"],
    "app/menubar": ["app/capture", "app/gif"],
    "app/settings": ["app/gif", "app/onboarding", "app/recording", "app/annotationtools"],
    "app/shell": ["app/menubar", "app/settings"],
}

# Within one library: the cloud client reads the account's key, so the account
# never names the cloud client.
FORBIDDEN = [
    ("OrvelShared/foundation/account/", "OrvelShared/cloud/"),
]

TEST_SUPPORT = ["Platform/testing", "app/testing"]

# The display server's own headers stay below the platform's interfaces.
DISPLAY_SERVER_HEADER = re.compile(r'^\s*#\s*include\s+<(xcb|X11)/')
DISPLAY_SERVER_FOLDERS = ("Platform/", "Screenshots/")
SOURCE_SUFFIXES = (".h", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def closure(layer, seen=None):
    seen = set() if seen is None else seen
    for lower in LAYERS[layer]:
        if lower not in seen:
            seen.add(lower)
            closure(lower, seen)
    return seen


def layer_of(path):
    matches = [layer for layer in LAYERS if path == layer or path.startswith(layer + "/")]
    return max(matches, key=len) if matches else None


def is_test_code(path):
    parts = path.split("/")
    return "tests" in parts or path.startswith(tuple(support + "/" for support in TEST_SUPPORT))


def main(source_dir):
    allowed = {layer: closure(layer) | {layer} for layer in LAYERS}
    faults = []
    for top in ("Platform", "OrvelUI", "Annotations", "OrvelShared", "Screenshots", "app", "bench"):
        for folder, _, files in os.walk(os.path.join(source_dir, top)):
            for name in files:
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.relpath(os.path.join(folder, name), source_dir)
                layer = layer_of(path)
                testing = is_test_code(path)
                # The stand-ins of app/testing serve every feature.
                checks_layers = layer is not None and not path.startswith("app/testing/")
                with open(os.path.join(source_dir, path), encoding="utf-8") as source:
                    for number, line in enumerate(source, 1):
                        if DISPLAY_SERVER_HEADER.match(line) and not path.startswith(DISPLAY_SERVER_FOLDERS):
                            faults.append(f"{path}:{number}: only Platform and Screenshots may include {line.strip()}")
                            continue
                        match = INCLUDE.match(line) if checks_layers else None
                        if not match:
                            continue
                        included = match.group(1)
                        if any(path.startswith(a) and included.startswith(b) for a, b in FORBIDDEN):
                            faults.append(f"{path}:{number}: may not include {included}")
                            continue
                        target = layer_of(included)
                        if target is None or target in allowed[layer]:
                            continue
                        if testing and included.startswith(tuple(s + "/" for s in TEST_SUPPORT)):
                            continue
                        faults.append(f"{path}:{number}: {layer} may not include {included} ({target} is not below it)")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
