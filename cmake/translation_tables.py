#!/usr/bin/env python3
"""Writes the built-in translations as C++ tables (OUTPUT) from their merged
JSON array of rows (INPUT), read by the same rules as TranslationTable::parse,
so the program starts without parsing the document: a row needs a non-empty
text "key" not seen before, and a text is a non-empty string. Which names are
languages to translate into is left to the program, as in the parse.

Usage: translation_tables.py INPUT OUTPUT
"""
import json
import sys

from catalog_tables import write_language_tables


def main():
    source, output = sys.argv[1], sys.argv[2]
    try:
        document = json.load(open(source, encoding="utf-8"))
    except ValueError:
        document = None
    keys, columns = [], {}
    for row in document if isinstance(document, list) else []:
        key = row.get("key") if isinstance(row, dict) else None
        if not isinstance(key, str) or not key or key in keys:
            continue
        for name, text in row.items():
            if name != "key" and isinstance(text, str) and text:
                columns.setdefault(name, []).append((len(keys), text))
        keys.append(key)

    write_language_tables(output, "the built-in translations", "localization/translation_tables.h",
                          "TranslationTables", "translationTables", keys, list(columns.items()), "TranslationText",
                          lambda pool, row_text: f"{{{row_text[0]}, {pool.place(row_text[1])}}}")


if __name__ == "__main__":
    main()
