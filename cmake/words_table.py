#!/usr/bin/python3
"""Makes sortdemo-passes' table of words, a C++ header, from the catalogs in po/.

    words_table.py OUTPUT TEMPLATE CATALOG... [--big5 LANGUAGE...]

The template (a .pot) gives the messages, each named by its context, with their English; each
catalog (a .po) a language, named by its Language field. Every language is written in UTF-8,
and English and those named after --big5 in Big5 too, for a Windows console on code page 950 and
a zh_TW.BIG5 terminal. The table is made at build time because the programs are static: glibc's
gettext would look for its catalogs in the file system at run time, and convert them to the
terminal's encoding with iconv modules that a static program loads with dlopen, and only from
the very glibc it was built with; the Windows program has no gettext at all.

A message is named by its context, and is one of four kinds, by what its English holds: words
alone; a phrase around one count (%d), in a form for one and a form for more, which share the
words before the count, or "-" where a language leaves the phrase out, count and all; words
around one phrase the program puts in (%s); or, where the context names several fields, the
words between the phrases the program puts in at each %s, one field each, in their order. A
catalog's message must hold what the template's does. One that is missing, untranslated or fuzzy
is written in English, as gettext would, and named in the table, which the unit tests hold to be
complete. A message whose context is another's with "_on_windows" after it is that message's
Windows form: the table holds the one form of the platform it is built for.
"""

import argparse
import gettext
import re
import sys

import polib

PLACEHOLDER = re.compile(r"%[ds]")
# The context of a message's Windows form, after its field's name: the Windows program says it in
# place of the other, and the table holds the one form of the platform it is built for.
WINDOWS = "_on_windows"


def fail(where, message):
    sys.exit(f"{where}: {message}")


def kind_of(text):
    found = PLACEHOLDER.findall(text)
    if len(found) > 1:
        return None
    return found[0][1] if found else ""


def split_at(text, kind, where):
    if kind_of(text) != kind:
        fail(where, f"{text!r} must hold {'%' + kind if kind else 'no %d or %s'}, as its English")
    return tuple(text.split("%" + kind, 1)) if kind else (text,)


def counted(one, many, where):
    before, one_after = split_at(one, "d", where)
    many_before, many_after = split_at(many, "d", where)
    if before != many_before:
        fail(where, "the words before a count must be the same for one and for more")
    return (before, one_after, many_after)


def split_between(text, names, where):
    parts = text.split("%s")
    if len(parts) != len(names) or "%d" in text:
        fail(where, f"{text!r} must hold {len(names) - 1} %s, one between each two of {names}")
    return tuple(parts)


def english_of(entry, where):
    names = entry.msgctxt.split()
    if len(names) > 1:
        return split_between(entry.msgid, names, where)
    kind = kind_of(entry.msgid)
    if kind is None:
        fail(where, "a message of one field holds one %d or one %s at most")
    if kind == "d":
        return counted(entry.msgid, entry.msgid_plural or entry.msgid, where)
    return split_at(entry.msgid, kind, where)


def translated_of(entry, plural_of, where):
    names = entry.msgctxt.split()
    if len(names) > 1:
        return split_between(entry.msgstr, names, where)
    kind = kind_of(entry.msgid)
    if kind == "d":
        if not entry.msgid_plural:
            # A count without a plural form ("pass %d") has one translation, whatever the count.
            return counted(entry.msgstr, entry.msgstr, where)
        forms = entry.msgstr_plural
        one, many = forms.get(plural_of(1), ""), forms.get(plural_of(2), "")
        if one == many == "-":
            return (None, None, None)
        return counted(one, many, where)
    return split_at(entry.msgstr, kind, where)


def read_catalog(path, template):
    catalog = polib.pofile(path)
    language = catalog.metadata.get("Language", "")
    if not re.fullmatch(r"[a-z]{2,3}(_[A-Z]{2})?(@[a-z]+)?", language):
        fail(path, f"its Language field {language!r} is no locale's language")
    plural_of = gettext.c2py(
        re.search(r"plural=([^;]*)", catalog.metadata.get("Plural-Forms", "plural=0")).group(1))
    by_name = {entry.msgctxt: entry for entry in catalog if not entry.obsolete}
    words, missing = [], []
    for name, english in template:
        entry = by_name.pop(name, None)
        where = f"{path}:{entry.linenum}" if entry else path
        if entry is None or not entry.translated() or "fuzzy" in entry.flags:
            words.append(english)
            missing.append(name)
        else:
            words.append(translated_of(entry, plural_of, where))
    return language, words, missing, sorted(by_name)


def c_string(text, encoding):
    if text is None:
        return "nullptr"
    pieces, literal = [], ""
    for byte in text.encode(encoding):
        character = chr(byte)
        if character in '"\\' or not 0x20 <= byte < 0x7F:
            literal += {"\n": "\\n", '"': '\\"', "\\": "\\\\"}.get(character, f"\\{byte:03o}")
        else:
            literal += character
        if character == "\n":
            pieces.append(literal)
            literal = ""
    if literal or not pieces:
        pieces.append(literal)
    return " ".join(f'"{piece}"' for piece in pieces)


def one_field(name, literals):
    if len(name.split()) > 1 or len(literals) == 1:
        return ",\n    ".join(literals)
    return "{" + ", ".join(literals) + "}"


def initializer(template, words, encoding, where):
    fields = [f"Encoding::{'big5' if encoding == 'big5' else 'utf8'}"]
    literals_of = {}
    for (name, _), parts in zip(template, words):
        try:
            literals_of[name] = [c_string(part, encoding) for part in parts]
        except UnicodeEncodeError as error:
            fail(where, f"{parts!r} has no {encoding} form: {error.reason}")
    for name, _ in template:
        if name.endswith(WINDOWS):
            continue
        field = one_field(name, literals_of[name])
        if name + WINDOWS in literals_of:
            # Only the form of the platform built is in the program.
            windows = one_field(name, literals_of[name + WINDOWS])
            fields += ["#ifdef _WIN32", windows, "#else", field, "#endif"]
        else:
            fields.append(field)
    text = "".join(f"{f}\n" if f.startswith("#") else f"    {f},\n" for f in fields)
    return "{\n" + text + "}"


def main():
    arguments = argparse.ArgumentParser()
    arguments.add_argument("output")
    arguments.add_argument("template")
    arguments.add_argument("catalogs", nargs="*")
    arguments.add_argument("--big5", nargs="*", default=[])
    options = arguments.parse_args()

    entries = [entry for entry in polib.pofile(options.template) if not entry.obsolete]
    template = []
    for entry in entries:
        where = f"{options.template}:{entry.linenum}"
        if not re.fullmatch(r"[a-z_]+( [a-z_]+)*", entry.msgctxt or ""):
            fail(where, "each message is named by a context of fields: lower-case letters and _")
        template.append((entry.msgctxt, english_of(entry, where)))
    kinds = {1: "const char*", 2: "Quoting", 3: "Counted"}
    lines = [
        "// sortdemo-passes' words in each language of po/, made by cmake/words_table.py.",
        "#pragma once",
        "",
        "// The words of one language, in the encoding they are written in.",
        "struct Words {",
        "  Encoding encoding;",
    ]
    for name, parts in template:
        if name.endswith(WINDOWS):
            if name[: -len(WINDOWS)] not in dict(template):
                fail(options.template, f"{name} is the Windows form of no message")
            continue
        if len(name.split()) > 1:
            lines += [f"  const char* {field};" for field in name.split()]
        else:
            lines.append(f"  {kinds[len(parts)]} {name};")
    lines += ["};", ""]
    english = [parts for _, parts in template]
    # English in Big5 too, for a Big5 terminal: the same bytes, but what it quotes is Big5.
    for form, encoding in {"": "utf-8", "_big5": "big5"}.items():
        words = initializer(template, english, encoding, options.template)
        lines.append(f"inline constexpr Words english{form}_words{words};")
    listed = []
    for path in sorted(options.catalogs):
        language, words, missing, extra = read_catalog(path, template)
        name = re.sub(r"\W", "_", language)
        forms = {"utf8": "utf-8"}
        if language in options.big5:
            forms["big5"] = "big5"
        for form, encoding in forms.items():
            lines.append(f"inline constexpr Words {name}_{form}_words"
                         f"{initializer(template, words, encoding, path)};")
        big5 = f"&{name}_big5_words" if "big5" in forms else "nullptr"
        listed.append(f'{{"{language}", &{name}_utf8_words, {big5}, "{" ".join(missing)}", '
                      f'"{" ".join(extra)}"}}')
    lines += [
        "",
        "// A language's words in UTF-8 and, where it has them, in Big5; the messages its catalog",
        "// lacks (written in English), and those it holds that the template does not.",
        "struct Catalog {",
        "  const char* language;",
        "  const Words* utf8;",
        "  const Words* big5;",
        "  const char* missing;",
        "  const char* unknown;",
        "};",
        "",
        f"inline constexpr Catalog catalogs[] = {{{', '.join(listed)}}};",
    ]
    text = "\n".join(lines) + "\n"
    try:
        with open(options.output, encoding="ascii") as old:
            if old.read() == text:
                return
    except OSError:
        pass
    with open(options.output, "w", encoding="ascii") as new:
        new.write(text)


main()
