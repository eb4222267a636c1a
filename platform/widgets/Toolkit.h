#pragma once

// Brings up the window toolkit (the toolkit's own application object, not the
// platform's TApplication) for as long as the object lives. Tests and benchmarks hold
// one in their entry point; Qt's "offscreen" platform is chosen when no display is set.
class ToolkitScope {
public:
    ToolkitScope(int& argc, char** argv);
    ~ToolkitScope();
    ToolkitScope(const ToolkitScope&) = delete;
    ToolkitScope& operator=(const ToolkitScope&) = delete;

private:
    // Only the scope that brought the toolkit up takes it down again.
    bool FOwnsToolkit = false;
};

bool ToolkitReady();
