/*
 * Tests forms, dialogs and buttons built on Qt widgets, where form coordinates run upwards from
 * the lower-left corner and a frame adds a border and title bar around the client area. Modal runs
 * are driven without a user: AnswerNextModal queues answers that the modal loop uses one at a
 * time, an answer's Inspect can act inside the running dialog first, and ModalCaptures records
 * each modal window that came up. TButtonDialog is the shared dialog, with five buttons that log
 * their clicks. FailuresOf catches the gtest failures that the modal watch reports, so that tests
 * of the watch itself can check them.
 */
#include "platform/core/SysUtils.h"
#include "platform/testing/ModalTestHooks.h"
#include "platform/testing/TestHooks.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Forms.h"
#include "platform/widgets/FormsPrivate.h"
#include "platform/widgets/Memo.h"
#include "resources/ProgramIconResource.h"

#include "TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QScreen>
#include <QGuiApplication>
#include <QWindow>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A dialog with OK (mrOK), Cancel (mrCancel, the cancel button), Yes, No and a button
// without a result; the clicks of each are counted.
struct TButtonDialog {
    // The buttons stand in one row at bottom 10 and are 30 high, spanning 10 to 40. Plain is then
    // raised to bottom 50 (spanning 50 to 80), so it does not overlap OK at the same left edge of
    // 10.
    TButtonDialog()
    {
        Form.reset(Create<TDialog>(nullptr));
        Form->SetClientWidth(400);
        Form->SetClientHeight(100);
        Form->SetCaption("Buttons");
        OK = Add("~OK", mrOK, 10);
        Cancel = Add("~Cancel", mrCancel, 100);
        Cancel->SetCancel(true);
        Yes = Add("~Yes", mrYes, 190);
        No = Add("~No", mrNo, 280);
        Plain = Add("~Plain", mrNone, 10);
        Plain->SetBottom(50);
    }
    // ClearModalAnswers runs as each dialog object goes out of scope, after the test's modal run.
    ~TButtonDialog() { ClearModalAnswers(); }

    // The button is owned and parented by the form, so it dies with the form. The caption pointer
    // is captured by value and is expected to be a string literal that outlives the button; each
    // click appends it to Clicks.
    TButton* Add(const char* caption, TModalResult result, int left)
    {
        TButton* button = Create<TButton>(Form.get());
        button->SetParent(Form.get());
        // SetBounds takes left, bottom, width and height, so 10 here is the distance from the
        // client area's lower edge.
        button->SetBounds(left, 10, 80, 30);
        button->SetCaption(caption);
        button->SetModalResult(result);
        button->OnClick = [this, caption](TObject*) { Clicks.push_back(caption); };
        return button;
    }

    std::unique_ptr<TDialog> Form;
    // The button pointers are owned by Form; they are raw pointers kept only to reach the buttons.
    TButton* OK;
    TButton* Cancel;
    TButton* Yes;
    TButton* No;
    TButton* Plain;
    // The captions of the buttons clicked, in the order the clicks came.
    std::vector<std::string> Clicks;
};

// Border is the frame width on each side and Title the title bar's height, both in pixels.
struct TFrameRow {
    const char* What;
    TFormBorderStyle Style;
    int Border;
    int Title;
};

void PrintTo(const TFrameRow& row, std::ostream* out) { *out << row.What; }

class FrameGeometryTest : public ::testing::TestWithParam<TFrameRow> { };

TEST_P(FrameGeometryTest, OuterSizeIsClientAreaPlusFrame)
{
    const TFrameRow& row = GetParam();
    std::unique_ptr<TForm> form(Create<TForm>(nullptr));
    form->SetBorderStyle(row.Style);
    // For a dialog border the client area is 375 - 8 = 367 wide and 300 - 8 - 22 = 270 high.
    form->SetBounds(100, 200, 375, 300);
    EXPECT_EQ(form->ClientWidth(), 375 - 2 * row.Border);
    EXPECT_EQ(form->ClientHeight(), 300 - 2 * row.Border - row.Title);
    // Setting a client size changes the outer size by the frame, for example 150 + 8 + 22 = 180
    // high, while left and bottom stay put.
    form->SetClientHeight(150);
    form->SetClientWidth(200);
    EXPECT_EQ(form->Height(), 150 + 2 * row.Border + row.Title);
    EXPECT_EQ(form->Width(), 200 + 2 * row.Border);
    EXPECT_EQ(form->Left(), 100) << "the lower-left corner stays";
    EXPECT_EQ(form->Bottom(), 200);

    // The frame stands on the screen by its lower-left corner, y upwards.
    QWidget* frame = form->FormPrivate().Frame;
    int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
    // Qt counts y downwards from the top, so the frame's top is the screen height minus the bottom
    // of 200 minus the form's height.
    EXPECT_EQ(frame->geometry(), QRect(100, screenHeight - 200 - form->Height(), form->Width(), form->Height()));
}

INSTANTIATE_TEST_SUITE_P(Styles, FrameGeometryTest,
    ::testing::Values(TFrameRow { "no frame", bsNone, 0, 0 }, TFrameRow { "dialog border", bsDialog, 4, 22 },
        TFrameRow { "single border", bsSingle, 4, 22 }, TFrameRow { "sizing border", bsSizeable, 4, 22 }),
    [](const auto& info) { return TestNameOf(info.param.What); });

class ClientAlignTest : public ::testing::TestWithParam<TFrameRow> { };

// On a framed form the outer rectangle reaches under the title bar and the border, so
// children aligned over it would be partly hidden there.
TEST_P(ClientAlignTest, AlignedChildrenShareTheClientArea)
{
    const TFrameRow& row = GetParam();
    std::unique_ptr<TForm> form(Create<TForm>(nullptr));
    form->SetBorderStyle(row.Style);
    form->SetBounds(0, 0, 200, 120);
    form->SetColor(0x123456);
    // The width or height passed in is replaced by the alignment in the dimension it fills, so
    // only the other dimension counts.
    auto add = [&form](TAlign align, int width, int height, TColor color) {
        TControl* control = Create<TControl>(form.get());
        control->SetParent(form.get());
        control->SetBounds(0, 0, width, height);
        control->SetColor(color);
        control->SetAlign(align);
        return control;
    };
    TControl* head = add(alTop, 10, 50, clRed);
    TControl* foot = add(alBottom, 10, 15, clLime);
    TControl* left = add(alLeft, 20, 10, clBlue);
    TControl* right = add(alRight, 25, 10, clYellow);
    TControl* client = add(alClient, 1, 1, clWhite);
    // The area the aligned children share is the client area, not the 200 by 120 outer rectangle.
    const int w = 200 - 2 * row.Border;
    const int h = 120 - 2 * row.Border - row.Title;
    struct {
        const char* What;
        TControl* Control;
        int Left, Bottom, Width, Height;
    } cases[] = {
        { "top", head, 0, h - 50, w, 50 },
        { "bottom", foot, 0, 0, w, 15 },
        { "left", left, 0, 15, 20, h - 65 },
        { "right", right, w - 25, 15, 25, h - 65 },
        { "client", client, 20, 15, w - 45, h - 65 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(c.Control->Left(), c.Left);
        EXPECT_EQ(c.Control->Bottom(), c.Bottom);
        EXPECT_EQ(c.Control->Width(), c.Width);
        EXPECT_EQ(c.Control->Height(), c.Height);
    }

    // The header's four corners show in the client area, the form's colour just below it.
    TDecodedImage image = RenderForm(*form);
    const int b = row.Border;
    // The colours are compared on the low 24 bits only, which are the part ColorToRGB returns.
    EXPECT_EQ(image.Pixel(b, b + h - 50) & 0xFFFFFFu, ColorToRGB(clRed));
    EXPECT_EQ(image.Pixel(b + w - 1, b + h - 50) & 0xFFFFFFu, ColorToRGB(clRed));
    EXPECT_EQ(image.Pixel(b, b + h - 1) & 0xFFFFFFu, ColorToRGB(clRed));
    EXPECT_EQ(image.Pixel(b + w - 1, b + h - 1) & 0xFFFFFFu, ColorToRGB(clRed));
    // One row below the header, at x 30 (inside the client child's span from 20 to 167), the pixel
    // belongs to the white client-aligned child.
    EXPECT_EQ(image.Pixel(b + 30, b + h - 51) & 0xFFFFFFu, ColorToRGB(clWhite));
}

INSTANTIATE_TEST_SUITE_P(Styles, ClientAlignTest,
    ::testing::Values(TFrameRow { "no frame", bsNone, 0, 0 }, TFrameRow { "dialog border", bsDialog, 4, 22 },
        TFrameRow { "single border", bsSingle, 4, 22 }),
    [](const auto& info) { return TestNameOf(info.param.What); });

TEST(FormsTest, AnotherFrameRealignsTheChildrenOverTheNewClientArea)
{
    std::unique_ptr<TForm> form(Create<TForm>(nullptr));
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 200, 120);
    TControl* head = Create<TControl>(form.get());
    head->SetParent(form.get());
    head->SetBounds(0, 0, 10, 50);
    head->SetAlign(alTop);
    // Without a frame the client area is the full 120 rows, so a 50-high top child has its bottom
    // at 70.
    ASSERT_EQ(head->Bottom(), 70);
    form->SetBorderStyle(bsSingle);
    // A single border leaves 200 - 8 = 192 columns and 120 - 30 = 90 rows, so the header's bottom
    // drops to 40.
    EXPECT_EQ(head->Width(), 192);
    EXPECT_EQ(head->Bottom(), 120 - 30 - 50);
    form->SetBorderStyle(bsNone);
    EXPECT_EQ(head->Width(), 200);
    EXPECT_EQ(head->Bottom(), 70);
}

// An exception from OnResize, run for a size the window manager gave the frame, does not
// cross the toolkit: it is reported once the toolkit's resize is over.
TEST(FormsTest, AnExceptionFromOnResizeIsReportedAfterTheResize)
{
    std::unique_ptr<TForm> form(Create<TForm>(nullptr));
    form->SetBorderStyle(bsSizeable);
    form->SetBounds(100, 100, 200, 120);
    form->Show();
    // The form must be on the screen and its events settled before the frame is resized as a
    // window manager would.
    TestProcessEvents();
    std::vector<std::string> log;
    // The report log collects the reported exceptions into log, after the entries the test writes.
    TTestReportLog reports(log);
    form->OnResize = [&](TObject*) {
        log.push_back("OnResize");
        throw Exception("resize failed");
    };
    form->FormPrivate().Frame->resize(260, 150);
    // This entry comes before the report, which shows that resize returned normally instead of
    // throwing out of the toolkit.
    log.push_back("resized");
    // The report arrives later through the event loop, so the test waits for it, with at most 5000
    // ms allowed.
    TestWaitUntil([&] { return log.size() >= 3; }, 5000);
    TestProcessEvents();
    EXPECT_EQ(log, (std::vector<std::string> { "OnResize", "resized", "report: resize failed" }));
    EXPECT_EQ(form->Width(), 260) << "the form took the new size before its handler ran";
}

// What the window system does to a shown form's size: a window manager maximising it, or
// resizing it for the user or for another program.
struct TWindowSystemSizing {
    const char* What;
    // Acts on the form's native window, as a window manager would.
    void (*Apply)(QWindow& window);
};

const TWindowSystemSizing WindowSystemSizings[] = {
    { "resized", [](QWindow& window) { window.resize(640, 480); } },
    { "maximised", [](QWindow& window) { window.showMaximized(); } },
};

struct TSizingRow {
    const char* What;
    TFormBorderStyle Style;
    bool Sizeable;
};

void PrintTo(const TSizingRow& row, std::ostream* out) { *out << row.What; }

class WindowSystemSizeTest : public ::testing::TestWithParam<TSizingRow> { };

// Only a sizing border lets the window system size the form. Any other tells the window
// manager that its size is fixed (equal least and largest sizes: the size hints a window
// manager reads) and, sized all the same, takes its own size back, on the screen too.
TEST_P(WindowSystemSizeTest, OnlyASizingBorderFollowsTheWindowSystem)
{
    const TSizingRow& row = GetParam();
    for (const TWindowSystemSizing& sizing : WindowSystemSizings) {
        SCOPED_TRACE(sizing.What);
        std::unique_ptr<TForm> form(Create<TForm>(nullptr));
        form->SetBorderStyle(row.Style);
        form->SetBounds(100, 100, 300, 200);
        form->Show();
        // A size set after the first is told to the window manager as well.
        form->SetBounds(100, 100, 400, 342);
        TestProcessEvents();
        QWindow* window = form->FormPrivate().Frame->windowHandle();
        ASSERT_NE(window, nullptr);
        if (row.Sizeable) {
            EXPECT_EQ(window->minimumSize(), QSize(0, 0));
            // QWIDGETSIZE_MAX is Qt's unbounded maximum, so a sizing border sets no limits on
            // either side.
            EXPECT_EQ(window->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        } else {
            EXPECT_EQ(window->minimumSize(), QSize(400, 342));
            EXPECT_EQ(window->maximumSize(), QSize(400, 342));
        }

        // The window system's report of the new size reaches the form with the events.
        sizing.Apply(*window);
        TestProcessEvents();
        QSize given = window->geometry().size();
        if (row.Sizeable) {
            // Guards the check that follows: if the window system left the size alone, following
            // it would prove nothing.
            EXPECT_NE(given, QSize(400, 342)) << "the window system did not size the window";
            EXPECT_EQ(QSize(form->Width(), form->Height()), given) << "the form follows its window";
        } else {
            EXPECT_EQ(given, QSize(400, 342)) << "the window on the screen";
            // A fixed form resets its frame widget too, not just the window on the screen.
            EXPECT_EQ(form->FormPrivate().Frame->size(), QSize(400, 342));
            EXPECT_EQ(form->Width(), 400);
            EXPECT_EQ(form->Height(), 342);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, WindowSystemSizeTest,
    ::testing::Values(TSizingRow { "sizing border", bsSizeable, true }, TSizingRow { "dialog border", bsDialog, false },
        TSizingRow { "single border", bsSingle, false }, TSizingRow { "no frame", bsNone, false }),
    [](const auto& info) { return TestNameOf(info.param.What); });

TEST(FormsTest, ChildrenArePlacedFromTheClientAreasLowerLeftCorner)
{
    // A TDialog with a dialog border, held through the TForm interface.
    std::unique_ptr<TForm> form(Create<TDialog>(nullptr));
    form->SetClientWidth(300);
    form->SetClientHeight(200);
    TButton* button = Create<TButton>(form.get());
    button->SetParent(form.get());
    button->SetBounds(10, 20, 80, 30);
    QWidget* viewport = form->FormPrivate().Viewport;
    QWidget* widget = button->Private().Widget;
    // With a client height of 200, a button whose bottom is at 20 and which is 30 high has its Qt
    // top at 200 - 20 - 30 = 150.
    EXPECT_EQ(widget->mapTo(viewport, QPoint(0, 0)), QPoint(10, 200 - 20 - 30));

    // A taller client area keeps the child at its distance from the lower edge.
    form->SetClientHeight(260);
    EXPECT_EQ(widget->mapTo(viewport, QPoint(0, 0)), QPoint(10, 260 - 20 - 30));
    // The viewport sits inside the frame at the border width (4), and at the border plus the title
    // bar (4 + 22) from the top.
    EXPECT_EQ(viewport->geometry(), QRect(4, 4 + 22, 300, 260));
}

// Counts SetupShow calls and records the window and visibility state at the time of each call.
class SetupShowRecorder : public TDialog {
public:
    using TDialog::TDialog;
    int Calls = 0;
    bool HadWindow = false;
    // Starts true so that a recorded false proves the call happened while the form was not yet
    // showing.
    bool WasShowing = true;

protected:
    void SetupShow() override
    {
        // The base runs first, so the recorded state is what it left behind.
        TDialog::SetupShow();
        ++Calls;
        HadWindow = HandleAllocated();
        WasShowing = Showing();
    }
};

TEST(FormsTest, SetupShowRunsOnceAfterTheWindowExistsAndBeforeTheFirstShow)
{
    std::unique_ptr<SetupShowRecorder> form(Create<SetupShowRecorder>(nullptr));
    EXPECT_EQ(form->Calls, 0);
    form->Show();
    EXPECT_EQ(form->Calls, 1);
    EXPECT_TRUE(form->HadWindow);
    EXPECT_FALSE(form->WasShowing);
    EXPECT_TRUE(form->Showing());
    form->Hide();
    EXPECT_FALSE(form->Showing());
    form->Show();
    // Showing the form again after Hide does not repeat the setup.
    EXPECT_EQ(form->Calls, 1);
}

struct TModalRow {
    const char* What;
    TModalAnswer Answer;
    TModalResult Expected;
    std::vector<std::string> Clicks;
};

void PrintTo(const TModalRow& row, std::ostream* out) { *out << row.What; }

class ShowModalTest : public ::testing::TestWithParam<TModalRow> { };

// One answer is queued, so the run ends after exactly one capture, and that capture names the
// dialog by its caption.
TEST_P(ShowModalTest, EndsWithTheModalResultOfThePressedButton)
{
    const TModalRow& row = GetParam();
    TButtonDialog dialog;
    AnswerNextModal(row.Answer);
    EXPECT_EQ(dialog.Form->ShowModal(), row.Expected);
    EXPECT_EQ(dialog.Form->ModalResult(), row.Expected);
    EXPECT_EQ(dialog.Clicks, row.Clicks);
    EXPECT_FALSE(dialog.Form->Showing());
    // Once ShowModal has returned, the form is neither shown nor modal.
    EXPECT_FALSE(dialog.Form->Modal());
    ASSERT_EQ(ModalCaptures().size(), 1u);
    EXPECT_TRUE(ModalCaptures()[0].Answered);
    EXPECT_EQ(ModalCaptures()[0].Caption, "Buttons");
}

INSTANTIATE_TEST_SUITE_P(Buttons, ShowModalTest,
    ::testing::Values(TModalRow { "OK", PressModalResult(mrOK), 0x8032, { "~OK" } },
        TModalRow { "Cancel", PressModalResult(mrCancel), 0x8033, { "~Cancel" } },
        TModalRow { "Yes", PressModalResult(mrYes), 0x8035, { "~Yes" } },
        TModalRow { "No", PressModalResult(mrNo), 0x8036, { "~No" } },
        TModalRow { "caption without its mnemonic mark", PressButtonCaption("No"), 0x8036, { "~No" } },
        TModalRow { "Esc presses the cancel button", PressEscape(), mrCancel, { "~Cancel" } }),
    [](const auto& info) { return TestNameOf(info.param.What); });

TEST(FormsTest, AButtonWithoutModalResultLeavesTheDialogOpen)
{
    TButtonDialog dialog;
    // The first answer clicks Plain, which has no modal result, so the run continues and uses the
    // second answer; each answer used adds one capture.
    AnswerNextModal(PressButtonCaption("~Plain"));
    AnswerNextModal(PressModalResult(mrYes));
    EXPECT_EQ(dialog.Form->ShowModal(), mrYes);
    EXPECT_EQ(dialog.Clicks, (std::vector<std::string> { "~Plain", "~Yes" }));
    EXPECT_EQ(ModalCaptures().size(), 2u);
}

TEST(FormsTest, EscWithoutACancelButtonDoesNotEndTheDialog)
{
    TButtonDialog dialog;
    // With no cancel button, Esc has nothing to press; the run goes on to the queued OK.
    dialog.Cancel->SetCancel(false);
    AnswerNextModal(PressEscape());
    AnswerNextModal(PressModalResult(mrOK));
    EXPECT_EQ(dialog.Form->ShowModal(), mrOK);
    EXPECT_EQ(dialog.Clicks, (std::vector<std::string> { "~OK" }));
}

TEST(FormsTest, EnterPressesTheFocusedButtonElseTheDefaultButton)
{
    TButtonDialog dialog;
    dialog.No->SetDefault(true);
    dialog.Yes->SetDefault(true);
    // Making Yes the default takes the role from No.
    EXPECT_FALSE(dialog.No->Default()) << "one default button per form";
    dialog.Plain->SetTabStop(false);
    dialog.OK->SetTabStop(false);
    dialog.Cancel->SetTabStop(false);
    dialog.No->SetTabStop(false);
    // With no button a tab stop, none takes the focus, so Enter can only reach the default button.
    dialog.Yes->SetTabStop(false);
    AnswerNextModal(PressEnter());
    EXPECT_EQ(dialog.Form->ShowModal(), mrYes);

    TButtonDialog focused;
    focused.Yes->SetDefault(true);
    TModalAnswer enter = PressEnter();
    // Focuses No inside the running dialog, then lets the focus change settle before Enter is
    // given.
    enter.Inspect = [&](TForm&) {
        focused.No->SetFocus();
        ModalProcessEvents();
    };
    AnswerNextModal(enter);
    EXPECT_EQ(focused.Form->ShowModal(), mrNo);
}

TEST(FormsTest, ASecondCancelButtonTakesTheRoleFromTheFirst)
{
    TButtonDialog dialog;
    dialog.OK->SetCancel(true);
    EXPECT_FALSE(dialog.Cancel->Cancel());
    // OK took the cancel role from Cancel when its flag was set.
    EXPECT_EQ(dialog.Form->CancelButton(), dialog.OK);
    dialog.OK->SetVisible(false);
    EXPECT_EQ(dialog.Form->CancelButton(), nullptr) << "a hidden button is not pressed by Esc";
}

struct TCloseRow {
    const char* What;
    bool Allow;
    TModalResult Expected;
    int Queries;
};

void PrintTo(const TCloseRow& row, std::ostream* out) { *out << row.What; }

class CloseQueryTest : public ::testing::TestWithParam<TCloseRow> { };

TEST_P(CloseQueryTest, TheFramesCloseCommandAsksTheForm)
{
    const TCloseRow& row = GetParam();
    TButtonDialog dialog;
    int queries = 0;
    // The handler sets canClose to the row's choice; the form closes only when it is true.
    dialog.Form->OnCloseQuery = [&](TObject* sender, bool& canClose) {
        EXPECT_EQ(sender, dialog.Form.get());
        ++queries;
        canClose = row.Allow;
    };
    // The window system's close command, as the frame's system menu or Alt+F4 send it;
    // when the form refuses, the answer goes on to press No.
    TModalAnswer answer = PressModalResult(mrNo);
    // Inspect runs before the queued press, so a refused close leaves the dialog open for No to
    // end it.
    answer.Inspect = [](TForm& form) { form.FormPrivate().Frame->close(); };
    AnswerNextModal(answer);
    EXPECT_EQ(dialog.Form->ShowModal(), row.Expected);
    EXPECT_EQ(queries, row.Queries);
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseQueryTest,
    ::testing::Values(TCloseRow { "allowed: Cancel", true, mrCancel, 1 },
        TCloseRow { "refused: the dialog stays open", false, mrNo, 1 }),
    [](const auto& info) { return TestNameOf(info.param.What); });

// A handler run for a message of the form's frame (a key, the close command) may destroy
// the form; the frame then stays until the message is done, since the toolkit is still
// handling it there.
TEST(FormsTest, AFormDestroyedByItsFramesMessageKeepsTheFrameUntilTheMessageIsDone)
{
    struct Case {
        const char* What;
        bool ViaCancelButton;
        std::function<void(QWidget* frame)> Send;
    } cases[] = {
        { "Esc presses the cancel button", true,
            [](QWidget* frame) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(frame, &press);
            } },
        { "Alt+F4 asks the form", false,
            [](QWidget* frame) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier);
                QApplication::sendEvent(frame, &press);
            } },
        { "the window system's close command asks the form", false, [](QWidget* frame) { frame->close(); } },
        { "the system menu's Close asks the form", false,
            [](QWidget* frame) {
                // Chosen with Enter while the menu's own loop runs, inside the frame's press.
                QTimer::singleShot(0, [] {
                    // Runs inside the popup's own event loop, which the press below started, so
                    // the menu is active by then.
                    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                    ASSERT_NE(menu, nullptr);
                    // The menu's last entry is the one chosen here.
                    menu->setActiveAction(menu->actions().back());
                    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                    QApplication::sendEvent(menu, &enter);
                });
                // Border 4 plus half the 22-pixel title bar: the middle of the system-menu button
                // at the title bar's left end.
                QPointF button(4 + 11, 4 + 11);
                QMouseEvent press(QEvent::MouseButtonPress, button, frame->mapToGlobal(button), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(frame, &press);
            } },
    };
    for (const Case& c : cases) {
        TButtonDialog dialog;
        // Ownership moves to the destroy lambda, which deletes the form from inside the handler.
        TForm* form = dialog.Form.release();
        // QPointer turns null once the frame widget is destroyed, which is how the test sees when
        // the frame goes.
        QPointer<QWidget> frame = form->FormPrivate().Frame;
        int destroyed = 0;
        bool keptWhileHandled = false;
        auto destroy = [&] {
            delete form;
            ++destroyed;
            // Read right after the delete, while the frame's message is still being handled.
            keptWhileHandled = !frame.isNull();
        };
        if (c.ViaCancelButton)
            dialog.Cancel->OnClick = [&](TObject*) { destroy(); };
        else
            form->OnCloseQuery = [&](TObject*, bool&) { destroy(); };
        form->Show();
        TestProcessEvents();
        c.Send(frame);
        EXPECT_EQ(destroyed, 1) << c.What;
        EXPECT_TRUE(keptWhileHandled) << c.What;
        TestProcessEvents();
        EXPECT_TRUE(frame.isNull()) << c.What << ": the frame goes once the message is done";
    }
}

TEST(FormsTest, ADoubleClickOnTheSystemMenuButtonIsTheCloseCommand)
{
    TButtonDialog dialog;
    int queries = 0;
    dialog.Form->OnCloseQuery = [&](TObject*, bool&) { ++queries; };
    TModalAnswer answer = PressModalResult(mrOK);
    answer.Inspect = [](TForm& form) {
        // Aims at the middle of the system-menu button, half the title bar's height in from the
        // border in both directions.
        QPointF button(form.FrameBorderWidth() + form.TitleBarHeight() / 2, form.FrameBorderWidth() + form.TitleBarHeight() / 2);
        QWidget* frame = form.FormPrivate().Frame;
        QMouseEvent click(QEvent::MouseButtonDblClick, button, frame->mapToGlobal(button), Qt::LeftButton, Qt::LeftButton,
            Qt::NoModifier);
        QApplication::sendEvent(frame, &click);
    };
    AnswerNextModal(answer);
    // The close command ends the modal run with mrCancel, and the query runs once before it.
    EXPECT_EQ(dialog.Form->ShowModal(), mrCancel);
    EXPECT_EQ(queries, 1);
}

TEST(FormsTest, CloseHidesAModelessFormAfterAsking)
{
    std::unique_ptr<TForm> form(Create<TForm>(nullptr));
    form->SetBounds(10, 10, 200, 100);
    bool allow = false;
    form->OnCloseQuery = [&](TObject*, bool& canClose) { canClose = allow; };
    form->Show();
    // The handler refuses, so the form stays shown.
    form->Close();
    EXPECT_TRUE(form->Showing());
    allow = true;
    form->Close();
    EXPECT_FALSE(form->Showing());
    EXPECT_FALSE(form->Visible());
}

TEST(FormsTest, TheCloseCommandOfAButtonClosesItsForm)
{
    TButtonDialog dialog;
    TButton* close = dialog.Add("~Close", mrNone, 10);
    close->SetBottom(90);
    // The button's command closes its form instead of setting a modal result.
    close->SetCommand(cmClose);
    int queries = 0;
    dialog.Form->OnCloseQuery = [&](TObject*, bool&) { ++queries; };
    AnswerNextModal(PressButtonCaption("~Close"));
    // A close through the command asks the form once, as the frame's close does, and ends with
    // mrCancel.
    EXPECT_EQ(dialog.Form->ShowModal(), mrCancel);
    EXPECT_EQ(queries, 1);
}

TEST(FormsTest, AnExceptionFromAClickGoesToTheEventHandlerAndTheLoopGoesOn)
{
    TButtonDialog dialog;
    dialog.Plain->OnClick = [](TObject*) { throw Exception("boom"); };
    std::vector<std::string> reported;
    // The new handler records the message of each exception it receives; the previous one is
    // returned so it can be put back.
    TEventExceptionHandler previous = SetEventExceptionHandler([&](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const Exception& e) {
            reported.push_back(e.Message());
        }
    });
    AnswerNextModal(PressButtonCaption("~Plain"));
    AnswerNextModal(PressModalResult(mrOK));
    EXPECT_EQ(dialog.Form->ShowModal(), mrOK);
    // Restored before the assertions, so a failing check does not leave the test's handler
    // installed.
    SetEventExceptionHandler(previous);
    EXPECT_EQ(reported, (std::vector<std::string> { "boom" }));
}

// The failures a test sees while Run runs, instead of failing with them.
std::vector<std::string> FailuresOf(const std::function<void()>& run)
{
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        // The reporter intercepts only failures on this thread, and only until the inner scope
        // ends, so the failures are collected here instead of failing the test.
        run();
    }
    std::vector<std::string> failures;
    // Each intercepted failure's message is copied out, in the order the failures were reported.
    for (int i = 0; i < results.size(); ++i)
        failures.push_back(results.GetTestPartResult(i).message());
    return failures;
}

// Answers are queued before the run, and CancelButton decides whether Esc can end the dialog.
struct TUnexpectedRow {
    const char* What;
    std::vector<TModalAnswer> Answers;
    bool CancelButton;
    // What the one failure says.
    const char* Failure;
};

void PrintTo(const TUnexpectedRow& row, std::ostream* out) { *out << row.What; }

class ModalWatch : public ::testing::TestWithParam<TUnexpectedRow> { };

// Every test runs under the watch: a modal window the test did not answer fails it at
// once, naming the window, and is ended (with Esc, or with mrCancel where Esc does not end
// it); a run that goes on after its last answer fails once the guard has passed.
TEST_P(ModalWatch, FailsTheTestAndEndsTheRun)
{
    const TUnexpectedRow& row = GetParam();
    TButtonDialog dialog;
    dialog.Cancel->SetCancel(row.CancelButton);
    for (const TModalAnswer& answer : row.Answers)
        AnswerNextModal(answer);
    // A 200 ms guard keeps the over-running case short; the old guard is restored right after the
    // run.
    int guard = SetModalRunGuardMilliseconds(200);
    TModalResult result = mrNone;
    std::vector<std::string> failures = FailuresOf([&] { result = dialog.Form->ShowModal(); });
    SetModalRunGuardMilliseconds(guard);
    ASSERT_EQ(failures.size(), 1u) << ::testing::PrintToString(failures);
    // Only a part of the message is matched, so extra text around it does not matter.
    EXPECT_NE(failures[0].find(row.Failure), std::string::npos) << failures[0];
    // However the run was ended, by Esc or without a cancel button, the result is mrCancel.
    EXPECT_EQ(result, mrCancel);
    EXPECT_FALSE(dialog.Form->Showing());
}

INSTANTIATE_TEST_SUITE_P(Rows, ModalWatch,
    ::testing::Values(
        TUnexpectedRow { "nothing queued, ended with Esc", {}, true,
            "A modal window came up that the test did not expect: \"Buttons\" with the buttons ~OK, ~Plain, ~Cancel, ~Yes, ~No" },
        TUnexpectedRow { "nothing queued, no cancel button", {}, false,
            "A modal window came up that the test did not expect: \"Buttons\"" },
        TUnexpectedRow { "a button that is not there", { PressButtonCaption("~Missing") }, false,
            "a press of the button \"~Missing\" could not be given to \"Buttons\"" },
        TUnexpectedRow { "an answer for the toolkit's file dialog", { ChooseFile("/bin/sh") }, true,
            "The answer queued for \"Buttons\"" },
        TUnexpectedRow { "a button that leaves the window open, then nothing",
            { PressButtonCaption("~Plain") }, true,
            "The modal run of the form \"Buttons\" did not end within 200 ms of its last answer" }),
    [](const auto& info) { return TestNameOf(info.param.What); });

// A dialog of the toolkit whose run does not end when it is answered.
class TStubbornDialog : public QDialog {
public:
    // Ignoring done keeps the dialog's run going after Esc has answered it.
    void done(int) override { }
};

TEST(ModalWatchOfTheToolkit, ADialogThatOutlivesItsAnswerFailsAndIsEnded)
{
    TStubbornDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Stubborn"));
    AnswerNextModal(PressEscape());
    int guard = SetModalRunGuardMilliseconds(200);
    std::vector<std::string> failures = FailuresOf([&] { ExecToolkitDialog(dialog); });
    SetModalRunGuardMilliseconds(guard);
    ASSERT_EQ(failures.size(), 1u) << ::testing::PrintToString(failures);
    EXPECT_NE(failures[0].find("The modal run of the dialog \"Stubborn\" did not end within 200 ms"), std::string::npos)
        << failures[0];
    // Once the guard passed, the watch hid the dialog, even though it never ended its own run.
    EXPECT_FALSE(dialog.isVisible());
}

TEST(ModalWatchOfTheToolkit, AnUnexpectedBoxNamesItsTitleAndText)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Surprise"), QStringLiteral("Something went wrong"),
        QMessageBox::Ok);
    int result = -1;
    // No answer is queued, so the box is unexpected; the failure message quotes its title, text
    // and buttons.
    std::vector<std::string> failures = FailuresOf([&] { result = ExecToolkitDialog(box); });
    ASSERT_EQ(failures.size(), 1u) << ::testing::PrintToString(failures);
    EXPECT_NE(failures[0].find("did not expect: \"Surprise\" saying \"Something went wrong\" with the buttons OK"),
        std::string::npos)
        << failures[0];
    EXPECT_FALSE(box.isVisible());
}

TEST(FormsTest, TheDialogTakesTheFrameIconThatEveryFormShows)
{
    ASSERT_EQ(RegisterProgramIcon(), TImageError::None);
    // FrameIconId is global, so it is saved here and restored at the end for the tests that
    // follow.
    std::uint32_t saved = FrameIconId;
    FrameIconId = ProgramIconId;
    std::unique_ptr<TForm> withIcon(Create<TDialog>(nullptr));
    EXPECT_EQ(withIcon->FrameIcon(), 0u) << "decided when the window is first shown";
    // HandleNeeded creates the window; only after that does the form hold an icon handle.
    withIcon->HandleNeeded();
    TDecodedImage expected;
    TDecodedImage shown;
    ASSERT_TRUE(QueryIconResource(ProgramIconId, expected));
    ASSERT_TRUE(QueryPointerHandle(withIcon->FrameIcon(), shown));
    // The shown icon is compared with the registered resource, decoded picture against decoded
    // picture.
    EXPECT_EQ(shown, expected);

    FrameIconId = 0;
    std::unique_ptr<TForm> without(Create<TDialog>(nullptr));
    without->HandleNeeded();
    EXPECT_EQ(without->FrameIcon(), 0u);
    // A number with no resource behind it gives no icon instead of failing.
    FrameIconId = 4711;
    std::unique_ptr<TForm> unknown(Create<TDialog>(nullptr));
    unknown->HandleNeeded();
    EXPECT_EQ(unknown->FrameIcon(), 0u) << "no resource of that number";
    FrameIconId = saved;
}

// A 200 by 120 dialog leaves a 192 by 90 client area from (4, 4) to (195, 93), with y upwards. The
// title bar lies above it, from 94 to 115. The same form is drawn with and without the icon, and
// the two pictures are compared.
TEST(FormsTest, TheFrameIsDrawnAroundTheClientArea)
{
    ASSERT_EQ(RegisterProgramIcon(), TImageError::None);
    std::uint32_t saved = FrameIconId;
    auto picture = [](std::uint32_t iconId) {
        FrameIconId = iconId;
        std::unique_ptr<TForm> form(Create<TDialog>(nullptr));
        form->SetBounds(0, 0, 200, 120);
        form->SetColor(0x123456);
        form->SetCaption("Email");
        TDecodedImage image = RenderForm(*form);
        EXPECT_EQ(image.Width, 200);
        EXPECT_EQ(image.Height, 120);
        return image;
    };
    TDecodedImage withIcon = picture(ProgramIconId);
    TDecodedImage plain = picture(0);
    FrameIconId = saved;

    // The client area from (4, 4) to (195, 93); the title bar above it.
    EXPECT_EQ(plain.Pixel(4, 4) & 0xFFFFFFu, 0x123456u);
    EXPECT_EQ(plain.Pixel(195, 93) & 0xFFFFFFu, 0x123456u);
    EXPECT_NE(plain.Pixel(3, 4) & 0xFFFFFFu, 0x123456u) << "the border";
    // Whether the form is active when drawn is not fixed, so either caption colour is accepted.
    TColor title = plain.Pixel(194, 110) & 0xFFFFFFu;
    EXPECT_TRUE(title == ColorToRGB(clActiveCaption) || title == ColorToRGB(clInactiveCaption));
    int differing = 0;
    // The 20 by 20 square at the title bar's left end holds the system-menu button, so it is where
    // the icon shows.
    for (int y = 95; y < 115; ++y)
        for (int x = 5; x < 25; ++x)
            differing += withIcon.Pixel(x, y) != plain.Pixel(x, y);
    // More than 50 of the square's 400 pixels must differ.
    EXPECT_GT(differing, 50) << "the frame icon in the system-menu button";
}

TEST(FormsTest, ADialogIsCentredWithTheSystemMenuAsItsOnlyFrameControl)
{
    std::unique_ptr<TDialog> dialog(Create<TDialog>(nullptr));
    EXPECT_EQ(dialog->BorderStyle(), bsDialog);
    EXPECT_EQ(dialog->BorderIcons(), biSystemMenu);
    EXPECT_EQ(dialog->Position(), poScreenCenter);
    EXPECT_FALSE(dialog->Showing());
    dialog->SetBounds(0, 0, 301, 201);
    dialog->Show();
    // Integer division: on a screen 1024 wide the left edge would be (1024 - 301) / 2 = 361.
    EXPECT_EQ(dialog->Left(), (Screen().Width() - 301) / 2);
    EXPECT_EQ(dialog->Bottom(), (Screen().Height() - 201) / 2);
}

TEST(FormsTest, ActiveControlGetsTheFocusWhenTheFormIsShown)
{
    TButtonDialog dialog;
    dialog.Form->SetActiveControl(dialog.No);
    bool focused = false;
    TModalAnswer answer = PressModalResult(mrOK);
    answer.Inspect = [&](TForm&) {
        ModalProcessEvents();
        focused = dialog.No->Focused();
    };
    AnswerNextModal(answer);
    dialog.Form->ShowModal();
    EXPECT_TRUE(focused);
    // Deleting a control clears the form's reference to it.
    delete dialog.No;
    EXPECT_EQ(dialog.Form->ActiveControl(), nullptr);
}

TEST(FormsTest, AltF4IsTheCloseCommandWhereTheFrameHasASystemMenu)
{
    const struct {
        const char* What;
        TBorderIcons Icons;
        TModalResult Expected;
        int Queries;
    } rows[] = {
        { "system menu: asked, then closed", biSystemMenu, mrCancel, 1 },
        { "no system menu: nothing, the answer goes on to press No", 0, mrNo, 0 },
    };
    for (const auto& row : rows) {
        TButtonDialog dialog;
        dialog.Form->SetBorderIcons(row.Icons);
        int queries = 0;
        dialog.Form->OnCloseQuery = [&](TObject*, bool&) { ++queries; };
        TModalAnswer answer = PressModalResult(mrNo);
        // VK_F1 + 3 is F4, given with Alt to the Yes button while the dialog runs.
        answer.Inspect = [&](TForm&) { TestVirtualKey(*dialog.Yes, VK_F1 + 3, ssAlt); };
        AnswerNextModal(answer);
        EXPECT_EQ(dialog.Form->ShowModal(), row.Expected) << row.What;
        EXPECT_EQ(queries, row.Queries) << row.What;
    }
}

TEST(FormsTest, WithoutAnActiveControlTheFirstTabStopGetsTheFocus)
{
    TButtonDialog dialog;
    dialog.OK->SetTabStop(false);
    // No is moved to position 0 after Yes, so No comes first and Yes second. OK is not a tab stop,
    // so it cannot take the focus.
    dialog.Yes->SetTabOrder(0);
    dialog.No->SetTabOrder(0);
    std::string focused;
    TModalAnswer answer = PressModalResult(mrOK);
    answer.Inspect = [&](TForm&) {
        ModalProcessEvents();
        for (TButton* button : { dialog.OK, dialog.Cancel, dialog.Yes, dialog.No, dialog.Plain })
            if (button->Focused())
                focused = button->Caption().Str();
    };
    AnswerNextModal(answer);
    dialog.Form->ShowModal();
    EXPECT_EQ(focused, "~No");
}

// The dialog is 300 by 200, centred over the 400 by 300 form shown just before it. From (100, 120)
// this gives (150, 170). From (-150, -140) centring would give (-100, -90), which is moved to (0,
// 0).
TEST(FormsTest, AFormCentredOverItsOpenerStaysOnTheScreen)
{
    const struct {
        const char* What;
        int OpenerLeft, OpenerBottom;
        int Left, Bottom;
    } rows[] = {
        { "over the opener", 100, 120, 100 + (400 - 300) / 2, 120 + (300 - 200) / 2 },
        { "kept off the left and bottom edges", -150, -140, 0, 0 },
    };
    for (const auto& row : rows) {
        std::unique_ptr<TForm> opener(Create<TForm>(nullptr));
        opener->SetBounds(row.OpenerLeft, row.OpenerBottom, 400, 300);
        opener->Show();
        ModalProcessEvents();
        TButtonDialog dialog;
        dialog.Form->SetPosition(poOwnerFormCenter);
        dialog.Form->SetBounds(0, 0, 300, 200);
        int left = -1;
        int bottom = -1;
        TModalAnswer answer = PressModalResult(mrOK);
        answer.Inspect = [&](TForm& form) {
            left = form.Left();
            bottom = form.Bottom();
        };
        AnswerNextModal(answer);
        dialog.Form->ShowModal();
        EXPECT_EQ(left, row.Left) << row.What;
        EXPECT_EQ(bottom, row.Bottom) << row.What;
    }
}

TEST(FormsTest, TheFocusedButtonShowsItsFocusHoweverItGotIt)
{
    TButtonDialog dialog;
    TDecodedImage focused;
    TDecodedImage unfocused;
    TModalAnswer answer = PressModalResult(mrOK);
    answer.Inspect = [&](TForm& form) {
        dialog.Yes->SetFocus();
        ModalProcessEvents();
        focused = RenderFormClient(form);
        dialog.No->SetFocus();
        ModalProcessEvents();
        unfocused = RenderFormClient(form);
    };
    AnswerNextModal(answer);
    dialog.Form->ShowModal();
    // Only the Yes button's pixels may change between the two pictures.
    int inside = 0;
    int outsideNo = 0;
    for (int y = 0; y < focused.Height; ++y)
        for (int x = 0; x < focused.Width; ++x) {
            if (focused.Pixel(x, y) == unfocused.Pixel(x, y))
                continue;
            // Both buttons are 80 wide and span 10 to 40 in the client picture, as TButtonDialog
            // placed them.
            bool inYes = x >= dialog.Yes->Left() && x < dialog.Yes->Left() + 80 && y >= 10 && y < 40;
            bool inNo = x >= dialog.No->Left() && x < dialog.No->Left() + 80 && y >= 10 && y < 40;
            inside += inYes;
            outsideNo += !inYes && !inNo;
        }
    EXPECT_GT(inside, 20) << "the focused button is marked";
    // Any changed pixel outside Yes and No would mean the focus change affected something else.
    EXPECT_EQ(outsideNo, 0);
}

TEST(FormsTest, FocusEnteredMakesTheControlActiveEverywhereAndFiresOnEnterOnce)
{
    TButtonDialog dialog;
    int yesEntered = 0;
    int noEntered = 0;
    dialog.Yes->OnEnter = [&](TObject*) { ++yesEntered; };
    dialog.No->OnEnter = [&](TObject*) { ++noEntered; };
    // Before the window is on the screen only the bookkeeping and the event happen.
    dialog.No->FocusEntered();
    EXPECT_EQ(noEntered, 1);
    EXPECT_EQ(dialog.Form->ActiveControl(), dialog.No);
    EXPECT_EQ(Screen().ActiveControl(), dialog.No);

    bool focused = false;
    TControl* activeAfterTab = nullptr;
    TModalAnswer answer = PressModalResult(mrOK);
    answer.Inspect = [&](TForm&) {
        ModalProcessEvents();
        // The counters are reset so the check counts only what follows the FocusEntered call
        // below.
        yesEntered = noEntered = 0;
        dialog.Yes->FocusEntered();
        ModalProcessEvents();
        focused = dialog.Yes->Focused();
        EXPECT_EQ(yesEntered, 1) << "the keyboard focus that follows reports no second entry";
        EXPECT_EQ(dialog.Form->ActiveControl(), dialog.Yes);
        EXPECT_EQ(Screen().ActiveControl(), dialog.Yes);
        // The user's focus enters the same way.
        TestVirtualKey(*dialog.Yes, VK_TAB, 0);
        ModalProcessEvents();
        activeAfterTab = Screen().ActiveControl();
    };
    AnswerNextModal(answer);
    dialog.Form->ShowModal();
    EXPECT_TRUE(focused);
    EXPECT_EQ(activeAfterTab, dialog.No);
    EXPECT_EQ(noEntered, 1);
    EXPECT_EQ(dialog.Form->ActiveControl(), dialog.No);
    delete dialog.No;
    // Deleting the control clears both the screen's and the form's active control.
    EXPECT_EQ(Screen().ActiveControl(), nullptr) << "a destroyed control is forgotten";
    EXPECT_EQ(dialog.Form->ActiveControl(), nullptr);
}

TEST(FormsTest, ButtonsShowTheirHintsWhileTheFormShowsHints)
{
    TButtonDialog dialog;
    TBitBtn* help = Create<TBitBtn>(dialog.Form.get());
    help->SetParent(dialog.Form.get());
    help->SetKind(bkHelp);
    help->SetHint("Click here to get help");
    dialog.OK->SetHint("Click here to accept");
    EXPECT_EQ(help->Hint(), "Click here to get help");
    // The hint is stored, but the widget gets no tooltip until the form shows hints.
    EXPECT_TRUE(help->Private().Widget->toolTip().isEmpty()) << "the form shows no hints yet";
    dialog.Form->SetShowHint(true);
    EXPECT_EQ(help->Private().Widget->toolTip().toStdString(), "Click here to get help");
    EXPECT_EQ(dialog.OK->Private().Widget->toolTip().toStdString(), "Click here to accept");
    // A button without a hint gets no tooltip even while the form shows hints.
    EXPECT_TRUE(dialog.Cancel->Private().Widget->toolTip().isEmpty()) << "no hint, no tip";
}

struct TMnemonicRow {
    const char* What;
    const char* Caption;
    const char* Shown;
};

// Prints the caption as well, so a failing row shows the exact input.
void PrintTo(const TMnemonicRow& row, std::ostream* out) { *out << row.What << ": '" << row.Caption << "'"; }

class MnemonicTest : public ::testing::TestWithParam<TMnemonicRow> { };

TEST_P(MnemonicTest, TildeMarksTheMnemonic)
{
    std::unique_ptr<TButton> button(Create<TButton>(nullptr));
    button->SetCaption(GetParam().Caption);
    // Caption returns the text as it was set; only the widget's text is converted.
    EXPECT_EQ(button->Caption(), GetParam().Caption);
    auto* push = static_cast<QPushButton*>(button->Private().Widget);
    // Qt marks mnemonics with an ampersand, so a tilde becomes one, a literal ampersand is doubled
    // and a doubled tilde becomes one tilde.
    EXPECT_EQ(push->text().toStdString(), GetParam().Shown);
}

INSTANTIATE_TEST_SUITE_P(Captions, MnemonicTest,
    ::testing::Values(TMnemonicRow { "a tilde first marks the first letter", "~OK", "&OK" },
        TMnemonicRow { "a tilde inside marks a later letter", "Save ~as", "Save &as" },
        TMnemonicRow { "an ampersand shows as itself", "Tom & Jerry", "Tom && Jerry" },
        TMnemonicRow { "a doubled tilde shows one tilde", "a~~b", "a~b" }, TMnemonicRow { "empty caption", "", "" },
        TMnemonicRow { "a trailing tilde becomes a trailing mark", "end~", "end&" }),
    [](const auto& info) { return TestNameOf(info.param.What); });

struct TKindRow {
    const char* What;
    TBitBtnKind Kind;
    const char* Caption;
    TModalResult Result;
    bool Default;
    bool Cancel;
};

void PrintTo(const TKindRow& row, std::ostream* out) { *out << row.What; }

class BitBtnTest : public ::testing::TestWithParam<TKindRow> { };

TEST_P(BitBtnTest, AKindBringsItsCaptionResultAndRole)
{
    const TKindRow& row = GetParam();
    std::unique_ptr<TBitBtn> button(Create<TBitBtn>(nullptr));
    // Setting the kind fills in the caption, modal result and default or cancel role, and each is
    // checked below.
    button->SetKind(row.Kind);
    EXPECT_EQ(button->Caption(), row.Caption);
    EXPECT_EQ(button->ModalResult(), row.Result);
    EXPECT_EQ(button->Default(), row.Default);
    EXPECT_EQ(button->Cancel(), row.Cancel);
    button->SetCaption("~Ok");
    EXPECT_EQ(button->Caption(), "~Ok") << "a caption given afterwards replaces the kind's";
}

INSTANTIATE_TEST_SUITE_P(Kinds, BitBtnTest,
    ::testing::Values(TKindRow { "OK is the default button", bkOK, "~OK", mrOK, true, false },
        TKindRow { "Cancel is the cancel button", bkCancel, "~Cancel", mrCancel, false, true },
        TKindRow { "Help ends nothing and has no role", bkHelp, "~Help", mrNone, false, false }),
    [](const auto& info) { return TestNameOf(info.param.What); });

TEST(FormsTest, ParentFormIsTheNearestFormAbove)
{
    std::unique_ptr<TForm> form(Create<TForm>(nullptr));
    TImage* image = Create<TImage>(form.get());
    image->SetParent(form.get());
    TButton* inner = Create<TButton>(form.get());
    // The image sits between the button and the form, so the lookup must climb more than one
    // parent.
    inner->SetParent(image);
    EXPECT_EQ(GetParentForm(inner), form.get());
    // A form is its own parent form.
    EXPECT_EQ(GetParentForm(form.get()), form.get());
    std::unique_ptr<TButton> loose(Create<TButton>(nullptr));
    EXPECT_EQ(GetParentForm(loose.get()), nullptr);
}

TEST(FormsTest, DoCreateFiresOnCreate)
{
    std::unique_ptr<TForm> form(Create<TForm>(nullptr));
    int created = 0;
    form->OnCreate = [&](TObject* sender) {
        EXPECT_EQ(sender, form.get());
        ++created;
    };
    // Called directly, DoCreate fires OnCreate once with the form as sender.
    form->DoCreate();
    EXPECT_EQ(created, 1);
}

} // namespace
