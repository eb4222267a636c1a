/*
 * Gives the memo a toolkit text edit whose keys are routed through the platform's character
 * message, and keeps its lines in two places. A key reaches TMemoEdit, HandleKey packs it into a
 * character record, the memo's CharMessage runs through the toolkit's entry, and PassOn rebuilds a
 * key event from the record and hands it to the edit's own handlers. While the window is allocated
 * the edit's text is the lines; otherwise the lines live in FLines, and CreateEntryWindow and
 * DestroyWindow copy them across. Dispatch answers the multi-line messages from the edit's
 * document and cursor.
 */
#include "platform/widgets/Memo.h"

#include "platform/widgets/ControlsPrivate.h"
#include "platform/widgets/MemoPrivate.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <algorithm>
#include <vector>

namespace {

// Shared by the edit and by the document that LineFromChar lays out, so that both wrap at the same
// text width.
constexpr int DocumentMargin = 2;

struct TKeyPair {
    Qt::Key Key;
    std::uint16_t VirtualKey;
};

// Used in both directions; the first matching pair wins. Keys missing here, such as letters and
// digits, get no virtual key and travel as characters only.
const TKeyPair KeyTable[] = {
    { Qt::Key_Backspace, VK_BACKSPACE },
    { Qt::Key_Tab, VK_TAB },
    { Qt::Key_Backtab, VK_BACKTAB },
    { Qt::Key_Return, VK_NEWLINE },
    { Qt::Key_Shift, VK_SHIFT },
    { Qt::Key_Control, VK_CTRL },
    { Qt::Key_Alt, VK_ALT },
    { Qt::Key_AltGr, VK_ALTGRAF },
    { Qt::Key_Pause, VK_PAUSE },
    { Qt::Key_CapsLock, VK_CAPSLOCK },
    { Qt::Key_Escape, VK_ESC },
    { Qt::Key_Space, VK_SPACE },
    { Qt::Key_PageUp, VK_PAGEUP },
    { Qt::Key_PageDown, VK_PAGEDOWN },
    { Qt::Key_End, VK_END },
    { Qt::Key_Home, VK_HOME },
    { Qt::Key_Left, VK_LEFT },
    { Qt::Key_Up, VK_UP },
    { Qt::Key_Right, VK_RIGHT },
    { Qt::Key_Down, VK_DOWN },
    { Qt::Key_Print, VK_PRINTSCRN },
    { Qt::Key_Insert, VK_INSERT },
    { Qt::Key_Delete, VK_DELETE },
    { Qt::Key_ScrollLock, VK_SCRLLOCK },
    { Qt::Key_NumLock, VK_NUMLOCK },
    { Qt::Key_Enter, VK_ENTER },
    { Qt::Key_SysReq, VK_SYSRQ },
};

} // namespace

std::uint16_t VirtualKeyOf(int key)
{
    // The function keys map by offset: Qt::Key_F5 gives VK_F1 + 4.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return static_cast<std::uint16_t>(VK_F1 + (key - Qt::Key_F1));
    for (const TKeyPair& pair : KeyTable)
        if (pair.Key == key)
            return pair.VirtualKey;
    return 0;
}

int QtKeyOf(std::uint16_t virtualKey)
{
    // Only the 24 codes from VK_F1 on are function keys; any code neither here nor in the table
    // gives 0.
    if (virtualKey >= VK_F1 && virtualKey < VK_F1 + 24)
        return Qt::Key_F1 + (virtualKey - VK_F1);
    for (const TKeyPair& pair : KeyTable)
        if (pair.VirtualKey == virtualKey)
            return pair.Key;
    return 0;
}

std::uint16_t CharMsgFlags(const TMessage& message) noexcept
{
    // The record keeps the flags in the low 16 bits of Param1, and the character in the low and
    // the virtual key in the high 16 bits of Param2.
    return static_cast<std::uint16_t>(message.Param1 & 0xFFFF);
}

std::uint16_t CharMsgVirtualKey(const TMessage& message) noexcept
{
    return static_cast<std::uint16_t>((message.Param2 >> 16) & 0xFFFF);
}

std::uint16_t CharMsgChar(const TMessage& message) noexcept
{
    return static_cast<std::uint16_t>(message.Param2 & 0xFFFF);
}

void SetCharMsgVirtualKey(TMessage& message, std::uint16_t virtualKey) noexcept
{
    // Keeps the character and replaces only the virtual key; bits of Param2 above the key's 16 are
    // dropped.
    message.Param2 = (message.Param2 & 0xFFFF) | (static_cast<std::intptr_t>(virtualKey) << 16);
}

TMessage MakeCharMsg(std::uint16_t flags, std::uint16_t virtualKey, std::uint16_t character)
{
    TMessage message;
    message.Msg = WM_CHAR;
    // The field above the flags is set to 1; HandleKey adds the scan code's low byte from bit 24
    // on.
    message.Param1 = static_cast<std::intptr_t>(flags) | (std::intptr_t { 1 } << 16);
    message.Param2 = static_cast<std::intptr_t>(character) | (static_cast<std::intptr_t>(virtualKey) << 16);
    return message;
}

namespace {

class TMemoEdit : public QTextEdit {
public:
    // The edit is made with the memo's toolkit side, before the memo exists.
    void Attach(TMemo* memo) { FMemo = TGuardPtr<TMemo>(memo); }

    // Calls QTextEdit's handlers directly, past this class's overrides, so a key passed on does
    // not come back into HandleKey.
    void PassKey(QKeyEvent* event)
    {
        if (event->type() == QEvent::KeyRelease)
            QTextEdit::keyReleaseEvent(event);
        else
            QTextEdit::keyPressEvent(event);
    }

protected:
    // With the memo gone, the key goes nowhere, not even to the entry field.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    TGuardPtr<TMemo> FMemo;
};

} // namespace

struct TMemoPrivate : TControlPrivate {
    TMemoPrivate()
    {
        Edit = new TMemoEdit();
        Edit->setAcceptRichText(false);
        // Scroll bars are off, so the text area's width stays the memo's width less its border,
        // which ApplyWrap relies on.
        Edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        Edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        Edit->document()->setDocumentMargin(DocumentMargin);
        Edit->setAutoFillBackground(true);
        Widget = Edit;
    }

    TMemo* Memo() const { return static_cast<TMemo*>(Control); }

    // Builds the keyboard record of a key event and hands it to the control.
    void HandleKey(QKeyEvent* event)
    {
        std::uint16_t flags = 0;
        std::uint16_t virtualKey = VirtualKeyOf(event->key());
        std::uint16_t character = 0;
        Qt::KeyboardModifiers modifiers = event->modifiers();
        if (virtualKey)
            flags |= KC_VIRTUALKEY;
        if (event->nativeScanCode())
            flags |= KC_SCANCODE;
        if (modifiers & Qt::ShiftModifier)
            flags |= KC_SHIFT;
        if (modifiers & Qt::ControlModifier)
            flags |= KC_CTRL;
        if (modifiers & Qt::AltModifier)
            flags |= KC_ALT;
        // A release counts as previously down; a press counts as previously down only when it is
        // an auto-repeat.
        if (event->type() == QEvent::KeyRelease)
            flags |= KC_KEYUP | KC_PREVDOWN;
        else if (event->isAutoRepeat())
            flags |= KC_PREVDOWN;
        QString text = event->text();
        // Only a printable first character sets KC_CHAR: Return's text is a control character, so
        // it travels by virtual key alone.
        if (!text.isEmpty() && text.at(0).isPrint()) {
            flags |= KC_CHAR;
            character = text.at(0).unicode();
        }
        TMessage message = MakeCharMsg(flags, virtualKey, character);
        message.Param1 |= static_cast<std::intptr_t>(event->nativeScanCode() & 0xFF) << 24;
        // Kept for the length of the call, so that PassOn can reuse the original key, text and
        // keypad state.
        Current = event;
        TMemo* memo = Memo();
        EnterFromToolkit(memo, [memo, &message] { memo->CharMessage(message); });
        Current = nullptr;
    }

    // Hands the key that the record now describes to the entry field.
    void PassOn(const TMessage& message)
    {
        std::uint16_t flags = CharMsgFlags(message);
        std::uint16_t virtualKey = CharMsgVirtualKey(message);
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        if (flags & KC_SHIFT)
            modifiers |= Qt::ShiftModifier;
        if (flags & KC_CTRL)
            modifiers |= Qt::ControlModifier;
        if (flags & KC_ALT)
            modifiers |= Qt::AltModifier;
        // A record without KC_VIRTUALKEY, or whose virtual key has no toolkit key, starts with key
        // 0.
        int key = (flags & KC_VIRTUALKEY) ? QtKeyOf(virtualKey) : 0;
        QString text;
        if (Current) {
            modifiers |= Current->modifiers() & Qt::KeypadModifier;
            // When a handler changed the virtual key, the original text is not reused: a letter
            // turned into VK_TAB reaches the edit as a bare Tab with no text.
            if (key == 0 || key == Current->key()) {
                key = Current->key();
                text = Current->text();
            }
        } else if (flags & KC_CHAR) {
            // Without an original event, as for a record made elsewhere, the text comes from the
            // record's character.
            text = QString(QChar(CharMsgChar(message)));
        }
        if (key == 0 && !text.isEmpty())
            key = text.at(0).toUpper().unicode();
        QEvent::Type type = (flags & KC_KEYUP) ? QEvent::KeyRelease : QEvent::KeyPress;
        bool repeat = Current ? Current->isAutoRepeat() : false;
        QKeyEvent event(type, key, modifiers, text, repeat);
        static_cast<TMemoEdit*>(Edit)->PassKey(&event);
        if (Current)
            Current->setAccepted(event.isAccepted());
    }

    QTextEdit* Edit = nullptr;
    QKeyEvent* Current = nullptr;
};

namespace {

void TMemoEdit::keyPressEvent(QKeyEvent* event)
{
    if (TMemo* memo = FMemo.Get())
        static_cast<TMemoPrivate&>(memo->Private()).HandleKey(event);
}

void TMemoEdit::keyReleaseEvent(QKeyEvent* event)
{
    if (TMemo* memo = FMemo.Get())
        static_cast<TMemoPrivate&>(memo->Private()).HandleKey(event);
}

// Empty text gives no lines rather than one empty line, so a list holding one empty line joins to
// empty text and comes back empty; "a\n" gives "a" and "".
std::vector<std::string> SplitLines(const QString& text)
{
    std::vector<std::string> lines;
    if (text.isEmpty())
        return lines;
    for (const QString& line : text.split(QLatin1Char('\n')))
        lines.push_back(FromQString(line));
    return lines;
}

QString JoinLines(const std::vector<std::string>& lines)
{
    QStringList parts;
    for (const std::string& line : lines)
        parts << ToQString(line);
    return parts.join(QLatin1Char('\n'));
}

} // namespace

// The memo's lines: the entry field's paragraphs while its window exists, else the
// in-memory list. Memo lines carry no objects.
class TMemo::TMemoLines : public TStrings {
public:
    explicit TMemoLines(TMemo* memo)
        : FMemo(memo)
    {
    }

    int Count() const override
    {
        // Each call splits the whole text afresh, so a loop over the lines splits it once per
        // call.
        return Window() ? static_cast<int>(Current().size()) : FMemo->FLines->Count();
    }
    std::string Strings(int index) const override
    {
        if (!Window())
            return FMemo->FLines->Strings(index);
        // Edits with a window read every line, change one and write the whole text back, which
        // replaces the edit's entire document.
        std::vector<std::string> lines = Current();
        CheckIndex(index, static_cast<int>(lines.size()));
        return lines[static_cast<std::size_t>(index)];
    }
    void SetStrings(int index, std::string_view text) override
    {
        if (!Window()) {
            FMemo->FLines->SetStrings(index, text);
            return;
        }
        std::vector<std::string> lines = Current();
        CheckIndex(index, static_cast<int>(lines.size()));
        lines[static_cast<std::size_t>(index)] = BoundedString(text).Str();
        Store(lines);
    }
    TObject* Objects(int index) const override
    {
        // Lines carry no objects: the index is still checked, and the answer is always nullptr.
        CheckIndex(index, Count());
        return nullptr;
    }
    void SetObjects(int index, TObject*) override { CheckIndex(index, Count()); }
    void InsertObject(int index, std::string_view text, TObject*) override
    {
        if (!Window()) {
            FMemo->FLines->InsertObject(index, text, nullptr);
            return;
        }
        std::vector<std::string> lines = Current();
        // An index equal to the count is allowed and appends a line.
        CheckIndex(index, static_cast<int>(lines.size()) + 1);
        lines.insert(lines.begin() + index, BoundedString(text).Str());
        Store(lines);
    }
    void Delete(int index) override
    {
        if (!Window()) {
            FMemo->FLines->Delete(index);
            return;
        }
        std::vector<std::string> lines = Current();
        CheckIndex(index, static_cast<int>(lines.size()));
        lines.erase(lines.begin() + index);
        Store(lines);
    }
    void Clear() override
    {
        if (Window())
            Store({});
        else
            FMemo->FLines->Clear();
    }

private:
    // The allocation flag decides which of the two copies is the real one.
    bool Window() const { return FMemo->FWindowAllocated; }
    std::vector<std::string> Current() const { return SplitLines(FMemo->FMemo->Edit->toPlainText()); }
    void Store(const std::vector<std::string>& lines) { FMemo->FMemo->Edit->setPlainText(JoinLines(lines)); }

    TMemo* FMemo;
};

TMemo::TMemo(TComponent* owner)
    : TControl(owner, std::make_unique<TMemoPrivate>())
    , FLines(std::make_unique<TStringList>())
{
    // Attaching hands the edit's keys to this memo; the lines view is made last, since its calls
    // read both FMemo and FLines.
    FMemo = static_cast<TMemoPrivate*>(&Private());
    static_cast<TMemoEdit*>(FMemo->Edit)->Attach(this);
    FLinesView = std::make_unique<TMemoLines>(this);
}

TMemo::~TMemo() = default;

void TMemo::SetupDefaults()
{
    TControl::SetupDefaults();
    SetName("Memo");
    SetBounds(Left(), Bottom(), 100, 100);
    SetTabStop(true);
    // SetBorderStyle does nothing for an unchanged style, so the field is set to bsNone first to
    // make bsSingle reach the edit's frame.
    FBorderStyle = bsNone;
    SetBorderStyle(bsSingle);
    ApplyWrap();
    ColorChanged();
}

TStrings& TMemo::Lines() { return *FLinesView; }

void TMemo::SetWordWrap(bool wordWrap)
{
    if (wordWrap == FWordWrap)
        return;
    FWordWrap = wordWrap;
    ApplyWrap();
}

void TMemo::SetReadOnly(bool readOnly)
{
    FReadOnly = readOnly;
    FMemo->Edit->setReadOnly(readOnly);
    // A read-only entry field still has a cursor that the keys move and select with.
    if (readOnly)
        FMemo->Edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void TMemo::SetBorderStyle(TBorderStyle style)
{
    if (style == FBorderStyle)
        return;
    FBorderStyle = style;
    if (style == bsNone) {
        FMemo->Edit->setFrameStyle(QFrame::NoFrame);
    } else {
        FMemo->Edit->setFrameStyle(QFrame::Box | QFrame::Plain);
        FMemo->Edit->setLineWidth(1);
    }
    // The border changes the text area's width, so the wrap width follows, and an allocated window
    // is rebuilt through FLines.
    ApplyWrap();
    if (FWindowAllocated)
        RecreateWnd();
}

// A single border takes one pixel on each side: a memo 100 wide has a text area 98 wide; widths
// below zero give 0.
int TMemo::TextAreaWidth() const { return std::max(0, Width() - 2 * (FBorderStyle == bsNone ? 0 : 1)); }

void TMemo::ApplyWrap()
{
    if (FWordWrap) {
        // The wrap follows the memo's width, not the viewport's, so it holds before the toolkit
        // has shown and sized the edit.
        FMemo->Edit->setLineWrapMode(QTextEdit::FixedPixelWidth);
        FMemo->Edit->setLineWrapColumnOrWidth(TextAreaWidth());
    } else {
        FMemo->Edit->setLineWrapMode(QTextEdit::NoWrap);
    }
}

void TMemo::Resize()
{
    TControl::Resize();
    // The wrap width follows every change of size.
    ApplyWrap();
}

void TMemo::ColorChanged()
{
    QPalette palette = FMemo->Edit->palette();
    palette.setColor(QPalette::Base, ToQColor(Color()));
    palette.setColor(QPalette::Window, ToQColor(Color()));
    palette.setColor(QPalette::Text, ToQColor(PenColor()));
    FMemo->Edit->setPalette(palette);
    TControl::ColorChanged();
}

void TMemo::FontChanged()
{
    TControl::FontChanged();
    ApplyWrap();
}

void TMemo::CreateWnd()
{
    TControl::CreateWnd();
    CreateEntryWindow();
}

void TMemo::CreateEntryWindow()
{
    std::vector<std::string> lines;
    for (int i = 0; i < FLines->Count(); ++i)
        lines.push_back(FLines->Strings(i));
    // Until the flag is set, the lines view reads and writes FLines; from then on, the edit.
    FMemo->Edit->setPlainText(JoinLines(lines));
    FWindowAllocated = true;
    ApplyWrap();
}

void TMemo::DestroyWindow()
{
    if (FWindowAllocated) {
        // The edit's text is saved into FLines before the edit is cleared, so the lines outlive
        // the window.
        FLines->Clear();
        for (const std::string& line : SplitLines(FMemo->Edit->toPlainText()))
            FLines->Add(line);
    }
    DestroyControlWindow();
}

void TMemo::DestroyControlWindow()
{
    if (!FWindowAllocated)
        return;
    FWindowAllocated = false;
    FMemo->Edit->clear();
}

void TMemo::RecreateWnd()
{
    if (!FWindowAllocated)
        return;
    // Only the entry window is rebuilt, with the lines taken through FLines; the control's own
    // window is left as it is.
    DestroyWindow();
    CreateEntryWindow();
}

void TMemo::CharMessage(TMessage& message)
{
    // The message counts as handled even when no window exists to take the key.
    message.Handled = true;
    if (FWindowAllocated)
        FMemo->PassOn(message);
}

std::intptr_t TMemo::TextLength() const
{
    const QTextDocument* document = FMemo->Edit->document();
    // characterCount includes the final paragraph separator, hence the 1 taken off. In
    // MLFIE_CFTEXT each break between lines counts twice: "ab\ncd" gives 6 - 1 = 5, plus 1 for the
    // break, so 6. An empty document gives 0.
    std::intptr_t length = document->characterCount() - 1;
    if (FFormat == MLFIE_CFTEXT)
        length += document->blockCount() - 1;
    return std::max<std::intptr_t>(0, length);
}

// The line, counted from 0 over the lines as word wrap breaks them at the memo's width,
// that holds the position. The text is laid out afresh, so the answer does not depend on
// whether the window has been shown and sized by the toolkit yet.
std::intptr_t TMemo::LineFromChar(std::intptr_t position) const
{
    // A clone is laid out so that fixing its width and wrap does not touch the visible edit.
    std::unique_ptr<QTextDocument> document(FMemo->Edit->document()->clone());
    document->setDefaultFont(FMemo->Edit->font());
    document->setDocumentMargin(DocumentMargin);
    if (FWordWrap) {
        document->setTextWidth(TextAreaWidth());
    } else {
        QTextOption option = document->defaultTextOption();
        option.setWrapMode(QTextOption::NoWrap);
        document->setDefaultTextOption(option);
    }
    // Asking for the size lays out every block, so each block's layout has its line count ready.
    document->documentLayout()->documentSize();
    // Positions outside the text are clamped: -3 reads as 0, and anything past the end reads as
    // the last position.
    position = std::clamp<std::intptr_t>(position, 0, document->characterCount() - 1);
    QTextBlock target = document->findBlock(static_cast<int>(position));
    std::intptr_t line = 0;
    for (QTextBlock block = document->begin(); block.isValid() && block != target; block = block.next())
        line += block.layout() ? block.layout()->lineCount() : 1;
    if (target.isValid() && target.layout()) {
        QTextLine hit = target.layout()->lineForTextPosition(static_cast<int>(position - target.position()));
        if (hit.isValid())
            line += hit.lineNumber();
    }
    return line;
}

void TMemo::Dispatch(TMessage& message)
{
    auto answer = [&](std::intptr_t result) {
        message.Result = result;
        message.Handled = true;
    };
    switch (message.Msg) {
    case MLM_FORMAT:
        // The format only changes how MLM_QUERYTEXTLENGTH counts line breaks.
        FFormat = message.Param1;
        return answer(1);
    case MLM_QUERYTEXTLENGTH:
        return answer(FWindowAllocated ? TextLength() : 0);
    case MLM_LINEFROMCHAR:
        return answer(FWindowAllocated ? LineFromChar(message.Param1) : 0);
    case MLM_QUERYSEL: {
        if (!FWindowAllocated)
            return answer(0);
        QTextCursor cursor = FMemo->Edit->textCursor();
        switch (message.Param1) {
        case MLFQS_ANCHORSEL:
            return answer(cursor.anchor());
        case MLFQS_CURSORSEL:
            return answer(cursor.position());
        case MLFQS_MINSEL:
            return answer(cursor.selectionStart());
        case MLFQS_MAXSEL:
            return answer(cursor.selectionEnd());
        default:
            // Any other option packs the end above the start: start 3 and end 7 give (7 << 16) | 3
            // = 458755.
            return answer((static_cast<std::intptr_t>(cursor.selectionEnd()) << 16) | cursor.selectionStart());
        }
    }
    case MLM_SETSEL: {
        if (!FWindowAllocated)
            return answer(0);
        int last = FMemo->Edit->document()->characterCount() - 1;
        QTextCursor cursor(FMemo->Edit->document());
        // Param1 is the anchor and Param2 the cursor, both clamped to the text: an anchor of -5
        // becomes 0.
        cursor.setPosition(static_cast<int>(std::clamp<std::intptr_t>(message.Param1, 0, last)));
        cursor.setPosition(static_cast<int>(std::clamp<std::intptr_t>(message.Param2, 0, last)), QTextCursor::KeepAnchor);
        FMemo->Edit->setTextCursor(cursor);
        return answer(1);
    }
    default:
        // Every other message goes to the control's own handling.
        TControl::Dispatch(message);
    }
}
