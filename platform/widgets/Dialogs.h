#pragma once

#include "platform/core/BoundedString.h"
#include "platform/core/Components.h"
#include "platform/widgets/Forms.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

// Choices of the file dialogs.
using TFileDialogOptions = unsigned;
enum : TFileDialogOptions {
    // Every mask of Filter also lists the files the host can run, since programs here
    // carry no extension of their own.
    ofExecutables = 1u << 0,
};

// What a file dialog shows when it is opened.
struct TFileDialogSetup {
    bool Save = false;
    BoundedString Title;
    BoundedString OkName;
    // Description and mask of each file type; a mask may hold several patterns
    // separated by ";".
    std::vector<std::pair<std::string, std::string>> Filters;
    // 0-based, within Filters (0 when there are none).
    int FilterIndex = 0;
    // The host directory the dialog opens in; empty for the current directory.
    std::string Directory;
    // The name put into the name field; empty when FileName named a pattern.
    std::string FileName;
    TFileDialogOptions Options = 0;
};

// Whether a file of that name (and executable or not) is listed under the mask.
bool FileDialogMaskMatches(std::string_view fileName, bool executable, std::string_view mask,
    TFileDialogOptions options);

// The system's file dialog. Filter is "description|mask|description|mask..."; FileName
// gives the start directory and name and receives the chosen file. DefaultExt is
// appended (after a ".") only to a chosen name that has no extension and names no
// existing file, so a chosen existing file always comes back unchanged.
class TSystemFileDialog : public TComponent {
public:
    using TComponent::TComponent;

    // The text of the OK button and the title; the texts walk stores them directly.
    BoundedString OkName;
    BoundedString Title;

    const BoundedString& Filter() const noexcept { return FFilter; }
    void SetFilter(const BoundedString& filter) { FFilter = filter; }
    // 1-based, as the platform counts file types.
    int FilterIndex() const noexcept { return FFilterIndex; }
    void SetFilterIndex(int index) { FFilterIndex = index; }
    const BoundedString& FileName() const noexcept { return FFileName; }
    void SetFileName(const BoundedString& fileName) { FFileName = fileName; }
    const BoundedString& InitialDir() const noexcept { return FInitialDir; }
    void SetInitialDir(const BoundedString& dir) { FInitialDir = dir; }
    const BoundedString& DefaultExt() const noexcept { return FDefaultExt; }
    void SetDefaultExt(const BoundedString& ext) { FDefaultExt = ext; }
    TFileDialogOptions Options() const noexcept { return FOptions; }
    void SetOptions(TFileDialogOptions options) { FOptions = options; }

    // Shows the dialog; True when a file was chosen, which FileName then holds.
    bool Execute();

    // Built from the properties, as Execute shows it.
    TFileDialogSetup Setup() const;

protected:
    virtual bool IsSave() const { return false; }

private:
    BoundedString FFilter;
    int FFilterIndex = 1;
    BoundedString FFileName;
    BoundedString FInitialDir;
    BoundedString FDefaultExt;
    TFileDialogOptions FOptions = 0;
};

// The dialog for choosing a file to open: the file must exist.
class TSystemOpenDialog : public TSystemFileDialog {
public:
    using TSystemFileDialog::TSystemFileDialog;
};

// The dialog for choosing a file name to save to.
class TSystemSaveDialog : public TSystemFileDialog {
public:
    using TSystemFileDialog::TSystemFileDialog;

protected:
    bool IsSave() const override { return true; }
};

class TLabel;
class TEdit;
class TListBox;
class TBitBtn;

// The dialog for choosing a directory: a form of its own, built from its stored
// definition (ChangeDirDialog.def), with a label, an entry field for the path, the list
// of the directories in it, and OK and Cancel buttons; its controls are its own
// components. It is centred on the screen when shown.
class TChangeDirDialog : public TDialog {
public:
    explicit TChangeDirDialog(TComponent* owner);
    ~TChangeDirDialog() override;

    void SetupDefaults() override;

    // The caption of the OK button.
    const BoundedString& OkName() const noexcept { return FOkName; }
    void SetOkName(const BoundedString& okName);
    const BoundedString& Directory() const noexcept { return FDirectory; }
    void SetDirectory(const BoundedString& directory) { FDirectory = directory; }

    // Shows the dialog modally, starting at Directory; True with OK, and Directory
    // then holds the path in the entry field.
    bool Execute();

    TLabel* DirectoryLabel() const noexcept { return FDirectoryLabel; }
    TEdit* DirectoryEdit() const noexcept { return FDirectoryEdit; }
    TListBox* DirectoryList() const noexcept { return FDirectoryList; }
    TBitBtn* OKButton() const noexcept { return FOKButton; }
    TBitBtn* CancelButton() const noexcept { return FCancelButton; }

    // Fills the list with the directories inside the entry field's path: ".." first
    // when it has a parent, then the others in name order.
    void FillDirectoryList();
    // Goes into the directory of list row Index.
    void EnterDirectory(int index);

    // Published for the dialog's own definition: a confirmed row is entered.
    void DirectoryListOnItemSelect(TObject* sender, int index);

private:
    BoundedString FOkName;
    BoundedString FDirectory;
    TLabel* FDirectoryLabel = nullptr;
    TEdit* FDirectoryEdit = nullptr;
    TListBox* FDirectoryList = nullptr;
    TBitBtn* FOKButton = nullptr;
    TBitBtn* FCancelButton = nullptr;
};
