#pragma once

#include <cstddef>
#include <memory>

namespace tallowmere::platform {

// Zeroed memory for a picture's pixels. A large picture gets it in huge pages
// where the system offers them, so painting the picture whole for the first
// time takes a few page faults instead of one for every 4 KB (a 1512 × 982
// screen: about 1,450).
class PixelMemory {
public:
    // None when the system has no memory to give.
    static std::unique_ptr<PixelMemory> allocate(std::size_t bytes);
    ~PixelMemory();
    PixelMemory(const PixelMemory&) = delete;
    PixelMemory& operator=(const PixelMemory&) = delete;

    unsigned char* data() const { return data_; }

private:
    explicit PixelMemory(unsigned char* data);

    unsigned char* data_;
};

}  // namespace tallowmere::platform
