// Starts the program as MainProgram does, up to the created main window, and prints
// the screen's size and the window's place instead of running it:
//   screen <width> <height>
//   window <left> <bottom> <width> <height>
#include "app/MainFormUnit.h"
#include "app/MainProgram.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/RunTime.h"

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    return RunMainBlock(argc, argv, [] {
        RegisterProgramResources();
        RegisterMainFormDefinition();
        InitializeUnits();
        auto application = std::make_unique<TApplication>();
        application->CreateForm(MainForm);
        std::printf("screen %d %d\n", Screen().Width(), Screen().Height());
        std::printf("window %d %d %d %d\n", MainForm->Left(), MainForm->Bottom(), MainForm->Width(), MainForm->Height());
        application.reset();
        MainForm = nullptr;
    });
}
