/*
 * Lets tests answer modal windows without a person. Tests queue answers, and an application-wide
 * event filter posts a step whenever a modal top-level window is shown. Each step runs after the
 * event loop turns. It takes the next answer and checks that the answer suits the window: either a
 * platform form running its own nested loop, or a toolkit dialog. It then runs the answer's
 * inspection, records a capture of what the window showed, and presses a button, sends a key or
 * chooses a file. Windows without a fitting answer are reported and closed with Esc. After each
 * answer, a single-shot guard fails the test if the run has not ended in time. Alongside this are
 * helpers that grab forms as decoded images and send synthetic keys, typing and paste.
 */
#include "platform/testing/ModalTestHooks.h"

#include "platform/graphics/PointersQt.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/FormsPrivate.h"
#include "platform/widgets/Memo.h"
#include "platform/widgets/MemoPrivate.h"
#include "platform/widgets/StdCtrls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>

namespace {

// First in, first out: each step takes one answer from the front.
std::deque<TModalAnswer>& Queue()
{
    static std::deque<TModalAnswer> queue;
    return queue;
}

// One capture per window that a step handled, in order, including the ones that went unanswered.
std::vector<TModalCapture>& Captures()
{
    static std::vector<TModalCapture> captures;
    return captures;
}

std::function<void(const std::string&)>& Reporter()
{
    // This stays empty until InstallModalWatch sets it; while it is empty, Fail writes to stderr.
    static std::function<void(const std::string&)> report;
    return report;
}

// Read both when a guard is armed and in the message written when a guard fires.
int GRunGuardMilliseconds = DefaultModalRunGuardMilliseconds;

void Fail(const std::string& text)
{
    if (Reporter()) {
        Reporter()(text);
        return;
    }
    std::fprintf(stderr, "%s\n", text.c_str());
}

template <class T>
void Collect(const TControl& control, std::vector<T*>& found)
{
    // Depth-first, with each child checked before its own children. The control itself is not
    // included.
    for (int i = 0; i < control.ControlCount(); ++i) {
        TControl* child = control.Controls(i);
        if (auto* match = dynamic_cast<T*>(child))
            found.push_back(match);
        Collect(*child, found);
    }
}

// A caption without its mnemonic marks: the platform's "~" and the toolkit's "&".
std::string WithoutMnemonic(std::string_view caption)
{
    // Removes every mark, so "~Save" and "&Save" both become "Save" and captions compare across
    // both conventions.
    std::string text;
    for (char ch : caption)
        if (ch != '~' && ch != '&')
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
    // Buttons are ordered left to right. The stable sort keeps tree order for buttons that share a
    // Left.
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
            // Set for any visible list box, even an empty one, so a test can tell an empty list
            // from a missing one.
            capture.ListShown = true;
            for (int i = 0; i < list->Items().Count(); ++i)
                capture.ListItems.push_back(list->Items().Strings(i));
        }
    return capture;
}

std::vector<QAbstractButton*> DialogButtons(QDialog& dialog)
{
    std::vector<QAbstractButton*> buttons;
    // Only visible push buttons are kept. Their positions are mapped into the dialog because they
    // sit in different parents.
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->isVisible())
            buttons.push_back(button);
    std::stable_sort(buttons.begin(), buttons.end(), [&dialog](QAbstractButton* a, QAbstractButton* b) {
        return a->mapTo(&dialog, QPoint()).x() < b->mapTo(&dialog, QPoint()).x();
    });
    return buttons;
}

TModalCapture Capture(QDialog& dialog)
{
    TModalCapture capture;
    capture.Caption = BoundedString(FromQString(dialog.windowTitle()));
    // These are the whole dialog's dimensions, whereas a form reports its client area.
    capture.ClientWidth = dialog.width();
    capture.ClientHeight = dialog.height();
    for (QAbstractButton* button : DialogButtons(dialog))
        capture.Buttons.push_back(WithoutMnemonic(FromQString(button->text())));
    // A message box reports its main and informative texts; any other dialog reports every visible
    // label that has text.
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
        capture.Texts.push_back(FromQString(box->text()));
        if (!box->informativeText().isEmpty())
            capture.Texts.push_back(FromQString(box->informativeText()));
    } else {
        for (QLabel* label : dialog.findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty())
                capture.Texts.push_back(FromQString(label->text()));
    }
    if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
        capture.Directory = FromQString(files->directory().absolutePath());
        for (const QString& type : files->nameFilters())
            capture.FileTypes.push_back(FromQString(type));
    }
    return capture;
}

// The window as a failure names it: its title, what it says and its buttons.
std::string Describe(const TModalCapture& capture)
{
    // For example: "Save" saying "Keep changes?" with the buttons Yes, No, in /tmp.
    std::string text = "\"" + capture.Caption.Str() + "\"";
    if (!capture.Texts.empty()) {
        text += " saying \"";
        for (std::size_t i = 0; i < capture.Texts.size(); ++i)
            text += (i ? " / " : "") + capture.Texts[i];
        text += "\"";
    }
    if (!capture.Buttons.empty()) {
        text += " with the buttons";
        for (std::size_t i = 0; i < capture.Buttons.size(); ++i)
            text += (i ? ", " : " ") + capture.Buttons[i];
    }
    if (!capture.Directory.empty())
        text += ", in " + capture.Directory;
    return text;
}

std::string DescribeAnswer(const TModalAnswer& answer)
{
    switch (answer.Kind) {
    case TModalAnswerKind::PressResult:
        return "a press of the button of modal result " + std::to_string(answer.Result);
    case TModalAnswerKind::PressCaption:
        return "a press of the button \"" + answer.Caption.Str() + "\"";
    case TModalAnswerKind::Escape:
        return "Esc";
    case TModalAnswerKind::Enter:
        return "Enter";
    case TModalAnswerKind::ChooseFile:
        return "the file " + answer.FileName;
    }
    // Reached only for a kind that has no case above.
    return "";
}

TButton* FindButton(TForm& form, const TModalAnswer& answer)
{
    std::vector<TButton*> buttons;
    Collect(form, buttons);
    // The first visible, enabled button in tree order wins. A caption matches either exactly or
    // once the marks are removed from both sides.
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

QAbstractButton* FindButton(QDialog& dialog, const TModalAnswer& answer)
{
    // Results map to buttons only in file dialogs (OK to Open or Save by accept mode, plus Cancel)
    // and in message boxes (OK, Cancel, Yes, No). Any other result or dialog gives null.
    if (answer.Kind == TModalAnswerKind::PressResult) {
        if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
            auto* box = files->findChild<QDialogButtonBox*>();
            if (!box)
                return nullptr;
            if (answer.Result == mrCancel)
                return box->button(QDialogButtonBox::Cancel);
            if (answer.Result == mrOK)
                return box->button(files->acceptMode() == QFileDialog::AcceptOpen ? QDialogButtonBox::Open
                                                                                   : QDialogButtonBox::Save);
            return nullptr;
        }
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        if (!box)
            return nullptr;
        switch (answer.Result) {
        case mrOK:
            return box->button(QMessageBox::Ok);
        case mrCancel:
            return box->button(QMessageBox::Cancel);
        case mrYes:
            return box->button(QMessageBox::Yes);
        case mrNo:
            return box->button(QMessageBox::No);
        default:
            return nullptr;
        }
    }
    // Caption answers match the visible push buttons from left to right, with marks removed from
    // both sides.
    for (QAbstractButton* button : DialogButtons(dialog))
        if (WithoutMnemonic(FromQString(button->text())) == WithoutMnemonic(answer.Caption.View()))
            return button;
    return nullptr;
}

void SendKey(QWidget* window, int key)
{
    // The application's focus widget is used only if it belongs to this window. Otherwise the
    // window's own focus widget is used, or the window itself. Only the press is sent, no release.
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != window)
        target = window->focusWidget() ? window->focusWidget() : window;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

// One modal run as the watch follows it: the platform's form with its nested loop, or
// a dialog of the toolkit, whose own loop ends when it is hidden.
struct TModalRun {
    // QPointer members become null when their object is destroyed, so a run stays usable after its
    // window goes.
    QPointer<QWidget> Window;
    TGuardPtr<TForm> Form;
    QPointer<QEventLoop> Loop;
    QPointer<QDialog> Dialog;
    std::string Name;

    // The object the run's guard lives on, which goes when the run is over.
    QObject* Context() const { return Loop ? static_cast<QObject*>(Loop.data()) : Dialog.data(); }

    bool Going() const
    {
        // A form's run counts as going while its loop runs and the form is modal with no result.
        // Once the form is gone, a running loop alone counts.
        if (Loop)
            return Loop->isRunning() && (!Form || (Form->Modal() && Form->ModalResult() == mrNone));
        return Dialog && Dialog->isVisible();
    }

    // Cancels a form that is still there; the loop of one destroyed during its run is
    // ended as it stands, and a dialog of the toolkit is hidden, which ends its loop.
    void End()
    {
        // A form is ended through its modal result rather than by ending the loop directly.
        if (TForm* form = Form.Get())
            form->SetModalResult(mrCancel);
        else if (Loop)
            Loop->quit();
        else if (Dialog)
            Dialog->hide();
    }
};

QTimer* GuardOf(QObject* context)
{
    // The guard is a direct child found by name. Each context therefore has at most one guard,
    // reused for every answer, and it is deleted together with its context.
    return context ? context->findChild<QTimer*>(QStringLiteral("modal run guard"), Qt::FindDirectChildrenOnly)
                   : nullptr;
}

void StopGuard(const TModalRun& run)
{
    // Stops the previous answer's countdown while this step does its work.
    if (QTimer* guard = GuardOf(run.Context()))
        guard->stop();
}

// From the last answer on, the run has the guard's time to end; past it the test fails
// and the run is ended by force.
void ArmGuard(const TModalRun& run)
{
    QObject* context = run.Context();
    if (!context)
        return;
    QTimer* guard = GuardOf(context);
    if (!guard) {
        guard = new QTimer(context);
        guard->setObjectName(QStringLiteral("modal run guard"));
        guard->setSingleShot(true);
    }
    // Dropping the earlier connections leaves only this run's handler attached to the reused
    // timer.
    guard->disconnect();
    // The run is captured by value; its QPointers turn null rather than dangle if the objects go
    // first.
    QObject::connect(guard, &QTimer::timeout, [run] {
        if (!run.Going())
            return;
        Fail("The modal run of " + run.Name + " did not end within " + std::to_string(GRunGuardMilliseconds)
            + " ms of its last answer" + (run.Form ? "" : " (its form was destroyed during the run)")
            + "; it is ended by force.");
        // Inside a lambda that is not mutable, the captured run is const, and End is not, so a
        // copy is ended.
        TModalRun copy = run;
        copy.End();
    });
    guard->start(GRunGuardMilliseconds);
}

// Ends a window nobody answered: Esc, and failing that the cancel result.
void EndUnanswered(TModalRun& run)
{
    // Esc comes first, as a person would press it. Cancel or reject is used only if the window is
    // still going afterwards.
    if (run.Window)
        SendKey(run.Window, Qt::Key_Escape);
    if (!run.Going())
        return;
    if (TForm* form = run.Form.Get())
        form->SetModalResult(mrCancel);
    else if (run.Dialog)
        run.Dialog->reject();
}

bool GiveAnswer(TModalRun& run, const TModalAnswer& answer)
{
    // Returns false when nothing could take the answer. Esc and Enter are always sent and count as
    // given.
    switch (answer.Kind) {
    case TModalAnswerKind::Escape:
        SendKey(run.Window, Qt::Key_Escape);
        return true;
    case TModalAnswerKind::Enter:
        SendKey(run.Window, Qt::Key_Return);
        return true;
    case TModalAnswerKind::PressResult:
    case TModalAnswerKind::PressCaption:
        if (TForm* form = run.Form.Get()) {
            TButton* button = FindButton(*form, answer);
            if (!button)
                return false;
            // The toolkit widget behind the form's button is clicked directly, so the button's own
            // click handling runs.
            static_cast<QPushButton*>(button->Private().Widget)->click();
            return true;
        }
        if (QAbstractButton* button = run.Dialog ? FindButton(*run.Dialog, answer) : nullptr;
            button && button->isEnabled()) {
            button->click();
            return true;
        }
        return false;
    case TModalAnswerKind::ChooseFile: {
        auto* files = qobject_cast<QFileDialog*>(run.Dialog.data());
        // The file name field is found by its object name. Any dialog without such a field cannot
        // take the answer.
        auto* name = files ? files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!name)
            return false;
        name->setFocus();
        name->setText(ToQString(answer.FileName));
        // After the path is typed, the same OK mapping as a result answer finds Open or Save, and
        // it must be enabled.
        TModalAnswer accept = PressModalResult(mrOK);
        QAbstractButton* button = FindButton(*files, accept);
        if (!button || !button->isEnabled())
            return false;
        button->click();
        return true;
    }
    }
    return false;
}

// Declared here because PostStep and Step call each other.
void Step(QPointer<QWidget> window, bool continued);

void PostStep(QWidget* window, bool continued)
{
    QPointer<QWidget> guarded(window);
    // With the window as context, the timer's call is dropped if the window is destroyed first.
    // The QPointer also lets Step see that case.
    QTimer::singleShot(0, window, [guarded, continued] { Step(guarded, continued); });
}

// Gives the window its next answer, or fails the test for it.
void Step(QPointer<QWidget> window, bool continued)
{
    // Let the window system finish putting the window up (activation, focus) first, as
    // it has by the time a person answers.
    ModalProcessEvents();
    // A window that is already closed or hidden needs no answer.
    if (!window || !window->isVisible())
        return;
    TModalRun run;
    run.Window = window;
    if (TForm* form = FormOfFrame(window)) {
        // A form that is no longer modal, or already has a result, is on its way out.
        if (!form->Modal() || form->ModalResult() != mrNone)
            return;
        if (!form->FormPrivate().ModalLoop) {
            // Shown, and its loop about to run: the answer comes from inside it.
            PostStep(window, continued);
            return;
        }
        run.Form = TGuardPtr<TForm>(form);
        run.Loop = form->FormPrivate().ModalLoop;
        run.Name = "the form \"" + form->Caption().Str() + "\"";
    } else if (auto* dialog = qobject_cast<QDialog*>(window.data())) {
        run.Dialog = dialog;
        run.Name = "the dialog \"" + FromQString(dialog->windowTitle()) + "\"";
    } else {
        return;
    }
    StopGuard(run);
    TModalAnswer answer;
    // When nothing is queued, the default answer is used only for the capture, and the window is
    // then ended as unexpected.
    const bool queued = !Queue().empty();
    if (queued) {
        answer = std::move(Queue().front());
        Queue().pop_front();
    }
    bool fits = true;
    if (TForm* form = run.Form.Get()) {
        // A form cannot take a dialog inspection or a file choice, and a dialog cannot take a form
        // inspection. The inspection runs before the capture, so the capture shows whatever the
        // inspection changed.
        fits = !answer.InspectDialog && answer.Kind != TModalAnswerKind::ChooseFile;
        if (fits && answer.Inspect)
            answer.Inspect(*form);
    } else {
        fits = !answer.Inspect;
        if (fits && answer.InspectDialog)
            answer.InspectDialog(*run.Dialog);
    }
    // Read again, because the inspection may have destroyed the form.
    TForm* form = run.Form.Get();
    if (!form && !run.Dialog) {
        // The inspection destroyed the form; its run must end all the same.
        ArmGuard(run);
        return;
    }
    TModalCapture capture = form ? Capture(*form) : Capture(*run.Dialog);
    // Provisional: it is cleared below if the answer cannot be given.
    capture.Answered = queued && fits;
    if (queued && !run.Going()) {
        // The inspection itself ended the window.
        Captures().push_back(capture);
        ArmGuard(run);
        return;
    }
    if (!queued) {
        // Continued is true only for steps posted after an answer that left the window open.
        Fail(std::string(continued ? "A modal window stayed open after the test's last answer: "
                                   : "A modal window came up that the test did not expect: ")
            + Describe(capture) + ". It is ended with Esc.");
    } else if (!fits) {
        Fail("The answer queued for " + Describe(capture) + " was meant for a "
            + (form ? "dialog of the toolkit" : "form of the platform") + ". The window is ended with Esc.");
    } else if (!GiveAnswer(run, answer)) {
        capture.Answered = false;
        Fail(DescribeAnswer(answer) + " could not be given to " + Describe(capture) + ". It is ended with Esc.");
    }
    Captures().push_back(capture);
    if (!capture.Answered) {
        // Unanswered windows are always ended here, and the guard still checks that they really
        // closed.
        EndUnanswered(run);
    } else if (run.Going() && run.Window && !Queue().empty()) {
        // The answer left the window open: the next one is for it.
        PostStep(run.Window, true);
        return;
    }
    ArmGuard(run);
}

// Sees every modal window of the program as it comes up.
class TModalWatch : public QObject {
protected:
    // Every event is passed on unchanged, so the program behaves as it would without the watch.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* window = static_cast<QWidget*>(watched);
            if (window->isWindow() && window->isModal())
                PostStep(window, false);
        }
        return QObject::eventFilter(watched, event);
    }
};

void EnsureWatch()
{
    static TModalWatch* watch = nullptr;
    // Installed at most once per process and never removed. If called before the application
    // exists, it does nothing, and a later call tries again.
    if (watch || !qApp)
        return;
    watch = new TModalWatch;
    qApp->installEventFilter(watch);
}

TDecodedImage Decoded(const QImage& source)
{
    // Unlike the pointer pictures, this sets no hotspot; rows are copied top first, Width values
    // each.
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
    // Processing events lets showing and painting finish before the widget is grabbed.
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

// A default-constructed answer, carrying no result, caption or file.
TModalAnswer PressEscape() { return TModalAnswer {}; }

TModalAnswer ChooseFile(const std::string& path)
{
    TModalAnswer answer;
    answer.Kind = TModalAnswerKind::ChooseFile;
    answer.FileName = path;
    return answer;
}

TModalAnswer PressEnter()
{
    TModalAnswer answer;
    answer.Kind = TModalAnswerKind::Enter;
    return answer;
}

void AnswerNextModal(TModalAnswer answer)
{
    // Installing the watch here means queued answers work even without InstallModalWatch.
    EnsureWatch();
    Queue().push_back(std::move(answer));
}

int PendingModalAnswers() { return static_cast<int>(Queue().size()); }

const std::vector<TModalCapture>& ModalCaptures() { return Captures(); }

void ClearModalAnswers()
{
    Queue().clear();
    // Clears both the queue and the captures; the reporter and the guard time stay as they are.
    Captures().clear();
}

void InstallModalWatch(std::function<void(const std::string& failure)> report)
{
    // Passing an empty function returns failures to stderr.
    Reporter() = std::move(report);
    EnsureWatch();
}

int SetModalRunGuardMilliseconds(int milliseconds)
{
    // Returns the previous time so a test can put it back.
    int previous = GRunGuardMilliseconds;
    GRunGuardMilliseconds = milliseconds;
    return previous;
}

TDecodedImage RenderForm(TForm& form)
{
    EnsureShown(form);
    // The frame is grabbed here, while RenderFormClient grabs only the viewport.
    return Decoded(form.FormPrivate().Frame->grab().toImage());
}

TDecodedImage RenderFormClient(TForm& form)
{
    EnsureShown(form);
    return Decoded(form.FormPrivate().Viewport->grab().toImage());
}

bool SaveImagePng(const TDecodedImage& image, const std::string& path)
{
    // The result is QImage::save's success flag.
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
    QKeyEvent event(release ? QEvent::KeyRelease : QEvent::KeyPress, QtKeyOf(virtualKey), modifiers, text);
    // The event goes straight to the control's widget, whatever currently has the focus.
    QApplication::sendEvent(control.Private().Widget, &event);
}

void TestTypeText(TControl& control, std::string_view text)
{
    QWidget* widget = control.Private().Widget;
    for (QChar ch : ToQString(text)) {
        // Letters are sent with their upper-case code, since the toolkit's key codes for letters
        // are the upper-case values; the typed character goes in the event's text.
        int key = ch.isLetter() ? ch.toUpper().unicode() : ch.unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}

void TestPasteText(TControl& control, std::string_view text)
{
    // This replaces whatever the system clipboard held.
    QGuiApplication::clipboard()->setText(ToQString(text));
    QWidget* widget = control.Private().Widget;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    QApplication::sendEvent(widget, &release);
}

void ModalProcessEvents()
{
    // The second pass handles what the first pass posted while it ran.
    QApplication::processEvents();
    QApplication::processEvents();
}
