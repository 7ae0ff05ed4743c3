#!/usr/bin/env python3
"""Makes a carving image whose files lie in two pieces, with a manifest of where each piece lies:

  fat32-two-pieces.img    FAT32 (4 KiB clusters): fillers written, every other one deleted, the files
                          written into the holes (each fills one hole, skips the kept filler after it
                          and ends in the next hole), then deleted and the volume formatted again

The files: baseline JPEGs without and with restart markers, progressive JPEGs (cjpeg), PNGs
(ImageMagick), ZIPs and DOCX (Python's zipfile). A kept filler (the gap) holds random bytes, zeros or
the middle of another JPEG, so that a join has to be told from a wrong one by decoding. The manifest
(IMAGE.manifest.json) names each file's pieces as read back from its FAT chain (mshowfat).
Usage: make-fragmented.py CACHE (prints IMAGE ORIGINALS MANIFEST; kept when present)."""
import hashlib
import json
import os
import random
import re
import struct
import subprocess
import sys
import zipfile

CLUSTER = 4096
SECTORS = 300 * 1024 * 2  # 300 MiB: enough clusters for FAT32 at 4 KiB


def run(*command, **kwargs):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kwargs)


def picture(folder, name, seed):
    ppm = os.path.join(folder, name + '.ppm')
    size = f'{random.randint(500, 1100)}x{random.randint(400, 800)}'
    run('convert', '-size', size, 'plasma:fractal', '-seed', str(seed), ppm)
    return ppm


def make_files(folder):
    random.seed(26)
    os.makedirs(folder, exist_ok=True)
    kinds = {'jpg-baseline': [], 'jpg-restart': ['-restart', '1'], 'jpg-progressive': ['-progressive']}
    seed = 100
    for kind, options in kinds.items():
        for i in range(4):
            ppm = picture(folder, 'src', seed)
            seed += 1
            with open(os.path.join(folder, f'{kind}-{i}.jpg'), 'wb') as out:
                subprocess.run(['cjpeg', '-quality', str(random.randint(80, 95)), *options, ppm], check=True, stdout=out)
    for i in range(4):
        ppm = picture(folder, 'src', seed)
        seed += 1
        run('convert', ppm, os.path.join(folder, f'png-{i}.png'))
    os.remove(os.path.join(folder, 'src.ppm'))
    words = ['disk', 'cluster', 'sector', 'record', 'file', 'piece', 'gap', 'volume']
    for i in range(4):
        kind = 'docx' if i % 2 else 'zip'
        path = os.path.join(folder, f'{kind}-{i}.{kind}')
        with zipfile.ZipFile(path, 'w') as z:
            if kind == 'docx':
                z.writestr('[Content_Types].xml', '<Types/>')
            for m in range(random.randint(3, 6)):
                text = ' '.join(random.choice(words) + str(random.randint(0, 99999)) for _ in range(20000))
                member = ('word/document.xml' if m == 0 else f'word/part{m}.xml') if kind == 'docx' else f'text{m}.txt'
                z.writestr(member, text,
                           compress_type=zipfile.ZIP_DEFLATED)
            z.writestr('media/noise.bin', os.urandom(random.randint(20000, 80000)), compress_type=zipfile.ZIP_STORED)


def gap_bytes(files, size):
    """What the kept filler holds: random bytes, zeros, or the middle of another JPEG."""
    choice = random.randint(0, 2)
    if choice == 0:
        return os.urandom(size)
    if choice == 1:
        return bytes(size)
    jpegs = [os.path.join(files, n) for n in sorted(os.listdir(files)) if n.endswith('.jpg')]
    data = open(random.choice(jpegs), 'rb').read()
    middle = data[len(data) // 3:]
    return (middle * (size // len(middle) + 1))[:size]


def write(image, name, data, scratch):
    path = os.path.join(scratch, 'piece')
    with open(path, 'wb') as f:
        f.write(data)
    run('mcopy', '-i', image, path, '::' + name)


def chains(image, names):
    """Each file's cluster runs, from its FAT chain."""
    out = subprocess.run(['mshowfat', '-i', image] + ['::' + n for n in names], check=True, capture_output=True,
                         text=True).stdout
    runs = {}
    for line in out.splitlines():
        name = line.split()[0].split('/')[-1]
        runs[name] = [tuple(int(v) for v in r.split('-')) if '-' in r else (int(r), int(r))
                      for r in re.findall(r'<([0-9-]+)>', line)]
    return runs


def data_start(image):
    with open(image, 'rb') as f:
        boot = f.read(512)
    sector, _, reserved, fats = struct.unpack_from('<HBHB', boot, 11)
    fat_sectors = struct.unpack_from('<I', boot, 36)[0]
    return (reserved + fats * fat_sectors) * sector


def search_from_start(image):
    """mtools allocates after the last cluster it handed out (FSInfo's hint); unset, it searches from the start."""
    with open(image, 'r+b') as f:
        f.seek(512 + 492)
        f.write(struct.pack('<I', 0xFFFFFFFF))


def fat_image(path, files):
    random.seed(2607)
    names = sorted(os.listdir(files))
    scratch = path + '.scratch'
    os.makedirs(scratch, exist_ok=True)
    run('mkfs.fat', '-F', '32', '-s', str(CLUSTER // 512), '-C', path, str(SECTORS // 2))
    # Per file: a hole for its first piece, the kept gap, a hole that its rest fills exactly, a kept separator.
    for index, name in enumerate(names):
        clusters = (os.path.getsize(os.path.join(files, name)) + CLUSTER - 1) // CLUSTER
        first = random.randint(max(1, clusters // 5), max(1, clusters - max(1, clusters // 5)))
        gap = random.randint(1, 48)
        write(path, f'h{index}a', os.urandom(first * CLUSTER), scratch)
        write(path, f'g{index}', gap_bytes(files, gap * CLUSTER), scratch)
        write(path, f'h{index}b', os.urandom((clusters - first) * CLUSTER), scratch)
        write(path, f's{index}', os.urandom(random.randint(1, 3) * CLUSTER), scratch)
    for index in range(len(names)):
        run('mdel', '-i', path, f'::h{index}a', f'::h{index}b')
    search_from_start(path)
    for name in names:
        run('mcopy', '-i', path, os.path.join(files, name), '::' + name)
    start = data_start(path)
    manifest = []
    for name, runs in sorted(chains(path, names).items()):
        with open(os.path.join(files, name), 'rb') as f:
            digest = hashlib.sha256(f.read()).hexdigest()
        size = os.path.getsize(os.path.join(files, name))
        pieces = []
        left = size
        for first, last in runs:
            length = min(left, (last - first + 1) * CLUSTER)
            pieces.append([start + (first - 2) * CLUSTER, length])
            left -= length
        manifest.append({'name': name, 'type': name.rsplit('.', 1)[-1],
                         'kind': name.rsplit('-', 1)[0], 'sha256': digest, 'pieces': pieces})
    for name in names:
        run('mdel', '-i', path, '::' + name)
    run('mkfs.fat', '-F', '32', '-s', str(CLUSTER // 512), path)
    os.remove(os.path.join(scratch, 'piece'))
    os.rmdir(scratch)
    with open(path + '.manifest.json', 'w') as f:
        json.dump(manifest, f, indent=1)


def main():
    cache = sys.argv[1]
    os.makedirs(cache, exist_ok=True)
    files = os.path.join(cache, 'two-piece-files')
    if not os.path.isdir(files):
        make_files(files)
    path = os.path.join(cache, 'fat32-two-pieces.img')
    if not os.path.exists(path):
        fat_image(path, files)
    print(path, files, path + '.manifest.json')


if __name__ == '__main__':
    main()
