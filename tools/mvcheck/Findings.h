/*
 * Findings.h -- the problems a check finds, one line each: the DOS path of the file concerned,
 * whether it is an error (the CD fails for some user) or a warning (it works, but probably not as
 * the author meant), and the text. The same finding reached twice (a file shared by several
 * menus) is kept once, in the order first found.
 */
#pragma once

#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace mv::mvcheck {

class Findings {
public:
    void error(const std::string& file, const std::string& text) { add(true, file, text); }
    void warning(const std::string& file, const std::string& text) { add(false, file, text); }

    int errors() const { return errors_; }
    int warnings() const { return warnings_; }
    bool empty() const { return lines_.empty(); }
    const std::vector<std::string>& lines() const { return lines_; }

    // Every finding, then the summary line ("3 errors, 1 warning").
    void print(std::ostream& out) const;
    std::string summary() const;

private:
    void add(bool isError, const std::string& file, const std::string& text);

    std::vector<std::string> lines_;
    std::set<std::string> seen_;
    int errors_ = 0;
    int warnings_ = 0;
};

} // namespace mv::mvcheck
