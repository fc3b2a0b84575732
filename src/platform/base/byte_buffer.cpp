#include "platform/base/byte_buffer.h"

#include <cstring>

namespace tallowmere::platform {

void ByteBuffer::reserve(std::size_t capacity) {
    if (capacity <= capacity_) return;
    auto storage = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_ > 0) std::memcpy(storage.get(), storage_.get(), size_);
    storage_ = std::move(storage);
    capacity_ = capacity;
}

void ByteBuffer::resize(std::size_t size) {
    reserve(size);
    size_ = size;
}

}  // namespace tallowmere::platform
