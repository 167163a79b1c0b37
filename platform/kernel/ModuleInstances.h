/*
 * ModuleInstances.h -- the instance handles of the running program and whether another process of
 * the same program file runs on the machine (what Windows passes as hPrevInstance).
 *
 * Every live process of a program holds an exclusive lock on its own file
 * <machine>/run/<key>/<pid>, where the key names the program's host file. The kernel drops a lock
 * when its process dies, so a file whose lock can be taken is stale: its process crashed or ended
 * without saying so, and the file is removed. A recycled pid cannot fool the test either, because
 * only the lock counts, never the pid.
 */
#pragma once

#include <filesystem>

#include <windows.h>

namespace mv::kernel {

struct InstanceHandles {
    HINSTANCE instance = nullptr;
    HINSTANCE previous = nullptr;   // non-null while another process of the program file runs
};

// Registers this process as a running instance of the program in hostFile on the machine in
// machineFolder and holds the registration until releaseInstance or the end of the process.
InstanceHandles registerInstance(const std::filesystem::path& machineFolder, const std::filesystem::path& hostFile);
void releaseInstance();

// Whether handle is one of the instance handles of this process (GetModuleFileName accepts them).
bool isInstanceHandle(HINSTANCE handle);

} // namespace mv::kernel
