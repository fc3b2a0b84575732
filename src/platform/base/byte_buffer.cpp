#include "platform/base/byte_buffer.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace tallowmere::platform {

namespace {

constexpr std::size_t hugePage = std::size_t{2} << 20;

}  // namespace

void ByteBuffer::Free::operator()(char* storage) const { std::free(storage); }

void ByteBuffer::reserve(std::size_t capacity) {
    if (capacity <= capacity_) return;
    // A large buffer starts on a huge-page boundary and fills whole huge
    // pages, so all of it can come as huge pages where its reader asks for
    // them (adviseHugePages), not only the middle.
    const bool large = capacity >= hugePage;
    if (large) capacity = (capacity + hugePage - 1) / hugePage * hugePage;
    std::unique_ptr<char[], Free> storage(
        static_cast<char*>(large ? std::aligned_alloc(hugePage, capacity) : std::malloc(capacity)));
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
