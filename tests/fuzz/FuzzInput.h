/*
 * FuzzInput.h -- reads the parameters of one fuzzer run out of its input bytes: small numbers and
 * length-prefixed texts from the front, and whatever is left as the rest. Running out of bytes gives
 * zeros and empty texts, so every input is a valid run.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    uint8_t byte()
    {
        if (pos_ >= size_)
            return 0;
        return data_[pos_++];
    }
    // A number in [0, limit).
    unsigned below(unsigned limit)
    {
        unsigned value = byte();
        value = value << 8 | byte();
        return limit ? value % limit : 0;
    }
    // A text of at most maxLength bytes, its length taken from one byte.
    std::string text(size_t maxLength)
    {
        size_t length = byte() % (maxLength + 1);
        if (length > size_ - pos_)
            length = size_ - pos_;
        std::string out(reinterpret_cast<const char*>(data_ + pos_), length);
        pos_ += length;
        return out;
    }
    std::string rest()
    {
        std::string out(reinterpret_cast<const char*>(data_ + pos_), size_ - pos_);
        pos_ = size_;
        return out;
    }
    // The text up to its first NUL, as a C string holds it.
    static std::string cString(const std::string& text) { return text.substr(0, text.find('\0')); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};
