"""Pieces the release scripts share (installer/, scripts/check-site.py)."""
import hashlib


def sha256(path):
    """The SHA-256 hash of a file, in lowercase hex (sha256sum's)."""
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 16), b""):
            h.update(block)
    return h.hexdigest()


def sha256_of(data):
    """The SHA-256 hash of bytes, as sha256() gives it for a file."""
    return hashlib.sha256(data).hexdigest()


def texts_in(value):
    """Every text inside a parsed document (JSON or YAML), depth first."""
    if isinstance(value, dict):
        for item in value.values():
            yield from texts_in(item)
    elif isinstance(value, list):
        for item in value:
            yield from texts_in(item)
    elif isinstance(value, str):
        yield value


def display_version(version):
    """The version "Apps & features" shows for every package of a release:
    the per-machine package's three parts, a.b.(c*1000+d)."""
    a, b, c, d = map(int, version.split("."))
    return f"{a}.{b}.{c * 1000 + d}"
