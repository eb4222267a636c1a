#pragma once

#include "platform/core/Classes.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Forms.h"

#include <cstdint>
#include <memory>

// The keyboard message. Param1: the key flags in the low half, the repeat count in the
// third byte and the scan code in the fourth. Param2: the character in the low half,
// the virtual key in the high half.
constexpr std::uint32_t WM_CHAR = 0x007A;

enum : std::uint16_t {
    KC_CHAR = 0x0001,
    KC_VIRTUALKEY = 0x0002,
    KC_SCANCODE = 0x0004,
    KC_SHIFT = 0x0008,
    KC_CTRL = 0x0010,
    KC_ALT = 0x0020,
    KC_KEYUP = 0x0040,
    KC_PREVDOWN = 0x0080,
    KC_LONEKEY = 0x0100,
};

enum : std::uint16_t {
    VK_BREAK = 0x04,
    VK_BACKSPACE = 0x05,
    VK_TAB = 0x06,
    VK_BACKTAB = 0x07,
    VK_NEWLINE = 0x08,
    VK_SHIFT = 0x09,
    VK_CTRL = 0x0A,
    VK_ALT = 0x0B,
    VK_ALTGRAF = 0x0C,
    VK_PAUSE = 0x0D,
    VK_CAPSLOCK = 0x0E,
    VK_ESC = 0x0F,
    VK_SPACE = 0x10,
    VK_PAGEUP = 0x11,
    VK_PAGEDOWN = 0x12,
    VK_END = 0x13,
    VK_HOME = 0x14,
    VK_LEFT = 0x15,
    VK_UP = 0x16,
    VK_RIGHT = 0x17,
    VK_DOWN = 0x18,
    VK_PRINTSCRN = 0x19,
    VK_INSERT = 0x1A,
    VK_DELETE = 0x1B,
    VK_SCRLLOCK = 0x1C,
    VK_NUMLOCK = 0x1D,
    VK_ENTER = 0x1E,
    VK_SYSRQ = 0x1F,
    VK_F1 = 0x20,
    VK_F12 = 0x2B,
};

// The halves of a WM_CHAR record.
std::uint16_t CharMsgFlags(const TMessage& message) noexcept;
std::uint16_t CharMsgVirtualKey(const TMessage& message) noexcept;
std::uint16_t CharMsgChar(const TMessage& message) noexcept;
void SetCharMsgVirtualKey(TMessage& message, std::uint16_t virtualKey) noexcept;
// A record for a key: Char is the character typed (0 for none).
TMessage MakeCharMsg(std::uint16_t flags, std::uint16_t virtualKey, std::uint16_t character);

// The multi-line entry field's messages, sent with Perform.
constexpr std::uint32_t MLM_LINEFROMCHAR = 0x01BE;
constexpr std::uint32_t MLM_QUERYTEXTLENGTH = 0x01C0;
constexpr std::uint32_t MLM_FORMAT = 0x01C1;
constexpr std::uint32_t MLM_SETSEL = 0x01CA;
constexpr std::uint32_t MLM_QUERYSEL = 0x01CB;

// Text formats of MLM_FORMAT: CR LF, LF alone ("no translation"), or the window format.
constexpr std::intptr_t MLFIE_CFTEXT = 0;
constexpr std::intptr_t MLFIE_NOTRANS = 1;
constexpr std::intptr_t MLFIE_WINFMT = 2;

// What MLM_QUERYSEL answers.
constexpr std::intptr_t MLFQS_MINMAXSEL = 0;
constexpr std::intptr_t MLFQS_MINSEL = 1;
constexpr std::intptr_t MLFQS_MAXSEL = 2;
constexpr std::intptr_t MLFQS_ANCHORSEL = 3;
constexpr std::intptr_t MLFQS_CURSORSEL = 4;

// The memo's border: none (0) or a single line (1).
using TBorderStyle = TFormBorderStyle;

struct TMemoPrivate;

// The multi-line entry field. Its window (the entry field) holds the text while it
// exists; the in-memory line list holds it before the window is created and after the
// window is destroyed with the lines copied out. Lines reads and writes whichever holds
// the text now.
//
// Positions of the entry field's messages count characters of the text, with a line
// end as one character. Each key event becomes a WM_CHAR record handed to CharMessage;
// the memo's own CharMessage passes the key the record describes on to the entry field.
class TMemo : public TControl {
public:
    explicit TMemo(TComponent* owner);
    ~TMemo() override;

    // Name "Memo", 100 x 100, word wrap, no scroll bars, a border, editable.
    void SetupDefaults() override;

    TStrings& Lines();

    bool WordWrap() const noexcept { return FWordWrap; }
    void SetWordWrap(bool wordWrap);
    bool ReadOnly() const noexcept { return FReadOnly; }
    void SetReadOnly(bool readOnly);
    // A change while the window exists re-creates the window.
    TBorderStyle BorderStyle() const noexcept { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle style);

    // Whether the entry field's window exists now.
    bool WindowAllocated() const noexcept { return FWindowAllocated; }

    // The keyboard message; the memo's own handling passes the key on to the entry field.
    virtual void CharMessage(TMessage& message);
    // Copies the window's lines into the line list, then destroys the window.
    virtual void DestroyWindow();
    // Destroys and creates the window again; the text is what DestroyWindow left.
    void RecreateWnd();

    void Dispatch(TMessage& message) override;

    TMemoPrivate& MemoPrivate() const noexcept { return *FMemo; }

protected:
    void CreateWnd() override;
    void Resize() override;
    void ColorChanged() override;
    void FontChanged() override;
    // The control's own DestroyWindow: the window goes, its lines are not copied out.
    void DestroyControlWindow();

private:
    friend struct TMemoPrivate;
    class TMemoLines;
    void CreateEntryWindow();
    void ApplyWrap();
    int TextAreaWidth() const;
    std::intptr_t LineFromChar(std::intptr_t position) const;
    std::intptr_t TextLength() const;

    TMemoPrivate* FMemo = nullptr;
    std::unique_ptr<TStringList> FLines;
    std::unique_ptr<TMemoLines> FLinesView;
    bool FWordWrap = true;
    bool FReadOnly = false;
    TBorderStyle FBorderStyle = bsSingle;
    bool FWindowAllocated = false;
    std::intptr_t FFormat = MLFIE_CFTEXT;
};
