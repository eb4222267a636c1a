/*
 * Builds the table of published properties that stored window definitions use to read and write
 * TMultiColumnListBox. Each entry joins a name to one of the composite's getters and setters,
 * which reach the header or the inner list. The platform's classes are registered first, since the
 * TControl table is the base of this one. Fonts go through ChildFont, which parses and formats
 * "<point size>.<face>", and the 16-bit heights go through ToInt16, which refuses values they
 * cannot hold.
 */
#include "controls/MultiColumnListBoxPublished.h"

#include "controls/MultiColumnListBox.h"
#include "platform/core/FormReader.h"
#include "platform/widgets/Menus.h"
#include "platform/widgets/PublishedProperties.h"

#include "platform/core/SysUtils.h"

#include <cstdint>
#include <functional>

namespace {

// The 16-bit properties refuse what they cannot hold rather than cut it.
std::int16_t ToInt16(std::int32_t value)
{
    // For example, 40000 throws, while -32768 and 32767 pass unchanged.
    if (value < INT16_MIN || value > INT16_MAX)
        throw EPropertyValueError("integer out of range");
    return static_cast<std::int16_t>(value);
}

// A child's font, written as the window system names a font: "<point size>.<face>".
// It is stored only while the child keeps a font of its own.
template <class GetFont, class SetFont, class GetParentFont>
TPublishedProperty ChildFont(const char* name, GetFont get, SetFont set, GetParentFont parentFont)
{
    TPublishedProperty p;
    p.Name = name;
    p.Set = [set](TComponent* c, const TDefinitionValue& v) {
        BoundedString text = published::ToString(v);
        // Find takes the first dot: "10.Sans" gives size 10 and face "Sans", and the face may
        // itself hold further dots.
        std::size_t dot = text.Find('.');
        std::int32_t size = 0;
        // A text with no dot counts as a failed number, so it ends in the error below.
        int code = dot == BoundedString::npos ? 1 : 0;
        if (code == 0)
            Val(text.Sub(0, dot).View(), size, code);
        // A size of zero or less, a size that is no number, or no font from the screen all leave
        // font null.
        TFont* font = code == 0 && size > 0 ? Screen().GetFontFromPointSize(text.Sub(dot + 1), size) : nullptr;
        if (!font)
            throw EPropertyValueError("expected a font as <point size>.<face> of a face the screen has");
        std::invoke(set, static_cast<TMultiColumnListBox*>(c), font);
    };
    p.Get = [get](const TComponent* c) {
        const TFont* font = std::invoke(get, static_cast<const TMultiColumnListBox*>(c));
        // Written in the same form that Set parses, so a stored font reads back as itself.
        BoundedString text = IntToStr(font->PointSize()) + "." + font->FaceName();
        return TDefinitionValue::MakeString(text.View());
    };
    p.Stored = [parentFont](const TComponent* c) {
        // Stored only while the child does not take its parent's font.
        return !std::invoke(parentFont, static_cast<const TMultiColumnListBox*>(c));
    };
    return p;
}

} // namespace

void RegisterMultiColumnListBoxPublished()
{
    using namespace published;
    using TBox = TMultiColumnListBox;
    // The control table is the base; it is registered with the platform's classes.
    RegisterPlatformPublishedClasses();
    // Entries named as the control's own (TabStop, ShowHint, the events) replace them:
    // they reach the child that acts on them, and are stored in the control's places.
    RegisterPublished<TBox, TControl>({
        Strings<TBox>("Items", &TBox::Items),
        Reference<TBox, TImageList>("ImageList", &TBox::ImageList, &TBox::SetImageList),
        Enum<TBox, TMultiColumnBorderStyle>(
            "BorderStyle", &TBox::BorderStyle, &TBox::SetBorderStyle, { { "bsNone", mcbsNone }, { "bsSingle", mcbsSingle } }),
        Color<TBox>("ListPenColor", &TBox::ListPenColor, &TBox::SetListPenColor),
        Color<TBox>("HeaderPenColor", &TBox::HeaderPenColor, &TBox::SetHeaderPenColor),
        ChildFont("ListFont", &TBox::ListFont, &TBox::SetListFont, &TBox::ListParentFont),
        Boolean<TBox>("ListParentFont", &TBox::ListParentFont, &TBox::SetListParentFont),
        ChildFont("HeaderFont", &TBox::HeaderFont, &TBox::SetHeaderFont, &TBox::HeaderParentFont),
        Boolean<TBox>("HeaderParentFont", &TBox::HeaderParentFont, &TBox::SetHeaderParentFont),
        Boolean<TBox>("ShowHint", &TBox::ShowHint, &TBox::SetShowHint),
        Boolean<TBox>("ParentShowHint", &TBox::ParentShowHint, &TBox::SetParentShowHint),
        Reference<TBox, TPopupMenu>("PopupMenu", &TBox::PopupMenu, &TBox::SetPopupMenu),
        Integer<TBox>("HeaderHeight", &TBox::HeaderHeight,
            [](TBox* list, std::int32_t height) { list->SetHeaderHeight(ToInt16(height)); }),
        Integer<TBox>("ItemHeight", &TBox::ItemHeight,
            [](TBox* list, std::int32_t height) { list->SetItemHeight(ToInt16(height)); }),
        Boolean<TBox>("MultiSelect", &TBox::MultiSelect, &TBox::SetMultiSelect),
        Boolean<TBox>("ExtendedSelect", &TBox::ExtendedSelect, &TBox::SetExtendedSelect),
        Boolean<TBox>("TabStop", &TBox::TabStop, &TBox::SetTabStop),
        EventSetter<TBox, void(TObject*)>("OnClick", &TBox::SetOnClick),
        EventSetter<TBox, void(TObject*)>("OnDblClick", &TBox::SetOnDblClick),
        EventSetter<TBox, void(TObject*, int)>("OnItemFocus", &TBox::SetOnItemFocus),
        EventSetter<TBox, void(TObject*, int)>("OnItemSelect", &TBox::SetOnItemSelect),
        EventSetter<TBox, void(TObject*)>("OnEnter", &TBox::SetOnEnter),
        EventSetter<TBox, void(TObject*)>("OnExit", &TBox::SetOnExit),
    });
}
