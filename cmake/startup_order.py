#!/usr/bin/env python3
"""Writes the linker script that lays the functions a start runs side by side.

A start runs about two thousand of the program's functions, spread over
eight megabytes of code; each page of it touched the first time is a page
fault, and on a virtual machine a fault costs tens of microseconds. Placed
together, they take about a megabyte.

FUNCTIONS lists one symbol a line (what scripts/startup-functions records);
blank lines and lines starting with "#" are skipped. SCRIPT is an augmenting
GNU ld script (INSERT BEFORE .text) naming each function's own section, as
-ffunction-sections makes them. A name the build no longer has matches
nothing and the linker passes over it, so a list gone stale costs speed,
never correctness.

Usage: startup_order.py FUNCTIONS SCRIPT
"""
import re
import sys

SYMBOL = re.compile(r"[A-Za-z_][A-Za-z0-9_.$]*")
# A complete-object constructor or destructor (C1, D1) is emitted as an
# alias of the base-object one (C2, D2), in the base one's section.
ALIASES = ((re.compile(r"C1(E[A-Za-z])"), r"C2\1"), (re.compile(r"D1(E[A-Za-z])"), r"D2\1"))


def section_names(symbols):
    seen = set()
    for symbol in symbols:
        for name in [symbol] + [pattern.sub(base, symbol) for pattern, base in ALIASES]:
            if name not in seen:
                seen.add(name)
                yield ".text." + name


def main():
    functions, script = sys.argv[1], sys.argv[2]
    with open(functions, encoding="utf-8") as listing:
        symbols = [line.strip() for line in listing]
    symbols = [symbol for symbol in symbols if symbol and not symbol.startswith("#") and SYMBOL.fullmatch(symbol)]
    lines = ["SECTIONS", "{", "  .text.startup_order :", "  {"]
    lines += [f"    *({name})" for name in section_names(symbols)]
    lines += ["  }", "}", "INSERT BEFORE .text;", ""]
    with open(script, "w", encoding="utf-8") as out:
        out.write("\n".join(lines))


if __name__ == "__main__":
    main()
