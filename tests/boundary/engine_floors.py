#!/usr/bin/env python3
"""The engine's folders stand on floors; a file may include from its own floor and the ones below,
never from above. Every folder of engine/ must have a floor, so a new one is placed on purpose.

Usage: engine_floors.py ENGINE_DIR"""
import pathlib
import re
import sys

# Bottom first. The README's layout section shows the same table.
FLOORS = [
    {"include", "util"},  # public headers and the utilities the programs share
    {"boot"},  # boot sectors parsed from their bytes alone
    {"source", "platform"},  # image sources, drive table, raw access, diagnostics
    {"common"},  # the readers' common volume
    {"ntfs", "exfat", "carve"},  # readers that need only raw access (NTFS also answers the volume queries)
    {"drive"},  # drive information, completed by the NTFS reader's volume data
    {"fat"},  # the FAT reader, which takes its geometry from the drive information
    {"exports", "binding"},  # the library's boundary and the programs' side of it
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/', re.MULTILINE)


def floor_of(room):
    for level, rooms in enumerate(FLOORS):
        if room in rooms:
            return level
    return None


def main():
    engine = pathlib.Path(sys.argv[1])
    faults = []
    for room_dir in sorted(p for p in engine.iterdir() if p.is_dir()):
        if floor_of(room_dir.name) is None:
            faults.append(f"{room_dir.name}/ has no floor in {pathlib.Path(__file__).name}")
    for path in sorted(engine.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        room = path.relative_to(engine).parts[0]
        here = floor_of(room)
        if here is None:
            continue
        for target in INCLUDE.findall(path.read_text(encoding="utf-8")):
            # The public headers are included as "fsengine/..." and live in include/.
            target_room = "include" if target == "fsengine" else target
            there = floor_of(target_room)
            if there is not None and there > here:
                faults.append(f"{path.relative_to(engine)} includes from {target_room}/, a floor above")
    for fault in faults:
        print(fault)
    print(f"{len(faults)} arrows up")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
