/*
 * Sets the header column texts of a TMultiColumnListBox from the keys "Column0", "Column1" and so
 * on. A callback decides whether each text was found and should be set.
 */
#include "controls/MultiColumnListBox.h"
#include "language/RVKLanguageUnitComponents.h"
#include "platform/core/SysUtils.h"

bool ListColumnTexts(TComponent* component,
    const std::function<bool(const BoundedString& keyName, BoundedString& text)>& translate)
{
    auto* list = dynamic_cast<TMultiColumnListBox*>(component);
    if (!list)
        return false;
    TCustomHeaderSections* columns = list->HeaderColumns();
    // The number of columns is taken once, before the loop.
    int count = columns->Count();
    for (int i = 0; i < count; ++i) {
        BoundedString text;
        if (translate(BoundedString("Column") + IntToStr(i), text))
            columns->Items(i)->SetText(text);
    }
    return true;
}
