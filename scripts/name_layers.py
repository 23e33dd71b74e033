#!/usr/bin/env python3
"""Writes layer names for layer numbers in scene and template files: "layer": 13 becomes
"layer": "Zombie", and the numbers in a mask's list ("obstructionMask": [0]) become names.
Only the numbers change; the layout of each file stays as it is. The names come from the
table in engine/layers.hpp; numbers without a name, and masks written as one number, stay.

    python3 scripts/name_layers.py                 # every .json under scenes/
    python3 scripts/name_layers.py FILE...         # these files
"""
import pathlib
import re
import sys

root = pathlib.Path(__file__).resolve().parent.parent
table = (root / "engine" / "layers.hpp").read_text()
names = {int(number): name for number, name in re.findall(r'\{(\d+), "(\w+)"\}', table)}

# Every layer mask field of the game is named ...Mask or ...mask.
layer_key = re.compile(r'("layer"\s*:\s*)(\d+)\b')
mask_list = re.compile(r'("\w*[Mm]ask"\s*:\s*)\[([^\[\]]*)\]')
number = re.compile(r'(?<![\w."])(\d+)(?![\w."])')


def named(match, group):
    value = int(match.group(group))
    return f'"{names[value]}"' if value in names else match.group(group)


def convert(text):
    text = layer_key.sub(lambda m: m.group(1) + named(m, 2), text)
    return mask_list.sub(lambda m: m.group(1) + "[" + number.sub(lambda n: named(n, 1), m.group(2)) + "]", text)


def main(arguments):
    files = [pathlib.Path(a) for a in arguments] or sorted((root / "scenes").rglob("*.json"))
    for file in files:
        text = file.read_text()
        converted = convert(text)
        if converted != text:
            file.write_text(converted)
            print(f"named the layers of {file}")


if __name__ == "__main__":
    main(sys.argv[1:])
