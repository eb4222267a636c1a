#pragma once

// Starting the helper programs (tests/helpers) from a test: they are built next to the
// test programs, and each runs through the shell so that a test can set its environment.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// The folder of the running test program, where the helper programs are built.
inline std::filesystem::path HelperDir()
{
    return std::filesystem::canonical("/proc/self/exe").parent_path();
}

// Wraps a word in single quotes for the shell.
inline std::string ShellQuote(const std::string& word)
{
    std::string quoted = "'";
    for (char ch : word) {
        if (ch == '\'')
            quoted += "'\\''";
        else
            quoted += ch;
    }
    return quoted + "'";
}

inline std::string ShellCommand(const std::vector<std::string>& words)
{
    std::string command;
    for (const std::string& word : words) {
        if (!command.empty())
            command += ' ';
        command += ShellQuote(word);
    }
    return command;
}

struct TChildResult {
    int ExitCode = -1;
    std::string Output;
};

// Runs Command (a shell command line) to its end and collects its standard output.
inline TChildResult RunChild(const std::string& command)
{
    TChildResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    std::size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.Output.append(buffer, count);
    int status = ::pclose(pipe);
    result.ExitCode = (status >= 0 && (status & 0x7F) == 0) ? ((status >> 8) & 0xFF) : -1;
    return result;
}

// Whether the shell finds a command of that name.
inline bool HaveCommand(const std::string& name)
{
    return RunChild("command -v " + name + " >/dev/null 2>&1").ExitCode == 0;
}

// The built program, one folder above the test programs.
inline std::filesystem::path ProgramPath() { return HelperDir().parent_path() / "brelvanite"; }

// A child that runs alongside the test: Start waits for its first output line (a
// helper's "ready" signal), Finish waits for its end.
class TBackgroundChild {
public:
    TBackgroundChild() = default;
    TBackgroundChild(const TBackgroundChild&) = delete;
    TBackgroundChild& operator=(const TBackgroundChild&) = delete;
    ~TBackgroundChild() { Finish(); }

    std::string Start(const std::string& command)
    {
        FPipe = ::popen(command.c_str(), "r");
        if (!FPipe)
            return {};
        char line[1024];
        if (!std::fgets(line, sizeof line, FPipe))
            return {};
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        return text;
    }

    int Finish()
    {
        if (!FPipe)
            return -1;
        char buffer[1024];
        while (std::fread(buffer, 1, sizeof buffer, FPipe) > 0) { }
        int status = ::pclose(FPipe);
        FPipe = nullptr;
        return status;
    }

private:
    FILE* FPipe = nullptr;
};

// A process started through the shell whose output is read line by line. The shell
// writes its process id first; a command that starts with "exec" replaces the shell,
// so that id is the command's.
class TLineChild {
public:
    TLineChild() = default;
    TLineChild(const TLineChild&) = delete;
    TLineChild& operator=(const TLineChild&) = delete;
    ~TLineChild() { Stop(); }

    bool Start(const std::string& command)
    {
        FPipe = ::popen(("echo $$; " + command).c_str(), "r");
        FPid = ReadLine();
        return FPipe && !FPid.empty();
    }

    // The next line, without its end; empty at the end of the output.
    std::string ReadLine()
    {
        if (!FPipe)
            return {};
        char line[1024];
        if (!std::fgets(line, sizeof line, FPipe))
            return {};
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        return text;
    }

    // Reads lines until one equals Line; False when the output ends first.
    bool WaitFor(const std::string& wanted)
    {
        for (std::string line = ReadLine(); FPipe; line = ReadLine()) {
            if (line == wanted)
                return true;
            if (line.empty() && std::feof(FPipe))
                return false;
        }
        return false;
    }

    void Stop()
    {
        if (!FPipe)
            return;
        if (!FPid.empty())
            RunChild("kill " + FPid + " 2>/dev/null");
        ::pclose(FPipe);
        FPipe = nullptr;
    }

    // Waits for the end and answers the rest of the output.
    std::string Finish()
    {
        std::string rest;
        for (std::string line = ReadLine(); FPipe && !(line.empty() && std::feof(FPipe)); line = ReadLine())
            rest += line + "\n";
        if (FPipe)
            ::pclose(FPipe);
        FPipe = nullptr;
        return rest;
    }

private:
    FILE* FPipe = nullptr;
    std::string FPid;
};
