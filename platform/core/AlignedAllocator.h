/*
 * AlignedAllocator.h -- a standard allocator whose blocks start on an `Alignment`-byte boundary,
 * for buffers that vector loops walk (surfaces' pixels).
 */
#pragma once

#include <cstddef>
#include <new>

namespace mv::core {

template <typename T, size_t Alignment>
struct AlignedAllocator {
    using value_type = T;
    static_assert(Alignment >= alignof(T) && (Alignment & (Alignment - 1)) == 0);

    AlignedAllocator() = default;
    template <typename U>
    AlignedAllocator(const AlignedAllocator<U, Alignment>&) noexcept
    {
    }
    template <typename U>
    struct rebind {
        using other = AlignedAllocator<U, Alignment>;
    };

    T* allocate(size_t n)
    {
        if (n > size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(Alignment)));
    }
    void deallocate(T* p, size_t) noexcept { ::operator delete(p, std::align_val_t(Alignment)); }

    friend bool operator==(const AlignedAllocator&, const AlignedAllocator&) { return true; }
};

} // namespace mv::core
