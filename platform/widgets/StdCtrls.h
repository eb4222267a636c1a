#pragma once

#include "platform/core/Classes.h"
#include "platform/widgets/Controls.h"

#include <functional>
#include <memory>

// Bits of a row's state handed to an owner-drawing handler.
using TOwnerDrawState = unsigned;
enum : TOwnerDrawState {
    odSelected = 1u << 0,
    odFocused = 1u << 1,
};

enum TListBoxStyle { lbStandard = 0, lbOwnerDrawFixed = 1 };

using TDrawItemEvent = std::function<void(TObject* sender, int index, const TRect& rect, TOwnerDrawState state)>;
using TItemFocusEvent = std::function<void(TObject* sender, int index)>;
using TItemSelectEvent = std::function<void(TObject* sender, int index)>;

struct TListBoxPrivate;

// A list of rows with objects, over a model and a uniform-height view, so that a
// million rows cost a text and a pointer each.
//
// In owner-drawn style (lbOwnerDrawFixed) OnDrawItem paints every row. It gets the row's
// rectangle with Left one column left of the row's first pixel column and Right and Top
// one beyond its last column and line; the canvas is clipped to the row's visible part.
// While the list has the focus, its current row is then marked with a dotted frame
// along the row's edges, whatever drew the row.
class TListBox : public TControl {
public:
    explicit TListBox(TComponent* owner);
    ~TListBox() override;

    void SetupDefaults() override;

    // The rows; each text is cut at 255 bytes like every text of the system.
    TStrings& Items() noexcept;
    // The first selected row, -1 when none.
    int ItemIndex() const;
    // Selects that row (and only it); -1 or an index out of range selects none.
    void SetItemIndex(int index);
    bool Selected(int index) const;
    void SetSelected(int index, bool selected);
    // The first row shown at the top.
    int TopIndex() const;
    void SetTopIndex(int index);

    TListBoxStyle Style() const noexcept { return FStyle; }
    void SetStyle(TListBoxStyle style);
    // The fixed row height. Until set, the pixel height of the font, fixed when the
    // window is created.
    int ItemHeight() const;
    void SetItemHeight(int height);
    bool MultiSelect() const noexcept { return FMultiSelect; }
    void SetMultiSelect(bool multiSelect);
    bool ExtendedSelect() const noexcept { return FExtendedSelect; }
    void SetExtendedSelect(bool extendedSelect);

    // Brackets many changes with no painting and no OnItemFocus or OnItemSelect in
    // between; nested pairs count. Events held back are dropped, not delivered later.
    void LockUpdate();
    void UnlockUpdate();

    // The rectangle of row Index as OnDrawItem receives it.
    TRect ItemRect(int index) const;

    TDrawItemEvent OnDrawItem;
    // The selection changed, also by the program; Index is ItemIndex.
    TItemFocusEvent OnItemFocus;
    // The user confirmed a row with Enter or a double click.
    TItemSelectEvent OnItemSelect;

    TListBoxPrivate& ListPrivate() const noexcept { return *FList; }

protected:
    void CreateWnd() override;
    void ColorChanged() override;
    void FontChanged() override;
    // Draws row Index; the base hands it to OnDrawItem in owner-drawn style and
    // otherwise writes its text in PenColor on Color.
    virtual void DrawItem(int index, const TRect& rect, TOwnerDrawState state);

private:
    friend struct TListBoxPrivate;
    TListBoxPrivate* FList = nullptr;
    TListBoxStyle FStyle = lbStandard;
    int FItemHeight = 0;
    bool FMultiSelect = false;
    bool FExtendedSelect = false;
    int FLockCount = 0;
};
