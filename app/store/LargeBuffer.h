#pragma once

#include <cstddef>

namespace store {

// Writable memory to read a whole large file into. Where the system offers it the block is taken
// straight from it in large pages, so that tens of megabytes cost a few page faults rather than
// thousands, and it goes straight back when the buffer goes; elsewhere it is ordinary heap memory.
class LargeBuffer
{
public:
    explicit LargeBuffer(size_t size);
    ~LargeBuffer();
    LargeBuffer(const LargeBuffer&) = delete;
    LargeBuffer& operator=(const LargeBuffer&) = delete;

    // Null when the memory could not be had.
    char* data() const { return m_data; }
    size_t size() const { return m_size; }

private:
    char* m_data = nullptr;
    size_t m_size = 0;
    size_t m_reserved = 0;
};

} // namespace store
