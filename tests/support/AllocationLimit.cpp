// The replaced operator new and delete behind ScopedAllocationLimit.
#include "tests/support/AllocationLimit.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// 0: no limit.
std::atomic<std::size_t> limit{0};

} // namespace

namespace kwtest {

ScopedAllocationLimit::ScopedAllocationLimit(std::size_t bytes) {
    limit = bytes;
}

ScopedAllocationLimit::~ScopedAllocationLimit() {
    limit = 0;
}

} // namespace kwtest

// The library's nothrow and array forms end up here as well.
void* operator new(std::size_t size) {
    const std::size_t most = limit.load(std::memory_order_relaxed);
    if (most != 0 && size > most)
        throw std::bad_alloc();
    for (;;) {
        if (void* p = std::malloc(size == 0 ? 1 : size))
            return p;
        const std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

void* operator new[](std::size_t size) {
    return ::operator new(size);
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete[](void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
