/*
 * Script.h -- the automation scripts of mvrun --script: one command a line; a word that starts with
 * '#' begins a comment, unless a digit follows ('#32770' is the class of dialogs).
 *
 *   wait-window CLASS [TIMEOUT_MS]   until a visible top-level window of that class exists
 *   move X Y | down | up | click X Y pointer (screen coordinates) and the left button
 *   key [ctrl+][shift+]NAME          return escape tab up down left right space a-z 0-9 f1-f12
 *   sleep MS
 *   snapshot FILE.png [CLASS]        the screen, or the topmost visible window of that class
 *
 * This file only reads scripts; ScriptRunner.h carries them out.
 */
#pragma once

#include <string>
#include <vector>

namespace mv::mvrun {

struct ScriptCommand {
    enum class Kind { WaitWindow, Move, Down, Up, Click, Key, Sleep, Snapshot };
    Kind kind = Kind::Sleep;
    int line = 0;            // 1-based line in the script, for messages
    std::string text;        // the command as written (without comment), for messages
    std::string className;   // wait-window, snapshot (empty: the whole screen)
    std::string file;        // snapshot
    int x = 0, y = 0;        // move, click
    int milliseconds = 0;    // sleep; wait-window's timeout
    int virtualKey = 0;      // key
    bool control = false, shift = false;
};

// Reads a whole script; false with "LINE: reason" in error for the first line it cannot read.
bool parseScript(const std::string& text, std::vector<ScriptCommand>& commands, std::string& error);

// The VK_ code of a key name of the script (any case); 0 for an unknown name.
int scriptKeyCode(const std::string& name);

} // namespace mv::mvrun
