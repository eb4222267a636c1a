#pragma once

// Brings up the window toolkit (the toolkit's own application object, not the
// platform's TApplication) for as long as the object lives. Tests and benchmarks hold
// one in their entry point. The toolkit connects to the platform QT_QPA_PLATFORM names,
// else to the display the environment names; it never picks an invisible one itself.
// It is handed the program's name (argv[0]) alone: no argument reaches the toolkit.
// A toolkit that the host brought up before is used as it is. While a scope is open,
// what a handler destroys is destroyed by the toolkit's message loop once the event is
// over; the library's controls need an open scope.
class ToolkitScope {
public:
    ToolkitScope(int argc, char** argv);
    ~ToolkitScope();
    ToolkitScope(const ToolkitScope&) = delete;
    ToolkitScope& operator=(const ToolkitScope&) = delete;

private:
    // Only the scope that brought the toolkit up takes it down again.
    bool FOwnsToolkit = false;
    // Only the scope that had the message loop destroy what was taken out stops it.
    bool FSchedules = false;
};

bool ToolkitReady();
