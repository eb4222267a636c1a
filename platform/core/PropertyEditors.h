#pragma once

#include "platform/core/Classes.h"
#include "platform/core/Components.h"

#include <cstdint>
#include <typeinfo>

// The design-time editor of a class-typed property. A form designer looks the editor of
// a property's class up with FindPropertyEditor, makes it and calls Edit with the
// property's object.
class TClassPropertyEditor : public TComponent {
public:
    using TComponent::TComponent;

    // Edits the object in Value, which the editor never replaces. The codes are the
    // designer's: 0 changed and kept, 1 nothing kept (the base does nothing and answers
    // 1), 3 the object cannot be edited here.
    virtual std::int32_t Edit(TObject*& value);
};

// Tells whether an object is of the registered property class or derived from it.
using TPropertyClassTest = bool (*)(const TObject* object);

// Makes EditorClass (a descendant of TClassPropertyEditor) the editor of properties whose
// objects are of PropertyClass or a class derived from it. A class registered again gets
// the later editor, as a designer's registry does.
void RegisterPropertyEditor(const std::type_info& propertyClass, TPropertyClassTest isOfClass,
    const TComponentClass& editorClass);

template <class Property, class Editor>
void RegisterPropertyEditor()
{
    RegisterPropertyEditor(typeid(Property),
        [](const TObject* object) { return dynamic_cast<const Property*>(object) != nullptr; }, ClassOf<Editor>());
}

// The editor class for an object's property: the one registered for the object's own
// class, else the one registered last for a class the object derives from; nullptr when
// none is (or for no object).
const TComponentClass* FindPropertyEditor(const TObject* object);

// Makes an editor of the class found for Object, runs its Edit and destroys it again;
// answers 1 when no editor is registered.
std::int32_t EditProperty(TObject*& object);
