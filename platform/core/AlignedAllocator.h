/*
 * AlignedAllocator.h -- a standard allocator whose blocks start on an `Alignment`-byte boundary,
 * for buffers that vector loops walk (surfaces' pixels), and start out zero.
 *
 * Blocks come from calloc, so a big one is fresh zeroed pages from the host that cost nothing
 * until written, and value-initialisation writes nothing over those zeros. The block calloc gave
 * is kept just before the aligned start.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

namespace mv::core {

template <typename T, size_t Alignment>
struct AlignedAllocator {
    using value_type = T;
    static_assert(Alignment >= alignof(T) && Alignment >= sizeof(void*) && (Alignment & (Alignment - 1)) == 0);
    // Room for the aligned start and, before it, the block's own address.
    static constexpr size_t kSlack = Alignment + sizeof(void*);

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
        if (n > (size_t(-1) - kSlack) / sizeof(T))
            throw std::bad_array_new_length();
        void* block = std::calloc(n * sizeof(T) + kSlack, 1);
        if (!block)
            throw std::bad_alloc();
        uintptr_t start = (reinterpret_cast<uintptr_t>(block) + sizeof(void*) + Alignment - 1) & ~(uintptr_t(Alignment) - 1);
        reinterpret_cast<void**>(start)[-1] = block;
        return reinterpret_cast<T*>(start);
    }
    void deallocate(T* p, size_t) noexcept { std::free(reinterpret_cast<void**>(p)[-1]); }

    template <typename U>
    void construct(U*) noexcept   // the zero bytes calloc gave are the value
    {
    }
    template <typename U, typename... Args>
    void construct(U* at, Args&&... args)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }

    friend bool operator==(const AlignedAllocator&, const AlignedAllocator&) { return true; }
};

} // namespace mv::core
