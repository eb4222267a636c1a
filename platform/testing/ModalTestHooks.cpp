#include "platform/testing/ModalTestHooks.h"

#include "platform/graphics/PointersQt.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/FormsPrivate.h"
#include "platform/widgets/Memo.h"
#include "platform/widgets/StdCtrls.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <deque>

int QtKeyForVirtualKey(std::uint16_t virtualKey);

namespace {

std::deque<TModalAnswer>& Queue()
{
    static std::deque<TModalAnswer> queue;
    return queue;
}

std::vector<TModalCapture>& Captures()
{
    static std::vector<TModalCapture> captures;
    return captures;
}

template <class T>
void Collect(const TControl& control, std::vector<T*>& found)
{
    for (int i = 0; i < control.ControlCount(); ++i) {
        TControl* child = control.Controls(i);
        if (auto* match = dynamic_cast<T*>(child))
            found.push_back(match);
        Collect(*child, found);
    }
}

std::string WithoutMnemonic(std::string_view caption)
{
    std::string text;
    for (char ch : caption)
        if (ch != '~')
            text += ch;
    return text;
}

TModalCapture Capture(TForm& form)
{
    TModalCapture capture;
    capture.Caption = form.Caption();
    capture.ClientWidth = form.ClientWidth();
    capture.ClientHeight = form.ClientHeight();
    std::vector<TButton*> buttons;
    Collect(form, buttons);
    std::stable_sort(buttons.begin(), buttons.end(), [](TButton* a, TButton* b) { return a->Left() < b->Left(); });
    for (TButton* button : buttons)
        if (button->Visible())
            capture.Buttons.push_back(button->Caption().Str());
    std::vector<TMemo*> memos;
    Collect(form, memos);
    for (TMemo* memo : memos)
        if (memo->Visible())
            for (int i = 0; i < memo->Lines().Count(); ++i)
                capture.Texts.push_back(memo->Lines().Strings(i));
    std::vector<TListBox*> lists;
    Collect(form, lists);
    for (TListBox* list : lists)
        if (list->Visible()) {
            capture.ListShown = true;
            for (int i = 0; i < list->Items().Count(); ++i)
                capture.ListItems.push_back(list->Items().Strings(i));
        }
    return capture;
}

TButton* FindButton(TForm& form, const TModalAnswer& answer)
{
    std::vector<TButton*> buttons;
    Collect(form, buttons);
    for (TButton* button : buttons) {
        if (!button->Visible() || !button->Enabled())
            continue;
        if (answer.Kind == TModalAnswerKind::PressResult && button->ModalResult() == answer.Result)
            return button;
        if (answer.Kind == TModalAnswerKind::PressCaption
            && (button->Caption() == answer.Caption
                || WithoutMnemonic(button->Caption().View()) == WithoutMnemonic(answer.Caption.View())))
            return button;
    }
    return nullptr;
}

void SendKey(TForm& form, int key)
{
    QWidget* frame = form.FormPrivate().Frame;
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != frame)
        target = frame->focusWidget() ? frame->focusWidget() : frame;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

// Gives one answer to the form, then the next one while the form stays open.
void Answer(TGuardPtr<TForm> guard)
{
    // Let the window system finish putting the dialog up (activation, focus) first, as
    // it has by the time a person answers.
    ModalProcessEvents();
    TForm* form = guard.Get();
    if (!form || !form->Modal() || form->ModalResult() != mrNone)
        return;
    TModalAnswer answer;
    bool queued = !Queue().empty();
    if (queued) {
        answer = std::move(Queue().front());
        Queue().pop_front();
    }
    if (answer.Inspect)
        answer.Inspect(*form);
    if (!guard)
        return;
    TModalCapture capture = Capture(*form);
    capture.Answered = queued;
    // The inspection itself may have ended the dialog.
    if (!form->Modal() || form->ModalResult() != mrNone) {
        Captures().push_back(capture);
        return;
    }
    switch (answer.Kind) {
    case TModalAnswerKind::PressResult:
    case TModalAnswerKind::PressCaption:
        if (TButton* button = FindButton(*form, answer)) {
            Captures().push_back(capture);
            static_cast<QPushButton*>(button->Private().Widget)->click();
            break;
        }
        capture.Answered = false;
        Captures().push_back(capture);
        SendKey(*form, Qt::Key_Escape);
        break;
    case TModalAnswerKind::Escape:
        Captures().push_back(capture);
        SendKey(*form, Qt::Key_Escape);
        break;
    case TModalAnswerKind::Enter:
        Captures().push_back(capture);
        SendKey(*form, Qt::Key_Return);
        break;
    }
    if (!guard || !form->Modal() || form->ModalResult() != mrNone)
        return;
    if (!queued) {
        // Nothing ended the dialog and nobody is there to: end it rather than hang.
        Captures().back().Answered = false;
        form->SetModalResult(mrCancel);
        return;
    }
    QTimer::singleShot(0, form->FormPrivate().Frame, [guard] { Answer(guard); });
}

void OnModalShown(TForm& form)
{
    TGuardPtr<TForm> guard(&form);
    QTimer::singleShot(0, form.FormPrivate().Frame, [guard] { Answer(guard); });
}

TDecodedImage Decoded(const QImage& source)
{
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    TDecodedImage decoded;
    decoded.Width = image.width();
    decoded.Height = image.height();
    for (int row = 0; row < image.height(); ++row) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(image.constScanLine(row));
        decoded.Pixels.insert(decoded.Pixels.end(), line, line + image.width());
    }
    return decoded;
}

void EnsureShown(TForm& form)
{
    if (!form.Showing())
        form.Show();
    ModalProcessEvents();
}

} // namespace

TModalAnswer PressModalResult(TModalResult result)
{
    TModalAnswer answer;
    answer.Kind = TModalAnswerKind::PressResult;
    answer.Result = result;
    return answer;
}

TModalAnswer PressButtonCaption(const BoundedString& caption)
{
    TModalAnswer answer;
    answer.Kind = TModalAnswerKind::PressCaption;
    answer.Caption = caption;
    return answer;
}

TModalAnswer PressEscape() { return TModalAnswer {}; }

TModalAnswer PressEnter()
{
    TModalAnswer answer;
    answer.Kind = TModalAnswerKind::Enter;
    return answer;
}

void AnswerNextModal(TModalAnswer answer)
{
    GModalShownHook = OnModalShown;
    Queue().push_back(std::move(answer));
}

int PendingModalAnswers() { return static_cast<int>(Queue().size()); }

const std::vector<TModalCapture>& ModalCaptures() { return Captures(); }

void ClearModalAnswers()
{
    Queue().clear();
    Captures().clear();
}

TDecodedImage RenderForm(TForm& form)
{
    EnsureShown(form);
    return Decoded(form.FormPrivate().Frame->grab().toImage());
}

TDecodedImage RenderFormClient(TForm& form)
{
    EnsureShown(form);
    return Decoded(form.FormPrivate().Viewport->grab().toImage());
}

bool SaveImagePng(const TDecodedImage& image, const std::string& path)
{
    return ToQImage(image).save(QString::fromStdString(path), "PNG");
}

void TestVirtualKey(TControl& control, std::uint16_t virtualKey, TShiftState shift, bool release)
{
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    if (shift & ssShift)
        modifiers |= Qt::ShiftModifier;
    if (shift & ssCtrl)
        modifiers |= Qt::ControlModifier;
    if (shift & ssAlt)
        modifiers |= Qt::AltModifier;
    // The space bar carries its character, as a keyboard's does.
    QString text = virtualKey == VK_SPACE ? QStringLiteral(" ") : QString();
    QKeyEvent event(release ? QEvent::KeyRelease : QEvent::KeyPress, QtKeyForVirtualKey(virtualKey), modifiers, text);
    QApplication::sendEvent(control.Private().Widget, &event);
}

void TestTypeText(TControl& control, std::string_view text)
{
    QWidget* widget = control.Private().Widget;
    for (QChar ch : ToQString(text)) {
        int key = ch.isLetter() ? ch.toUpper().unicode() : ch.unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}

void TestPasteText(TControl& control, std::string_view text)
{
    QGuiApplication::clipboard()->setText(ToQString(text));
    QWidget* widget = control.Private().Widget;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    QApplication::sendEvent(widget, &release);
}

void ModalProcessEvents()
{
    QApplication::processEvents();
    QApplication::processEvents();
}
