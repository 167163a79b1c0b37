/*
 * ModuleInstances.h -- the instance handles of the running program and whether another process of
 * the same module runs on the machine (what Windows passes as hPrevInstance).
 *
 * Windows 3.1 knows a running program by its module name, not by its file: a second MIRABE.EXE
 * started from another folder of the same CD is another instance of the running MIRABE. Every
 * live process of a module holds an exclusive lock on its own file <machine>/run/<module>/<pid>. The kernel drops a lock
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
    HINSTANCE previous = nullptr;   // non-null while another process of the same module runs
};

// Registers this process as a running instance of the module (its name as the module table keeps
// it, "MIRABE") on the machine in machineFolder and holds the registration until releaseInstance
// or the end of the process.
InstanceHandles registerInstance(const std::filesystem::path& machineFolder, const std::string& moduleName);
void releaseInstance();

// Whether handle is one of the instance handles of this process (GetModuleFileName accepts them).
bool isInstanceHandle(HINSTANCE handle);

} // namespace mv::kernel
