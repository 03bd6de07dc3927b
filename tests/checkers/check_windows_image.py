#!/usr/bin/env python3
"""Checks a Windows image users get, read through pefile from its PE headers and resources.

  check_windows_image.py runs-on-xp IMAGE CC [--stripped]
  check_windows_image.py version-info IMAGE VERSION
  check_windows_image.py clock-past-2038 IMAGE

runs-on-xp: a 32-bit x86 console program within its size limit (32 KiB for sortdemo-passes.exe,
which reads and lays out what students type; 24 KiB for any other) that a stock Windows XP or
later runs: it
imports only KERNEL32.dll and msvcrt.dll, and from KERNEL32.dll only what XP's <windows.h>, as
the compiler CC (C or C++) has it, declares; it asks for no subsystem newer than XP's 5.1; with
--stripped it carries no symbol table.

clock-past-2038: the program reads the clock through msvcrt.dll's _time64, never through its
32-bit time (or _time32), whose range ends on 2038-01-19 UTC: past that, it fails with -1 and
every run would be seeded alike.

version-info: Explorer's Details tab. The VS_VERSIONINFO resource gives VERSION (padded to four
parts) as the file and product version, in the fixed part and in two string tables, English
(0409) and Traditional Chinese (0404), each in Unicode (code page 1200). The program's file name
is IMAGE's own (sortdemo.exe, say) and its internal name that name without .exe; the product is
sortdemo whatever the program.
"""
import os
import re
import struct
import subprocess
import sys
import tempfile

import pefile  # Debian's python3-pefile

# KiB, by the image's file name: no room for iostreams and their locale machinery.
SIZE_LIMITS = {"sortdemo-passes.exe": 32}
SIZE_LIMIT = 24
PRODUCT = "sortdemo"
# Each string table in its own language: its language's name, and its copyright line.
TABLES = {
    "040904B0": ("English", "Copyright (c) 2026 The sortdemo developers. MIT licence."),
    "040404B0": ("Traditional Chinese",
                 "Copyright (c) 2026 sortdemo 開發者。採用 MIT 授權條款。"),
}


def open_image(path):
    try:
        return pefile.PE(path)
    except pefile.PEFormatError as error:
        raise SystemExit(f"{path} is not a PE image: {error}")


def imports(image):
    """{DLL name in lower case: [function names, or #ordinal]}."""
    return {entry.dll.decode("ascii").lower():
            [i.name.decode("ascii") if i.name else f"#{i.ordinal}" for i in entry.imports]
            for entry in getattr(image, "DIRECTORY_ENTRY_IMPORT", [])}


def runs_on_xp(path, compiler, stripped):
    image, problems = open_image(path), []
    header, optional = image.FILE_HEADER, image.OPTIONAL_HEADER
    if (header.Machine != pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_I386"]
            or optional.Magic != pefile.OPTIONAL_HEADER_MAGIC_PE):
        problems.append("not a PE32 image for Intel 80386")
    if optional.Subsystem != pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_CUI"]:
        problems.append("not a console-subsystem program")
    if stripped and (header.PointerToSymbolTable or header.NumberOfSymbols):
        problems.append("not stripped")
    subsystem_version = (optional.MajorSubsystemVersion, optional.MinorSubsystemVersion)
    if subsystem_version > (5, 1):
        problems.append("asks for subsystem version %d.%d; Windows XP is 5.1" % subsystem_version)
    size = os.path.getsize(path)
    print(f"{path}: {size} bytes")
    limit = SIZE_LIMITS.get(os.path.basename(path), SIZE_LIMIT)
    if size > limit * 1024:
        problems.append(f"{size} bytes, more than {limit} KiB")

    found = imports(image)
    others = sorted(set(found) - {"kernel32.dll", "msvcrt.dll"})
    if others:
        problems.append(f"imports DLLs a stock Windows may lack: {', '.join(others)}")
    kernel32 = found.get("kernel32.dll")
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


def clock_past_2038(path):
    msvcrt = imports(open_image(path)).get("msvcrt.dll", [])
    problems = [f"reads the clock through msvcrt.dll's 32-bit {name}, which ends in 2038"
                for name in ("time", "_time32") if name in msvcrt]
    if "_time64" not in msvcrt:
        problems.append("does not import _time64 from msvcrt.dll")
    return problems


def translations(image, var):
    """The (language, code page) pairs of a Translation. pefile keeps only the last pair, so
    they are read where it found the Var: after its header and key, on four bytes."""
    at = image.dword_align(var.get_file_offset() + var.sizeof() + 2 * (len("Translation") + 1), 0)
    return set(struct.iter_unpack("<HH", image.get_data(image.get_rva_from_offset(at),
                                                        var.ValueLength)))


def version_info(path, version):
    expected_version = ".".join((version.split(".") + ["0"] * 4)[:4])
    file_name = os.path.basename(path)
    image = open_image(path)
    # pefile reads the first name's resources of type RT_VERSION; Windows reads the first.
    if not getattr(image, "VS_VERSIONINFO", None) or not getattr(image, "VS_FIXEDFILEINFO", None):
        return ["no version information"]
    problems = []
    fixed = image.VS_FIXEDFILEINFO[0]
    if image.VS_VERSIONINFO[0].Key != b"VS_VERSION_INFO" or fixed.Signature != 0xFEEF04BD:
        problems.append("the resource is not a VS_VERSIONINFO")
    for what, ms, ls in (("file", fixed.FileVersionMS, fixed.FileVersionLS),
                         ("product", fixed.ProductVersionMS, fixed.ProductVersionLS)):
        fixed_version = f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"
        if fixed_version != expected_version:
            problems.append(f"the fixed {what} version is {fixed_version}")

    blocks = image.FileInfo[0] if getattr(image, "FileInfo", None) else []
    tables = {table.LangID.decode("ascii"):
              {name.decode("utf-8"): value.decode("utf-8") for name, value in table.entries.items()}
              for block in blocks if block.Key == b"StringFileInfo"
              for table in getattr(block, "StringTable", [])}
    if set(tables) != set(TABLES):
        problems.append(f"the string tables are {sorted(tables)}, not {sorted(TABLES)}")
    for code, (language, copyright_line) in TABLES.items():
        strings = tables.get(code, {})
        for name, want in (("FileVersion", expected_version),
                           ("ProductVersion", expected_version),
                           ("ProductName", PRODUCT),
                           ("InternalName", os.path.splitext(file_name)[0]),
                           ("OriginalFilename", file_name), ("LegalCopyright", copyright_line)):
            if strings.get(name) != want:
                problems.append(f"{language} {name} is {strings.get(name)!r}, not {want!r}")
        description = strings.get("FileDescription", "")
        in_chinese = any("\u4e00" <= c <= "\u9fff" for c in description)
        if not description or in_chinese != (language == "Traditional Chinese"):
            problems.append(f"{language} FileDescription is {description!r}")

    variables = [var for block in blocks if block.Key == b"VarFileInfo"
                 for var in getattr(block, "Var", []) if b"Translation" in var.entry]
    pairs = translations(image, variables[0]) if variables else set()
    if pairs != {(0x0409, 1200), (0x0404, 1200)}:
        problems.append(f"Translation lists {sorted(pairs)}")
    return problems


def main():
    check, path, argument = (sys.argv[1:4] + [""])[:3]
    if check == "runs-on-xp":
        problems = runs_on_xp(path, argument, "--stripped" in sys.argv[4:])
    elif check == "version-info":
        problems = version_info(path, argument)
    elif check == "clock-past-2038":
        problems = clock_past_2038(path)
    else:
        raise SystemExit(f"check_windows_image.py: unknown check {check!r}")
    for problem in problems:
        print(f"{path}: {problem}", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
