#!/usr/bin/env python3
"""Checks the include rules of the layers; prints each break and fails if there is one.

  check_includes.py <source root>

- Program code (server/, client/, shared/) includes no Qt header and no system socket header, and
  nothing of the layer's socket internals (platform/net/): it reaches sockets through the layer.
- shared/ includes nothing of server/ or client/.
- server/ includes nothing of client/, and client/ nothing of server/.
- platform/ includes nothing of the project outside itself.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
QT = re.compile(r"^Qt|^Q[A-Z]")
SYSTEM_SOCKETS = re.compile(r"^(sys/socket\.h|sys/epoll\.h|sys/select\.h|sys/un\.h|poll\.h|netdb\.h|"
                            r"ifaddrs\.h|netinet/.*|arpa/.*|linux/(net|tcp|in|sockios)\.h)$")
PROGRAM_DIRS = ("server", "client", "shared")
PROJECT_DIRS = ("platform", "shared", "server", "client", "tests", "bench", "fuzz")


def includes(root, folder):
    for directory, _, files in os.walk(os.path.join(root, folder)):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(directory, name)
            with open(path, encoding="utf-8") as source:
                for number, line in enumerate(source, 1):
                    match = INCLUDE.match(line)
                    if match:
                        yield os.path.relpath(path, root), number, match.group(1) == "<", match.group(2)


def project_folder(included):
    first = included.split("/", 1)[0]
    return first if first in PROJECT_DIRS and "/" in included else None


def breaks(root):
    for folder in PROGRAM_DIRS:
        others = {"shared": ("server", "client"), "server": ("client",), "client": ("server",)}[folder]
        for path, number, system, included in includes(root, folder):
            where = f"{path}:{number}: {included}"
            if system and QT.match(included):
                yield f"{where}: Qt is the layer's business; program code never includes it"
            elif system and SYSTEM_SOCKETS.match(included):
                yield f"{where}: a system socket header in program code; sockets go through the layer"
            elif not system and included.startswith("platform/net/"):
                yield f"{where}: the layer's socket internals; program code uses its public headers"
            elif not system and project_folder(included) in others:
                yield f"{where}: {folder}/ includes nothing of {project_folder(included)}/"
    for path, number, system, included in includes(root, "platform"):
        if not system and not included.startswith("platform/"):
            yield f"{path}:{number}: {included}: the layer includes nothing of the project outside itself"


def main():
    root = sys.argv[1]
    found = list(breaks(root))
    for line in found:
        print(line)
    checked = sum(1 for folder in PROGRAM_DIRS + ("platform",) for _ in includes(root, folder))
    print(f"{checked} includes checked, {len(found)} against the rules")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
