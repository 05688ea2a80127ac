#!/usr/bin/env python3
"""Writes base/zx_codepagetables.cpp: the charcode/Unicode maps of the
Windows code pages the base library carries, in the range-table form that
base/zx_codepage.cpp reads.

The mappings come from Python's codecs, trimmed to the published Windows
tables: Python's cp932 adds single bytes 0x80, 0xA0 and 0xFD-0xFF that
Windows leaves undefined, its cp950 adds the symbols and kana of older Big5
tables at 0xC6A1-0xC7FC where Windows keeps user-defined characters, its
cp936 lacks the euro sign at 0x80, and its encoders add best-fit choices
that are not round trips. For the IBM extensions that code page 932 holds
twice, Python's encoder picks the NEC-selected rows 0xED-0xEE where Windows
writes the IBM rows 0xFA-0xFC; the tables follow Windows.

Usage: tools/gen-codepages.py [output file]
"""
import os
import sys

CODE_PAGES = [874, 932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258]
DOUBLE_BYTE = {932, 936, 949, 950}
REMOVED = {932: [0x80, 0xA0, 0xFD, 0xFE, 0xFF], 950: range(0xC6A1, 0xC7FD)}
ADDED = {936: {0x80: 0x20AC}}
# Lead bytes whose characters Windows encodes with another lead byte.
NOT_PREFERRED = {932: {0xED, 0xEE}}

NONE = 0xFEFF  # the maps' value for "no mapping"
TYPE_TABLE, TYPE_RUN, TYPE_UNMAPPED, TYPE_BYTES = 1, 2, 3, 4


def decode_map(cp):
    codec = 'cp%d' % cp
    result = {}
    singles = set()
    for b in range(256):
        try:
            text = bytes([b]).decode(codec)
        except UnicodeDecodeError:
            continue
        if len(text) == 1:
            result[b] = ord(text)
            singles.add(b)
    if cp in DOUBLE_BYTE:
        for lead in range(0x80, 0x100):
            if lead in singles:
                continue
            for trail in range(256):
                try:
                    text = bytes([lead, trail]).decode(codec)
                except UnicodeDecodeError:
                    continue
                if len(text) == 1 and ord(text) <= 0xFFFF:
                    result[(lead << 8) | trail] = ord(text)
    for code in REMOVED.get(cp, []):
        result.pop(code, None)
    result.update(ADDED.get(cp, {}))
    return result


def encode_map(cp, decoded):
    codec = 'cp%d' % cp
    result = {}
    for u in range(0x10000):
        if 0xD800 <= u < 0xE000:
            continue
        try:
            code = int.from_bytes(chr(u).encode(codec), 'big')
        except UnicodeEncodeError:
            continue
        if decoded.get(code) == u:
            result[u] = code
    for code, u in ADDED.get(cp, {}).items():
        result[u] = code
    avoided = NOT_PREFERRED.get(cp, set())
    if avoided:
        preferred = {}
        for code, u in sorted(decoded.items()):
            if code >> 8 not in avoided:
                preferred.setdefault(u, code)
        for u, code in result.items():
            if code >> 8 in avoided and u in preferred:
                result[u] = preferred[u]
    return result


class Data:
    """The byte data of one map; 16-bit values are stored little-endian."""

    def __init__(self):
        self.bytes = bytearray()

    def add(self, values16, values8=()):
        offset = len(self.bytes)
        for v in values16:
            self.bytes += bytes([v & 0xFF, v >> 8])
        self.bytes += bytes(values8)
        if offset > 0xFFFF:
            raise SystemExit('data offset beyond 16 bits')
        return offset


def segments(values, range_cost):
    """Splits a list of values (None: unmapped) into (start, end, type); a
    range of its own must save more bytes than its entry costs."""
    n = len(values)
    pieces = []
    i = 0
    while i < n:
        j = i + 1
        if values[i] is None:
            while j < n and values[j] is None:
                j += 1
            pieces.append((i, j, TYPE_UNMAPPED if 2 * (j - i) > 2 * range_cost else TYPE_TABLE))
            i = j
            continue
        while j < n and values[j] is not None and values[j] == values[j - 1] + 1:
            j += 1
        if 2 * (j - i) > 2 * range_cost + 2:
            pieces.append((i, j, TYPE_RUN))
            i = j
            continue
        low = high = values[i]
        j = i + 1
        while j < n and values[j] is not None:
            low, high = min(low, values[j]), max(high, values[j])
            if high - low > 255:
                break
            j += 1
        pieces.append((i, j, TYPE_BYTES if j - i > 2 * range_cost + 2 else TYPE_TABLE))
        i = j
    # Neighbouring tables join into one.
    merged = []
    for piece in pieces:
        if merged and merged[-1][2] == TYPE_TABLE and piece[2] == TYPE_TABLE:
            merged[-1] = (merged[-1][0], piece[1], TYPE_TABLE)
        else:
            merged.append(piece)
    return merged


def encode_segment(data, values, start, end, kind):
    part = values[start:end]
    if kind == TYPE_UNMAPPED:
        return 0
    if kind == TYPE_RUN:
        return data.add([part[0]])
    if kind == TYPE_BYTES:
        low = min(part)
        return data.add([low], [v - low for v in part])
    return data.add([NONE if v is None else v for v in part])


def build_cu(cp, decoded):
    index1 = []
    index2 = []
    data = Data()
    for b in range(256):
        trails = [decoded.get((b << 8) | t) for t in range(256)] if b >= 0x80 else []
        if b in decoded or not any(v is not None for v in trails):
            index1.append((decoded.get(b, NONE) << 16))
            continue
        first = next(t for t in range(256) if trails[t] is not None)
        pieces = segments(trails[first:], 4)
        index1.append((len(index2) << 16) | len(pieces))
        for start, end, kind in pieces:
            offset = encode_segment(data, trails[first:], start, end, kind)
            index2.append((offset << 16) | (kind << 8) | (first + start))
    return index1, index2, data.bytes


def build_uc(encoded):
    values = [encoded.get(u) for u in range(0x10000)]
    ranges = []
    data = Data()
    for start, end, kind in segments(values, 8):
        offset = encode_segment(data, values, start, end, kind)
        ranges.append((start, end - 1, kind, offset))
    return ranges, data.bytes


def c_array(kind, name, values, per_line, fmt):
    lines = ['const %s %s[] = {' % (kind, name)]
    values = list(values) or [0]
    for i in range(0, len(values), per_line):
        lines.append('    ' + ','.join(fmt % v for v in values[i:i + per_line]) + ',')
    lines.append('};')
    return '\n'.join(lines)


def write_code_page(out, cp):
    decoded = decode_map(cp)
    encoded = encode_map(cp, decoded)
    double = cp in DOUBLE_BYTE
    index1, index2, cu_data = build_cu(cp, decoded)
    ranges, uc_data = build_uc(encoded)
    p = 'g_CP%d_' % cp
    out.append('// Code page %d: %d charcodes, %d characters.' % (cp, len(decoded), len(encoded)))
    out.append('const ZX_CodePageMapHeader %sMapHeader = '
               '{%d, 1, %d, %d, %d, 0, 0x%X, 63, 0, 0x%X, 63};'
               % (p, cp, 2 if double else 1, 2 if double else 1, 1 if double else 0,
                  max(decoded), max(decoded.values())))
    out.append(c_array('uint32_t', p + 'CUMapIndex1', index1, 10, '0x%08X'))
    out.append(c_array('uint32_t', p + 'CUMapIndex2', index2, 10, '0x%08X'))
    out.append(c_array('uint8_t', p + 'CUData', cu_data, 28, '%d'))
    out.append('const ZX_CodePageCUMap %sCUMap = {%sCUMapIndex1, %sCUMapIndex2, %sCUData};'
               % (p, p, p, p))
    flat = [v for r in ranges for v in r]
    out.append(c_array('uint16_t', p + 'UCMapIndex', flat, 16, '0x%04X'))
    out.append(c_array('uint8_t', p + 'UCData', uc_data, 28, '%d'))
    out.append('const ZX_CodePageUCMap %sUCMap = {%d, %sUCMapIndex, %sUCData};'
               % (p, len(ranges), p, p))
    out.append('')


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, 'base', 'zx_codepagetables.cpp')
    out = ['// Generated by tools/gen-codepages.py; do not edit.',
           '#include "zx_codepage.h"', '', 'namespace {', '']
    for cp in CODE_PAGES:
        write_code_page(out, cp)
    out.append('} // namespace')
    out.append('')
    out.append('extern const _ZX_CODEPAGE g_ZX_CodePages[] = {')
    for cp in CODE_PAGES:
        p = 'g_CP%d_' % cp
        out.append('    {&%sMapHeader, &%sCUMap, &%sUCMap},' % (p, p, p))
    out.append('};')
    out.append('extern const int g_ZX_CodePageCount = %d;' % len(CODE_PAGES))
    with open(path, 'w') as f:
        f.write('\n'.join(out) + '\n')


if __name__ == '__main__':
    main()
