/*
 * GuardedBuffer.h -- a buffer that ends exactly where an inaccessible page begins, so that a
 * single byte written or read past its end stops the test with a fault (with or without the
 * sanitizers).
 */
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <stdexcept>

class GuardedBuffer {
public:
    explicit GuardedBuffer(size_t size) : size_(size)
    {
        page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        usable_ = (size + page_ - 1) / page_ * page_;
        if (usable_ == 0)
            usable_ = page_;
        void* base = mmap(nullptr, usable_ + page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED)
            throw std::runtime_error("mmap failed");
        base_ = static_cast<char*>(base);
        mprotect(base_ + usable_, page_, PROT_NONE);
    }
    ~GuardedBuffer() { munmap(base_, usable_ + page_); }
    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;

    // The first byte of the buffer; its last byte is the last accessible one.
    char* data() const { return base_ + usable_ - size_; }
    size_t size() const { return size_; }
    // Fills the buffer with a text that ends with its terminator in the very last byte.
    char* holdText(const std::string& text) const
    {
        size_t length = text.size() < size_ ? text.size() : size_ - 1;
        char* start = base_ + usable_ - (length + 1);
        std::memcpy(start, text.data(), length);
        start[length] = '\0';
        return start;
    }

private:
    size_t size_, page_ = 0, usable_ = 0;
    char* base_ = nullptr;
};
