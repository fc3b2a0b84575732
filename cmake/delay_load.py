#!/usr/bin/env python3
"""Writes the delay-load stubs of a program: for every function the program
(as linked directly, PROGRAM) takes from a library it needs, other than those
named by the KEPT prefixes, a stub of the same name that, at its first call,
opens the library that defines it, finds the function and jumps to it; every
later call jumps straight through. The program then links the stubs instead
of the libraries, each of which stays unloaded until one of its functions is
first called.

With --opened, also what the loader maps with each library the program opens
itself later: a module of its own by its path (the table names it by its file
name), or a library by its soname; after commas, the libraries that one opens
in turn, by soname or path, where this machine has them.

Usage: delay_load.py [--opened LIBRARY[,ALSO...]]... PROGRAM OUTPUT_S OUTPUT_CPP KEPT_PREFIX...
"""
import argparse
import functools
import os
import re
import shutil
import subprocess
import sys


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def library_paths(program):
    """soname -> path of the libraries the program loads, as the loader finds them."""
    paths = {}
    for line in run("ldd", program).splitlines():
        match = re.match(r"\s*(\S+) => (\S+) \(", line)
        if match:
            paths[match.group(1)] = match.group(2)
    return paths


@functools.lru_cache(maxsize=None)
def needed(path):
    """The sonames a program or library names itself, in its own order."""
    return re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", run("readelf", "-d", path))


def loader_path(soname, required=True):
    """Where the loader's cache has `soname` for this machine."""
    ldconfig = shutil.which("ldconfig", path=os.environ.get("PATH", "") + ":/sbin:/usr/sbin")
    for line in run(ldconfig, "-p").splitlines():
        match = re.match(r"\s*(\S+) \(([^)]*)\) => (\S+)", line)
        if match and match.group(1) == soname and "x86-64" in match.group(2):
            return match.group(3)
    if required:
        sys.exit(f"delay_load.py: the loader finds no {soname}")
    return None


class MappedLibraries:
    """The libraries the loader maps, numbered as first met, where the
    build's loader found them."""

    def __init__(self, first, paths):
        self.order = list(first)
        self.index = {soname: i for i, soname in enumerate(self.order)}
        self.paths = paths

    def closure(self, sonames, kept=()):
        """The indices of every library the loader maps to load `sonames`:
        each, then what they need, leaving out those loaded at start
        (`kept`), which it maps no second time."""
        seen, pending = [], list(sonames)
        while pending:
            name = pending.pop(0)
            if name in seen or name.startswith(kept) or name not in self.paths:
                continue
            seen.append(name)
            if name not in self.index:
                self.index[name] = len(self.order)
                self.order.append(name)
            pending += needed(self.paths[name])
        return sorted(self.index[name] for name in seen)


def opened_later(opened, paths):
    """For each library the program opens itself (LIBRARY[,ALSO...]): the
    name the table gives it and the sonames whose closure the loader maps
    with it, and with each ALSO, a library it opens in turn by name or path,
    where this machine has one. A module, opened by its path, is looked at
    where it lies when it is opened, so it is not among what it maps."""
    roots = []
    for argument in opened:
        library, *also = argument.split(",")
        if "/" in library:
            paths.update(library_paths(library))
            name, sonames = os.path.basename(library), needed(library)
        else:
            paths[library] = loader_path(library)
            paths.update(library_paths(paths[library]))
            name, sonames = library, [library]
        for other in also:
            path = other if "/" in other else loader_path(other, required=False)
            if not path or not os.path.exists(path):
                continue
            paths[os.path.basename(other)] = path
            paths.update(library_paths(path))
            sonames.append(os.path.basename(other))
        roots.append((name, sonames))
    return roots


def defined_functions(path):
    names = set()
    for line in run("nm", "-D", "--defined-only", path).splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[1] in "TWi":
            names.add(parts[2].split("@")[0])
    return names


def undefined_symbols(program):
    return {line.split()[-1].split("@")[0] for line in run("nm", "-D", "--undefined-only", program).splitlines() if line.strip()}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--opened", action="append", default=[])
    parser.add_argument("program")
    parser.add_argument("output_s")
    parser.add_argument("output_cpp")
    parser.add_argument("kept", nargs="*")
    arguments = parser.parse_args()
    program, output_s, output_cpp, kept = arguments.program, arguments.output_s, arguments.output_cpp, tuple(arguments.kept)
    paths = library_paths(program)
    sonames = [soname for soname in needed(program) if not soname.startswith(kept)]
    missing = [s for s in sonames if s not in paths]
    if missing:
        sys.exit(f"delay_load.py: the loader finds no {', '.join(missing)}")
    if len(sonames) > 255:
        sys.exit("delay_load.py: more libraries than a byte can number")
    # A function's library is the first, in link order, that defines it: the
    # one the loader would have bound it to.
    owner = {}
    for index, soname in enumerate(sonames):
        for name in defined_functions(paths[soname]):
            owner.setdefault(name, index)
    symbols = sorted(undefined_symbols(program) & owner.keys())
    libraries = MappedLibraries(sonames, paths)
    needs = [libraries.closure([soname], kept) for soname in sonames]
    # Opened after the start, they map whatever is not loaded then, the C++
    # runtime too where the program has its own linked in.
    roots = opened_later(arguments.opened, paths)
    opened_needs = [libraries.closure(root_needs) for _, root_needs in roots]
    mapped = libraries.order
    if len(mapped) > 65535:
        sys.exit("delay_load.py: more mapped libraries than the table numbers")

    s = ["# Generated by cmake/delay_load.py: delay-load stubs.", "\t.data", "\t.balign 8",
         "\t.globl tallowmere_delay_slots", "\t.hidden tallowmere_delay_slots", "tallowmere_delay_slots:"]
    s += [f"\t.quad .Lresolve_{i}" for i in range(len(symbols))]
    s += ["\t.text"]
    for i, name in enumerate(symbols):
        s += [f"\t.globl {name}", f"\t.hidden {name}", f"\t.type {name}, @function", f"{name}:",
              f"\tjmp *(tallowmere_delay_slots+{8 * i})(%rip)", f".Lresolve_{i}:", f"\tpushq ${i}",
              "\tjmp tallowmere_delay_resolve_common"]
    # Keeps every register a call may carry arguments in (rax counts vector
    # arguments of a variadic call), asks the resolver for the function and
    # jumps to it as if it had been called directly.
    s += ["\t.type tallowmere_delay_resolve_common, @function", "tallowmere_delay_resolve_common:",
          "\tpushq %rdi", "\tpushq %rsi", "\tpushq %rdx", "\tpushq %rcx", "\tpushq %r8", "\tpushq %r9",
          "\tpushq %rax", "\tsubq $136, %rsp"]
    s += [f"\tmovdqu %xmm{r}, {16 * r}(%rsp)" for r in range(8)]
    s += ["\tmovq 192(%rsp), %rdi", "\tcall tallowmere_delay_resolve", "\tmovq %rax, %r11"]
    s += [f"\tmovdqu {16 * r}(%rsp), %xmm{r}" for r in range(8)]
    s += ["\taddq $136, %rsp", "\tpopq %rax", "\tpopq %r9", "\tpopq %r8", "\tpopq %rcx", "\tpopq %rdx",
          "\tpopq %rsi", "\tpopq %rdi", "\taddq $8, %rsp", "\tjmp *%r11",
          '\t.section .note.GNU-stack,"",@progbits', ""]
    with open(output_s, "w") as out:
        out.write("\n".join(s))

    quoted = lambda items: ",\n".join(f'    "{item}"' for item in items)
    numbers = lambda items: "\n".join("    " + ", ".join(str(n) for n in items[i:i + 24]) + ","
                                      for i in range(0, len(items), 24))
    def flattened(needs):
        starts = [0]
        for own in needs:
            starts.append(starts[-1] + len(own))
        return [i for own in needs for i in own], starts

    flat, starts = flattened(needs)
    opened_flat, opened_starts = flattened(opened_needs)
    with open(output_cpp, "w") as out:
        out.write(f"""// Generated by cmake/delay_load.py: what the delay-load stubs stand for.
#include <cstddef>

extern "C" {{
extern const char* const tallowmere_delay_symbols[] = {{
{quoted(symbols) or '    nullptr'}
}};
extern const std::size_t tallowmere_delay_symbol_count = {len(symbols)};
extern const unsigned char tallowmere_delay_symbol_libraries[] = {{
{numbers([owner[name] for name in symbols]) or '    0'}
}};
// The delayed libraries (the first tallowmere_delay_library_count), then
// the others the loader maps with them.
extern const char* const tallowmere_delay_libraries[] = {{
{quoted(mapped)}
}};
// Where the loader found each when the program was built, and that file's
// size and time of last change then.
extern const char* const tallowmere_delay_library_paths[] = {{
{quoted(paths[soname] for soname in mapped)}
}};
extern const unsigned long long tallowmere_delay_library_sizes[] = {{
{numbers([os.stat(paths[soname]).st_size for soname in mapped])}
}};
extern const long long tallowmere_delay_library_change_times[] = {{
{numbers([os.stat(paths[soname]).st_mtime_ns for soname in mapped])}
}};
extern const std::size_t tallowmere_delay_library_count = {len(sonames)};
extern const std::size_t tallowmere_mapped_library_count = {len(mapped)};
// What each delayed library maps: the indices from
// tallowmere_delay_mapped_starts[i] up to tallowmere_delay_mapped_starts[i + 1].
extern const unsigned short tallowmere_delay_mapped_starts[] = {{
{numbers(starts)}
}};
extern const unsigned short tallowmere_delay_mapped[] = {{
{numbers(flat) or '    0'}
}};
// The libraries the program opens itself after its start (a module by its
// file name), and what the loader maps with each: the indices from
// tallowmere_opened_mapped_starts[i] up to tallowmere_opened_mapped_starts[i + 1].
extern const char* const tallowmere_opened_libraries[] = {{
{quoted(name for name, _ in roots) or '    nullptr'}
}};
extern const std::size_t tallowmere_opened_library_count = {len(roots)};
extern const unsigned short tallowmere_opened_mapped_starts[] = {{
{numbers(opened_starts)}
}};
extern const unsigned short tallowmere_opened_mapped[] = {{
{numbers(opened_flat) or '    0'}
}};
}}
""")


main()
