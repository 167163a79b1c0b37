/*
 * GlobalMemory.cpp -- global memory blocks by handle: GlobalAlloc, GlobalReAlloc, GlobalLock,
 * GlobalUnlock, GlobalFree, GlobalSize.
 *
 * Blocks are always zero-filled when they are made or grow, so no program ever sees stale bytes;
 * GMEM_ZEROINIT asks for nothing more. A locked block does not move: growing it beyond its reserve
 * needs GMEM_MOVEABLE in the GlobalReAlloc flags, as Windows requires, and then old pointers die.
 */
#include <mutex>
#include <vector>

#include <windows.h>

#include "core/HandleTable.h"

namespace {

// No 16-bit program can get a block above 16 MiB, and refusing them catches sign-extended 16-bit
// sizes such as 0xFFFF8000 before they become a 4 GB allocation.
constexpr DWORD MaxBlockBytes = 16u * 1024 * 1024;

struct Block {
    std::vector<unsigned char> bytes;
    DWORD size = 0;
    unsigned locks = 0;
};

struct Heap {
    std::mutex mutex;
    mv::core::HandleTable<Block> table{mv::core::handle_range::GlobalFirst, mv::core::handle_range::GlobalLast};
};

Heap& heap()
{
    static Heap h;
    return h;
}

void resize(Block& block, DWORD size)
{
    // At least one byte, so that even an empty block locks to a real address.
    // Bytes cut off by shrinking are gone: growing again brings zeros, never the old contents.
    block.bytes.resize(size ? size : 1, 0);
    block.size = size;
}

} // namespace

HGLOBAL WINAPI GlobalAlloc(UINT uFlags, DWORD dwBytes)
{
    if (dwBytes > MaxBlockBytes)
        return nullptr;
    auto block = std::make_shared<Block>();
    resize(*block, dwBytes);
    std::lock_guard lock(heap().mutex);
    return mv::core::toHandle<HGLOBAL>(heap().table.add(std::move(block)));
}

HGLOBAL WINAPI GlobalReAlloc(HGLOBAL hMem, DWORD dwBytes, UINT uFlags)
{
    if (dwBytes > MaxBlockBytes)
        return nullptr;
    std::lock_guard lock(heap().mutex);
    Block* block = heap().table.get(mv::core::fromHandle(hMem));
    if (!block)
        return nullptr;
    bool moves = dwBytes > block->bytes.capacity();
    if (moves && block->locks && !(uFlags & GMEM_MOVEABLE))
        return nullptr;
    resize(*block, dwBytes);
    return hMem;
}

LPVOID WINAPI GlobalLock(HGLOBAL hMem)
{
    std::lock_guard lock(heap().mutex);
    Block* block = heap().table.get(mv::core::fromHandle(hMem));
    if (!block)
        return nullptr;
    ++block->locks;
    return block->bytes.data();
}

BOOL WINAPI GlobalUnlock(HGLOBAL hMem)
{
    std::lock_guard lock(heap().mutex);
    Block* block = heap().table.get(mv::core::fromHandle(hMem));
    if (!block || block->locks == 0)
        return FALSE;
    // Non-zero while the block stays locked, as in Windows.
    return --block->locks != 0;
}

HGLOBAL WINAPI GlobalFree(HGLOBAL hMem)
{
    std::lock_guard lock(heap().mutex);
    // NULL on success; the handle itself when it names no block.
    return heap().table.remove(mv::core::fromHandle(hMem)) ? nullptr : hMem;
}

DWORD WINAPI GlobalSize(HGLOBAL hMem)
{
    std::lock_guard lock(heap().mutex);
    Block* block = heap().table.get(mv::core::fromHandle(hMem));
    return block ? block->size : 0;
}
