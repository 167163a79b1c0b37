/*
 * HandleTable.h -- the table behind every kind of handle the layer gives out.
 *
 * Win16 programs keep handles in 16-bit places (a WORD, the low word of an LPARAM, window extra
 * bytes), so a handle here is a small integer, never a host pointer. Each kind of handle draws its
 * numbers from its own range, which keeps a window handle from ever being mistaken for a bitmap.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace mv::core {

template <typename T>
class HandleTable {
public:
    // Handles run from first to last inclusive; 0 is never a handle.
    // The slots are reserved at once but made only as the numbers come round to them, so a
    // program touches no more of the table's memory than it uses.
    HandleTable(uint16_t first, uint16_t last) : first_(first), capacity_(static_cast<size_t>(last - first) + 1)
    {
        slots_.reserve(capacity_);
    }

    // Stores the object and returns its handle, or 0 when the range is used up. Numbers are given
    // out in turn through the whole range, so a handle just freed is not given again at once.
    uint16_t add(std::shared_ptr<T> object)
    {
        for (size_t probe = 0; probe < capacity_; ++probe) {
            size_t index = (next_ + probe) % capacity_;
            if (index == slots_.size())   // the first slot never used: the probe runs up to it in order
                slots_.emplace_back();
            if (!slots_[index]) {
                slots_[index] = std::move(object);
                next_ = (index + 1) % capacity_;
                return static_cast<uint16_t>(first_ + index);
            }
        }
        return 0;
    }

    // The object of a handle, or null for a handle that is not (or no longer) in the table.
    T* get(uintptr_t handle) const
    {
        auto* slot = find(handle);
        return slot ? slot->get() : nullptr;
    }

    std::shared_ptr<T> share(uintptr_t handle) const
    {
        auto* slot = find(handle);
        return slot ? *slot : nullptr;
    }

    // Removes the handle and hands back its object (null when it was not there).
    std::shared_ptr<T> remove(uintptr_t handle)
    {
        auto* slot = find(handle);
        if (!slot)
            return nullptr;
        return std::move(const_cast<std::shared_ptr<T>&>(*slot));
    }

    template <typename F>
    void forEach(F&& visit) const
    {
        for (size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i])
                visit(static_cast<uint16_t>(first_ + i), *slots_[i]);
    }

private:
    const std::shared_ptr<T>* find(uintptr_t handle) const
    {
        if (handle < first_ || handle - first_ >= slots_.size())
            return nullptr;
        const auto& slot = slots_[handle - first_];
        return slot ? &slot : nullptr;
    }

    uint16_t first_;
    size_t capacity_;
    std::vector<std::shared_ptr<T>> slots_;
    size_t next_ = 0;
};

// The ranges of the handle kinds. Resource and instance handles are the lowest numbers because
// Windows programs compare instance handles with small values ("hPrevInstance != 0").
namespace handle_range {
inline constexpr uint16_t InstanceFirst = 0x0010, InstanceLast = 0x00FF;
inline constexpr uint16_t ResourceFirst = 0x0100, ResourceLast = 0x0FFF;
inline constexpr uint16_t WindowFirst = 0x1000, WindowLast = 0x2FFF;
inline constexpr uint16_t GdiFirst = 0x3000, GdiLast = 0x7FFF;
inline constexpr uint16_t GlobalFirst = 0x8000, GlobalLast = 0xBFFF;
inline constexpr uint16_t CursorFirst = 0xC000, CursorLast = 0xC7FF;
inline constexpr uint16_t RegistryKeyFirst = 0xC800, RegistryKeyLast = 0xCFFF;
inline constexpr uint16_t IconFirst = 0xD000, IconLast = 0xD7FF;
} // namespace handle_range

template <typename H>
inline H toHandle(uint16_t value)
{
    return reinterpret_cast<H>(static_cast<uintptr_t>(value));
}

template <typename H>
inline uintptr_t fromHandle(H handle)
{
    return reinterpret_cast<uintptr_t>(handle);
}

} // namespace mv::core
