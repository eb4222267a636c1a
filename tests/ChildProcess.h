#pragma once

// Starting the helper programs (tests/helpers) from a test: they are built next to the
// test programs, and each runs through the shell so that a test can set its environment.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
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

// A child that runs alongside the test, its standard input and output connected to the
// test: Start waits for its first output line (a helper's "ready" or "held"), Tell
// sends it a line, Finish ends its input and waits for its end. Ending the input is what
// lets a helper that waits for a line go, so a test that stops early leaves no helper
// behind. Every wait for the child has a generous guard, so a hung child fails the test
// instead of hanging it.
class TBackgroundChild {
public:
    TBackgroundChild() = default;
    TBackgroundChild(const TBackgroundChild&) = delete;
    TBackgroundChild& operator=(const TBackgroundChild&) = delete;
    ~TBackgroundChild() { Finish(); }

    // Starts Command through the shell and answers its first output line. A command that
    // begins with "exec" replaces the shell, so that Kill reaches the command itself.
    std::string Start(const std::string& command)
    {
        int input[2];
        int output[2];
        // The test's own end of the input is a socket, so that telling a child that has
        // already ended fails instead of raising SIGPIPE in the test.
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input) != 0)
            return {};
        if (::pipe2(output, O_CLOEXEC) != 0) {
            ::close(input[0]);
            ::close(input[1]);
            return {};
        }
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_adddup2(&actions, input[1], 0);
        ::posix_spawn_file_actions_adddup2(&actions, output[1], 1);
        const char* argv[] = { "/bin/sh", "-c", command.c_str(), nullptr };
        int rc = ::posix_spawn(&FPid, "/bin/sh", &actions, nullptr, const_cast<char* const*>(argv), environ);
        ::posix_spawn_file_actions_destroy(&actions);
        ::close(input[1]);
        ::close(output[1]);
        FInput = input[0];
        FOutput = output[0];
        if (rc != 0) {
            FPid = -1;
            CloseInput();
            CloseOutput();
            return {};
        }
        return ReadLine();
    }

    // The next output line without its end; empty once the output has ended, or when
    // no line came before the guard passed.
    std::string ReadLine(std::chrono::seconds guard = GuardTime)
    {
        const auto deadline = std::chrono::steady_clock::now() + guard;
        for (;;) {
            std::size_t end = FBuffer.find('\n');
            if (end != std::string::npos) {
                std::string line = FBuffer.substr(0, end);
                FBuffer.erase(0, end + 1);
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                return line;
            }
            if (FOutput < 0)
                return std::exchange(FBuffer, std::string());
            if (!ReadMore(deadline))
                return {};
        }
    }

    // Sends Line to the child's input; False when the child no longer reads it.
    bool Tell(const std::string& line)
    {
        const std::string text = line + "\n";
        return FInput >= 0
            && ::send(FInput, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
    }

    void Kill(int signal = SIGKILL)
    {
        if (FPid > 0)
            ::kill(FPid, signal);
    }

    // Ends the child's input, reads what it still writes and waits for its end. Answers
    // its wait status (0 when it exited with 0), or -1 when no child was started.
    int Finish()
    {
        if (FPid <= 0)
            return -1;
        CloseInput();
        // A child that still writes when the guard has passed will not end by itself.
        const auto deadline = std::chrono::steady_clock::now() + GuardTime;
        while (FOutput >= 0)
            if (!ReadMore(deadline)) {
                Kill();
                CloseOutput();
            }
        int status = 0;
        while (::waitpid(FPid, &status, 0) < 0 && errno == EINTR) { }
        FPid = -1;
        FBuffer.clear();
        return status;
    }

private:
    static constexpr std::chrono::seconds GuardTime { 120 };

    // Adds what the child wrote next to the buffer, or closes the output at its end;
    // False when the guard passed first.
    bool ReadMore(std::chrono::steady_clock::time_point deadline)
    {
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd ready { FOutput, POLLIN, 0 };
            int count = ::poll(&ready, 1, static_cast<int>(left.count()));
            if (count < 0 && errno == EINTR)
                continue;
            if (count == 0)
                return false;
            char chunk[4096];
            ssize_t got = count < 0 ? -1 : ::read(FOutput, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                CloseOutput();
            else
                FBuffer.append(chunk, static_cast<std::size_t>(got));
            return true;
        }
    }

    void CloseInput()
    {
        if (FInput >= 0)
            ::close(FInput);
        FInput = -1;
    }

    void CloseOutput()
    {
        if (FOutput >= 0)
            ::close(FOutput);
        FOutput = -1;
    }

    pid_t FPid = -1;
    int FInput = -1;
    int FOutput = -1;
    std::string FBuffer;
};

// Another process holding the profile's lock (profile_tool hold) until it is told to let
// go: the lock lasts exactly as long as the test needs it, however busy the machine.
class TProfileLockHolder {
public:
    // Answers the holder's first line: "held" once it holds the lock of Profile.
    std::string Hold(const std::filesystem::path& profile)
    {
        return FChild.Start(ShellCommand({ (HelperDir() / "profile_tool").string(), "hold", profile.string() }));
    }

    // Tells the holder to let go and waits for its end; True when it ended well.
    bool Release()
    {
        FChild.Tell("release");
        return FChild.Finish() == 0;
    }

private:
    TBackgroundChild FChild;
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
