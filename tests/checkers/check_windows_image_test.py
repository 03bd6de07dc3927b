#!/usr/bin/env python3
"""Proves check_windows_image.py on images it builds: each with a planted fault it must refuse,
for that fault's reasons alone, and a sound one that passes every check.

  check_windows_image_test.py CHECKER CXX RC_COMPILER RC_FILE PROBE [unittest options]

CXX and RC_COMPILER build the images as the project builds its Windows programs, from the probe
program PROBE and RC_FILE (the program's version information); their x86-64 namesakes
(Debian's g++-mingw-w64-x86-64-posix) build one for x86-64, and one for ARM is an i686 image whose
header names ARM as its machine, as no ARM toolchain for Windows is at hand in Debian.
"""
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile
import unittest

import pefile  # Debian's python3-pefile

CHECKER, CXX, RC_COMPILER, RC_FILE, PROBE = sys.argv[1:6]
# The top CMakeLists.txt's flags for a Windows release build.
SOUND = ["-static", "-s", "-Wl,--no-insert-timestamp", "-D__MINGW_USE_VC2005_COMPAT"]
VERSION = "7.3"  # not the project's, so that the check is seen to take the one it is given
# The machine an image is built for: the programs' own, or another the check must refuse.
I686, X86_64, ARM = "i686", "x86-64", "ARM"
TOOLCHAINS = {machine: (CXX.replace("i686-", prefix), RC_COMPILER.replace("i686-", prefix))
              for machine, prefix in ((I686, "i686-"), (X86_64, "x86_64-"), (ARM, "i686-"))}


def without(flag):
    return [f for f in SOUND if f != flag]


def edit(pattern, replacement):
    """A fault planted in RC_FILE's text, which must be found there once."""
    def planted(text):
        text, count = re.subn(pattern, replacement, text, flags=re.DOTALL)
        if count != 1:
            raise RuntimeError(f"{pattern!r} is not once in {RC_FILE}")
        return text
    return planted


RESOURCE = (VERSION, ())  # the version RC_FILE is given, and the faults planted in its text
ENGLISH_ALONE = (VERSION, (edit(r'\s*BLOCK "040404B0"\s*BEGIN.*?END', ""),
                           edit(r", 0x0404, 1200", "")))
# sortdemo-passes.exe's own, as its build defines it.
PASSES_RESOURCE = (VERSION, (edit(r"#ifdef SORTDEMO_PROGRAM_PASSES", "#if 1"),))
# The Chinese table's description replaced with the English one's.
UNTRANSLATED = (VERSION, (edit(r'VALUE "FileDescription", DESCRIPTION_CHINESE',
                               'VALUE "FileDescription", DESCRIPTION_ENGLISH'),))

# What is planted; the machine; the compiler's flags; the version resource (None: none); the
# image's file name; and the reasons each check must give, as parts of its lines (a check not
# named must pass).
CASES = [
    ("nothing", I686, SOUND, RESOURCE, "sortdemo.exe", {}),
    # 32 KiB: refused at 24, passed by a limit raised to 240.
    ("16 KiB of data more", I686, SOUND + ["-DPROBE_PADDING=16384"], RESOURCE, "sortdemo.exe",
     {"runs-on-xp": ["more than 24 KiB"]}),
    # About 28 KiB: over sortdemo.exe's limit, within sortdemo-passes.exe's; about 40, over both.
    ("12 KiB more in sortdemo-passes.exe", I686, SOUND + ["-DPROBE_PADDING=12288"],
     PASSES_RESOURCE, "sortdemo-passes.exe", {}),
    ("12 KiB more in sortdemo.exe", I686, SOUND + ["-DPROBE_PADDING=12288"], RESOURCE,
     "sortdemo.exe", {"runs-on-xp": ["more than 24 KiB"]}),
    ("24 KiB more in sortdemo-passes.exe", I686, SOUND + ["-DPROBE_PADDING=24576"],
     PASSES_RESOURCE, "sortdemo-passes.exe", {"runs-on-xp": ["more than 32 KiB"]}),
    ("a KERNEL32.dll import that XP lacks", I686, SOUND + ["-D_WIN32_WINNT=0x0600",
                                                      "-DPROBE_VISTA_IMPORT"],
     RESOURCE, "sortdemo.exe", {"runs-on-xp": ["Windows XP lacks: GetTickCount64"]}),
    ("Vista's subsystem", I686, SOUND + ["-Wl,--subsystem,console:6.0"], RESOURCE, "sortdemo.exe",
     {"runs-on-xp": ["subsystem version 6.0"]}),
    # The nearest one above XP's: Windows Server 2003's and XP x64's, which 32-bit XP refuses.
    ("Server 2003's subsystem", I686, SOUND + ["-Wl,--subsystem,console:5.2"], RESOURCE,
     "sortdemo.exe", {"runs-on-xp": ["subsystem version 5.2"]}),
    ("the GUI subsystem", I686, SOUND + ["-mwindows"], RESOURCE, "sortdemo.exe",
     {"runs-on-xp": ["not a console-subsystem program"]}),
    ("GCC's runtime DLL", I686, without("-static"), RESOURCE, "sortdemo.exe",
     {"runs-on-xp": ["DLLs a stock Windows may lack: libgcc_s_dw2-1.dll"]}),
    ("a symbol table", I686, without("-s"), RESOURCE, "sortdemo.exe",
     {"runs-on-xp": ["not stripped", "more than 24 KiB"]}),
    ("no version information", I686, SOUND, None, "sortdemo.exe",
     {"version-info": ["no version information"]}),
    ("another version", I686, SOUND, ("7.4", ()), "sortdemo.exe",
     {"version-info": ["fixed file version is 7.4.0.0", "fixed product version is 7.4.0.0"] +
      [f"{language} {name} is '7.4.0.0'" for language in ("English", "Traditional Chinese")
       for name in ("FileVersion", "ProductVersion")]}),
    ("another program's file name", I686, SOUND, RESOURCE, "sortdemo-other.exe",
     {"version-info": [f"{language} {name} is 'sortdemo" for language in
                       ("English", "Traditional Chinese")
                       for name in ("InternalName", "OriginalFilename")]}),
    ("the English table alone", I686, SOUND, ENGLISH_ALONE, "sortdemo.exe",
     {"version-info": ["string tables are ['040904B0']", "Translation lists [(1033, 1200)]"] +
      [f"Traditional Chinese {name} is None" for name in
       ("FileVersion", "ProductVersion", "ProductName", "InternalName", "OriginalFilename",
        "LegalCopyright")] + ["Traditional Chinese FileDescription is ''"]}),
    ("an untranslated description", I686, SOUND, UNTRANSLATED, "sortdemo.exe",
     {"version-info": ["Traditional Chinese FileDescription is 'Bubble sort"]}),
    ("a 32-bit clock", I686, without("-D__MINGW_USE_VC2005_COMPAT"), RESOURCE, "sortdemo.exe",
     {"clock-past-2038": ["msvcrt.dll's 32-bit time,", "does not import _time64"]}),
    # The subsystem XP's, so that the machine alone is wrong (x86-64's own is 5.2).
    ("an x86-64 image", X86_64, SOUND + ["-Wl,--subsystem,console:5.1"], RESOURCE,
     "sortdemo.exe", {"runs-on-xp": ["not a PE32 image for Intel 80386"]}),
    ("an ARM image", ARM, SOUND, RESOURCE, "sortdemo.exe",
     {"runs-on-xp": ["not a PE32 image for Intel 80386"]}),
]
CHECKS = {"runs-on-xp": [CXX, "--stripped"], "version-info": [VERSION], "clock-past-2038": []}


def run(command):
    return subprocess.run(command, capture_output=True, text=True, env=dict(os.environ, LC_ALL="C"))


class CheckRefusesEachPlantedImage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory(prefix="check_windows_image_test.")
        resources = {resource: os.path.join(cls.work.name, f"version-{number}")
                     for number, resource in enumerate({case[3] for case in CASES} - {None})}
        with open(RC_FILE, encoding="utf-8") as f:
            source = f.read()
        for (_, edits), output in resources.items():
            planted = source
            for planting in edits:
                planted = planting(planted)
            with open(f"{output}.rc", "w", encoding="utf-8") as f:
                f.write(planted)
        # Each resource compiled by each machine's RC compiler that a case needs it from.
        objects = {(machine, resource): f"{resources[resource]}-{machine}.o"
                   for _, machine, _, resource, _, _ in CASES if resource}
        images = [os.path.join(cls.work.name, str(number), case[4])
                  for number, case in enumerate(CASES)]
        with concurrent.futures.ThreadPoolExecutor() as pool:
            built = list(pool.map(run, [
                [TOOLCHAINS[machine][1], "-O", "coff",
                 f"-DSORTDEMO_VERSION_MAJOR={version.split('.')[0]}",
                 f"-DSORTDEMO_VERSION_MINOR={version.split('.')[1]}",
                 f"{resources[version, edits]}.rc", "-o", output]
                for (machine, (version, edits)), output in objects.items()]))
            for image in images:
                os.mkdir(os.path.dirname(image))
            built += pool.map(run, [
                [TOOLCHAINS[machine][0], *flags, PROBE,
                 *([objects[machine, resource]] if resource else []), "-o", image]
                for (_, machine, flags, resource, _, _), image in zip(CASES, images)])
            for result in built:
                if result.returncode:
                    raise RuntimeError(f"{' '.join(result.args)}\n{result.stderr}")
            for case, image in zip(CASES, images):
                if case[1] == ARM:
                    with open(image, "rb") as f:
                        header = pefile.PE(data=f.read())
                    header.FILE_HEADER.Machine = pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_ARMNT"]
                    header.write(image)
            cls.checked = dict(zip(
                [(case[0], check) for case in CASES for check in CHECKS],
                zip([image for image in images for _ in CHECKS],
                    pool.map(run, [[sys.executable, CHECKER, check, image, *arguments]
                                   for image in images for check, arguments in CHECKS.items()]))))

    @classmethod
    def tearDownClass(cls):
        cls.work.cleanup()

    def test_each_planted_image(self):
        for planted, _, _, _, _, refusals in CASES:
            for check in CHECKS:
                with self.subTest(planted=planted, check=check):
                    image, result = self.checked[planted, check]
                    reasons = [line.removeprefix(f"{image}: ")
                               for line in result.stderr.splitlines()]
                    unmatched = list(reasons)
                    for part in refusals.get(check, []):
                        found = [reason for reason in unmatched if part in reason]
                        self.assertTrue(found, f"no reason says {part!r}: {reasons}")
                        unmatched.remove(found[0])
                    self.assertEqual(unmatched, [], "reasons beside those of the planted fault")
                    self.assertEqual(result.returncode, 1 if reasons else 0, result.stderr)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], *sys.argv[6:]], verbosity=2)
