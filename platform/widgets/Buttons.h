#pragma once

#include "platform/core/BoundedString.h"
#include "platform/widgets/Controls.h"

#include <cstdint>

struct TButtonPrivate;

// A command a button sends to its form when pressed.
using TCommand = std::uint32_t;
constexpr TCommand cmNone = 0;
// The frame's close command: the form closes as through its system menu.
constexpr TCommand cmClose = 0x8004;

// A push button over the toolkit's button. A "~" in the caption marks the mnemonic
// letter (Alt and the letter press the button); "~~" is a plain "~".
class TButton : public TControl {
public:
    explicit TButton(TComponent* owner);
    ~TButton() override;

    void SetupDefaults() override;

    const BoundedString& Caption() const noexcept { return FCaption; }
    void SetCaption(const BoundedString& caption);

    // Pressing the button gives its form this modal result (mrNone: none).
    TModalResult ModalResult() const noexcept { return FModalResult; }
    void SetModalResult(TModalResult result) noexcept { FModalResult = result; }
    // The button Esc presses. Setting it clears it on the form's other buttons.
    bool Cancel() const noexcept { return FCancel; }
    void SetCancel(bool cancel);
    // The button Enter presses when no button has the focus. Setting it clears it on
    // the form's other buttons.
    bool Default() const noexcept { return FDefault; }
    void SetDefault(bool isDefault);
    TCommand Command() const noexcept { return FCommand; }
    void SetCommand(TCommand command) noexcept { FCommand = command; }

    // Presses the button as a click does: the form's modal result first, then OnClick,
    // then the command.
    virtual void Click();

private:
    void ClearOnSiblings(bool TButton::*flag);

    TButtonPrivate* FButton = nullptr;
    BoundedString FCaption;
    TModalResult FModalResult = mrNone;
    bool FCancel = false;
    bool FDefault = false;
    TCommand FCommand = cmNone;
};

// The kinds of bitmap button: each brings its caption, modal result and role.
enum TBitBtnKind { bkCustom = 0, bkOK = 1, bkCancel = 2, bkHelp = 3 };

// A button of a kind: OK (modal result OK, the default button), Cancel (modal result
// Cancel, the cancel button) or Help (no modal result). Setting the kind sets its
// caption; a caption set afterwards replaces it.
class TBitBtn : public TButton {
public:
    using TButton::TButton;

    TBitBtnKind Kind() const noexcept { return FKind; }
    void SetKind(TBitBtnKind kind);

private:
    TBitBtnKind FKind = bkCustom;
};

// A picture control that stored window definitions may name; it shows its colour.
class TImage : public TControl {
public:
    using TControl::TControl;
    void SetupDefaults() override;
};
