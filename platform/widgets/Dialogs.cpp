#include "platform/widgets/Dialogs.h"

#include "platform/core/FileSystem.h"
#include "platform/core/FormReader.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/CaptionTextPrivate.h"
#include "platform/widgets/ControlsPrivate.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/FormsPrivate.h"
#include "platform/widgets/Labels.h"
#include "platform/widgets/StdCtrls.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QTreeView>

#include <fnmatch.h>

#include <algorithm>

namespace {

std::vector<std::string> SplitMask(std::string_view mask)
{
    std::vector<std::string> patterns;
    std::size_t start = 0;
    while (start <= mask.size()) {
        std::size_t end = mask.find(';', start);
        if (end == std::string_view::npos)
            end = mask.size();
        std::string pattern(mask.substr(start, end - start));
        pattern.erase(0, pattern.find_first_not_of(' '));
        pattern.erase(pattern.find_last_not_of(' ') + 1);
        if (!pattern.empty())
            patterns.push_back(pattern);
        start = end + 1;
    }
    return patterns;
}

bool HasWildcard(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

// The extension is what follows the last "." of the name part, a leading dot aside.
bool HasExtension(std::string_view name)
{
    std::size_t slash = name.find_last_of("/\\:");
    std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
    std::size_t dot = base.rfind('.');
    return dot != std::string_view::npos && dot > 0 && dot + 1 < base.size();
}

// Lists what the file-type choice asks for, and the executables too when the dialog
// is told to: the toolkit's own name filter knows no such thing.
class TFileTypeProxy : public QSortFilterProxyModel {
public:
    TFileTypeProxy(TFileDialogOptions options, QObject* parent)
        : QSortFilterProxyModel(parent)
        , FOptions(options)
    {
    }

    void SetMask(std::string mask)
    {
        FMask = std::move(mask);
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        auto* model = qobject_cast<QFileSystemModel*>(sourceModel());
        if (!model)
            return true;
        QModelIndex index = model->index(row, 0, parent);
        QFileInfo info = model->fileInfo(index);
        if (info.isDir())
            return true;
        return FileDialogMaskMatches(FromQString(info.fileName()), info.isExecutable(), FMask, FOptions);
    }

private:
    TFileDialogOptions FOptions;
    std::string FMask = "*";
};

// The toolkit sizes the columns of its detail view for short English texts, so a size
// such as "519.0 KiB", most file types and most translated headers showed cut. Every
// column after the name's is widened to show its header and, once a directory is
// listed, the rows listed. Answers how many pixels the view then lacks to show them all.
int WidenFileColumns(QTreeView& view, bool listed)
{
    QHeaderView* header = view.header();
    int last = -1;
    for (int i = 0; i < header->count(); ++i)
        if (!header->isSectionHidden(header->logicalIndex(i)))
            last = header->logicalIndex(i);
    int needed = 0;
    for (int i = 0; i < header->count(); ++i) {
        int column = header->logicalIndex(i);
        if (header->isSectionHidden(column))
            continue;
        int wanted = header->sectionSize(column);
        if (i > 0)
            wanted = std::max(header->sectionSizeHint(column),
                listed ? static_cast<QAbstractItemView&>(view).sizeHintForColumn(column) : 0);
        // A last column that stretches over what is left needs only its own width.
        bool stretches = column == last && header->stretchLastSection();
        if (!stretches && wanted > header->sectionSize(column))
            header->resizeSection(column, wanted);
        needed += stretches ? wanted : header->sectionSize(column);
    }
    return needed - view.viewport()->width();
}

// The dialog's width once the view has Missing pixels more, within the screen.
int WidthWithColumns(const QFileDialog& dialog, int missing)
{
    QScreen* screen = dialog.screen();
    int width = dialog.width() + missing;
    return screen ? std::min(width, screen->availableGeometry().width()) : width;
}

// Once a directory is listed, the dialog grows about its centre (within the screen) so
// that every column shows.
void FitFileColumns(QFileDialog& dialog)
{
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    int missing = view ? WidenFileColumns(*view, true) : 0;
    QScreen* screen = dialog.screen();
    if (missing <= 0 || !screen)
        return;
    QRect available = screen->availableGeometry();
    QRect frame = dialog.geometry();
    int width = WidthWithColumns(dialog, missing);
    int left = std::clamp(frame.left() - (width - frame.width()) / 2, available.left(), available.right() + 1 - width);
    dialog.setGeometry(left, frame.top(), width, frame.height());
}

// The toolkit opens its window narrower than its own columns, which left the last header
// cut until a directory had been listed and the window then widened. The columns are
// fitted once more as the window is about to be shown, its layout done, so that it opens
// at the width its headers need. Only the size is set: a dialog that has been moved is
// no longer centred by the toolkit.
class TFitColumnsOnShow : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<QFileDialog*>(watched);
        if (event->type() != QEvent::Show || !dialog)
            return false;
        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        int missing = view ? WidenFileColumns(*view, false) : 0;
        if (missing > 0)
            dialog->resize(WidthWithColumns(*dialog, missing), dialog->height());
        return false;
    }
};

// The toolkit names its accept button "Open" while a directory is picked (pressing it
// then enters the directory), and keeps that name when a file is clicked after it. What
// is picked changes through the name field or the views' selection, and their notices
// reach this after the toolkit's own handlers, so the name is put back there.
void KeepAcceptName(QFileDialog& dialog, const QString& name)
{
    auto* box = dialog.findChild<QDialogButtonBox*>();
    if (!box)
        return;
    QPushButton* button
        = box->button(dialog.acceptMode() == QFileDialog::AcceptOpen ? QDialogButtonBox::Open : QDialogButtonBox::Save);
    if (!button)
        return;
    auto restore = [button, name] {
        if (button->text() != name)
            button->setText(name);
    };
    if (auto* nameEdit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        QObject::connect(nameEdit, &QLineEdit::textChanged, button, restore);
    if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView")); view && view->selectionModel())
        QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, button, restore);
}

bool RunQtFileDialog(const TFileDialogSetup& setup, std::string& chosen)
{
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(setup.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(setup.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setWindowTitle(ToQString(setup.Title.View()));
    if (!setup.OkName.Empty())
        dialog.setLabelText(QFileDialog::Accept, MnemonicToQt(setup.OkName.View()));
    auto* proxy = new TFileTypeProxy(setup.Options, &dialog);
    dialog.setProxyModel(proxy);
    QStringList filters;
    for (const auto& [description, mask] : setup.Filters)
        filters << ToQString(description);
    // The descriptions are shown as they stand; the masks are applied by the proxy, so
    // the toolkit's own model must let every name through.
    auto applyFilter = [&dialog, proxy, &setup](const QString& description) {
        for (const auto& [text, mask] : setup.Filters)
            if (ToQString(text) == description)
                proxy->SetMask(mask);
        if (auto* model = dialog.findChild<QFileSystemModel*>())
            model->setNameFilters({});
    };
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.value(setup.FilterIndex));
        applyFilter(filters.value(setup.FilterIndex));
    }
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, applyFilter);
    // The toolkit would otherwise open where its last dialog was left.
    dialog.setDirectory(setup.Directory.empty() ? QDir::currentPath() : ToQString(setup.Directory));
    if (!setup.FileName.empty())
        dialog.selectFile(ToQString(setup.FileName));
    if (auto* model = dialog.findChild<QFileSystemModel*>())
        QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog, [&dialog] { FitFileColumns(dialog); });
    dialog.installEventFilter(new TFitColumnsOnShow(&dialog));
    // After the proxy model, which brings a selection model of its own.
    if (!setup.OkName.Empty())
        KeepAcceptName(dialog, MnemonicToQt(setup.OkName.View()));
    if (ExecToolkitDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    chosen = FromQString(dialog.selectedFiles().first());
    return true;
}

} // namespace

bool FileDialogMaskMatches(std::string_view fileName, bool executable, std::string_view mask, TFileDialogOptions options)
{
    if ((options & ofExecutables) && executable)
        return true;
    std::string name(fileName);
    for (const std::string& pattern : SplitMask(mask))
        if (fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0)
            return true;
    return false;
}

TFileDialogSetup TSystemFileDialog::Setup() const
{
    TFileDialogSetup setup;
    setup.Save = IsSave();
    setup.Title = Title;
    setup.OkName = OkName;
    setup.Options = FOptions;
    std::string_view filter = FFilter.View();
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (!filter.empty() && start <= filter.size()) {
        std::size_t end = filter.find('|', start);
        if (end == std::string_view::npos)
            end = filter.size();
        parts.emplace_back(filter.substr(start, end - start));
        start = end + 1;
    }
    // A description without its mask lists everything.
    for (std::size_t i = 0; i < parts.size(); i += 2)
        setup.Filters.emplace_back(parts[i], i + 1 < parts.size() ? parts[i + 1] : "*");
    setup.FilterIndex = std::clamp(FFilterIndex - 1, 0, std::max(static_cast<int>(setup.Filters.size()) - 1, 0));
    BoundedString directory = ExtractFilePath(FFileName);
    BoundedString name = ExtractFileName(FFileName);
    if (directory.Empty())
        directory = FInitialDir;
    std::string host;
    if (!directory.Empty() && ToHostPath(directory, host))
        setup.Directory = host;
    if (!HasWildcard(name.View()))
        setup.FileName = name.Str();
    return setup;
}

bool TSystemFileDialog::Execute()
{
    // A modal run: should a handler run meanwhile destroy this component (with its
    // owner), it goes only once the run is over.
    TEventScope run;
    TFileDialogSetup setup = Setup();
    std::string chosen;
    if (!RunQtFileDialog(setup, chosen) || chosen.empty())
        return false;
    BoundedString result(chosen);
    if (!FDefaultExt.Empty() && !HasExtension(result.View()) && !FileExists(result)) {
        BoundedString ext = FDefaultExt.Front() == '.' ? FDefaultExt.Sub(1) : FDefaultExt;
        result = result + "." + ext;
    }
    FFileName = result;
    return true;
}

TChangeDirDialog::TChangeDirDialog(TComponent* owner)
    : TDialog(owner)
{
}

TChangeDirDialog::~TChangeDirDialog() = default;

void TChangeDirDialog::SetupDefaults()
{
    TDialog::SetupDefaults();
    RegisterClasses<TChangeDirDialog, TLabel, TEdit, TListBox, TBitBtn>();
    RegisterPublishedMethod<TChangeDirDialog>("DirectoryListOnItemSelect", &TChangeDirDialog::DirectoryListOnItemSelect);
    const TEmbeddedDefinition* definition = FindEmbeddedDefinition("ChangeDirDialog.def");
    if (!definition)
        throw Exception("The definition of TChangeDirDialog is missing");
    ReadFormDefinitionText(this, std::string_view(definition->Text, definition->Length), definition->FileName);
    FDirectoryLabel = dynamic_cast<TLabel*>(FindComponent("DirectoryLabel"));
    FDirectoryEdit = dynamic_cast<TEdit*>(FindComponent("DirectoryEdit"));
    FDirectoryList = dynamic_cast<TListBox*>(FindComponent("DirectoryList"));
    FOKButton = dynamic_cast<TBitBtn*>(FindComponent("OKButton"));
    FCancelButton = dynamic_cast<TBitBtn*>(FindComponent("CancelButton"));
    if (!FDirectoryLabel || !FDirectoryEdit || !FDirectoryList || !FOKButton || !FCancelButton)
        throw Exception("The definition of TChangeDirDialog lacks a control");
    FOkName = FOKButton->Caption();
}

void TChangeDirDialog::DirectoryListOnItemSelect(TObject*, int index) { EnterDirectory(index); }

void TChangeDirDialog::SetOkName(const BoundedString& okName)
{
    FOkName = okName;
    FOKButton->SetCaption(okName);
}

bool TChangeDirDialog::Execute()
{
    FDirectoryEdit->SetText(FDirectory);
    FillDirectoryList();
    SetActiveControl(FDirectoryEdit);
    if (ShowModal() != mrOK)
        return false;
    FDirectory = FDirectoryEdit->Text();
    return true;
}

namespace {

char SeparatorOf(std::string_view path)
{
    return path.find('\\') != std::string_view::npos && path.find('/') == std::string_view::npos ? '\\' : '/';
}

bool EndsWithSeparator(std::string_view path) { return !path.empty() && (path.back() == '/' || path.back() == '\\'); }

} // namespace

void TChangeDirDialog::FillDirectoryList()
{
    TStrings& items = FDirectoryList->Items();
    items.BeginUpdate();
    items.Clear();
    BoundedString path = FDirectoryEdit->Text();
    BoundedString pattern = path;
    if (!EndsWithSeparator(pattern.View()) && !(pattern.Length() == 2 && pattern[1] == ':'))
        pattern += SeparatorOf(path.View());
    pattern += "*";
    BoundedString parent = path;
    while (EndsWithSeparator(parent.View()) && parent.Length() > 1)
        parent.Truncate(parent.Length() - 1);
    if (!ExtractFilePath(parent).Empty() && ExtractFileName(parent).Length() > 0)
        items.Add(std::string_view(".."));
    TSearchRec rec;
    for (int rc = FindFirst(pattern, faDirectory | faHidden, rec); rc == 0; rc = FindNext(rec))
        if (rec.Attr & faDirectory)
            items.Add(rec.Name);
    FindClose(rec);
    items.EndUpdate();
}

void TChangeDirDialog::EnterDirectory(int index)
{
    TStrings& items = FDirectoryList->Items();
    if (index < 0 || index >= items.Count())
        return;
    std::string name = items.Strings(index);
    BoundedString path = FDirectoryEdit->Text();
    char separator = SeparatorOf(path.View());
    while (EndsWithSeparator(path.View()) && path.Length() > 1)
        path.Truncate(path.Length() - 1);
    if (name == "..") {
        BoundedString up = ExtractFilePath(path);
        // The root keeps its separator; any other directory loses it.
        if (up.Length() > 1 && EndsWithSeparator(up.View()) && !(up.Length() == 3 && up[1] == ':'))
            up.Truncate(up.Length() - 1);
        path = up;
    } else {
        if (!EndsWithSeparator(path.View()))
            path += separator;
        path += std::string_view(name);
    }
    FDirectoryEdit->SetText(path);
    FillDirectoryList();
}
