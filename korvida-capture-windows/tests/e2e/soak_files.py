"""Checks the files a soak (soak.sh) left, decoded by Pillow rather than by the program's own reader.

Usage: soak_files.py MANIFEST

Each manifest line is tab-separated: a capture file and the size it must have (WIDTHxHEIGHT), or a
Save as copy, its size and the capture it was saved from. Every file must exist and decode whole at
its size; no two captures may hold the same pixels; every copy must hold its capture's pixels.
Prints each problem and exits 1 when there is any.
"""
import hashlib
import sys

from PIL import Image


def pixels(path, size):
    """A digest of the file's RGBA pixels, or a problem as text."""
    try:
        with Image.open(path) as image:
            image.load()
            if f"{image.width}x{image.height}" != size:
                return None, f"{path}: {image.width}x{image.height}, expected {size}"
            return hashlib.sha256(image.convert("RGBA").tobytes()).hexdigest(), None
    except (OSError, SyntaxError, ValueError) as error:
        return None, f"{path}: does not decode: {error}"


def main(manifest):
    problems = []
    digests = {}
    copies = []
    with open(manifest, encoding="utf-8") as lines:
        for line in lines:
            fields = line.rstrip("\n").split("\t")
            digest, problem = pixels(fields[0], fields[1])
            if problem:
                problems.append(problem)
            elif len(fields) == 3:
                copies.append((fields[0], digest, fields[2]))
            else:
                digests[fields[0]] = digest
    seen = {}
    for path, digest in digests.items():
        if digest in seen:
            problems.append(f"{path} holds the same pixels as {seen[digest]}")
        seen.setdefault(digest, path)
    for path, digest, source in copies:
        if digests.get(source) != digest:
            problems.append(f"{path} does not hold the pixels of {source}")
    print(f"{len(digests)} captures and {len(copies)} saved copies decoded")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
