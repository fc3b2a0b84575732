#include "platform/gfx/pixel_memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace tallowmere::platform {

namespace {

constexpr std::size_t hugePage = std::size_t{2} << 20;

// Below this a picture is mostly smaller than one huge page, and the heap
// serves it (its memory is often already there).
constexpr std::size_t smallestMapped = 2 * hugePage;

}  // namespace

std::unique_ptr<PixelMemory> PixelMemory::allocate(std::size_t bytes) {
    if (bytes < smallestMapped) {
        auto* data = static_cast<unsigned char*>(std::calloc(bytes == 0 ? 1 : bytes, 1));
        if (!data) return nullptr;
        return std::unique_ptr<PixelMemory>(new PixelMemory(data, bytes, nullptr, 0));
    }
    // Mapped a huge page longer than needed, so the pixels can start on a
    // huge page's boundary; the kernel's fresh pages are zero.
    const std::size_t mappingSize = bytes + hugePage;
    void* mapping = ::mmap(nullptr, mappingSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapping);
    auto* data = reinterpret_cast<unsigned char*>((start + hugePage - 1) & ~(hugePage - 1));
    // A hint: where huge pages are off, the pixels are in small pages as before.
    ::madvise(data, bytes, MADV_HUGEPAGE);
    return std::unique_ptr<PixelMemory>(new PixelMemory(data, bytes, mapping, mappingSize));
}

PixelMemory::PixelMemory(unsigned char* data, std::size_t size, void* mapping, std::size_t mappingSize)
    : data_(data), size_(size), mapping_(mapping), mappingSize_(mappingSize) {}

PixelMemory::~PixelMemory() {
    if (mapping_) {
        ::munmap(mapping_, mappingSize_);
    } else {
        std::free(data_);
    }
}

}  // namespace tallowmere::platform
