#include "platform/widgets/Screen.h"

#include "platform/graphics/GraphicsPrivate.h"
#include "platform/graphics/PointersQt.h"
#include "platform/widgets/ScreenPrivate.h"

#include <QApplication>
#include <QCursor>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <unordered_map>

namespace {

// Keyed by widget, so that a control is found, added and removed at once however many
// there are.
std::unordered_map<const QWidget*, TControl*>& LiveControls()
{
    static std::unordered_map<const QWidget*, TControl*> controls;
    return controls;
}

TMouseMessage* GCurrentMouse = nullptr;
TControl* GCapture = nullptr;
TControl* GActiveControl = nullptr;

} // namespace

int ScreenHeight()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0;
}

Qt::CursorShape CursorShape(TCursor cursor)
{
    switch (cursor) {
    case crNone:
        return Qt::BlankCursor;
    case crCross:
        return Qt::CrossCursor;
    case crIBeam:
        return Qt::IBeamCursor;
    case crSize:
        return Qt::SizeAllCursor;
    case crSizeNESW:
        return Qt::SizeBDiagCursor;
    case crSizeNS:
        return Qt::SizeVerCursor;
    case crSizeNWSE:
        return Qt::SizeFDiagCursor;
    case crSizeWE:
        return Qt::SizeHorCursor;
    case crUpArrow:
        return Qt::UpArrowCursor;
    case crHourGlass:
        return Qt::WaitCursor;
    case crDrag:
        return Qt::DragCopyCursor;
    case crNoDrop:
        return Qt::ForbiddenCursor;
    case crHSplit:
        return Qt::SplitHCursor;
    case crVSplit:
        return Qt::SplitVCursor;
    default:
        return Qt::ArrowCursor;
    }
}

QCursor CursorFor(TCursor cursor)
{
    if (cursor > 0) {
        std::uint32_t handle = Screen().CursorHandle(cursor);
        if (handle != 0)
            return PointerHandleCursor(handle);
    }
    return QCursor(CursorShape(cursor));
}

void AddLiveControl(TControl* control, QWidget* widget) { LiveControls().emplace(widget, control); }

void RemoveLiveControl(const QWidget* widget) { LiveControls().erase(widget); }

TControl* LiveControlOf(const QWidget* widget)
{
    auto it = LiveControls().find(widget);
    return it == LiveControls().end() ? nullptr : it->second;
}

void ForgetControl(TControl* control)
{
    if (GCurrentMouse && GCurrentMouse->Target == control)
        GCurrentMouse->Target = nullptr;
    if (GActiveControl == control)
        GActiveControl = nullptr;
}

TControl* CaptureControl() noexcept { return GCapture; }

void SetCaptureControl(TControl* control) noexcept { GCapture = control; }

void SetActiveControl(TControl* control) noexcept { GActiveControl = control; }

TMouseMessage* CurrentMouseMessage() noexcept { return GCurrentMouse; }

TMouseMessageScope::TMouseMessageScope(TMouseMessage& message) noexcept
    : FPrevious(GCurrentMouse)
{
    GCurrentMouse = &message;
}

TMouseMessageScope::~TMouseMessageScope() { GCurrentMouse = FPrevious; }

TScreen::TScreen() = default;

TScreen::~TScreen() = default;

int TScreen::Width() const
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}

int TScreen::Height() const { return ScreenHeight(); }

TPoint TScreen::CursorPos() const
{
    QPoint position = QCursor::pos();
    return { position.x(), ScreenHeight() - 1 - position.y() };
}

TControl* TScreen::ControlAtPos(const TPoint& position) const
{
    QWidget* widget = QApplication::widgetAt(QPoint(position.X, ScreenHeight() - 1 - position.Y));
    // The innermost control wins: a native control's inner views belong to it. A control
    // taken out is hidden, or stands in a hidden window, so no point lies over it.
    for (; widget; widget = widget->parentWidget())
        if (TControl* control = LiveControlOf(widget))
            return control;
    return nullptr;
}

const TStrings& TScreen::Fonts()
{
    if (!FFaces) {
        FFaces = std::make_unique<TStringList>();
        for (const QString& family : QFontDatabase::families())
            FFaces->Add(FromQString(family));
    }
    return *FFaces;
}

TFont* TScreen::GetFontFromPointSize(const BoundedString& faceName, int pointSize)
{
    // The toolkit keeps its previous size when asked for one of 0 or less, so the
    // font would not be the one asked for; callers fall through to their next choice.
    if (pointSize <= 0 || Fonts().IndexOf(faceName.View()) < 0)
        return nullptr;
    return SharedFont(faceName, pointSize);
}

TFont* TScreen::DefaultFont() { return ::DefaultFont(); }

void TScreen::SetCursor(TCursor cursor)
{
    if (cursor == FCursor)
        return;
    if (FCursor != crDefault)
        QGuiApplication::restoreOverrideCursor();
    FCursor = cursor;
    if (cursor != crDefault)
        QGuiApplication::setOverrideCursor(CursorFor(cursor));
}

TControl* TScreen::ActiveControl() const noexcept { return GActiveControl; }

void TScreen::SetPointer(TCursor cursor)
{
    FPointer = cursor;
    ++FPointerChanges;
    if (!GCurrentMouse || !GCurrentMouse->Target)
        return;
    QWidget* widget = GCurrentMouse->TargetWidget;
    // The default pointer gives the window back the pointer its Cursor asks for.
    TCursor shown = cursor == crDefault ? *GCurrentMouse->TargetCursor : cursor;
    if (shown == crDefault)
        widget->unsetCursor();
    else
        widget->setCursor(CursorFor(shown));
}

TCursor TScreen::AddCursor(std::uint32_t pointerHandle)
{
    FCursorHandles.push_back(pointerHandle);
    return static_cast<TCursor>(FCursorHandles.size());
}

std::uint32_t TScreen::CursorHandle(TCursor cursor) const noexcept
{
    if (cursor <= 0 || static_cast<std::size_t>(cursor) > FCursorHandles.size())
        return 0;
    return FCursorHandles[static_cast<std::size_t>(cursor) - 1];
}

TScreen& Screen()
{
    // Made on first use and kept for the whole run: fonts must not outlive the toolkit
    // in a destructor that runs after it.
    static TScreen* screen = new TScreen();
    return *screen;
}
