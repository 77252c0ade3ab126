#!/usr/bin/env python3
"""Writes seed inputs for the fuzz targets of the image and document readers:
files whose claims once made a reader cost far more than their size. Made at
run time, so nothing large is kept in the tree.

Usage: gen-fuzz-seeds.py CORPUS_ROOT  (one folder per target below it)
"""
import os
import struct
import sys
import zipfile
import io
import zlib


def tiff_sample_sizes(entries):
    """A TIFF whose one directory repeats a bits-per-sample entry claiming
    2^32 - 1 shorts from offset 8, the whole file."""
    entry = struct.pack('<HHII', 258, 3, 0xFFFFFFFF, 8)
    return b'II' + struct.pack('<HIH', 42, 8, entries) + entry * entries + struct.pack('<I', 0)


def tag_soup_package(entry, repeats):
    data = io.BytesIO()
    with zipfile.ZipFile(data, 'w', zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        z.writestr(entry, b'<a>' * repeats)
    return data.getvalue()


def xref_rows(rows):
    """Cross-reference stream rows, W [1 2 1], with the PNG Up predictor."""
    raw, above = b'', bytes(4)
    for kind, second, third in rows:
        plain = bytes([kind, (second >> 8) & 255, second & 255, third])
        raw += b'\x02' + bytes((p - a) & 255 for p, a in zip(plain, above))
        above = plain
    return raw


def plain_rows_pdf(update):
    """A PDF as pdfTeX and LuaTeX write one: a cross-reference stream of plain
    rows (W [1 3 1], no predictor); with update, an incremental update adds a
    newer Info through a second such stream with an Index and a Prev."""
    bodies = [b'<< /Type /Catalog /Pages 2 0 R >>', b'<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>',
              b'<< /Type /Page /Parent 2 0 R >>', b'<< /Type /Page /Parent 2 0 R >>',
              b'<< /Title (Plain rows) /Author (Jo) /CreationDate (D:20240105093000Z) >>']
    pdf, rows = b'%PDF-1.5\n', [(0, 0, 255)]
    for number, body in enumerate(bodies, 1):
        rows.append((1, len(pdf), 0))
        pdf += b'%d 0 obj\n' % number + body + b'\nendobj\n'

    def section(number, dictionary, section_rows):
        data = zlib.compress(b''.join(bytes([k, (o >> 16) & 255, (o >> 8) & 255, o & 255, g])
                                      for k, o, g in section_rows))
        return (b'%d 0 obj\n<< /Type /XRef /W [1 3 1] ' % number + dictionary
                + b' /Length %d /Filter /FlateDecode >>\nstream\n' % len(data) + data + b'\nendstream\nendobj\n')
    xref_at = len(pdf)
    rows.append((1, xref_at, 0))
    pdf += section(6, b'/Size 7 /Root 1 0 R /Info 5 0 R', rows) + b'startxref\n%d\n%%%%EOF\n' % xref_at
    if not update:
        return pdf
    newer_at = len(pdf)
    pdf += b'7 0 obj\n<< /Title (Updated) >>\nendobj\n'
    second_at = len(pdf)
    pdf += section(8, b'/Size 9 /Index [7 2] /Root 1 0 R /Info 7 0 R /Prev %d' % xref_at,
                   [(1, newer_at, 0), (1, second_at, 0)])
    return pdf + b'startxref\n%d\n%%%%EOF\n' % second_at


def png(width, height, depth, colour_type, raw, palette=b'', transparency=b''):
    """A PNG of the given header around raw (filtered) rows."""
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    out = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, depth, colour_type, 0, 0, 0))
    if palette:
        out += chunk(b'PLTE', palette)
    if transparency:
        out += chunk(b'tRNS', transparency)
    data = zlib.compress(raw, 9)
    return out + chunk(b'IDAT', data[:len(data) // 2]) + chunk(b'IDAT', data[len(data) // 2:]) + chunk(b'IEND', b'')


def object_stream_pdf():
    """A PDF whose object stream claims a billion objects and gives an offset
    past its end."""
    info = b'<< /Title (Hand made) >>'
    page = b'<< /Type /Page >>'
    header = b'2 0 3 %d 4 99999 ' % (len(info) + 1)
    packed = zlib.compress(header + info + b' ' + page)
    pdf = b'%PDF-1.5\n'
    stream_at = len(pdf)
    pdf += (b'1 0 obj\n<< /Type /ObjStm /N 1000000000 /First %d /Length %d /Filter /FlateDecode >>\nstream\n'
            % (len(header), len(packed)) + packed + b'\nendstream\nendobj\n')
    xref_at = len(pdf)
    rows = zlib.compress(xref_rows([(0, 0, 0), (1, stream_at, 0), (2, 1, 0), (2, 1, 1), (2, 1, 2)]))
    pdf += (b'5 0 obj\n<< /Type /XRef /W [1 2 1] /Info 2 0 R /Root 3 0 R '
            b'/DecodeParms << /Columns 4 /Predictor 12 >> /Length %d >>\nstream\n' % len(rows)
            + rows + b'\nendstream\nendobj\n')
    return pdf + b'startxref\n%d\n%%%%EOF\n' % xref_at


def main():
    root = sys.argv[1]
    tiff = tiff_sample_sizes(4096)
    soup = b'<a>' * 20000
    seeds = {
        # The image target's first byte picks the extension: 4 "tif", 0 "jpg", 12 "bin".
        'ImageInfo_fuzz': {'tiff-by-name': b'\x04' + tiff, 'tiff-behind-jpg': b'\x00' + tiff,
                           'tiff-by-content': b'\x0c' + tiff},
        'DocDOM_fuzz': {'tag-soup': soup},
        # Every filter once per five rows; a palette with alpha; the longest
        # side; and a header claiming the largest picture the decoder takes
        # with data for a few rows only.
        'PngDecoder_fuzz': {'rgba.png': png(7, 10, 8, 6, b''.join(bytes([y % 5]) + bytes(range(y, y + 28))
                                                                   for y in range(10))),
                            'palette.png': png(13, 4, 2, 3, (b'\x01\xe4\x1b\x93\x00') * 4,
                                               bytes(range(12)), b'\x00\x80'),
                            'widest.png': png(16384, 8, 1, 0, bytes(8 * 2049)),
                            'largest-short.png': png(16384, 4096, 1, 0, bytes(16 * 2049))},
        'DocumentInfoText_fuzz': {'tag-soup': soup},
        'DocumentInfoPDF_fuzz': {'object-stream': object_stream_pdf(), 'plain-rows': plain_rows_pdf(False),
                                 'plain-rows-update': plain_rows_pdf(True)},
        'DocumentInfoPackage_fuzz': {'core-soup.docx': tag_soup_package('docProps/core.xml', 2000000),
                                     'meta-soup.odt': tag_soup_package('meta.xml', 2000000),
                                     'core-near-cap.docx': tag_soup_package('docProps/core.xml', 349000)},
    }
    for target, files in seeds.items():
        folder = os.path.join(root, target)
        os.makedirs(folder, exist_ok=True)
        for name, data in files.items():
            with open(os.path.join(folder, 'seed-' + name), 'wb') as out:
                out.write(data)


if __name__ == '__main__':
    main()
