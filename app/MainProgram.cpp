#include "app/MainProgram.h"

#include "app/MainFormUnit.h"
#include "controls/CoolSectionsEditor.h"
#include "controls/CustomHeaderControl.h"
#include "controls/CustomMemo.h"
#include "controls/HeaderSectionsEditor.h"
#include "controls/coolbar2.h"
#include "controls/MultiColumnListBox.h"
#include "controls/SystemIconUnit.h"
#include "dialogs/MessageDialogsUnit.h"
#include "dialogs/RVKMessageForm.h"
#include "language/RVKLanguageUnit.h"
#include "platform/core/FormReader.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/PublishedProperties.h"
#include "platform/widgets/RunTime.h"
#include "resources/ProgramIconResource.h"
#include "support/DebugOutputUnit.h"
#include "support/FontAndPointerUnit.h"

#include <memory>

namespace {

// The class library's units up to its dialogs unit: their published tables.
void PlatformUnitsInitialization() { RegisterPlatformPublishedClasses(); }

// The platform's tab controls need nothing at start-up yet; their slot keeps the place
// the module order gives it.
void PlatformTabsInitialization() { }

// A control's design-time editor is a unit of its own, which needs the control and not
// the other way round; its slot follows the control's, so the editor is registered right
// after its control class, as if the control's unit did it.
const TUnitInitialization UnitTable[] = {
    { "platform", PlatformUnitsInitialization },
    { "CustomHeaderControl", CustomHeaderControlInitialization },
    { "HeaderSectionsEditor", HeaderSectionsEditorInitialization },
    { "NulTextUnit", nullptr },
    { "DebugOutputUnit", DebugOutputUnitInitialization },
    { "ProfileAndListUnit", nullptr },
    { "TextSplitUnit", nullptr },
    { "MultiColumnListBox", MultiColumnListBoxInitialization },
    { "Tabs", PlatformTabsInitialization },
    { "coolbar2", CoolBar2Initialization },
    { "CoolSectionsEditor", CoolSectionsEditorInitialization },
    { "QuotedTextUnit", nullptr },
    { "FileFindUnit", nullptr },
    { "PathUnit", nullptr },
    { "RVKLanguageUnit", RVKLanguageUnitInitialization },
    { "FontAndPointerUnit", FontAndPointerUnitInitialization },
    { "CustomMemo", CustomMemoInitialization },
    { "SystemIconUnit", SystemIconUnitInitialization },
    { "RVKMessageForm", RVKMessageFormInitialization },
    { "MessageDialogsUnit", MessageDialogsUnitInitialization },
    { "MainFormUnit", MainFormUnitInitialization },
};

} // namespace

std::span<const TUnitInitialization> UnitInitializations() { return UnitTable; }

void InitializeUnits()
{
    for (const TUnitInitialization& unit : UnitTable)
        if (unit.Initialize)
            unit.Initialize();
}

void RegisterProgramResources()
{
    // Without its icon the program still runs; the frames then show none.
    [[maybe_unused]] TImageError result = RegisterProgramIcon();
}

int MainProgram(int argc, char** argv)
{
    return RunMainBlock(argc, argv, [] {
        RegisterProgramResources();
        RegisterMainFormDefinition();
        AddAutoCreateForm(MainForm);
        InitializeUnits();
        auto application = std::make_unique<TApplication>();
        application->CreateForm(MainForm);
        application->Run();
        // The application object owns the window; the variable goes with it.
        application.reset();
        MainForm = nullptr;
    });
}
