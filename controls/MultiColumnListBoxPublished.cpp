#include "controls/MultiColumnListBoxPublished.h"

#include "controls/MultiColumnListBox.h"
#include "platform/core/FormReader.h"
#include "platform/widgets/PublishedProperties.h"

void RegisterMultiColumnListBoxPublished()
{
    using namespace published;
    // The control table is the base; it is registered with the platform's classes.
    RegisterPlatformPublishedClasses();
    RegisterPublished<TMultiColumnListBox, TControl>({
        Integer<TMultiColumnListBox>("ItemHeight", &TMultiColumnListBox::ItemHeight,
            [](TMultiColumnListBox* list, std::int32_t height) {
                if (height < INT16_MIN || height > INT16_MAX)
                    throw EPropertyValueError("integer out of range");
                list->SetItemHeight(static_cast<std::int16_t>(height));
            }),
        EventSetter<TMultiColumnListBox, void(TObject*, int)>("OnItemFocus", &TMultiColumnListBox::SetOnItemFocus),
    });
}
