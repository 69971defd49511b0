/*
 * Heap version of the buffer: allocates with new[], at least one byte, and reports size 0 when the
 * allocation fails.
 */
#include "app/store/LargeBuffer.h"

#include <new>

namespace store {

LargeBuffer::LargeBuffer(size_t size) : m_size(size), m_reserved(size)
{
    m_data = new (std::nothrow) char[size ? size : 1];
    if (!m_data)
        m_size = 0;
}

LargeBuffer::~LargeBuffer()
{
    delete[] m_data;
}

} // namespace store
