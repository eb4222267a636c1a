#pragma once

#include "platform/core/BoundedString.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Files and paths with the OS/2 personality on Linux; docs/architecture.md states the
// rules. Both "\" and "/" separate directories, a leading "X:" goes through the drive
// table, and names match exactly first, otherwise without regard to case.

using APIRET = std::uint32_t;
using ULONG = std::uint32_t;

// Error codes of the control-program services that these calls answer.
constexpr APIRET NO_ERROR = 0;
constexpr APIRET ERROR_FILE_NOT_FOUND = 2;
constexpr APIRET ERROR_PATH_NOT_FOUND = 3;
constexpr APIRET ERROR_ACCESS_DENIED = 5;
constexpr APIRET ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr APIRET ERROR_INVALID_DRIVE = 15;
constexpr APIRET ERROR_NO_MORE_FILES = 18;
constexpr APIRET ERROR_INVALID_PARAMETER = 87;
constexpr APIRET ERROR_BUFFER_OVERFLOW = 111;
constexpr APIRET ERROR_INVALID_NAME = 123;
constexpr APIRET ERROR_ENVVAR_NOT_FOUND = 203;

// File attribute bits.
constexpr std::uint8_t faReadOnly = 0x01;
constexpr std::uint8_t faHidden = 0x02;
constexpr std::uint8_t faSysFile = 0x04;
constexpr std::uint8_t faVolumeID = 0x08;
constexpr std::uint8_t faDirectory = 0x10;
constexpr std::uint8_t faArchive = 0x20;
constexpr std::uint8_t faAnyFile = 0x3F;

// DosSearchPath control flags.
constexpr ULONG SEARCH_PATH = 0;
constexpr ULONG SEARCH_CUR_DIRECTORY = 1;
constexpr ULONG SEARCH_ENVIRONMENT = 2;
constexpr ULONG SEARCH_IGNORENETERRS = 4;

struct TSearchState;

// The platform's file-search record.
struct TSearchRec {
    // The open search, or none. FindFirst clears it before it asks the system.
    std::shared_ptr<TSearchState> Handle;
    std::uint8_t Attr = 0;
    std::int32_t Time = 0;
    std::int64_t Size = 0;
    BoundedString Name;
};

// Answers 0 and fills Rec with the first matching entry (in name order), otherwise
// the negated error code. "*" and "?" match in the last component.
int FindFirst(const BoundedString& path, std::uint32_t attr, TSearchRec& rec);
int FindNext(TSearchRec& rec);
void FindClose(TSearchRec& rec);

// True for any directory entry of that name, directories included.
bool FileExists(const BoundedString& path);
// Everything up to and including the last "\", "/" or ":"; empty when none occurs.
BoundedString ExtractFilePath(const BoundedString& path);
// The name after the last "\", "/" or ":".
BoundedString ExtractFileName(const BoundedString& path);

// Resolves a path of the system (drive letter, "\" separators, any case) to the host
// path it names. False when a drive letter is not in the drive table, or the text
// holds a NUL (which would name another file at the host's boundary).
bool ToHostPath(const BoundedString& path, std::string& hostPath);

// Bit 0 for A: up to bit 25 for Z:, from the drive table; Current is the drive of the
// current directory (0 when it lies on no drive of the table).
APIRET DosQueryCurrentDisk(ULONG* currentDisk, ULONG* logicalDrives);
// Flags as SEARCH_*; with SEARCH_ENVIRONMENT, PathOrVariable names an environment
// variable holding a ":"-separated list. The result is the directory followed by the
// name, NUL-terminated in Buffer.
APIRET DosSearchPath(ULONG flags, const char* pathOrVariable, const char* fileName, char* buffer,
    ULONG bufferLength);

// A file opened for reading only; where the host allows it, other programs are denied
// write access while it is open.
class TReadOnlyFile {
public:
    TReadOnlyFile();
    ~TReadOnlyFile();
    TReadOnlyFile(const TReadOnlyFile&) = delete;
    TReadOnlyFile& operator=(const TReadOnlyFile&) = delete;

    // False for a missing entry, a directory or a file that cannot be read.
    bool Open(const BoundedString& path);
    // Up to Size bytes; 0 at the end of the file or on an error.
    std::size_t Read(void* buffer, std::size_t size);
    void Close();
    bool IsOpen() const noexcept { return FHandle >= 0; }

private:
    int FHandle = -1;
};
