/*
 * Registers, for each platform class, the table of published properties that the definition reader
 * and writer use. Each entry ties a property name to a getter and setter, an event field, a string
 * list or a component reference. Each RegisterPublished call names the class and the base whose
 * table comes ahead of it. RegisterPlatformPublishedClasses runs the groups, and TControl's table
 * is registered first; the other classes name it, TComponent or one of the classes in these groups
 * as their base. Within a list, the order of entries is the order in which values are read back.
 */
#include "platform/widgets/PublishedProperties.h"

#include "platform/core/FormReader.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/CheckControls.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/Forms.h"
#include "platform/widgets/Labels.h"
#include "platform/widgets/MenuItems.h"
#include "platform/widgets/Menus.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/widgets/Tabs.h"

// The published properties of the platform's classes, in the order the writer stores
// them: a base's properties before its descendants', so that a property that depends on
// another (ParentColor on Color, ClientHeight on BorderStyle) is read after it.

namespace {

using namespace published;

// A control's place among its siblings; only "bottom" is ever asked for by a definition.
enum TZOrder { zoTop = 0, zoBottom = 1 };

// ZOrder has no getter on the control. The value last read is kept as a definition note, and the
// property writes back only that note.
TPublishedProperty ZOrderProperty()
{
    TPublishedProperty p;
    p.Name = "ZOrder";
    p.Set = [](TComponent* c, const TDefinitionValue& v) {
        // The order starts at zoTop, so any value other than zoBottom brings the control to the
        // front.
        int order = 0;
        SetEnum({ { "zoTop", zoTop }, { "zoBottom", zoBottom } }, v, order);
        auto* control = static_cast<TControl*>(c);
        if (order == zoBottom)
            control->SendToBack();
        else
            control->BringToFront();
        // The note is recorded after the move, so Get and Stored see only a value that has already
        // been applied.
        SetDefinitionNote(c, "ZOrder", order == zoBottom ? "zoBottom" : "zoTop");
    };
    p.Get = [](const TComponent* c) { return TDefinitionValue::MakeIdent(DefinitionNote(c, "ZOrder")); };
    // A control that has never had ZOrder set through this property has no note, so the property
    // is not written for it.
    p.Stored = [](const TComponent* c) { return !DefinitionNote(c, "ZOrder").empty(); };
    return p;
}

TPublishedProperty TabOrderProperty()
{
    TPublishedProperty p = Integer<TControl>("TabOrder", &TControl::TabOrder, &TControl::SetTabOrder);
    // Only a control the focus can reach has a place in the tab order worth keeping. A
    // composite's TabStop may be its child's, so the table says which one counts.
    p.Stored = [](const TComponent* c) {
        // The TabStop entry found in the class's own table decides whether the tab order is
        // stored. Only when no such entry is found does TControl::TabStop decide.
        const TPublishedClass* table = FindPublishedClass(c);
        const TPublishedProperty* tabStop = table ? FindPublishedProperty(*table, "TabStop") : nullptr;
        return tabStop ? ToBoolean(tabStop->Get(c)) : static_cast<const TControl*>(c)->TabStop();
    };
    return p;
}

// Left, Bottom, Width and Height come before Align, and Color before ParentColor, so on reading
// each is applied before the properties that follow it.
void RegisterControls()
{
    RegisterPublished<TControl, TComponent>({
        Integer<TControl>("Left", &TControl::Left, &TControl::SetLeft),
        Integer<TControl>("Bottom", &TControl::Bottom, &TControl::SetBottom),
        Integer<TControl>("Width", &TControl::Width, &TControl::SetWidth),
        Integer<TControl>("Height", &TControl::Height, &TControl::SetHeight),
        Boolean<TControl>("TabStop", &TControl::TabStop, &TControl::SetTabStop),
        TabOrderProperty(),
        Enum<TControl, TAlign>("Align", &TControl::Align, &TControl::SetAlign,
            { { "alNone", alNone }, { "alTop", alTop }, { "alBottom", alBottom }, { "alLeft", alLeft },
                { "alRight", alRight }, { "alClient", alClient } }),
        Boolean<TControl>("Visible", &TControl::Visible, &TControl::SetVisible),
        Boolean<TControl>("Enabled", &TControl::Enabled, &TControl::SetEnabled),
        Color<TControl>("Color", &TControl::Color, &TControl::SetColor),
        Boolean<TControl>("ParentColor", &TControl::ParentColor, &TControl::SetParentColor),
        Color<TControl>("PenColor", &TControl::PenColor, &TControl::SetPenColor),
        Boolean<TControl>("ParentPenColor", &TControl::ParentPenColor, &TControl::SetParentPenColor),
        String<TControl>("Hint", &TControl::Hint, &TControl::SetHint),
        Boolean<TControl>("ShowHint", &TControl::ShowHint, &TControl::SetShowHint),
        Boolean<TControl>("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint),
        // The font itself is stored in the control's "rnFont" block.
        Boolean<TControl>("ParentFont", &TControl::ParentFont, &TControl::SetParentFont),
        Reference<TControl, TPopupMenu>("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu),
        ZOrderProperty(),
        Event("OnClick", &TControl::OnClick),
        Event("OnDblClick", &TControl::OnDblClick),
        Event("OnMouseDblClick", &TControl::OnMouseDblClick),
        Event("OnMouseDown", &TControl::OnMouseDown),
        Event("OnMouseUp", &TControl::OnMouseUp),
        Event("OnMouseMove", &TControl::OnMouseMove),
        Event("OnEnter", &TControl::OnEnter),
        Event("OnExit", &TControl::OnExit),
        Event("OnResize", &TControl::OnResize),
    });
}

// Shared by the TButton and TBitBtn tables, so both read and write the same names for ModalResult.
const TEnumNames ModalResultNames = { { "mrNone", static_cast<int>(mrNone) }, { "mrOK", static_cast<int>(mrOK) },
    { "mrCancel", static_cast<int>(mrCancel) }, { "mrYes", static_cast<int>(mrYes) },
    { "mrNo", static_cast<int>(mrNo) } };
// Like ModalResultNames, this table is shared by both button registrations.
const TEnumNames CommandNames = { { "cmNone", static_cast<int>(cmNone) }, { "cmClose", static_cast<int>(cmClose) } };

void RegisterForms()
{
    // BorderStyle and BorderIcons come ahead of ClientWidth and ClientHeight, so the client size
    // is applied after the frame it depends on. ActiveControl comes last among the values, after
    // the sizes.
    RegisterPublished<TForm, TControl>({
        String<TForm>("Caption", &TForm::Caption, &TForm::SetCaption),
        Enum<TForm, TFormBorderStyle>("BorderStyle", &TForm::BorderStyle, &TForm::SetBorderStyle,
            { { "bsNone", bsNone }, { "bsSingle", bsSingle }, { "bsSizeable", bsSizeable }, { "bsDialog", bsDialog } }),
        Flags<TForm, TBorderIcons>("BorderIcons", &TForm::BorderIcons, &TForm::SetBorderIcons,
            { { "biSystemMenu", static_cast<int>(biSystemMenu) }, { "biMinimize", static_cast<int>(biMinimize) },
                { "biMaximize", static_cast<int>(biMaximize) } }),
        Enum<TForm, TPosition>("Position", &TForm::Position, &TForm::SetPosition,
            { { "poDesigned", poDesigned }, { "poScreenCenter", poScreenCenter } }),
        Integer<TForm>("ClientWidth", &TForm::ClientWidth, &TForm::SetClientWidth),
        Integer<TForm>("ClientHeight", &TForm::ClientHeight, &TForm::SetClientHeight),
        Reference<TForm, TControl>("ActiveControl", &TForm::ActiveControl, &TForm::SetActiveControl),
        Event("OnCreate", &TForm::OnCreate),
        Event("OnCloseQuery", &TForm::OnCloseQuery),
    });
    // Built on TForm, so a directory dialog's definition also carries every form and control
    // property before OkName and Directory.
    RegisterPublished<TChangeDirDialog, TForm>({
        String<TChangeDirDialog>("OkName", &TChangeDirDialog::OkName, &TChangeDirDialog::SetOkName),
        String<TChangeDirDialog>("Directory", &TChangeDirDialog::Directory, &TChangeDirDialog::SetDirectory),
    });
}

void RegisterButtons()
{
    // ModalResult, Cancel and Default are read after Caption.
    RegisterPublished<TButton, TControl>({
        String<TButton>("Caption", &TButton::Caption, &TButton::SetCaption),
        Enum<TButton, TModalResult>(
            "ModalResult", &TButton::ModalResult, &TButton::SetModalResult, ModalResultNames),
        Boolean<TButton>("Cancel", &TButton::Cancel, &TButton::SetCancel),
        Boolean<TButton>("Default", &TButton::Default, &TButton::SetDefault),
        Enum<TButton, TCommand>("Command", &TButton::Command, &TButton::SetCommand, CommandNames),
    });
    // The kind brings a caption and a role, so it is read before them.
    RegisterPublished<TBitBtn, TControl>({
        Enum<TBitBtn, TBitBtnKind>("Kind", &TBitBtn::Kind, &TBitBtn::SetKind,
            { { "bkCustom", bkCustom }, { "bkOK", bkOK }, { "bkCancel", bkCancel }, { "bkHelp", bkHelp } }),
        String<TButton>("Caption", &TButton::Caption, &TButton::SetCaption),
        Enum<TButton, TModalResult>(
            "ModalResult", &TButton::ModalResult, &TButton::SetModalResult, ModalResultNames),
        Boolean<TButton>("Cancel", &TButton::Cancel, &TButton::SetCancel),
        Boolean<TButton>("Default", &TButton::Default, &TButton::SetDefault),
        Enum<TButton, TCommand>("Command", &TButton::Command, &TButton::SetCommand, CommandNames),
    });
    // Caption comes before Checked.
    RegisterPublished<TButtonControl, TControl>({
        String<TButtonControl>("Caption", &TButtonControl::Caption, &TButtonControl::SetCaption),
        Boolean<TButtonControl>("Checked", &TButtonControl::Checked, &TButtonControl::SetChecked),
    });
    // Empty lists: a check box and a radio button publish exactly TButtonControl's properties, and
    // the registration gives each class a table of its own that lookups can find.
    RegisterPublished<TCheckBox, TButtonControl>({});
    RegisterPublished<TRadioButton, TButtonControl>({});
    RegisterPublished<TGroupBox, TControl>({
        String<TGroupBox>("Caption", &TGroupBox::Caption, &TGroupBox::SetCaption),
    });
    // Items comes before ItemIndex, so when reading, the list is filled before the index into it
    // is set.
    RegisterPublished<TRadioGroup, TGroupBox>({
        Strings<TRadioGroup>("Items", &TRadioGroup::Items),
        Integer<TRadioGroup>("ItemIndex", &TRadioGroup::ItemIndex, &TRadioGroup::SetItemIndex),
    });
}

void RegisterTextControls()
{
    // Caption is read before AutoSize and Alignment. FocusControl is a reference to another
    // control, not a copy of one.
    RegisterPublished<TLabel, TControl>({
        String<TLabel>("Caption", &TLabel::Caption, &TLabel::SetCaption),
        Boolean<TLabel>("AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize),
        Enum<TLabel, TAlignment>("Alignment", &TLabel::Alignment, &TLabel::SetAlignment,
            { { "taLeftJustify", taLeftJustify }, { "taRightJustify", taRightJustify }, { "taCenter", taCenter } }),
        Reference<TLabel, TControl>("FocusControl", &TLabel::FocusControl, &TLabel::SetFocusControl),
    });
    // MaxLength, NumbersOnly and ReadOnly are all read before Text.
    RegisterPublished<TEdit, TControl>({
        Integer<TEdit>("MaxLength", &TEdit::MaxLength, &TEdit::SetMaxLength),
        Boolean<TEdit>("NumbersOnly", &TEdit::NumbersOnly, &TEdit::SetNumbersOnly),
        Boolean<TEdit>("ReadOnly", &TEdit::ReadOnly, &TEdit::SetReadOnly),
        String<TEdit>("Text", &TEdit::Text, &TEdit::SetText),
        Event("OnChange", &TEdit::OnChange),
    });
    // Items comes before Text.
    RegisterPublished<TComboBox, TControl>({
        Strings<TComboBox>("Items", &TComboBox::Items),
        String<TComboBox>("Text", &TComboBox::Text, &TComboBox::SetText),
        Event("OnItemSelect", &TComboBox::OnItemSelect),
    });
    // Style comes before ItemHeight, and the Items list follows the display settings.
    RegisterPublished<TListBox, TControl>({
        Enum<TListBox, TListBoxStyle>("Style", &TListBox::Style, &TListBox::SetStyle,
            { { "lbStandard", lbStandard }, { "lbOwnerDrawFixed", lbOwnerDrawFixed } }),
        Integer<TListBox>("ItemHeight", &TListBox::ItemHeight, &TListBox::SetItemHeight),
        Boolean<TListBox>("MultiSelect", &TListBox::MultiSelect, &TListBox::SetMultiSelect),
        Strings<TListBox>("Items", &TListBox::Items),
        Event("OnItemFocus", &TListBox::OnItemFocus),
        Event("OnItemSelect", &TListBox::OnItemSelect),
        Event("OnDrawItem", &TListBox::OnDrawItem),
    });
}

void RegisterTabs()
{
    // Tabs comes before TabIndex, so the index is applied to a list that has already been read.
    RegisterPublished<TTabSet, TControl>({
        Strings<TTabSet>("Tabs", &TTabSet::Tabs),
        Integer<TTabSet>("TabIndex", &TTabSet::TabIndex, &TTabSet::SetTabIndex),
    });
    // Pages comes before PageIndex, in the same way as Tabs and TabIndex above.
    RegisterPublished<TTabbedNotebook, TControl>({
        Strings<TTabbedNotebook>("Pages", &TTabbedNotebook::Pages),
        Integer<TTabbedNotebook>("PageIndex", &TTabbedNotebook::PageIndex, &TTabbedNotebook::SetPageIndex),
    });
}

void RegisterComponents()
{
    // Menu items are components, not controls, so none of TControl's properties apply. Each setter
    // here also updates the item's toolkit action.
    RegisterPublished<TMenuItem, TComponent>({
        String<TMenuItem>("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption),
        String<TMenuItem>("Hint", &TMenuItem::Hint, &TMenuItem::SetHint),
        Boolean<TMenuItem>("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled),
        Boolean<TMenuItem>("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked),
        Event("OnClick", &TMenuItem::OnClick),
    });
    // Title and OkName are plain fields with no accessor methods, so these lambdas supply the
    // getter and setter pairs that String expects.
    auto title = [](const TSystemFileDialog* d) { return d->Title; };
    auto setTitle = [](TSystemFileDialog* d, const BoundedString& v) { d->Title = v; };
    auto okName = [](const TSystemFileDialog* d) { return d->OkName; };
    auto setOkName = [](TSystemFileDialog* d, const BoundedString& v) { d->OkName = v; };
    // Options names a single flag, ofExecutables.
    RegisterPublished<TSystemFileDialog, TComponent>({
        String<TSystemFileDialog>("Title", title, setTitle),
        String<TSystemFileDialog>("OkName", okName, setOkName),
        String<TSystemFileDialog>("Filter", &TSystemFileDialog::Filter, &TSystemFileDialog::SetFilter),
        Integer<TSystemFileDialog>("FilterIndex", &TSystemFileDialog::FilterIndex, &TSystemFileDialog::SetFilterIndex),
        String<TSystemFileDialog>("FileName", &TSystemFileDialog::FileName, &TSystemFileDialog::SetFileName),
        String<TSystemFileDialog>("InitialDir", &TSystemFileDialog::InitialDir, &TSystemFileDialog::SetInitialDir),
        String<TSystemFileDialog>("DefaultExt", &TSystemFileDialog::DefaultExt, &TSystemFileDialog::SetDefaultExt),
        Flags<TSystemFileDialog, TFileDialogOptions>("Options", &TSystemFileDialog::Options,
            &TSystemFileDialog::SetOptions, { { "ofExecutables", static_cast<int>(ofExecutables) } }),
    });
}

} // namespace

// The groups run in this fixed order; TControl's table, registered first, is the base of most of
// the tables that follow.
void RegisterPlatformPublishedClasses()
{
    RegisterControls();
    RegisterForms();
    RegisterButtons();
    RegisterTextControls();
    RegisterTabs();
    RegisterComponents();
}
