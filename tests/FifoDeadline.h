#pragma once

// A deadline for code that might open a FIFO and wait for a writer that never comes:
// when the time is up and the code is still at it, the FIFO's other end is opened, so
// that the waiting open returns and the test ends whatever the code under test does.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

class TFifoDeadline {
public:
    TFifoDeadline(std::filesystem::path fifo, std::chrono::seconds limit)
        : FThread([this, fifo = std::move(fifo), limit] {
            std::unique_lock lock(FMutex);
            if (FDone.wait_for(lock, limit, [this] { return FFinished; }))
                return;
            FExpired = true;
            // A try that finds no reader fails at once; one that finds the waiting reader
            // lets its open return, and the closed end then reads as empty. Every later
            // open of the FIFO is let through too, until the test is done.
            while (!FFinished) {
                int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
                FDone.wait_for(lock, std::chrono::milliseconds(10), [this] { return FFinished; });
            }
        })
    {
    }
    ~TFifoDeadline() { Finish(); }
    TFifoDeadline(const TFifoDeadline&) = delete;
    TFifoDeadline& operator=(const TFifoDeadline&) = delete;

    // Ends the watch; True when the deadline had to let a waiting open through.
    bool Finish()
    {
        {
            std::lock_guard lock(FMutex);
            FFinished = true;
        }
        FDone.notify_all();
        if (FThread.joinable())
            FThread.join();
        return FExpired;
    }

private:
    std::mutex FMutex;
    std::condition_variable FDone;
    bool FFinished = false;
    bool FExpired = false;
    std::thread FThread;
};
