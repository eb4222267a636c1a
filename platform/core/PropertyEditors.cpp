/*
 * Keeps a process-wide registry of property editors in a function-local static vector and uses it
 * to find and run the editor for an object. RegisterPropertyEditor replaces the entry of a class
 * already present, so each class appears once. FindPropertyEditor first matches the object's exact
 * dynamic type, then asks each entry's test. EditProperty makes a component of the class found,
 * runs it only when it really is a TClassPropertyEditor, and lets the unique_ptr destroy it.
 */
#include "platform/core/PropertyEditors.h"

#include <memory>
#include <typeindex>
#include <vector>

namespace {

struct TPropertyEditorEntry {
    std::type_index PropertyClass;
    TPropertyClassTest IsOfClass;
    TComponentClass EditorClass;
};

std::vector<TPropertyEditorEntry>& PropertyEditors()
{
    static std::vector<TPropertyEditorEntry> editors;
    return editors;
}

} // namespace

std::int32_t TClassPropertyEditor::Edit(TObject*&) { return 1; }

void RegisterPropertyEditor(const std::type_info& propertyClass, TPropertyClassTest isOfClass,
    const TComponentClass& editorClass)
{
    auto& editors = PropertyEditors();
    for (auto& entry : editors) {
        if (entry.PropertyClass == std::type_index(propertyClass)) {
            entry.IsOfClass = isOfClass;
            entry.EditorClass = editorClass;
            return;
        }
    }
    editors.push_back({ std::type_index(propertyClass), isOfClass, editorClass });
}

const TComponentClass* FindPropertyEditor(const TObject* object)
{
    if (!object)
        return nullptr;
    const auto& editors = PropertyEditors();
    for (const auto& entry : editors)
        if (entry.PropertyClass == std::type_index(typeid(*object)))
            return &entry.EditorClass;
    // Walked from the newest entry back, so that of several matching base classes the one
    // registered last wins.
    for (auto it = editors.rbegin(); it != editors.rend(); ++it)
        if (it->IsOfClass(object))
            return &it->EditorClass;
    return nullptr;
}

std::int32_t EditProperty(TObject*& object)
{
    const TComponentClass* editorClass = FindPropertyEditor(object);
    if (!editorClass)
        return 1;
    std::unique_ptr<TComponent> component(CreateComponent(*editorClass, nullptr));
    auto* editor = dynamic_cast<TClassPropertyEditor*>(component.get());
    if (!editor)
        return 1;
    return editor->Edit(object);
}
