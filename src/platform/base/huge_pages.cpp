#include "platform/base/huge_pages.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace tallowmere::platform {

void* allocateOnHugePages(std::size_t size) {
    const std::size_t whole = wholeHugePages(size);
    void* memory = std::aligned_alloc(hugePageSize, whole);
    if (memory) ::madvise(memory, whole, MADV_HUGEPAGE);
    return memory;
}

}  // namespace tallowmere::platform

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TALLOWMERE_SANITIZED_ALLOCATIONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TALLOWMERE_SANITIZED_ALLOCATIONS 1
#endif
#endif

#if !defined(TALLOWMERE_SANITIZED_ALLOCATIONS)
// The program's own `new`: large allocations on huge pages, the rest from
// malloc as before. Every form of `new` and `delete` the runtime keeps comes
// through this one or ends in std::free, which takes both kinds. Sanitized
// builds keep the sanitizer's own, which checks how memory is freed.
void* operator new(std::size_t size) {
    for (;;) {
        using tallowmere::platform::hugePageSize;
        void* memory = size >= hugePageSize ? tallowmere::platform::allocateOnHugePages(size)
                                            : std::malloc(size == 0 ? 1 : size);
        if (memory) return memory;
        const std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}
#endif
