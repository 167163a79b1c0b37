/*
 * Lexer.h -- splits a resource script into tokens: names, numbers, quoted texts and punctuation,
 * with the line of each for error messages. Line and block comments are skipped; preprocessor lines
 * (#define, #include) come out as one token each so the parser can act on them.
 */
#pragma once

#include <string>
#include <vector>

namespace mv::rc {

struct Token {
    enum class Kind { Name, Number, Text, Punct, Directive, End };
    Kind kind = Kind::End;
    std::string text;    // name, punctuation, the directive line, or the unescaped text
    long number = 0;
    int line = 0;
};

// Throws CompileError for an unterminated text or comment, or a character that is not allowed.
std::vector<Token> tokenize(const std::string& source, const std::string& fileName);

} // namespace mv::rc
