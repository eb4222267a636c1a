/*
 * Builds a composite of a header and an owner-drawn list box, keeps them laid out, and paints each
 * list row as cells cut from its text at ColumnSeparator, with widths taken from the header's
 * sections. SetupDefaults creates both children and binds the list's OnDrawItem to DrawListItem
 * and the header's OnSectionResize to HeaderSectionResized. Layout runs on resize, on show and
 * after a section is resized. Hints, popup menu and tab stop are passed on to the children, focus
 * queries are answered with the inner list, and the header's property block is read and written
 * through the composite.
 */
#include "controls/MultiColumnListBox.h"
#include "controls/MultiColumnListBoxPublished.h"

#include "platform/core/SysUtils.h"
#include "support/TextSplitUnit.h"

#include <cstdint>

namespace {

// A column that has no header section of its own.
constexpr int DefaultColumnWidth = 50;

} // namespace

TMultiColumnListBox::TMultiColumnListBox(TComponent* owner)
    : TControl(owner)
{
}

// The header and the list are owned components and go with the composite.
TMultiColumnListBox::~TMultiColumnListBox() = default;

void TMultiColumnListBox::SetupDefaults()
{
    TControl::SetupDefaults();
    SetBounds(Left(), Bottom(), 100, 100);
    SetParentColor(true);
    SetName("MultiColumnListBox");
    // Qualified so that the composite itself stops being a tab stop; the override would only
    // forward to FListBox, which is still null here.
    TControl::SetTabStop(false);

    FHeader = Create<TCustomHeaderControl>(this);
    FHeader->SetParent(this);
    FHeader->SetHeight(22);
    FHeader->SetBevelWidth(1);
    FHeader->SetTabStop(false);
    FHeader->IncludeState(csDetail);

    // The first column's caption cannot be clicked; the second keeps the section defaults.
    TCustomHeaderSection* first = FHeader->Sections()->Add();
    first->SetText("Column 1");
    first->SetAllowClick(false);
    TCustomHeaderSection* second = FHeader->Sections()->Add();
    second->SetText("Column 2");

    FListBox = Create<TListBox>(this);
    FListBox->SetParent(this);
    // Fixed owner-draw makes every row come through OnDrawItem, so DrawListItem paints all of
    // them.
    FListBox->SetStyle(lbOwnerDrawFixed);
    FListBox->OnDrawItem = [this](TObject* sender, int index, const TRect& rect, TOwnerDrawState state) {
        DrawListItem(sender, index, rect, state);
    };
    FListBox->SetTabStop(true);
    FListBox->IncludeState(csDetail);
    FListBox->SetParentColor(true);

    FHeader->OnSectionResize = [this](TObject* sender, TCustomHeaderSection* section) {
        HeaderSectionResized(sender, section);
    };
    FImageList = nullptr;
    // Both children exist now, so Layout no longer returns early.
    Layout();
}

// The old list is told of the composite's removal before the new one is taken; FreeNotification on
// the new list lets Notification clear FImageList when that list is destroyed.
void TMultiColumnListBox::SetImageList(TImageList* imageList)
{
    if (FImageList)
        FImageList->Notification(this, opRemove);
    FImageList = imageList;
    if (FImageList)
        FImageList->FreeNotification(this);
}

void TMultiColumnListBox::SetBorderStyle(TMultiColumnBorderStyle borderStyle)
{
    // An unchanged style skips the layout and the repaint.
    if (borderStyle == FBorderStyle)
        return;
    FBorderStyle = borderStyle;
    Layout();
    Invalidate();
}

void TMultiColumnListBox::SetShowHint(bool showHint)
{
    FListBox->SetShowHint(showHint);
    FHeader->SetShowHint(showHint);
}

void TMultiColumnListBox::SetParentShowHint(bool parentShowHint)
{
    FListBox->SetParentShowHint(parentShowHint);
    FHeader->SetParentShowHint(parentShowHint);
}

void TMultiColumnListBox::SetPopupMenu(TPopupMenu* menu)
{
    FListBox->SetPopupMenu(menu);
    FHeader->SetPopupMenu(menu);
}

void TMultiColumnListBox::SetTabStop(bool tabStop)
{
    // FListBox is null until SetupDefaults creates it, so a call before then is ignored.
    if (FListBox)
        FListBox->SetTabStop(tabStop);
}

void TMultiColumnListBox::ReadPropertyResource(const BoundedString& name, const void* data, std::size_t length)
{
    // Only the header's block goes to the header; every other block is the composite's own.
    if (name == HeaderBlockName)
        FHeader->ReadPropertyResource(name, data, length);
    else
        TControl::ReadPropertyResource(name, data, length);
}

bool TMultiColumnListBox::WritePropertyResources(TResourceWriter& writer)
{
    bool written = TControl::WritePropertyResources(writer);
    // The header's blocks are stored with the composite's; its own answer does not
    // change the composite's.
    if (written)
        FHeader->WritePropertyResources(writer);
    return written;
}

void TMultiColumnListBox::Notification(TComponent* component, TOperation operation)
{
    TControl::Notification(component, operation);
    if (component == FImageList && operation == opRemove)
        FImageList = nullptr;
}

void TMultiColumnListBox::Dispatch(TMessage& message)
{
    // Only the focus query is answered here; every other message takes the base's path.
    if (message.Msg == msgQueryFocusControl)
        QueryFocusControl(message);
    else
        TControl::Dispatch(message);
}

void TMultiColumnListBox::QueryFocusControl(TMessage& message)
{
    // Cast to TControl* before becoming an integer, so the receiver gets the list back as a
    // TControl*.
    message.Result = reinterpret_cast<std::intptr_t>(static_cast<TControl*>(FListBox));
    message.Handled = true;
}

void TMultiColumnListBox::Resize()
{
    Layout();
}

void TMultiColumnListBox::SetupShow()
{
    Layout();
}

void TMultiColumnListBox::Layout()
{
    // The composite's own size is set in set-up before its children exist.
    if (!FHeader || !FListBox)
        return;
    FHeader->SetAlign(alTop);
    // Bounds count up from the bottom: with Height 100 and a 22-high header the list spans 0 to 80
    // and the top-aligned header 78 to 100.
    FListBox->SetBounds(0, 0, Width(), Height() - FHeader->Height() + 2);
    // The header covers the list's top two lines.
    FListBox->SendToBack();
    TCustomHeaderSections* sections = FHeader->Sections();
    if (sections->Count() > 0) {
        TCustomHeaderSection* last = sections->Items(sections->Count() - 1);
        int left = last->Left();
        // The last column reaches the right edge: Width 300 and a last Left of 120 give it width
        // 180; a column starting at or past the edge is left as it is.
        if (left < Width())
            last->SetWidth(Width() - left);
    }
}

void TMultiColumnListBox::HeaderSectionResized(TObject*, TCustomHeaderSection*)
{
    Layout();
    // The list repaints so its cells follow the new section widths.
    FListBox->Invalidate();
}

void TMultiColumnListBox::DrawListItem(TObject*, int index, const TRect& rect, TOwnerDrawState state)
{
    TCanvas& canvas = FListBox->Canvas();
    TRect clip = canvas.ClipRect();
    TRect row = rect;
    // The row shrinks by one pixel at the left and at the top before it is filled.
    row.Left += 1;
    row.Top -= 1;
    // X stays a full integer: a 16-bit X would wrap after 32767 pixels and bring far
    // columns back over the first ones.
    int x = row.Left;
    int column = 0;
    BoundedString text(FListBox->Items().Strings(index));

    canvas.SetPenColor(FListBox->PenColor());
    canvas.SetBrushColor(FListBox->Color());
    if (state & odSelected) {
        // The control's own colour, not the system's highlight text colour.
        canvas.SetBrushColor(clHighLight);
        canvas.SetPenColor(Color());
    }
    canvas.FillRect(row, canvas.BrushColor());

    TStringList columns;
    // A row "Name\tSize" gives two cells; a cell "\x0B3" asks for image 3 of ImageList.
    StringToList(columns, text, TCharSet { ColumnSeparator }, '\0');
    TCustomHeaderSections* sections = FHeader->Sections();
    for (int i = 0; i < columns.Count(); ++i) {
        BoundedString cellText(columns.Strings(i));
        // Columns past the header's last section get DefaultColumnWidth; with sections 80 and 120
        // wide, cells start at x, x+80 and x+200.
        std::int16_t width = column < sections->Count()
            ? static_cast<std::int16_t>(sections->Items(column)->Width())
            : static_cast<std::int16_t>(DefaultColumnWidth);
        // The cell's last pixel column keeps the row background as a separator.
        TRect cell { x, row.Bottom, x + width - 2, row.Top };
        TRect visible;
        bool shows = IntersectRect(visible, cell, clip);
        // A cell outside the clip rectangle draws nothing, yet still advances x.
        if (shows)
            canvas.SetClipRect(visible);
        if (!cellText.Empty() && cellText.Front() == ImageColumnMarker) {
            std::int32_t number = 0;
            int code = 0;
            Val(cellText.Sub(1).View(), number, code);
            // A cell whose text after the marker is no number gets -1, which the range check then
            // refuses.
            std::int16_t image = code == 0 ? static_cast<std::int16_t>(number) : std::int16_t(-1);
            // Both checks throw even for a cell outside the clip rectangle, before anything is
            // drawn.
            if (!FImageList)
                throw Exception("No imagelist assigned in MultiColumnListBox");
            if (image < 0 || image >= FImageList->Count())
                throw Exception("Bitmap index out of range in MultiColumnListBox");
            if (shows)
                FImageList->Draw(canvas, x, row.Bottom, image);
        } else if (shows) {
            canvas.TextOut(x, row.Bottom, cellText.View());
        }
        x += width;
        ++column;
    }
}

void MultiColumnListBoxInitialization()
{
    // The published properties are registered together with the class.
    RegisterClasses<TMultiColumnListBox>();
    RegisterMultiColumnListBoxPublished();
}
