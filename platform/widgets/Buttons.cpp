#include "platform/widgets/Buttons.h"

#include "platform/widgets/ControlsPrivate.h"

#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <vector>

namespace {

// "~" marks the mnemonic in the window system, "&" in the toolkit.
QString MnemonicText(std::string_view caption)
{
    std::string text;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        char ch = caption[i];
        if (ch == '~' && i + 1 < caption.size() && caption[i + 1] == '~') {
            text += '~';
            ++i;
        } else if (ch == '~') {
            text += '&';
        } else if (ch == '&') {
            text += "&&";
        } else {
            text += ch;
        }
    }
    return ToQString(text);
}

void CollectButtons(TControl* control, std::vector<TButton*>& buttons)
{
    for (int i = 0; i < control->ControlCount(); ++i) {
        TControl* child = control->Controls(i);
        if (auto* button = dynamic_cast<TButton*>(child))
            buttons.push_back(button);
        CollectButtons(child, buttons);
    }
}

} // namespace

// The window system marks the focused button whichever way the focus came to it; the
// toolkit's styles mark it only after a key moved the focus within its window, so a
// dialog opened with the focus on a button would not show which one Enter presses.
class TPushButtonWidget : public QPushButton {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        if (hasFocus())
            option.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
        painter.drawControl(QStyle::CE_PushButton, option);
        if (!hasFocus())
            return;
        QRect inner = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
        painter.setBrush(palette().color(QPalette::ButtonText));
        DrawDottedFrame(painter, inner);
    }
};

struct TButtonPrivate : TControlPrivate {
    TButtonPrivate()
    {
        Button = new TPushButtonWidget();
        Button->setAutoDefault(false);
        Widget = Button;
    }

    QPushButton* Button = nullptr;
};

TButton::TButton(TComponent* owner)
    : TControl(owner, std::make_unique<TButtonPrivate>())
{
    FButton = static_cast<TButtonPrivate*>(&Private());
    ConnectToolkitSignal(FButton->Button, &QPushButton::clicked, this, [](TButton& button, bool) { button.Click(); });
}

TButton::~TButton() = default;

void TButton::SetupDefaults()
{
    TControl::SetupDefaults();
    // The platform's default button size; a definition that stores no size keeps it.
    SetBounds(Left(), Bottom(), 80, 30);
    SetTabStop(true);
}

void TButton::SetCaption(const BoundedString& caption)
{
    FCaption = caption;
    FButton->Button->setText(MnemonicText(caption.View()));
}

void TButton::ClearOnSiblings(bool TButton::*flag)
{
    // Only the buttons of the same form count; a control outside any form has none.
    if (!GetParentModalHost(this))
        return;
    std::vector<TButton*> buttons;
    CollectButtons(GetTopParent(this), buttons);
    for (TButton* button : buttons)
        if (button != this)
            button->*flag = false;
}

void TButton::SetCancel(bool cancel)
{
    FCancel = cancel;
    if (cancel)
        ClearOnSiblings(&TButton::FCancel);
}

void TButton::SetDefault(bool isDefault)
{
    FDefault = isDefault;
    if (isDefault)
        ClearOnSiblings(&TButton::FDefault);
}

void TButton::Click()
{
    TModalHost* form = GetParentModalHost(this);
    if (form && FModalResult != mrNone)
        form->SetModalResult(FModalResult);
    // The handler may have destroyed the button, its form, or both; a form taken out
    // has left the button's parents.
    if (!FireEvent(this, OnClick, this) || FCommand != cmClose)
        return;
    if (TModalHost* target = GetParentModalHost(this))
        target->Close();
}

void TBitBtn::SetKind(TBitBtnKind kind)
{
    FKind = kind;
    switch (kind) {
    case bkOK:
        SetCaption("~OK");
        SetModalResult(mrOK);
        SetDefault(true);
        break;
    case bkCancel:
        SetCaption("~Cancel");
        SetModalResult(mrCancel);
        SetCancel(true);
        break;
    case bkHelp:
        SetCaption("~Help");
        SetModalResult(mrNone);
        break;
    default:
        break;
    }
}

void TImage::SetupDefaults()
{
    TControl::SetupDefaults();
    SetParentColor(true);
}
