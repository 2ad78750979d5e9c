#!/usr/bin/env python3
"""Fails when the program loads any of the given libraries at start.

Heavy libraries that few runs need (movie decoding, text recognition, the
capture device listing) live in modules loaded on first use; a link that
brings one of them back into the program or any library it loads at start
would make every start slower.

Usage: check_startup_libraries.py PROGRAM LIBRARY_PREFIX...
"""

import subprocess
import sys


def main(program, prefixes):
    listing = subprocess.run(["ldd", program], check=True, capture_output=True, text=True).stdout
    loaded = [line.split()[0] for line in listing.splitlines() if line.strip()]
    unwanted = [name for name in loaded if name.startswith(tuple(prefixes))]
    for name in unwanted:
        print(f"{program} loads {name} at start", file=sys.stderr)
    print(f"{program} loads {len(loaded)} libraries at start")
    return 1 if unwanted else 0


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2:]))
