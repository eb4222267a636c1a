/*
 * Checks the TControl base through TRecordingControl, which writes each virtual call it gets
 * (window creation, first show, resize, mouse) into Log so a test can compare the order.
 * MakeTopLevel builds an unowned root, and MakeChild builds a child that the parent both owns and
 * parents. Positions count from the parent's bottom-left corner. The tests cover alignment;
 * colours, fonts and hints that follow the parent; tab and z order; mouse routing with capture and
 * csDetail parts; cursors; focus handed on by a query; ownership; the "rnFont" block; and
 * exceptions or destruction inside paint and event handlers.
 */
#include "platform/core/Components.h"
#include "platform/core/SysUtils.h"
#include "platform/testing/TestHooks.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/ControlsPrivate.h"
#include "platform/widgets/Menus.h"
#include "platform/widgets/StdCtrls.h"

#include <QCursor>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Records what the platform calls on a control, in order.
class TRecordingControl : public TControl {
public:
    using TControl::TControl;

    // Holds one entry for each overridden call, in the order the calls came.
    std::vector<std::string> Log;
    // When set, MouseDown marks its message handled, so a csDetail part keeps the press and does
    // not pass it to its parent.
    bool HandleDown = false;
    // What a move puts up on the screen and sets as the control's Cursor first; 1 (an id
    // no cursor was added for) leaves either alone.
    TCursor PointerOnMove = 1;
    TCursor CursorOnMove = 1;
    // When set, the control answers msgQueryFocusControl with this control, and the base class
    // never sees the query.
    TControl* FocusAnswer = nullptr;

    void Dispatch(TMessage& message) override
    {
        if (message.Msg == msgQueryFocusControl && FocusAnswer) {
            // The pointer travels in the integer Result; Perform hands it back to the caller, as
            // the focus test checks.
            message.Result = reinterpret_cast<std::intptr_t>(FocusAnswer);
            message.Handled = true;
            return;
        }
        TControl::Dispatch(message);
    }

    using TControl::MouseCapture;
    using TControl::SetMouseCapture;

protected:
    void CreateWnd() override
    {
        // The base runs first, so the log entry is written only once the window exists.
        TControl::CreateWnd();
        Log.push_back("CreateWnd " + Name().Str());
    }
    void SetupShow() override { Log.push_back("SetupShow " + Name().Str()); }
    void Resize() override
    {
        Log.push_back("Resize " + std::to_string(Width()) + "x" + std::to_string(Height()));
        TControl::Resize();
    }
    bool MouseDown(TMouseButton button, TShiftState shift, int x, int y) override
    {
        // The base's result is returned unchanged, after the log entry and the optional
        // MarkMessageHandled.
        bool lives = TControl::MouseDown(button, shift, x, y);
        Log.push_back(Describe("down", button, x, y));
        if (HandleDown)
            MarkMessageHandled();
        return lives;
    }
    bool MouseUp(TMouseButton button, TShiftState shift, int x, int y) override
    {
        bool lives = TControl::MouseUp(button, shift, x, y);
        Log.push_back(Describe("up", button, x, y));
        return lives;
    }
    bool MouseMove(TShiftState shift, int x, int y) override
    {
        bool lives = TControl::MouseMove(shift, x, y);
        Log.push_back("move " + std::to_string(x) + "," + std::to_string(y));
        // The Cursor property is set before the screen pointer, so when the default pointer is put
        // up it already sees the Cursor chosen here.
        if (CursorOnMove <= 0)
            SetCursor(CursorOnMove);
        if (PointerOnMove <= 0)
            Screen().SetPointer(PointerOnMove);
        return lives;
    }
    bool MouseDblClick(TMouseButton button, TShiftState shift, int x, int y) override
    {
        bool lives = TControl::MouseDblClick(button, shift, x, y);
        Log.push_back(Describe("dblclick", button, x, y));
        return lives;
    }

private:
    std::string Describe(const char* what, TMouseButton button, int x, int y) const
    {
        // Logs buttons counted from 1: mbLeft gives "1" and mbRight gives "2", while the On...
        // events show the raw values 0 and 1.
        return std::string(what) + " " + std::to_string(static_cast<int>(button) + 1) + " " + std::to_string(x) + ","
            + std::to_string(y);
    }
};

// A root control with no owner and no parent, named "Top", so the writer's Find("Top", ...) can
// look it up.
std::unique_ptr<TRecordingControl> MakeTopLevel(int width, int height)
{
    std::unique_ptr<TRecordingControl> control(Create<TRecordingControl>(nullptr));
    control->SetName("Top");
    control->SetBounds(0, 0, width, height);
    return control;
}

// The parent is both owner and parent, so deleting the parent deletes the child. The second
// coordinate is the distance from the parent's bottom edge.
TRecordingControl* MakeChild(TRecordingControl& parent, const char* name, int left, int bottom, int width, int height)
{
    auto* child = Create<TRecordingControl>(&parent);
    child->SetName(name);
    child->SetParent(&parent);
    child->SetBounds(left, bottom, width, height);
    return child;
}

TEST(ControlsTest, ChildrenArePlacedFromTheBottomLeftOfTheParent)
{
    auto top = MakeTopLevel(100, 50);
    top->SetColor(clWhite);
    TRecordingControl* child = MakeChild(*top, "Child", 10, 5, 20, 8);
    child->SetColor(clRed);
    TTestImage image = RenderControl(*top);
    // Pixels are counted from the bottom-left too. The 20x8 child at (10,5) covers x 10..29 and y
    // 5..12.
    EXPECT_EQ(image.Pixel(10, 5), clRed) << "lower-left pixel of the child";
    EXPECT_EQ(image.Pixel(29, 12), clRed) << "upper-right pixel of the child";
    EXPECT_EQ(image.Pixel(9, 5), clWhite);
    EXPECT_EQ(image.Pixel(10, 4), clWhite);
    EXPECT_EQ(image.Pixel(10, 13), clWhite);

    // A taller parent keeps the child's distance from its bottom edge.
    top->SetHeight(80);
    // Raising the parent to 80 leaves the child's Bottom at 5, and the render still finds it at
    // the same pixels.
    image = RenderControl(*top);
    EXPECT_EQ(image.Pixel(10, 5), clRed);
    EXPECT_EQ(image.Pixel(10, 13), clWhite);
    EXPECT_EQ(child->Bottom(), 5);
}

TEST(ControlsTest, NegativeSizesBecomeZero)
{
    auto top = MakeTopLevel(10, 10);
    // A negative width or height is stored as 0, while Left and Bottom are kept.
    top->SetBounds(3, 4, -5, -1);
    EXPECT_EQ(top->Left(), 3);
    EXPECT_EQ(top->Bottom(), 4);
    EXPECT_EQ(top->Width(), 0);
    EXPECT_EQ(top->Height(), 0);
    EXPECT_EQ(top->ClientRect(), (TRect { 0, 0, -1, -1 }));
}

TEST(ControlsTest, TopAlignmentSpansTheParentAtItsTopEdge)
{
    auto top = MakeTopLevel(200, 100);
    TRecordingControl* header = MakeChild(*top, "Header", 7, 7, 50, 22);
    // alTop ignores the given left, bottom and width: Left becomes 0, the width becomes the
    // parent's 200, and Bottom becomes 100 - 22 = 78.
    header->SetAlign(alTop);
    EXPECT_EQ(header->Left(), 0);
    EXPECT_EQ(header->Bottom(), 78);
    EXPECT_EQ(header->Width(), 200);
    EXPECT_EQ(header->Height(), 22);

    header->SetHeight(30);
    EXPECT_EQ(header->Bottom(), 70) << "a new height of an aligned control realigns it";

    // The parent's new size realigns the header: the width becomes 300 and Bottom becomes 60 - 30
    // = 30.
    top->SetBounds(0, 0, 300, 60);
    EXPECT_EQ(header->Width(), 300);
    EXPECT_EQ(header->Bottom(), 30);

    // Setting the same alignment again places it again.
    header->SetBounds(5, 0, 10, 30);
    // alTop is already set, yet setting it again moves the control from Left 5 and width 10 back
    // to the aligned place.
    header->SetAlign(alTop);
    EXPECT_EQ(header->Left(), 0);
    EXPECT_EQ(header->Width(), 300);
    EXPECT_EQ(header->Bottom(), 30);
}

TEST(ControlsTest, OtherAlignmentsShareWhatTopLeaves)
{
    auto top = MakeTopLevel(100, 100);
    TRecordingControl* head = MakeChild(*top, "Head", 0, 0, 10, 10);
    TRecordingControl* foot = MakeChild(*top, "Foot", 0, 0, 10, 15);
    TRecordingControl* left = MakeChild(*top, "Left", 0, 0, 20, 10);
    TRecordingControl* right = MakeChild(*top, "Right", 0, 0, 25, 10);
    TRecordingControl* client = MakeChild(*top, "Client", 0, 0, 1, 1);
    head->SetAlign(alTop);
    foot->SetAlign(alBottom);
    left->SetAlign(alLeft);
    right->SetAlign(alRight);
    client->SetAlign(alClient);
    // Head takes the top 10 rows (Bottom 90) and Foot the bottom 15. Left and Right share the 75
    // rows between them, with Right at 100 - 25 = 75. Client fills the rest: from 20 up to 75, so
    // 55 wide.
    struct Case {
        TControl* control;
        TRect expected; // Left, Bottom, Width, Height
    } cases[] = {
        { head, { 0, 90, 100, 10 } },
        { foot, { 0, 0, 100, 15 } },
        { left, { 0, 15, 20, 75 } },
        { right, { 75, 15, 25, 75 } },
        { client, { 20, 15, 55, 75 } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.control->Left(), c.expected.Left) << c.control->Name();
        EXPECT_EQ(c.control->Bottom(), c.expected.Bottom) << c.control->Name();
        EXPECT_EQ(c.control->Width(), c.expected.Right) << c.control->Name();
        EXPECT_EQ(c.control->Height(), c.expected.Top) << c.control->Name();
    }
}

TEST(ControlsTest, ColoursFollowTheParentUntilSet)
{
    auto top = MakeTopLevel(50, 50);
    TRecordingControl* child = MakeChild(*top, "Child", 0, 0, 10, 10);
    EXPECT_FALSE(child->ParentColor());
    child->SetParentColor(true);
    // Once ParentColor is set, each later colour of the parent is copied to the child at once.
    top->SetColor(clBlue);
    EXPECT_EQ(child->Color(), clBlue) << "follows at once";
    top->SetColor(clRed);
    EXPECT_EQ(child->Color(), clRed) << "and later";
    child->SetColor(clGreen);
    EXPECT_FALSE(child->ParentColor()) << "a colour of its own ends following";
    top->SetColor(clBlue);
    EXPECT_EQ(child->Color(), clGreen);
    child->SetParentColor(true);
    // Turning ParentColor off keeps the colour last followed (blue) and does not return to green.
    child->SetParentColor(false);
    EXPECT_EQ(child->Color(), clBlue) << "leaving ParentColor keeps the inherited colour";

    EXPECT_FALSE(child->ParentPenColor());
    // ParentPenColor starts off, unlike ParentFont, so the parent's pen colour reaches the child
    // only once it is turned on.
    EXPECT_EQ(child->PenColor(), clWindowText);
    top->SetPenColor(clYellow);
    EXPECT_EQ(child->PenColor(), clWindowText);
    child->SetParentPenColor(true);
    EXPECT_EQ(child->PenColor(), clYellow);
}

TEST(ControlsTest, FontsFollowTheParentWhileParentFont)
{
    auto top = MakeTopLevel(50, 50);
    TRecordingControl* child = MakeChild(*top, "Child", 0, 0, 10, 10);
    TFont* big = Screen().GetFontFromPointSize("DejaVu Sans", 20);
    TFont* small = Screen().GetFontFromPointSize("DejaVu Sans", 8);
    // ParentFont starts on; a root with no parent shows the screen's default font.
    EXPECT_TRUE(child->ParentFont());
    EXPECT_EQ(top->Font(), Screen().DefaultFont());
    top->SetFont(big);
    EXPECT_EQ(child->Font(), big);
    // Setting its own font turns ParentFont off for the control that gets it.
    EXPECT_FALSE(top->ParentFont());
    child->SetFont(small);
    EXPECT_FALSE(child->ParentFont());
    EXPECT_EQ(child->Font(), small);
    child->SetParentFont(true);
    EXPECT_EQ(child->Font(), big);
}

// OnFontChange tells of a font that became another one, own or followed.
TEST(ControlsTest, FontChangeIsToldWhenTheFontShownChanges)
{
    auto top = MakeTopLevel(50, 50);
    TRecordingControl* child = MakeChild(*top, "Child", 0, 0, 10, 10);
    TFont* big = Screen().GetFontFromPointSize("DejaVu Sans", 20);
    TFont* small = Screen().GetFontFromPointSize("DejaVu Sans", 8);
    TFont* middle = Screen().GetFontFromPointSize("DejaVu Sans", 12);
    int topChanges = 0;
    int childChanges = 0;
    top->OnFontChange = [&](TObject* sender) {
        EXPECT_EQ(sender, top.get());
        ++topChanges;
    };
    child->OnFontChange = [&](TObject* sender) {
        EXPECT_EQ(sender, child);
        EXPECT_NE(child->Font(), nullptr);
        ++childChanges;
    };
    // Do, Top and Child are running totals: each row gives the counts expected after its action
    // and all those before it.
    struct Step {
        const char* What;
        std::function<void()> Do;
        int Top, Child;
    } steps[] = {
        { "the parent's own font, followed by the child", [&] { top->SetFont(big); }, 1, 1 },
        { "the same font again", [&] { top->SetFont(big); }, 1, 1 },
        { "the child's own font", [&] { child->SetFont(small); }, 1, 2 },
        { "a parent's font the child does not follow", [&] { top->SetFont(middle); }, 2, 2 },
        { "following the parent again", [&] { child->SetParentFont(true); }, 2, 3 },
        { "the followed font set as its own", [&] { child->SetFont(middle); }, 2, 3 },
    };
    // Setting the same font twice counts nothing. A child that takes the parent's current font as
    // its own shows no change, so it is not told, even though ParentFont turns off.
    for (const Step& step : steps) {
        step.Do();
        EXPECT_EQ(topChanges, step.Top) << step.What;
        EXPECT_EQ(childChanges, step.Child) << step.What;
    }
}

// An OnFontChange handler may destroy its own control, another one of the tree, or the
// whole tree; the notice then goes on to the controls that are left, and only to them.
TEST(ControlsTest, AFontChangeHandlerMayDestroyControls)
{
    // Handler and Destroyed index tree[]. Told lists the controls notified, in order: parent
    // before children, and siblings in creation order.
    struct Case {
        const char* What;
        // Which control's handler destroys which: 0 the top, 1 the middle, 2 and 3 its
        // two children.
        int Handler;
        int Destroyed;
        std::vector<std::string> Told;
    } cases[] = {
        { "the middle destroys itself and its children", 1, 1, { "Top", "Middle" } },
        { "the first child destroys itself", 2, 2, { "Top", "Middle", "First", "Second" } },
        { "the first child destroys its sibling", 2, 3, { "Top", "Middle", "First" } },
        { "the first child destroys the whole tree", 2, 0, { "Top", "Middle", "First" } },
        { "the top destroys itself", 0, 0, { "Top" } },
    };
    TFont* big = Screen().GetFontFromPointSize("DejaVu Sans", 20);
    ASSERT_NE(big, nullptr);
    for (const Case& c : cases) {
        // Each case builds a fresh tree under an extra owner, so deleting Top does not destroy the
        // object the unique_ptr holds.
        auto owner = MakeTopLevel(50, 50);
        TRecordingControl* top = MakeChild(*owner, "Top", 0, 0, 50, 50);
        TRecordingControl* middle = MakeChild(*top, "Middle", 0, 0, 40, 40);
        TRecordingControl* tree[] = { top, middle, MakeChild(*middle, "First", 0, 0, 10, 10),
            MakeChild(*middle, "Second", 10, 0, 10, 10) };
        std::vector<std::string> told;
        for (int i = 0; i < 4; ++i) {
            TRecordingControl* control = tree[i];
            // i and control are captured by value because they change each pass; told, tree and c
            // are captured by reference.
            control->OnFontChange = [&, i, control](TObject*) {
                told.push_back(control->Name().Str());
                // Deleting tree[0] removes the whole tree; deleting Middle also takes First and
                // Second, since they are its owned children.
                if (i == c.Handler)
                    delete tree[c.Destroyed];
            };
        }
        top->SetFont(big);
        EXPECT_EQ(told, c.Told) << c.What;
    }
}

TEST(ControlsTest, HintsFollowTheParentsShowHint)
{
    auto top = MakeTopLevel(50, 50);
    TRecordingControl* child = MakeChild(*top, "Child", 0, 0, 10, 10);
    // With ParentShowHint on and the parent's ShowHint off, the hint text is kept but the widget
    // gets no tooltip.
    child->SetHint("Path of the program");
    EXPECT_TRUE(child->ParentShowHint());
    EXPECT_FALSE(child->ShowHint());
    EXPECT_TRUE(child->Private().Widget->toolTip().isEmpty());
    top->SetShowHint(true);
    EXPECT_TRUE(child->ShowHint());
    EXPECT_EQ(child->Private().Widget->toolTip().toStdString(), "Path of the program");
    // Setting ShowHint directly turns ParentShowHint off and clears the tooltip.
    child->SetShowHint(false);
    EXPECT_FALSE(child->ParentShowHint());
    EXPECT_TRUE(child->Private().Widget->toolTip().isEmpty());
}

TEST(ControlsTest, TabOrderRenumbersTheSiblings)
{
    auto top = MakeTopLevel(50, 50);
    TRecordingControl* a = MakeChild(*top, "A", 0, 0, 5, 5);
    TRecordingControl* b = MakeChild(*top, "B", 0, 0, 5, 5);
    TRecordingControl* c = MakeChild(*top, "C", 0, 0, 5, 5);
    // Tab order is given by joining order: 0, 1, 2.
    EXPECT_EQ(a->TabOrder(), 0);
    EXPECT_EQ(b->TabOrder(), 1);
    EXPECT_EQ(c->TabOrder(), 2);
    // Moving C to place 0 shifts A and B one place down.
    c->SetTabOrder(0);
    EXPECT_EQ(c->TabOrder(), 0);
    EXPECT_EQ(a->TabOrder(), 1);
    EXPECT_EQ(b->TabOrder(), 2);
    // A place past the end (99) becomes the last place, 2, and B moves up to 1.
    a->SetTabOrder(99);
    EXPECT_EQ(a->TabOrder(), 2) << "clamped to the last place";
    EXPECT_EQ(b->TabOrder(), 1);
    // Deleting C closes its gap: B becomes 0 and A becomes 1.
    delete c;
    EXPECT_EQ(b->TabOrder(), 0);
    EXPECT_EQ(a->TabOrder(), 1);
    // A control that joins with a place of its own, right after another one left from
    // before it: the place counts among the siblings that are there.
    TRecordingControl* d = MakeChild(*top, "D", 0, 0, 5, 5);
    // D joined as 2. Deleting B leaves A at 0 and D at 1. E has an owner but no parent yet, so its
    // place 1 is applied when it joins: A 0, E 1, D 2.
    delete b;
    auto* e = Create<TRecordingControl>(top.get());
    e->SetTabOrder(1);
    e->SetParent(top.get());
    EXPECT_EQ(a->TabOrder(), 0);
    EXPECT_EQ(e->TabOrder(), 1);
    EXPECT_EQ(d->TabOrder(), 2);
    delete a;
    delete e;
    EXPECT_EQ(d->TabOrder(), 0) << "the last one left, after the others went one after another";
}

TEST(ControlsTest, ZOrderDecidesWhatOverlapsShow)
{
    // The children overlap over x 10..19 and y 10..19. The pixel at (15,15) shows whichever was
    // created later or moved to the front.
    auto top = MakeTopLevel(40, 40);
    TRecordingControl* back = MakeChild(*top, "Back", 0, 0, 20, 20);
    TRecordingControl* front = MakeChild(*top, "Front", 10, 10, 20, 20);
    back->SetColor(clRed);
    front->SetColor(clBlue);
    EXPECT_EQ(RenderControl(*top).Pixel(15, 15), clBlue);
    back->BringToFront();
    EXPECT_EQ(RenderControl(*top).Pixel(15, 15), clRed);
    back->SendToBack();
    EXPECT_EQ(RenderControl(*top).Pixel(15, 15), clBlue);
}

TEST(ControlsTest, WindowsExistBeforeSetupShowWhichRunsOnce)
{
    auto top = MakeTopLevel(60, 60);
    TRecordingControl* child = MakeChild(*top, "Child", 0, 0, 10, 10);
    // No window exists until the first Show.
    EXPECT_FALSE(top->HandleAllocated());
    top->Show();
    EXPECT_TRUE(top->HandleAllocated());
    EXPECT_TRUE(child->HandleAllocated());
    // Show creates the window and then sets it up once, for the root and for its child alike.
    std::vector<std::string> expected { "CreateWnd Top", "SetupShow Top" };
    EXPECT_EQ(top->Log, expected);
    EXPECT_EQ(child->Log, (std::vector<std::string> { "CreateWnd Child", "SetupShow Child" }));
    top->Hide();
    // Hiding and showing again neither creates nor sets up anything new.
    top->Show();
    EXPECT_EQ(top->Log, expected) << "only the first show sets up";

    auto* late = Create<TRecordingControl>(top.get());
    late->SetName("Late");
    // Late is owned and parented by a top whose window already exists.
    late->SetParent(top.get());
    EXPECT_EQ(late->Log, (std::vector<std::string> { "CreateWnd Late", "SetupShow Late" }))
        << "joining a parent whose window exists creates the window at once";
}

TEST(ControlsTest, ResizeRunsOnceTheWindowExists)
{
    auto top = MakeTopLevel(60, 60);
    int resizes = 0;
    top->OnResize = [&](TObject* sender) {
        EXPECT_EQ(sender, top.get());
        ++resizes;
    };
    // Before the window exists, a new width calls neither Resize nor OnResize.
    top->SetWidth(70);
    EXPECT_EQ(resizes, 0);
    top->HandleNeeded();
    top->Log.clear();
    // Only the change from 70 to 80 resizes. SetLeft only moves, and the same width again is no
    // change, which gives one "Resize 80x60".
    top->SetWidth(80);
    top->SetLeft(3);
    top->SetWidth(80);
    EXPECT_EQ(top->Log, (std::vector<std::string> { "Resize 80x60" }));
    EXPECT_EQ(resizes, 1);
}

TEST(ControlsTest, MouseMessagesArriveInTheWindowSystemsCoordinates)
{
    auto top = MakeTopLevel(100, 40);
    TRecordingControl* child = MakeChild(*top, "Child", 10, 5, 50, 20);
    std::vector<std::string> events;
    child->OnMouseDown = [&](TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
        EXPECT_EQ(sender, child);
        events.push_back("OnMouseDown " + std::to_string(button) + " " + std::to_string(x) + "," + std::to_string(y)
            + ((shift & ssShift) ? " shift" : ""));
    };
    child->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { events.push_back("OnMouseUp"); };
    child->OnMouseMove = [&](TObject*, TShiftState, int, int) { events.push_back("OnMouseMove"); };
    child->OnDblClick = [&](TObject*) { events.push_back("OnDblClick"); };
    child->OnMouseDblClick = [&](TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
        EXPECT_EQ(sender, child);
        events.push_back("OnMouseDblClick " + std::to_string(button) + " " + std::to_string(x) + "," + std::to_string(y)
            + ((shift & ssDouble) ? " double" : ""));
    };

    top->Show();
    child->Log.clear();
    top->Log.clear();
    // The coordinates are the child's own; ssShift is passed through to the handler.
    TestMousePress(*child, mbLeft, ssShift, 0, 0);
    TestMouseMove(*child, 0, 49, 19);
    TestMouseRelease(*child, mbLeft, 0, 49, 19);
    TestMousePress(*child, mbRight, 0, 3, 4);
    TestMouseRelease(*child, mbRight, 0, 3, 4);
    // Log numbers buttons from 1, while the handlers receive the enum values 0 and 1.
    EXPECT_EQ(child->Log, (std::vector<std::string> { "down 1 0,0", "move 49,19", "up 1 49,19", "down 2 3,4", "up 2 3,4" }));
    EXPECT_EQ(events, (std::vector<std::string> { "OnMouseDown 0 0,0 shift", "OnMouseMove", "OnMouseUp", "OnMouseDown 1 3,4", "OnMouseUp" }));

    child->Log.clear();
    events.clear();
    // In a double click, the second press arrives as dblclick and not as down; its shift state
    // carries ssDouble.
    TestMouseDoubleClick(*child, mbLeft, 0, 7, 8);
    EXPECT_EQ(child->Log, (std::vector<std::string> { "down 1 7,8", "up 1 7,8", "dblclick 1 7,8", "up 1 7,8" }));
    EXPECT_EQ(events,
        (std::vector<std::string> { "OnMouseDown 0 7,8", "OnMouseUp", "OnMouseDblClick 0 7,8 double", "OnDblClick", "OnMouseUp" }));
    // OnDblClick is button 1's only.
    events.clear();
    // With the right button the same order holds, but OnDblClick does not fire.
    TestMouseDoubleClick(*child, mbRight, 0, 9, 2);
    EXPECT_EQ(events, (std::vector<std::string> { "OnMouseDown 1 9,2", "OnMouseUp", "OnMouseDblClick 1 9,2 double", "OnMouseUp" }));
    EXPECT_TRUE(top->Log.empty()) << "the parent gets nothing of a plain child's mouse";
}

TEST(ControlsTest, WhileButtonOrCaptureHoldsTheMouseMovesOutsideStillArrive)
{
    auto top = MakeTopLevel(200, 40);
    TRecordingControl* child = MakeChild(*top, "Child", 0, 0, 50, 40);
    top->Show();
    child->Log.clear();
    // While the button is held, a move and a release far outside the 50-wide child still reach it.
    TestMousePress(*child, mbLeft, 0, 10, 10);
    TestMouseMove(*child, 0, 150, 10);
    TestMouseRelease(*child, mbLeft, 0, 160, 10);
    EXPECT_EQ(child->Log, (std::vector<std::string> { "down 1 10,10", "move 150,10", "up 1 160,10" }));

    child->Log.clear();
    // Mouse capture sends a move made over the top to the child. Once capture is released, the
    // move to 121 goes to the top alone.
    child->SetMouseCapture(true);
    EXPECT_TRUE(child->MouseCapture());
    TestMouseMove(*top, 0, 120, 20);
    child->SetMouseCapture(false);
    EXPECT_FALSE(child->MouseCapture());
    TestMouseMove(*top, 0, 121, 20);
    EXPECT_EQ(child->Log, (std::vector<std::string> { "move 120,20" }));
}

TEST(ControlsTest, DetailPartsPassUnhandledMouseMessagesToTheirParent)
{
    auto top = MakeTopLevel(100, 40);
    TRecordingControl* part = MakeChild(*top, "Part", 10, 5, 50, 20);
    // csDetail hands unhandled mouse messages to the parent in the parent's coordinates: (3+10,
    // 4+5) = (13,9).
    part->IncludeState(csDetail);
    top->Show();
    top->Log.clear();
    TestMousePress(*part, mbLeft, 0, 3, 4);
    TestMouseRelease(*part, mbLeft, 0, 3, 4);
    EXPECT_EQ(top->Log, (std::vector<std::string> { "down 1 13,9", "up 1 13,9" }));

    top->Log.clear();
    // A press that MouseDown marks handled stays with the part; the release, left unhandled, still
    // goes up.
    part->HandleDown = true;
    TestMousePress(*part, mbLeft, 0, 3, 4);
    TestMouseRelease(*part, mbLeft, 0, 3, 4);
    EXPECT_EQ(top->Log, (std::vector<std::string> { "up 1 13,9" })) << "a handled press stays with the part";
}

TEST(ControlsTest, HandlerMayDestroyItsControl)
{
    auto top = MakeTopLevel(100, 40);
    // A plain TControl owned by top and deleted in its own OnMouseDown handler; top's Log shows
    // whether anything was passed on.
    TControl* part = Create<TControl>(top.get());
    part->SetParent(top.get());
    part->SetBounds(10, 5, 50, 20);
    part->IncludeState(csDetail);
    part->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { delete part; };
    top->Show();
    top->Log.clear();
    TestMousePress(*part, mbLeft, 0, 3, 4);
    EXPECT_EQ(top->ControlCount(), 0);
    EXPECT_TRUE(top->Log.empty()) << "a destroyed part passes nothing on";
    // The release goes to top where the part was, and queued events are run so any later use of
    // the dead part would show.
    TestMouseRelease(*top, mbLeft, 0, 13, 9);
    TestProcessEvents();
}

// A double-click handler may destroy its control: OnDblClick is then not fired, and
// nothing of the control is touched again. The clicks go to the window under the
// pointer, as a user's do, so that the last release finds the control gone.
TEST(ControlsTest, ADoubleClickHandlerMayDestroyItsControl)
{
    // In the first case the part is deleted in OnMouseDblClick, so OnDblClick never runs; in the
    // second it is deleted in OnDblClick.
    struct Case {
        const char* What;
        bool InMouseDblClick;
        std::vector<std::string> Events;
    } cases[] = {
        { "OnMouseDblClick", true, { "OnMouseDblClick" } },
        { "OnDblClick", false, { "OnMouseDblClick", "OnDblClick" } },
    };
    for (const Case& c : cases) {
        auto top = MakeTopLevel(100, 40);
        TControl* part = Create<TControl>(top.get());
        part->SetParent(top.get());
        part->SetBounds(10, 5, 50, 20);
        // A part hands what it leaves unhandled to its parent; a dead one hands nothing.
        part->IncludeState(csDetail);
        std::vector<std::string> events;
        part->OnMouseDblClick = [&](TObject*, TMouseButton, TShiftState, int, int) {
            events.push_back("OnMouseDblClick");
            if (c.InMouseDblClick)
                delete part;
        };
        part->OnDblClick = [&](TObject*) {
            events.push_back("OnDblClick");
            delete part;
        };
        top->Show();
        top->Log.clear();
        // The top point (17,13) lies in the part, which spans x 10..59 and y 5..24.
        TestMouseDoubleClick(*top, mbLeft, 0, 17, 13);
        TestProcessEvents();
        EXPECT_EQ(events, c.Events) << c.What;
        EXPECT_EQ(top->ControlCount(), 0) << c.What;
        // Only the first press and release, which the part leaves unhandled, reach top, in top's
        // coordinates; nothing follows the deletion.
        EXPECT_EQ(top->Log, (std::vector<std::string> { "down 1 17,13", "up 1 17,13" })) << c.What;
    }
}

TEST(ControlsTest, CursorPropertyAndScreenPointer)
{
    auto top = MakeTopLevel(100, 40);
    QWidget* widget = top->Private().Widget;
    // crHSplit is shown as Qt::SplitHCursor and crDefault as Qt::ArrowCursor.
    top->SetCursor(crHSplit);
    EXPECT_EQ(widget->cursor().shape(), Qt::SplitHCursor);
    top->SetCursor(crDefault);
    EXPECT_EQ(widget->cursor().shape(), Qt::ArrowCursor);

    // The counter is read first, because earlier tests may already have changed the pointer.
    int changes = Screen().PointerChanges();
    top->PointerOnMove = crHSplit;
    TestMouseMove(*top, 0, 5, 5);
    EXPECT_EQ(Screen().Pointer(), crHSplit);
    EXPECT_EQ(widget->cursor().shape(), Qt::SplitHCursor) << "shown at once";
    EXPECT_EQ(top->Cursor(), crDefault) << "the property is left alone";
    top->PointerOnMove = crDefault;
    TestMouseMove(*top, 0, 50, 5);
    EXPECT_EQ(Screen().Pointer(), crDefault);
    EXPECT_EQ(widget->cursor().shape(), Qt::ArrowCursor);
    // Each SetPointer call in MouseMove counts once: two moves give +2.
    EXPECT_EQ(Screen().PointerChanges(), changes + 2);
}

// Putting the default pointer up gives the window back the pointer its Cursor property
// asks for at that moment.
TEST(ControlsTest, TheDefaultPointerGivesTheWindowItsOwnCursorBack)
{
    struct TCase {
        const char* What;
        TCursor Own;
        TCursor SetByTheHandler;
        Qt::CursorShape Shown;
    };
    // A SetByTheHandler of 1 leaves Cursor alone. In the third case the handler sets crCross just
    // before the default pointer goes up, so the window shows a cross and not the earlier IBeam.
    const TCase cases[] = {
        { "a control with a cursor of its own", crIBeam, 1, Qt::IBeamCursor },
        { "a control without one", crDefault, 1, Qt::ArrowCursor },
        { "a cursor the handler set just before", crIBeam, crCross, Qt::CrossCursor },
    };
    for (const TCase& c : cases) {
        auto top = MakeTopLevel(100, 40);
        QWidget* widget = top->Private().Widget;
        top->SetCursor(c.Own);
        top->PointerOnMove = crHSplit;
        TestMouseMove(*top, 0, 5, 5);
        ASSERT_EQ(widget->cursor().shape(), Qt::SplitHCursor) << c.What;
        top->PointerOnMove = crDefault;
        top->CursorOnMove = c.SetByTheHandler;
        TestMouseMove(*top, 0, 50, 5);
        EXPECT_EQ(widget->cursor().shape(), c.Shown) << c.What;
    }
}

TEST(ControlsTest, FocusQueryHandsTheFocusOn)
{
    auto top = MakeTopLevel(100, 40);
    TRecordingControl* composite = MakeChild(*top, "Composite", 0, 0, 50, 40);
    TRecordingControl* inner = MakeChild(*composite, "Inner", 0, 0, 20, 20);
    TRecordingControl* other = MakeChild(*top, "Other", 60, 0, 20, 20);
    inner->SetTabStop(true);
    other->SetTabStop(true);
    composite->SetTabStop(true);
    // Composite answers the focus query with Inner, so SetFocus on Composite lands on Inner.
    composite->FocusAnswer = inner;
    int enters = 0;
    int exits = 0;
    inner->OnEnter = [&](TObject* sender) {
        EXPECT_EQ(sender, inner);
        ++enters;
    };
    inner->OnExit = [&](TObject*) { ++exits; };
    composite->OnEnter = [&](TObject*) { ADD_FAILURE() << "the composite never keeps the focus"; };
    top->Show();
    // The shown window's events are run before any focus is set.
    TestProcessEvents();
    composite->SetFocus();
    EXPECT_TRUE(inner->Focused());
    EXPECT_FALSE(composite->Focused());
    EXPECT_EQ(enters, 1);
    other->SetFocus();
    EXPECT_TRUE(other->Focused());
    EXPECT_EQ(exits, 1);
    // Perform returns the query's Result: Inner's pointer for Composite, and 0 for Other, which
    // has no answer.
    EXPECT_EQ(composite->Perform(msgQueryFocusControl), reinterpret_cast<std::intptr_t>(inner));
    EXPECT_EQ(other->Perform(msgQueryFocusControl), 0);
}

TEST(ControlsTest, OwnedChildrenGoWithTheOwnerAndOthersAreLetGo)
{
    auto top = MakeTopLevel(100, 40);
    TRecordingControl* owned = MakeChild(*top, "Owned", 0, 0, 10, 10);
    // Foreign has no owner, so the unique_ptr owns it while top parents it.
    std::unique_ptr<TRecordingControl> foreign(Create<TRecordingControl>(nullptr));
    foreign->SetParent(top.get());
    EXPECT_EQ(top->ControlCount(), 2);
    EXPECT_EQ(top->Controls(0), owned);
    // Index 2 is past the two controls and throws EListError.
    EXPECT_THROW(top->Controls(2), EListError);
    delete owned;
    EXPECT_EQ(top->ControlCount(), 1);
    // Owned was top's only component; deleting it removes it from both the control list and the
    // component list.
    EXPECT_EQ(top->ComponentCount(), 0);
    top.reset();
    // Destroying the parent unparents a control it does not own instead of deleting it.
    EXPECT_EQ(foreign->Parent(), nullptr);
}

TEST(ControlsTest, PopupMenuIsForgottenWhenDestroyed)
{
    auto top = MakeTopLevel(10, 10);
    auto* menu = Create<TPopupMenu>(nullptr);
    top->SetPopupMenu(menu);
    EXPECT_EQ(top->PopupMenu(), menu);
    // The control forgets its popup menu once the menu is destroyed, so PopupMenu() gives nullptr
    // instead of a dead pointer.
    delete menu;
    EXPECT_EQ(top->PopupMenu(), nullptr);
}

TEST(ControlsTest, FontBlockIsWrittenForAnOwnFontOnly)
{
    // A block is written only for a font set on the control itself, and never on a csDetail part.
    struct Case {
        const char* what;
        bool setFont;
        bool detail;
        bool expectBlock;
    } cases[] = {
        { "parent font", false, false, false },
        { "own font", true, false, true },
        { "own font on a detail part", true, true, false },
    };
    for (const Case& c : cases) {
        auto top = MakeTopLevel(10, 10);
        if (c.setFont)
            top->SetFont(Screen().GetFontFromPointSize("DejaVu Sans", 12));
        if (c.detail)
            top->IncludeState(csDetail);
        TResourceWriter writer;
        writer.BeginComponent(top.get());
        EXPECT_TRUE(top->WritePropertyResources(writer)) << c.what;
        const std::string* block = writer.Find("Top", "rnFont");
        EXPECT_EQ(block != nullptr, c.expectBlock) << c.what;
        if (block) {
            // The block is the point size, a dot, then the face name.
            EXPECT_EQ(*block, "12.DejaVu Sans");
        }
    }
}

TEST(ControlsTest, FontBlockIsReadWithinItsLength)
{
    // Only the first length bytes are read. A block with no dot after the size, a size that is not
    // a number, or a size of zero is ignored, and the font stays the parent's.
    struct Case {
        const char* what;
        std::string data;
        std::size_t length;
        int expectedSize; // 0: the font stays the parent's
    } cases[] = {
        { "size and face", "14.DejaVu Sans", 14, 14 },
        { "cut before the face", "14.DejaVu Sans", 3, 0 },
        { "no dot", "14", 2, 0 },
        { "size not a number", "xx.DejaVu Sans", 14, 0 },
        { "size zero", "0.DejaVu Sans", 13, 0 },
    };
    for (const Case& c : cases) {
        auto top = MakeTopLevel(10, 10);
        top->ReadPropertyResource("rnFont", c.data.data(), c.length);
        if (c.expectedSize == 0) {
            EXPECT_TRUE(top->ParentFont()) << c.what;
        } else {
            EXPECT_EQ(top->Font()->PointSize(), c.expectedSize) << c.what;
        }
    }
    auto top = MakeTopLevel(10, 10);
    // A block name other than "rnFont" leaves the font alone.
    top->ReadPropertyResource("rnOther", "x", 1);
    EXPECT_TRUE(top->ParentFont()) << "an unknown block is ignored";
}

// A control whose Paint fails while Failing is set; each failing paint is logged.
class TFailingPaintControl : public TControl {
public:
    using TControl::TControl;
    bool Failing = false;
    std::vector<std::string>* Log = nullptr;

protected:
    void Paint(const TRect& updateRect) override
    {
        // The base paint runs first; the throw comes after the log entry, so "paint" is logged
        // before any report.
        TControl::Paint(updateRect);
        if (!Failing)
            return;
        Log->push_back("paint");
        throw Exception("paint failed");
    }
};

// An exception that leaves a paint is reported once, and only once the paint is over,
// whoever asked for the paint: a modal box opened inside one would run while the
// toolkit's painter is still active.
TEST(ControlsTest, AnExceptionFromPaintIsReportedOnceAfterThePaint)
{
    // Expected shows where the report falls relative to "returned": inside the event processing
    // for the toolkit's paint, and after the call for Update.
    struct Case {
        const char* What;
        std::function<void(TFailingPaintControl&)> Paint;
        std::vector<std::string> Expected;
    } cases[] = {
        { "the toolkit's paint",
            [](TFailingPaintControl& control) {
                // The report is made within TestProcessEvents, before the "returned" entry.
                control.Invalidate();
                TestProcessEvents();
            },
            { "paint", "report: paint failed", "returned" } },
        { "Update by the program",
            [](TFailingPaintControl& control) {
                control.Invalidate();
                // Update paints at once, but the report waits until after the call has returned.
                control.Update();
            },
            { "paint", "returned", "report: paint failed" } },
        { "Update by a mouse handler",
            [](TFailingPaintControl& control) {
                control.OnMouseDown = [&control](TObject*, TMouseButton, TShiftState, int, int) {
                    control.Invalidate();
                    control.Update();
                };
                TestMousePress(control, mbLeft, 0, 5, 5);
            },
            { "paint", "returned", "report: paint failed" } },
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;
        // While reports lives, each report is appended to log.
        TTestReportLog reports(log);
        std::unique_ptr<TFailingPaintControl> control(Create<TFailingPaintControl>(nullptr));
        control->SetBounds(0, 0, 20, 20);
        control->Show();
        TestProcessEvents();
        control->Log = &log;
        control->Failing = true;
        c.Paint(*control);
        log.push_back("returned");
        // Waits up to 5000 ms until all the expected entries have arrived.
        TestWaitUntil([&] { return log.size() >= c.Expected.size(); }, 5000);
        TestProcessEvents();
        EXPECT_EQ(log, c.Expected) << c.What;
        control->Failing = false;
        // Ends the press of the third case; in the other cases no button is down.
        TestMouseRelease(*control, mbLeft, 0, 5, 5);
    }
}

// A paint may destroy its control, also one the program asked for with Update: the
// repaint ends there.
TEST(ControlsTest, APaintThatDestroysItsControlEndsTheRepaint)
{
    class TSelfDestroying : public TControl {
    public:
        using TControl::TControl;
        ~TSelfDestroying() override { Log->push_back("destroyed"); }
        std::vector<std::string>* Log = nullptr;
        bool Armed = false;

    protected:
        void Paint(const TRect& updateRect) override
        {
            TControl::Paint(updateRect);
            if (!Armed)
                return;
            Log->push_back("paint");
            // After delete this, nothing may touch the object's members; the destructor logs
            // "destroyed".
            delete this;
        }
    };
    std::vector<std::string> log;
    auto* control = Create<TSelfDestroying>(nullptr);
    control->Log = &log;
    control->SetBounds(0, 0, 20, 20);
    control->Show();
    TestProcessEvents();
    control->Armed = true;
    control->Invalidate();
    // The Update makes the paint that deletes the control, so control is not used after this
    // point.
    control->Update();
    TestProcessEvents();
    EXPECT_EQ(log, (std::vector<std::string> { "paint", "destroyed" }));
}

// The error box of a report runs a message loop of its own; an exception that comes
// meanwhile is reported once that box is closed, not in a second box over it.
TEST(ControlsTest, ReportsComeOneAfterTheOther)
{
    std::vector<std::string> log;
    std::unique_ptr<TFailingPaintControl> control(Create<TFailingPaintControl>(nullptr));
    control->SetBounds(0, 0, 20, 20);
    control->Show();
    TestProcessEvents();
    std::vector<std::string> paints;
    control->Log = &paints;
    // The replaced handler is kept and put back at the end, so later tests report as before.
    TEventExceptionHandler previous = SetEventExceptionHandler([&](std::exception_ptr error) {
        std::string message = MessageOf(error);
        log.push_back("open " + message);
        // Only the first report makes the control fail again, and waits for that second paint
        // while the first report is still running.
        if (log.size() == 1) {
            // While the first box is up, the control fails again.
            control->Invalidate();
            TestWaitUntil([&] { return paints.size() == 2; }, 5000);
            TestProcessEvents();
        }
        log.push_back("close " + message);
    });
    control->Failing = true;
    control->Invalidate();
    // Waits for both open and close pairs, up to 5000 ms.
    TestWaitUntil([&] { return log.size() >= 4; }, 5000);
    control->Failing = false;
    SetEventExceptionHandler(std::move(previous));
    // The second report opens only after the first has closed; the two are never nested.
    EXPECT_EQ(log, (std::vector<std::string> { "open paint failed", "close paint failed", "open paint failed", "close paint failed" }));
}

TEST(ControlsTest, UpdatePaintsAtOnceOnlyOnTheScreen)
{
    // Counts its paints and fills itself with the colour it holds at the time.
    class TCountingControl : public TControl {
    public:
        using TControl::TControl;
        int Paints = 0;
        TColor Fill = clRed;

    protected:
        void Paint(const TRect& rect) override
        {
            ++Paints;
            // Fills with the colour held at paint time, so the pixel shows which Fill the paint
            // saw.
            Canvas().FillRect(rect, Fill);
        }
    };
    std::unique_ptr<TCountingControl> control(Create<TCountingControl>(nullptr));
    control->SetBounds(0, 0, 10, 10);
    control->Fill = clBlue;
    control->Invalidate();
    control->Update();
    control->Invalidate();
    control->Update();
    // A control that is not shown does no paint on Update.
    EXPECT_EQ(control->Paints, 0) << "a control that is not shown waits for its first paint";
    // The grab makes the first paint, with the Fill of that moment (blue).
    EXPECT_EQ(GrabControl(*control).Pixel(5, 5), clBlue) << "which shows what was asked for";
    EXPECT_EQ(control->Paints, 1);

    control->Fill = clGreen;
    control->Invalidate();
    control->Update();
    // Once on the screen, Update paints at once, and the grab that follows paints nothing more.
    EXPECT_EQ(control->Paints, 2) << "on the screen, Update paints at once";
    EXPECT_EQ(GrabControl(*control).Pixel(5, 5), clGreen);
    EXPECT_EQ(control->Paints, 2);
}

TEST(ControlsTest, DosSleepWaits)
{
    auto start = std::chrono::steady_clock::now();
    DosSleep(20);
    // Sleeping 20 ms must take at least 20 ms by the steady clock.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
}

} // namespace

TEST(ScreenPointer, ThePointerPositionAndTheControlUnderIt)
{
    std::unique_ptr<TControl> window(Create<TControl>(nullptr));
    // The window covers x 100..179 and y 120..179. Inner, at (10,10) in it, covers x 110..129 and
    // y 130..149.
    window->SetBounds(100, 120, 80, 60);
    TControl* inner = Create<TControl>(window.get());
    inner->SetParent(window.get());
    inner->SetBounds(10, 10, 20, 20);
    window->Show();
    TestProcessEvents();
    TestSetPointerPosition(115, 135);
    // The pointer set by the test is read back unchanged.
    EXPECT_EQ(Screen().CursorPos(), (TPoint { 115, 135 }));
    struct Case {
        TPoint At;
        TControl* Expected;
    } cases[] = { { { 115, 135 }, inner }, { { 105, 125 }, window.get() }, { { 179, 179 }, window.get() },
        { { 181, 150 }, nullptr }, { { 99, 150 }, nullptr } };
    // (115,135) is inside Inner and (105,125) inside the window only. (181,150) and (99,150) lie
    // just outside the window's sides.
    for (const Case& c : cases)
        EXPECT_EQ(Screen().ControlAtPos(c.At), c.Expected) << c.At.X << "," << c.At.Y;
    window.reset();
    // After the window is destroyed, ControlAtPos finds no control at a point it used to cover.
    EXPECT_EQ(Screen().ControlAtPos({ 115, 135 }), nullptr) << "a destroyed window is no control";
}
