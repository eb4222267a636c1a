// Every published event of the platform's controls, raised through the toolkit on a
// control that stands on a shown form, with a handler that destroys the control or its
// form, at once or from inside a modal run (see tests/DestroyInHandler.h for the stage
// and what each row must leave behind).
#include "platform/testing/ModalTestHooks.h"
#include "platform/testing/TestHooks.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/CheckControls.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/ControlsPrivate.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/ExtCtrls.h"
#include "platform/widgets/Forms.h"
#include "platform/widgets/FormsPrivate.h"
#include "platform/widgets/Memo.h"
#include "platform/widgets/MenuItems.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/widgets/Tabs.h"

#include "DestroyInHandler.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTabBar>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A memo whose keyboard handling runs a handler first; a key the handler destroyed the
// memo for goes no further.
class TKeyMemo : public TMemo {
public:
    using TMemo::TMemo;
    std::function<bool()> OnKey;

    void CharMessage(TMessage& message) override
    {
        // The callback is copied into a local before it is called, so it stays alive even if the
        // handler destroys the memo and with it the member OnKey. Only key-down messages reach the
        // handler; key-up messages always go to the memo's own handling.
        if (std::function<bool()> key = OnKey; key && !(CharMsgFlags(message) & KC_KEYUP) && key())
            return;
        // The handler was absent, declined the key, or the message was a key-up, so the memo
        // handles the key as usual.
        TMemo::CharMessage(message);
    }
};

// A widget of the toolkit inside the subject, clicked at Point (its own coordinates).
void ClickWidget(TDestroyStage& s, QWidget* widget, QPoint point)
{
    // The point is mapped into the subject control's own widget, then the y is flipped, because
    // s.Click measures y from the bottom edge. Example: control height 100, mapped y 10, clicked
    // at y 89.
    auto* control = Subject<TControl>(s);
    QPoint at = widget->mapTo(control->Private().Widget, point);
    s.Click(at.x(), control->Height() - 1 - at.y());
}

// The user drags the window's frame to a new size, as a window manager does.
void ResizeWindow(TDestroyStage& s)
{
    // QPointer is used because the first resize can raise the handler that destroys the form and
    // its frame. The pointer is then null and the second resize is skipped.
    QPointer<QWidget> frame = s.Form->FormPrivate().Frame;
    // The first resize, 40 wider and 30 taller, raises the handler. The second resize, 20 and 10,
    // reaches whatever survived it.
    frame->resize(frame->width() + 40, frame->height() + 30);
    if (frame)
        frame->resize(frame->width() + 20, frame->height() + 10);
}

// The rows of the list box: six rows of 16 pixels, the first at the top.
constexpr int RowHeight = 16;
// Six rows of 16 pixels use 96 of the list's 100 pixels, so every row is fully inside the box.
constexpr int ListHeight = 100;
// Gives the row's vertical middle, flipped like every y here. RowY(0) is 100 - 1 - 8 = 91, RowY(1)
// is 75, RowY(2) is 59.
int RowY(int row) { return ListHeight - 1 - (row * RowHeight + RowHeight / 2); }

// Places the list on the form at 10,40, sized 150 by ListHeight, with rows "row 0" to "row 5".
TComponent* BuildList(TDestroyStage& s)
{
    auto* list = s.Place(Create<TListBox>(s.Form), 10, 40, 150, ListHeight);
    list->SetItemHeight(RowHeight);
    for (int i = 0; i < 6; ++i)
        list->Items().Add("row " + std::to_string(i));
    return list;
}

// The probe is 80 by 40, so the rows' HoverAndClick(40, 20) lands at its middle.
TComponent* BuildProbe(TDestroyStage& s) { return s.Place(Create<TPaintProbe>(s.Form), 10, 100, 80, 40); }

// An edit, and a second one to click into.
TComponent* BuildEdits(TDestroyStage& s)
{
    // The second edit, at y 60, is where focus goes when a row clicks out of the subject. The
    // subject sits at y 150, and Click(20, 14) hits the middle of its 28-pixel height.
    s.Second = s.Place(Create<TEdit>(s.Form), 10, 60, 120, 28);
    return s.Place(Create<TEdit>(s.Form), 10, 150, 120, 28);
}

// Relies on the function-key codes running in sequence from VK_F1.
constexpr std::uint16_t F4 = VK_F1 + 3;


// The visible file dialog of the toolkit, which the test closes as the user would.
// A timer of the other window: it outlives the main form.
TTimer* OtherTimer(TDestroyStage& s)
{
    // Owned by s.Other rather than the form, so the timer keeps running while the main form is
    // being destroyed.
    auto* timer = Create<TTimer>(s.Other.get());
    timer->SetInterval(1);
    return timer;
}

// Each row gives a name, a builder that returns the subject, a step that installs the handler, and
// the events that drive it. Some rows add the allowed actions, a flag and a final check. The rows
// that pass true for the flag call s.ShowForms() inside their own event step.
std::vector<TDestroyRow> PlatformRows()
{
    std::vector<TDestroyRow> rows = {
        // The mouse on a custom-painted control: the handler fires on its first event of
        // the hover and the clicks; the rest come over where the control stood.
        { "a control's OnMouseMove, hovered and clicked", BuildProbe,
            [](TDestroyStage& s) { Subject<TControl>(s)->OnMouseMove = Handles(s); },
            [](TDestroyStage& s) { s.HoverAndClick(40, 20); } },
        { "a control's OnMouseDown, hovered and clicked", BuildProbe,
            [](TDestroyStage& s) { Subject<TControl>(s)->OnMouseDown = Handles(s); },
            [](TDestroyStage& s) { s.HoverAndClick(40, 20); } },
        { "a control's OnMouseUp, hovered and clicked", BuildProbe,
            [](TDestroyStage& s) { Subject<TControl>(s)->OnMouseUp = Handles(s); },
            [](TDestroyStage& s) { s.HoverAndClick(40, 20); } },
        { "a control's OnMouseDblClick, hovered and clicked", BuildProbe,
            [](TDestroyStage& s) { Subject<TControl>(s)->OnMouseDblClick = Handles(s); },
            [](TDestroyStage& s) { s.HoverAndClick(40, 20); } },
        { "a control's OnDblClick, hovered and clicked", BuildProbe,
            [](TDestroyStage& s) { Subject<TControl>(s)->OnDblClick = Handles(s); },
            [](TDestroyStage& s) { s.HoverAndClick(40, 20); } },

        // Paint, then the pointer over where the control stood.
        { "a control's Paint, an ordinary repaint then hover and click", BuildProbe,
            [](TDestroyStage& s) { Subject<TPaintProbe>(s)->OnPaint = [&s] { s.Handler(); }; },
            [](TDestroyStage& s) {
                // The repaint raises the handler. The hover and click then go where the control
                // stood.
                s.Repaint();
                s.HoverAndClick(40, 20);
            } },
        { "a TListBox's OnDrawItem, an ordinary repaint then hover and click",
            [](TDestroyStage& s) {
                auto* list = static_cast<TListBox*>(BuildList(s));
                // Owner-draw makes the list raise OnDrawItem for each row it paints.
                list->SetStyle(lbOwnerDrawFixed);
                return list;
            },
            [](TDestroyStage& s) { Subject<TListBox>(s)->OnDrawItem = Handles(s); },
            [](TDestroyStage& s) {
                // The repaint draws the rows and so raises OnDrawItem. The click then lands on row
                // 1 of what is left.
                s.Repaint();
                s.HoverAndClick(20, RowY(1));
            } },
        { "a TListBox's OnDrawItem, the row selected by a click",
            [](TDestroyStage& s) {
                auto* list = static_cast<TListBox*>(BuildList(s));
                list->SetStyle(lbOwnerDrawFixed);
                return list;
            },
            [](TDestroyStage& s) {
                // The handler acts only while a selected row is drawn. Nothing is selected before
                // the click, so only the click on row 1 can trigger it.
                Subject<TListBox>(s)->OnDrawItem = [&s](TObject*, int, const TRect&, TOwnerDrawState state) {
                    if (state & odSelected)
                        s.Handler();
                };
            },
            [](TDestroyStage& s) { s.HoverAndClick(20, RowY(1)); } },

        // The focus: clicks into the control and out of it, into another field.
        { "a TEdit's OnEnter, clicked into", BuildEdits,
            [](TDestroyStage& s) { Subject<TEdit>(s)->OnEnter = Handles(s); },
            [](TDestroyStage& s) {
                // Focus starts in the second edit, so the click at 20,14 moves focus into the
                // subject and raises OnEnter. The last click takes focus away again.
                s.ClickSecond();
                s.Click(20, 14);
                s.ClickSecond();
            } },
        { "a TEdit's OnExit, another field clicked into", BuildEdits,
            [](TDestroyStage& s) { Subject<TEdit>(s)->OnExit = Handles(s); },
            [](TDestroyStage& s) {
                // Focus is put into the subject first, so moving to the second edit raises OnExit.
                // The third click goes where the subject stood.
                s.Click(20, 14);
                s.ClickSecond();
                s.Click(20, 14);
            } },

        // The user resizes the window.
        { "a form's OnResize, the user resizes the window", [](TDestroyStage& s) -> TComponent* { return s.Form; },
            [](TDestroyStage& s) { s.Form->OnResize = Handles(s); }, ResizeWindow, FormActions },
        { "an aligned control's OnResize, the user resizes the window",
            [](TDestroyStage& s) -> TComponent* {
                auto* probe = s.Place(Create<TPaintProbe>(s.Form), 0, 0, 100, 60);
                // Top alignment ties the probe's width to the form, so resizing the window resizes
                // the probe and raises its OnResize.
                probe->SetAlign(alTop);
                return probe;
            },
            [](TDestroyStage& s) { Subject<TControl>(s)->OnResize = Handles(s); }, ResizeWindow },
        { "a TMemo's OnResize, the user resizes the window",
            [](TDestroyStage& s) -> TComponent* {
                auto* memo = s.Place(Create<TMemo>(s.Form), 0, 0, 100, 60);
                // The long line wraps in the narrow memo, so a change of width also changes how
                // the text is laid out.
                memo->Lines().Add(std::string_view("A line long enough to wrap when the memo is narrow"));
                memo->SetAlign(alTop);
                return memo;
            },
            [](TDestroyStage& s) { Subject<TControl>(s)->OnResize = Handles(s); }, ResizeWindow },
        { "a TTabbedNotebook's OnResize, the user resizes the window",
            [](TDestroyStage& s) -> TComponent* {
                // Two pages give the notebook a tab bar as well as pages to lay out when it is
                // resized.
                auto* notebook = s.Place(Create<TTabbedNotebook>(s.Form), 0, 0, 100, 80);
                notebook->Pages().Add(std::string_view("One"));
                notebook->Pages().Add(std::string_view("Two"));
                notebook->SetAlign(alTop);
                return notebook;
            },
            [](TDestroyStage& s) { Subject<TControl>(s)->OnResize = Handles(s); }, ResizeWindow },

        // The form's own events.
        { "a form's OnCloseQuery, Alt+F4", [](TDestroyStage& s) -> TComponent* { return s.Form; },
            [](TDestroyStage& s) { s.Form->OnCloseQuery = Handles(s); },
            [](TDestroyStage& s) { TestVirtualKey(*s.Form, F4, ssAlt); }, FormActions },
        { "a form's OnCloseQuery, the window system's close command",
            [](TDestroyStage& s) -> TComponent* { return s.Form; },
            [](TDestroyStage& s) { s.Form->OnCloseQuery = Handles(s); },
            [](TDestroyStage& s) { s.Form->FormPrivate().Frame->close(); }, FormActions },
        { "a form's OnCreate, the program creates the form", BuildProbe,
            [](TDestroyStage& s) { s.Form->OnCreate = Handles(s); },
            [](TDestroyStage& s) {
                // DoCreate raises OnCreate before any form is shown. The forms are shown
                // afterwards, and the click checks what remains.
                s.Form->DoCreate();
                s.ShowForms();
                s.HoverAndClick(40, 20);
            },
            AllActions, true },

        // Buttons.
        { "a TButton's OnClick, clicked",
            [](TDestroyStage& s) -> TComponent* { return s.Place(Create<TButton>(s.Form), 10, 150, 80, 26); },
            [](TDestroyStage& s) { Subject<TButton>(s)->OnClick = Handles(s); },
            [](TDestroyStage& s) { s.HoverAndClick(40, 13); } },
        { "a TButton's OnClick, Esc on the form presses it as the cancel button",
            [](TDestroyStage& s) -> TComponent* {
                auto* button = s.Place(Create<TButton>(s.Form), 10, 150, 80, 26);
                // As the cancel button, it is clicked by Esc pressed on the form.
                button->SetCancel(true);
                return button;
            },
            [](TDestroyStage& s) { Subject<TButton>(s)->OnClick = Handles(s); },
            [](TDestroyStage& s) { TestVirtualKey(*s.Form, VK_ESC, 0); } },
        // The handler replaces itself before it destroys, and reads what it captured after:
        // it runs on its own copy.
        { "a TButton's OnClick that replaces itself, its captures read after the delete",
            [](TDestroyStage& s) -> TComponent* { return s.Place(Create<TButton>(s.Form), 10, 150, 80, 26); },
            [](TDestroyStage& s) {
                auto* button = Subject<TButton>(s);
                // The 100-character capture is compared after the handler has replaced OnClick and
                // run the destroy. A mismatch is written to s.Log rather than failing at once.
                button->OnClick = [&s, button, word = std::string(100, 'w')](TObject*) {
                    button->OnClick = [](TObject*) { };
                    s.Handler();
                    if (word != std::string(100, 'w'))
                        s.Log.push_back("the handler lost what it captured");
                };
            },
            [](TDestroyStage& s) { s.HoverAndClick(40, 13); } },
        { "a TCheckBox's OnClick, clicked",
            [](TDestroyStage& s) -> TComponent* { return s.Place(Create<TCheckBox>(s.Form), 10, 150, 100, 20); },
            [](TDestroyStage& s) { Subject<TControl>(s)->OnClick = Handles(s); },
            [](TDestroyStage& s) { s.HoverAndClick(8, 10); } },
        { "a TRadioButton's OnClick, clicked",
            [](TDestroyStage& s) -> TComponent* {
                // The radio button's indicator is at the left, so the rows click it at 8,10.
                return s.Place(Create<TRadioButton>(s.Form), 10, 150, 100, 20);
            },
            [](TDestroyStage& s) { Subject<TControl>(s)->OnClick = Handles(s); },
            [](TDestroyStage& s) { s.HoverAndClick(8, 10); } },
        { "a TRadioGroup's OnClick, its second button clicked",
            [](TDestroyStage& s) -> TComponent* {
                // Item 0 is selected beforehand, so clicking the second button changes the
                // selection.
                auto* group = s.Place(Create<TRadioGroup>(s.Form), 10, 80, 150, 100);
                group->SetCaption("Kind");
                for (const char* item : { "Web", "Mail", "News" })
                    group->Items().Add(std::string_view(item));
                group->SetItemIndex(0);
                return group;
            },
            [](TDestroyStage& s) { Subject<TControl>(s)->OnClick = Handles(s); },
            [](TDestroyStage& s) {
                QWidget* box = Subject<TControl>(s)->Private().Widget;
                // The group's second button is taken from the box's child buttons. It is clicked 6
                // pixels in from its left edge, at half its height.
                QAbstractButton* second = box->findChildren<QAbstractButton*>().at(1);
                ClickWidget(s, second, QPoint(6, second->height() / 2));
                // The follow-up click at 20,50 goes into the group's area after the handler has
                // run.
                s.HoverAndClick(20, 50);
            } },

        // Tabs.
        { "a TTabSet's OnClick, a tab clicked",
            [](TDestroyStage& s) -> TComponent* {
                auto* tabs = s.Place(Create<TTabSet>(s.Form), 10, 150, 200, 30);
                tabs->Tabs().Add(std::string_view("One"));
                tabs->Tabs().Add(std::string_view("Two"));
                return tabs;
            },
            [](TDestroyStage& s) { Subject<TControl>(s)->OnClick = Handles(s); },
            [](TDestroyStage& s) {
                // The subject's widget is itself the tab bar. Tab 1 is not the current tab, so
                // clicking its middle switches tabs.
                auto* bar = qobject_cast<QTabBar*>(Subject<TControl>(s)->Private().Widget);
                ClickWidget(s, bar, bar->tabRect(1).center());
                s.HoverAndClick(20, 15);
            } },
        { "a TTabbedNotebook's OnClick, a tab clicked",
            [](TDestroyStage& s) -> TComponent* {
                auto* notebook = s.Place(Create<TTabbedNotebook>(s.Form), 10, 60, 250, 120);
                notebook->Pages().Add(std::string_view("One"));
                notebook->Pages().Add(std::string_view("Two"));
                return notebook;
            },
            [](TDestroyStage& s) { Subject<TControl>(s)->OnClick = Handles(s); },
            [](TDestroyStage& s) {
                // Here the tab bar is a child of the notebook's widget and is found by type. The
                // second tab is clicked as in the tab-set row.
                auto* bar = Subject<TControl>(s)->Private().Widget->findChild<QTabBar*>();
                ClickWidget(s, bar, bar->tabRect(1).center());
                s.HoverAndClick(20, 100);
            } },

        // Text.
        { "a TEdit's OnChange, a letter typed", BuildEdits,
            [](TDestroyStage& s) { Subject<TEdit>(s)->OnChange = Handles(s); },
            [](TDestroyStage& s) {
                // The click puts focus into the subject, so the typed "a" goes to it and raises
                // OnChange.
                s.Click(20, 14);
                TestTypeText(*Subject<TEdit>(s), "a");
                s.HoverAndClick(20, 14);
            } },
        { "a TEdit's OnChange, the program sets the text while another field has the focus", BuildEdits,
            [](TDestroyStage& s) { Subject<TEdit>(s)->OnChange = Handles(s); },
            [](TDestroyStage& s) {
                // The focus goes to the other edit first, so the change comes from SetText alone
                // and not from typing.
                s.ClickSecond();
                Subject<TEdit>(s)->SetText("set by the program");
            } },
        { "a TComboBox's OnItemSelect, Down pressed on it",
            [](TDestroyStage& s) -> TComponent* {
                auto* combo = s.Place(Create<TComboBox>(s.Form), 10, 150, 120, 28);
                for (const char* item : { "a", "b", "c" })
                    combo->Items().Add(std::string_view(item));
                // "a" is selected, so Down moves the selection to "b" and raises OnItemSelect.
                combo->SetItemIndex(0);
                return combo;
            },
            [](TDestroyStage& s) { Subject<TComboBox>(s)->OnItemSelect = Handles(s); },
            [](TDestroyStage& s) { TestVirtualKey(*Subject<TControl>(s), VK_DOWN, 0); } },
        { "a TMemo's keys, a letter typed",
            [](TDestroyStage& s) -> TComponent* { return s.Place(Create<TKeyMemo>(s.Form), 10, 60, 150, 100); },
            [](TDestroyStage& s) {
                // Returns s.Deleted. CharMessage then skips the memo's own handling exactly when
                // the stage has recorded a delete.
                Subject<TKeyMemo>(s)->OnKey = [&s] {
                    s.Handler();
                    return s.Deleted;
                };
            },
            [](TDestroyStage& s) {
                // The click focuses the memo before typing. The final click goes where the memo
                // stood.
                s.Click(20, 50);
                TestTypeText(*Subject<TControl>(s), "a");
                s.HoverAndClick(20, 50);
            } },

        // The list box.
        { "a TListBox's OnItemFocus, a row clicked", BuildList,
            [](TDestroyStage& s) { Subject<TListBox>(s)->OnItemFocus = Handles(s); },
            [](TDestroyStage& s) {
                // Clicking row 1 gives it focus and may raise the handler. Row 2 is then clicked
                // on what is left.
                s.Click(20, RowY(1));
                s.HoverAndClick(20, RowY(2));
            } },
        { "a TListBox's OnItemFocus, the program's SetItemIndex", BuildList,
            [](TDestroyStage& s) { Subject<TListBox>(s)->OnItemFocus = Handles(s); },
            [](TDestroyStage& s) { Subject<TListBox>(s)->SetItemIndex(2); } },
        { "a TListBox's OnItemFocus, the selected row deleted by the program",
            [](TDestroyStage& s) {
                auto* list = static_cast<TListBox*>(BuildList(s));
                // Row 0 is selected, so deleting it moves the focus and raises OnItemFocus from
                // inside Items().Delete.
                list->SetItemIndex(0);
                return list;
            },
            [](TDestroyStage& s) { Subject<TListBox>(s)->OnItemFocus = Handles(s); },
            [](TDestroyStage& s) { Subject<TListBox>(s)->Items().Delete(0); } },
        { "a TListBox's OnItemFocus, while Show creates the window tree",
            [](TDestroyStage& s) {
                auto* list = static_cast<TListBox*>(BuildList(s));
                // Row 1 is selected before any window exists. Showing the forms builds the window
                // tree, which may report that focus during the row's own ShowForms.
                list->SetItemIndex(1);
                return list;
            },
            [](TDestroyStage& s) { Subject<TListBox>(s)->OnItemFocus = Handles(s); },
            [](TDestroyStage& s) {
                s.ShowForms();
                s.HoverAndClick(20, RowY(2));
            },
            AllActions, true },
        { "a TListBox's OnItemSelect, a row double-clicked", BuildList,
            [](TDestroyStage& s) { Subject<TListBox>(s)->OnItemSelect = Handles(s); },
            [](TDestroyStage& s) { s.HoverAndClick(20, RowY(1)); } },
        { "a TListBox's OnItemSelect, Enter on a row", BuildList,
            [](TDestroyStage& s) { Subject<TListBox>(s)->OnItemSelect = Handles(s); },
            [](TDestroyStage& s) {
                // The click focuses row 1 before Enter is sent to the list.
                s.Click(20, RowY(1));
                TestVirtualKey(*Subject<TControl>(s), VK_NEWLINE, 0);
            } },
        { "a TListBox's OnClick, a row clicked", BuildList,
            [](TDestroyStage& s) { Subject<TControl>(s)->OnClick = Handles(s); },
            [](TDestroyStage& s) { s.HoverAndClick(20, RowY(1)); } },
        { "a TListBox's OnDblClick, a row double-clicked", BuildList,
            [](TDestroyStage& s) { Subject<TControl>(s)->OnDblClick = Handles(s); },
            [](TDestroyStage& s) { s.HoverAndClick(20, RowY(1)); } },

        // Components of the form.
        { "a TTimer's OnTimer",
            [](TDestroyStage& s) -> TComponent* {
                // This timer is owned by the form, unlike OtherTimer, so destroying the form also
                // destroys the timer.
                auto* timer = Create<TTimer>(s.Form);
                timer->SetInterval(1);
                return timer;
            },
            [](TDestroyStage& s) {
                auto* timer = Subject<TTimer>(s);
                timer->OnTimer = [&s, timer](TObject*) {
                    // The timer is stopped before the handler runs, so it cannot fire again while
                    // the destroy is under way.
                    timer->Stop();
                    s.Handler();
                };
            },
            [](TDestroyStage& s) {
                Subject<TTimer>(s)->Start();
                // The row's events end only once the handler has run, up to the given limit.
                TestWaitUntil([&s] { return s.Handled > 0; }, 60000);
            } },
        { "a TMenuItem's OnClick, chosen from its menu with Enter",
            [](TDestroyStage& s) -> TComponent* {
                // All three items are owned by the form. "After" gives the menu an entry past the
                // chosen one, and only "Chosen" has the handler.
                auto* menu = Create<TMenuItem>(s.Form);
                menu->SetCaption("Menu");
                auto* item = Create<TMenuItem>(s.Form);
                item->SetCaption("Chosen");
                auto* after = Create<TMenuItem>(s.Form);
                after->SetCaption("After");
                menu->Add(item);
                menu->Add(after);
                return item;
            },
            [](TDestroyStage& s) { Subject<TMenuItem>(s)->OnClick = Handles(s); },
            [](TDestroyStage&) {
                // The toolkit menu holding an action captioned "Chosen" is found among all
                // application widgets. The last match wins.
                QMenu* shown = nullptr;
                QAction* chosen = nullptr;
                for (QWidget* widget : QApplication::allWidgets())
                    if (auto* menu = qobject_cast<QMenu*>(widget))
                        for (QAction* action : menu->actions())
                            if (action->text() == QStringLiteral("Chosen")) {
                                shown = menu;
                                chosen = action;
                            }
                ASSERT_NE(shown, nullptr);
                // The menu pops up at 150,150 and events are processed so that it is showing. The
                // chosen action is then made active, and Return triggers it.
                shown->popup(QPoint(150, 150));
                TestProcessEvents();
                shown->setActiveAction(chosen);
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(shown, &enter);
                TestProcessEvents();
            } },
        // The user at work in the toolkit's dialog, which the program opened outside any
        // event, picks a file after the handler ran.
        { "a TSystemFileDialog opened by the program, its owner destroyed while it is open",
            [](TDestroyStage& s) -> TComponent* { return Create<TSystemOpenDialog>(s.Form); },
            [](TDestroyStage&) { },
            [](TDestroyStage& s) {
                // The answer picks /bin/sh. Its InspectDialog hook runs the handler while Execute
                // is still inside the dialog, so the owner goes away during the modal run.
                TModalAnswer answer = ChooseFile("/bin/sh");
                answer.InspectDialog = [&s](QDialog&) { s.Handler(); };
                AnswerNextModal(answer);
                Subject<TSystemFileDialog>(s)->Execute();
            },
            { TDestroyAction::Control, TDestroyAction::Form } },
        // The toolkit's own dialog, opened by a button, and a timer of another window at
        // work while it is open.
        { "a TSystemFileDialog opened by a button, its owner destroyed by a timer while it is open",
            [](TDestroyStage& s) -> TComponent* {
                auto* dialog = Create<TSystemOpenDialog>(s.Form);
                // The browse button is stored as s.Second, so the row's event step,
                // s.ClickSecond(), opens the dialog from inside a click.
                auto* browse = s.Place(Create<TButton>(s.Form), 10, 150, 80, 26);
                s.Second = browse;
                TTimer* timer = OtherTimer(s);
                timer->OnTimer = [&s, timer](TObject*) {
                    timer->Stop();
                    s.Handler();
                };
                // The user cancels the dialog once the timer has run.
                browse->OnClick = [&s, dialog, timer](TObject*) {
                    timer->Start();
                    TModalAnswer answer = PressModalResult(mrCancel);
                    answer.InspectDialog = [&s](QDialog&) {
                        // While the dialog is open, the test waits for the timer's handler, then
                        // cancels. The handler has therefore destroyed its owner inside the modal
                        // run.
                        EXPECT_TRUE(TestWaitUntil([&s] { return s.Handled > 0; }, 60000)) << "the timer never ran";
                    };
                    AnswerNextModal(answer);
                    dialog->Execute();
                };
                return dialog;
            },
            [](TDestroyStage&) { }, [](TDestroyStage& s) { s.ClickSecond(); },
            { TDestroyAction::Control, TDestroyAction::Form } },

        // A modal form that the program opened, whose own button destroys the form (or
        // the button): the window that opened it is active again afterwards.
        { "a TButton's OnClick on a modal form the program opened",
            [](TDestroyStage& s) -> TComponent* {
                // The modal form is owned by s.Main and becomes s.Form, so Place and the destroy
                // actions work on it. The subject is the button at 10,10, and Close ends the run
                // with mrOK.
                auto* dialog = Create<TDialog>(s.Main);
                dialog->SetClientWidth(200);
                dialog->SetClientHeight(80);
                dialog->SetCaption("Opened");
                s.Form = dialog;
                auto* close = s.Place(Create<TButton>(dialog), 100, 10, 80, 26);
                close->SetCaption("Close");
                close->SetModalResult(mrOK);
                return s.Place(Create<TButton>(dialog), 10, 10, 80, 26);
            },
            [](TDestroyStage& s) { Subject<TButton>(s)->OnClick = Handles(s); },
            [](TDestroyStage& s) {
                TModalAnswer answer = PressModalResult(mrOK);
                // While the form is modal, the Inspect hook clicks the subject at its middle. The
                // mrOK answer then ends the run, if the form still exists.
                answer.Inspect = [&s](TForm&) { s.Click(40, 13); };
                AnswerNextModal(answer);
                s.Form->ShowModal();
            },
            AllActions, false,
            [](TDestroyStage& s) {
                // The final check of this row confirms that the main form's frame is the active
                // window after the run.
                EXPECT_EQ(QApplication::activeWindow(), s.Main->FormPrivate().Frame)
                    << "the window that opened the modal form is active again";
            } },
    };
    // The program changes the font a control shows.
    auto makeProbe = [](TDestroyStage& s) -> TControl* {
        // Placed with SetBounds at the same rectangle as BuildProbe.
        auto* probe = Create<TPaintProbe>(s.Form);
        probe->SetBounds(10, 100, 80, 40);
        return probe;
    };
    // The font-change rows and the header rows are appended after the rows written out above.
    for (TDestroyRow& row : FontChangeRows("a control's", makeProbe, BuildProbe))
        rows.push_back(std::move(row));
    for (TDestroyRow& row : HeaderDestroyRows<THeaderControl>("a THeaderControl's", 100))
        rows.push_back(std::move(row));
    return rows;
}

const std::vector<TDestroyRow>& Rows()
{
    // Built once in static storage, because each test case holds a pointer to its row
    // (GetParam().Row). Those pointers must stay valid for the whole run.
    static const std::vector<TDestroyRow> rows = PlatformRows();
    return rows;
}

class DestroyInHandler : public ::testing::TestWithParam<TDestroyCase> { };

// Each case pairs a row with one destroy action and plays the row with that action.
TEST_P(DestroyInHandler, EndsOnLivingObjects) { PlayDestroyRow(*GetParam().Row, GetParam().Action); }

// Each row is expanded into its cases, and each test's name is made from the case's name.
INSTANTIATE_TEST_SUITE_P(PlatformControls, DestroyInHandler, ::testing::ValuesIn(DestroyCases(Rows())),
    [](const auto& info) { return TestNameOf(info.param.Name); });

} // namespace

namespace {

// Counts the ends of the component that owns it.
class TEndCounter : public TComponent {
public:
    // The counter keeps a reference to count, so the int must outlive the counter. TOrderStage's
    // counts are members that outlive the deletes in its destructor.
    TEndCounter(TComponent* owner, int& count)
        : TComponent(owner)
        , FCount(count)
    {
    }
    // Each destruction adds one. The counter is owned by the watched component, so the count tells
    // whether, and how many times, that owner's owned components were destroyed.
    ~TEndCounter() override { ++FCount; }

private:
    int& FCount;
};

// Two shown windows: the form whose button and plain component the rows destroy, and
// another window with a button and the watcher.
struct TOrderStage {
    // The form gets a counter, its button gets one, and a plain component owned by the form gets
    // one. Only the form and the other window are shown, and events are processed before any row
    // runs.
    TOrderStage()
    {
        Form = Create<TForm>(nullptr);
        Form->SetBounds(100, 300, 300, 200);
        Form->SetCaption("Watched");
        // FormGuard tracks the form so the destructor can tell whether a row has already destroyed
        // it.
        FormGuard = TGuardPtr<TForm>(Form);
        new TEndCounter(Form, FormEnds);
        Button = AddButton(*Form, "Button");
        new TEndCounter(Button, ButtonEnds);
        Plain = Create<TComponent>(Form);
        new TEndCounter(Plain, PlainEnds);
        Other.reset(Create<TForm>(nullptr));
        Other->SetBounds(500, 300, 200, 120);
        Other->SetCaption("Other");
        OtherButton = AddButton(*Other, "Other");
        Watcher = Create<TRemovalWatcher>(Other.get());
        Form->Show();
        Other->Show();
        TestProcessEvents();
    }
    ~TOrderStage()
    {
        // Pending events are processed first, so any deferred destruction happens before the guard
        // is checked. The form is deleted only when FormGuard still yields it.
        TestProcessEvents();
        if (TForm* form = FormGuard.Get())
            delete form;
        Other.reset();
        TestProcessEvents();
    }
    TOrderStage(const TOrderStage&) = delete;
    TOrderStage& operator=(const TOrderStage&) = delete;

    // The button is both owned by and parented to the form, at 10,10, sized 80 by 26.
    static TButton* AddButton(TForm& form, const char* caption)
    {
        auto* button = Create<TButton>(&form);
        button->SetParent(&form);
        button->SetBounds(10, 10, 80, 26);
        button->SetCaption(caption);
        return button;
    }

    // The watcher frees the form when it is told that Watched goes.
    void FreeFormWhenGone(TComponent* watched)
    {
        // The watcher lives on the other window. When watched is removed, it deletes the form,
        // which may happen while that form is still inside its own click or destroy.
        watched->FreeNotification(Watcher);
        Watcher->OnRemove = [this, watched](TComponent* gone) {
            if (gone == watched)
                delete static_cast<TComponent*>(Form);
        };
    }

    // Press and release at 40,13, the middle of an 80 by 26 button, make a full click.
    static void Click(TButton& button)
    {
        TestMousePress(button, mbLeft, 0, 40, 13);
        TestMouseRelease(button, mbLeft, 0, 40, 13);
    }

    // Form is a plain pointer that rows delete. FormGuard is the one checked before the final
    // delete.
    TForm* Form = nullptr;
    TGuardPtr<TForm> FormGuard;
    TButton* Button = nullptr;
    TComponent* Plain = nullptr;
    // Other is owned here and outlives every row, so its button can be clicked after the form is
    // gone.
    std::unique_ptr<TForm> Other;
    TButton* OtherButton = nullptr;
    TRemovalWatcher* Watcher = nullptr;
    // The counts are updated by the TEndCounter objects of the form, its button and the plain
    // component.
    int FormEnds = 0;
    int ButtonEnds = 0;
    int PlainEnds = 0;
};

struct TOrderRow {
    const char* What;
    // Destroys as the row says; answers the ends counted right after, as "form button
    // plain".
    std::function<std::string(TOrderStage&)> Act;
    // The ends counted right after the row's deletes, and once the events are processed.
    std::string EndsAtOnce;
};

// Lets gtest print the row by its description when a value-parameterized test fails.
void PrintTo(const TOrderRow& row, std::ostream* out) { *out << row.What; }

// Gives the form, button and plain counts separated by spaces, for example "1 1 1".
std::string Ends(const TOrderStage& s)
{
    return std::to_string(s.FormEnds) + " " + std::to_string(s.ButtonEnds) + " " + std::to_string(s.PlainEnds);
}

// Deletes made inside a click expect "0 0 0" straight after, while deletes made outside events
// expect "1 1 1". Every row must reach "1 1 1" once events are processed.
const TOrderRow OrderRows[] = {
    { "a button's click deletes it, and its watcher frees its form",
        [](TOrderStage& s) {
            // The button deletes itself in its own click, and the watcher then deletes its form as
            // well. Both deletes happen inside the event.
            s.FreeFormWhenGone(s.Button);
            s.Button->OnClick = [&s](TObject*) { delete s.Button; };
            TOrderStage::Click(*s.Button);
            return Ends(s);
        },
        "0 0 0" },
    { "a click deletes a plain component, and its watcher frees the component's owner",
        [](TOrderStage& s) {
            // The click on the other window's button deletes the plain component. The watcher then
            // deletes its owner, the watched form.
            s.FreeFormWhenGone(s.Plain);
            s.OtherButton->OnClick = [&s](TObject*) { delete s.Plain; };
            TOrderStage::Click(*s.OtherButton);
            return Ends(s);
        },
        "0 0 0" },
    { "the program deletes the button, and its watcher frees its form",
        [](TOrderStage& s) {
            // The delete happens outside any event, and the watcher frees the form from inside it.
            s.FreeFormWhenGone(s.Button);
            delete s.Button;
            return Ends(s);
        },
        "1 1 1" },
    { "the program deletes a plain component, and its watcher frees the component's owner",
        [](TOrderStage& s) {
            s.FreeFormWhenGone(s.Plain);
            delete s.Plain;
            return Ends(s);
        },
        "1 1 1" },
    { "the program deletes again, before the loop runs, a form that a click freed",
        [](TOrderStage& s) {
            // The click deletes the form. The program then deletes the form and the button again
            // before the loop runs, yet each must end only once.
            s.Button->OnClick = [&s](TObject*) { delete s.Form; };
            TOrderStage::Click(*s.Button);
            delete s.Form;
            delete s.Button;
            return Ends(s);
        },
        "0 0 0" },
    { "the program deletes again, after its modal run, a form that the run's click freed",
        [](TOrderStage& s) {
            s.Button->OnClick = [&s](TObject*) { delete s.Form; };
            // Opened as a dialog is: from hidden.
            s.Form->Hide();
            TestProcessEvents();
            TModalAnswer answer = PressModalResult(mrOK);
            // During the modal run, the click deletes the form. The program deletes it again once
            // ShowModal returns.
            answer.Inspect = [&s](TForm&) { TOrderStage::Click(*s.Button); };
            AnswerNextModal(answer);
            s.Form->ShowModal();
            delete s.Form;
            return Ends(s);
        },
        "0 0 0" },
};

class DestructionOrder : public ::testing::TestWithParam<TOrderRow> { };

// Whatever order a caller makes, each object is destroyed once: inside an event only
// once the event is over, outside events at once; and the rest of the program goes on.
TEST_P(DestructionOrder, EachObjectIsDestroyedOnce)
{
    const TOrderRow& row = GetParam();
    TOrderStage s;
    // Checks the counts straight after the row's deletes, then again after events are processed.
    EXPECT_EQ(row.Act(s), row.EndsAtOnce) << "form, button and plain component ended right after the deletes";
    TestProcessEvents();
    EXPECT_EQ(Ends(s), "1 1 1") << "each destroyed once, once the events are processed";
    // TakenOutCount must be zero, so no object is left waiting to be destroyed.
    EXPECT_EQ(TakenOutCount(), 0) << "nothing is left waiting to be destroyed";
    int clicks = 0;
    // The other window still handles a fresh click, showing that the program carries on after the
    // deletes.
    s.OtherButton->OnClick = [&clicks](TObject*) { ++clicks; };
    TOrderStage::Click(*s.OtherButton);
    EXPECT_EQ(clicks, 1) << "the other window still takes a click";
}

// Each test's name is made from its row's description.
INSTANTIATE_TEST_SUITE_P(Rows, DestructionOrder, ::testing::ValuesIn(OrderRows),
    [](const auto& info) { return TestNameOf(info.param.What); });

} // namespace
