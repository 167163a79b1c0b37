/*
 * Xvfb.h -- a virtual X server of mvrun's own for one run: started on a display number it chooses
 * itself, with the machine's screen size at 24 bits, reachable only through its local socket, and
 * ended with the run (or with mvrun, should mvrun die first).
 */
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

namespace mv::mvrun {

class XvfbServer {
public:
    // Starts the server and waits until it accepts connections; null with a reason when it cannot.
    // depth: bits per pixel of the screen (24 for runs; tests also try 16). Without sharedMemory the
    // server offers no MIT-SHM, as a remote display does (tests of the ordinary image path).
    static std::unique_ptr<XvfbServer> start(int width, int height, std::string& error, int depth = 24,
                                             bool sharedMemory = true);
    ~XvfbServer();   // stops the server
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    const std::string& display() const { return display_; }   // ":N", the value for DISPLAY
    pid_t pid() const { return pid_; }

private:
    XvfbServer(pid_t pid, std::string display) : pid_(pid), display_(std::move(display)) {}
    pid_t pid_;
    std::string display_;
};

} // namespace mv::mvrun
