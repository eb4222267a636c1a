#include "platform/core/Process.h"

#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace {

// The program's own executable module. Handles of loaded libraries start above it.
constexpr HMODULE ProgramModule = 1;

struct TModuleTable {
    std::mutex Lock;
    std::map<HMODULE, void*> Handles;
    HMODULE Next = ProgramModule + 1;
};

TModuleTable& Modules()
{
    static TModuleTable table;
    return table;
}

void CopyName(std::string_view name, char* buffer, ULONG bufferLength)
{
    if (!buffer || bufferLength == 0)
        return;
    std::size_t count = std::min<std::size_t>(name.size(), bufferLength - 1);
    if (count > 0)
        std::memcpy(buffer, name.data(), count);
    buffer[count] = '\0';
}

bool IsPlainModuleName(std::string_view name)
{
    return !name.empty() && name.size() <= 255 && name.find_first_of("/\\") == std::string_view::npos;
}

std::string LowerCase(std::string_view text)
{
    std::string result(text);
    for (char& ch : result)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    return result;
}

} // namespace

APIRET DosGetInfoBlocks(TIB** threadBlock, PIB** processBlock)
{
    thread_local TIB thread;
    static PIB process;
    if (threadBlock) {
        thread.tib_ordinal = static_cast<TID>(::syscall(SYS_gettid));
        *threadBlock = &thread;
    }
    if (processBlock) {
        process.pib_ulpid = static_cast<PID>(::getpid());
        process.pib_ulppid = static_cast<PID>(::getppid());
        process.pib_hmte = ProgramModule;
        *processBlock = &process;
    }
    return NO_ERROR;
}

APIRET DosQueryModuleName(HMODULE module, ULONG bufferLength, char* buffer)
{
    if (!buffer || bufferLength == 0)
        return ERROR_BAD_LENGTH;
    buffer[0] = '\0';
    if (module != ProgramModule)
        return ERROR_INVALID_HANDLE;
    char path[4096];
    ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path)
        return ERROR_FILE_NOT_FOUND;
    if (static_cast<ULONG>(length) >= bufferLength)
        return ERROR_BAD_LENGTH;
    CopyName(std::string_view(path, static_cast<std::size_t>(length)), buffer, bufferLength);
    return NO_ERROR;
}

APIRET DosLoadModule(char* failName, ULONG failNameLength, const char* moduleName, HMODULE* module)
{
    if (!module)
        return ERROR_INVALID_PARAMETER;
    *module = 0;
    std::string_view name = moduleName ? std::string_view(moduleName) : std::string_view();
    if (!IsPlainModuleName(name)) {
        CopyName(name, failName, failNameLength);
        return ERROR_INVALID_NAME;
    }
    // Without a "/" in the name, the loader searches only its own search path, never
    // the current directory.
    void* handle = nullptr;
    for (const std::string& candidate : { "lib" + std::string(name) + ".so", "lib" + LowerCase(name) + ".so" }) {
        handle = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle)
            break;
    }
    if (!handle) {
        CopyName(name, failName, failNameLength);
        return ERROR_MOD_NOT_FOUND;
    }
    TModuleTable& table = Modules();
    std::lock_guard guard(table.Lock);
    HMODULE handleId = table.Next++;
    table.Handles[handleId] = handle;
    *module = handleId;
    return NO_ERROR;
}

APIRET DosQueryProcAddr(HMODULE module, ULONG ordinal, const char* name, PFN* address)
{
    if (!address)
        return ERROR_INVALID_PARAMETER;
    *address = nullptr;
    TModuleTable& table = Modules();
    std::lock_guard guard(table.Lock);
    auto it = table.Handles.find(module);
    if (it == table.Handles.end())
        return ERROR_INVALID_HANDLE;
    if (ordinal != 0 || !name || !*name)
        return ERROR_PROC_NOT_FOUND;
    void* symbol = ::dlsym(it->second, name);
    if (!symbol)
        return ERROR_PROC_NOT_FOUND;
    *address = reinterpret_cast<PFN>(symbol);
    return NO_ERROR;
}

APIRET DosFreeModule(HMODULE module)
{
    void* handle = nullptr;
    {
        TModuleTable& table = Modules();
        std::lock_guard guard(table.Lock);
        auto it = table.Handles.find(module);
        if (it == table.Handles.end())
            return ERROR_INVALID_HANDLE;
        handle = it->second;
        table.Handles.erase(it);
    }
    ::dlclose(handle);
    return NO_ERROR;
}

char* AllocateCString(std::size_t size)
{
    return new char[size];
}

void FreeCString(char* text)
{
    delete[] text;
}
