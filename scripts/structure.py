#!/usr/bin/env python3
"""Prints the shape of src/: its rooms (one library folder each), the floors
they stand on, any include that runs up a floor or round a circle, and the
largest files.

A room's floor is one more than the highest floor it includes from, so a tree
without circles has no arrow running up by construction; a circle shows as
the rooms that include each other. Run from anywhere: scripts/structure.py
"""
import collections
import os
import re
import sys

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def roomOf(path):
    parts = path.split("/")
    # The toolkit's folders are rooms of their own: ui/windows, ui/menus, ...
    if parts[0] == "ui" and len(parts) > 2:
        return "ui/" + parts[1]
    return parts[0] if len(parts) > 1 else "(programs)"


rooms = collections.defaultdict(set)
arrows = collections.defaultdict(set)
sizes = []
for directory, _, files in os.walk(root):
    for name in files:
        if not name.endswith((".cpp", ".h")):
            continue
        full = os.path.join(directory, name)
        relative = os.path.relpath(full, root)
        room = roomOf(relative)
        rooms[room].add(relative)
        with open(full, encoding="utf-8", errors="replace") as source:
            lines = source.readlines()
        sizes.append((len(lines), relative))
        for line in lines:
            match = include.match(line)
            if match and os.path.exists(os.path.join(root, match.group(1))):
                target = roomOf(match.group(1))
                if target != room:
                    arrows[room].add(target)

# Circles first: rooms that reach each other (Tarjan's components).
index, low, stack, onStack, circles = {}, {}, [], set(), []


def connect(room):
    index[room] = low[room] = len(index)
    stack.append(room)
    onStack.add(room)
    for target in arrows[room]:
        if target not in index:
            connect(target)
            low[room] = min(low[room], low[target])
        elif target in onStack:
            low[room] = min(low[room], index[target])
    if low[room] == index[room]:
        component = []
        while True:
            member = stack.pop()
            onStack.discard(member)
            component.append(member)
            if member == room:
                break
        if len(component) > 1:
            circles.append(sorted(component))


sys.setrecursionlimit(10000)
for room in sorted(rooms):
    if room not in index:
        connect(room)

inCircle = {room for circle in circles for room in circle}
floor = {}


def floorOf(room):
    if room not in floor:
        floor[room] = 0
        below = [floorOf(t) for t in arrows[room] if t not in inCircle or room not in inCircle]
        floor[room] = 1 + max(below, default=-1)
    return floor[room]


for room in rooms:
    floorOf(room)
up = [(a, b) for a in arrows for b in arrows[a] if floor[b] >= floor[a]]

print(f"rooms: {len(rooms)}  floors: {max(floor.values()) + 1}  arrows: {sum(len(v) for v in arrows.values())}"
      f"  arrows running up: {len(up)}  circles: {len(circles)}")
for level in range(max(floor.values()), -1, -1):
    names = sorted(r for r in rooms if floor[r] == level)
    print(f"  floor {level}: {', '.join(names)}")
for a, b in sorted(up):
    print(f"  up: {a} -> {b}")
for circle in circles:
    print(f"  circle: {' <-> '.join(circle)}")
print("largest files:")
for count, name in sorted(sizes, reverse=True)[:8]:
    print(f"  {count:5d} {name}")
