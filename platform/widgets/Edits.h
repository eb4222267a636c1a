#pragma once

#include "platform/core/BoundedString.h"
#include "platform/core/Classes.h"
#include "platform/widgets/Controls.h"

#include <functional>
#include <memory>
#include <string_view>

struct TEditPrivate;

// A one-line entry field. Texts are the system's bytes (UTF-8, as the profile stores
// them); MaxLength counts those bytes, 0 meaning only the bound of every text (255).
// OnChange fires after every change of the text, the user's and the program's alike.
// What the user puts in at once (a paste, a drop) ends at its first line break, has a
// blank for each tab or other control character, and is cut to what fits MaxLength;
// the program's texts are shown as they are.
class TEdit : public TControl {
public:
    explicit TEdit(TComponent* owner);
    ~TEdit() override;

    void SetupDefaults() override;

    BoundedString Text() const;
    // The field shows, and Text then answers, what TextShownFor answers.
    void SetText(const BoundedString& text);
    // Text as the field shows it: each byte that is not UTF-8 a replacement character,
    // cut at the last whole character that fits MaxLength as the field counts bytes.
    BoundedString TextShownFor(const BoundedString& text) const;
    int MaxLength() const noexcept { return FMaxLength; }
    // A shorter limit cuts the present text.
    void SetMaxLength(int maxLength);
    // Only the digits 0 to 9 can be typed. The program's texts are shown as they are,
    // so a number such as -1 keeps its sign.
    bool NumbersOnly() const noexcept { return FNumbersOnly; }
    void SetNumbersOnly(bool numbersOnly);
    bool ReadOnly() const noexcept;
    void SetReadOnly(bool readOnly);
    void SelectAll();

    TNotifyEvent OnChange;

    // The byte limit a text is cut at: MaxLength, or 255 when that is 0 or larger.
    int ByteLimit() const noexcept;

protected:
    void ColorChanged() override;

private:
    friend struct TEditPrivate;
    TEditPrivate* FEdit = nullptr;
    int FMaxLength = 0;
    bool FNumbersOnly = false;
};

struct TComboBoxPrivate;

using TComboItemSelectEvent = std::function<void(TObject* sender, int index)>;

// A drop-down list to pick one of Items; the text cannot be typed. Text is the chosen
// item's text (empty with none chosen); setting it chooses the first item of that text,
// or none. OnItemSelect fires when the user picks an item.
class TComboBox : public TControl {
public:
    explicit TComboBox(TComponent* owner);
    ~TComboBox() override;

    void SetupDefaults() override;

    TStrings& Items() noexcept;
    int ItemIndex() const;
    void SetItemIndex(int index);
    BoundedString Text() const;
    void SetText(const BoundedString& text);

    TComboItemSelectEvent OnItemSelect;

private:
    friend struct TComboBoxPrivate;
    void SyncItems();

    TComboBoxPrivate* FCombo = nullptr;
    std::unique_ptr<TStringList> FItems;
};

// The longest start of Text that is at most Limit bytes (and at most the bound of every
// text) and does not end inside a UTF-8 character.
BoundedString CutAtCharacter(std::string_view text, int limit);
