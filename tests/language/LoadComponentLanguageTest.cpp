/*
 * Checks LoadComponentLanguage, which walks a component and the components under it, looks up keys
 * built from Prefix and component names, and sets captions, hints, items, tab and page texts,
 * column titles and dialog texts. TWalkForm builds one form with a component of each class the
 * walk handles, plus components it must leave alone. The fixture loads LanguageText once per test,
 * on first use, so every test starts from a table with no entry marked used. Each test walks the
 * form, or one of its components, and then checks the texts and which keys were marked used.
 */
#include "language/RVKLanguageUnitComponents.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/CheckControls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/Forms.h"
#include "platform/widgets/Labels.h"
#include "platform/widgets/MenuItems.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/widgets/Tabs.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// From LoadComponentLanguageColumnsTest.cpp.
TComponent* MakeColumnsListBox(TComponent* owner, const char* name);
// The columned list is only known here as a TComponent, so its titles are read through this
// function.
std::string ColumnText(TComponent* list, int index);

namespace {

// Makes a component of class T with the given owner and name; the name becomes one segment of the
// keys the walk looks up.
template <class T>
T* Add(TComponent* owner, const char* name)
{
    T* component = Create<T>(owner);
    component->SetName(name);
    return component;
}

// A form holding one component of every class of the walk's table, with texts the
// language file replaces, plus components of classes the walk leaves alone.
struct TWalkForm {
    // Names and texts are chosen so that each key in LanguageText either matches one component
    // text or names a text the walk must skip.
    TWalkForm()
    {
        Form.reset(Create<TForm>(nullptr));
        Form->SetName("MainForm");
        Form->SetCaption("Brelvanar");
        Form->SetHint("form hint");
        Menu = Add<TMenuItem>(Form.get(), "FileMenu");
        Menu->SetCaption("~File");
        Separator = Add<TMenuItem>(Form.get(), "Line");
        Separator->SetCaption("-");
        Separator->SetHint("line hint");
        Button = Add<TButton>(Form.get(), "ApplyButton");
        Button->SetCaption("~Apply");
        BitBtn = Add<TBitBtn>(Form.get(), "HelpButton");
        BitBtn->SetKind(bkHelp);
        Label = Add<TLabel>(Form.get(), "PathLabel");
        Label->SetCaption("~Program Path:");
        Radios = Add<TRadioGroup>(Form.get(), "Kinds");
        Radios->SetCaption("Kinds");
        Radios->SetHint("group hint");
        Radios->Items().Add(std::string_view("Web"));
        Radios->Items().Add(std::string_view("Mail"));
        Tabs = Add<TTabSet>(Form.get(), "Tabs");
        Tabs->Tabs().Add(std::string_view("One"));
        Tabs->Tabs().Add(std::string_view("Two"));
        Notebook = Add<TTabbedNotebook>(Form.get(), "Book");
        Notebook->Pages().Add(std::string_view("General"));
        Notebook->Pages().Add(std::string_view("Paths"));
        // Gives the second page a hint of its own, which Book.Tab1.Hint replaces while the page's
        // text stays.
        Notebook->Pages().GetPage(1)->SetHint("page hint");
        Inner = Add<TForm>(Form.get(), "Inner");
        Inner->SetCaption("inner");
        // Owned by Inner, so the walk reaches it under the prefix MainForm.Inner.
        InnerButton = Add<TButton>(Inner, "InnerButton");
        InnerButton->SetCaption("inner button");
        Radio = Add<TRadioButton>(Form.get(), "Radio");
        Radio->SetCaption("radio");
        Check = Add<TCheckBox>(Form.get(), "Check");
        Check->SetCaption("check");
        Group = Add<TGroupBox>(Form.get(), "Group");
        Group->SetCaption("group");
        // Owned by the group box, which the walk does not look inside, so this caption must stay.
        GroupButton = Add<TButton>(Group, "GroupButton");
        GroupButton->SetCaption("owned by a group box");
        List = MakeColumnsListBox(Form.get(), "ItemsListbox");
        Open = Add<TSystemOpenDialog>(Form.get(), "OpenDialog");
        Open->Title = "Select program";
        Open->OkName = "Select";
        Save = Add<TSystemSaveDialog>(Form.get(), "SaveDialog");
        Save->Title = "Save as";
        Dir = Add<TChangeDirDialog>(Form.get(), "ChangeDirDialog");
        Dir->SetCaption("Select directory");
        Edit = Add<TEdit>(Form.get(), "PathEdit");
        Edit->SetHint("edit hint");
        ListBox = Add<TListBox>(Form.get(), "Plain");
        ListBox->SetHint("list hint");
    }

    // Only the form is held here. Every other field points to a component created with the form,
    // or one of its components, as owner.
    std::unique_ptr<TForm> Form;
    TMenuItem* Menu;
    TMenuItem* Separator;
    TButton* Button;
    TBitBtn* BitBtn;
    TLabel* Label;
    TRadioGroup* Radios;
    TTabSet* Tabs;
    TTabbedNotebook* Notebook;
    TForm* Inner;
    TButton* InnerButton;
    TRadioButton* Radio;
    TCheckBox* Check;
    TGroupBox* Group;
    TButton* GroupButton;
    TComponent* List;
    TSystemOpenDialog* Open;
    TSystemSaveDialog* Save;
    TChangeDirDialog* Dir;
    TEdit* Edit;
    TListBox* ListBox;
};

// Keys in any case of a to z; "MAINFORM.CAPTION" stands for MainForm.Caption.
const char* const LanguageText = R"(# every row of the table
MAINFORM.CAPTION "Titel"
MainForm.Hint "form hint replaced"
mainform.filemenu.caption ~Datei
MainForm.FileMenu.Hint "Datei-Menue"
MainForm.Line.Caption "not a separator"
MainForm.Line.Hint "no hint"
MainForm.ApplyButton.Caption ~Anwenden
MainForm.ApplyButton.Hint "Speichert"
MainForm.HelpButton.Caption Hilfe
MainForm.PathLabel.Caption "~Programmpfad:"
MainForm.Kinds.Caption Arten
MainForm.Kinds.Hint "no hint"
MainForm.Kinds.Item0 Netz
MainForm.Kinds.Item1 ""
MainForm.Kinds.Item2 "no such item"
MainForm.Tabs.Tab1 Zwei
MainForm.Book.Tab0.Caption Allgemein
MainForm.Book.Tab1.Hint "Seitenhinweis"
MainForm.Inner.Caption Innen
MainForm.Inner.InnerButton.Caption "Innerer Knopf"
MainForm.Radio.Caption Funk
MainForm.Check.Caption Haken
MainForm.Group.Caption Gruppe
MainForm.Group.GroupButton.Caption "not walked"
MainForm.ItemsListbox.Column0 Eintrag
MainForm.OpenDialog.OKName Waehlen
MainForm.OpenDialog.Title "Programm waehlen"
MainForm.SaveDialog.Title Speichern
MainForm.ChangeDirDialog.Caption Verzeichnis
MainForm.ChangeDirDialog.OKButton.Caption ~Auswahl
MainForm.PathEdit.Hint "not walked"
MainForm.Plain.Hint "not walked"
)";

struct LoadComponentLanguageTest : ::testing::Test {
    // Builds the file on first call. Tests that set Prefix before the walk therefore act on the
    // same object the walk then uses.
    TLanguageFile& Language()
    {
        if (!FLanguage)
            FLanguage = std::make_unique<TLanguageFile>(BoundedString(Dir.Write("de.lng", LanguageText).string()));
        return *FLanguage;
    }
    // Looks the key up as written. Keys in the table are upper case, so callers pass upper-case
    // keys; a missing key counts as not used.
    bool Used(const char* key)
    {
        int index = -1;
        return Language().Items().Find(key, index) && Language().Items().Used(index);
    }

    // Declared before FLanguage, so the file object is destroyed before its directory is removed.
    TempDir Dir;
    std::unique_ptr<TLanguageFile> FLanguage;
};

TEST_F(LoadComponentLanguageTest, EveryRowSetsItsTexts)
{
    TWalkForm w;
    // The walk must overwrite this prefix; if it added to it, every key would start with Before
    // and none would match.
    Language().Prefix = "Before.";
    LoadComponentLanguage(Language(), w.Form.get(), true);
    EXPECT_EQ(w.Form->Caption(), "Titel");
    EXPECT_EQ(w.Menu->Caption(), "~Datei");
    EXPECT_EQ(w.Menu->Hint(), "Datei-Menue");
    EXPECT_EQ(w.Button->Caption(), "~Anwenden");
    EXPECT_EQ(w.Button->Hint(), "Speichert");
    EXPECT_EQ(w.BitBtn->Caption(), "Hilfe");
    EXPECT_EQ(w.Label->Caption(), "~Programmpfad:");
    EXPECT_EQ(w.Radios->Caption(), "Arten");
    EXPECT_EQ(w.Radios->Items().Strings(0), "Netz");
    // The file has no Tab0 key, so the first tab keeps its text while Tab1 sets the second.
    EXPECT_EQ(w.Tabs->Tabs().Strings(0), "One");
    EXPECT_EQ(w.Tabs->Tabs().Strings(1), "Zwei");
    EXPECT_EQ(w.Notebook->Pages().Strings(0), "Allgemein");
    // The page only gets a hint for Tab1, so its text stays as it was.
    EXPECT_EQ(w.Notebook->Pages().Strings(1), "Paths");
    EXPECT_EQ(w.Notebook->Pages().GetPage(1)->Hint(), "Seitenhinweis");
    EXPECT_EQ(w.Radio->Caption(), "Funk");
    EXPECT_EQ(w.Check->Caption(), "Haken");
    EXPECT_EQ(w.Group->Caption(), "Gruppe");
    EXPECT_EQ(ColumnText(w.List, 0), "Eintrag");
    // Only Column0 is in the file, so the second title stays.
    EXPECT_EQ(ColumnText(w.List, 1), "Path");
    EXPECT_EQ(w.Open->OkName, "Waehlen");
    EXPECT_EQ(w.Open->Title, "Programm waehlen");
    EXPECT_EQ(w.Save->Title, "Speichern");
    // The save dialog has no OKName key and its OkName was never set, so it stays empty.
    EXPECT_EQ(w.Save->OkName, "");
    // The prefix is the walked component's name, whatever it was before.
    EXPECT_EQ(Language().Prefix, "MainForm.");
}

TEST_F(LoadComponentLanguageTest, FormsInsideFormsUseTheLongerPrefix)
{
    TWalkForm w;
    LoadComponentLanguage(Language(), w.Form.get(), true);
    EXPECT_EQ(w.Inner->Caption(), "Innen");
    EXPECT_EQ(w.InnerButton->Caption(), "Innerer Knopf");
    // The directory dialog is a form: its title and its own button.
    EXPECT_EQ(w.Dir->Caption(), "Verzeichnis");
    // The button is the dialog's own, reached under the dialog's name as prefix, one level below
    // the form.
    EXPECT_EQ(w.Dir->OKButton()->Caption(), "~Auswahl");
    EXPECT_TRUE(Used("MAINFORM.CHANGEDIRDIALOG.OKBUTTON.CAPTION"));
}

TEST_F(LoadComponentLanguageTest, TextsTheTableDoesNotNameStayAlone)
{
    TWalkForm w;
    LoadComponentLanguage(Language(), w.Form.get(), true);
    // The Actual texts are copied when the array is built, after the walk, so each row holds the
    // text as the walk left it.
    const struct {
        const char* What;
        BoundedString Actual;
        const char* Expected;
        const char* Key;
    } rows[] = {
        { "a separator keeps its caption", w.Separator->Caption(), "-", "MAINFORM.LINE.CAPTION" },
        { "a separator keeps its hint", w.Separator->Hint(), "line hint", "MAINFORM.LINE.HINT" },
        { "a form's hint is not looked up", w.Form->Hint(), "form hint", "MAINFORM.HINT" },
        { "a radio group's hint is not looked up", w.Radios->Hint(), "group hint", "MAINFORM.KINDS.HINT" },
        { "a group box does not lead further", w.GroupButton->Caption(), "owned by a group box",
            "MAINFORM.GROUP.GROUPBUTTON.CAPTION" },
        { "an edit is of no class of the table", w.Edit->Hint(), "edit hint", "MAINFORM.PATHEDIT.HINT" },
        { "a plain list box is of no class of the table", w.ListBox->Hint(), "list hint", "MAINFORM.PLAIN.HINT" },
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.Actual, row.Expected) << row.What;
        // Besides the text staying the same, the key must not be marked used; this shows the walk
        // never looked it up.
        EXPECT_FALSE(Used(row.Key)) << row.What;
    }
    // The radio group has only two items, so the walk never asks for an Item2.
    EXPECT_FALSE(Used("MAINFORM.KINDS.ITEM2"));
}

TEST_F(LoadComponentLanguageTest, EmptyValueEmptiesTheTarget)
{
    TWalkForm w;
    LoadComponentLanguage(Language(), w.Form.get(), true);
    // The quoted empty value is a hit, so the item becomes empty and does not keep Mail.
    EXPECT_EQ(w.Radios->Items().Strings(1), "");
}

TEST_F(LoadComponentLanguageTest, ApplyFalseChangesNothingButMarksTheKeysFound)
{
    TWalkForm w;
    LoadComponentLanguage(Language(), w.Form.get(), false);
    EXPECT_EQ(w.Form->Caption(), "Brelvanar");
    EXPECT_EQ(w.Button->Caption(), "~Apply");
    EXPECT_EQ(w.Radios->Items().Strings(1), "Mail");
    EXPECT_EQ(w.Notebook->Pages().GetPage(1)->Hint(), "page hint");
    EXPECT_EQ(ColumnText(w.List, 0), "Item");
    EXPECT_EQ(w.Open->Title, "Select program");
    EXPECT_EQ(w.Dir->Caption(), "Select directory");
    // Includes a key on the inner form's button, so marking reaches nested forms even when nothing
    // is applied.
    for (const char* key : { "MAINFORM.CAPTION", "MAINFORM.APPLYBUTTON.CAPTION", "MAINFORM.KINDS.ITEM1",
             "MAINFORM.BOOK.TAB1.HINT", "MAINFORM.ITEMSLISTBOX.COLUMN0", "MAINFORM.OPENDIALOG.TITLE",
             "MAINFORM.INNER.INNERBUTTON.CAPTION" })
        EXPECT_TRUE(Used(key)) << key;
    // Prefix is set even when nothing is applied.
    EXPECT_EQ(Language().Prefix, "MainForm.");
}

TEST_F(LoadComponentLanguageTest, SingleButtonIsWalkedUnderItsOwnName)
{
    TWalkForm w;
    TempDir dir;
    // The second key carries the form's prefix, so it cannot match when the button itself is
    // walked.
    TLanguageFile language(BoundedString(dir.Write("b.lng", "ApplyButton.Caption Los\nMainForm.ApplyButton.Caption Nein\n").string()));
    // Walking the button itself makes its own name the whole prefix, with no owner's name in
    // front.
    LoadComponentLanguage(language, w.Button, true);
    EXPECT_EQ(w.Button->Caption(), "Los");
    EXPECT_EQ(language.Prefix, "ApplyButton.");
}

TEST_F(LoadComponentLanguageTest, UnnamedComponentGivesTwoPeriods)
{
    TWalkForm w;
    // An empty name still adds its period, so the button's key becomes MainForm..Caption.
    w.Button->SetName("");
    TempDir dir;
    TLanguageFile language(BoundedString(dir.Write("u.lng", "MainForm..Caption Unnamed\n").string()));
    LoadComponentLanguage(language, w.Form.get(), true);
    EXPECT_EQ(w.Button->Caption(), "Unnamed");
}

} // namespace
