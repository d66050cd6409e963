// The running program on Windows: its executable and the module behind a code address. Windows
// sends a console program no termination signals, and a window program gets its session's end as
// a window message, so the termination pipe stays closed here.
#include "platform/process.h"

#include "platform/win32/handle.h"

#include <windows.h>

namespace dirpad::platform {

namespace {

std::string moduleFileName(HMODULE module)
{
    std::string path(MAX_PATH, '\0');
    while (true) {
        const DWORD n = GetModuleFileNameA(module, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0)
            return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

} // namespace

std::string executablePath()
{
    return moduleFileName(nullptr);
}

CodeOrigin codeOrigin(const void* address, std::string_view fallbackModule)
{
    CodeOrigin origin {std::string(fallbackModule), 0};
    HMODULE module = nullptr;
    if (!address
        || !GetModuleHandleExA(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            static_cast<LPCSTR>(address), &module))
        return origin;
    // A module's handle is the address it is loaded at.
    origin.offset
        = reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(module);
    std::string name = moduleFileName(module);
    name = std::string(lastName(name));
    if (!name.empty())
        origin.module = name;
    return origin;
}

TerminationPipe::TerminationPipe() = default;

TerminationPipe::~TerminationPipe() = default;

void TerminationPipe::drain() { }

} // namespace dirpad::platform
