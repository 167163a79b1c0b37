/*
 * TracedEvents.cpp -- see TracedEvents.h. A small recursive-descent reader: value, text, number,
 * array; anything else (nested objects) fails the line.
 */
#include "TracedEvents.h"

#include <cstdlib>
#include <fstream>

namespace mv::mvcheck {

namespace {

// Turns the lines of a trace file into events. readTraceFile takes the file line by line and gives
// each to parseTraceLine, which empties the event and runs a reader over the text. The reader
// keeps one position that its take, text and scalar steps move forward, and the first step to fail
// fails the whole line. It holds only a reference to the line, so the line must outlive it.
class LineReader {
public:
    explicit LineReader(const std::string& line) : s_(line) {}

    // A member must follow each comma, so {"t":1,} fails at the missing key; text left after the
    // closing brace fails the line too.
    bool object(TracedEvent& event)
    {
        if (!take('{'))
            return false;
        if (take('}'))
            return atEnd();
        do {
            std::string key;
            if (!text(key) || !take(':') || !member(key, event))
                return false;
        } while (take(','));
        return take('}') && atEnd();
    }

private:
    void blanks()
    {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r' || s_[i_] == '\n'))
            ++i_;
    }
    // Moves past c only when c comes next after blanks. On false only the blanks are consumed, so
    // a caller can test for one character and then try another.
    bool take(char c)
    {
        blanks();
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    bool atEnd()
    {
        blanks();
        return i_ == s_.size();
    }

    // The trace writes bytes from 0x80 up as cp1252 characters in UTF-8; those of Latin-1 come back
    // as the same byte, others as '?', which is enough for a report.
    static void appendCodePoint(std::string& out, unsigned code)
    {
        out += code < 0x100 ? static_cast<char>(code) : '?';
    }

    // Decodes a quoted string and appends it to out. Running out of input before the closing quote
    // is a failure, which is how a line cut off inside a string is rejected.
    bool text(std::string& out)
    {
        if (!take('"'))
            return false;
        while (i_ < s_.size()) {
            unsigned char c = static_cast<unsigned char>(s_[i_++]);
            if (c == '"')
                return true;
            if (c == '\\') {
                if (i_ >= s_.size())
                    return false;
                char e = s_[i_++];
                switch (e) {
                case 'n': out += '\n'; break;
                case 't': out += '\t'; break;
                case 'r': out += '\r'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'u': {
                    if (i_ + 4 > s_.size())
                        return false;
                    appendCodePoint(out, static_cast<unsigned>(std::strtoul(s_.substr(i_, 4).c_str(), nullptr, 16)));
                    i_ += 4;
                    break;
                }
                default: out += e; break;   // \" \\ \/
                }
            } else if (c >= 0xC0 && c < 0xE0 && i_ < s_.size()) {
                // Two bytes carry a code point up to 0x7FF: 0xC3 0xA9 gives (3 << 6) | 0x29 =
                // 0xE9, which comes back as the single byte 0xE9.
                appendCodePoint(out, ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s_[i_++]) & 0x3Fu));
            } else if (c >= 0xE0) {
                // Three- and four-byte sequences lie outside Latin-1.
                while (i_ < s_.size() && (static_cast<unsigned char>(s_[i_]) & 0xC0) == 0x80)
                    ++i_;
                out += '?';
            } else {
                out += static_cast<char>(c);
            }
        }
        return false;
    }

    // A bare value is kept as written, without checking that it is a number or a boolean; it ends
    // before a comma, a closing bracket or a space. An empty one fails, as in {"a":}.
    bool scalar(std::string& out)
    {
        blanks();
        if (i_ < s_.size() && s_[i_] == '"')
            return text(out);
        size_t start = i_;
        while (i_ < s_.size() && s_[i_] != ',' && s_[i_] != '}' && s_[i_] != ']' && s_[i_] != ' ')
            ++i_;
        out = s_.substr(start, i_ - start);
        return !out.empty();
    }

    bool member(const std::string& key, TracedEvent& event)
    {
        if (take('[')) {
            // Made before the first item is read, so an empty array still leaves an entry and
            // has() finds the key. A key given twice adds to the same list.
            std::vector<std::string>& items = event.lists[key];
            if (take(']'))
                return true;
            do {
                std::string item;
                if (!scalar(item))
                    return false;
                items.push_back(item);
            } while (take(','));
            return take(']');
        }
        std::string value;
        if (!scalar(value))
            return false;
        // These four keys go into their own fields and not into texts, so text("ev") and has("ev")
        // do not see them. For other keys a repeated one keeps the last value.
        if (key == "t")
            event.t = std::atoll(value.c_str());
        else if (key == "pid")
            event.pid = std::atoll(value.c_str());
        else if (key == "prog")
            event.prog = value;
        else if (key == "ev")
            event.ev = value;
        else
            event.texts[key] = value;
        return true;
    }

    const std::string& s_;
    size_t i_ = 0;
};

} // namespace

std::string TracedEvent::text(const std::string& key) const
{
    auto it = texts.find(key);
    return it == texts.end() ? std::string() : it->second;
}

long long TracedEvent::number(const std::string& key, long long fallback) const
{
    auto it = texts.find(key);
    if (it == texts.end() || it->second.empty())
        return fallback;
    char* end = nullptr;
    long long value = std::strtoll(it->second.c_str(), &end, 10);
    // A rest after the digits means the field was no whole number: "12" gives 12, while "12x" and
    // "true" give the fallback.
    return *end ? fallback : value;
}

bool parseTraceLine(const std::string& line, TracedEvent& event)
{
    // Clears what an earlier line left, since readTraceFile passes the same event each time. After
    // a failure the event may hold the members read so far.
    event = TracedEvent{};
    return LineReader(line).object(event);
}

std::vector<TracedEvent> readTraceFile(const std::string& hostPath)
{
    std::vector<TracedEvent> events;
    std::ifstream in(hostPath, std::ios::binary);
    std::string line;
    TracedEvent event;
    // A file that cannot be opened ends the loop at once and gives an empty list.
    while (std::getline(in, line))
        if (parseTraceLine(line, event))
            events.push_back(event);
    return events;
}

} // namespace mv::mvcheck
