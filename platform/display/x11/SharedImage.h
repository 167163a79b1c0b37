/*
 * SharedImage.h -- an image in a memory segment shared with the X server (the MIT-SHM extension),
 * so that a repaint hands the server its pixels in place instead of through the socket.
 *
 * Only a server on this host that can attach the segment takes it; elsewhere (a remote display,
 * a server without the extension) there is none and the caller sends images the ordinary way. The
 * server reads the segment after the put returns: the next write waits until it has.
 */
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <memory>

#include "core/Surface.h"
#include "display/x11/Connection.h"

namespace mv::display::x11 {

class SharedImage {
public:
    // An image of at least width x height in the visual's layout; null where the server takes none.
    static std::unique_ptr<SharedImage> create(Connection& c, int width, int height);
    ~SharedImage();
    SharedImage(const SharedImage&) = delete;
    SharedImage& operator=(const SharedImage&) = delete;

    int width() const { return image_->width; }
    int height() const { return image_->height; }
    // Row y, to be written; waits until the server has read what the last put showed.
    uint8_t* row(int y);
    // Shows the part `area` of the image at the same place in the window.
    void put(Window window, GC gc, const core::IntRect& area);

private:
    SharedImage(Connection& c) : c_(c) {}
    Connection& c_;
    XShmSegmentInfo segment_{};
    XImage* image_ = nullptr;
    bool attached_ = false;
    bool pending_ = false;   // a put the server may not have read yet
};

} // namespace mv::display::x11
