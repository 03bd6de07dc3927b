#!/usr/bin/python3
"""Makes sortdemo-passes' table of Big5, a C++ header: the character of each pair, as Windows'
code page 950 (Python's cp950) has it.

    big5_table.py OUTPUT

The Linux programs read and write Big5 with it: they are static, and glibc's iconv would load
its Big5 module with dlopen at run time. The Windows program asks Windows' own table instead.
"""
import sys

FIRST_LEAD, LAST_LEAD = 0xA1, 0xF9  # the leads that cp950 gives characters, its own area's aside
TRAILS = list(range(0x40, 0x7F)) + list(range(0xA1, 0xFF))


def character_of(lead, trail):
    try:
        text = bytes([lead, trail]).decode("cp950")
    except UnicodeDecodeError:
        return 0
    return ord(text) if len(text) == 1 and ord(text) <= 0xFFFF else 0


def main():
    units = [character_of(lead, trail)
             for lead in range(FIRST_LEAD, LAST_LEAD + 1) for trail in TRAILS]
    rows = [", ".join(f"0x{unit:04X}" for unit in units[i:i + 10])
            for i in range(0, len(units), 10)]
    text = "\n".join([
        "// The character of each Big5 pair as code page 950 has it, 0 for none: made by",
        "// cmake/big5_table.py. A lead's row holds its trails 40 to 7E, then A1 to FE.",
        "#pragma once",
        "",
        f"inline constexpr unsigned big5_first_lead = 0x{FIRST_LEAD:02X};",
        f"inline constexpr unsigned big5_last_lead = 0x{LAST_LEAD:02X};",
        f"inline constexpr char16_t big5_to_unicode[{len(units)}] = {{",
        *(f"    {row}," for row in rows),
        "};",
        "",
    ])
    with open(sys.argv[1], "w", encoding="ascii") as out:
        out.write(text)


main()
