/*
 * Findings.cpp -- see Findings.h.
 */
#include "Findings.h"

namespace mv::mvcheck {

namespace {

std::string counted(int n, const char* word)
{
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

} // namespace

void Findings::add(bool isError, const std::string& file, const std::string& text)
{
    std::string line = file + ": " + (isError ? "error: " : "warning: ") + text;
    // The whole line is the key, so the same text as an error and as a warning makes two findings.
    // Returning here keeps the counters in step with lines_.
    if (!seen_.insert(line).second)
        return;
    lines_.push_back(line);
    // The conditional yields the counter itself, so exactly one is raised.
    ++(isError ? errors_ : warnings_);
}

std::string Findings::summary() const
{
    return counted(errors_, "error") + ", " + counted(warnings_, "warning");
}

void Findings::print(std::ostream& out) const
{
    for (const std::string& line : lines_)
        out << line << "\n";
    out << summary() << "\n";
}

} // namespace mv::mvcheck
