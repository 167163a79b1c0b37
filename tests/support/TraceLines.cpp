/*
 * TraceLines.cpp -- a strict reader of the flat JSON objects of a trace line (see TraceLines.h).
 */
#include "TraceLines.h"

#include <cctype>
#include <fstream>

namespace {

// Turns trace text into field maps. readTrace cuts a file into lines and parseTraceLine runs a
// fresh Reader over each one, where object() calls string() and value() while at_ moves forward
// through the text. A step that fails returns nullopt, which passes up to readTrace and puts the
// whole line into invalid, so a half-read line never reaches lines. Blanks between tokens are not
// skipped and therefore fail the line. The queries on TraceFile then work on the kept maps,
// comparing values as text.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    std::optional<TraceFields> object()
    {
        TraceFields fields;
        if (!eat('{'))
            return std::nullopt;
        if (eat('}'))
            return end(fields);
        do {
            // Each comma must be followed by another key, so {"a":1,} fails here at the closing
            // brace.
            auto key = string();
            if (!key || !eat(':'))
                return std::nullopt;
            auto value = this->value();
            // A key that occurs twice fails the line; neither value wins.
            if (!value || fields.count(*key))
                return std::nullopt;
            fields[*key] = *value;
        } while (eat(','));
        if (!eat('}'))
            return std::nullopt;
        return end(fields);
    }

private:
    // Anything after the closing brace fails the line. That includes a carriage return, which
    // stays on the line because readTrace opens the file in binary mode and getline strips only
    // the newline.
    std::optional<TraceFields> end(TraceFields& fields) { return at_ == text_.size() ? std::optional(fields) : std::nullopt; }

    bool eat(char c)
    {
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    std::optional<std::string> value()
    {
        if (at_ < text_.size() && text_[at_] == '"')
            return string();
        if (eat('[')) {
            // The bracket is already eaten, so start steps back to include it: [1,"a"] comes back
            // as those seven characters, with escapes left as written.
            size_t start = at_ - 1;
            if (!eat(']')) {
                do {
                    // Elements are strings or integers; a nested array, an object or a word such
                    // as true fails the line.
                    if (!(at_ < text_.size() && text_[at_] == '"' ? string().has_value() : number().has_value()))
                        return std::nullopt;
                } while (eat(','));
                if (!eat(']'))
                    return std::nullopt;
            }
            return std::string(text_.substr(start, at_ - start));
        }
        // Only the start of the remaining text is compared. In truex the word matches, and the
        // caller then rejects the line because neither a comma nor a brace follows.
        for (std::string_view word : {"true", "false", "null"})
            if (text_.substr(at_, word.size()) == word) {
                at_ += word.size();
                return std::string(word);
            }
        return number();
    }

    // Reads integers only, with an optional minus. 1.5 yields 1 and leaves at_ on the point, which
    // the caller refuses; a lone minus has no digits and fails.
    std::optional<std::string> number()
    {
        size_t start = at_;
        eat('-');
        size_t digits = at_;
        while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_])))
            ++at_;
        if (at_ == digits)
            return std::nullopt;
        return std::string(text_.substr(start, at_ - start));
    }

    std::optional<std::string> string()
    {
        if (!eat('"'))
            return std::nullopt;
        std::string out;
        while (at_ < text_.size()) {
            // Unsigned, so that bytes of 0x80 and above pass the control character test below and
            // are copied unchanged.
            unsigned char c = static_cast<unsigned char>(text_[at_++]);
            if (c == '"')
                return out;
            if (c < 0x20)
                return std::nullopt;
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            if (at_ >= text_.size())
                return std::nullopt;
            char e = text_[at_++];
            switch (e) {
            case '"': case '\\': case '/': out += e; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'u': {
                if (at_ + 4 > text_.size())
                    return std::nullopt;
                unsigned code = std::stoul(std::string(text_.substr(at_, 4)), nullptr, 16);
                at_ += 4;
                // Writes the code as one, two or three UTF-8 bytes. For 00e9 the second branch
                // gives C3 (0xC0 with 3 from the upper bits) and A9 (0x80 with 0x29 from the lower
                // six).
                if (code < 0x80) {
                    out += static_cast<char>(code);
                } else if (code < 0x800) {
                    out += static_cast<char>(0xC0 | code >> 6);
                    out += static_cast<char>(0x80 | (code & 0x3F));
                } else {
                    out += static_cast<char>(0xE0 | code >> 12);
                    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                    out += static_cast<char>(0x80 | (code & 0x3F));
                }
                break;
            }
            default: return std::nullopt;
            }
        }
        return std::nullopt;
    }

    std::string_view text_;
    size_t at_ = 0;
};

} // namespace

std::optional<TraceFields> parseTraceLine(std::string_view line) { return Reader(line).object(); }

TraceFile readTrace(const std::string& hostPath)
{
    TraceFile trace;
    std::ifstream in(hostPath, std::ios::binary);
    std::string line;
    // A file that cannot be opened ends the loop at once and gives an empty trace; an empty line
    // counts as invalid.
    while (std::getline(in, line)) {
        if (auto fields = parseTraceLine(line))
            trace.lines.push_back(*fields);
        else
            trace.invalid.push_back(line);
    }
    return trace;
}

std::vector<TraceFields> TraceFile::events(const std::string& ev, long pid) const
{
    std::vector<TraceFields> out;
    for (const auto& line : lines) {
        auto it = line.find("ev");
        if (it == line.end() || it->second != ev)
            continue;
        // A pid of 0 turns this filter off. With any other pid, a line without a pid field is left
        // out.
        if (pid && (!line.count("pid") || line.at("pid") != std::to_string(pid)))
            continue;
        out.push_back(line);
    }
    return out;
}

size_t TraceFile::linesWithoutCommonFields() const
{
    size_t count = 0;
    // A line counts once, however many of the four fields it lacks.
    for (const auto& line : lines)
        if (!line.count("t") || !line.count("pid") || !line.count("prog") || !line.count("ev"))
            ++count;
    return count;
}
