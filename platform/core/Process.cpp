#include "platform/core/Process.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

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

// The directories the loader searches for a library named without a directory, in its
// order: the program's run paths, LD_LIBRARY_PATH as it was when the program started,
// and the system's directories. An empty entry of LD_LIBRARY_PATH shows as ".". False
// when the loader does not tell.
bool LoaderSearchDirectories(std::vector<std::string>& directories)
{
    void* program = ::dlopen(nullptr, RTLD_NOW);
    if (!program)
        return false;
    bool told = false;
    Dl_serinfo size;
    if (::dlinfo(program, RTLD_DI_SERINFOSIZE, &size) == 0) {
        std::vector<std::max_align_t> buffer(size.dls_size / sizeof(std::max_align_t) + 1);
        auto* info = reinterpret_cast<Dl_serinfo*>(buffer.data());
        told = ::dlinfo(program, RTLD_DI_SERINFOSIZE, info) == 0 && ::dlinfo(program, RTLD_DI_SERINFO, info) == 0;
        for (unsigned i = 0; told && i < info->dls_cnt; ++i)
            directories.emplace_back(info->dls_serpath[i].dls_name);
    }
    ::dlclose(program);
    return told;
}

// An empty or relative directory in the loader's search path names the current
// directory or one below it, where whoever can write there could plant a library whose
// initialisers would then run in this process. Such directories are skipped: when the
// loader's path has one, its absolute directories are tried here one by one; otherwise
// the loader searches itself, its cache of system libraries included.
void* OpenFromSearchPath(const std::string& file)
{
    std::vector<std::string> directories;
    if (!LoaderSearchDirectories(directories))
        return nullptr;
    bool allAbsolute = true;
    for (const std::string& directory : directories)
        allAbsolute = allAbsolute && directory.starts_with('/');
    if (allAbsolute)
        return ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    for (const std::string& directory : directories) {
        if (!directory.starts_with('/'))
            continue;
        std::string path = directory.ends_with('/') ? directory + file : directory + "/" + file;
        if (void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
            return handle;
    }
    return nullptr;
}

} // namespace

APIRET DosScanEnv(const char* name, const char** value)
{
    if (value)
        *value = nullptr;
    if (!name || !*name || !value)
        return ERROR_INVALID_PARAMETER;
    *value = std::getenv(name);
    return *value ? NO_ERROR : ERROR_ENVVAR_NOT_FOUND;
}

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
    void* handle = nullptr;
    for (const std::string& candidate : { "lib" + std::string(name) + ".so", "lib" + LowerCase(name) + ".so" }) {
        handle = OpenFromSearchPath(candidate);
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
