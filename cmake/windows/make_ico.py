#!/usr/bin/env python3
"""Packs PNG images into one Windows icon file (PNG entries, which Windows Vista and later
read at every size). Usage: make_ico.py OUT.ico IMAGE.png..."""
import struct
import sys

out, images = sys.argv[1], sys.argv[2:]
entries = []
for path in images:
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n' or data[12:16] != b'IHDR':
        sys.exit(f'{path}: not a PNG image')
    width, height = struct.unpack('>II', data[16:24])
    if width > 256 or height > 256:
        sys.exit(f'{path}: an icon image is at most 256 pixels')
    entries.append((width, height, data))
entries.sort(key=lambda e: e[0])

offset = 6 + 16 * len(entries)
header = struct.pack('<HHH', 0, 1, len(entries))
directory = b''
for width, height, data in entries:
    # 256 is written as 0; 32 bits per pixel with one plane.
    directory += struct.pack('<BBBBHHII', width % 256, height % 256, 0, 0, 1, 32, len(data), offset)
    offset += len(data)
with open(out, 'wb') as f:
    f.write(header + directory + b''.join(e[2] for e in entries))
