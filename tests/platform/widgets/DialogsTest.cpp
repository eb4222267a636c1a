#include "platform/testing/ModalTestHooks.h"
#include "platform/testing/TestHooks.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/FormsPrivate.h"
#include "platform/widgets/Labels.h"
#include "platform/widgets/RunTime.h"
#include "platform/widgets/StdCtrls.h"

#include "TestSupport.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

struct TMaskRow {
    const char* What;
    const char* Name;
    bool Executable;
    const char* Mask;
    TFileDialogOptions Options;
    bool Listed;
};

class FileDialogMask : public ::testing::TestWithParam<TMaskRow> { };

TEST_P(FileDialogMask, ListsWhatTheFileTypeAsksFor)
{
    const TMaskRow& row = GetParam();
    EXPECT_EQ(FileDialogMaskMatches(row.Name, row.Executable, row.Mask, row.Options), row.Listed) << row.What;
}

INSTANTIATE_TEST_SUITE_P(Rows, FileDialogMask,
    ::testing::Values(TMaskRow { "an .exe file", "WEBVIEW.EXE", false, "*.exe", 0, true },
        TMaskRow { "a program without extension, plain mask", "mailreader", true, "*.exe", 0, false },
        TMaskRow { "a program without extension, executables listed", "mailreader", true, "*.exe", ofExecutables, true },
        TMaskRow { "a text file is no program", "readme.txt", false, "*.exe", ofExecutables, false },
        TMaskRow { "several patterns", "a.cmd", false, "*.exe; *.cmd", 0, true },
        TMaskRow { "all files", "anything", false, "*", 0, true }),
    [](const auto& info) { return TestNameOf(info.param.What); });

struct FileDialogFixture : ::testing::Test {
    void SetUp() override
    {
        Dialog.reset(Create<TSystemOpenDialog>(nullptr));
        Dialog->Title = "Select program";
        Dialog->OkName = "Select";
        Dialog->SetFilter("Programs (*.exe)|*.exe|All files (*)|*");
        Dialog->SetDefaultExt("exe");
    }

    std::unique_ptr<TSystemOpenDialog> Dialog;
    TempDir Dir;
};

TEST_F(FileDialogFixture, ShowsTitleButtonFiltersAndStartDirectory)
{
    std::filesystem::create_directories(Dir.Path() / "bin");
    Dialog->SetFileName(BoundedString(Dir.Path().string() + "/bin/prog"));
    const TFileDialogSetup setup = Dialog->Setup();
    EXPECT_EQ(setup.Title, "Select program");
    EXPECT_EQ(setup.OkName, "Select");
    ASSERT_EQ(setup.Filters.size(), 2u);
    EXPECT_EQ(setup.Filters[0].first, "Programs (*.exe)");
    EXPECT_EQ(setup.Filters[0].second, "*.exe");
    EXPECT_EQ(setup.Filters[1].second, "*");
    EXPECT_EQ(setup.FilterIndex, 0);
    EXPECT_EQ(setup.Directory, Dir.Path().string() + "/bin/");
    EXPECT_EQ(setup.FileName, "prog");
    EXPECT_FALSE(setup.Save);

    // The toolkit's dialog shows it so.
    AnswerNextModal(PressEscape());
    EXPECT_FALSE(Dialog->Execute());
    ASSERT_EQ(ModalCaptures().size(), 1u);
    const TModalCapture& shown = ModalCaptures()[0];
    EXPECT_EQ(shown.Caption, "Select program");
    EXPECT_NE(std::find(shown.Buttons.begin(), shown.Buttons.end(), "Select"), shown.Buttons.end());
    EXPECT_EQ(shown.FileTypes, (std::vector<std::string> { "Programs (*.exe)", "All files (*)" }));
    EXPECT_EQ(shown.Directory, Dir.Path().string() + "/bin");
    // A cancelled dialog leaves the name alone.
    EXPECT_EQ(Dialog->FileName().Str(), Dir.Path().string() + "/bin/prog");
}

TEST_F(FileDialogFixture, PatternIsNoName)
{
    Dialog->SetFileName("*.exe");
    EXPECT_EQ(Dialog->Setup().FileName, "");
    EXPECT_EQ(Dialog->Setup().Directory, "");
}

// The extension is added only where the user names a file that does not exist, which
// only the dialog for saving lets them do; a file that exists is asked about first.
TEST(FileDialog, DefaultExtensionOnlyForANewNameWithoutOne)
{
    TempDir dir;
    std::string existing = dir.Write("mailreader", "#!/bin/sh\n").string();
    const struct {
        const char* What;
        std::string Chosen;
        std::string Expected;
        bool Replaced;
    } rows[] = {
        { "an existing file without extension comes back unchanged", existing, existing, true },
        { "a name with an extension is kept", dir.Path().string() + "/new.cmd", dir.Path().string() + "/new.cmd", false },
        { "a new name without extension gets it", dir.Path().string() + "/new", dir.Path().string() + "/new.exe", false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.What);
        std::unique_ptr<TSystemSaveDialog> dialog(Create<TSystemSaveDialog>(nullptr));
        dialog->SetFilter("Programs (*.exe)|*.exe|All files (*)|*");
        dialog->SetDefaultExt("exe");
        AnswerNextModal(ChooseFile(row.Chosen));
        if (row.Replaced)
            AnswerNextModal(PressModalResult(mrYes));
        ASSERT_TRUE(dialog->Execute());
        EXPECT_EQ(dialog->FileName().Str(), row.Expected);
        EXPECT_EQ(PendingModalAnswers(), 0);
        ClearModalAnswers();
    }
}

TEST(ChangeDirDialog, ExecuteAnswersTheChosenDirectory)
{
    TempDir dir;
    std::filesystem::create_directories(dir.Path() / "alpha" / "inner");
    std::filesystem::create_directories(dir.Path() / "beta");
    dir.Write("file.txt", "x");
    std::unique_ptr<TChangeDirDialog> dialog(Create<TChangeDirDialog>(nullptr));
    dialog->SetOkName("~Select");
    EXPECT_EQ(dialog->OKButton()->Caption(), "~Select");
    dialog->SetDirectory(BoundedString(dir.Path().string()));

    std::string listed;
    TModalAnswer answer = PressModalResult(mrOK);
    answer.Inspect = [&](TForm& form) {
        ASSERT_EQ(&form, dialog.get());
        TStrings& items = dialog->DirectoryList()->Items();
        for (int i = 0; i < items.Count(); ++i)
            listed += items.Strings(i) + ";";
        // Into "alpha", then OK.
        dialog->EnterDirectory(items.IndexOf("alpha"));
    };
    AnswerNextModal(answer);
    ASSERT_TRUE(dialog->Execute());
    EXPECT_EQ(listed, "..;alpha;beta;");
    EXPECT_EQ(dialog->Directory().Str(), dir.Path().string() + "/alpha");
    EXPECT_EQ(dialog->DirectoryList()->Items().Strings(1), "inner");
}

TEST(ChangeDirDialog, CancelKeepsTheDirectory)
{
    std::unique_ptr<TChangeDirDialog> dialog(Create<TChangeDirDialog>(nullptr));
    dialog->SetDirectory("/");
    AnswerNextModal(PressModalResult(mrCancel));
    EXPECT_FALSE(dialog->Execute());
    EXPECT_EQ(dialog->Directory(), "/");
}

} // namespace

namespace {

// Answers the toolkit's file dialog once it is on the screen: runs Inspect on it inside
// the dialog's modal run, then presses its accept button (Accept) or its cancel button
// whatever Inspect found, so that a failed check cannot leave the test waiting on it.
void OnShownFileDialog(bool accept, std::function<void(QFileDialog&)> inspect)
{
    TModalAnswer answer = PressModalResult(accept ? mrOK : mrCancel);
    answer.InspectDialog = [inspect = std::move(inspect)](QDialog& dialog) {
        auto* shown = qobject_cast<QFileDialog*>(&dialog);
        if (!shown) {
            ADD_FAILURE() << "no file dialog on the screen";
            return;
        }
        inspect(*shown);
    };
    AnswerNextModal(std::move(answer));
}

// The toolkit's own dialog, driven from inside its modal run: which names the
// "Programs" choice lists, and what comes back.
TEST(FileDialogOnScreen, ProgramsChoiceListsExecutablesAndKeepsTheChosenName)
{
    TempDir dir;
    std::string program = dir.Write("mailreader", "#!/bin/sh\n").string();
    std::filesystem::permissions(program, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
    dir.Write("WEBVIEW.EXE", "MZ");
    dir.Write("readme.txt", "text");
    std::unique_ptr<TSystemOpenDialog> dialog(Create<TSystemOpenDialog>(nullptr));
    dialog->SetFilter("Programs (*.exe)|*.exe|All files (*)|*");
    dialog->SetDefaultExt("exe");
    dialog->SetOptions(ofExecutables);
    dialog->SetFileName(BoundedString(program));
    dialog->OkName = "~Select";

    QStringList listed;
    QString okText;
    OnShownFileDialog(true, [&](QFileDialog& shown) {
        okText = shown.labelText(QFileDialog::Accept);
        auto* model = shown.findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        // The toolkit reads the directory in the background; wait for all three names.
        QModelIndex root = model->index(QString::fromStdString(dir.Path().string()));
        TestWaitUntil([&] { return model->rowCount(root) >= 3; }, 120000);
        ASSERT_EQ(model->rowCount(root), 3);
        QAbstractProxyModel* proxy = shown.proxyModel();
        QModelIndex proxyRoot = proxy->mapFromSource(root);
        for (int i = 0; i < proxy->rowCount(proxyRoot); ++i)
            listed << proxy->index(i, 0, proxyRoot).data().toString();
    });
    ASSERT_TRUE(dialog->Execute());
    listed.sort();
    EXPECT_EQ(listed.join(','), QStringLiteral("WEBVIEW.EXE,mailreader"));
    EXPECT_EQ(okText, QStringLiteral("&Select"));
    EXPECT_EQ(dialog->FileName().Str(), program);
}

// Opens the toolkit's file dialog in Dir, waits until it lists Name with every column
// showing its whole header and text, runs Inspect on it and cancels it. False when the
// columns never showed whole.
bool InspectFileDialog(const TempDir& dir, const std::string& name, const std::function<void(QFileDialog&)>& inspect)
{
    std::unique_ptr<TSystemOpenDialog> dialog(Create<TSystemOpenDialog>(nullptr));
    dialog->SetFilter("Programs (*.exe)|*.exe|All files (*)|*");
    dialog->SetFileName(BoundedString((dir.Path() / "*.exe").string()));
    bool whole = false;
    OnShownFileDialog(false, [&](QFileDialog& shown) {
        auto* view = shown.findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        auto columnsShowWhole = [view, &name] {
            QAbstractItemModel* model = view->model();
            QModelIndex root = view->rootIndex();
            bool listed = false;
            for (int row = 0; row < model->rowCount(root); ++row)
                listed = listed || model->index(row, 0, root).data().toString() == QString::fromStdString(name);
            QHeaderView* header = view->header();
            if (!listed || header->length() > view->viewport()->width())
                return false;
            for (int column = 1; column < header->count(); ++column) {
                int size = header->sectionSize(column);
                if (!header->isSectionHidden(column)
                    && (size < header->sectionSizeHint(column)
                        || size < static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column)))
                    return false;
            }
            return true;
        };
        whole = TestWaitUntil(columnsShowWhole, 20000);
        inspect(shown);
    });
    EXPECT_FALSE(dialog->Execute());
    return whole;
}

// A size of half a megabyte and the type of a program showed cut ("519...KiB").
TEST(FileDialogOnScreen, EveryColumnShowsItsWholeText)
{
    TempDir dir;
    std::ofstream(dir.Path() / "large.exe", std::ios::binary) << std::string(531456 + 666, 'x');
    EXPECT_TRUE(InspectFileDialog(dir, "large.exe", [](QFileDialog&) { }));
}

// The toolkit's own texts follow the user's language where the system has them.
TEST(FileDialogOnScreen, SpeaksTheLanguageOfTheLocale)
{
    QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    SKIP_UNLESS_AVAILABLE(std::filesystem::exists(FromQString(translations) + "/qtbase_de.qm"),
        "the toolkit's German translations are not installed in " << FromQString(translations));
    ASSERT_TRUE(LoadToolkitTranslations("de_DE"));
    TempDir dir;
    std::ofstream(dir.Path() / "large.exe", std::ios::binary) << std::string(531456 + 666, 'x');
    std::map<QFileDialog::DialogLabel, QString> texts;
    bool whole = InspectFileDialog(dir, "large.exe", [&texts](QFileDialog& shown) {
        for (QFileDialog::DialogLabel label : { QFileDialog::LookIn, QFileDialog::FileName, QFileDialog::FileType,
                 QFileDialog::Reject })
            texts[label] = shown.labelText(label).remove(QLatin1Char('&'));
        std::string path = (ArtifactDir() / "file-dialog-de.png").string();
        EXPECT_TRUE(shown.grab().save(QString::fromStdString(path))) << path;
    });
    LoadToolkitTranslations("C");
    EXPECT_TRUE(whole) << "the German headers and texts show whole too";
    EXPECT_EQ(texts[QFileDialog::LookIn], QStringLiteral("Suchen in:"));
    EXPECT_EQ(texts[QFileDialog::FileName], QStringLiteral("Dateiname:"));
    EXPECT_EQ(texts[QFileDialog::FileType], QStringLiteral("Dateien des Typs:"));
    EXPECT_EQ(texts[QFileDialog::Reject], QStringLiteral("Abbrechen"));
}

} // namespace

namespace {

// Clicks Point of Widget with the left button (twice for a double click), handing each
// press and release to its window as the window system does. Separate calls are far
// apart in time, so that two clicks never make a double click.
void ClickAt(QWidget& widget, QPoint point, bool twice = false)
{
    static quint64 clock = 50000000;
    clock += 10000;
    QWidget* window = widget.window();
    QPointF inWindow = widget.mapTo(window, point);
    QPointF global = window->mapToGlobal(inWindow);
    std::vector<std::pair<QEvent::Type, Qt::MouseButtons>> steps = {
        { QEvent::MouseButtonPress, Qt::LeftButton },
        { QEvent::MouseButtonRelease, Qt::NoButton },
    };
    if (twice) {
        steps.insert(steps.end(), { { QEvent::MouseButtonPress, Qt::LeftButton },
                                      { QEvent::MouseButtonDblClick, Qt::LeftButton },
                                      { QEvent::MouseButtonRelease, Qt::NoButton } });
    }
    for (const auto& [type, buttons] : steps) {
        QMouseEvent event(type, inWindow, inWindow, global, Qt::LeftButton, buttons, Qt::NoModifier);
        event.setTimestamp(clock += 10);
        QApplication::sendEvent(window->windowHandle(), &event);
    }
}

QPushButton* AcceptButton(QFileDialog& dialog)
{
    auto* box = dialog.findChild<QDialogButtonBox*>();
    if (!box)
        return nullptr;
    for (QAbstractButton* button : box->buttons())
        if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
            return qobject_cast<QPushButton*>(button);
    return nullptr;
}

// The row of the detail view that shows Name, once the listing holds it.
QModelIndex ListedRow(QTreeView& view, const QString& name)
{
    QAbstractItemModel* model = view.model();
    for (int row = 0; row < model->rowCount(view.rootIndex()); ++row) {
        QModelIndex index = model->index(row, 0, view.rootIndex());
        if (index.data().toString() == name)
            return index;
    }
    return {};
}

// Types Text into the widget that has the keyboard in Window, key by key through the
// window, after Ctrl+A so that the text replaces what the field held.
void TypeReplacing(QWidget& window, const QString& text)
{
    auto send = [&window](QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString& typed) {
        QKeyEvent event(type, key, modifiers, typed);
        QApplication::sendEvent(window.windowHandle(), &event);
    };
    send(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QString());
    send(QEvent::KeyRelease, Qt::Key_A, Qt::ControlModifier, QString());
    for (QChar c : text) {
        int key = c.toUpper().unicode();
        send(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        send(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    }
}

enum class TPick { Nothing, Click, Type, DoubleClick };

struct TPickRow {
    const char* What;
    TPick How;
    const char* Name; // listed in the detail view (clicked) or typed into the name field
};

const TPickRow PickRows[] = {
    { "nothing picked yet", TPick::Nothing, "" },
    { "a program clicked", TPick::Click, "WEBVIEW.EXE" },
    { "a directory clicked", TPick::Click, "tools" },
    { "a program clicked after the directory", TPick::Click, "WEBVIEW.EXE" },
    { "a directory's name typed", TPick::Type, "tools" },
    { "a program's name typed after it", TPick::Type, "WEBVIEW.EXE" },
    { "a directory entered with a double click", TPick::DoubleClick, "tools" },
    { "a program clicked in the directory entered", TPick::Click, "INNER.EXE" },
};

// The toolkit's dialog called its accept button "Open" once a directory had been picked,
// and kept that name for the files picked after it, whatever the program had named it.
TEST(FileDialogOnScreen, AcceptButtonKeepsItsNameWhateverIsPicked)
{
    TempDir dir;
    dir.Write("WEBVIEW.EXE", "MZ");
    dir.Write("tools/INNER.EXE", "MZ");
    std::unique_ptr<TSystemOpenDialog> dialog(Create<TSystemOpenDialog>(nullptr));
    dialog->SetFilter("Programs (*.exe)|*.exe|All files (*)|*");
    dialog->SetFileName(BoundedString((dir.Path() / "*.exe").string()));
    dialog->OkName = "~Select";

    std::vector<std::pair<const char*, QString>> seen;
    OnShownFileDialog(false, [&](QFileDialog& shown) {
        QPushButton* accept = AcceptButton(shown);
        auto* view = shown.findChild<QTreeView*>(QStringLiteral("treeView"));
        auto* nameEdit = shown.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(accept, nullptr);
        ASSERT_NE(view, nullptr);
        ASSERT_NE(nameEdit, nullptr);
        for (const TPickRow& row : PickRows) {
            QString name = QString::fromLatin1(row.Name);
            if (row.How == TPick::Click || row.How == TPick::DoubleClick) {
                QModelIndex index;
                EXPECT_TRUE(TestWaitUntil([&] { return (index = ListedRow(*view, name)).isValid(); }, 20000))
                    << row.What << ": " << row.Name << " is listed";
                ClickAt(*view->viewport(), view->visualRect(index).center(), row.How == TPick::DoubleClick);
                if (row.How == TPick::Click)
                    EXPECT_EQ(view->currentIndex(), index) << row.What << ": the click reached the row";
                else
                    EXPECT_EQ(shown.directory().dirName(), name) << row.What << ": the directory is entered";
            } else if (row.How == TPick::Type) {
                ClickAt(*nameEdit, nameEdit->rect().center());
                TypeReplacing(shown, name);
                EXPECT_EQ(nameEdit->text(), name) << row.What << ": the keys reached the field";
            }
            seen.emplace_back(row.What, accept->text());
        }
        std::string path = (ArtifactDir() / "file-dialog-picked.png").string();
        EXPECT_TRUE(shown.grab().save(QString::fromStdString(path))) << path;
    });
    EXPECT_FALSE(dialog->Execute());
    ASSERT_EQ(seen.size(), std::size(PickRows));
    for (const auto& [what, text] : seen)
        EXPECT_EQ(FromQString(text), "&Select") << what;
}

// Watches the file dialog as the user sees it: its place and whether every header shows
// whole at its first paint, each resize after that, and the directories read.
class TFileDialogWatcher : public QObject {
public:
    TFileDialogWatcher() { qApp->installEventFilter(this); }
    ~TFileDialogWatcher() override { qApp->removeEventFilter(this); }

    int FirstPaintWidth = 0;
    QRect FirstPaintFrame;
    QStringList CutHeadersAtFirstPaint;
    std::vector<int> LaterWidths;
    QStringList Listed;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<QFileDialog*>(watched);
        if (!dialog)
            return false;
        if (event->type() == QEvent::Show && !FWatching) {
            FWatching = true;
            if (auto* model = dialog->findChild<QFileSystemModel*>())
                connect(model, &QFileSystemModel::directoryLoaded, this, [this](const QString& path) { Listed << path; });
        } else if (event->type() == QEvent::Paint && FirstPaintWidth == 0) {
            FirstPaintWidth = dialog->width();
            FirstPaintFrame = dialog->frameGeometry();
            CutHeadersAtFirstPaint = CutHeaders(*dialog);
        } else if (event->type() == QEvent::Resize && FirstPaintWidth != 0) {
            LaterWidths.push_back(dialog->width());
        }
        return false;
    }

private:
    // The headers of the detail view that show narrower than the toolkit says their
    // text needs, within the part of the view that is on the screen.
    static QStringList CutHeaders(QFileDialog& dialog)
    {
        auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        if (!view)
            return { QStringLiteral("(no detail view)") };
        QHeaderView* header = view->header();
        QStringList cut;
        for (int column = 0; column < header->count(); ++column) {
            int shown = std::min(header->sectionSize(column),
                view->viewport()->width() - header->sectionViewportPosition(column));
            if (!header->isSectionHidden(column) && shown < header->sectionSizeHint(column))
                cut << header->model()->headerData(column, Qt::Horizontal).toString();
        }
        return cut;
    }

    bool FWatching = false;
};

struct TOpeningRow {
    const char* What;
    const char* Locale; // the toolkit's texts, "C" for its own English ones
    const char* Picture;
};

void PrintTo(const TOpeningRow& row, std::ostream* out)
{
    *out << row.What;
}

class FileDialogOpening : public ::testing::TestWithParam<TOpeningRow> { };

// Opened on an empty folder the dialog came up too narrow for its last header, cut to
// one letter, and widened itself once the folder had been read.
TEST_P(FileDialogOpening, OpensWideEnoughForEveryHeaderAndKeepsItsWidth)
{
    const TOpeningRow& row = GetParam();
    if (std::string(row.Locale) != "C") {
        std::string translations = FromQString(QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        std::string file = "qtbase_" + std::string(row.Locale).substr(0, 2) + ".qm";
        SKIP_UNLESS_AVAILABLE(std::filesystem::exists(translations + "/" + file),
            "the toolkit's " << file << " is not installed in " << translations);
        ASSERT_TRUE(LoadToolkitTranslations(row.Locale));
    }
    TempDir dir;
    std::unique_ptr<TSystemOpenDialog> dialog(Create<TSystemOpenDialog>(nullptr));
    dialog->SetFilter("Programs (*.exe)|*.exe|All files (*)|*");
    dialog->SetFileName(BoundedString((dir.Path() / "*.exe").string()));
    dialog->OkName = "~Select";
    TFileDialogWatcher watcher;
    OnShownFileDialog(false, [&](QFileDialog& shown) {
        QString folder = QString::fromStdString(dir.Path().string());
        EXPECT_TRUE(TestWaitUntil([&] { return watcher.Listed.contains(folder); }, 20000)) << "the folder is read";
        TestProcessEvents();
        std::string path = (ArtifactDir() / row.Picture).string();
        EXPECT_TRUE(shown.grab().save(QString::fromStdString(path))) << path;
    });
    EXPECT_FALSE(dialog->Execute());
    LoadToolkitTranslations("C");
    ASSERT_NE(watcher.FirstPaintWidth, 0) << "the dialog was painted";
    EXPECT_EQ(FromQString(watcher.CutHeadersAtFirstPaint.join(QStringLiteral(", "))), "")
        << "headers cut when the dialog was first seen";
    for (int width : watcher.LaterWidths)
        EXPECT_EQ(width, watcher.FirstPaintWidth) << "the width changed after the dialog was first seen";
    // Nothing opened it, so the toolkit centres it on the screen, as it does any dialog.
    QRect screen = QApplication::primaryScreen()->availableGeometry();
    ASSERT_LE(watcher.FirstPaintFrame.width(), screen.width());
    EXPECT_NEAR(watcher.FirstPaintFrame.center().x(), screen.center().x(), 1) << "opened centred";
}

INSTANTIATE_TEST_SUITE_P(Languages, FileDialogOpening,
    ::testing::Values(TOpeningRow { "the toolkit's own English texts", "C", "file-dialog.png" },
        TOpeningRow { "German texts, whose headers are longer", "de_DE", "file-dialog-de-empty.png" }),
    [](const auto& info) { return TestNameOf(info.param.What); });

} // namespace
