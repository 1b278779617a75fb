// Running out of memory on demand. Linking this replaces the program's
// operator new and delete with ones that can refuse every allocation larger
// than a limit, so a test can make a command meet std::bad_alloc where a huge
// site would, without using that much memory. Qt's own text and picture data
// are allocated with malloc and are never refused.
#pragma once

#include <cstddef>

namespace kwtest {

// For its lifetime, operator new throws std::bad_alloc for any request of
// more than `bytes`. Not nested.
class ScopedAllocationLimit {
public:
    explicit ScopedAllocationLimit(std::size_t bytes);
    ~ScopedAllocationLimit();
    ScopedAllocationLimit(const ScopedAllocationLimit&) = delete;
    ScopedAllocationLimit& operator=(const ScopedAllocationLimit&) = delete;
};

} // namespace kwtest
