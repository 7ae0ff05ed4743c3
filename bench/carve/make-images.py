#!/usr/bin/env python3
"""Makes carving images from files of our own making, each with a folder of the originals that a
carver should bring back (scored by score.py):

  fat32-reformatted.img   FAT32 with every file written (one fragmented on purpose), then formatted again
  fat32-free.img          FAT32 where half of the files were deleted: carved from its free space
  ntfs-free.img           NTFS (written through ntfs-3g) where half of the files were deleted
  fat32-more-free.img     FAT32 with twice as many files, lossless audio and XCF pictures among them,
                          two of every three deleted
  ntfs-more-free.img      NTFS with those files, the same ones deleted

Pictures come from ImageMagick (XCF written here), sounds from sox, documents from Python's zipfile and a small PDF
writer here. Usage: make-images.py CACHE (images and CACHE/<image>.originals/ are kept when present)."""
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile


def run(*command, **kwargs):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kwargs)


def pdf(path, pages, title):
    """A PDF with a cross-reference table whose offsets are right, and an incremental update."""
    objects = [b'<< /Type /Catalog /Pages 2 0 R >>',
               b'<< /Type /Pages /Kids [' + b' '.join(b'%d 0 R' % (4 + i) for i in range(pages)) +
               b'] /Count %d >>' % pages,
               b'<< /Title (' + title.encode() + b') >>']
    objects += [b'<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>'] * pages
    out = bytearray(b'%PDF-1.4\n%\xe2\xe3\xcf\xd3\n')
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b'%d 0 obj\n' % number + body + b'\nendobj\n'
    xref = len(out)
    out += b'xref\n0 %d\n0000000000 65535 f \n' % (len(objects) + 1)
    out += b''.join(b'%010d 00000 n \n' % o for o in offsets)
    out += b'trailer\n<< /Size %d /Root 1 0 R /Info 3 0 R >>\nstartxref\n%d\n%%%%EOF\n' % (len(objects) + 1, xref)
    # The update: a new info dictionary.
    update = len(out)
    out += b'3 0 obj\n<< /Title (' + title.encode() + b' revised) >>\nendobj\n'
    xref2 = len(out)
    out += b'xref\n3 1\n%010d 00000 n \ntrailer\n<< /Size %d /Root 1 0 R /Info 3 0 R /Prev %d >>\n' % (
        update, len(objects) + 1, xref)
    out += b'startxref\n%d\n%%%%EOF\n' % xref2
    with open(path, 'wb') as f:
        f.write(out)


def office(path, kind, text):
    members = {
        'docx': [('[Content_Types].xml', '<Types/>'), ('word/document.xml', f'<w:document>{text}</w:document>'),
                 ('docProps/core.xml', f'<cp:coreProperties><dc:title>{text[:20]}</dc:title></cp:coreProperties>')],
        'xlsx': [('[Content_Types].xml', '<Types/>'), ('xl/workbook.xml', f'<workbook>{text}</workbook>')],
        'odt': [('mimetype', 'application/vnd.oasis.opendocument.text'), ('content.xml', f'<text>{text}</text>'),
                ('meta.xml', f'<office:meta><dc:title>{text[:20]}</dc:title></office:meta>')],
        'epub': [('mimetype', 'application/epub+zip'), ('OEBPS/book.xhtml', f'<html>{text}</html>')],
        'jar': [('META-INF/MANIFEST.MF', 'Manifest-Version: 1.0\n'), ('a/B.class', text)],
    }[kind]
    with zipfile.ZipFile(path, 'w') as z:
        for name, data in members:
            z.writestr(name, data, compress_type=zipfile.ZIP_STORED if name == 'mimetype' else zipfile.ZIP_DEFLATED)


def rle(data):
    """XCF's run-length code of one channel: runs of equal bytes and literal stretches."""
    out = bytearray()
    i = 0
    while i < len(data):
        run = 1
        while i + run < len(data) and data[i + run] == data[i]:
            run += 1
        if run >= 2:
            out += bytes([run - 1]) if run <= 127 else bytes([127, run >> 8, run & 255])
            out.append(data[i])
            i += run
            continue
        literal = 1
        while i + literal < len(data) and (i + literal + 1 >= len(data) or data[i + literal] != data[i + literal + 1]):
            literal += 1
        out += bytes([256 - literal]) if literal <= 127 else bytes([128, literal >> 8, literal & 255])
        out += data[i:i + literal]
        i += literal
    return bytes(out)


def xcf(path, png):
    """An XCF (version 11: 64-bit offsets, run-length tiles) of one RGB layer holding the PNG's pixels,
    written as the painting program lays it out: layer, hierarchy, level, tiles, dummy levels."""
    width, height = (int(v) for v in subprocess.run(['identify', '-format', '%w %h', png], check=True,
                                                    capture_output=True, text=True).stdout.split())
    pixels = subprocess.run(['convert', png, '-depth', '8', 'rgb:-'], check=True, capture_output=True).stdout
    out = bytearray(b'gimp xcf v011\0')
    out += struct.pack('>IIII', width, height, 0, 150)
    out += struct.pack('>IIBII', 17, 1, 1, 0, 0)  # run-length tiles, end of the properties

    def pointer():
        out.extend(bytes(8))
        return len(out) - 8

    def patch(at):
        out[at:at + 8] = struct.pack('>Q', len(out))

    layer = pointer()
    pointer()
    pointer()  # no channels
    patch(layer)
    name = b'Background\0'
    out += struct.pack('>IIII', width, height, 0, len(name)) + name + struct.pack('>II', 0, 0)
    hierarchy = pointer()
    pointer()  # no mask
    patch(hierarchy)
    out += struct.pack('>III', width, height, 3)
    levels = [pointer()]
    w, h = width, height
    while w > 64 or h > 64:
        w, h = max(1, w // 2), max(1, h // 2)
        levels.append((pointer(), w, h))
    pointer()
    patch(levels[0])
    out += struct.pack('>II', width, height)
    columns, rows = (width + 63) // 64, (height + 63) // 64
    tiles = [pointer() for _ in range(columns * rows)]
    pointer()
    for index, at in enumerate(tiles):
        patch(at)
        left, top = index % columns * 64, index // columns * 64
        right, bottom = min(left + 64, width), min(top + 64, height)
        for channel in range(3):
            out += rle(bytes(pixels[(y * width + x) * 3 + channel] for y in range(top, bottom) for x in range(left, right)))
    for at, w, h in levels[1:]:
        patch(at)
        out += struct.pack('>III', w, h, 0)  # an empty tile list, closed with 32 bits as the program does
    with open(path, 'wb') as f:
        f.write(out)


def make_files(folder, seed):
    random.seed(seed)
    os.makedirs(folder, exist_ok=True)
    words = ' '.join(random.choice(['disk', 'cluster', 'sector', 'record', 'file']) for _ in range(3000))
    for i in range(4):
        size = f'{random.randint(300, 900)}x{random.randint(200, 700)}'
        run('convert', '-size', size, f'plasma:fractal', '-seed', str(seed + i), os.path.join(folder, f'p{i}.png'))
        run('convert', os.path.join(folder, f'p{i}.png'), '-quality', '85',
            *(['-interlace', 'Plane'] if i % 2 else []), os.path.join(folder, f'p{i}.jpg'))
    run('convert', os.path.join(folder, 'p0.png'), '-colors', '64', os.path.join(folder, 'p0.gif'))
    run('convert', os.path.join(folder, 'p1.png'), '-resize', '50%', os.path.join(folder, 'p1.bmp'))
    run('convert', os.path.join(folder, 'p2.png'), '-resize', '50%', os.path.join(folder, 'p2.tif'))
    for i, tone in enumerate(['sine 440', 'square 300', 'pluck 220']):
        run('sox', '-n', '-r', '22050', '-c', '1', os.path.join(folder, f's{i}.wav'), 'synth', str(2 + i), *tone.split())
        run('sox', '-n', '-r', '22050', '-c', '2', os.path.join(folder, f's{i}.ogg'), 'synth', str(2 + i), *tone.split())
    for kind in ['docx', 'xlsx', 'odt', 'epub', 'jar']:
        office(os.path.join(folder, f'd.{kind}'), kind, words[: random.randint(2000, 15000)])
    for i in range(3):
        pdf(os.path.join(folder, f'r{i}.pdf'), 2 + i, f'Report {seed} {i}')
    with open(os.path.join(folder, 'run.sh'), 'w') as f:
        f.write('#!/bin/sh\n# made for the carving benchmark\n' + 'echo ' + words[:900] + '\n')


def more_files(folder):
    """Two sets of make_files under other names, with lossless audio (sox) and XCF pictures added."""
    os.makedirs(folder, exist_ok=True)
    for seed, prefix in [(31, 'a'), (32, 'b')]:
        part = folder + '.' + prefix
        make_files(part, seed)
        for i, tone in enumerate(['sine 523', 'triangle 330']):
            run('sox', '-n', '-r', '44100', '-c', '2', os.path.join(part, f'l{i}.flac'), 'synth', str(3 + i),
                *tone.split(), 'vol', '0.5')
        for i in range(2):
            xcf(os.path.join(part, f'x{i}.xcf'), os.path.join(part, f'p{i}.png'))
        for name in os.listdir(part):
            os.rename(os.path.join(part, name), os.path.join(folder, prefix + name))
        os.rmdir(part)


def fat_image(path, files, fragment, reformat, delete):
    """Writes the files into a new FAT32 image with mtools; a filler before `fragment` is deleted and
    the fragmented file written over its gap and beyond."""
    run('mkfs.fat', '-F', '32', '-C', path, str(96 * 1024))
    names = sorted(os.listdir(files))
    run('dd', 'if=/dev/urandom', 'of=' + path + '.filler', 'bs=4096', 'count=3')
    run('mcopy', '-i', path, path + '.filler', '::filler')
    for name in names:
        if name != fragment:
            run('mcopy', '-i', path, os.path.join(files, name), '::' + name)
    run('mdel', '-i', path, '::filler')
    run('mcopy', '-i', path, os.path.join(files, fragment), '::' + fragment)
    os.remove(path + '.filler')
    for name in delete:
        run('mdel', '-i', path, '::' + name)
    if reformat:
        run('mkfs.fat', '-F', '32', path)


def ntfs_image(path, files, delete):
    run('dd', 'if=/dev/zero', 'of=' + path, 'bs=1M', 'count=96')
    run('mkntfs', '-F', '-Q', path)
    mount = tempfile.mkdtemp()
    try:
        run('ntfs-3g', path, mount)
        for name in sorted(os.listdir(files)):
            shutil.copy(os.path.join(files, name), mount)
        for name in delete:
            os.remove(os.path.join(mount, name))
    finally:
        subprocess.run(['umount', mount], check=False)
        os.rmdir(mount)


def originals(folder, files, names):
    os.makedirs(folder, exist_ok=True)
    for name in names:
        shutil.copy(os.path.join(files, name), folder)


def main():
    cache = sys.argv[1]
    os.makedirs(cache, exist_ok=True)
    files = os.path.join(cache, 'files')
    if not os.path.isdir(files):
        make_files(files, 25)
    names = sorted(os.listdir(files))
    deleted = names[::2]
    fragmented = 'p3.jpg'
    made = [('fat32-reformatted.img', lambda p: fat_image(p, files, fragmented, True, []), files, names),
            ('fat32-free.img', lambda p: fat_image(p, files, fragmented, False, deleted), files, deleted),
            ('ntfs-free.img', lambda p: ntfs_image(p, files, deleted), files, deleted)]
    more = os.path.join(cache, 'more-files')
    if not os.path.isdir(more):
        more_files(more)
    many = sorted(os.listdir(more))
    # Two of every three deleted, so that deleted files lie between live ones and next to each other.
    gone = [name for i, name in enumerate(many) if i % 3 != 1]
    made += [('fat32-more-free.img', lambda p: fat_image(p, more, 'ap3.jpg', False, gone), more, gone),
             ('ntfs-more-free.img', lambda p: ntfs_image(p, more, gone), more, gone)]
    for image, make, source, expected in made:
        path = os.path.join(cache, image)
        if not os.path.exists(path):
            make(path)
            originals(path + '.originals', source, expected)
        print(path, path + '.originals')


if __name__ == '__main__':
    main()
