#include "platform/system/shared_object_file.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

// Runs before main (the program's start looks at its libraries with it):
// nothing here may lean on a static object of the program.
namespace tallowmere::platform::SharedObjectFile {

namespace {

// One read takes the ELF header and, in any usual library, the program
// headers right after it.
constexpr std::size_t firstReadBytes = 1024;
// More than any library's dynamic section holds (a few dozen entries).
constexpr std::size_t mostDynamicEntries = 4096;

Examination broken(std::string why) { return {Verdict::broken, std::move(why)}; }

bool readAt(int fd, void* into, std::size_t bytes, std::uint64_t offset) {
    return ::pread(fd, into, bytes, static_cast<off_t>(offset)) == static_cast<ssize_t>(bytes);
}

bool liesInside(std::uint64_t offset, std::uint64_t bytes, std::uint64_t size) {
    return offset <= size && bytes <= size - offset;
}

// The loader reads the dynamic section first of all the library's own data,
// up to its first null entry, and takes the library's symbols and names from
// it: zeros there (a copy that stopped half way, its end left as zeros) leave
// it nothing to go on.
const char* dynamicSectionFault(int fd, const std::vector<Elf64_Phdr>& segments) {
    for (const Elf64_Phdr& segment : segments) {
        if (segment.p_type != PT_DYNAMIC) continue;
        const std::uint64_t count = std::min<std::uint64_t>(segment.p_filesz / sizeof(Elf64_Dyn), mostDynamicEntries);
        std::vector<Elf64_Dyn> entries(count);
        if (!readAt(fd, entries.data(), entries.size() * sizeof(Elf64_Dyn), segment.p_offset))
            return "file too short: its dynamic section lies past its end";
        bool names = false, symbols = false;
        for (const Elf64_Dyn& entry : entries) {
            if (entry.d_tag == DT_NULL) break;
            names = names || entry.d_tag == DT_STRTAB;
            symbols = symbols || entry.d_tag == DT_SYMTAB;
        }
        if (!names || !symbols) return "file damaged: its dynamic section is incomplete";
    }
    return nullptr;
}

// The section headers close a library file, the table of section names
// among them: past the file's end, or zeros where it should be, the file did
// not come whole. (The loader reads none of them; a file stripped of them
// has nothing to tell.)
const char* sectionHeaderFault(int fd, const Elf64_Ehdr& header, std::uint64_t size) {
    if (header.e_shoff == 0 || header.e_shnum == 0 || header.e_shentsize != sizeof(Elf64_Shdr) ||
        header.e_shstrndx == SHN_UNDEF || header.e_shstrndx >= header.e_shnum)
        return nullptr;
    if (!liesInside(header.e_shoff, std::uint64_t{header.e_shnum} * sizeof(Elf64_Shdr), size))
        return "file too short: its section headers lie past its end";
    Elf64_Shdr names{};
    if (!readAt(fd, &names, sizeof names, header.e_shoff + std::uint64_t{header.e_shstrndx} * sizeof(Elf64_Shdr)))
        return "file too short";
    if (names.sh_type != SHT_STRTAB) return "file damaged: its section headers are incomplete";
    return nullptr;
}

}  // namespace

Examination examine(int fd) {
    alignas(Elf64_Ehdr) unsigned char start[firstReadBytes];
    const ssize_t started = ::pread(fd, start, sizeof start, 0);
    Elf64_Ehdr header{};
    if (started < static_cast<ssize_t>(sizeof header)) return broken("file too short");
    std::memcpy(&header, start, sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) return broken("invalid ELF header");
    if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_machine != EM_X86_64)
        return {Verdict::forAnotherMachine, {}};
    if (header.e_type != ET_DYN) return broken("only ET_DYN and ET_EXEC can be loaded");
    if (header.e_phentsize != sizeof(Elf64_Phdr)) return broken("ELF file's phentsize not the expected size");

    const std::size_t tableBytes = std::size_t{header.e_phnum} * sizeof(Elf64_Phdr);
    std::vector<Elf64_Phdr> segments(header.e_phnum);
    const auto read = static_cast<std::size_t>(started);
    // No program headers leave nothing to read (and no table to read into).
    if (tableBytes > 0) {
        if (header.e_phoff <= read && tableBytes <= read - header.e_phoff) {
            std::memcpy(segments.data(), start + header.e_phoff, tableBytes);
        } else if (!readAt(fd, segments.data(), tableBytes, header.e_phoff)) {
            return broken("file too short");
        }
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) return broken("cannot stat shared object");
    const auto size = static_cast<std::uint64_t>(info.st_size);
    // The loader maps the loadable segments from the file, and a page past
    // its end kills the process at its first touch.
    for (const Elf64_Phdr& segment : segments) {
        if (segment.p_type == PT_LOAD && !liesInside(segment.p_offset, segment.p_filesz, size))
            return broken("file too short: a loaded segment lies past its end");
    }
    if (const char* fault = dynamicSectionFault(fd, segments)) return broken(fault);
    if (const char* fault = sectionHeaderFault(fd, header, size)) return broken(fault);
    return {Verdict::loadable, {}};
}

std::optional<Examination> examineAt(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    Examination examination = examine(fd);
    ::close(fd);
    if (examination.verdict == Verdict::forAnotherMachine) return std::nullopt;
    return examination;
}

std::optional<Taken> findOnLibraryPath(std::string_view name) {
    const char* variable = std::getenv("LD_LIBRARY_PATH");
    if (!variable) return std::nullopt;
    std::string_view rest(variable);
    for (;;) {
        const std::size_t end = rest.find_first_of(":;");
        std::string folder(rest.substr(0, end));
        if (folder.empty()) folder.push_back('.');  // an empty entry is the current folder
        std::string path = folder + "/" + std::string(name);
        if (auto examination = examineAt(path)) return Taken{std::move(path), std::move(*examination)};
        if (end == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(end + 1);
    }
}

}  // namespace tallowmere::platform::SharedObjectFile
