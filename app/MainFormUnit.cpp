#include "app/MainFormUnit.h"

#include "app/ProgramKindsUnit.h"
#include "controls/MultiColumnListBox.h"
#include "dialogs/MessageDialogsUnit.h"
#include "language/RVKLanguageUnit.h"
#include "language/RVKLanguageUnitComponents.h"
#include "platform/core/FileSystem.h"
#include "platform/core/FormReader.h"
#include "platform/core/SysUtils.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/Labels.h"
#include "resources/ProgramIconResource.h"
#include "support/FontAndPointerUnit.h"
#include "support/PathUnit.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

TMainForm* MainForm = nullptr;

namespace {

// A list row carries its kind index in its object slot.
TObject* KindObject(std::uint32_t kind) { return reinterpret_cast<TObject*>(static_cast<std::uintptr_t>(kind)); }
std::uint32_t KindOf(const TObject* object)
{
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(object));
}

// A row is split into columns at TAB, and a column that begins with character 11 is
// taken for an image index; a stored value or a language text may hold either. The row
// therefore shows every control character of the name and the path (C0, DEL and C1) as
// a blank, so that no text can become the row's markup. Only what is shown (the row,
// and the value in Apply's questions): the working copy keeps every byte.
BoundedString ShownInRow(const BoundedString& text)
{
    BoundedString shown;
    for (std::size_t i = 0; i < text.Length(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // A C1 character is the two bytes C2 80 to C2 9F in UTF-8.
        const bool c1 = byte == 0xC2 && i + 1 < text.Length() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80;
        if (c1)
            ++i;
        shown += (byte < 0x20 || byte == 0x7F || c1) ? ' ' : static_cast<char>(byte);
    }
    return shown;
}

BoundedString RowText(std::uint32_t kind, const BoundedString& path)
{
    return ShownInRow(ProgramKindNames[kind]) + '\t' + ShownInRow(path);
}

// The working copy's form of a value as the last loading found it; Field counts path,
// working directory, parameters.
BoundedString LoadedValue(std::uint32_t kind, std::size_t field)
{
    return BoundedString(std::string_view(LoadedSettings[kind][field].Bytes));
}

// Rewrites the row of Kind, wherever it stands in the list, to show Path.
void ShowRow(TStrings& items, std::uint32_t kind, const BoundedString& path)
{
    const BoundedString row = RowText(kind, path);
    for (int i = 0; i < items.Count(); ++i)
        if (KindOf(items.Objects(i)) == kind)
            items.SetStrings(i, row.View());
}

// Said once for all fifteen values, so that empty edits are not taken for stored empty
// values.
void ReportReadError(std::uint32_t error)
{
    if (error == 0)
        return;
    const BoundedString message = BoundedString("Error reading INI [") + ProgramSettingsApplication + "] rc = "
        + IntToHex(error, 8)
        + "\r\nThe values that could not be read are shown empty. Apply leaves them as they are stored"
          " unless you change them.";
    HandleEventException(std::make_exception_ptr(Exception(message)));
}

// First line, the value, and the closing question, one per line; cut at 255 like
// every text, so a very long value loses the last line. The value is shown as its row
// shows it: the message box takes its text up to the first NUL, and a line break inside
// the value would split its line.
BoundedString SaveAnywayQuestion(const BoundedString& firstLine, const BoundedString& value,
    const BoundedString& saveAnyway)
{
    return firstLine + "\r\n" + ShownInRow(value) + "\r\n" + saveAnyway;
}

struct TLanguageText {
    BoundedString TMainForm::*Field;
    const char* Name;
    const char* Default;
};

const TLanguageText LanguageTexts[] = {
    { &TMainForm::LNGWEBBROWSER, "ProgramWebBrowser", "Web Browser" },
    { &TMainForm::LNGEMAIL, "ProgramEmail", "Email" },
    { &TMainForm::LNGNEWSGROUPS, "ProgramNewsgroups", "Newsgroups" },
    { &TMainForm::LNGFTP, "ProgramFTP", "FTP" },
    { &TMainForm::LNGIRC, "ProgramIRC", "IRC" },
    { &TMainForm::LNGDISCARDCHANGES, "DiscardChanges", "Discard changes?" },
    { &TMainForm::LNGEXITANDDISCARDCHANGES, "ExitAndDiscardChanges", "Exit and discard changes?" },
    { &TMainForm::LNGFILEDOESNOTEXIST, "FileDoesNotExist", "File does not exist: " },
    { &TMainForm::LNGPROGRAMNOTFOUNDINPATH, "ProgramNotFoundInPath", "Program not found in path: " },
    { &TMainForm::LNGDIRECTORYDOESNOTEXIST, "DirectoryDoesNotExist", "Directory does not exist: " },
    { &TMainForm::LNGSAVEANYWAY, "SaveAnyway", "Save anyway?" },
};

void Require(const void* field, const char* name)
{
    if (!field)
        throw Exception(BoundedString("The main window's definition lacks ") + name);
}

template <class T>
void FindField(TMainForm& form, T*& field, const char* name)
{
    field = dynamic_cast<T*>(form.FindComponent(name));
    Require(field, name);
}

} // namespace

TMainForm::TMainForm(TComponent* owner)
    : TForm(owner)
{
}

void TMainForm::FindComponentFields()
{
    FindField(*this, PathEdit, "PathEdit");
    FindField(*this, BrowsePathButton, "BrowsePathButton");
    FindField(*this, SelectDirectoryButton, "SelectDirectoryButton");
    FindField(*this, WorkingDirectoryEdit, "WorkingDirectoryEdit");
    ItemsListbox = dynamic_cast<TMultiColumnListBox*>(FindComponent("ItemsListbox"));
    Require(ItemsListbox, "ItemsListbox");
    FindField(*this, ApplyButton, "ApplyButton");
    FindField(*this, CloseButton, "CloseButton");
    FindField(*this, PathLabel, "PathLabel");
    FindField(*this, WorkingDirectoryLabel, "WorkingDirectoryLabel");
    FindField(*this, OpenDialog, "OpenDialog");
    FindField(*this, ChangeDirDialog, "ChangeDirDialog");
    FindField(*this, RestoreButton, "RestoreButton");
    FindField(*this, ParametersEdit, "ParametersEdit");
    FindField(*this, ParametersLabel, "ParametersLabel");
    FindField(*this, VersionLabel, "VersionLabel");
}

void TMainForm::LoadSettings()
{
    TStrings& items = ItemsListbox->Items();
    items.Clear();
    const std::uint32_t readError = ReadAllProgramSettings();
    for (std::uint32_t kind = 0; kind < ProgramKindCount; ++kind)
        items.AddObject(RowText(kind, ProgramSettings[kind].Path).View(), KindObject(ProgramKinds[kind].Kind));
    // What the edits held belongs to the loading before; it is dropped, not stored.
    FHaveCurrentKind = false;
    FLoading = false;
    FModified = false;
    ItemsListbox->SetItemIndex(0);
    ReportReadError(readError);
}

void TMainForm::ShowStoredSettings()
{
    const std::uint32_t readError = ReadAllProgramSettings();
    for (std::uint32_t kind = 0; kind < ProgramKindCount; ++kind)
        ShowRow(ItemsListbox->Items(), kind, ProgramSettings[kind].Path);
    FillEdits(GetSelectedKind());
    ReportReadError(readError);
}

std::uint32_t TMainForm::GetSelectedKind() const
{
    int index = ItemsListbox->ItemIndex();
    assert(index >= 0 && "the list keeps a row selected once loaded");
    return KindOf(ItemsListbox->Items().Objects(index));
}

void TMainForm::StoreEdits(std::uint32_t kind)
{
    TProgramSettings& settings = ProgramSettings[kind];
    // An edit that shows what the loaded value shows gives back the loaded value,
    // whatever was typed in between and however often the user left the row: the edit
    // cannot show every byte (what is not UTF-8, what lies beyond the edit's limit), and
    // a typo typed and taken back must leave the value as it was loaded, not as the
    // keystroke before stored it.
    auto take = [kind](BoundedString& value, const TEdit* edit, std::size_t field) {
        const BoundedString text = edit->Text();
        const BoundedString loaded = LoadedValue(kind, field);
        value = text == edit->TextShownFor(loaded) ? loaded : text;
    };
    take(settings.Path, PathEdit, 0);
    take(settings.WorkingDirectory, WorkingDirectoryEdit, 1);
    take(settings.Parameters, ParametersEdit, 2);
    ShowRow(ItemsListbox->Items(), kind, PathEdit->Text());
}

void TMainForm::FillEdits(std::uint32_t kind)
{
    FLoading = true;
    const TProgramSettings& settings = ProgramSettings[kind];
    PathEdit->SetText(settings.Path);
    WorkingDirectoryEdit->SetText(settings.WorkingDirectory);
    ParametersEdit->SetText(settings.Parameters);
    FLoading = false;
    FCurrentKind = kind;
    FHaveCurrentKind = true;
}

void TMainForm::ItemsListboxOnItemFocus(TObject*, int)
{
    // Emptying the list reports that no row is selected; there is nothing to show then.
    if (ItemsListbox->ItemIndex() < 0)
        return;
    if (FHaveCurrentKind)
        StoreEdits(FCurrentKind);
    FillEdits(GetSelectedKind());
}

void TMainForm::PathEditOnChange(TObject*)
{
    if (FLoading)
        return;
    StoreEdits(GetSelectedKind());
    FModified = true;
}

// The working directory and the parameters reach the working copy at the next
// StoreEdits; only the path column of the row has to follow every keystroke.
void TMainForm::WorkingDirectoryEditOnChange(TObject*)
{
    if (!FLoading)
        FModified = true;
}

void TMainForm::ParametersEditOnChange(TObject*)
{
    if (!FLoading)
        FModified = true;
}

void TMainForm::RestoreButtonOnClick(TObject*) { LoadSettings(); }

void TMainForm::MainFormOnCloseQuery(TObject*, bool& canClose)
{
    if (FModified && !ConfirmOKCancel(LNGDISCARDCHANGES, LNGEXITANDDISCARDCHANGES))
        canClose = false;
}

void TMainForm::ApplyButtonOnClick(TObject*)
{
    StoreEdits(GetSelectedKind());
    for (std::uint32_t kind = 0; kind < ProgramKindCount; ++kind) {
        const BoundedString path = ProgramSettings[kind].Path;
        const BoundedString workingDirectory = ProgramSettings[kind].WorkingDirectory;
        const BoundedString title = ProgramKindNames[kind];
        if (Trim(path).Empty())
            continue;
        // A path with a directory or drive part names one file; a bare name is what the
        // desktop will look up along PATH when it starts the program.
        if (!ExtractFilePath(path).Empty()) {
            if (!FileExists(path) && !ConfirmOKCancel(title, SaveAnywayQuestion(LNGFILEDOESNOTEXIST, path, LNGSAVEANYWAY)))
                return;
        } else {
            BoundedString found;
            if (!SearchEnvironmentPath("PATH", path, found)
                && !ConfirmOKCancel(title, SaveAnywayQuestion(LNGPROGRAMNOTFOUNDINPATH, path, LNGSAVEANYWAY)))
                return;
        }
        if (!DirectoryExists(workingDirectory)
            && !ConfirmOKCancel(title, SaveAnywayQuestion(LNGDIRECTORYDOESNOTEXIST, workingDirectory, LNGSAVEANYWAY)))
            return;
    }
    WriteAllProgramSettings();
    FModified = false;
    // What the user did not change was left in the profile as it is now, which may be
    // newer than what the window loaded; the window shows what is stored.
    ShowStoredSettings();
}

void TMainForm::BrowsePathButtonOnClick(TObject*)
{
    // The dialog lists the programs of the directory the current path points into;
    // it takes the pattern only as a start and hands back the chosen file unchanged.
    OpenDialog->SetFileName(ExtractFilePath(PathEdit->Text()) + "*.exe");
    if (OpenDialog->Execute())
        PathEdit->SetText(OpenDialog->FileName());
}

void TMainForm::SelectDirectoryButtonOnClick(TObject*)
{
    ChangeDirDialog->SetDirectory(WorkingDirectoryEdit->Text());
    if (ChangeDirDialog->Execute())
        WorkingDirectoryEdit->SetText(ChangeDirDialog->Directory());
}

void TMainForm::MainFormOnCreate(TObject*)
{
    FindComponentFields();
    SetFont(GetDefaultDialogFont());
    FrameIconId = ProgramIconId;
    RegisterLanguageMethod([this](TLanguageFile* language, bool apply) { OnLanguageEvent(language, apply); });
    // Set before the language is loaded, so that a language text for the label wins.
    VersionLabel->SetCaption(MainFormVersion);
    LoadDefaultLanguage(LanguageBaseName);
    LoadSettings();
    const TWindowPlacement place = FitAndCentre(Width(), Height(), Screen().Width(), Screen().Height());
    SetWidth(place.Width);
    SetHeight(place.Height);
    SetLeft(place.Left);
    SetBottom(place.Bottom);
}

void TMainForm::OnLanguageEvent(TLanguageFile* language, bool apply)
{
    if (language)
        LoadComponentLanguage(*language, this, apply);
    for (const TLanguageText& text : LanguageTexts)
        LoadString(language, apply, this->*text.Field, text.Name, text.Default);
    ProgramKindNames[0] = LNGWEBBROWSER;
    ProgramKindNames[1] = LNGEMAIL;
    ProgramKindNames[2] = LNGNEWSGROUPS;
    ProgramKindNames[3] = LNGFTP;
    ProgramKindNames[4] = LNGIRC;
}

TWindowPlacement FitAndCentre(int width, int height, int screenWidth, int screenHeight)
{
    TWindowPlacement place { 0, 0, width, height };
    if (place.Width > screenWidth)
        place.Width = screenWidth;
    if (place.Height > screenHeight)
        place.Height = screenHeight;
    // Integer division truncates, as the placement always has: an odd difference puts
    // the window one pixel nearer the left or bottom edge.
    place.Left = (screenWidth - place.Width) / 2;
    place.Bottom = (screenHeight - place.Height) / 2;
    return place;
}

void RegisterMainFormDefinition()
{
    const TEmbeddedDefinition* definition = FindEmbeddedDefinition(MainFormDefinitionFile);
    if (!definition)
        throw Exception("The definition of TMainForm is missing");
    RegisterFormDefinition("TMainForm", definition->FileName, std::string_view(definition->Text, definition->Length));
}

namespace {

void RegisterMainFormMethods()
{
    RegisterPublishedMethod<TMainForm>("ParametersEditOnChange", &TMainForm::ParametersEditOnChange);
    RegisterPublishedMethod<TMainForm>("RestoreButtonOnClick", &TMainForm::RestoreButtonOnClick);
    RegisterPublishedMethod<TMainForm>("MainFormOnCloseQuery", &TMainForm::MainFormOnCloseQuery);
    RegisterPublishedMethod<TMainForm>("WorkingDirectoryEditOnChange", &TMainForm::WorkingDirectoryEditOnChange);
    RegisterPublishedMethod<TMainForm>("ApplyButtonOnClick", &TMainForm::ApplyButtonOnClick);
    RegisterPublishedMethod<TMainForm>("SelectDirectoryButtonOnClick", &TMainForm::SelectDirectoryButtonOnClick);
    RegisterPublishedMethod<TMainForm>("BrowsePathButtonOnClick", &TMainForm::BrowsePathButtonOnClick);
    RegisterPublishedMethod<TMainForm>("PathEditOnChange", &TMainForm::PathEditOnChange);
    RegisterPublishedMethod<TMainForm>("ItemsListboxOnItemFocus", &TMainForm::ItemsListboxOnItemFocus);
    RegisterPublishedMethod<TMainForm>("MainFormOnCreate", &TMainForm::MainFormOnCreate);
}

} // namespace

void MainFormUnitInitialization()
{
    RegisterClasses<TMainForm, TEdit, TButton, TMultiColumnListBox, TLabel, TSystemOpenDialog, TChangeDirDialog>();
    RegisterMainFormMethods();
}
