#!/usr/bin/env python3
"""Checks the include rules of the layers; prints each break and fails if there is one.

  check_includes.py <source root>

- Program code (server/, client/, shared/) includes no Qt header and no system socket header, and
  nothing of the layer's socket internals (platform/net/ but for its public headers): it reaches
  sockets through the layer.
- shared/ includes nothing of server/ or client/.
- server/ includes nothing of client/, and client/ nothing of server/.
- platform/ includes nothing of the project outside itself, and each of its libraries only what
  lies below it: text <- lines, net <- capture <- ui <- main, testing, and pcap <- capture;
  programs -> ui -> capture -> net, lines -> text.
- No unit (a header and its source) includes itself through other units: no include cycles.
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
# The socket headers of the layer that programs include; the rest of platform/net/ is internal.
PUBLIC_NET = ("platform/net/AsyncSocket.h", "platform/net/Winsock.h", "platform/net/TlsSettings.h")
# What each library of the layer may include, by folder.
LAYER_MAY_INCLUDE = {
    "text": ("text",),
    "lines": ("lines", "text"),
    "net": ("net", "text"),
    "pcap": ("pcap",),
    "capture": ("capture", "pcap", "net", "text"),
    "ui": ("ui", "capture", "net", "lines", "text"),
    "main": ("main", "ui", "capture", "pcap", "net", "lines", "text"),
    "testing": ("testing", "ui", "capture", "pcap", "net", "lines", "text"),
}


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
            elif not system and included.startswith("platform/net/") and included not in PUBLIC_NET:
                yield f"{where}: the layer's socket internals; program code uses its public headers"
            elif not system and project_folder(included) in others:
                yield f"{where}: {folder}/ includes nothing of {project_folder(included)}/"
    for path, number, system, included in includes(root, "platform"):
        if system:
            continue
        if not included.startswith("platform/"):
            yield f"{path}:{number}: {included}: the layer includes nothing of the project outside itself"
            continue
        library = path.split("/")[1]
        target = included.split("/")[1]
        allowed = LAYER_MAY_INCLUDE.get(library)
        if allowed is None:
            yield f"{path}:{number}: platform/{library}/ is no library of the layer"
        elif target not in allowed:
            yield f"{path}:{number}: {included}: platform/{library}/ includes nothing of platform/{target}/"
    yield from cycles(root)


def unit_of(path):
    return os.path.splitext(path)[0]


def cycles(root):
    """Each ring of units that include one another, once, as the path around it."""
    graph = {}
    for folder in PROGRAM_DIRS + ("platform",):
        for path, _, system, included in includes(root, folder):
            if system or project_folder(included) is None:
                continue
            unit, target = unit_of(path), unit_of(included)
            graph.setdefault(unit, set())
            if target != unit:
                graph[unit].add(target)
    state = {}
    found = []

    def visit(unit, trail):
        state[unit] = "open"
        for target in sorted(graph.get(unit, ())):
            if state.get(target) == "open":
                ring = trail[trail.index(target):] + [target]
                found.append(" -> ".join(ring))
            elif target not in state and target in graph:
                visit(target, trail + [target])
        state[unit] = "done"

    for unit in sorted(graph):
        if unit not in state:
            visit(unit, [unit])
    for ring in found:
        yield f"{ring}: an include cycle; the lower side learns of the upper one through a callback or an interface"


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
