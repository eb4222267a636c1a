/*
 * Applies a language file's texts to a component and, when it is a form, to every component the
 * form owns, one level deeper for each nested form. Walk tests the component against one class
 * after another with dynamic_cast, and the first class that matches decides which properties are
 * looked up. A TComponentTexts object is made for each component. It builds each key from the
 * prefix, the component name and the property name, uppercases it, and leaves any value found in
 * its buffer. CoolBarTexts and ListColumnTexts handle two of those classes on their own and answer
 * False when the component is not theirs, so the walk can go on. LoadComponentLanguage starts the
 * walk with an empty prefix.
 */
#include "language/RVKLanguageUnitComponents.h"

#include "controls/coolbar2.h"
#include "platform/core/SysUtils.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/CheckControls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Forms.h"
#include "platform/widgets/Labels.h"
#include "platform/widgets/MenuItems.h"
#include "platform/widgets/Tabs.h"

namespace {

// One component being handled: its key prefix CP, and the text buffer that
// TranslateProperty leaves a found text in.
class TComponentTexts {
public:
    // The language file is held by reference, so it must outlive this object. Walk keeps one of
    // these on its stack for each component it handles.
    TComponentTexts(TLanguageFile& language, const BoundedString& cp, bool apply)
        : FLanguage(language)
        , FCP(cp)
        , FApply(apply)
    {
    }

    // True when the key is present and Apply is True; Text() then holds its value.
    bool TranslateProperty(const BoundedString& keyName)
    {
        // For example, the prefix "MainForm.OkButton." with "Caption" looks up
        // "MAINFORM.OKBUTTON.CAPTION".
        BoundedString key = UpperCase(FCP + keyName);
        int index = -1;
        if (!FLanguage.Items().Find(key, index))
            return false;
        // The value is read whatever Apply is. With Apply False the caller only hears that it must
        // not set the value.
        FLanguage.GetItemValue(index, FText);
        return FApply;
    }

    // Holds a value only after a TranslateProperty call that answered True. A miss leaves the
    // earlier value in place, which callers then do not read.
    const BoundedString& Text() const noexcept { return FText; }

    // Fits any class with SetCaption and SetHint. Caption and Hint are looked up one after the
    // other, and each is set only if its own key is found.
    template <class T>
    void CaptionAndHint(T* component)
    {
        if (TranslateProperty("Caption"))
            component->SetCaption(FText);
        if (TranslateProperty("Hint"))
            component->SetHint(FText);
    }

private:
    TLanguageFile& FLanguage;
    BoundedString FCP;
    bool FApply;
    BoundedString FText;
};

// For example, Indexed("Item", 3) gives "Item3". Indices start at 0, so the first entry's key ends
// in "Item0".
BoundedString Indexed(const char* name, int index) { return BoundedString(name) + IntToStr(index); }

// Answers False when the component is not a TCoolBar2, so Walk tries the next class. It answers
// True for any cool bar, even if no text was found.
bool CoolBarTexts(TComponent* c, TComponentTexts& texts)
{
    auto* bar = dynamic_cast<TCoolBar2*>(c);
    if (!bar)
        return false;
    TCoolSections2* sections = bar->Sections();
    // The number of sections is taken once, before the loop.
    int count = sections->Count();
    for (int i = 0; i < count; ++i)
        if (texts.TranslateProperty(Indexed("Item", i)))
            sections->Items(i)->SetText(texts.Text());
    return true;
}

// The table's rows in order; the first row whose class the component is (or derives
// from) handles it, and only forms lead further down.
void Walk(TLanguageFile& language, TComponent* c, const BoundedString& p, bool apply)
{
    // The prefix gains one name for each form level. The top form MainForm gets "MainForm.", and a
    // button it owns gets "MainForm.OkButton.".
    BoundedString cp = p + c->Name() + ".";
    TComponentTexts texts(language, cp, apply);

    // A menu separator, whose Caption is "-", is left without any texts.
    if (auto* item = dynamic_cast<TMenuItem*>(c)) {
        if (item->Caption() == "-")
            return;
        texts.CaptionAndHint(item);
        return;
    }
    if (auto* button = dynamic_cast<TButton*>(c)) {
        texts.CaptionAndHint(button);
        return;
    }
    if (auto* label = dynamic_cast<TLabel*>(c)) {
        texts.CaptionAndHint(label);
        return;
    }
    // Entries are matched by position, so "Item0" is the first entry. The count is read once,
    // before the loop.
    if (auto* group = dynamic_cast<TRadioGroup*>(c)) {
        if (texts.TranslateProperty("Caption"))
            group->SetCaption(texts.Text());
        int count = group->Items().Count();
        for (int i = 0; i < count; ++i)
            if (texts.TranslateProperty(Indexed("Item", i)))
                group->Items().SetStrings(i, texts.Text().View());
        return;
    }
    if (auto* tabSet = dynamic_cast<TTabSet*>(c)) {
        int count = tabSet->Tabs().Count();
        for (int i = 0; i < count; ++i)
            if (texts.TranslateProperty(Indexed("Tab", i)))
                tabSet->Tabs().SetStrings(i, texts.Text().View());
        return;
    }
    // Each page has two keys under Tab<i>, for example "Tab0.Caption" and "Tab0.Hint". The caption
    // goes into the Pages list and the hint onto the page object itself.
    if (auto* notebook = dynamic_cast<TTabbedNotebook*>(c)) {
        int count = notebook->Pages().Count();
        for (int i = 0; i < count; ++i) {
            BoundedString tab = Indexed("Tab", i);
            if (texts.TranslateProperty(tab + ".Caption"))
                notebook->Pages().SetStrings(i, texts.Text().View());
            if (texts.TranslateProperty(tab + ".Hint"))
                notebook->Pages().GetPage(i)->SetHint(texts.Text());
        }
        return;
    }
    // This is the only place the walk goes deeper. Each owned component is walked with this form's
    // key prefix as its own prefix.
    if (auto* form = dynamic_cast<TForm*>(c)) {
        if (texts.TranslateProperty("Caption"))
            form->SetCaption(texts.Text());
        int count = form->ComponentCount();
        // The loop also checks the current ComponentCount each time. If the form's component list
        // shrinks during the walk, the loop stops instead of reading past the end.
        for (int i = 0; i < count && i < form->ComponentCount(); ++i)
            Walk(language, form->Components(i), cp, apply);
        return;
    }
    if (auto* radio = dynamic_cast<TRadioButton*>(c)) {
        texts.CaptionAndHint(radio);
        return;
    }
    if (auto* check = dynamic_cast<TCheckBox*>(c)) {
        texts.CaptionAndHint(check);
        return;
    }
    // A False answer here means the component was not a cool bar, so the walk goes on to the next
    // class.
    if (CoolBarTexts(c, texts))
        return;
    if (auto* box = dynamic_cast<TGroupBox*>(c)) {
        texts.CaptionAndHint(box);
        return;
    }
    // The lambda turns TranslateProperty's answer into the callback ListColumnTexts expects,
    // copying the found text out to it.
    if (ListColumnTexts(c, [&texts](const BoundedString& keyName, BoundedString& text) {
            if (!texts.TranslateProperty(keyName))
                return false;
            text = texts.Text();
            return true;
        }))
        return;
    // The open and the save dialog take the same two texts, stored straight into their
    // fields.
    if (auto* dialog = dynamic_cast<TSystemOpenDialog*>(c)) {
        if (texts.TranslateProperty("OKName"))
            dialog->OkName = texts.Text();
        if (texts.TranslateProperty("Title"))
            dialog->Title = texts.Text();
        return;
    }
    if (auto* dialog = dynamic_cast<TSystemSaveDialog*>(c)) {
        if (texts.TranslateProperty("OKName"))
            dialog->OkName = texts.Text();
        if (texts.TranslateProperty("Title"))
            dialog->Title = texts.Text();
        return;
    }
}

} // namespace

// Does nothing for a null component.
void LoadComponentLanguageInternal(TLanguageFile& language, TComponent* component, const BoundedString& p, bool apply)
{
    if (component)
        Walk(language, component, p, apply);
}

void LoadComponentLanguage(TLanguageFile& language, TComponent* component, bool apply)
{
    if (!component)
        return;
    // The walk starts with an empty prefix, so the top component's keys begin with its own name.
    LoadComponentLanguageInternal(language, component, BoundedString(), apply);
    // Prefix is set only after the walk and only for a non-null component. For example, a form
    // named MainForm leaves Prefix as "MainForm.".
    language.Prefix = component->Name() + ".";
}

// Forwards to the free function, with this file as the language.
void TLanguageFile::LoadComponentLanguage(TComponent* component, bool apply)
{
    ::LoadComponentLanguage(*this, component, apply);
}
