#include "platform/widgets/Edits.h"

#include "platform/widgets/ControlsPrivate.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QValidator>

#include <algorithm>

namespace {

qsizetype Utf8Length(QStringView text) { return text.toUtf8().size(); }

// A line break ends what is put into a one-line field.
bool IsLineBreak(char32_t ch) { return ch == U'\n' || ch == U'\r' || ch == U'\v' || ch == U'\f'; }

// A character the field shows as a blank: a tab or other control character (C0, DEL and
// C1, NEL among them), and the Unicode line and paragraph separators, which would
// otherwise end a line of the field's text.
bool IsShownAsBlank(char32_t ch)
{
    return ch < 0x20 || ch == 0x7F || (ch >= 0x80 && ch <= 0x9F) || ch == 0x2028 || ch == 0x2029;
}

// Text put into a one-line field in one go (a paste, a drop, a typed character), as the
// field takes it: up to its first line break, since the field holds one line; with a
// blank for each character that the field shows as one (a tab cannot even be typed
// there), so that what is stored is what the user sees and nothing after such a
// character is dropped unseen; and as much of it as fits Budget bytes, cut at a whole
// character, as one-line fields do.
QString FitInsertion(QStringView inserted, qsizetype budget)
{
    QString fitted;
    qsizetype bytes = 0;
    for (char32_t ch : QStringView(inserted).toUcs4()) {
        if (IsLineBreak(ch))
            break;
        if (IsShownAsBlank(ch))
            ch = U' ';
        QString character = QString::fromUcs4(&ch, 1);
        bytes += Utf8Length(character);
        if (bytes > budget)
            break;
        fitted += character;
    }
    return fitted;
}

// Fits what the user puts into the field and refuses an edit that would put a non-digit
// into a numbers-only field, so the field never holds what the program could not store.
class TEditValidator : public QValidator {
public:
    TEditValidator(TEdit* edit, QObject* parent)
        : QValidator(parent)
        , FEdit(edit)
    {
    }

    State validate(QString& input, int& pos) const override
    {
        // An edit taken out by a handler takes nothing more.
        if (!FEdit)
            return Invalid;
        if (!SettingText && !FitUserInsertion(input, pos))
            return Invalid;
        if (FEdit->NumbersOnly()) {
            // A minus the program put in front stays, so that "-1" can still be
            // edited; the user cannot type one.
            bool keepsMinus = Shown.startsWith(QLatin1Char('-')) && input.startsWith(QLatin1Char('-'));
            for (qsizetype i = keepsMinus ? 1 : 0; i < input.size(); ++i)
                if (input[i] < QLatin1Char('0') || input[i] > QLatin1Char('9'))
                    return Invalid;
        }
        if (Utf8Length(input) > FEdit->ByteLimit())
            return Invalid;
        return Acceptable;
    }

    // The text before the edit being validated; the toolkit hands over only the new one.
    QString Shown;
    // Set while the program sets the text, which is shown as it is.
    bool SettingText = false;

private:
    // The toolkit inserts at the cursor and leaves the cursor after what it inserted,
    // so the text after the cursor is the end of the text shown before, and the new
    // part lies between the start the two texts share and the cursor. Answers False
    // when nothing of an insertion fits, which refuses the edit as a whole.
    bool FitUserInsertion(QString& input, int& pos) const
    {
        qsizetype after = input.size() - pos;
        if (pos < 0 || after < 0 || after > Shown.size() || QStringView(input).sliced(pos) != QStringView(Shown).last(after))
            return true;
        qsizetype start = 0;
        qsizetype startLimit = std::min<qsizetype>(pos, Shown.size() - after);
        while (start < startLimit && input[start] == Shown[start])
            ++start;
        QStringView inserted = QStringView(input).sliced(start, pos - start);
        if (inserted.isEmpty())
            return true;
        qsizetype budget = FEdit->ByteLimit() - Utf8Length(QStringView(input).first(start))
            - Utf8Length(QStringView(input).sliced(pos));
        QString fitted = FitInsertion(inserted, budget);
        if (fitted == inserted)
            return true;
        if (fitted.isEmpty())
            return false;
        input = input.first(start) + fitted + input.sliced(pos);
        pos = static_cast<int>(start + fitted.size());
        return true;
    }

    TGuardPtr<TEdit> FEdit;
};

} // namespace

struct TEditPrivate : TControlPrivate {
    QLineEdit* Line = nullptr;
    TEditValidator* Validator = nullptr;
};

struct TComboBoxPrivate : TControlPrivate {
    QComboBox* Combo = nullptr;
};

BoundedString CutAtCharacter(std::string_view text, int limit)
{
    std::size_t end = static_cast<std::size_t>(std::clamp(limit, 0, static_cast<int>(BoundedString::MaxLength)));
    if (text.size() <= end)
        return BoundedString(text);
    // A continuation byte (10xxxxxx) at the cut means a character is split: step back
    // to its lead byte and leave the whole character out.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return BoundedString(text.substr(0, end));
}

TEdit::TEdit(TComponent* owner)
    : TControl(owner, [] {
        auto impl = std::make_unique<TEditPrivate>();
        impl->Line = new QLineEdit();
        impl->Widget = impl->Line;
        return impl;
    }())
{
    FEdit = static_cast<TEditPrivate*>(&Private());
    auto* validator = new TEditValidator(this, FEdit->Line);
    FEdit->Validator = validator;
    FEdit->Line->setValidator(validator);
    ConnectToolkitSignal(FEdit->Line, &QLineEdit::textChanged, this, [](TEdit& edit, const QString& text) {
        edit.FEdit->Validator->Shown = text;
        FireEvent(&edit, edit.OnChange, &edit);
    });
}

TEdit::~TEdit() = default;

void TEdit::SetupDefaults()
{
    TControl::SetupDefaults();
    SetBounds(Left(), Bottom(), 120, 28);
    SetTabStop(true);
    SetColor(clEntryField);
}

BoundedString TEdit::Text() const { return BoundedString(FromQString(FEdit->Line->text())); }

int TEdit::ByteLimit() const noexcept
{
    return FMaxLength <= 0 || FMaxLength > static_cast<int>(BoundedString::MaxLength)
        ? static_cast<int>(BoundedString::MaxLength)
        : FMaxLength;
}

BoundedString TEdit::TextShownFor(const BoundedString& text) const
{
    // Each byte that is not UTF-8 shows as a replacement character of three bytes, so
    // what is shown can be longer than the text; it is cut as the field counts it. A
    // field holding more than its limit could not give back what the user typed, and
    // the toolkit checks an edit only when the text before it passed, so such a field
    // would take every key unchecked.
    return CutAtCharacter(FromQString(ToQString(text.View())), ByteLimit());
}

void TEdit::SetText(const BoundedString& text)
{
    BoundedString shown = TextShownFor(text);
    FEdit->Validator->SettingText = true;
    FEdit->Line->setText(ToQString(shown.View()));
    FEdit->Validator->SettingText = false;
}

void TEdit::SetMaxLength(int maxLength)
{
    FMaxLength = std::max(maxLength, 0);
    BoundedString text = Text();
    if (static_cast<int>(text.Length()) > ByteLimit())
        SetText(text);
}

void TEdit::SetNumbersOnly(bool numbersOnly) { FNumbersOnly = numbersOnly; }

bool TEdit::ReadOnly() const noexcept { return FEdit->Line->isReadOnly(); }

void TEdit::SetReadOnly(bool readOnly) { FEdit->Line->setReadOnly(readOnly); }

void TEdit::SelectAll() { FEdit->Line->selectAll(); }

void TEdit::ColorChanged()
{
    QPalette palette = FEdit->Line->palette();
    palette.setColor(QPalette::Base, ToQColor(Color()));
    palette.setColor(QPalette::Text, ToQColor(PenColor()));
    FEdit->Line->setPalette(palette);
    TControl::ColorChanged();
}

TComboBox::TComboBox(TComponent* owner)
    : TControl(owner, [] {
        auto impl = std::make_unique<TComboBoxPrivate>();
        impl->Combo = new QComboBox();
        impl->Combo->setEditable(false);
        impl->Widget = impl->Combo;
        return impl;
    }())
    , FItems(std::make_unique<TStringList>())
{
    FCombo = static_cast<TComboBoxPrivate*>(&Private());
    FItems->OnChange = [this](TStrings*) { SyncItems(); };
    ConnectToolkitSignal(FCombo->Combo, &QComboBox::activated, this,
        [](TComboBox& combo, int index) { FireEvent(&combo, combo.OnItemSelect, &combo, index); });
}

TComboBox::~TComboBox() = default;

void TComboBox::SetupDefaults()
{
    TControl::SetupDefaults();
    SetBounds(Left(), Bottom(), 120, 28);
    SetTabStop(true);
}

TStrings& TComboBox::Items() noexcept { return *FItems; }

void TComboBox::SyncItems()
{
    QComboBox* combo = FCombo->Combo;
    int index = combo->currentIndex();
    QSignalBlocker blocker(combo);
    combo->clear();
    for (int i = 0; i < FItems->Count(); ++i)
        combo->addItem(ToQString(FItems->Strings(i)));
    combo->setCurrentIndex(index < FItems->Count() ? index : -1);
}

int TComboBox::ItemIndex() const { return FCombo->Combo->currentIndex(); }

void TComboBox::SetItemIndex(int index)
{
    FCombo->Combo->setCurrentIndex(index >= 0 && index < FItems->Count() ? index : -1);
}

BoundedString TComboBox::Text() const
{
    int index = ItemIndex();
    return index < 0 ? BoundedString() : BoundedString(std::string_view(FItems->Strings(index)));
}

void TComboBox::SetText(const BoundedString& text) { SetItemIndex(FItems->IndexOf(text.View())); }
