#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Whether the test command installed everything the tests use (it sets
// BRELVANITE_TEST_TOOLS=installed): a missing tool is then a fault of the machine, not a
// reason to skip.
bool TestToolsInstalled();

// Skips the running test when Available is false, saying What is missing; where the
// test command installed what the tests use, fails it instead.
#define SKIP_UNLESS_AVAILABLE(available, what)                                                                     \
    do {                                                                                                           \
        if (!(available)) {                                                                                        \
            if (TestToolsInstalled())                                                                              \
                FAIL() << what << ", though the test command installs it";                                         \
            GTEST_SKIP() << what;                                                                                  \
        }                                                                                                          \
    } while (false)

// A fresh directory under the system's temporary directory, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return FPath; }
    // Writes Contents to Name below the directory (creating folders) and answers the path.
    std::filesystem::path Write(const std::string& name, const std::string& contents) const;

private:
    std::filesystem::path FPath;
};

// Sets an environment variable for the life of the object and restores it after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value); // value nullptr unsets
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string FName;
    std::string FOld;
    bool FHadOld;
};

// Changes the current directory for the life of the object.
class ScopedCurrentDir {
public:
    explicit ScopedCurrentDir(const std::filesystem::path& dir);
    ~ScopedCurrentDir();
    ScopedCurrentDir(const ScopedCurrentDir&) = delete;
    ScopedCurrentDir& operator=(const ScopedCurrentDir&) = delete;

private:
    std::filesystem::path FOld;
};

// The folder the build keeps test artifacts in (screenshots and the like).
std::filesystem::path ArtifactDir();

// Bytes in hexadecimal, two capital digits a byte: a stored definition's block holds
// them so, and a failure shows bytes that are no text so.
template <class Bytes>
std::string Hex(const Bytes& bytes)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string hex;
    for (auto byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        hex += Digits[value >> 4];
        hex += Digits[value & 15];
    }
    return hex;
}

// A parameterised test's name from its row's description: letters and digits stay,
// anything else becomes "_", as test names allow.
inline std::string TestNameOf(std::string_view what)
{
    std::string name(what);
    for (char& ch : name)
        if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')))
            ch = '_';
    return name;
}
