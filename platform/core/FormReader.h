#pragma once

#include "platform/core/BoundedString.h"
#include "platform/core/Classes.h"
#include "platform/core/Components.h"
#include "platform/core/FormDefinition.h"
#include "platform/core/SysUtils.h"

#include <any>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

// The form reader and writer: stored window definitions applied to live components
// through each class's table of published properties, and written back from them.

// Raised by a property setter for a value of the wrong kind; the reader adds the file,
// the line and the property's name.
class EPropertyValueError : public Exception {
public:
    using Exception::Exception;
};

// Turns a published method into the callable an event field holds, bound to a form.
template <class Signature>
using TMethodBinder = std::function<std::function<Signature>(TComponent* instance)>;

// One published property of a class.
struct TPublishedProperty {
    enum TKind { pkValue, pkReference, pkEvent, pkBlock };

    BoundedString Name;
    TKind Kind = pkValue;
    // pkValue: Set raises EPropertyValueError for a value it cannot take.
    std::function<void(TComponent* instance, const TDefinitionValue& value)> Set;
    std::function<TDefinitionValue(const TComponent* instance)> Get;
    // pkReference: another component of the same form, or nullptr.
    std::function<void(TComponent* instance, TComponent* target)> SetReference;
    std::function<TComponent*(const TComponent* instance)> GetReference;
    // pkEvent: Binder holds a TMethodBinder; False when its signature is not the event's.
    std::function<bool(TComponent* instance, const std::any& binder, TComponent* form)> Bind;
    // pkBlock: a value too large for a line (a picture), kept as a named block of the
    // component's object under the property's name. SetBlock raises
    // EPropertyValueError for data it cannot take; GetBlock answers False when there is
    // nothing to store.
    std::function<void(TComponent* instance, const void* data, std::size_t length)> SetBlock;
    std::function<bool(const TComponent* instance, std::string& data)> GetBlock;
    // When given, decides whether the writer stores the property; otherwise a value
    // that differs from a new component's is stored.
    std::function<bool(const TComponent* instance)> Stored;
};

// The published properties of one class; the base's table lists the inherited ones.
struct TPublishedClass {
    BoundedString Name;
    const std::type_info* Type = nullptr;
    bool (*Accepts)(const TComponent* component) = nullptr;
    const TPublishedClass* Base = nullptr;
    std::vector<TPublishedProperty> Properties;
};

// Registers the table of T, whose inherited properties come from the table of Base
// (registered before; TComponent for none). A class registered again keeps its first
// table.
void RegisterPublishedClass(TPublishedClass publishedClass, const std::type_info& base);
template <class T, class Base>
void RegisterPublished(std::initializer_list<TPublishedProperty> properties)
{
    TPublishedClass entry;
    entry.Name = ClassNameOf(typeid(T));
    entry.Type = &typeid(T);
    entry.Accepts = [](const TComponent* component) { return dynamic_cast<const T*>(component) != nullptr; };
    entry.Properties.assign(properties.begin(), properties.end());
    RegisterPublishedClass(std::move(entry), typeid(Base));
}
// The table of the most derived registered class the component belongs to, or nullptr.
const TPublishedClass* FindPublishedClass(const TComponent* component);
// The property of that name (ASCII case ignored) in the table or its bases, or nullptr.
const TPublishedProperty* FindPublishedProperty(const TPublishedClass& publishedClass, std::string_view name);

// Published methods of form classes, found by name for the event bindings.
void RegisterPublishedMethodBinder(bool (*accepts)(const TComponent*), std::string_view name, std::any binder);
template <class Form, class... A>
void RegisterPublishedMethod(std::string_view name, void (Form::*method)(A...))
{
    TMethodBinder<void(A...)> binder = [method](TComponent* instance) -> std::function<void(A...)> {
        Form* form = static_cast<Form*>(instance);
        return [form, method](A... args) { (form->*method)(static_cast<A&&>(args)...); };
    };
    RegisterPublishedMethodBinder(
        [](const TComponent* component) { return dynamic_cast<const Form*>(component) != nullptr; }, name,
        std::any(std::move(binder)));
}

// The handler name an event of the component was bound to by a definition; empty when none.
BoundedString BoundMethodName(const TComponent* component, std::string_view eventName);
// Remembers beside a component what a definition said that the component cannot
// answer itself (the handler names, a place in the z-order), for the writer. Notes go
// with the component.
void SetDefinitionNote(TComponent* component, std::string_view name, std::string_view value);
std::string DefinitionNote(const TComponent* component, std::string_view name);

// Property makers for the tables. Get and Set are member functions (or callables
// taking the instance).
namespace published {

std::int32_t ToInteger(const TDefinitionValue& value);
bool ToBoolean(const TDefinitionValue& value);
BoundedString ToString(const TDefinitionValue& value);
const std::string& ToIdent(const TDefinitionValue& value);

template <class T, class G, class S>
TPublishedProperty Integer(const char* name, G get, S set)
{
    TPublishedProperty p;
    p.Name = name;
    p.Set = [set](TComponent* c, const TDefinitionValue& v) { std::invoke(set, static_cast<T*>(c), ToInteger(v)); };
    p.Get = [get](const TComponent* c) {
        return TDefinitionValue::MakeInteger(std::invoke(get, static_cast<const T*>(c)));
    };
    return p;
}

template <class T, class G, class S>
TPublishedProperty Boolean(const char* name, G get, S set)
{
    TPublishedProperty p;
    p.Name = name;
    p.Set = [set](TComponent* c, const TDefinitionValue& v) { std::invoke(set, static_cast<T*>(c), ToBoolean(v)); };
    p.Get = [get](const TComponent* c) {
        return TDefinitionValue::MakeBoolean(std::invoke(get, static_cast<const T*>(c)));
    };
    return p;
}

template <class T, class G, class S>
TPublishedProperty String(const char* name, G get, S set)
{
    TPublishedProperty p;
    p.Name = name;
    p.Set = [set](TComponent* c, const TDefinitionValue& v) { std::invoke(set, static_cast<T*>(c), ToString(v)); };
    p.Get = [get](const TComponent* c) {
        BoundedString text(std::invoke(get, static_cast<const T*>(c)));
        return TDefinitionValue::MakeString(text.View());
    };
    return p;
}

// An enumeration written by the names of its values.
using TEnumNames = std::vector<std::pair<const char*, int>>;
void SetEnum(const TEnumNames& names, const TDefinitionValue& value, int& result);
TDefinitionValue GetEnum(const TEnumNames& names, int value);

template <class T, class E, class G, class S>
TPublishedProperty Enum(const char* name, G get, S set, TEnumNames names)
{
    TPublishedProperty p;
    p.Name = name;
    p.Set = [set, names](TComponent* c, const TDefinitionValue& v) {
        int result = 0;
        SetEnum(names, v, result);
        std::invoke(set, static_cast<T*>(c), static_cast<E>(result));
    };
    p.Get = [get, names](const TComponent* c) {
        return GetEnum(names, static_cast<int>(std::invoke(get, static_cast<const T*>(c))));
    };
    return p;
}

// A set of flags written as the names of the flags it holds.
void SetFlags(const TEnumNames& names, const TDefinitionValue& value, unsigned& result);
TDefinitionValue GetFlags(const TEnumNames& names, unsigned value);

template <class T, class F, class G, class S>
TPublishedProperty Flags(const char* name, G get, S set, TEnumNames names)
{
    TPublishedProperty p;
    p.Name = name;
    p.Set = [set, names](TComponent* c, const TDefinitionValue& v) {
        unsigned result = 0;
        SetFlags(names, v, result);
        std::invoke(set, static_cast<T*>(c), static_cast<F>(result));
    };
    p.Get = [get, names](const TComponent* c) {
        return GetFlags(names, static_cast<unsigned>(std::invoke(get, static_cast<const T*>(c))));
    };
    return p;
}

// A string list, replaced as a whole.
void SetStrings(TStrings& strings, const TDefinitionValue& value);
TDefinitionValue GetStrings(const TStrings& strings);

template <class T, class L>
TPublishedProperty Strings(const char* name, L list)
{
    TPublishedProperty p;
    p.Name = name;
    p.Set = [list](TComponent* c, const TDefinitionValue& v) { SetStrings(std::invoke(list, static_cast<T*>(c)), v); };
    p.Get = [list](const TComponent* c) {
        return GetStrings(std::invoke(list, const_cast<T*>(static_cast<const T*>(c))));
    };
    return p;
}

template <class T, class R, class G, class S>
TPublishedProperty Reference(const char* name, G get, S set)
{
    TPublishedProperty p;
    p.Name = name;
    p.Kind = TPublishedProperty::pkReference;
    p.SetReference = [set](TComponent* c, TComponent* target) {
        R* typed = target ? dynamic_cast<R*>(target) : nullptr;
        if (target && !typed)
            throw EPropertyValueError("the component is of the wrong class");
        std::invoke(set, static_cast<T*>(c), typed);
    };
    p.GetReference = [get](const TComponent* c) -> TComponent* { return std::invoke(get, static_cast<const T*>(c)); };
    return p;
}

template <class T, class R, class... A>
TPublishedProperty Event(const char* name, std::function<R(A...)> T::*field)
{
    TPublishedProperty p;
    p.Name = name;
    p.Kind = TPublishedProperty::pkEvent;
    p.Bind = [field](TComponent* c, const std::any& binder, TComponent* form) {
        const auto* typed = std::any_cast<TMethodBinder<R(A...)>>(&binder);
        if (!typed)
            return false;
        static_cast<T*>(c)->*field = (*typed)(form);
        return true;
    };
    return p;
}

// An event whose handler is stored through a setter rather than a field.
template <class T, class Signature, class S>
TPublishedProperty EventSetter(const char* name, S set)
{
    TPublishedProperty p;
    p.Name = name;
    p.Kind = TPublishedProperty::pkEvent;
    p.Bind = [set](TComponent* c, const std::any& binder, TComponent* form) {
        const auto* typed = std::any_cast<TMethodBinder<Signature>>(&binder);
        if (!typed)
            return false;
        std::invoke(set, static_cast<T*>(c), (*typed)(form));
        return true;
    };
    return p;
}

} // namespace published

// Applies a definition to Root, a component of the definition's root class: sets its
// name and properties, creates the components it lists through the class registry
// (owned by Root; a control's parent is the control it is nested in, else Root), sets
// their properties in the order written, binds the events to Root's published
// methods, hands each named block to ReadPropertyResource, and points the references
// at the components named once all exist. A fault raises EFormDefinitionError naming
// FileName, the line and the item; what was created stays owned by Root.
void ReadFormDefinition(TComponent* root, const TDefinitionObject& definition, std::string_view fileName);
void ReadFormDefinitionText(TComponent* root, std::string_view text, std::string_view fileName);

// Describes Root and the components it owns as a definition: the properties whose
// values differ from a new component's of the class (or that the table says are
// stored), the event bindings a definition made, and the blocks written by
// WritePropertyResources. Controls parented to another owned control are nested in it.
std::unique_ptr<TDefinitionObject> DescribeFormDefinition(TComponent* root);
std::string WriteFormDefinition(TComponent* root);

// The definitions a program carries, by the name of the form class they build.
void RegisterFormDefinition(std::string_view className, std::string_view fileName, std::string_view text);
// Reads the definition registered for Root's class; False when none is registered.
bool InitInheritedComponent(TComponent* root);

// A definition file embedded at build time (see the generated sources of *.def files).
struct TEmbeddedDefinition {
    const char* FileName;
    const char* Text;
    std::size_t Length;
};
// The embedded definition of that file name (as it stands in the source tree, without
// folder), or nullptr.
const TEmbeddedDefinition* FindEmbeddedDefinition(std::string_view fileName);
