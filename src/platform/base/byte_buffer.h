#pragma once

#include <cstddef>
#include <memory>
#include <span>

namespace tallowmere::platform {

// Bytes whose storage is not zero-filled as it grows, so a large file read
// at the start is written once, by the read, rather than twice. Otherwise
// a vector of bytes with only what a read needs.
class ByteBuffer {
public:
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    char* data() { return storage_.get(); }
    const char* data() const { return storage_.get(); }
    std::span<char> bytes() { return {storage_.get(), size_}; }

    // Room for at least `capacity` bytes; what is held is kept.
    void reserve(std::size_t capacity);
    // What is held is kept up to `size`; bytes past it are not set.
    void resize(std::size_t size);

private:
    struct Free {
        void operator()(char* storage) const;
    };
    std::unique_ptr<char[], Free> storage_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace tallowmere::platform
