#include "platform/gfx/pixel_memory.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>

namespace tallowmere::platform {

namespace {

constexpr std::size_t hugePage = std::size_t{2} << 20;

// Below this a picture is mostly smaller than one huge page, and the heap
// serves it (its memory is often already there).
constexpr std::size_t smallestAligned = 2 * hugePage;

}  // namespace

std::unique_ptr<PixelMemory> PixelMemory::allocate(std::size_t bytes) {
    if (bytes < smallestAligned) {
        auto* data = static_cast<unsigned char*>(std::calloc(bytes == 0 ? 1 : bytes, 1));
        if (!data) return nullptr;
        return std::unique_ptr<PixelMemory>(new PixelMemory(data));
    }
    // Still from the heap, not mapped afresh each time: the heap keeps a
    // freed picture's pages, so a picture made for every frame (a window's
    // at scale 2) faults only the first time.
    const std::size_t aligned = (bytes + hugePage - 1) & ~(hugePage - 1);
    auto* data = static_cast<unsigned char*>(std::aligned_alloc(hugePage, aligned));
    if (!data) return nullptr;
    // A hint: where huge pages are off, the pixels are in small pages as before.
    ::madvise(data, aligned, MADV_HUGEPAGE);
    std::memset(data, 0, bytes);
    return std::unique_ptr<PixelMemory>(new PixelMemory(data));
}

PixelMemory::PixelMemory(unsigned char* data) : data_(data) {}

PixelMemory::~PixelMemory() { std::free(data_); }

}  // namespace tallowmere::platform
