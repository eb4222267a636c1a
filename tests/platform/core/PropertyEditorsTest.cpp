/*
 * Checks that property editors registered per class are found for an object's own class or for its
 * nearest registered base, and that EditProperty runs the editor it finds. The fixture registers
 * two editors once, before its tests run. The base TClassPropertyEditor serves as the fallback:
 * its Edit answers 1 and leaves the value alone. The test editors answer distinct codes, so each
 * test can tell which editor's Edit ran.
 */
#include "platform/core/PropertyEditors.h"

#include <gtest/gtest.h>

namespace {

class TShapeList : public TObject { };
class TRoundShapeList : public TShapeList { };
class TSquareShapeList : public TShapeList { };
class TUnrelatedList : public TObject { };

// Each editor answers its own code, so a test can tell which one ran.
class TShapeListEditor : public TClassPropertyEditor {
public:
    using TClassPropertyEditor::TClassPropertyEditor;
    std::int32_t Edit(TObject*&) override { return 10; }
};

class TRoundShapeListEditor : public TClassPropertyEditor {
public:
    using TClassPropertyEditor::TClassPropertyEditor;
    std::int32_t Edit(TObject*&) override { return 20; }
};

class PropertyEditorRegistry : public ::testing::Test {
protected:
    // This runs once, before the first PropertyEditorRegistry test, so both editors are registered
    // when each TEST_F starts; the plain TEST above does not use this fixture.
    static void SetUpTestSuite()
    {
        RegisterPropertyEditor<TShapeList, TShapeListEditor>();
        RegisterPropertyEditor<TRoundShapeList, TRoundShapeListEditor>();
    }
};

TEST(ClassPropertyEditor, BaseEditDoesNothingAndAnswersOne)
{
    // The owner is nullptr, so the test deletes the editor itself at the end.
    TClassPropertyEditor* editor = Create<TClassPropertyEditor>(nullptr);
    TShapeList list;
    TObject* value = &list;
    EXPECT_EQ(editor->Edit(value), 1);
    EXPECT_EQ(value, &list);
    delete editor;
}

TEST_F(PropertyEditorRegistry, FindsTheEditorOfTheClassOrOfItsNearestRegisteredBase)
{
    TShapeList shapes;
    TRoundShapeList round;
    TSquareShapeList square;
    TUnrelatedList unrelated;
    struct Case {
        const char* what;
        TObject* object;
        const char* editor;
    };
    // TSquareShapeList has no editor of its own, so the lookup falls to its base TShapeList;
    // TUnrelatedList and a null object have no registered class in their chain, so they get null.
    const Case cases[] = {
        { "registered class", &shapes, "TShapeListEditor" },
        { "derived class with its own editor", &round, "TRoundShapeListEditor" },
        { "derived class without one takes its base's", &square, "TShapeListEditor" },
        { "class without editor", &unrelated, nullptr },
        { "no object", nullptr, nullptr },
    };
    // The null check before reading Name keeps a lookup that wrongly returns nothing from crashing
    // the test; it is reported as a failure instead.
    for (const Case& c : cases) {
        const TComponentClass* editor = FindPropertyEditor(c.object);
        if (!c.editor)
            EXPECT_EQ(editor, nullptr) << c.what;
        else if (!editor)
            ADD_FAILURE() << c.what << ": no editor";
        else
            EXPECT_EQ(editor->Name.Str(), c.editor) << c.what;
    }
}

TEST_F(PropertyEditorRegistry, EditPropertyRunsTheFoundEditor)
{
    TRoundShapeList round;
    TUnrelatedList unrelated;
    TObject* value = &round;
    EXPECT_EQ(EditProperty(value), 20);
    value = &unrelated;
    // No editor is found for TUnrelatedList, and the test expects 1, the answer of the base
    // editor's Edit.
    EXPECT_EQ(EditProperty(value), 1);
}

} // namespace
