#include "app/ProgramKindsUnit.h"

#include "support/ProfileAndListUnit.h"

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

void ReadProgramSettings(int kind)
{
    TProgramSettings& settings = ProgramSettings[static_cast<std::size_t>(kind)];
    const TProgramKind& row = ProgramKinds[static_cast<std::size_t>(kind)];
    settings.Path = ReadExe(row);
    settings.WorkingDirectory = ReadWorkingDir(row);
    settings.Parameters = ReadParameters(row);
}

void ReadAllProgramSettings()
{
    for (int kind = 0; kind < ProgramKindCount; ++kind)
        ReadProgramSettings(kind);
}

void WriteAllProgramSettings()
{
    for (std::size_t kind = 0; kind < ProgramKinds.size(); ++kind) {
        WriteExe(ProgramKinds[kind], ProgramSettings[kind].Path);
        WriteWorkingDir(ProgramKinds[kind], ProgramSettings[kind].WorkingDirectory);
        WriteParameters(ProgramKinds[kind], ProgramSettings[kind].Parameters);
    }
}
