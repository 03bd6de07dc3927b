#!/usr/bin/python3
"""Checks the record of the toolchain beside the packages, sortdemo-VERSION.toolchain, whole.

  check_toolchain_record.py RECORD VERSION KIND...   (KIND: linux, arm64, armhf, windows; each
                                                      build's whose packages the folder holds)

The record is one paragraph of Debian control fields. It must give this machine's Debian release
with its point release and its architecture, and list, once each and at the version installed
here, the Debian package of every file that writes bytes into the packages of each KIND: the
compiler, the compiler proper, its runtime and the C library it links in, binutils, CMake, CPack
and the archive and compression libraries it writes with, Ninja, and the tools the packages are
packed again with. Beside it, its checksum in the exact form sha256sum writes. Where CI is set
(a clean Debian machine, whose whole toolchain is Debian's) it names no file by path; elsewhere
each file it names by path is one that exists.
"""
import hashlib
import os
import re
import shutil
import subprocess
import sys

from debian import deb822  # Debian's python3-debian

PACKERS = ["cmake", "cpack", "ninja", "dpkg-deb", "dpkg-gencontrol", "tar", "gzip", "zip", "unzip"]
TOOLCHAINS = {
    "linux": ("g++", "", "libc.a"),
    "arm64": ("aarch64-linux-gnu-g++", "aarch64-linux-gnu-", "libc.a"),
    "armhf": ("arm-linux-gnueabi-g++", "arm-linux-gnueabi-", "libc.a"),  # armel's, for ARMv6
    "windows": ("i686-w64-mingw32-g++-posix", "i686-w64-mingw32-", "libmsvcrt.a"),
}


def output(*command):
    return subprocess.run(command, capture_output=True, text=True, check=True).stdout.strip()


def files_of(kind):
    """The files of KIND's toolchain and of the packing that write bytes into its packages."""
    compiler, prefix, c_library = TOOLCHAINS[kind]
    files = [shutil.which(name) for name in [compiler] + [prefix + tool for tool in
                                                          ("ld", "objcopy", "strip")] + PACKERS]
    if kind == "windows":
        files.append(shutil.which(prefix + "windres"))
    files += [output(compiler, query) for query in (
        "-print-prog-name=cc1plus", "-print-libgcc-file-name", "-print-file-name=libstdc++.a",
        f"-print-file-name={c_library}")]
    libraries = re.findall(r"=> (\S*/lib(?:archive|z)\.so\S*)",
                           output("ldd", shutil.which("cpack")))
    # What makes the programs' table of words from po/: Python, polib and its Big5 codec.
    words_table = output("/usr/bin/python3", "-c", "import _codecs_tw, polib, sys; "
                         "print(sys.executable, polib.__file__, _codecs_tw.__file__)").split()
    return [f for f in files if f] + libraries + words_table


def owners_of(path):
    """The packages whose copy of the file is the one at `path`, as dpkg-query --search says:
    a line of owners, and diversion lines that move the others' copies away."""
    names = [os.path.realpath(path), path]
    names += [n[4:] if n.startswith("/usr/") else "/usr" + n for n in list(names)]
    for name in names:
        found = subprocess.run(["dpkg-query", "--search", name], capture_output=True, text=True)
        owners, diverter = [], None
        for line in found.stdout.splitlines():
            if line in (f"local diversion from: {name}",):
                diverter = ""
            elif line.startswith("diversion by ") and line.endswith(f" from: {name}"):
                diverter = line.split()[2]
            elif not line.startswith(("diversion ", "local diversion ")) and \
                    line.endswith(f": {name}"):
                owners += line[:-len(f": {name}")].split(", ")
        if diverter is not None:
            owners = [o for o in owners if o.split(":")[0] == diverter]
        if owners:
            return owners
    return []


def installed_version(package):
    found = subprocess.run(["dpkg-query", "-W", "-f=${Version}", package],
                           capture_output=True, text=True)
    return found.stdout if found.returncode == 0 else None


def this_release():
    with open("/etc/os-release") as f:
        pretty = re.search(r'^PRETTY_NAME="?([^"\n]*)"?$', f.read(), re.M).group(1)
    with open("/etc/debian_version") as f:
        return f"{pretty}, {f.readline().strip()}"


def problems_of(record, version, kinds):
    problems = []
    with open(record, encoding="utf-8") as f:
        paragraphs = list(deb822.Deb822.iter_paragraphs(f))
    if len(paragraphs) != 1:
        return [f"holds {len(paragraphs)} paragraphs, not one"]
    fields = paragraphs[0]
    for name, want in (("Source", "sortdemo"), ("Version", version),
                       ("Build-Release", this_release()),
                       ("Build-Architecture", output("dpkg", "--print-architecture"))):
        if fields.get(name) != want:
            problems.append(f"{name} is {fields.get(name)!r}, not {want!r}")

    listed = {}
    for entry in fields.get("Installed-Build-Depends", "").split("\n"):
        if not entry.strip():
            continue
        match = re.fullmatch(r"(\S+) \(= (\S+)\)", entry.strip())
        if not match:
            problems.append(f"Installed-Build-Depends has the entry {entry.strip()!r}")
            continue
        package, at = match.groups()
        if package in listed:
            problems.append(f"lists {package} twice")
        listed[package] = at
        if installed_version(package) != at:
            problems.append(f"lists {package} at {at}; installed here: "
                            f"{installed_version(package) or 'none'}")
    for kind in kinds:
        for path in files_of(kind):
            owners = owners_of(path)
            if not owners:
                problems.append(f"{path}, which the {kind} packages are made with, is no package's")
            for owner in owners:
                if owner not in listed:
                    problems.append(f"does not list {owner}, which provides {path}")

    if os.environ.get("CI") and "Unpackaged-Build-Files" in fields:
        problems.append("names files by path, where a clean Debian machine has them from "
                        "packages")
    # Each entry is a path, and the version the file told where it told one.
    for entry in fields.get("Unpackaged-Build-Files", "").split("\n"):
        path = re.sub(r" \(.*\)$", "", entry.strip())
        if path and not os.path.isfile(path):
            problems.append(f"Unpackaged-Build-Files names {path}, which is no file here")

    folder, name = os.path.split(record)
    with open(record, "rb") as f:
        expected = f"{hashlib.sha256(f.read()).hexdigest()}  {name}\n"
    try:
        with open(record + ".sha256", encoding="utf-8", newline="") as f:
            checksum = f.read()
    except OSError:
        checksum = None
    if checksum != expected:
        problems.append(f"{name}.sha256 holds {checksum!r}, not what sha256sum writes: "
                        f"{expected!r}")
    return problems


def main():
    record, version, *kinds = sys.argv[1:]
    if not kinds or set(kinds) - set(TOOLCHAINS):
        raise SystemExit("usage: check_toolchain_record.py RECORD VERSION "
                         "linux|arm64|armhf|windows...")
    problems = problems_of(record, version, kinds)
    for problem in problems:
        print(f"{record}: {problem}", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
