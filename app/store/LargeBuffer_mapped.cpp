#include "app/store/LargeBuffer.h"

#include <sys/mman.h>

namespace store {
namespace {

constexpr size_t kLargePage = size_t(2) << 20;

} // namespace

LargeBuffer::LargeBuffer(size_t size) : m_size(size)
{
    // Whole large pages, so that the last one can be a large page too.
    m_reserved = (size + kLargePage - 1) / kLargePage * kLargePage;
    if (m_reserved == 0)
        m_reserved = kLargePage;
    void* block = mmap(nullptr, m_reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) {
        m_size = 0;
        return;
    }
#ifdef MADV_HUGEPAGE
    madvise(block, m_reserved, MADV_HUGEPAGE); // a hint: without large pages the block still serves
#endif
    m_data = static_cast<char*>(block);
}

LargeBuffer::~LargeBuffer()
{
    if (m_data)
        munmap(m_data, m_reserved);
}

} // namespace store
