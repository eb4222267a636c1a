/*
 * Builds tick boxes, radio buttons, group boxes and radio groups over the toolkit's button and
 * group-box widgets. Each constructor makes a private part whose Widget the base control takes,
 * then keeps a typed pointer to that part, recovered from Private(). Toolkit click signals are
 * forwarded to the control's OnClick through FireEvent. A radio group keeps one radio button per
 * line of its Items list, rebuilds them whenever the list changes, and tracks the checked line in
 * FItemIndex.
 */
#include "platform/widgets/CheckControls.h"

#include "platform/widgets/CaptionTextPrivate.h"
#include "platform/widgets/ControlsPrivate.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include <vector>

// Private part of check boxes and radio buttons; Button is the same widget the base holds as
// Widget.
struct TCaptionedPrivate : TControlPrivate {
    QAbstractButton* Button = nullptr;
};

struct TGroupBoxPrivate : TControlPrivate {
    QGroupBox* Box = nullptr;
    QVBoxLayout* Layout = nullptr;
    QButtonGroup* Buttons = nullptr;
    std::vector<QRadioButton*> Radios;
};

namespace {

// Builds the private part before the TButtonControl base exists, so each derived constructor can
// choose the toolkit button type it passes down.
template <class Button>
std::unique_ptr<TControlPrivate> MakeCaptioned()
{
    auto impl = std::make_unique<TCaptionedPrivate>();
    impl->Button = new Button();
    impl->Widget = impl->Button;
    return impl;
}

// Each toolkit click signal of the button fires the control's OnClick; the signal's checked flag
// is ignored.
void ConnectClick(TControl* control, QAbstractButton* button)
{
    ConnectToolkitSignal(button, &QAbstractButton::clicked, control,
        [](TControl& clicked, bool) { FireEvent(&clicked, clicked.OnClick, &clicked); });
}

} // namespace

TButtonControl::TButtonControl(TComponent* owner, std::unique_ptr<TControlPrivate> impl)
    : TControl(owner, std::move(impl))
{
    // The derived constructors shown pass a part made by MakeCaptioned, which this cast depends
    // on.
    FButton = static_cast<TCaptionedPrivate*>(&Private());
    ConnectClick(this, FButton->Button);
}

TButtonControl::~TButtonControl() = default;

void TButtonControl::SetupDefaults()
{
    TControl::SetupDefaults();
    // Keeps the current position and gives the default size of 100 by 20.
    SetBounds(Left(), Bottom(), 100, 20);
    SetTabStop(true);
}

void TButtonControl::SetCaption(const BoundedString& caption)
{
    FCaption = caption;
    FButton->Button->setText(MnemonicToQt(caption.View()));
}

bool TButtonControl::Checked() const { return FButton->Button->isChecked(); }

void TButtonControl::SetChecked(bool checked) { FButton->Button->setChecked(checked); }

TCheckBox::TCheckBox(TComponent* owner)
    : TButtonControl(owner, MakeCaptioned<QCheckBox>())
{
}

TRadioButton::TRadioButton(TComponent* owner)
    : TButtonControl(owner, MakeCaptioned<QRadioButton>())
{
}

TGroupBox::TGroupBox(TComponent* owner)
    : TControl(owner, [] {
        auto impl = std::make_unique<TGroupBoxPrivate>();
        impl->Box = new QGroupBox();
        impl->Widget = impl->Box;
        return impl;
    }())
{
    FGroup = static_cast<TGroupBoxPrivate*>(&Private());
}

TGroupBox::~TGroupBox() = default;

void TGroupBox::SetupDefaults()
{
    TControl::SetupDefaults();
    SetBounds(Left(), Bottom(), 185, 105);
}

void TGroupBox::SetCaption(const BoundedString& caption)
{
    FCaption = caption;
    FGroup->Box->setTitle(MnemonicToQt(caption.View()));
}

TRadioGroup::TRadioGroup(TComponent* owner)
    : TGroupBox(owner)
    , FItems(std::make_unique<TStringList>())
{
    // Only a radio group creates the layout and button group; a plain TGroupBox leaves both null.
    // Both are children of Box and go with it.
    FGroup->Layout = new QVBoxLayout(FGroup->Box);
    FGroup->Buttons = new QButtonGroup(FGroup->Box);
    // Any change to Items rebuilds the radio buttons at once.
    FItems->OnChange = [this](TStrings*) { SyncButtons(); };
    // Button ids are the item indexes given in SyncButtons; a click on the line already checked
    // fires nothing.
    ConnectToolkitSignal(FGroup->Buttons, &QButtonGroup::idClicked, this, [](TRadioGroup& group, int id) {
        if (id == group.FItemIndex)
            return;
        group.FItemIndex = id;
        FireEvent(&group, group.OnClick, &group);
    });
}

TRadioGroup::~TRadioGroup() = default;

void TRadioGroup::SyncButtons()
{
    int count = FItems->Count();
    // Surplus buttons are deleted from the end and new ones appended with id equal to their
    // position, so ids stay 0..count-1; e.g. 3 buttons and 1 item delete ids 2 and 1 and keep id
    // 0.
    while (static_cast<int>(FGroup->Radios.size()) > count) {
        delete FGroup->Radios.back();
        FGroup->Radios.pop_back();
    }
    while (static_cast<int>(FGroup->Radios.size()) < count) {
        auto* radio = new QRadioButton(FGroup->Box);
        FGroup->Buttons->addButton(radio, static_cast<int>(FGroup->Radios.size()));
        FGroup->Layout->addWidget(radio);
        FGroup->Radios.push_back(radio);
    }
    for (int i = 0; i < count; ++i)
        FGroup->Radios[static_cast<std::size_t>(i)]->setText(MnemonicToQt(FItems->Strings(i)));
    // An index past the shortened list falls back to none before SetItemIndex reapplies the
    // checked state.
    if (FItemIndex >= count)
        FItemIndex = -1;
    SetItemIndex(FItemIndex);
}

void TRadioGroup::SetItemIndex(int index)
{
    // Values outside -1..Count-1, such as -2 or Count, become -1 (none).
    if (index < -1 || index >= FItems->Count())
        index = -1;
    FItemIndex = index;
    if (index < 0) {
        // A button group that allows no empty choice cannot be cleared otherwise.
        FGroup->Buttons->setExclusive(false);
        for (QRadioButton* radio : FGroup->Radios)
            radio->setChecked(false);
        FGroup->Buttons->setExclusive(true);
        return;
    }
    FGroup->Radios[static_cast<std::size_t>(index)]->setChecked(true);
}

BoundedString TRadioGroup::ButtonCaption(int index) const
{
    // An index that has no button yields an empty string.
    if (index < 0 || index >= static_cast<int>(FGroup->Radios.size()))
        return {};
    // The toolkit text is returned, so the caption comes back converted: an item "~Yes" reads as
    // "&Yes".
    return BoundedString(FromQString(FGroup->Radios[static_cast<std::size_t>(index)]->text()));
}
