#!/usr/bin/env python3
"""Checks the Windows image users get, read straight from its PE headers and resources.

  check_windows_image.py runs-on-xp IMAGE CC [--stripped]
  check_windows_image.py version-info IMAGE VERSION

runs-on-xp: a 32-bit x86 console program within 24 KiB that a stock Windows XP or later runs: it
imports only KERNEL32.dll and msvcrt.dll, and from KERNEL32.dll only what XP's <windows.h>, as
the compiler CC (C or C++) has it, declares; it asks for no subsystem newer than XP's 5.1; with --stripped
it carries no symbol table.

version-info: Explorer's Details tab. The VS_VERSIONINFO resource gives VERSION (padded to four
parts) as the file and product version, in the fixed part and in two string tables, English
(0409) and Traditional Chinese (0404), each in Unicode (code page 1200), which name the product
sortdemo and the program by IMAGE's own file name.
"""
import os
import re
import struct
import subprocess
import sys
import tempfile

SIZE_LIMIT = 24 * 1024  # no room for iostreams and their locale machinery
COPYRIGHT = "Copyright (c) 2026 The sortdemo developers. MIT licence."
TABLES = {"040904B0": "English", "040404B0": "Traditional Chinese"}
RT_VERSION = 16


class Image:
    def __init__(self, path):
        self.data = data = open(path, "rb").read()
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[:2] != b"MZ" or data[pe:pe + 4] != b"PE\0\0":
            raise SystemExit(f"{path} is not a PE image")
        (self.machine, sections, _, self.symbol_table, self.symbol_count, optional_size,
         _) = struct.unpack_from("<HHIIIHH", data, pe + 4)
        optional = pe + 24
        self.magic = struct.unpack_from("<H", data, optional)[0]
        self.subsystem_version = struct.unpack_from("<HH", data, optional + 48)
        self.subsystem = struct.unpack_from("<H", data, optional + 68)[0]
        directories = struct.unpack_from("<I", data, optional + 92)[0]
        self.directories = [struct.unpack_from("<II", data, optional + 96 + 8 * i)
                            for i in range(directories)]
        self.sections = [struct.unpack_from("<IIII", data, optional + optional_size + 40 * i + 8)
                         for i in range(sections)]  # virtual size and address, raw size, offset

    def offset(self, rva):
        for virtual_size, address, raw_size, raw in self.sections:
            if address <= rva < address + max(virtual_size, raw_size):
                return raw + rva - address
        raise ValueError(f"address {rva:#x} is in no section")

    def string(self, rva):
        at = self.offset(rva)
        return self.data[at:self.data.index(b"\0", at)].decode("ascii")

    def imports(self):
        """{DLL name: [function names]} from the import directory."""
        rva = self.directories[1][0] if len(self.directories) > 1 else 0
        found = {}
        while rva:
            names, _, _, name, thunks = struct.unpack_from("<5I", self.data, self.offset(rva))
            if not name:
                break
            functions, entry = [], self.offset(names or thunks)
            while (thunk := struct.unpack_from("<I", self.data, entry)[0]):
                functions.append(f"#{thunk & 0xFFFF}" if thunk & 0x80000000
                                 else self.string(thunk + 2))
                entry += 4
            found[self.string(name)] = functions
            rva += 20
        return found

    def version_resource(self):
        """The raw VS_VERSIONINFO: the first language of the first name of type RT_VERSION."""
        if len(self.directories) < 3 or not self.directories[2][0]:
            return b""
        base = self.offset(self.directories[2][0])

        def entries(at):
            named, numbered = struct.unpack_from("<HH", self.data, base + at + 12)
            return [struct.unpack_from("<II", self.data, base + at + 16 + 8 * i)
                    for i in range(named + numbered)]

        level = [e for e in entries(0) if e[0] == RT_VERSION]
        for _ in range(2):  # name, then language
            if not level or not level[0][1] & 0x80000000:
                return b""
            level = entries(level[0][1] & 0x7FFFFFFF)
        if not level:
            return b""
        rva, size = struct.unpack_from("<II", self.data, base + level[0][1])
        return self.data[self.offset(rva):self.offset(rva) + size]


def runs_on_xp(path, compiler, stripped):
    image, problems = Image(path), []
    if image.machine != 0x14C or image.magic != 0x10B:
        problems.append("not a PE32 image for Intel 80386")
    if image.subsystem != 3:
        problems.append("not a console-subsystem program")
    if stripped and (image.symbol_table or image.symbol_count):
        problems.append("not stripped")
    if image.subsystem_version > (5, 1):
        problems.append("asks for subsystem version %d.%d; Windows XP is 5.1"
                        % image.subsystem_version)
    size = os.path.getsize(path)
    print(f"{path}: {size} bytes")
    if size > SIZE_LIMIT:
        problems.append(f"{size} bytes, more than 24 KiB")

    imports = {name.lower(): functions for name, functions in image.imports().items()}
    others = sorted(set(imports) - {"kernel32.dll", "msvcrt.dll"})
    if others:
        problems.append(f"imports DLLs a stock Windows may lack: {', '.join(others)}")
    kernel32 = imports.get("kernel32.dll")
    if not kernel32:
        problems.append("no import table of KERNEL32.dll found")
    else:
        # Each is looked up in <windows.h> as Windows XP's SDK would have it: a function added
        # later is not declared there, and the compiler names it.
        with tempfile.NamedTemporaryFile("w", suffix=".c") as probe:
            probe.write("#include <windows.h>\nvoid *const imported[] = {\n" +
                        "".join(f"  (void *)&{f},\n" for f in kernel32) + "};\n")
            probe.flush()
            compiled = subprocess.run([compiler, "-x", "c", "-fsyntax-only",
                                       "-D_WIN32_WINNT=0x0501", probe.name],
                                      capture_output=True, text=True,
                                      env=dict(os.environ, LC_ALL="C"))
        if compiled.returncode:
            missing = re.findall(r"'(\w+)' undeclared", compiled.stderr)
            problems.append("imports from KERNEL32.dll what Windows XP lacks: " +
                            (", ".join(missing) or compiled.stderr))
    return problems


def node(data, at):
    """(key, value bytes, children, end) of the version structure at `at`: its length, the
    length of its value, its type, its key in UTF-16 up to a NUL, then value and children, each
    on 4 bytes."""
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


def version_info(path, version):
    expected_version = ".".join((version.split(".") + ["0"] * 4)[:4])
    raw = Image(path).version_resource()
    if not raw:
        return ["no version information"]
    problems = []
    key, fixed, children, _ = node(raw, 0)
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", fixed)
    if key != "VS_VERSION_INFO" or signature != 0xFEEF04BD:
        problems.append("the resource is not a VS_VERSIONINFO")
    for what, ms, ls in (("file", file_ms, file_ls), ("product", product_ms, product_ls)):
        fixed_version = f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"
        if fixed_version != expected_version:
            problems.append(f"the fixed {what} version is {fixed_version}")

    file_name = os.path.basename(path)
    program = file_name[:-len(".exe")] if file_name.endswith(".exe") else file_name
    blocks = {key: block for key, _, block, _ in children}
    tables = {key: {name: value.decode("utf-16-le").rstrip("\0") for name, value, _, _ in table}
              for key, _, table, _ in blocks.get("StringFileInfo", [])}
    if set(tables) != set(TABLES):
        problems.append(f"the string tables are {sorted(tables)}, not {sorted(TABLES)}")
    for code, language in TABLES.items():
        strings = tables.get(code, {})
        for name, want in (("FileVersion", expected_version),
                           ("ProductVersion", expected_version),
                           ("ProductName", "sortdemo"), ("InternalName", program),
                           ("OriginalFilename", file_name), ("LegalCopyright", COPYRIGHT)):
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
    return problems


def main():
    check, path, argument = sys.argv[1:4]
    if check == "runs-on-xp":
        problems = runs_on_xp(path, argument, "--stripped" in sys.argv[4:])
    elif check == "version-info":
        problems = version_info(path, argument)
    else:
        raise SystemExit(f"check_windows_image.py: unknown check {check!r}")
    for problem in problems:
        print(f"{path}: {problem}", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
