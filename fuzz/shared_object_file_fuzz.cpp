// A library on LD_LIBRARY_PATH may hold any bytes, and the program reads its
// headers before the loader maps it. Any file gets a verdict, never a crash
// nor a hang; a broken one says why, and one found loadable is an ELF file
// whose loaded segments all lie inside it.
#include <elf.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/system/shared_object_file.h"

using namespace tallowmere::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int fd = ::memfd_create("shared_object_file_fuzz", MFD_CLOEXEC);
    if (fd < 0 || ::write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
    const auto examination = SharedObjectFile::examine(fd);
    ::close(fd);
    switch (examination.verdict) {
        case SharedObjectFile::Verdict::broken:
            if (examination.why.empty()) std::abort();
            break;
        case SharedObjectFile::Verdict::forAnotherMachine:
            if (size < 4 || std::memcmp(data, ELFMAG, SELFMAG) != 0) std::abort();
            break;
        case SharedObjectFile::Verdict::loadable: {
            Elf64_Ehdr header;
            if (size < sizeof header || !examination.why.empty()) std::abort();
            std::memcpy(&header, data, sizeof header);
            for (std::size_t index = 0; index < header.e_phnum; ++index) {
                Elf64_Phdr segment;
                if (header.e_phoff + (index + 1) * sizeof segment > size) std::abort();
                std::memcpy(&segment, data + header.e_phoff + index * sizeof segment, sizeof segment);
                const bool inside = segment.p_offset <= size && segment.p_filesz <= size - segment.p_offset;
                if (segment.p_type == PT_LOAD && !inside) std::abort();
            }
            break;
        }
    }
    return 0;
}
