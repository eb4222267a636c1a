#pragma once

// Starting the helper programs (tests/helpers) from a test: they are built next to the
// test programs, and each runs through the shell so that a test can set its environment.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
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

// A child that runs alongside the test, its standard input and output connected to the
// test: Start waits for its first output line (a helper's "ready" or "held"), WaitFor
// for a line it names, Tell sends it a line, Finish ends its input and waits for its
// end. Ending the input is what lets a helper that waits for a line go, so a test that
// stops early leaves no helper behind; a child still running when the object goes is
// sent SIGTERM, which also ends a program or a display server that reads no input.
// Every wait for the child has a generous guard, so a hung child fails the test instead
// of hanging it.
class TBackgroundChild {
public:
    TBackgroundChild() = default;
    TBackgroundChild(const TBackgroundChild&) = delete;
    TBackgroundChild& operator=(const TBackgroundChild&) = delete;
    ~TBackgroundChild()
    {
        CloseInput();
        Kill(SIGTERM);
        Finish();
    }

    // Starts Command through the shell; False when it could not be started. A command
    // that begins with "exec" replaces the shell, so that Kill reaches the command itself.
    bool Spawn(const std::string& command)
    {
        int input[2];
        int output[2];
        // The test's own end of the input is a socket, so that telling a child that has
        // already ended fails instead of raising SIGPIPE in the test.
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input) != 0)
            return false;
        if (::pipe2(output, O_CLOEXEC) != 0) {
            ::close(input[0]);
            ::close(input[1]);
            return false;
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
            return false;
        }
        return true;
    }

    // Starts Command as Spawn does and answers its first output line.
    std::string Start(const std::string& command) { return Spawn(command) ? ReadLine() : std::string(); }

    // The next output line without its end; empty once the output has ended, or when
    // no line came before the guard passed.
    std::string ReadLine()
    {
        std::string line;
        NextLine(std::chrono::steady_clock::now() + GuardTime, line);
        return line;
    }

    // Reads lines until one equals Wanted; False when the output ends first, or no such
    // line came before the guard passed.
    bool WaitFor(const std::string& wanted)
    {
        const auto deadline = std::chrono::steady_clock::now() + GuardTime;
        for (std::string line; NextLine(deadline, line);)
            if (line == wanted)
                return true;
        return false;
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

    // Ends the child's input, reads what it still writes (into Rest when given) and
    // waits for its end. Answers its exit code; -1 when it ended by a signal or no
    // child was started.
    int Finish(std::string* rest = nullptr)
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
        // A child may close its output and still run; it is given what is left of the
        // guard to end.
        if (!Ended(deadline))
            Kill();
        int status = 0;
        while (::waitpid(FPid, &status, 0) < 0 && errno == EINTR) { }
        FPid = -1;
        if (rest)
            *rest = FBuffer;
        FBuffer.clear();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    static constexpr std::chrono::seconds GuardTime { 120 };

    // Takes the next line out of the buffer, reading more as needed; False once the
    // output has ended with nothing left, or the deadline passed first.
    bool NextLine(std::chrono::steady_clock::time_point deadline, std::string& line)
    {
        for (;;) {
            std::size_t end = FBuffer.find('\n');
            if (end != std::string::npos) {
                line = FBuffer.substr(0, end);
                FBuffer.erase(0, end + 1);
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                return true;
            }
            if (FOutput < 0) {
                line = std::exchange(FBuffer, std::string());
                return !line.empty();
            }
            if (!ReadMore(deadline)) {
                line.clear();
                return false;
            }
        }
    }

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

    // True once the child has ended (not yet waited for), or when the system cannot
    // tell without waiting; False when the deadline passed first.
    bool Ended(std::chrono::steady_clock::time_point deadline) const
    {
        int process = static_cast<int>(::syscall(SYS_pidfd_open, FPid, 0));
        if (process < 0)
            return true;
        int count;
        do {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd ended { process, POLLIN, 0 };
            count = ::poll(&ended, 1, static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
        } while (count < 0 && errno == EINTR);
        ::close(process);
        return count != 0;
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

// Runs Command (a shell command line) to its end, with no input, and collects its
// standard output; a command still running at the guard is killed and answers -1.
inline TChildResult RunChild(const std::string& command)
{
    TChildResult result;
    TBackgroundChild child;
    if (child.Spawn(command))
        result.ExitCode = child.Finish(&result.Output);
    return result;
}

// Whether the shell finds a command of that name.
inline bool HaveCommand(const std::string& name)
{
    return RunChild("command -v " + name + " >/dev/null 2>&1").ExitCode == 0;
}

// The built program, one folder above the test programs.
inline std::filesystem::path ProgramPath() { return HelperDir().parent_path() / "brelvanite"; }

// Runs SQL on the profile as another program would (profile_tool sql) and answers the
// rows of its last statement, one a line, their columns joined by "|".
inline std::string ProfileSql(const std::filesystem::path& profile, const std::string& sql)
{
    return RunChild(ShellCommand({ (HelperDir() / "profile_tool").string(), "sql", profile.string(), sql })).Output;
}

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
