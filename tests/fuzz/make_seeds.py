#!/usr/bin/env python3
"""Writes a seed corpus of hostile files for a fuzz target.

Usage: make_seeds.py FUZZ_SOURCE OUT_DIR
The valid samples come from the source's "// fuzz-sample: " lines; every seed is derived from them:
truncations, a wrong type at every member, duplicate members, deep nesting, invalid UTF-8 and NUL
bytes.
"""
import json
import os
import sys

WRONG_VALUES = [None, True, False, 0, -1, 2.5, 4294967296, 1e308, "", "x" * 200, [], {}, [1, "a"], {"k": "v"}]


def samples(source):
    found = []
    with open(source, encoding="utf-8") as f:
        for line in f:
            if line.startswith("// fuzz-sample: "):
                found.append(line[len("// fuzz-sample: "):].rstrip("\n"))
    return found


def paths(value, prefix=()):
    """Every member path of a JSON value, depth first."""
    if isinstance(value, dict):
        for key, child in value.items():
            yield prefix + (key,)
            yield from paths(child, prefix + (key,))
    elif isinstance(value, list):
        for i, child in enumerate(value):
            yield prefix + (i,)
            yield from paths(child, prefix + (i,))


def replaced(value, path, new):
    copy = json.loads(json.dumps(value))
    target = copy
    for step in path[:-1]:
        target = target[step]
    target[path[-1]] = new
    return copy


def seeds_for(sample):
    data = sample.encode("utf-8")
    yield data
    doc = json.loads(sample)
    yield json.dumps(doc, indent=2).encode()
    # Truncated at several points, as an interrupted writer would leave it.
    for cut in sorted({1, 2, len(data) // 4, len(data) // 2, len(data) - 2, len(data) - 1}):
        if 0 < cut < len(data):
            yield data[:cut]
    # A wrong type at every member.
    for path in paths(doc):
        for new in WRONG_VALUES:
            yield json.dumps(replaced(doc, path, new), separators=(",", ":")).encode()
    # Members named twice.
    if data.startswith(b"{") and len(data) > 2:
        yield data[:-1] + b"," + data[1:]
    # Nesting, shallow and hostile.
    yield b'{"nest":' + b"[" * 600 + b"]" * 600 + b"," + data[1:]
    yield b"[" * 20000
    yield b"[" * 400 + data + b"]" * 400
    yield b'{"a":' * 3000 + b"1" + b"}" * 3000
    # Invalid UTF-8 and NUL bytes, inside strings and between tokens.
    quote = data.find(b'"', 1)
    if quote > 0:
        for bad in (b"\xff", b"\xc0\xaf", b"\xed\xa0\x80", b"\xf4\x90\x80\x80", b"\xe2\x82", b"\x00"):
            yield data[:quote + 1] + bad + data[quote + 1:]
    yield data + b"\x00"
    yield data + b"\x00garbage"
    yield b"\x00" * 64
    yield b"\xef\xbb\xbf" + data
    yield b"\xff\xfe" + data


def main():
    source, out_dir = sys.argv[1], sys.argv[2]
    os.makedirs(out_dir, exist_ok=True)
    written = set()
    for sample in samples(source):
        for seed in seeds_for(sample):
            if seed in written:
                continue
            written.add(seed)
            with open(os.path.join(out_dir, "seed-%04d" % len(written)), "wb") as f:
                f.write(seed)
    for extra in (b"", b"null", b"[]", b"{}", b'"text"', b"1"):
        if extra not in written:
            written.add(extra)
            with open(os.path.join(out_dir, "seed-%04d" % len(written)), "wb") as f:
                f.write(extra)
    print("%d seeds in %s" % (len(written), out_dir))


if __name__ == "__main__":
    main()
