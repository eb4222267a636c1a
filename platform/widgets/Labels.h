#pragma once

#include "platform/core/BoundedString.h"
#include "platform/widgets/Controls.h"

// How a text sits in its box.
enum TAlignment { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };

struct TLabelPrivate;

// A static text. "~" in the caption marks the mnemonic letter: pressing it with Alt
// focuses FocusControl. The text sits at the top of the box. With AutoSize the label
// takes the width of its text and at least its height, keeping its left and bottom
// edges; otherwise the text sits in the fixed box by Alignment.
class TLabel : public TControl {
public:
    explicit TLabel(TComponent* owner);
    ~TLabel() override;

    void SetupDefaults() override;

    const BoundedString& Caption() const noexcept { return FCaption; }
    void SetCaption(const BoundedString& caption);
    bool AutoSize() const noexcept { return FAutoSize; }
    void SetAutoSize(bool autoSize);
    TAlignment Alignment() const noexcept { return FAlignment; }
    void SetAlignment(TAlignment alignment);
    TControl* FocusControl() const noexcept { return FFocusControl; }
    void SetFocusControl(TControl* control);

    void SetBounds(int left, int bottom, int width, int height) override;
    void Notification(TComponent* component, TOperation operation) override;

protected:
    void ColorChanged() override;
    void FontChanged() override;

private:
    void ApplyCaption();
    void AdjustSize();

    TLabelPrivate* FLabel = nullptr;
    BoundedString FCaption;
    bool FAutoSize = false;
    TAlignment FAlignment = taLeftJustify;
    TControl* FFocusControl = nullptr;
};
