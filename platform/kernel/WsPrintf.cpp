/*
 * WsPrintf.cpp -- wsprintf: Windows' own small formatter, writing at most 1024 bytes with the
 * terminator, whatever the format and the arguments make.
 *
 * Directives: %[-][#][0][width][.precision][l|h](d|i|u|x|X|c|s) and %%. int and LONG are both 32 bits
 * here, so "l" reads the same argument as no size; "h" cuts the value to 16 bits. A directive that is
 * not understood is copied as its last character, as Windows does.
 */
#include <cstdarg>
#include <cstring>
#include <string>

#include <windows.h>

namespace {

constexpr size_t OutputLimit = 1024;        // bytes wsprintf may write, terminator included
constexpr int MaxField = 1024;              // no width or precision can fill more than the output

class Output {
public:
    explicit Output(char* buffer) : buffer_(buffer) {}
    void put(char c)
    {
        if (length_ < OutputLimit - 1)
            buffer_[length_++] = c;
    }
    void put(const char* text, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            put(text[i]);
    }
    void pad(char c, int n)
    {
        for (int i = 0; i < n; ++i)
            put(c);
    }
    int finish()
    {
        buffer_[length_] = '\0';
        return static_cast<int>(length_);
    }

private:
    char* buffer_;
    size_t length_ = 0;
};

struct Spec {
    bool left = false, alternate = false, zero = false;
    int width = 0;
    int precision = -1;
    bool half = false;
};

int readNumber(const char*& p)
{
    int n = 0;
    while (*p >= '0' && *p <= '9') {
        if (n < MaxField)
            n = n * 10 + (*p - '0');
        ++p;
    }
    return n < MaxField ? n : MaxField;
}

// Writes body (already with its digits) with prefix, sign, zeros for the precision and padding.
void putField(Output& out, const Spec& spec, const char* prefix, const std::string& digits, bool numeric)
{
    size_t prefixLength = std::strlen(prefix);
    int zeros = 0;
    if (numeric && spec.precision > static_cast<int>(digits.size()))
        zeros = spec.precision - static_cast<int>(digits.size());
    int length = static_cast<int>(prefixLength + digits.size()) + zeros;
    int padding = spec.width > length ? spec.width - length : 0;
    bool zeroPad = spec.zero && !spec.left && (!numeric || spec.precision < 0);
    if (!spec.left && !zeroPad)
        out.pad(' ', padding);
    out.put(prefix, prefixLength);
    if (zeroPad)
        out.pad('0', padding);
    out.pad('0', zeros);
    out.put(digits.data(), digits.size());
    if (spec.left)
        out.pad(' ', padding);
}

std::string digitsOf(unsigned long value, unsigned base, bool upper)
{
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text;
    do {
        text.insert(text.begin(), set[value % base]);
        value /= base;
    } while (value);
    return text;
}

} // namespace

int wsprintf(LPSTR lpOut, LPCSTR lpFormat, ...)
{
    if (!lpOut)
        return 0;
    Output out(lpOut);
    if (!lpFormat)
        return out.finish();
    va_list args;
    va_start(args, lpFormat);
    for (const char* p = lpFormat; *p; ++p) {
        if (*p != '%') {
            out.put(*p);
            continue;
        }
        ++p;
        if (*p == '%') {
            out.put('%');
            continue;
        }
        Spec spec;
        for (;; ++p) {
            if (*p == '-')
                spec.left = true;
            else if (*p == '#')
                spec.alternate = true;
            else if (*p == '0')
                spec.zero = true;
            else
                break;
        }
        spec.width = readNumber(p);
        if (*p == '.') {
            ++p;
            spec.precision = readNumber(p);
        }
        if (*p == 'l' || *p == 'L')
            ++p;
        else if (*p == 'h' || *p == 'H') {
            spec.half = true;
            ++p;
        }
        switch (*p) {
        case 'd':
        case 'i': {
            long value = va_arg(args, int);
            if (spec.half)
                value = static_cast<short>(value);
            unsigned long magnitude = value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
            putField(out, spec, value < 0 ? "-" : "", digitsOf(magnitude, 10, false), true);
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            unsigned long value = va_arg(args, unsigned int);
            if (spec.half)
                value = static_cast<unsigned short>(value);
            unsigned base = *p == 'u' ? 10 : 16;
            const char* prefix = (base == 16 && spec.alternate && value) ? (*p == 'x' ? "0x" : "0X") : "";
            putField(out, spec, prefix, digitsOf(value, base, *p == 'X'), true);
            break;
        }
        case 'c': {
            char c = static_cast<char>(va_arg(args, int));
            putField(out, spec, "", std::string(1, c), false);
            break;
        }
        case 's': {
            const char* text = va_arg(args, const char*);
            if (!text)
                text = "(null)";
            size_t n = spec.precision >= 0 ? strnlen(text, static_cast<size_t>(spec.precision)) : std::strlen(text);
            putField(out, spec, "", std::string(text, n), false);
            break;
        }
        case '\0':
            --p;   // a lone '%' at the end: nothing more to write
            break;
        default:
            out.put(*p);
            break;
        }
    }
    va_end(args);
    return out.finish();
}
