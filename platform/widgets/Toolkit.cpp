#include "platform/widgets/Toolkit.h"

#include "platform/widgets/ToolkitEntryPrivate.h"

#include <QApplication>

#include <dlfcn.h>
#include <locale.h>

#include <cstdlib>
#include <string>
#include <system_error>
#include <thread>

namespace {
// Owned by the outermost scope only; nested scopes leave it alone.
QApplication* ownedToolkit = nullptr;

// What the toolkit is told of the command line: the program's name and nothing else.
// The toolkit takes options of its own from it (-display, -platform, -reverse, -style
// and more), and the program reads no arguments, so none may change it. The toolkit
// keeps the references for its whole life.
std::string toolkitProgramName;
char* toolkitArgv[] = { nullptr, nullptr };
int toolkitArgc = 1;

// Reading the system's font configuration is the longest single step of start-up, and
// the toolkit takes it at the first text it lays out. A helper thread reads it while
// the toolkit connects to the display; the toolkit then finds it read. The library is
// the toolkit's own, already loaded; without it there is nothing to read ahead.
//
// Meanwhile the toolkit sets the process's locale, so the thread reads under a C locale
// of its own and never looks at the global one being replaced. The configuration's
// numbers are written with a period whatever the user's locale, and its languages come
// from the environment, so the C locale reads it alike.
void ReadFontConfiguration(int (*fcInit)())
{
    locale_t own = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    if (!own)
        return;
    ::uselocale(own);
    fcInit();
    ::uselocale(LC_GLOBAL_LOCALE);
    ::freelocale(own);
}

std::thread ReadFontConfigurationAhead()
{
    using TFcInit = int (*)();
    auto fcInit = reinterpret_cast<TFcInit>(::dlsym(RTLD_DEFAULT, "FcInit"));
    if (!fcInit)
        return {};
    try {
        return std::thread(ReadFontConfiguration, fcInit);
    } catch (const std::system_error&) {
        // No thread to be had (a limit on the user's processes, say): the toolkit reads
        // the configuration itself when it first needs it.
        return {};
    }
}
} // namespace

ToolkitScope::ToolkitScope(int argc, char** argv)
{
    // A toolkit its host brought up is used as it is; what is destroyed during an event
    // still waits for the message loop, never for the end of the event's last scope
    // inside the toolkit's own dispatch.
    if (!QApplication::instance()) {
        toolkitProgramName = argc > 0 && argv[0] ? argv[0] : "";
        toolkitArgv[0] = toolkitProgramName.data();
        toolkitArgc = 1;
        std::thread fontConfiguration = ReadFontConfigurationAhead();
        ownedToolkit = new QApplication(toolkitArgc, toolkitArgv);
        // Joined before any text is laid out: two threads finding no configuration yet
        // would each read it.
        if (fontConfiguration.joinable())
            fontConfiguration.join();
        FOwnsToolkit = true;
    }
    FSchedules = ScheduleTakenOutOnMessageLoop();
}

ToolkitScope::~ToolkitScope()
{
    // What was destroyed in the last events goes while the toolkit is still there.
    if (FSchedules)
        StopSchedulingTakenOut();
    if (FOwnsToolkit && ownedToolkit && QApplication::instance() == ownedToolkit) {
        delete ownedToolkit;
        ownedToolkit = nullptr;
    }
}

bool ToolkitReady() { return QApplication::instance() != nullptr; }
