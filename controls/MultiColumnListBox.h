#pragma once

#include "controls/CustomHeaderControl.h"
#include "platform/core/Classes.h"
#include "platform/core/Components.h"
#include "platform/graphics/Graphics.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Menus.h"
#include "platform/widgets/StdCtrls.h"

#include <cstddef>
#include <cstdint>
#include <utility>

// The two values of BorderStyle; nothing draws a border from either.
enum TMultiColumnBorderStyle { mcbsNone, mcbsSingle };

// Separates the column texts of a row.
inline constexpr char ColumnSeparator = '\t';
// Starts a column text that names an image of ImageList by its decimal index.
inline constexpr char ImageColumnMarker = '\x0B';

// Rows of TAB-separated columns under a header whose sections give the columns their
// captions and widths. The rows live in the inner list; the composite forwards its
// properties and events to its two children, so every event handler sees the inner
// list as Sender.
class TMultiColumnListBox : public TControl {
public:
    explicit TMultiColumnListBox(TComponent* owner);
    ~TMultiColumnListBox() override;

    void SetupDefaults() override;

    TCustomHeaderControl* Header() const noexcept { return FHeader; }
    TListBox* ListBox() const noexcept { return FListBox; }

    TStrings& Items() const { return FListBox->Items(); }
    // Rows and objects are replaced by copies of Value's.
    void SetItems(const TStrings& value) { FListBox->Items().Assign(value); }
    TCustomHeaderSections* HeaderColumns() const { return FHeader->Sections(); }
    void SetHeaderColumns(const TCustomHeaderSections* value) { FHeader->Sections()->Assign(value); }
    TImageList* ImageList() const noexcept { return FImageList; }
    void SetImageList(TImageList* imageList);
    TMultiColumnBorderStyle BorderStyle() const noexcept { return FBorderStyle; }
    void SetBorderStyle(TMultiColumnBorderStyle borderStyle);

    TColor ListPenColor() const { return FListBox->PenColor(); }
    void SetListPenColor(TColor color) { FListBox->SetPenColor(color); }
    TColor HeaderPenColor() const { return FHeader->PenColor(); }
    void SetHeaderPenColor(TColor color) { FHeader->SetPenColor(color); }
    TFont* ListFont() const { return FListBox->Font(); }
    void SetListFont(TFont* font) { FListBox->SetFont(font); }
    bool ListParentFont() const { return FListBox->ParentFont(); }
    void SetListParentFont(bool parentFont) { FListBox->SetParentFont(parentFont); }
    TFont* HeaderFont() const { return FHeader->Font(); }
    void SetHeaderFont(TFont* font) { FHeader->SetFont(font); }
    bool HeaderParentFont() const { return FHeader->ParentFont(); }
    void SetHeaderParentFont(bool parentFont) { FHeader->SetParentFont(parentFont); }

    // These hide the composite's own: the composite shows its hints, menu and tab stop
    // through its children.
    bool ShowHint() const { return FListBox->ShowHint(); }
    void SetShowHint(bool showHint);
    bool ParentShowHint() const { return FListBox->ParentShowHint(); }
    void SetParentShowHint(bool parentShowHint);
    TPopupMenu* PopupMenu() const { return FListBox->PopupMenu(); }
    void SetPopupMenu(TPopupMenu* menu);
    bool TabStop() const { return FListBox->TabStop(); }
    // The list's; the composite itself never takes the focus.
    void SetTabStop(bool tabStop) override;

    // A header height written here is applied to the list at the next Layout only.
    std::int16_t HeaderHeight() const { return static_cast<std::int16_t>(FHeader->Height()); }
    void SetHeaderHeight(std::int16_t height) { FHeader->SetHeight(height); }
    std::int16_t ItemHeight() const { return static_cast<std::int16_t>(FListBox->ItemHeight()); }
    void SetItemHeight(std::int16_t height) { FListBox->SetItemHeight(height); }
    bool MultiSelect() const { return FListBox->MultiSelect(); }
    void SetMultiSelect(bool multiSelect) { FListBox->SetMultiSelect(multiSelect); }
    bool ExtendedSelect() const { return FListBox->ExtendedSelect(); }
    void SetExtendedSelect(bool extendedSelect) { FListBox->SetExtendedSelect(extendedSelect); }

    // The selected row, as a 16-bit value both ways; -1 when none.
    std::int16_t ItemIndex() const { return static_cast<std::int16_t>(FListBox->ItemIndex()); }
    void SetItemIndex(std::int16_t index) { FListBox->SetItemIndex(index); }

    // The events are the inner list's own.
    const TNotifyEvent& OnClick() const { return FListBox->OnClick; }
    void SetOnClick(TNotifyEvent handler) { FListBox->OnClick = std::move(handler); }
    const TNotifyEvent& OnDblClick() const { return FListBox->OnDblClick; }
    void SetOnDblClick(TNotifyEvent handler) { FListBox->OnDblClick = std::move(handler); }
    const TItemFocusEvent& OnItemFocus() const { return FListBox->OnItemFocus; }
    void SetOnItemFocus(TItemFocusEvent handler) { FListBox->OnItemFocus = std::move(handler); }
    const TItemSelectEvent& OnItemSelect() const { return FListBox->OnItemSelect; }
    void SetOnItemSelect(TItemSelectEvent handler) { FListBox->OnItemSelect = std::move(handler); }
    const TNotifyEvent& OnEnter() const { return FListBox->OnEnter; }
    void SetOnEnter(TNotifyEvent handler) { FListBox->OnEnter = std::move(handler); }
    const TNotifyEvent& OnExit() const { return FListBox->OnExit; }
    void SetOnExit(TNotifyEvent handler) { FListBox->OnExit = std::move(handler); }

    void ReadPropertyResource(const BoundedString& name, const void* data, std::size_t length) override;
    bool WritePropertyResources(TResourceWriter& writer) override;
    void Notification(TComponent* component, TOperation operation) override;
    void Dispatch(TMessage& message) override;

    // Places the header on top, the list under it, and stretches the last column.
    void Layout();
    // Bound to the header's OnSectionResize.
    void HeaderSectionResized(TObject* sender, TCustomHeaderSection* section);
    // Bound to the inner list's OnDrawItem: paints one row, column by column.
    void DrawListItem(TObject* sender, int index, const TRect& rect, TOwnerDrawState state);
    // Answers the focus query with the inner list.
    void QueryFocusControl(TMessage& message);

protected:
    void Resize() override;
    void SetupShow() override;

private:
    TCustomHeaderControl* FHeader = nullptr;
    TListBox* FListBox = nullptr;
    TImageList* FImageList = nullptr;
    TMultiColumnBorderStyle FBorderStyle = mcbsNone;
};

// Registers TMultiColumnListBox with the class registry; run once at start-up.
void MultiColumnListBoxInitialization();
