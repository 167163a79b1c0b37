/*
 * SharedImage.cpp -- see SharedImage.h.
 */
#include "display/x11/SharedImage.h"

#include <sys/ipc.h>
#include <sys/shm.h>

namespace mv::display::x11 {

std::unique_ptr<SharedImage> SharedImage::create(Connection& c, int width, int height)
{
    Display* d = c.display();
    if (!XShmQueryExtension(d))
        return nullptr;
    std::unique_ptr<SharedImage> made(new SharedImage(c));
    made->image_ = XShmCreateImage(d, c.visual(), static_cast<unsigned>(c.depth()), ZPixmap, nullptr, &made->segment_,
                                   static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (!made->image_)
        return nullptr;
    // Readable and writable by this user only: the server runs as the same user or as root.
    made->segment_.shmid = shmget(IPC_PRIVATE, size_t(made->image_->bytes_per_line) * size_t(height), IPC_CREAT | 0600);
    if (made->segment_.shmid < 0)
        return nullptr;
    void* address = shmat(made->segment_.shmid, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(made->segment_.shmid, IPC_RMID, nullptr);
        made->segment_.shmid = -1;
        return nullptr;
    }
    made->segment_.shmaddr = made->image_->data = static_cast<char*>(address);
    made->segment_.readOnly = True;
    // A server elsewhere cannot attach it: that shows as a protocol error by the time of the sync.
    unsigned long errors = Connection::errorCount();
    made->attached_ = XShmAttach(d, &made->segment_) && (XSync(d, False), Connection::errorCount() == errors);
    // Marked for removal at once, so that the segment goes with the last process that detaches.
    shmctl(made->segment_.shmid, IPC_RMID, nullptr);
    if (!made->attached_)
        return nullptr;
    return made;
}

SharedImage::~SharedImage()
{
    if (attached_) {
        XShmDetach(c_.display(), &segment_);
        XSync(c_.display(), False);
    }
    if (image_)
        XDestroyImage(image_);
    if (segment_.shmaddr)
        shmdt(segment_.shmaddr);   // the segment is marked for removal already
}

uint8_t* SharedImage::row(int y)
{
    if (pending_) {
        XSync(c_.display(), False);
        pending_ = false;
    }
    return reinterpret_cast<uint8_t*>(image_->data) + size_t(y) * size_t(image_->bytes_per_line);
}

void SharedImage::put(Window window, GC gc, const core::IntRect& area)
{
    XShmPutImage(c_.display(), window, gc, image_, area.left, area.top, area.left, area.top,
                 static_cast<unsigned>(area.width()), static_cast<unsigned>(area.height()), False);
    pending_ = true;
}

} // namespace mv::display::x11
