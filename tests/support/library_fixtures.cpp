/*
 * Makes damaged copies of a shared library's bytes for tests, and finds the file the loader used
 * for a library already loaded. Each transform takes the bytes by value and returns the changed
 * copy. codeZeros and withProgramHeadersAtTheEnd read the bytes as a 64-bit ELF file, and
 * codeZeros goes through programHeaders. loadedLibraryFile uses RTLD_NOLOAD, so it never loads
 * anything new.
 */
#include "support/library_fixtures.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace tallowmere::testing {

namespace {

// Returns no segments when the bytes are shorter than the ELF header or the table runs past their
// end. codeZeros then leaves its copy unchanged.
std::vector<Elf64_Phdr> programHeaders(const std::string& library) {
    Elf64_Ehdr header{};
    if (library.size() < sizeof header) return {};
    std::memcpy(&header, library.data(), sizeof header);
    std::vector<Elf64_Phdr> segments(header.e_phnum);
    if (header.e_phoff + segments.size() * sizeof(Elf64_Phdr) > library.size()) return {};
    std::memcpy(segments.data(), library.data() + header.e_phoff, segments.size() * sizeof(Elf64_Phdr));
    return segments;
}

}  // namespace

std::filesystem::path loadedLibraryFile(const std::string& soname) {
    // With RTLD_NOLOAD, dlopen gives a handle only for a library that is already loaded. The
    // dlclose below balances the reference that the dlopen call took.
    void* handle = ::dlopen(soname.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (!handle) return {};
    link_map* map = nullptr;
    const bool found = ::dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name;
    // The name is copied into the path before dlclose.
    std::filesystem::path file = found ? std::filesystem::path(map->l_name) : std::filesystem::path();
    ::dlclose(handle);
    return file;
}

std::string firstHalfOf(std::string library) {
    // Example: 1000 bytes keep their first 500.
    library.resize(library.size() / 2);
    return library;
}

std::string secondHalfZeros(std::string library) {
    // For an odd size such as 1001, zeros start at offset 500.
    std::fill(library.begin() + static_cast<std::ptrdiff_t>(library.size() / 2), library.end(), '\0');
    return library;
}

std::string codeZeros(std::string library) {
    for (const Elf64_Phdr& segment : programHeaders(library)) {
        // Only loadable executable segments are zeroed, p_filesz bytes from p_offset each.
        if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X)) continue;
        std::fill_n(library.begin() + static_cast<std::ptrdiff_t>(segment.p_offset), segment.p_filesz, '\0');
    }
    return library;
}

std::string withProgramHeadersAtTheEnd(std::string library) {
    Elf64_Ehdr header;
    if (library.size() < sizeof header) return library;
    std::memcpy(&header, library.data(), sizeof header);
    const std::string table = library.substr(header.e_phoff, std::size_t{header.e_phnum} * header.e_phentsize);
    // Padding to a multiple of 8 keeps the new table aligned. Example: 1001 bytes grow to 1008,
    // and the table is placed at offset 1008. The old table stays where it was, and only e_phoff
    // in the rewritten header points to the copy.
    library.resize((library.size() + 7) / 8 * 8, '\0');
    header.e_phoff = library.size();
    std::memcpy(library.data(), &header, sizeof header);
    return library + table;
}

}  // namespace tallowmere::testing
