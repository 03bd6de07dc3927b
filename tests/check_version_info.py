#!/usr/bin/env python3
"""Reads the version information back from a Windows image and checks it against the project's.

  check_version_info.py IMAGE VERSION

The resource is taken out with icoutils' wrestool and walked as Windows' VS_VERSIONINFO: it must
give VERSION (padded to four parts) as the file and product version, in the fixed part and in two
string tables, English (0409) and Traditional Chinese (0404), each in Unicode (code page 1200).
"""
import struct
import subprocess
import sys

COPYRIGHT = "Copyright (c) 2026 The sortdemo developers. MIT licence."
TABLES = {"040904B0": "English", "040404B0": "Traditional Chinese"}


def node(data, at):
    """(key, value bytes, children, end) of the structure at `at`: its length, the length of
    its value, its type, its key in UTF-16 up to a NUL, then value and children, each on 4."""
    length, value_length, text = struct.unpack_from("<HHH", data, at)
    end = at + length
    key_end = at + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[at + 6:key_end].decode("utf-16-le")
    value_at = (key_end + 2 + 3) & ~3
    size = value_length * 2 if text else value_length  # strings count UTF-16 units
    value = data[value_at:value_at + size]
    children, child = [], (value_at + size + 3) & ~3
    while child < end:
        children.append(node(data, child))
        child = (children[-1][3] + 3) & ~3
    return key, value, children, end


def main():
    image, version = sys.argv[1:3]
    parts = (version.split(".") + ["0"] * 4)[:4]
    expected_version = ".".join(parts)
    raw = subprocess.run(["wrestool", "--extract", "--raw", "--type=16", image],
                         capture_output=True, check=True).stdout
    problems = []
    if not raw:
        print(f"{image} has no version information", file=sys.stderr)
        return 1

    key, fixed, children, _ = node(raw, 0)
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", fixed)
    if key != "VS_VERSION_INFO" or signature != 0xFEEF04BD:
        problems.append("the resource is not a VS_VERSIONINFO")
    for what, ms, ls in (("file", file_ms, file_ls), ("product", product_ms, product_ls)):
        fixed_version = f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"
        if fixed_version != expected_version:
            problems.append(f"the fixed {what} version is {fixed_version}")

    blocks = {key: block for key, _, block, _ in children}
    tables = {key: {name: value.decode("utf-16-le").rstrip("\0") for name, value, _, _ in table}
              for key, _, table, _ in blocks.get("StringFileInfo", [])}
    if set(tables) != set(TABLES):
        problems.append(f"the string tables are {sorted(tables)}, not {sorted(TABLES)}")
    for code, language in TABLES.items():
        strings = tables.get(code, {})
        for name, want in (("FileVersion", expected_version),
                           ("ProductVersion", expected_version),
                           ("ProductName", "sortdemo"), ("InternalName", "sortdemo"),
                           ("OriginalFilename", "sortdemo.exe"), ("LegalCopyright", COPYRIGHT)):
            if strings.get(name) != want:
                problems.append(f"{language} {name} is {strings.get(name)!r}, not {want!r}")
        description = strings.get("FileDescription", "")
        in_chinese = any("\u4e00" <= c <= "\u9fff" for c in description)
        if not description or in_chinese != (language == "Traditional Chinese"):
            problems.append(f"{language} FileDescription is {description!r}")

    translations = [value for key, value, _, _ in blocks.get("VarFileInfo", [])
                    if key == "Translation"]
    pairs = set(struct.iter_unpack("<HH", translations[0])) if translations else set()
    if pairs != {(0x0409, 1200), (0x0404, 1200)}:
        problems.append(f"Translation lists {sorted(pairs)}")

    for problem in problems:
        print(f"{image}: {problem}", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
