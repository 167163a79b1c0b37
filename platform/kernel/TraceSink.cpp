/*
 * TraceSink.cpp -- the Linux side of the run trace: the file is opened with O_APPEND for every line,
 * because the processes of one run share it and the kernel places an appended write of one short
 * line whole at the end.
 */
#include "kernel/Trace.h"

#include <mvplatform.h>

#include <fcntl.h>
#include <unistd.h>

namespace mv::kernel {

int64_t traceProcessId() { return getpid(); }

void appendTraceLine(const std::string& file, const std::string& line)
{
    int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    ssize_t written = ::write(fd, line.data(), line.size());
    (void)written;
    ::close(fd);
}

} // namespace mv::kernel

void MvSetTraceFile(const char* lpHostFile) { mv::kernel::setTraceFile(lpHostFile ? lpHostFile : ""); }
