#pragma once

#include "platform/core/BoundedString.h"
#include "platform/widgets/Forms.h"

#include <cstdint>

class TEdit;
class TButton;
class TLabel;
class TMultiColumnListBox;
class TSystemOpenDialog;
class TChangeDirDialog;
class TLanguageFile;

// The program's one window: the list of the five program kinds, the three edits of the
// selected kind and the commands. It is built by the form reader from its stored
// definition (MainForm.def); the reader creates the components and binds their events
// to the published handlers below.
class TMainForm : public TForm {
public:
    explicit TMainForm(TComponent* owner);

    // The components, found by their names in the definition.
    TEdit* PathEdit = nullptr;
    TButton* BrowsePathButton = nullptr;
    TButton* SelectDirectoryButton = nullptr;
    TEdit* WorkingDirectoryEdit = nullptr;
    TMultiColumnListBox* ItemsListbox = nullptr;
    TButton* ApplyButton = nullptr;
    TButton* CloseButton = nullptr;
    TLabel* PathLabel = nullptr;
    TLabel* WorkingDirectoryLabel = nullptr;
    TSystemOpenDialog* OpenDialog = nullptr;
    TChangeDirDialog* ChangeDirDialog = nullptr;
    TButton* RestoreButton = nullptr;
    TEdit* ParametersEdit = nullptr;
    TLabel* ParametersLabel = nullptr;
    TLabel* VersionLabel = nullptr;

    // The window's language texts, filled by OnLanguageEvent.
    BoundedString LNGWEBBROWSER;
    BoundedString LNGEMAIL;
    BoundedString LNGNEWSGROUPS;
    BoundedString LNGFTP;
    BoundedString LNGIRC;
    BoundedString LNGDISCARDCHANGES;
    BoundedString LNGEXITANDDISCARDCHANGES;
    BoundedString LNGFILEDOESNOTEXIST;
    BoundedString LNGPROGRAMNOTFOUNDINPATH;
    BoundedString LNGDIRECTORYDOESNOTEXIST;
    BoundedString LNGSAVEANYWAY;

    // Reads the fifteen values into the working copy and rebuilds the list; row 0 ends
    // up selected and the window unchanged.
    void LoadSettings();
    // The kind of the selected row.
    std::uint32_t GetSelectedKind() const;
    // Takes the three edits into the working copy of Kind and rewrites Kind's row.
    void StoreEdits(std::uint32_t kind);

    // Published handlers, bound by name from the definition.
    void ParametersEditOnChange(TObject* sender);
    void RestoreButtonOnClick(TObject* sender);
    void MainFormOnCloseQuery(TObject* sender, bool& canClose);
    void WorkingDirectoryEditOnChange(TObject* sender);
    void ApplyButtonOnClick(TObject* sender);
    void SelectDirectoryButtonOnClick(TObject* sender);
    void BrowsePathButtonOnClick(TObject* sender);
    void PathEditOnChange(TObject* sender);
    void ItemsListboxOnItemFocus(TObject* sender, int index);
    void MainFormOnCreate(TObject* sender);

    // The language callback, registered by MainFormOnCreate.
    void OnLanguageEvent(TLanguageFile* language, bool apply);

    // Read-only views of the state, for whoever needs to tell what the window holds.
    std::uint32_t CurrentKind() const noexcept { return FCurrentKind; }
    bool HaveCurrentKind() const noexcept { return FHaveCurrentKind; }
    bool Loading() const noexcept { return FLoading; }
    bool Modified() const noexcept { return FModified; }

private:
    void FindComponentFields();
    // Fills the three edits from Kind's working copy without marking anything changed,
    // and makes Kind the current kind.
    void FillEdits(std::uint32_t kind);
    // Reads the fifteen values again and shows them, keeping the selected row.
    void ShowStoredSettings();

    std::uint32_t FCurrentKind = 0;
    bool FHaveCurrentKind = false;
    bool FLoading = false;
    bool FModified = false;
};

// The main window while it exists.
extern TMainForm* MainForm;

// The version text the window shows.
inline constexpr const char* MainFormVersion = "V1.2.0";
// The base name of the program's language files.
inline constexpr const char* LanguageBaseName = "brelvan";
// The file name of the stored definition among the embedded ones.
inline constexpr const char* MainFormDefinitionFile = "MainForm.def";

// Makes the stored definition known to the form reader, under the class TMainForm.
void RegisterMainFormDefinition();

// Fits a window of the given outer size into the screen and centres it: the size is
// first cut to the screen's, then Left and Bottom take half the space left (truncated).
struct TWindowPlacement {
    int Left;
    int Bottom;
    int Width;
    int Height;
};
TWindowPlacement FitAndCentre(int width, int height, int screenWidth, int screenHeight);

// The unit's initialisation: the classes the stored definition names, and the
// published handlers of TMainForm.
void MainFormUnitInitialization();
