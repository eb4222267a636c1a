#include "platform/widgets/Toolkit.h"

#include <QApplication>

#include <dlfcn.h>

#include <cstdlib>
#include <thread>

namespace {
// Owned by the outermost scope only; nested scopes leave it alone.
QApplication* ownedToolkit = nullptr;

// Reading the system's font configuration is the longest single step of start-up, and
// the toolkit takes it at the first text it lays out. A helper thread reads it while
// the toolkit connects to the display; the toolkit then finds it read. The library is
// the toolkit's own, already loaded; without it there is nothing to read ahead.
std::thread ReadFontConfigurationAhead()
{
    using TFcInit = int (*)();
    auto fcInit = reinterpret_cast<TFcInit>(::dlsym(RTLD_DEFAULT, "FcInit"));
    if (!fcInit)
        return {};
    return std::thread(fcInit);
}
} // namespace

ToolkitScope::ToolkitScope(int& argc, char** argv)
{
    if (QApplication::instance())
        return;
    std::thread fontConfiguration = ReadFontConfigurationAhead();
    ownedToolkit = new QApplication(argc, argv);
    // Joined before any text is laid out: two threads finding no configuration yet
    // would each read it.
    if (fontConfiguration.joinable())
        fontConfiguration.join();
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
