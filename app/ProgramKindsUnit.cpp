/*
 * Keeps the profile keys and display names of the five program kinds, and moves their fifteen
 * values between the user profile and the working copy. ReadAllProgramSettings asks for all
 * fifteen keys in one call, then keeps each result in LoadedSettings and a bounded copy in
 * ProgramSettings. WriteAllProgramSettings compares the working copy with LoadedSettings and
 * writes only what differs. Because the write compares against LoadedSettings, a read has to come
 * before any write.
 */
#include "app/ProgramKindsUnit.h"

#include "support/ProfileAndListUnit.h"

#include <string_view>
#include <vector>

const BoundedString ProgramSettingsApplication("WPURLDEFAULTSETTINGS");

// The browser's keys carry no kind word; the desktop stored them that way first.
const std::array<TProgramKind, ProgramKindCount> ProgramKinds { {
    { 0, "DefaultBrowserExe", "DefaultWorkingDir", "DefaultParameters" },
    { 1, "DefaultMailExe", "DefaultMailWorkingDir", "DefaultMailParameters" },
    { 2, "DefaultNewsExe", "DefaultNewsWorkingDir", "DefaultNewsParameters" },
    { 3, "DefaultFTPExe", "DefaultFTPWorkingDir", "DefaultFTPParameters" },
    { 4, "DefaultIRCExe", "DefaultIRCWorkingDir", "DefaultIRCParameters" },
} };

std::array<BoundedString, ProgramKindCount> ProgramKindNames {
    "Web Browser", "Email", "Newsgroups", "FTP", "IRC",
};

std::array<TProgramSettings, ProgramKindCount> ProgramSettings;

BoundedString ReadExe(const TProgramKind& kind)
{
    return GetUserProfileString(ProgramSettingsApplication, kind.ExeKey, BoundedString());
}

BoundedString ReadWorkingDir(const TProgramKind& kind)
{
    return GetUserProfileString(ProgramSettingsApplication, kind.WorkingDirKey, BoundedString());
}

BoundedString ReadParameters(const TProgramKind& kind)
{
    return GetUserProfileString(ProgramSettingsApplication, kind.ParametersKey, BoundedString());
}

void WriteExe(const TProgramKind& kind, const BoundedString& value)
{
    SetUserProfileString(ProgramSettingsApplication, kind.ExeKey, value);
}

void WriteWorkingDir(const TProgramKind& kind, const BoundedString& value)
{
    SetUserProfileString(ProgramSettingsApplication, kind.WorkingDirKey, value);
}

void WriteParameters(const TProgramKind& kind, const BoundedString& value)
{
    SetUserProfileString(ProgramSettingsApplication, kind.ParametersKey, value);
}

namespace {

// The three values of a kind, in the order they are read and written.
struct TProgramField {
    BoundedString TProgramKind::*Key;
    BoundedString TProgramSettings::*Value;
    void (*Write)(const TProgramKind& kind, const BoundedString& value);
};

// The order matches the second index of LoadedSettings: 0 path, 1 working directory, 2 parameters.
const TProgramField ProgramFields[3] = {
    { &TProgramKind::ExeKey, &TProgramSettings::Path, WriteExe },
    { &TProgramKind::WorkingDirKey, &TProgramSettings::WorkingDirectory, WriteWorkingDir },
    { &TProgramKind::ParametersKey, &TProgramSettings::Parameters, WriteParameters },
};

} // namespace

std::array<std::array<TProfileValue, 3>, ProgramKindCount> LoadedSettings;

std::uint32_t ReadAllProgramSettings()
{
    // Filled kind by kind and field by field, the same nesting the copy loop below walks with
    // next, so kind 1's parameters sit at index 1 * 3 + 2 = 5 in both places.
    std::vector<TProfileValue> values;
    for (const TProgramKind& kind : ProgramKinds)
        for (const TProgramField& field : ProgramFields)
            values.push_back({ (kind.*field.Key).Data(), TProfileValueState::Unreadable, {} });
    // Each entry starts Unreadable with no bytes, and the loop below copies all fifteen whatever
    // error holds.
    std::uint32_t error = GetUserProfileValues(ProgramSettingsApplication, values);
    std::size_t next = 0;
    for (std::size_t kind = 0; kind < ProgramKinds.size(); ++kind)
        for (std::size_t field = 0; field < 3; ++field) {
            TProfileValue& loaded = LoadedSettings[kind][field];
            loaded = std::move(values[next++]);
            // The working copy may hold fewer bytes than LoadedSettings keeps.
            ProgramSettings[kind].*ProgramFields[field].Value = BoundedString(std::string_view(loaded.Bytes));
        }
    return error;
}

void WriteAllProgramSettings()
{
    for (std::size_t kind = 0; kind < ProgramKinds.size(); ++kind)
        for (std::size_t field = 0; field < 3; ++field) {
            const TProgramField& what = ProgramFields[field];
            const BoundedString& value = ProgramSettings[kind].*what.Value;
            TProfileValue& loaded = LoadedSettings[kind][field];
            // An equal value counts as unchanged, even when it was typed again.
            if (value != BoundedString(std::string_view(loaded.Bytes))) {
                what.Write(ProgramKinds[kind], value);
                // Taking the written value as the loaded one makes a second Apply with the same
                // value skip the write.
                loaded.State = TProfileValueState::Stored;
                loaded.Bytes = value.Str();
            } else if (loaded.State != TProfileValueState::Unreadable) {
                // Written back, it would undo what another program stored since loading
                // and turn a number or a text into a blob.
                AddUserProfileString(ProgramSettingsApplication, ProgramKinds[kind].*what.Key, BoundedString());
            }
        }
}
