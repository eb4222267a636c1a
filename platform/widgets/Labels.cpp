#include "platform/widgets/Labels.h"

#include "platform/widgets/CaptionTextPrivate.h"
#include "platform/widgets/ControlsPrivate.h"

#include <QLabel>
#include <QPalette>

#include <algorithm>

struct TLabelPrivate : TControlPrivate {
    QLabel* Label = nullptr;
};

namespace {

std::unique_ptr<TControlPrivate> MakeLabelPrivate()
{
    auto impl = std::make_unique<TLabelPrivate>();
    impl->Label = new QLabel();
    impl->Label->setAutoFillBackground(true);
    impl->Label->setTextFormat(Qt::PlainText);
    impl->Widget = impl->Label;
    return impl;
}

} // namespace

TLabel::TLabel(TComponent* owner)
    : TControl(owner, MakeLabelPrivate())
{
    FLabel = static_cast<TLabelPrivate*>(&Private());
}

TLabel::~TLabel() = default;

void TLabel::SetupDefaults()
{
    TControl::SetupDefaults();
    SetBounds(Left(), Bottom(), 100, 20);
    SetAlignment(taLeftJustify);
    ColorChanged();
}

void TLabel::SetCaption(const BoundedString& caption)
{
    FCaption = caption;
    ApplyCaption();
    AdjustSize();
}

// The toolkit's label reads the mnemonic mark only while it has a buddy and shows it as
// a character otherwise.
void TLabel::ApplyCaption()
{
    std::string_view caption = FCaption.View();
    FLabel->Label->setText(FFocusControl ? MnemonicToQt(caption) : CaptionWithoutMnemonic(caption));
}

void TLabel::SetAutoSize(bool autoSize)
{
    if (autoSize == FAutoSize)
        return;
    FAutoSize = autoSize;
    AdjustSize();
}

void TLabel::SetAlignment(TAlignment alignment)
{
    FAlignment = alignment;
    Qt::Alignment horizontal = alignment == taRightJustify ? Qt::AlignRight
        : alignment == taCenter                            ? Qt::AlignHCenter
                                                           : Qt::AlignLeft;
    // The text hangs from the top of its box, as the window system's static texts do,
    // so a box whose lower edge lies under a neighbour keeps its descenders in view.
    FLabel->Label->setAlignment(horizontal | Qt::AlignTop);
}

void TLabel::SetFocusControl(TControl* control)
{
    if (control == FFocusControl)
        return;
    FFocusControl = control;
    if (control)
        control->FreeNotification(this);
    FLabel->Label->setBuddy(control ? control->Private().Widget : nullptr);
    ApplyCaption();
}

void TLabel::Notification(TComponent* component, TOperation operation)
{
    TControl::Notification(component, operation);
    if (operation == opRemove && component == FFocusControl) {
        FFocusControl = nullptr;
        FLabel->Label->setBuddy(nullptr);
        ApplyCaption();
    }
}

void TLabel::SetBounds(int left, int bottom, int width, int height)
{
    if (FAutoSize) {
        const TFont* font = Font();
        width = font->TextWidth(CaptionWithoutMnemonic(FCaption.View()).toStdString());
        // A box higher than the text keeps its height: definitions let a label's lower
        // edge reach under the control below it.
        height = std::max(height, font->Height());
    }
    TControl::SetBounds(left, bottom, width, height);
}

void TLabel::AdjustSize()
{
    if (FAutoSize)
        SetBounds(Left(), Bottom(), Width(), Height());
}

void TLabel::ColorChanged()
{
    QPalette palette = FLabel->Label->palette();
    palette.setColor(QPalette::Window, ToQColor(Color()));
    palette.setColor(QPalette::WindowText, ToQColor(PenColor()));
    FLabel->Label->setPalette(palette);
    TControl::ColorChanged();
}

void TLabel::FontChanged()
{
    TControl::FontChanged();
    AdjustSize();
}
