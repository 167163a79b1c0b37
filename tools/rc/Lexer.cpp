/*
 * Lexer.cpp -- tokens of a resource script (see Lexer.h).
 *
 * Texts follow the resource-script conventions: "" inside a text is one quote, and the escapes \n,
 * \t, \\ and \" are understood.
 */
#include "Lexer.h"

#include <cctype>

#include "CompileError.h"

namespace mv::rc {

// Turns a script into a flat token list in one left-to-right pass. At each position the first
// branch that fits consumes whitespace, a comment, a directive, a text, a number, a name or a
// punctuation mark, and moves i past it. line and lineStart carry the position between branches. A
// successful call returns a list whose last token is End, which the parser uses as its stop mark.
std::vector<Token> tokenize(const std::string& source, const std::string& fileName)
{
    std::vector<Token> tokens;
    int line = 1;
    size_t i = 0;
    // Stays true across blanks and comments until a token is read, so an indented # still opens a
    // directive. After another token on the line, # is an unexpected character.
    bool lineStart = true;
    auto error = [&](const std::string& reason) { return CompileError(fileName, line, reason); };

    while (i < source.size()) {
        char c = source[i];
        // Tested before isspace, which also accepts a newline and would skip it without counting
        // the line.
        if (c == '\n') {
            ++line;
            ++i;
            lineStart = true;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (source.compare(i, 2, "//") == 0) {
            while (i < source.size() && source[i] != '\n')
                ++i;
            continue;
        }
        if (source.compare(i, 2, "/*") == 0) {
            size_t end = source.find("*/", i + 2);
            if (end == std::string::npos)
                throw error("comment is not closed");
            for (size_t k = i; k < end; ++k)
                line += source[k] == '\n';
            i = end + 2;
            continue;
        }
        if (c == '#' && lineStart) {
            size_t end = source.find('\n', i);
            std::string directive = source.substr(i, end == std::string::npos ? std::string::npos : end - i);
            // With CRLF line ends the \r would remain in the directive, and an #include target
            // would then not end in its quote.
            if (!directive.empty() && directive.back() == '\r')
                directive.pop_back();
            tokens.push_back({Token::Kind::Directive, directive, 0, line});
            i = end == std::string::npos ? source.size() : end;
            continue;
        }
        lineStart = false;
        Token token;
        token.line = line;
        if (c == '"') {
            std::string text;
            ++i;
            for (;;) {
                if (i >= source.size() || source[i] == '\n')
                    throw error("text is not closed");
                char t = source[i];
                // A doubled quote is looked for before the text is closed: "a""b" gives a"b, while
                // "" alone gives an empty text.
                if (t == '"') {
                    if (i + 1 < source.size() && source[i + 1] == '"') {
                        text += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (t == '\\' && i + 1 < source.size()) {
                    char e = source[i + 1];
                    switch (e) {
                    case 'n': text += '\n'; break;
                    case 't': text += '\t'; break;
                    case '\\': text += '\\'; break;
                    case '"': text += '"'; break;
                    default: throw error(std::string("unknown escape \\") + e);
                    }
                    i += 2;
                    continue;
                }
                text += t;
                ++i;
            }
            token.kind = Token::Kind::Text;
            token.text = text;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            // Takes the whole run of letters and digits, so 0x1F stays together and 12abc is
            // rejected as one bad number.
            size_t end = i;
            while (end < source.size() && std::isalnum(static_cast<unsigned char>(source[end])))
                ++end;
            std::string digits = source.substr(i, end - i);
            if (!digits.empty() && (digits.back() == 'L' || digits.back() == 'l'))
                digits.pop_back();
            char* stop = nullptr;
            // Base 0 lets the prefix choose: 0x10 is 16 and 010 is 8, while 08 stops at the 8 and
            // is rejected.
            token.number = std::strtol(digits.c_str(), &stop, 0);
            if (digits.empty() || *stop != '\0')
                throw error("bad number " + source.substr(i, end - i));
            token.kind = Token::Kind::Number;
            token.text = digits;
            i = end;
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t end = i;
            while (end < source.size() && (std::isalnum(static_cast<unsigned char>(source[end])) || source[end] == '_'))
                ++end;
            token.kind = Token::Kind::Name;
            token.text = source.substr(i, end - i);
            i = end;
        } else if (c == ',' || c == '|' || c == '-' || c == '(' || c == ')' || c == '{' || c == '}') {
            token.kind = Token::Kind::Punct;
            token.text = std::string(1, c);
            ++i;
        } else {
            throw error(std::string("unexpected character '") + c + "'");
        }
        tokens.push_back(token);
    }
    tokens.push_back({Token::Kind::End, "", 0, line});
    return tokens;
}

} // namespace mv::rc
