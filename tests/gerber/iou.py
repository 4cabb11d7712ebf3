#!/usr/bin/env python3
"""The set pixels' intersection over union of two pictures of the same size: a binary
PBM (P4) that doz wrote and a PNG of another renderer (any pixel brighter than half is
set). Prints the figure; with --min, exits 1 when it is lower."""
import struct
import sys
import zlib


def read_pbm(path):
    data = open(path, 'rb').read()
    fields, at = [], 0
    while len(fields) < 3:
        while data[at:at + 1].isspace():
            at += 1
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    at += 1
    if fields[0] != b'P4':
        raise SystemExit(f'{path}: not a binary PBM')
    w, h = int(fields[1]), int(fields[2])
    stride = (w + 7) // 8
    rows = []
    for y in range(h):
        row = data[at + y * stride:at + (y + 1) * stride]
        rows.append([(row[x >> 3] >> (7 - (x & 7))) & 1 for x in range(w)])
    return w, h, rows


def read_png(path):
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise SystemExit(f'{path}: not a PNG')
    at, idat = 8, b''
    while at < len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b'IHDR':
            w, h, depth, colour = struct.unpack('>IIBB', body[:10])
        elif kind == b'IDAT':
            idat += body
        at += 12 + length
    if depth != 8:
        raise SystemExit(f'{path}: only 8-bit PNGs are read here')
    channels = {0: 1, 2: 3, 4: 2, 6: 4}[colour]
    raw = zlib.decompress(idat)
    stride = w * channels
    prev = bytearray(stride)
    rows, at = [], 0
    for _ in range(h):
        f = raw[at]
        line = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else b if pb <= pc else c
                line[i] = (line[i] + pred) & 255
        rows.append([1 if line[x * channels] >= 128 else 0 for x in range(w)])
        prev = line
    return w, h, rows


def main():
    args = sys.argv[1:]
    minimum = None
    if '--min' in args:
        k = args.index('--min')
        minimum = float(args[k + 1])
        del args[k:k + 2]
    pbm, png = args
    w1, h1, a = read_pbm(pbm)
    w2, h2, b = read_png(png)
    if (w1, h1) != (w2, h2):
        raise SystemExit(f'sizes differ: {w1}x{h1} and {w2}x{h2}')
    both = either = 0
    for ra, rb in zip(a, b):
        for x, y in zip(ra, rb):
            both += x & y
            either += x | y
    iou = both / either if either else 1.0
    print(f'{iou:.4f}')
    sys.exit(1 if minimum is not None and iou < minimum else 0)


main()
