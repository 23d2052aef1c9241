#!/usr/bin/env python3
"""Writes files of real content for measuring what a texture file may claim:
screenshots, plots, icons and photographs found on this machine, each as the
encoders write them (cjpeg baseline, optimised, progressive, greyscale,
arithmetic; RLE8 bitmaps of the pictures with at most 256 colours).

    claim_corpus.py OUTDIR [--scale N] SOURCE...

A SOURCE is a PNG (non-interlaced), a PPM or a WebP (through dwebp).
--scale N enlarges the sources after it N times (each pixel an N x N
square), as a screenshot of a screen with N times the pixels. Needs
cjpeg (libjpeg-turbo-progs) and, for WebP, dwebp (webp)."""
import os
import struct
import subprocess
import sys
import zlib


def read_png(path):
    """RGB rows of a non-interlaced PNG, alpha composited on white."""
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        return None
    pos, idat, palette, trns = 8, b'', b'', b''
    while pos + 8 <= len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            w, h, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
        elif kind == b'PLTE':
            palette = body
        elif kind == b'tRNS':
            trns = body
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    if interlace or depth not in (1, 2, 4, 8):
        return None
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    raw = zlib.decompress(idat)
    stride = (w * channels * depth + 7) // 8
    bpp = max(1, channels * depth // 8)
    prior = bytearray(stride)
    rows, at = [], 0
    for _ in range(h):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prior[i]
            c = prior[i - bpp] if i >= bpp else 0
            if kind == 1: line[i] = (line[i] + a) & 255
            elif kind == 2: line[i] = (line[i] + b) & 255
            elif kind == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prior = line
        if depth < 8:
            samples = [(line[(x * depth) // 8] >> (8 - depth - (x * depth) % 8)) & ((1 << depth) - 1) for x in range(w)]
        else:
            samples = list(line)
        row = bytearray()
        for x in range(w):
            if colour == 3:
                i = samples[x]
                rgb = palette[3 * i:3 * i + 3] or b'\0\0\0'
                alpha = trns[i] if i < len(trns) else 255
            elif colour in (0, 4):
                g = samples[x * channels] * 255 // ((1 << depth) - 1)
                rgb, alpha = bytes((g, g, g)), samples[x * channels + 1] if colour == 4 else 255
            else:
                rgb = bytes(samples[x * channels:x * channels + 3])
                alpha = samples[x * channels + 3] if colour == 6 else 255
            row += bytes((v * alpha + 255 * (255 - alpha)) // 255 for v in rgb)
        rows.append(bytes(row))
    return w, h, rows


def read_ppm(path):
    data = open(path, 'rb').read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace(): pos += 1
        if data[pos:pos + 1] == b'#':
            pos = data.index(b'\n', pos)
            continue
        end = pos
        while not data[end:end + 1].isspace(): end += 1
        fields.append(data[pos:end])
        pos = end
    w, h = int(fields[1]), int(fields[2])
    pos += 1
    return w, h, [data[pos + y * w * 3:pos + (y + 1) * w * 3] for y in range(h)]


def write_ppm(path, w, h, rows):
    with open(path, 'wb') as f:
        f.write(b'P6\n%d %d\n255\n' % (w, h))
        for r in rows: f.write(r)


def rle8_row(indices):
    """One row as a Windows RLE8 encoder writes it: runs of two or more,
    absolute runs of three or more (padded to a word), then end of line."""
    out, i, n = bytearray(), 0, len(indices)
    while i < n:
        j = i
        while j < n and j - i < 255 and indices[j] == indices[i]: j += 1
        if j - i >= 2:
            out += bytes((j - i, indices[i]))
            i = j
            continue
        # Literal stretch up to the next run of two.
        j = i
        while j < n and j - i < 255 and not (j + 1 < n and indices[j] == indices[j + 1]): j += 1
        if j - i >= 3:
            out += bytes((0, j - i)) + bytes(indices[i:j])
            if (j - i) % 2: out += b'\0'
        else:
            for k in range(i, j): out += bytes((1, indices[k]))
        i = j
    return out + b'\0\0'


def write_rle8(path, w, h, rows):
    colours, indexed = {}, []
    for r in rows:
        line = []
        for x in range(w):
            c = r[3 * x:3 * x + 3]
            if c not in colours:
                if len(colours) == 256: return False
                colours[c] = len(colours)
            line.append(colours[c])
        indexed.append(line)
    stream = bytearray()
    for line in reversed(indexed): stream += rle8_row(line)
    stream += b'\0\1'
    palette = bytearray(1024)
    for c, i in colours.items(): palette[4 * i:4 * i + 3] = bytes((c[2], c[1], c[0]))
    offset = 14 + 40 + 1024
    header = struct.pack('<2sIHHI', b'BM', offset + len(stream), 0, 0, offset)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 8, 1, len(stream), 2835, 2835, 256, 0)
    open(path, 'wb').write(header + info + palette + stream)
    return True


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    variants = {'q75.jpg': [], 'q90-opt.jpg': ['-quality', '90', '-optimize'], 'q75-prog.jpg': ['-progressive'],
                'q50-grey-prog.jpg': ['-quality', '50', '-grayscale', '-progressive'],
                'q75-arith.jpg': ['-arithmetic'], 'q75-prog-arith.jpg': ['-progressive', '-arithmetic']}
    scale, args = 1, sys.argv[2:]
    for n, source in enumerate(args):
        if source == '--scale' or (n > 0 and args[n - 1] == '--scale'):
            if source != '--scale': scale = int(source)
            continue
        name = os.path.splitext(os.path.basename(source))[0] + ('-x%d' % scale if scale > 1 else '')
        base = os.path.join(out, '%04d-%s' % (n, name))
        if source.endswith('.webp'):
            subprocess.run(['dwebp', '-quiet', source, '-ppm', '-o', base + '.ppm'], check=True)
            picture = read_ppm(base + '.ppm')
        elif source.endswith('.ppm'):
            picture = read_ppm(source)
        else:
            picture = read_png(source)
        if picture is None: continue
        w, h, rows = picture
        if scale > 1:
            rows = [b''.join(r[3 * x:3 * x + 3] * scale for x in range(w)) for r in rows for _ in range(scale)]
            w, h = w * scale, h * scale
        write_ppm(base + '.ppm', w, h, rows)
        for suffix, options in variants.items():
            subprocess.run(['cjpeg'] + options + ['-outfile', base + '-' + suffix, base + '.ppm'], check=True)
        write_rle8(base + '-rle8.bmp', w, h, rows)
        os.remove(base + '.ppm')


main()
