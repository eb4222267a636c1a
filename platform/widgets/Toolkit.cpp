#include "platform/widgets/Toolkit.h"

#include <QApplication>

#include <cstdlib>

namespace {
// Owned by the outermost scope only; nested scopes leave it alone.
QApplication* ownedToolkit = nullptr;
}

ToolkitScope::ToolkitScope(int& argc, char** argv)
{
    if (QApplication::instance())
        return;
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ownedToolkit = new QApplication(argc, argv);
    FOwnsToolkit = true;
}

ToolkitScope::~ToolkitScope()
{
    if (FOwnsToolkit && ownedToolkit && QApplication::instance() == ownedToolkit) {
        delete ownedToolkit;
        ownedToolkit = nullptr;
    }
}

bool ToolkitReady() { return QApplication::instance() != nullptr; }
