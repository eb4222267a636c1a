/*
 * Helpers shared by the sections editors: the list row text, the style and alignment texts with
 * their reverse mappings, numbers read from edit text with a fallback, a forced repaint, the check
 * for a removed collection, and the building of the dialogs' standard buttons, combo boxes and
 * edits.
 */
#include "controls/SectionsEditorCommon.h"

#include "platform/core/SysUtils.h"
#include "platform/widgets/Edits.h"

#include <utility>

BoundedString SectionRowText(int index, const BoundedString& text, const BoundedString& untitled)
{
    // For example, index 2, an empty text and "(untitled)" give "2 - (untitled)".
    return IntToStr(index) + " - " + (text.Length() == 0 ? untitled : text);
}

// Any style other than 0 shows as "OwnerDraw"; the reverse maps every other text to 0.
BoundedString SectionStyleText(std::int32_t style) { return style == 0 ? "Text" : "OwnerDraw"; }

std::int32_t SectionStyleFromText(const BoundedString& text) { return text == "OwnerDraw" ? 1 : 0; }

BoundedString SectionAlignmentText(std::int32_t alignment)
{
    switch (alignment) {
    case 1:
        return "Right justify";
    case 2:
        return "Center";
    default:
        // Values other than 1 and 2 show as left justified, and the reverse maps unknown text to
        // 0.
        return "Left justify";
    }
}

std::int32_t SectionAlignmentFromText(const BoundedString& text)
{
    if (text == "Center")
        return 2;
    if (text == "Right justify")
        return 1;
    return 0;
}

std::int32_t SectionNumber(const BoundedString& text, std::int32_t fallback)
{
    std::int32_t value = 0;
    int code = 0;
    Val(text.View(), value, code);
    // "120" gives 120; "12a" fails in Val and gives the fallback.
    return code == 0 ? value : fallback;
}

void RepaintSections(TCollection& sections)
{
    // The outermost EndUpdate reports a change of all items, which is the whole repaint.
    sections.BeginUpdate();
    sections.EndUpdate();
}

bool IsRemovedCollection(const TComponent* component, const void* sections)
{
    // A null collection never matches.
    return sections && static_cast<const void*>(component) == sections;
}

TButton* CreateDialogButton(TForm* dialog, int left, int bottom, int width, const BoundedString& caption,
    const BoundedString& hint, TNotifyEvent onClick)
{
    auto* button = CreateCaptionedControl<TButton>(dialog, left, bottom, width, 30, caption);
    button->SetHint(hint);
    button->OnClick = std::move(onClick);
    return button;
}

TBitBtn* CreateDialogBitBtn(TForm* dialog, int left, TBitBtnKind kind, const BoundedString& caption, const BoundedString& hint)
{
    // Every bit button sits at bottom 10 with a size of 90 by 30, so only its left position
    // differs.
    auto* button = CreateDialogControl<TBitBtn>(dialog, left, 10, 90, 30);
    button->SetKind(kind);
    // Given after the kind, the caption replaces the kind's own.
    button->SetCaption(caption);
    button->SetHint(hint);
    return button;
}

TComboBox* CreateDialogComboBox(TForm* dialog, int left, int bottom, int width, std::initializer_list<const char*> items)
{
    // The platform's combo box is a drop-down list: only its items can be chosen.
    auto* combo = CreateDialogControl<TComboBox>(dialog, left, bottom, width, 20);
    for (const char* item : items)
        combo->Items().Add(item);
    return combo;
}

TEdit* CreateNumberEdit(TForm* dialog, int left, int bottom, int width)
{
    auto* edit = CreateDialogControl<TEdit>(dialog, left, bottom, width, 20);
    // The edit accepts digits only, so SectionNumber mostly sees numbers or empty text.
    edit->SetNumbersOnly(true);
    return edit;
}
