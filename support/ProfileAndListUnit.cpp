#include "support/ProfileAndListUnit.h"

#include "platform/core/FileSystem.h"
#include "platform/core/Process.h"
#include "platform/core/SysUtils.h"

namespace {

constexpr ULONG ProfileBufferSize = 256;
constexpr ULONG ModuleNameBufferSize = 261;

} // namespace

BoundedString GetUserProfileString(const BoundedString& application, const BoundedString& key,
    const BoundedString& defaultValue)
{
    char buffer[ProfileBufferSize];
    ULONG count = PrfQueryProfileString(HINI_USERPROFILE, application.Data(), key.Data(),
        defaultValue.Data(), buffer, ProfileBufferSize);
    // The service never reports more than it was given room for; the guard keeps the
    // copy below inside the buffer even if it did.
    if (count > ProfileBufferSize)
        count = ProfileBufferSize;
    if (count > 0 && buffer[count - 1] == '\0')
        --count;
    BoundedString result;
    result.Append(std::string_view(buffer, count));
    return result;
}

namespace {

// Called right after the failed write, on its thread: the id belongs to that call.
[[noreturn]] void RaiseWriteError(const BoundedString& application, const BoundedString& key)
{
    ERRORID error = WinGetLastError(0);
    BoundedString message("Error writing INI [");
    message += application;
    message += "/";
    message += key;
    message += "] rc = ";
    message += IntToHex(error, 8);
    throw Exception(message);
}

} // namespace

void SetUserProfileString(const BoundedString& application, const BoundedString& key,
    const BoundedString& value)
{
    if (PrfWriteProfileString(HINI_USERPROFILE, application.Data(), key.Data(), value.Data()) != TRUE)
        RaiseWriteError(application, key);
}

void AddUserProfileString(const BoundedString& application, const BoundedString& key,
    const BoundedString& value)
{
    if (PrfAddProfileString(HINI_USERPROFILE, application.Data(), key.Data(), value.Data()) != TRUE)
        RaiseWriteError(application, key);
}

std::uint32_t GetUserProfileValues(const BoundedString& application, std::vector<TProfileValue>& values)
{
    std::uint32_t error = PrfQueryProfileValues(HINI_USERPROFILE, application.Data(), values.data(),
        static_cast<ULONG>(values.size()));
    // The same text as GetUserProfileString reads: a value stored with its terminating
    // NUL, as a writer of C strings leaves it, has that one NUL dropped.
    for (TProfileValue& value : values)
        if (value.State == TProfileValueState::Stored)
            value.Bytes.resize(StoredText(value.Bytes).size());
    return error;
}

BoundedString GetApplicationFilename()
{
    TIB* threadBlock = nullptr;
    PIB* processBlock = nullptr;
    DosGetInfoBlocks(&threadBlock, &processBlock);
    // The answer code is not looked at; the service leaves the empty text on failure.
    char buffer[ModuleNameBufferSize] = {};
    DosQueryModuleName(processBlock->pib_hmte, ModuleNameBufferSize, buffer);
    buffer[ModuleNameBufferSize - 1] = '\0';
    return BoundedString(static_cast<const char*>(buffer));
}

BoundedString GetApplicationDir()
{
    return ExtractFilePath(GetApplicationFilename());
}

void ClearListAndObjects(TList& list)
{
    const int count = list.Count();
    for (int index = 0; index < count; ++index) {
        TObject* item = list.Items(index);
        if (item) {
            delete item;
            list.SetItems(index, nullptr);
        }
    }
}

void DestroyListAndObjects(TList*& list)
{
    if (!list)
        return;
    ClearListAndObjects(*list);
    delete list;
    list = nullptr;
}
