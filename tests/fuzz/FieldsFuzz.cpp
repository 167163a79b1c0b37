/*
 * FieldsFuzz.cpp -- ExtractField with arbitrary text, field number, flags and buffer size, and a
 * lookup that answers every macro name with a value of arbitrary length (cut to the size it is
 * given, filling that size completely, so a size that overstates the room is seen).
 *
 * Checked: the field is terminated inside the buffer, nothing is written past it, every lookup
 * gets an empty buffer of a positive size, and without special characters field 1 is the whole text
 * after its leading blanks, cut to the buffer.
 */
#include <algorithm>
#include <cstring>
#include <string>

#include <windows.h>

#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "FuzzMachine.h"
#include "GuardedBuffer.h"
#include "mvcommon.h"

namespace {

constexpr int FieldLimit = 520;   // the longest field ExtractField collects, terminator included

struct Answers {
    std::string value;   // the text every lookup answers with, repeated to `length`
    size_t length = 0;
    bool unknown = false;   // leave the answer empty, so the built-in macros are tried
};

LPSTR fuzzLookup(LPVOID context, LPCSTR name, LPSTR out, int size)
{
    const Answers& answers = *static_cast<const Answers*>(context);
    FUZZ_CHECK(name && out && size > 0);
    FUZZ_CHECK(out[0] == '\0');
    if (answers.unknown || answers.value.empty())
        return out;
    size_t length = answers.length < size_t(size - 1) ? answers.length : size_t(size - 1);
    for (size_t i = 0; i < length; ++i)
        out[i] = answers.value[i % answers.value.size()];
    out[length] = '\0';
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzMachine();
    FuzzInput in(data, size);
    int n = int(in.below(40)) - 4;              // fields 1.. and a few out of range
    int outSize = int(in.below(300)) + 1;
    WORD flags = WORD(in.byte() & FIELD_ALL);
    Answers answers;
    answers.unknown = in.byte() & 1;
    answers.length = in.below(1200);
    answers.value = FuzzInput::cString(in.text(40));
    std::string text = FuzzInput::cString(in.rest());

    GuardedBuffer out{size_t(outSize)};
    out.data()[0] = 'x';
    LPSTR result = ExtractField(&answers, text.c_str(), n, out.data(), outSize, flags, fuzzLookup);
    FUZZ_CHECK(result == out.data());
    FUZZ_CHECK(std::memchr(out.data(), 0, size_t(outSize)) != nullptr);
    if (flags == 0 && n == 1 && !text.empty()) {
        std::string plain = text.substr(std::min(text.size(), text.find_first_not_of(" \t")));
        size_t room = size_t(std::min(outSize, FieldLimit)) - 1;
        FUZZ_CHECK(out.data() == plain.substr(0, room));
    }
    return 0;
}
