/*
 * Connects parsed window definitions with live components in both directions. Registries filled at
 * start-up map component types to tables of published properties linked to their bases, and
 * handler names to binders; TReader uses them to name and configure an existing root, create its
 * enclosed components owned by the root, assign references only after all exist, bind events and
 * then call Loaded. DescribeFormDefinition goes the other way, storing only values that differ
 * from a fresh instance. Binding notes carry handler names between the two, and a table of
 * definition texts by class name lets InitInheritedComponent load a form from its class alone.
 */
#include "platform/core/FormReader.h"


#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <typeindex>

// Filled by the generated source of the *.def files: an entry with a null FileName ends it.
extern const TEmbeddedDefinition GEmbeddedDefinitions[];

namespace {

struct TPublishedRegistry {
    // Stable addresses: tables point at their bases.
    std::vector<std::unique_ptr<TPublishedClass>> Classes;
    std::map<std::type_index, TPublishedClass*> ByType;
};

// A function-local static is built on its first use, so registrations made from other files'
// static initializers find it ready whatever order those run in.
TPublishedRegistry& PublishedRegistry()
{
    static TPublishedRegistry registry;
    return registry;
}

// A named handler binder: Accepts is asked about the root being read, not about the component
// whose event is bound, and Binder is passed as it is to the property's Bind.
struct TPublishedMethod {
    bool (*Accepts)(const TComponent*);
    std::string Name;
    std::any Binder;
};

std::vector<TPublishedMethod>& PublishedMethods()
{
    static std::vector<TPublishedMethod> methods;
    return methods;
}

// Counts the table and each base above it, so a table with no base has length 1; a longer chain
// means a more derived class.
int ChainLength(const TPublishedClass* entry)
{
    int length = 0;
    for (; entry; entry = entry->Base)
        ++length;
    return length;
}

// What a definition said beyond the property values: the names of the handlers bound
// to events. Kept beside the components and dropped when one is destroyed.
class TBindingNotes : public TComponent {
public:
    TBindingNotes()
        : TComponent(nullptr)
    {
    }

    // FreeNotification asks for a call to Notification when the component goes away, so its notes
    // never outlive it; a second record for the same event name, in any case, replaces the first.
    void Record(TComponent* component, std::string_view eventName, std::string_view methodName)
    {
        FreeNotification(component);
        auto& list = FNotes[component];
        for (auto& entry : list)
            if (SameText(entry.first, eventName)) {
                entry.second = methodName;
                return;
            }
        list.emplace_back(std::string(eventName), std::string(methodName));
    }

    std::string Find(const TComponent* component, std::string_view eventName) const
    {
        auto it = FNotes.find(component);
        if (it == FNotes.end())
            return {};
        for (const auto& entry : it->second)
            if (SameText(entry.first, eventName))
                return entry.second;
        return {};
    }

    void Notification(TComponent* component, TOperation operation) override
    {
        TComponent::Notification(component, operation);
        if (operation == opRemove)
            FNotes.erase(component);
    }

private:
    std::map<const TComponent*, std::vector<std::pair<std::string, std::string>>> FNotes;
};

TBindingNotes& BindingNotes()
{
    // One store for the whole program, with no owner: event bindings and the notes of
    // SetDefinitionNote share it.
    static TBindingNotes notes;
    return notes;
}

// A reference property whose target is looked up only after every component of the definition
// exists, so a reference may name a component written later.
struct TFixup {
    TComponent* Instance;
    const TPublishedProperty* Property;
    std::string Target;
    int Line;
};

class TReader {
public:
    TReader(TComponent* root, std::string_view fileName)
        : FRoot(root)
        , FFileName(fileName)
    {
    }

    void Read(const TDefinitionObject& definition)
    {
        // The class name is compared without regard to case, so a definition can only be read onto
        // a form of its own class.
        if (!SameText(definition.ClassName, FRoot->ClassName().View()))
            Fail(definition.Line, "the definition is not of the form's class", definition.ClassName);
        FRoot->IncludeState(csLoading);
        // The guard clears the loading state of the root and of every component created so far
        // when any step below throws.
        struct TLoadingGuard {
            TReader& Reader;
            ~TLoadingGuard() { Reader.EndLoading(); }
        } guard { *this };
        FRoot->SetName(BoundedString(definition.Name));
        Apply(FRoot, definition);
        CreateChildren(definition, FRoot);
        // References are resolved once the whole tree is built; a failure in a setter is reported
        // at the line of the reference.
        for (const TFixup& fixup : FFixups) {
            TComponent* target = FindByName(fixup.Target);
            if (!target)
                Fail(fixup.Line, "unknown component", fixup.Target);
            try {
                fixup.Property->SetReference(fixup.Instance, target);
            } catch (const Exception& e) {
                Fail(fixup.Line, "malformed value of property " + fixup.Property->Name.Str() + " (" + e.Message() + ")",
                    fixup.Target);
            }
        }
        // Loaded runs only after the loading state has been cleared everywhere: first on the root,
        // then on each created component in the order they were made.
        EndLoading();
        FRoot->Loaded();
        for (TComponent* component : FCreated)
            component->Loaded();
    }

private:
    [[noreturn]] void Fail(int line, std::string_view what, std::string_view item) const
    {
        throw EFormDefinitionError(FFileName, line, what, item);
    }

    void EndLoading()
    {
        FRoot->ExcludeState(csLoading);
        for (TComponent* component : FCreated)
            component->ExcludeState(csLoading);
    }

    TComponent* FindByName(std::string_view name) const
    {
        // The root's own name comes first, then the components the root owns, which include every
        // component this reader creates.
        if (SameText(name, FRoot->Name().View()))
            return FRoot;
        return FRoot->FindComponent(name);
    }

    // Components that have a parent (controls) go into the component whose object
    // encloses theirs; the others, a form placed on a form among them, stay outside the
    // tree, and their enclosed objects go into the enclosing parent.
    void CreateChildren(const TDefinitionObject& definition, TComponent* parent)
    {
        for (const auto& child : definition.Children) {
            // Checks come before creation: the class must be registered, and the name must fit
            // BoundedString::MaxLength and be unused, the root's name included.
            const TComponentClass* componentClass = GetClass(child->ClassName);
            if (!componentClass)
                Fail(child->Line, "unknown class", child->ClassName);
            if (child->Name.size() > BoundedString::MaxLength || FindByName(child->Name))
                Fail(child->Line, "duplicate component name", child->Name);
            TComponent* component = nullptr;
            try {
                // Every component is owned by the root whatever its nesting; the nesting only
                // decides the parent.
                component = CreateComponent(*componentClass, FRoot);
            } catch (const EFormDefinitionError&) {
                throw;
            } catch (const Exception& e) {
                Fail(child->Line, "cannot create component (" + e.Message() + ")", child->Name);
            }
            if (!component)
                Fail(child->Line, "unknown class", child->ClassName);
            // The component enters the loading state and FCreated before its name and values are
            // set, so the guard in Read clears its state even if a later step fails.
            component->IncludeState(csLoading);
            FCreated.push_back(component);
            component->SetName(BoundedString(child->Name));
            bool hasParent = component->HasParent();
            if (hasParent && parent)
                component->SetParentComponent(parent);
            Apply(component, *child);
            // A component without a parent passes the current parent on, so what it encloses lands
            // in the enclosing control.
            CreateChildren(*child, hasParent ? component : parent);
        }
    }

    void Apply(TComponent* component, const TDefinitionObject& definition)
    {
        const TPublishedClass* table = FindPublishedClass(component);
        for (const TDefinitionProperty& item : definition.Properties) {
            const TPublishedProperty* property = table ? FindPublishedProperty(*table, item.Name) : nullptr;
            if (!property)
                Fail(item.Line, "unknown property of " + definition.ClassName, item.Name);
            switch (property->Kind) {
            case TPublishedProperty::pkValue:
                try {
                    property->Set(component, item.Value);
                } catch (const Exception& e) {
                    // Setter errors become definition errors naming the line and property, with
                    // the value as the writer would put it, cut to 60 characters.
                    Fail(item.Line, "malformed value of property " + item.Name + " (" + e.Message() + ")",
                        FormatDefinitionValue(item.Value, 0).substr(0, 60));
                }
                break;
            case TPublishedProperty::pkReference:
                // A reference must be an identifier; it is only recorded here and assigned in Read
                // after all components exist.
                if (item.Value.Kind != TDefinitionValue::vkIdent)
                    Fail(item.Line, "malformed value of property " + item.Name + " (expected a component name)",
                        FormatDefinitionValue(item.Value, 0).substr(0, 60));
                FFixups.push_back({ component, property, item.Value.Text, item.Line });
                break;
            case TPublishedProperty::pkEvent:
                BindEvent(component, *property, item);
                break;
            case TPublishedProperty::pkBlock:
                // A block property cannot be given as "Name = value"; it must be written as a
                // Resource block.
                Fail(item.Line, "property " + item.Name + " is stored as a block", FormatDefinitionValue(item.Value, 0).substr(0, 60));
            }
        }
        for (const TDefinitionBlock& block : definition.Blocks) {
            if (block.Name.empty() || block.Name.size() > BoundedString::MaxLength)
                Fail(block.Line, "malformed block name", block.Name);
            const TPublishedProperty* property = table ? FindPublishedProperty(*table, block.Name) : nullptr;
            try {
                // A block goes to a block property of its name when the table has one, otherwise
                // to the component's own resource reader, even when the component has no table.
                if (property && property->Kind == TPublishedProperty::pkBlock)
                    property->SetBlock(component, block.Data.data(), block.Data.size());
                else
                    component->ReadPropertyResource(BoundedString(block.Name), block.Data.data(), block.Data.size());
            } catch (const Exception& e) {
                Fail(block.Line, "malformed block (" + e.Message() + ")", block.Name);
            }
        }
    }

    void BindEvent(TComponent* component, const TPublishedProperty& property, const TDefinitionProperty& item)
    {
        if (item.Value.Kind != TDefinitionValue::vkIdent)
            Fail(item.Line, "malformed value of event " + item.Name + " (expected a handler name)",
                FormatDefinitionValue(item.Value, 0).substr(0, 60));
        const TPublishedMethod* found = nullptr;
        // Handlers are looked up by name among binders that accept the root and are bound with the
        // root as target, so handler names refer to the form, not to the component raising the
        // event; the first accepting entry wins.
        for (const TPublishedMethod& method : PublishedMethods())
            if (method.Accepts(FRoot) && SameText(method.Name, item.Value.Text)) {
                found = &method;
                break;
            }
        if (!found)
            Fail(item.Line, "unknown event handler", item.Value.Text);
        if (!property.Bind(component, found->Binder, FRoot))
            Fail(item.Line, "event handler of the wrong kind for " + item.Name, item.Value.Text);
        // The handler's name is noted in the spelling it was registered with, so writing the form
        // gives that name back.
        BindingNotes().Record(component, property.Name.View(), found->Name);
    }

    TComponent* FRoot;
    std::string_view FFileName;
    std::vector<TFixup> FFixups;
    std::vector<TComponent*> FCreated;
};

// A new component of the class, for the values the writer leaves out.
struct TDefaultInstance {
    // Instance stays null when the class is not registered or cannot be made, and then every value
    // counts as differing; the instance is made with a null owner and dies with this object.
    explicit TDefaultInstance(const TComponent* component)
    {
        if (const TComponentClass* componentClass = GetClass(component->ClassName().View()))
            Instance.reset(CreateComponent(*componentClass, nullptr));
    }
    std::unique_ptr<TComponent> Instance;
};

// The stored form of one property, or nothing when the writer leaves it out.
bool DescribeProperty(TComponent* component, const TPublishedProperty& property, const TComponent* defaults,
    const TComponent* root, TDefinitionProperty& item)
{
    item.Name = property.Name.Str();
    switch (property.Kind) {
    case TPublishedProperty::pkValue:
        if (!property.Get)
            return false;
        item.Value = property.Get(component);
        // A Stored predicate, when given, alone decides; otherwise the value is stored unless a
        // fresh instance has an equal one.
        if (property.Stored)
            return property.Stored(component);
        return !defaults || !(property.Get(defaults) == item.Value);
    case TPublishedProperty::pkReference: {
        TComponent* target = property.GetReference(component);
        // Only the root or a named component the root owns can be written, since reading looks
        // names up there; any other target is left out.
        if (!target || (target != root && target->Owner() != root) || target->Name().Empty())
            return false;
        item.Value = TDefinitionValue::MakeIdent(target->Name().View());
        return true;
    }
    case TPublishedProperty::pkEvent: {
        // Events are written from the binding notes, not from the bound handler itself, so a
        // handler bound other than through a definition or SetDefinitionNote is left out.
        std::string method = BindingNotes().Find(component, property.Name.View());
        item.Value = TDefinitionValue::MakeIdent(method);
        return !method.empty();
    }
    case TPublishedProperty::pkBlock:
        break;
    }
    return false;
}

void DescribeProperties(TComponent* component, TDefinitionObject& object, const TComponent* root)
{
    const TPublishedClass* table = FindPublishedClass(component);
    // A component without a table contributes no properties and no blocks at all.
    if (!table)
        return;
    std::vector<const TPublishedClass*> chain;
    // Inserting at the front orders the chain from the topmost base down to the component's own
    // table.
    for (const TPublishedClass* entry = table; entry; entry = entry->Base)
        chain.insert(chain.begin(), entry);
    TDefaultInstance defaults(component);
    // Values and references first, then the event bindings, each in table order.
    for (bool events : { false, true }) {
        for (const TPublishedClass* entry : chain) {
            for (const TPublishedProperty& property : entry->Properties) {
                if ((property.Kind == TPublishedProperty::pkEvent) != events)
                    continue;
                // A descendant's entry of a base's name replaces the base's: it is
                // stored once, in the base's place.
                if (entry->Base && FindPublishedProperty(*entry->Base, property.Name.View()))
                    continue;
                // The entry found from the most derived table is the one used, so a redeclared
                // property is read through the descendant's accessors. Example: base and
                // descendant both declare Caption; the base entry is visited, has no earlier
                // Caption, and writes the descendant's value; the descendant's own entry is
                // skipped.
                const TPublishedProperty* effective = FindPublishedProperty(*table, property.Name.View());
                TDefinitionProperty item;
                if (DescribeProperty(component, *effective, defaults.Instance.get(), root, item))
                    object.Properties.push_back(std::move(item));
            }
        }
    }
    TResourceWriter writer;
    writer.BeginComponent(component);
    // A component that cannot write its blocks stops the whole description with an Exception.
    if (!component->WritePropertyResources(writer))
        throw Exception("Cannot write the blocks of " + component->Name().Str());
    for (int i = 0; i < writer.BlockCount(); ++i) {
        const TResourceWriter::TBlock& block = writer.Blocks(i);
        object.Blocks.push_back({ block.Name.Str(), writer.BlockData(block), 0 });
    }
    // The properties kept as blocks follow the component's own blocks, in table order.
    for (const TPublishedClass* entry : chain)
        for (const TPublishedProperty& property : entry->Properties) {
            if (property.Kind != TPublishedProperty::pkBlock)
                continue;
            std::string data;
            if (property.GetBlock(component, data))
                object.Blocks.push_back({ property.Name.Str(), std::move(data), 0 });
        }
}

// Keyed by the class name in upper case; the value is the file name used in messages and the
// definition text.
std::map<std::string, std::pair<std::string, std::string>>& FormDefinitions()
{
    static std::map<std::string, std::pair<std::string, std::string>> definitions;
    return definitions;
}

std::string UpperKey(std::string_view text)
{
    std::string key(text);
    for (char& c : key)
        c = UpCase(c);
    return key;
}

} // namespace

// The first registration of a type wins and later ones are ignored. The base is linked only if its
// type is registered already, so a base must be registered before its descendants or the chain
// stops short.
void RegisterPublishedClass(TPublishedClass publishedClass, const std::type_info& base)
{
    TPublishedRegistry& registry = PublishedRegistry();
    if (registry.ByType.count(std::type_index(*publishedClass.Type)))
        return;
    auto baseEntry = registry.ByType.find(std::type_index(base));
    publishedClass.Base = baseEntry == registry.ByType.end() ? nullptr : baseEntry->second;
    auto entry = std::make_unique<TPublishedClass>(std::move(publishedClass));
    registry.ByType[std::type_index(*entry->Type)] = entry.get();
    registry.Classes.push_back(std::move(entry));
}

const TPublishedClass* FindPublishedClass(const TComponent* component)
{
    TPublishedRegistry& registry = PublishedRegistry();
    // The exact dynamic type wins; otherwise the most derived accepting table, as counted by
    // ChainLength, is used, the first registered on ties; null when none accepts.
    auto exact = registry.ByType.find(std::type_index(typeid(*component)));
    if (exact != registry.ByType.end())
        return exact->second;
    const TPublishedClass* best = nullptr;
    int bestLength = 0;
    for (const auto& entry : registry.Classes) {
        if (!entry->Accepts(component))
            continue;
        int length = ChainLength(entry.get());
        if (length > bestLength) {
            best = entry.get();
            bestLength = length;
        }
    }
    return best;
}

const TPublishedProperty* FindPublishedProperty(const TPublishedClass& publishedClass, std::string_view name)
{
    // The class's own table is searched before its bases, so a descendant's entry hides a base's
    // of the same name, compared without regard to case.
    for (const TPublishedClass* entry = &publishedClass; entry; entry = entry->Base)
        for (const TPublishedProperty& property : entry->Properties)
            if (SameText(property.Name.View(), name))
                return &property;
    return nullptr;
}

void RegisterPublishedMethodBinder(bool (*accepts)(const TComponent*), std::string_view name, std::any binder)
{
    // The same predicate and name, in any case, registered again is ignored: the first binder
    // stays.
    for (const TPublishedMethod& method : PublishedMethods())
        if (method.Accepts == accepts && SameText(method.Name, name))
            return;
    PublishedMethods().push_back({ accepts, std::string(name), std::move(binder) });
}

BoundedString BoundMethodName(const TComponent* component, std::string_view eventName)
{
    return BoundedString(BindingNotes().Find(component, eventName));
}

void SetDefinitionNote(TComponent* component, std::string_view name, std::string_view value)
{
    // Notes share the store of event bindings, so a note named like an event is written back as
    // that event's handler.
    BindingNotes().Record(component, name, value);
}

std::string DefinitionNote(const TComponent* component, std::string_view name)
{
    return BindingNotes().Find(component, name);
}

namespace published {

std::int32_t ToInteger(const TDefinitionValue& value)
{
    if (value.Kind != TDefinitionValue::vkInteger)
        throw EPropertyValueError("expected an integer");
    // The parser allows magnitudes up to 4294967295, so a value such as $FFFFFFFF (4294967295) is
    // rejected here as out of range.
    if (value.Integer < std::numeric_limits<std::int32_t>::min() || value.Integer > std::numeric_limits<std::int32_t>::max())
        throw EPropertyValueError("integer out of range");
    return static_cast<std::int32_t>(value.Integer);
}

bool ToBoolean(const TDefinitionValue& value)
{
    if (value.Kind != TDefinitionValue::vkBoolean)
        throw EPropertyValueError("expected True or False");
    return value.Boolean;
}

BoundedString ToString(const TDefinitionValue& value)
{
    if (value.Kind != TDefinitionValue::vkString)
        throw EPropertyValueError("expected a string");
    return BoundedString(std::string_view(value.Text));
}

const std::string& ToIdent(const TDefinitionValue& value)
{
    if (value.Kind != TDefinitionValue::vkIdent)
        throw EPropertyValueError("expected a name");
    return value.Text;
}

void SetEnum(const TEnumNames& names, const TDefinitionValue& value, int& result)
{
    const std::string& ident = ToIdent(value);
    for (const auto& [name, number] : names)
        if (SameText(name, ident)) {
            result = number;
            return;
        }
    throw EPropertyValueError("unknown value");
}

TDefinitionValue GetEnum(const TEnumNames& names, int value)
{
    // The first name with the number is written; with none, the plain integer is written instead.
    for (const auto& [name, number] : names)
        if (number == value)
            return TDefinitionValue::MakeIdent(name);
    return TDefinitionValue::MakeInteger(value);
}

void SetFlags(const TEnumNames& names, const TDefinitionValue& value, unsigned& result)
{
    if (value.Kind != TDefinitionValue::vkSet)
        throw EPropertyValueError("expected a set");
    // The result starts at 0, so "[]" gives 0, and each name's value is ORed in; an unknown name
    // throws.
    result = 0;
    for (const std::string& item : value.Items) {
        TDefinitionValue ident = TDefinitionValue::MakeIdent(item);
        int flag = 0;
        SetEnum(names, ident, flag);
        result |= static_cast<unsigned>(flag);
    }
}

TDefinitionValue GetFlags(const TEnumNames& names, unsigned value)
{
    std::vector<std::string> items;
    // A name is listed when all its bits are set and zero values never are; with a=1, b=2, ab=3
    // the value 3 gives [a, b, ab], which reads back as 3.
    for (const auto& [name, flag] : names)
        if (flag != 0 && (value & static_cast<unsigned>(flag)) == static_cast<unsigned>(flag))
            items.emplace_back(name);
    return TDefinitionValue::MakeSet(std::move(items));
}


void SetStrings(TStrings& strings, const TDefinitionValue& value)
{
    if (value.Kind != TDefinitionValue::vkList)
        throw EPropertyValueError("expected a list of strings");
    strings.BeginUpdate();
    strings.Clear();
    for (const std::string& item : value.Items)
        strings.Add(std::string_view(item));
    strings.EndUpdate();
}

TDefinitionValue GetStrings(const TStrings& strings)
{
    std::vector<std::string> items;
    for (int i = 0; i < strings.Count(); ++i)
        items.push_back(strings.Strings(i));
    return TDefinitionValue::MakeList(std::move(items));
}

} // namespace published

void ReadFormDefinition(TComponent* root, const TDefinitionObject& definition, std::string_view fileName)
{
    TReader(root, fileName).Read(definition);
}

void ReadFormDefinitionText(TComponent* root, std::string_view text, std::string_view fileName)
{
    // The file name names the text in the messages of both the parse and the read.
    auto definition = ParseFormDefinition(text, fileName);
    ReadFormDefinition(root, *definition, fileName);
}

std::unique_ptr<TDefinitionObject> DescribeFormDefinition(TComponent* root)
{
    auto object = std::make_unique<TDefinitionObject>();
    object->Name = root->Name().Str();
    object->ClassName = root->ClassName().Str();
    DescribeProperties(root, *object, root);
    std::map<const TComponent*, TDefinitionObject*> objects;
    objects[root] = object.get();
    // Owned components in creation order; a control goes into the object of its
    // parent when that parent is one of them, so that reading builds the same tree.
    for (int i = 0; i < root->ComponentCount(); ++i) {
        // Only components the root owns are written; a component whose parent comes later in the
        // list, or is not among them, goes under the root object.
        TComponent* component = root->Components(i);
        auto child = std::make_unique<TDefinitionObject>();
        child->Name = component->Name().Str();
        child->ClassName = component->ClassName().Str();
        DescribeProperties(component, *child, root);
        TDefinitionObject* container = object.get();
        if (TComponent* parentComponent = component->GetParentComponent()) {
            auto parent = objects.find(parentComponent);
            if (parent != objects.end())
                container = parent->second;
        }
        // Recorded before later components are visited, so those whose parent it is can find its
        // object.
        objects[component] = child.get();
        container->Children.push_back(std::move(child));
    }
    return object;
}

std::string WriteFormDefinition(TComponent* root) { return FormatFormDefinition(*DescribeFormDefinition(root)); }

void RegisterFormDefinition(std::string_view className, std::string_view fileName, std::string_view text)
{
    // A later registration of the same class name, in any case, replaces the earlier one.
    FormDefinitions()[UpperKey(className)] = { std::string(fileName), std::string(text) };
}

bool InitInheritedComponent(TComponent* root)
{
    auto it = FormDefinitions().find(UpperKey(root->ClassName().View()));
    if (it == FormDefinitions().end())
        return false;
    // Parse and read errors propagate as EFormDefinitionError; false means only that no text is
    // registered for the class.
    ReadFormDefinitionText(root, it->second.second, it->second.first);
    return true;
}

const TEmbeddedDefinition* FindEmbeddedDefinition(std::string_view fileName)
{
    // The scan stops at the entry whose FileName is null; names compare exactly, case included.
    for (const TEmbeddedDefinition* entry = GEmbeddedDefinitions; entry->FileName; ++entry)
        if (fileName == entry->FileName)
            return entry;
    return nullptr;
}
