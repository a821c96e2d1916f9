#!/usr/bin/env python3
"""Generates the translation table and the Translations accessors from translations.tsv.

Usage: generate_translations.py <translations.tsv> <output folder>
Writes translation_accessors.inc (declarations, included inside class Translations) and
translation_table.cpp (the texts and the accessor bodies).
"""
import re
import sys
from pathlib import Path

CPP_KEYWORDS = {
    "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case",
    "catch", "char", "class", "compl", "concept", "const", "consteval", "constexpr", "constinit",
    "const_cast", "continue", "co_await", "co_return", "co_yield", "decltype", "default", "delete", "do",
    "double", "dynamic_cast", "else", "enum", "explicit", "export", "extern", "false", "float", "for",
    "friend", "goto", "if", "inline", "int", "long", "mutable", "namespace", "new", "noexcept", "not",
    "not_eq", "nullptr", "operator", "or", "or_eq", "private", "protected", "public", "register",
    "reinterpret_cast", "requires", "return", "short", "signed", "sizeof", "static", "static_assert",
    "static_cast", "struct", "switch", "template", "this", "thread_local", "throw", "true", "try",
    "typedef", "typeid", "typename", "union", "unsigned", "using", "virtual", "void", "volatile",
    "wchar_t", "while", "xor", "xor_eq",
}
# Names Translations already uses for itself.
RESERVED = {"of", "ofAppLanguage", "translate", "languageCode", "text"}
# Placeholders filled with a whole number; the others take a text.
NUMBER_PLACEHOLDERS = {"count"}
PLACEHOLDER = re.compile(r"\{([a-z]+)\}")


def accessor_name(key):
    parts = key.split("_")
    name = parts[0] + "".join(p[:1].upper() + p[1:] for p in parts[1:])
    if name in CPP_KEYWORDS or name in RESERVED:
        name += "Text"
    return name


def cpp_string(text):
    out = []
    for byte in text.encode("utf-8"):
        ch = chr(byte)
        if ch == "\\" or ch == '"':
            out.append("\\" + ch)
        elif 0x20 <= byte < 0x7F and ch != "?":
            out.append(ch)
        else:
            out.append("\\%03o" % byte)
    return '"' + "".join(out) + '"'


def read_table(path):
    rows = []
    languages = None
    for line_no, line in enumerate(Path(path).read_text(encoding="utf-8").splitlines(), 1):
        if not line or line.startswith("#"):
            continue
        cells = line.split("\t")
        if languages is None:
            if cells[0] != "key" or cells[1] != "en":
                sys.exit(f"{path}:{line_no}: the header must start with key, en")
            languages = cells[1:]
            continue
        if len(cells) != len(languages) + 1:
            sys.exit(f"{path}:{line_no}: expected {len(languages) + 1} cells, got {len(cells)}")
        rows.append((cells[0], cells[1:]))
    keys = [k for k, _ in rows]
    if len(set(keys)) != len(keys):
        sys.exit(f"{path}: duplicate keys")
    names = [accessor_name(k) for k in keys]
    if len(set(names)) != len(names):
        sys.exit(f"{path}: two keys give the same accessor name")
    return languages, rows


def main():
    tsv, out_dir = sys.argv[1], Path(sys.argv[2])
    languages, rows = read_table(tsv)
    out_dir.mkdir(parents=True, exist_ok=True)

    decl = ["// Generated from translations.tsv by generate_translations.py. Do not edit.",
            "// Included inside class Translations: one accessor per key."]
    body = ["// Generated from translations.tsv by generate_translations.py. Do not edit.",
            '#include "core/translations.h"', '#include "core/translation_data.h"', "", "namespace torvane {", "namespace translation_data {", ""]
    body.append("const char* const kLanguages[kLanguageCount] = {" +
                ", ".join(f'"{l}"' for l in languages) + "};")
    body.append("const char* const kKeys[kKeyCount] = {")
    body += [f'    "{k}",' for k, _ in rows]
    body.append("};")
    body.append("// kTexts[language][key]; an empty text counts as missing.")
    body.append("const char* const kTexts[kLanguageCount][kKeyCount] = {")
    for li, lang in enumerate(languages):
        body.append(f"    {{  // {lang}")
        body += [f"        {cpp_string(texts[li])}," for _, texts in rows]
        body.append("    },")
    body.append("};")
    body += ["", "}  // namespace translation_data", ""]

    for index, (key, texts) in enumerate(rows):
        name = accessor_name(key)
        placeholders = sorted(set(PLACEHOLDER.findall(texts[0])))
        if len(placeholders) > 1:
            sys.exit(f"{key}: more than one placeholder")
        if not placeholders:
            decl.append(f"QString {name}() const;  // {key}")
            body.append(f"QString Translations::{name}() const {{ return text({index}); }}")
            continue
        ph = placeholders[0]
        arg_type = "qint64" if ph in NUMBER_PLACEHOLDERS else "const QString&"
        arg_value = f"QString::number({ph})" if ph in NUMBER_PLACEHOLDERS else ph
        decl.append(f"QString {name}({arg_type} {ph}) const;  // {key}: fills {{{ph}}}")
        body.append(f"QString Translations::{name}({arg_type} {ph}) const {{")
        body.append(f'  return text({index}).replace(QLatin1String("{{{ph}}}"), {arg_value});')
        body.append("}")
    body += ["", "}  // namespace torvane", ""]

    data = ["// Generated from translations.tsv by generate_translations.py. Do not edit.",
            "#pragma once", "", "namespace torvane::translation_data {", "",
            f"inline constexpr int kLanguageCount = {len(languages)};",
            f"inline constexpr int kKeyCount = {len(rows)};",
            "extern const char* const kLanguages[kLanguageCount];",
            "extern const char* const kKeys[kKeyCount];",
            "extern const char* const kTexts[kLanguageCount][kKeyCount];", "",
            "}  // namespace torvane::translation_data", ""]
    write_if_changed(out_dir / "translation_data.h", "\n".join(data))
    write_if_changed(out_dir / "translation_accessors.inc", "\n".join(decl) + "\n")
    write_if_changed(out_dir / "translation_table.cpp", "\n".join(body))


def write_if_changed(path, text):
    # The build re-runs this only when its inputs change; an unchanged output keeps its time so
    # that nothing downstream rebuilds.
    if path.exists() and path.read_text(encoding="utf-8") == text:
        path.touch()
        return
    path.write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
