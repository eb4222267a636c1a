/* Start-up timer: runs a program on the current X display and reports how long it took
   to map its first top-level window and to report its first paint (the line
   "first-paint" on its standard output, see BRELVANITE_REPORT_FIRST_PAINT), each with
   the program's peak resident memory at that moment. The program is then stopped.

   Usage: startup_timer TIMEOUT_MS PROGRAM [ARGUMENTS...]
   Prints: "<map ms> <map peak KiB> <paint ms> <paint peak KiB>", or "failed <why>".
   With STARTUP_STOP_AT_MAP set (not empty) it stops the program at the map and prints -1 for the
   paint. The program is stopped with SIGTERM, so a profiler around it can write its
   results. */
#define _GNU_SOURCE
#include <X11/Xlib.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double NowMs(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/* VmHWM: the most resident memory the process has had so far. */
static long PeakKiB(pid_t pid)
{
    char name[64], line[256];
    long value = -1;
    snprintf(name, sizeof name, "/proc/%d/status", (int)pid);
    FILE* file = fopen(name, "r");
    if (!file)
        return -1;
    while (fgets(line, sizeof line, file))
        if (strncmp(line, "VmHWM:", 6) == 0)
            value = atol(line + 6);
    fclose(file);
    return value;
}

static void Stop(pid_t pid)
{
    kill(pid, SIGTERM);
    waitpid(pid, NULL, 0);
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: %s TIMEOUT_MS PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    int limit = atoi(argv[1]);
    const char* stopAt = getenv("STARTUP_STOP_AT_MAP");
    int stopAtMap = stopAt && *stopAt;
    /* A busy server may refuse a connection for a moment. */
    Display* display = NULL;
    for (int attempt = 0; attempt < 20 && !display; ++attempt) {
        display = XOpenDisplay(NULL);
        if (!display)
            usleep(100000);
    }
    if (!display) {
        puts("failed no-display");
        return 2;
    }
    /* Listening on the root window before the start, so no map can be missed. */
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    int output[2];
    if (pipe(output) != 0)
        return 2;

    double start = NowMs();
    pid_t pid = fork();
    if (pid == 0) {
        close(output[0]);
        dup2(output[1], 1);
        int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0)
            dup2(quiet, 2);
        setenv("BRELVANITE_REPORT_FIRST_PAINT", "1", 1);
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    close(output[1]);

    double mapMs = -1, paintMs = -1;
    long mapKiB = -1, paintKiB = -1;
    char text[4096];
    size_t used = 0;
    while (mapMs < 0 || (paintMs < 0 && !stopAtMap)) {
        while (mapMs < 0 && XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect) {
                mapMs = NowMs() - start;
                mapKiB = PeakKiB(pid);
            }
        }
        if (mapMs >= 0 && (paintMs >= 0 || stopAtMap))
            break;
        int left = (int)(limit - (NowMs() - start));
        if (left <= 0) {
            puts("failed timeout");
            Stop(pid);
            return 1;
        }
        struct pollfd waits[2] = { { ConnectionNumber(display), POLLIN, 0 }, { output[0], POLLIN, 0 } };
        poll(waits, 2, left < 50 ? left : 50);
        if (paintMs < 0 && (waits[1].revents & (POLLIN | POLLHUP))) {
            ssize_t got = read(output[0], text + used, sizeof text - 1 - used);
            if (got <= 0) {
                puts("failed exited");
                Stop(pid);
                return 1;
            }
            used += (size_t)got;
            text[used] = '\0';
            if (strstr(text, "first-paint")) {
                paintMs = NowMs() - start;
                paintKiB = PeakKiB(pid);
            } else if (used > sizeof text / 2) {
                /* Only the line matters; keep the tail in case it is split. */
                memmove(text, text + used - 16, 16);
                used = 16;
            }
        }
    }
    printf("%.1f %ld %.1f %ld\n", mapMs, mapKiB, paintMs, paintKiB);
    Stop(pid);
    return 0;
}
