/*
 * Shared test helpers: a uniquely named temporary directory that is deleted with its object,
 * scoped changes to an environment variable and to the current directory that their destructors
 * undo, the folder for artifacts, and whether the test command installed its tools. Each scoped
 * type records the old state in its constructor and puts it back in its destructor.
 */
#include "TestSupport.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

TempDir::TempDir()
{
    // The counter is shared by every TempDir in the process, and together with the random number
    // it keeps names apart; create_directory answers false when the name already exists, so the
    // loop tries again with a new name until one is created.
    static std::atomic<unsigned> counter { 0 };
    std::random_device rd;
    for (;;) {
        fs::path candidate = fs::temp_directory_path()
            / ("brelvanite-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
        if (fs::create_directory(candidate)) {
            FPath = candidate;
            break;
        }
    }
}

TempDir::~TempDir()
{
    // Every cleanup step takes the error code, so a failure is ignored rather than thrown from the
    // destructor.
    std::error_code ec;
    // Tests may leave read-only parts behind; make them writable again first.
    for (auto it = fs::recursive_directory_iterator(FPath, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::permissions(FPath, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(FPath, ec);
}

fs::path TempDir::Write(const std::string& name, const std::string& contents) const
{
    fs::path path = FPath / name;
    // Name may hold folders, such as "a/b.txt", and they are created first; the stream's success
    // is not checked.
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << contents;
    return path;
}

ScopedEnv::ScopedEnv(const char* name, const char* value)
    : FName(name)
{
    // The old value is copied into a string before setenv can replace it, and FHadOld tells an
    // unset variable from one set to an empty value.
    const char* old = std::getenv(name);
    FHadOld = old != nullptr;
    if (old)
        FOld = old;
    if (value)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}

ScopedEnv::~ScopedEnv()
{
    if (FHadOld)
        ::setenv(FName.c_str(), FOld.c_str(), 1);
    else
        ::unsetenv(FName.c_str());
}

ScopedCurrentDir::ScopedCurrentDir(const fs::path& dir)
    : FOld(fs::current_path())
{
    // This throws if the directory cannot be entered, and then there is no object to restore
    // anything.
    fs::current_path(dir);
}

ScopedCurrentDir::~ScopedCurrentDir()
{
    std::error_code ec;
    // The error code form keeps the destructor from throwing, for example when the old directory
    // is gone.
    fs::current_path(FOld, ec);
}

fs::path ArtifactDir()
{
    const char* dir = std::getenv("BRELVANITE_ARTIFACTS");
    // Beside the test program, not in the current directory, which many tests change.
    fs::path path = dir ? fs::path(dir) : fs::canonical("/proc/self/exe").parent_path() / "artifacts";
    fs::create_directories(path);
    return path;
}

bool TestToolsInstalled()
{
    const char* tools = std::getenv("BRELVANITE_TEST_TOOLS");
    // Only the exact value "installed" counts; an unset variable or any other value answers false.
    return tools && std::string_view(tools) == "installed";
}
