#include "platform/base/byte_buffer.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/base/huge_pages.h"

namespace tallowmere::platform {

void ByteBuffer::Free::operator()(char* storage) const { std::free(storage); }

void ByteBuffer::reserve(std::size_t capacity) {
    if (capacity <= capacity_) return;
    // A large buffer fills whole huge pages: all of it can come as huge
    // pages, not only the middle.
    const bool large = capacity >= hugePageSize;
    if (large) capacity = wholeHugePages(capacity);
    std::unique_ptr<char[], Free> storage(
        static_cast<char*>(large ? allocateOnHugePages(capacity) : std::malloc(capacity)));
    if (!storage) throw std::bad_alloc();
    if (size_ > 0) std::memcpy(storage.get(), storage_.get(), size_);
    storage_ = std::move(storage);
    capacity_ = capacity;
}

void ByteBuffer::resize(std::size_t size) {
    reserve(size);
    size_ = size;
}

}  // namespace tallowmere::platform
