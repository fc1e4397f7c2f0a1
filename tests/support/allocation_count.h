// Global operator new replaced so that a test can count the allocations made while it watches.
// Included by exactly one source of a test program; counting is per thread, so a thread that a
// test starts (the one that plays the terminal, say) allocates as it likes.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <new>

inline thread_local bool allocationCounting = false;
inline thread_local uint64_t allocationCount = 0;

void* operator new(size_t size) {
    if (allocationCounting) ++allocationCount;
    void* p = std::malloc(size != 0 ? size : 1);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
void* operator new[](size_t size) {
    return operator new(size);
}
// The deallocations pair with the malloc above.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}
