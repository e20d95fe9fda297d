#!/usr/bin/env python3
"""Compares quillbox-lex dumps of the highlighter's sample sources with their reference files.

check (default): on a mismatch the new dump is written beside the reference as
NAME.dump.actual and the first difference is reported as file:line:, with the
source line and the token whose style or fold level changed.
--update: writes every dump over its reference, after the change has been reviewed.
"""
import argparse
import os
import pathlib
import subprocess
import sys


def dump_of(lex, prefs, source, emulator):
    env = dict(os.environ)
    env.setdefault("XDG_RUNTIME_DIR", "/tmp")
    result = subprocess.run(emulator + [lex, "--prefs", prefs, str(source)], stdout=subprocess.PIPE,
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


def preview_lines(source):
    """The source's lines as the preview holds them: UTF-8, each ended by CR LF."""
    data = source.read_bytes()
    if data.startswith(b"\xef\xbb\xbf"):
        data = data[3:]
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError:
        text = data.decode("cp1252", errors="replace")
    lines = text.replace("\r\n", "\n").replace("\r", "\n").split("\n")
    return [line.encode("utf-8") + b"\r\n" for line in lines]


def byte_styles(dump_line):
    """(fold level, one style per byte) of one dump line."""
    fields = dump_line.split(b"\t")
    if len(fields) < 3:
        return None, []
    styles = []
    for run in fields[2].split():
        style, _, count = run.partition(b"x")
        styles.extend([int(style)] * int(count))
    return fields[1].decode(), styles


def token_at(line_bytes, styles, offset):
    """The bytes of the style run that covers offset, as text."""
    start = offset
    while start > 0 and styles[start - 1] == styles[offset]:
        start -= 1
    end = offset
    while end < len(styles) and styles[end] == styles[offset]:
        end += 1
    return line_bytes[start:end].decode("utf-8", errors="replace").replace("\r\n", "\\r\\n")


def explain(source, number, old, new):
    """What a person needs beside the two dump lines: the source line and the token that changed."""
    lines = preview_lines(source)
    if not 1 <= number <= len(lines):
        return []
    line_bytes = lines[number - 1]
    notes = ["  source:   " + line_bytes.rstrip(b"\r\n").decode("utf-8", errors="replace")]
    old_level, old_styles = byte_styles(old)
    new_level, new_styles = byte_styles(new)
    if old_level != new_level:
        notes.append("  fold level: expected %s, actual %s" % (old_level, new_level))
    for offset in range(min(len(old_styles), len(new_styles), len(line_bytes))):
        if old_styles[offset] != new_styles[offset]:
            notes.append('  at byte %d: expected style %d for "%s", actual style %d for "%s"' % (
                offset, old_styles[offset], token_at(line_bytes, old_styles, offset),
                new_styles[offset], token_at(line_bytes, new_styles, offset)))
            break
    else:
        if len(old_styles) != len(new_styles):
            notes.append("  the line covers %d bytes in the reference, %d now" % (len(old_styles), len(new_styles)))
    return notes


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--lex", required=True)
    parser.add_argument("--prefs", required=True)
    parser.add_argument("--input", required=True)
    parser.add_argument("--reference", required=True)
    parser.add_argument("--update", action="store_true")
    # A cross-built quillbox-lex runs through this command (Wine), and its
    # dumps must match the same references byte for byte.
    parser.add_argument("--emulator", action="append", default=[])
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
        actual = dump_of(args.lex, args.prefs, source, args.emulator)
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
        for note in explain(source, line, old, new):
            print(note)
    if failures:
        print("%d of %d dumps differ; after review: cmake --build <build> --target update-highlight-references"
              % (failures, len(sources)))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
