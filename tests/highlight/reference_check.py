#!/usr/bin/env python3
"""Compares quillbox-lex dumps of the highlighter's sample sources with their reference files.

check (default): on a mismatch the new dump is written beside the reference as
NAME.dump.actual and the first difference is reported as file:line:.
--update: writes every dump over its reference, after the change has been reviewed.
"""
import argparse
import os
import pathlib
import subprocess
import sys


def dump_of(lex, prefs, source):
    env = dict(os.environ)
    env.setdefault("XDG_RUNTIME_DIR", "/tmp")
    result = subprocess.run([lex, "--prefs", prefs, str(source)], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, env=env, timeout=120)
    if result.returncode != 0:
        sys.stderr.write(result.stderr.decode(errors="replace"))
        return None
    return result.stdout


def first_difference(expected, actual):
    old = expected.split(b"\n")
    new = actual.split(b"\n")
    for number, (a, b) in enumerate(zip(old, new), start=1):
        if a != b:
            return number, a, b
    shorter = min(len(old), len(new)) + 1
    return shorter, b"<end>" if len(old) < len(new) else old[shorter - 1], \
        b"<end>" if len(new) < len(old) else new[shorter - 1]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--lex", required=True)
    parser.add_argument("--prefs", required=True)
    parser.add_argument("--input", required=True)
    parser.add_argument("--reference", required=True)
    parser.add_argument("--update", action="store_true")
    args = parser.parse_args()

    sources = sorted(pathlib.Path(args.input).glob("*.pb"))
    if not sources:
        print("no sources in " + args.input)
        return 1
    reference_dir = pathlib.Path(args.reference)
    failures = 0
    for source in sources:
        reference = reference_dir / (source.stem + ".dump")
        actual_path = reference_dir / (source.stem + ".dump.actual")
        actual = dump_of(args.lex, args.prefs, source)
        if actual is None:
            print("%s:1: quillbox-lex failed on this source" % source)
            failures += 1
            continue
        if args.update:
            reference.write_bytes(actual)
            if actual_path.exists():
                actual_path.unlink()
            print("updated " + str(reference))
            continue
        expected = reference.read_bytes() if reference.exists() else None
        if expected == actual:
            if actual_path.exists():
                actual_path.unlink()
            continue
        actual_path.write_bytes(actual)
        failures += 1
        if expected is None:
            print("%s:1: no reference yet; new dump in %s" % (reference, actual_path))
            continue
        line, old, new = first_difference(expected, actual)
        print("%s:%d: differs from %s" % (reference, line, actual_path))
        print("  expected: " + old.decode(errors="replace"))
        print("  actual:   " + new.decode(errors="replace"))
    if failures:
        print("%d of %d dumps differ; after review: cmake --build <build> --target update-highlight-references"
              % (failures, len(sources)))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
