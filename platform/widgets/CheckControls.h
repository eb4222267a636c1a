#pragma once

#include "platform/core/BoundedString.h"
#include "platform/core/Classes.h"
#include "platform/widgets/Controls.h"

#include <memory>

struct TCaptionedPrivate;

// A control that is a captioned box to tick ("~" marks the mnemonic letter). OnClick
// fires when the user changes it.
class TButtonControl : public TControl {
public:
    ~TButtonControl() override;

    void SetupDefaults() override;

    const BoundedString& Caption() const noexcept { return FCaption; }
    void SetCaption(const BoundedString& caption);
    bool Checked() const;
    void SetChecked(bool checked);

protected:
    TButtonControl(TComponent* owner, std::unique_ptr<TControlPrivate> impl);

private:
    TCaptionedPrivate* FButton = nullptr;
    BoundedString FCaption;
};

// A box to tick on its own.
class TCheckBox : public TButtonControl {
public:
    explicit TCheckBox(TComponent* owner);
};

// One choice of several among its siblings: checking it unchecks the others with the
// same parent.
class TRadioButton : public TButtonControl {
public:
    explicit TRadioButton(TComponent* owner);
};

struct TGroupBoxPrivate;

// A frame with a title around other controls, which take it as their parent.
class TGroupBox : public TControl {
public:
    explicit TGroupBox(TComponent* owner);
    ~TGroupBox() override;

    void SetupDefaults() override;

    const BoundedString& Caption() const noexcept { return FCaption; }
    void SetCaption(const BoundedString& caption);

protected:
    TGroupBoxPrivate* FGroup = nullptr;

private:
    BoundedString FCaption;
};

// A group box of radio buttons, one per line of Items; ItemIndex is the checked one
// (-1 none). OnClick fires when the user checks another.
class TRadioGroup : public TGroupBox {
public:
    explicit TRadioGroup(TComponent* owner);
    ~TRadioGroup() override;

    TStrings& Items() noexcept { return *FItems; }
    int ItemIndex() const noexcept { return FItemIndex; }
    void SetItemIndex(int index);
    // The caption the button of item Index shows now.
    BoundedString ButtonCaption(int index) const;

private:
    void SyncButtons();

    std::unique_ptr<TStringList> FItems;
    int FItemIndex = -1;
};
