/*
 * The list box control: rows of text and object pointer kept in a toolkit list model, shown by a
 * toolkit list view, and painted one row at a time through the control's own canvas.
 * TListBoxStrings is the TStrings face of the rows; it edits TListModel, which inside
 * BeginUpdate/EndUpdate changes silently and announces one reset, after which the selected row is
 * restored if only appends happened. TListDelegate hands each row's paint to
 * TListBoxPrivate::PaintRow, which points the canvas at the toolkit painter and calls
 * TListBox::DrawItem with a rectangle whose y counts up from the viewport's bottom. Selection
 * changes become OnItemFocus, held back until the handle exists; clicks, double clicks and
 * activation become OnClick, OnDblClick and OnItemSelect.
 */
#include "platform/widgets/StdCtrls.h"

#include "platform/core/SysUtils.h"
#include "platform/widgets/ControlsPrivate.h"

#include <QAbstractItemDelegate>
#include <QAbstractListModel>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPalette>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace {

// Cuts the text to at most BoundedString::MaxLength bytes; shorter texts pass unchanged, so no row
// ever holds more than that.
std::string BoundedText(std::string_view text)
{
    return std::string(text.substr(0, BoundedString::MaxLength));
}

// The rows: a text and an object pointer each, nothing else, so that a million rows
// stay small. While its strings are inside BeginUpdate the model changes silently and
// announces one reset at the end.
class TListModel : public QAbstractListModel {
public:
    struct TRow {
        std::string Text;
        TObject* Object = nullptr;
    };

    // A flat list: only the invisible root has rows, any valid parent has none.
    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(Rows.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // Only the display text is served; a row number past the end answers an empty value rather
        // than reading outside the deque.
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount(QModelIndex()))
            return QVariant();
        return ToQString(Rows[static_cast<std::size_t>(index.row())].Text);
    }

    // The index must lie in 0..size. Outside a bulk change each insertion is announced; inside,
    // only its place is noted: with 5 rows, inserting at 5 keeps OnlyAppended, inserting at 2
    // clears it.
    void Insert(int index, std::string text, TObject* object)
    {
        if (!Updating)
            beginInsertRows(QModelIndex(), index, index);
        else if (index < static_cast<int>(Rows.size()))
            OnlyAppended = false;
        // Appending to a deque leaves the rows already there in place; an insertion in the middle
        // shifts those after it.
        if (index == static_cast<int>(Rows.size()))
            Rows.push_back(TRow { std::move(text), object });
        else
            Rows.insert(Rows.begin() + index, TRow { std::move(text), object });
        if (!Updating)
            endInsertRows();
    }

    void SetText(int index, std::string text)
    {
        // The caller has checked the index; nothing here does.
        Rows[static_cast<std::size_t>(index)].Text = std::move(text);
        if (!Updating)
            emit dataChanged(this->index(index), this->index(index));
    }

    void Remove(int index)
    {
        if (!Updating)
            beginRemoveRows(QModelIndex(), index, index);
        // Any removal shifts or drops rows that were there before, so the bulk change no longer
        // counts as appends only.
        OnlyAppended = false;
        Rows.erase(Rows.begin() + index);
        if (!Updating)
            endRemoveRows();
    }

    void RemoveAll()
    {
        OnlyAppended = false;
        // Inside a bulk change the reset at EndBulk tells the view; outside, shrink_to_fit gives
        // back the memory of a big fill.
        if (Updating) {
            Rows.clear();
            return;
        }
        beginResetModel();
        Rows.clear();
        Rows.shrink_to_fit();
        endResetModel();
    }

    void Swap(int index1, int index2)
    {
        // Both rows stay where the view expects them, so two single-row change notices suffice; a
        // swap leaves OnlyAppended as it was.
        std::swap(Rows[static_cast<std::size_t>(index1)], Rows[static_cast<std::size_t>(index2)]);
        if (!Updating) {
            emit dataChanged(index(index1), index(index1));
            emit dataChanged(index(index2), index(index2));
        }
    }

    void BeginBulk()
    {
        // The reset is opened here and closed in EndBulk, so the view reads no row in between and
        // rereads them all afterwards.
        beginResetModel();
        Updating = true;
        OnlyAppended = true;
    }

    // Answers whether the rows present before the bulk change kept their places.
    bool EndBulk()
    {
        Updating = false;
        endResetModel();
        return OnlyAppended;
    }

    // A deque grows without moving the rows already there, so a big fill neither
    // copies nor briefly doubles them.
    std::deque<TRow> Rows;
    // True between BeginBulk and EndBulk; Insert, SetText, Remove, RemoveAll and Swap then send no
    // notices.
    bool Updating = false;
    // Starts true at each BeginBulk; any change that could move an earlier row sets it false.
    bool OnlyAppended = true;
};

} // namespace

struct TListBoxPrivate : TControlPrivate {
    void InvalidateQt(const QRect& rect) override;
    void UpdateNow() override;
    // The view paints its rows on its viewport, so paint requests and the canvas go there, not to
    // the view itself.
    QWidget* PaintWidget() const override { return View->viewport(); }

    void PaintRow(QPainter* painter, const QStyleOptionViewItem& option, int row);
    void DrawFocusFrame(QPainter* painter, const QRect& row, const QRect& visible);
    void FireItemFocus();
    void ApplyPalette();

    TListBox* ListBox = nullptr;
    QListView* View = nullptr;
    TListModel* Model = nullptr;
    std::unique_ptr<TStrings> Strings;
    // A focus report owed for a selection change made before the handle existed; CreateWnd
    // delivers it.
    bool PendingFocus = false;
    // Set while SetUpdateState puts the saved row back, so that neither FireItemFocus nor
    // SetItemIndex owes a report for it.
    bool SuppressFocus = false;
    // ItemIndex as it was when the bulk change began, since the reset at its end drops the
    // selection.
    int SavedIndex = -1;
};

namespace {

class TListDelegate : public QAbstractItemDelegate {
public:
    TListDelegate(TListBox* list, QObject* parent)
        : QAbstractItemDelegate(parent)
        , FList(list)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Once the guard no longer answers a list, rows are left unpainted and a single pixel
        // high.
        if (TListBox* list = FList.Get())
            static_cast<TListBoxPrivate&>(list->Private()).PaintRow(painter, option, index.row());
    }

    // Rows span the view's width; the width asked for here only has to be small.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        TListBox* list = FList.Get();
        return QSize(1, list ? list->ItemHeight() : 1);
    }

    // A size hint change with no particular index makes the view lay out every row again with the
    // current ItemHeight.
    void Changed() { emit sizeHintChanged(QModelIndex()); }

private:
    TGuardPtr<TListBox> FList;
};

// A list that allows one selected row keeps it: the window system's single-selection
// list has no input that takes the selection away, whereas the toolkit's view lets
// Ctrl+click and Ctrl+Space deselect the selected row. The program can still select
// none through ItemIndex.
class TListView : public QListView {
protected:
    // Enter confirms the current row and is the list's own key, as in the window
    // system's list: it does not go on to the form, which would press its default button
    // (or the button a handler of the confirmation moved the focus to) as well.
    void keyPressEvent(QKeyEvent* event) override
    {
        // The base view handles the key first, so Enter still activates the current row; accepting
        // afterwards keeps the event from going on to the parent.
        QListView::keyPressEvent(event);
        bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && currentIndex().isValid())
            event->accept();
    }

    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override
    {
        // Example: Ctrl+click on the selected row yields Toggle or Deselect, turned into
        // ClearAndSelect so the row stays selected; a press on no row that would clear yields
        // NoUpdate.
        QItemSelectionModel::SelectionFlags command = QListView::selectionCommand(index, event);
        if (selectionMode() != SingleSelection)
            return command;
        if (!index.isValid() && (command & QItemSelectionModel::Clear))
            return QItemSelectionModel::NoUpdate;
        if (command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
            return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
        return command;
    }
};

// A click below the last row leaves the selection as it is, as the window system's
// list does; the toolkit's view would clear it. The list still takes the focus.
class TEmptyAreaFilter : public QObject {
public:
    TEmptyAreaFilter(QListView* view)
        : QObject(view)
        , FView(view)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
        // Installed on the viewport, so the event position is in viewport coordinates, as indexAt
        // expects.
        if (press && !FView->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).isValid()) {
            // The focus is taken only when the view's policy allows click focus, as a press on a
            // row would give it.
            if (FView->focusPolicy() & Qt::ClickFocus)
                FView->setFocus(Qt::MouseFocusReason);
            // Swallowed, so the view never sees a press on no row and keeps its selection.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QListView* FView;
};

// Every edit goes through the model and then Changed; texts are cut by BoundedText on the way in.
class TListBoxStrings : public TStrings {
public:
    TListBoxStrings(TListBoxPrivate* impl)
        : FImpl(impl)
    {
    }

    int Count() const override { return static_cast<int>(FImpl->Model->Rows.size()); }

    std::string Strings(int index) const override
    {
        CheckIndex(index, Count());
        return FImpl->Model->Rows[static_cast<std::size_t>(index)].Text;
    }

    void SetStrings(int index, std::string_view text) override
    {
        CheckIndex(index, Count());
        FImpl->Model->SetText(index, BoundedText(text));
        Changed();
    }

    TObject* Objects(int index) const override
    {
        CheckIndex(index, Count());
        return FImpl->Model->Rows[static_cast<std::size_t>(index)].Object;
    }

    void SetObjects(int index, TObject* object) override
    {
        CheckIndex(index, Count());
        FImpl->Model->Rows[static_cast<std::size_t>(index)].Object = object;
    }

    void InsertObject(int index, std::string_view text, TObject* object) override
    {
        // One past the end is allowed as an append: with 3 rows, indexes 0 to 3 are accepted.
        if (index != Count())
            CheckIndex(index, Count());
        FImpl->Model->Insert(index, BoundedText(text), object);
        Changed();
    }

    void Delete(int index) override
    {
        CheckIndex(index, Count());
        FImpl->Model->Remove(index);
        Changed();
    }

    void Clear() override
    {
        FImpl->Model->RemoveAll();
        Changed();
    }

    void Exchange(int index1, int index2) override
    {
        CheckIndex(index1, Count());
        CheckIndex(index2, Count());
        FImpl->Model->Swap(index1, index2);
        Changed();
    }

protected:
    void SetUpdateState(bool updating) override
    {
        if (updating) {
            // Read before the reset begins, while the selection is still there.
            FImpl->SavedIndex = FImpl->ListBox->ItemIndex();
            FImpl->Model->BeginBulk();
            return;
        }
        bool kept = FImpl->Model->EndBulk();
        // A reset forgets the selection; rows that stayed where they were keep it,
        // without a focus report, since the selected row did not change.
        if (kept && FImpl->SavedIndex >= 0 && FImpl->SavedIndex < Count()) {
            FImpl->SuppressFocus = true;
            // SetItemIndex also scrolls the restored row into view.
            FImpl->ListBox->SetItemIndex(FImpl->SavedIndex);
            FImpl->SuppressFocus = false;
        }
    }

private:
    TListBoxPrivate* FImpl;
};

} // namespace

void TListBoxPrivate::InvalidateQt(const QRect& rect)
{
    // Rectangles arrive in the view's coordinates; subtracting the viewport's offset makes them
    // the viewport's.
    QRect mapped = rect.translated(-View->viewport()->pos());
    View->viewport()->update(mapped);
}

void TListBoxPrivate::UpdateNow()
{
    // Only a visible viewport is painted at once; a hidden one is painted when it shows.
    if (View->viewport()->isVisible())
        View->viewport()->repaint();
}

void TListBoxPrivate::PaintRow(QPainter* painter, const QStyleOptionViewItem& option, int row)
{
    TCanvasPrivate& canvas = Canvas->Private();
    QWidget* viewport = View->viewport();
    int height = viewport->height();
    QRect rowRect = option.rect;
    QRect visible = rowRect & viewport->rect();
    // Rows scrolled out of the viewport and row numbers the model no longer has are skipped.
    if (visible.isEmpty() || row < 0 || row >= static_cast<int>(Model->Rows.size()))
        return;

    // The canvas borrows the toolkit's painter only for this row, clipped to its visible part; the
    // fields are reset at the end so no drawing outside a paint reaches a painter.
    canvas.Painter = painter;
    canvas.Width = viewport->width();
    canvas.Height = height;
    canvas.Clip = QRegion(visible);
    canvas.HasClip = true;
    canvas.InPaint = true;
    // Each row starts from the list's colours and font, opaque, whatever the previous row's
    // painter left on the canvas.
    Canvas->SetPenColor(ListBox->PenColor());
    Canvas->SetBrushColor(ListBox->Color());
    Canvas->SetFont(ListBox->Font());
    Canvas->SetMode(pmCopy);
    Canvas->SetBackMix(bmOpaque);

    // One column left of the row and one line above it, as the window system hands a
    // row to its owner.
    TRect rect { rowRect.left() - 1, height - rowRect.top() - rowRect.height(), rowRect.left() + rowRect.width(),
        height - rowRect.top() };
    // Example with a viewport 100 high and a row at top 20, left 0, 80 wide, 16 high: the
    // rectangle is -1, 64, 80, 80, the y values counted up from the viewport's bottom.
    TOwnerDrawState state = 0;
    if (option.state & QStyle::State_Selected)
        state |= odSelected;
    if (option.state & QStyle::State_HasFocus)
        state |= odFocused;

    TListBox* list = ListBox;
    // A painter that destroys the list leaves it taken out until the paint is over; the
    // frame is then left out.
    if (EnterFromToolkit(list, [list, row, &rect, state] { list->DrawItem(row, rect, state); }) && (state & odFocused))
        DrawFocusFrame(painter, rowRect, visible);
    canvas.Painter = nullptr;
    canvas.InPaint = false;
    canvas.HasClip = false;
    canvas.Clip = QRegion();
}

void TListBoxPrivate::DrawFocusFrame(QPainter* painter, const QRect& row, const QRect& visible)
{
    // The focused row of a focused list shows a dotted frame, as a focused button does,
    // over whatever the row's painter drew. It inverts what is under it, so it shows on
    // any colours the painter chose, selected or not.
    painter->save();
    painter->setClipRect(visible);
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setCompositionMode(QPainter::RasterOp_NotDestination);
    painter->setBrush(Qt::black);
    DrawDottedFrame(*painter, row);
    painter->restore();
}

void TListBoxPrivate::FireItemFocus()
{
    // A locked list reports nothing, and the report is not saved for later.
    if (SuppressFocus || ListBox->FLockCount > 0)
        return;
    if (!ListBox->HandleAllocated()) {
        PendingFocus = true;
        return;
    }
    // The window system's selection notice, also for a selection the program made.
    TListBox* list = ListBox;
    EnterFromToolkit(list, [list] { FireEvent(list, list->OnItemFocus, list, list->ItemIndex()); });
}

void TListBoxPrivate::ApplyPalette()
{
    QPalette palette = View->palette();
    QColor background = ToQColor(ListBox->Color());
    QColor text = ToQColor(ListBox->PenColor());
    // All three colour groups are set, so the list keeps its colours while its window is inactive
    // or it is disabled.
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        palette.setColor(group, QPalette::Base, background);
        palette.setColor(group, QPalette::Window, background);
        palette.setColor(group, QPalette::Text, text);
    }
    View->setPalette(palette);
    // The viewport fills its background from the palette, so it is repainted with the new colours.
    View->viewport()->update();
}

namespace {

std::unique_ptr<TControlPrivate> MakeListBoxPrivate()
{
    auto impl = std::make_unique<TListBoxPrivate>();
    // The view owns the model and the empty-area filter through their parents, so both go when the
    // view goes.
    impl->View = new TListView();
    impl->Widget = impl->View;
    impl->ClickFocus = true;
    impl->Model = new TListModel();
    impl->Model->setParent(impl->View);
    QListView* view = impl->View;
    // All rows share one height, the delegate's ItemHeight, so the view need not ask about each
    // row of a big list.
    view->setUniformItemSizes(true);
    view->setFrameShape(QFrame::NoFrame);
    // Rows always span the view's width, so there is nothing to scroll sideways.
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setModel(impl->Model);
    view->viewport()->setAutoFillBackground(true);
    view->viewport()->installEventFilter(new TEmptyAreaFilter(view));
    return impl;
}

} // namespace

TListBox::TListBox(TComponent* owner)
    : TControl(owner, MakeListBoxPrivate())
{
    // FList is the same object as Private(), kept under its own type so the list's methods reach
    // the view and model directly.
    FList = static_cast<TListBoxPrivate*>(&Private());
    FList->ListBox = this;
    FList->Strings = std::make_unique<TListBoxStrings>(FList);
    QListView* view = FList->View;
    // The delegate is parented to the view and reaches the list only through its guard pointer.
    view->setItemDelegate(new TListDelegate(this, view));
    ConnectToolkitSignal(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        [](TListBox& list, const QItemSelection&, const QItemSelection&) { list.FList->FireItemFocus(); });
    ConnectToolkitSignal(view, &QAbstractItemView::clicked, this,
        [](TListBox& list, const QModelIndex&) { FireEvent(&list, list.OnClick, &list); });
    ConnectToolkitSignal(view, &QAbstractItemView::doubleClicked, this,
        [](TListBox& list, const QModelIndex&) { FireEvent(&list, list.OnDblClick, &list); });
    ConnectToolkitSignal(view, &QAbstractItemView::activated, this, [](TListBox& list, const QModelIndex& index) {
        int row = index.row();
        // Activation reports nothing while the list is locked or when the row is already gone.
        if (list.FLockCount > 0 || row < 0 || row >= list.Items().Count())
            return;
        FireEvent(&list, list.OnItemSelect, &list, row);
    });
}

TListBox::~TListBox() = default;

void TListBox::SetupDefaults()
{
    TControl::SetupDefaults();
    SetColor(clEntryField);
    FList->ApplyPalette();
}

TStrings& TListBox::Items() noexcept { return *FList->Strings; }

int TListBox::ItemIndex() const
{
    // The lowest selected row, -1 with none: with rows 7 and 3 selected in a multi-select list it
    // answers 3.
    int first = -1;
    for (const QItemSelectionRange& range : FList->View->selectionModel()->selection())
        if (first < 0 || range.top() < first)
            first = range.top();
    return first;
}

void TListBox::SetItemIndex(int index)
{
    QItemSelectionModel* selection = FList->View->selectionModel();
    // Any index outside the rows, -1 included, selects nothing.
    if (index < 0 || index >= Items().Count()) {
        selection->clearSelection();
    } else {
        QModelIndex modelIndex = FList->Model->index(index);
        // Moving the current index as well makes keyboard moves continue from the new row.
        selection->setCurrentIndex(modelIndex, QItemSelectionModel::ClearAndSelect);
        FList->View->scrollTo(modelIndex);
    }
    // Before the handle exists a report is owed even when the selection itself did not change.
    if (!HandleAllocated() && !FList->SuppressFocus && FLockCount == 0)
        FList->PendingFocus = true;
}

bool TListBox::Selected(int index) const
{
    if (index < 0 || index >= FList->Strings->Count())
        return false;
    return FList->View->selectionModel()->isSelected(FList->Model->index(index));
}

void TListBox::SetSelected(int index, bool selected)
{
    if (index < 0 || index >= Items().Count())
        return;
    QItemSelectionModel::SelectionFlags flags = selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect;
    // A single-select list selects only that row; deselecting goes through in either mode.
    if (selected && !FMultiSelect)
        flags = QItemSelectionModel::ClearAndSelect;
    FList->View->selectionModel()->select(FList->Model->index(index), flags);
}

int TListBox::TopIndex() const
{
    // The row at the viewport's top-left corner; 0 for an empty list or an empty area there.
    QModelIndex index = FList->View->indexAt(QPoint(0, 0));
    return index.isValid() ? index.row() : 0;
}

void TListBox::SetTopIndex(int index)
{
    if (index < 0 || index >= Items().Count())
        return;
    FList->View->scrollTo(FList->Model->index(index), QAbstractItemView::PositionAtTop);
}

void TListBox::SetStyle(TListBoxStyle style)
{
    FStyle = style;
    Invalidate();
}

// A height of 0 or less means the font's height.
int TListBox::ItemHeight() const { return FItemHeight > 0 ? FItemHeight : Font()->Height(); }

void TListBox::SetItemHeight(int height)
{
    // Example: 0 or a negative height becomes 1, which no longer follows the font.
    height = std::max(height, 1);
    if (height == FItemHeight)
        return;
    FItemHeight = height;
    static_cast<TListDelegate*>(FList->View->itemDelegate())->Changed();
}

void TListBox::SetMultiSelect(bool multiSelect)
{
    FMultiSelect = multiSelect;
    // Single selection without MultiSelect; with it, ExtendedSelect chooses extended selection,
    // otherwise every click toggles its row.
    FList->View->setSelectionMode(!multiSelect ? QAbstractItemView::SingleSelection
            : FExtendedSelect                  ? QAbstractItemView::ExtendedSelection
                                               : QAbstractItemView::MultiSelection);
}

void TListBox::SetExtendedSelect(bool extendedSelect)
{
    FExtendedSelect = extendedSelect;
    // Reapplying MultiSelect picks the selection mode that goes with the new setting.
    SetMultiSelect(FMultiSelect);
}

void TListBox::LockUpdate()
{
    // Locks nest: only the first turns the view's painting off and only the last unlock turns it
    // on again; an unlock without a lock is ignored.
    if (FLockCount++ == 0)
        FList->View->setUpdatesEnabled(false);
}

void TListBox::UnlockUpdate()
{
    if (FLockCount == 0)
        return;
    if (--FLockCount == 0) {
        FList->View->setUpdatesEnabled(true);
        FList->View->viewport()->update();
    }
}

TRect TListBox::ItemRect(int index) const
{
    // An index outside the rows answers the empty rectangle 0, 0, -1, -1.
    if (index < 0 || index >= FList->Strings->Count())
        return TRect { 0, 0, -1, -1 };
    QRect row = FList->View->visualRect(FList->Model->index(index));
    int height = FList->View->viewport()->height();
    // The same conversion PaintRow uses, so the rectangle matches the one DrawItem receives for
    // that row.
    return TRect { row.left() - 1, height - row.top() - row.height(), row.left() + row.width(), height - row.top() };
}

void TListBox::CreateWnd()
{
    TControl::CreateWnd();
    // From here on a list with no height of its own keeps the font's height as it is now.
    if (FItemHeight <= 0)
        SetItemHeight(Font()->Height());
    if (FList->PendingFocus) {
        FList->PendingFocus = false;
        FList->FireItemFocus();
    }
}

void TListBox::ColorChanged()
{
    TControl::ColorChanged();
    FList->ApplyPalette();
}

void TListBox::FontChanged()
{
    TControl::FontChanged();
    // Only a list whose height follows the font needs its rows laid out again.
    if (FItemHeight <= 0)
        static_cast<TListDelegate*>(FList->View->itemDelegate())->Changed();
}

void TListBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state)
{
    // An owner-drawn list with a handler draws its rows entirely; the plain drawing below is
    // skipped.
    if (FStyle == lbOwnerDrawFixed && OnDrawItem) {
        FireEvent(this, OnDrawItem, this, index, rect, state);
        return;
    }
    TCanvas& canvas = Canvas();
    // One pixel in on the left, right and top, undoing the extra column and line PaintRow added
    // around the row.
    TRect row { rect.Left + 1, rect.Bottom, rect.Right - 1, rect.Top - 1 };
    bool selected = (state & odSelected) != 0;
    canvas.FillRect(row, selected ? clHighLight : Color());
    canvas.SetPenColor(selected ? clHighLightText : PenColor());
    // The text is drawn transparent over the filled row, then opaque is put back for whatever
    // draws next.
    canvas.SetBackMix(bmTransparent);
    canvas.TextOut(row.Left, row.Bottom, Items().Strings(index));
    canvas.SetBackMix(bmOpaque);
}
