/*
 * Builds the message dialog, lays it out when shown, routes its Help button to a callback and
 * keeps its button captions in step with the language file. SetupDefaults creates every control
 * once; the fields that SetupShow reads (text, icon kind, which buttons, list shown) must be set
 * before the form is shown, since SetupShow sizes the form from them. The captions live in globals
 * that MessageFormLanguageProc replaces and SetupShow reads on each show.
 */
#include "dialogs/RVKMessageForm.h"

#include "language/RVKLanguageUnit.h"
#include "platform/core/Components.h"
#include "platform/graphics/ResourceBlocks.h"
#include "resources/MessageBitmapsResource.h"

#include <cassert>
#include <cstdint>
#include <string_view>

BoundedString OKButtonCaption = "~OK";
BoundedString CancelButtonCaption = "~Cancel";
BoundedString HelpButtonCaption = "~Help";
BoundedString YesButtonCaption = "~Yes";
BoundedString NoButtonCaption = "~No";

namespace {

// Each button is owned and parented by the form at a placeholder 80×30; SetupShow later moves it
// and decides whether it is visible.
TButton* NewButton(TMessageForm* form, const BoundedString& caption)
{
    TButton* button = Create<TButton>(form);
    button->SetParent(form);
    button->SetBounds(0, 10, 80, 30);
    button->SetCaption(caption);
    button->SetHint(BoundedString());
    button->SetTabStop(true);
    return button;
}

} // namespace

void TMessageForm::SetupDefaults()
{
    TDialog::SetupDefaults();
    // A question belongs to the window that asks it, wherever the user moved that.
    SetPosition(poOwnerFormCenter);
    // Keeps the current left and bottom; the 300 height is only provisional, because SetupShow
    // replaces it with SetClientHeight.
    SetBounds(Left(), Bottom(), 375, 300);

    OKBUTTON = NewButton(this, OKButtonCaption);
    CANCELBUTTON = NewButton(this, CancelButtonCaption);
    HELPBUTTON = NewButton(this, HelpButtonCaption);
    HELPBUTTON->OnClick = [this](TObject* sender) { HELPBUTTONONCLICK(sender); };

    IMAGE = Create<TSystemIcon>(this);
    IMAGE->SetParent(this);
    IMAGE->SetBounds(10, 220, IMAGE->Width(), IMAGE->Height());

    MESSAGEMEMO = Create<TCustomMemo>(this);
    MESSAGEMEMO->SetParent(this);
    MESSAGEMEMO->SetBounds(55, 160, 300, 105);
    MESSAGEMEMO->SetParentColor(true);
    MESSAGEMEMO->SetBorderStyle(bsNone);
    MESSAGEMEMO->SetReadOnly(true);

    LISTBOX = Create<TListBox>(this);
    LISTBOX->SetParent(this);
    LISTBOX->SetBounds(50, OKBUTTON->Bottom() + OKBUTTON->Height() + 10, 275, 110);
    LISTBOX->SetHint(BoundedString());
    LISTBOX->SetVisible(true);
}

void TMessageForm::SetupShow()
{
    TDialog::SetupShow();
    MESSAGEMEMO->Lines().SetText(MessageText ? std::string_view(MessageText) : std::string_view());
    // The memo's text height plus 10 pixels of margin.
    int textHeight = MESSAGEMEMO->TextHeight() + 10;

    // Kinds 0 to 3 select icon IDs 10 to 13; any other value leaves the icon's current ID in
    // place.
    if (IconKind <= 3)
        IMAGE->SetID(static_cast<std::int32_t>(10 + IconKind));
    int iconHeight = IMAGE->Height();
    // Icon and text share one band of the taller height: with a 32-pixel icon and 20 + 10 of text,
    // the band is 32.
    int bandHeight = iconHeight > textHeight ? iconHeight : textHeight;
    MESSAGEMEMO->SetHeight(bandHeight);

    // Button row plus three 10-pixel gaps and the band: 30 + 10 + 10 + 32 + 10 = 92, or 212 with a
    // 110-pixel list.
    int clientHeight = OKBUTTON->Height() + 10 + 10 + bandHeight + 10;
    if (ShowList)
        clientHeight += LISTBOX->Height() + 10;
    LISTBOX->SetVisible(ShowList);

    // Positions count from the bottom, so the memo's top sits 10 below the client top, and the
    // icon is centred vertically in the band.
    MESSAGEMEMO->SetBottom(clientHeight - 10 - bandHeight);
    IMAGE->SetBottom(MESSAGEMEMO->Bottom() + (bandHeight - iconHeight) / 2);
    MESSAGEMEMO->SetLeft(IMAGE->Width() + 10 + 10);
    LISTBOX->SetLeft(MESSAGEMEMO->Left());
    LISTBOX->SetWidth(ClientWidth() - 2 * MESSAGEMEMO->Left());
    SetClientHeight(clientHeight);

    // With Help and Cancel shown, the row is 80 + 90 + 90 = 260, giving x = 182 − 130 = 52 in a
    // 365-wide client.
    int rowWidth = OKBUTTON->Width();
    if (ShowHelp)
        rowWidth += HELPBUTTON->Width() + 10;
    if (ShowCancel)
        rowWidth += CANCELBUTTON->Width() + 10;
    // Each half is truncated on its own; the row may sit one pixel off (W - C) / 2.
    int x = ClientWidth() / 2 - rowWidth / 2;
    // Help always takes the first place; when it is hidden, OK takes that same place.
    HELPBUTTON->SetLeft(x);
    if (ShowHelp)
        x += HELPBUTTON->Width() + 10;
    OKBUTTON->SetLeft(x);
    x += OKBUTTON->Width() + 10;
    CANCELBUTTON->SetLeft(x);

    CANCELBUTTON->SetVisible(ShowCancel);
    // If there is no Cancel button, OK takes the cancel role, so the cancel key still ends the
    // dialog.
    if (ShowCancel)
        CANCELBUTTON->SetCancel(true);
    else
        OKBUTTON->SetCancel(true);

    if (YesNoButtons) {
        OKBUTTON->SetCaption(YesButtonCaption);
        OKBUTTON->SetModalResult(mrYes);
        CANCELBUTTON->SetCaption(NoButtonCaption);
        CANCELBUTTON->SetModalResult(mrNo);
    } else {
        OKBUTTON->SetCaption(OKButtonCaption);
        OKBUTTON->SetModalResult(mrOK);
        CANCELBUTTON->SetCaption(CancelButtonCaption);
        CANCELBUTTON->SetModalResult(mrCancel);
    }
    HELPBUTTON->SetVisible(ShowHelp);
    OKBUTTON->SetFocus();
}

void TMessageForm::HELPBUTTONONCLICK(TObject*)
{
    // A Help button without a callback does nothing: there is nobody to tell.
    if (!HelpCallback)
        return;
    // A value of -1 means no row is selected.
    int index = LISTBOX->ItemIndex();
    if (index == -1) {
        HelpCallback(0);
        return;
    }
    // The row's object carries a plain number rather than a pointer, and only its low 32 bits
    // reach the callback.
    auto value = reinterpret_cast<std::uintptr_t>(LISTBOX->Items().Objects(index));
    HelpCallback(static_cast<std::uint32_t>(value));
}

void MessageFormLanguageProc(TLanguageFile* language, bool apply)
{
    // Without a file, LoadString only copies the defaults, so no prefix is needed.
    if (language)
        language->Prefix = "MessageForm.";
    LoadString(language, apply, OKButtonCaption, "OKButtonCaption", "~OK");
    LoadString(language, apply, CancelButtonCaption, "CancelButtonCaption", "~Cancel");
    LoadString(language, apply, HelpButtonCaption, "HelpButtonCaption", "~Help");
    LoadString(language, apply, YesButtonCaption, "YesButtonCaption", "~Yes");
    LoadString(language, apply, NoButtonCaption, "NoButtonCaption", "~No");
}

void RVKMessageFormInitialization()
{
    std::span<const std::uint8_t> block = MessageBitmapsResource();
    [[maybe_unused]] TResourceBlockError error = RegisterBitmapResources(block.data(), block.size());
    // Only checked in debug builds; a release build carries on even if registration fails.
    assert(error == TResourceBlockError::None);
    RegisterClasses<TButton, TImage, TMessageForm, TCustomMemo, TListBox>();
    RegisterLanguageProc(MessageFormLanguageProc);
    // With no file, this call sets every caption to its default.
    MessageFormLanguageProc(nullptr, true);
}
