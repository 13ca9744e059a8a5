#!/usr/bin/env python3
"""Decodes an 8-bit RGB PNG with nothing but zlib, strictly.

usage: png_decode.py FILE.png OUT.rgb
Writes the raw pixels (rows top to bottom, red green blue) to OUT.rgb and
prints "WIDTHxHEIGHT". Any deviation from the format (signature, chunk
order, CRC, zlib stream, Adler-32, trailing data, filter type) is an error:
a message on standard error and exit status 1.
"""
import struct
import sys
import zlib


def fail(msg):
    sys.stderr.write("png_decode: %s\n" % msg)
    sys.exit(1)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def unfilter(raw, width, height):
    stride = width * 3
    if len(raw) != (stride + 1) * height:
        fail("image data holds %d bytes, want %d" % (len(raw), (stride + 1) * height))
    out = bytearray()
    prev = bytearray(stride)
    for y in range(height):
        base = y * (stride + 1)
        ftype = raw[base]
        if ftype > 4:
            fail("row %d has filter type %d" % (y, ftype))
        line = bytearray(raw[base + 1:base + 1 + stride])
        for i in range(stride if ftype else 0):
            a = line[i - 3] if i >= 3 else 0
            b = prev[i]
            c = prev[i - 3] if i >= 3 else 0
            pred = (a, b, (a + b) // 2, paeth(a, b, c))[ftype - 1]
            line[i] = (line[i] + pred) & 255
        out += line
        prev = line
    return bytes(out)


def main():
    if len(sys.argv) != 3:
        fail("usage: png_decode.py FILE.png OUT.rgb")
    data = open(sys.argv[1], "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail("bad signature")
    pos, chunks = 8, []
    while pos < len(data):
        if pos + 12 > len(data):
            fail("truncated chunk at %d" % pos)
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        ctype = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        if len(body) != length or pos + 12 + length > len(data):
            fail("truncated %r chunk" % ctype)
        (crc,) = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        if zlib.crc32(ctype + body) & 0xffffffff != crc:
            fail("bad CRC in %r chunk" % ctype)
        chunks.append((ctype, body))
        pos += 12 + length
        if ctype == b"IEND":
            break
    if pos != len(data):
        fail("%d bytes after IEND" % (len(data) - pos))
    if not chunks or chunks[0][0] != b"IHDR" or chunks[-1][0] != b"IEND" or chunks[-1][1]:
        fail("chunks must run IHDR ... IEND, IEND empty")
    ihdr = chunks[0][1]
    if len(ihdr) != 13:
        fail("IHDR holds %d bytes" % len(ihdr))
    width, height, depth, ctype, comp, filt, inter = struct.unpack(">IIBBBBB", ihdr)
    if width == 0 or height == 0 or (depth, ctype, comp, filt, inter) != (8, 2, 0, 0, 0):
        fail("not a non-empty 8-bit RGB image without interlace: %r" % (ihdr,))
    stream = b"".join(body for t, body in chunks if t == b"IDAT")
    d = zlib.decompressobj()
    try:
        raw = d.decompress(stream) + d.flush()
    except zlib.error as e:
        fail("zlib: %s" % e)
    if not d.eof or d.unused_data:
        fail("zlib stream unfinished or followed by data")
    open(sys.argv[2], "wb").write(unfilter(raw, width, height))
    print("%dx%d" % (width, height))


main()
