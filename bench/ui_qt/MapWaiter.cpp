// Starts a program and waits, on the X server of DISPLAY, for the first top-level
// window that the program's process maps; then, once it has stood idle for a while,
// reads the process's memory and ends it.
//   octets_ui_qt_map_waiter IDLE_MS PROGRAM [ARGUMENTS...]
// Prints "STARTUP_MS RSS_KIB PSS_KIB": milliseconds from the exec to the map, and the
// process's resident and proportional set sizes after IDLE_MS milliseconds idle.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// The process id a window's client has set on it (_NET_WM_PID), or 0.
pid_t WindowPid(Display* display, Window window)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    pid_t pid = 0;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data)
                == Success
        && data != nullptr && format == 32 && count == 1)
        pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
    if (data != nullptr)
        XFree(data);
    return pid;
}

// Whether `window` or a window inside it (where a window manager has framed the
// program's window) belongs to `pid`.
bool HoldsWindowOf(Display* display, Window window, pid_t pid, int depth = 0)
{
    if (WindowPid(display, window) == pid)
        return true;
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (depth > 2 || XQueryTree(display, window, &root, &parent, &children, &count) == 0)
        return false;
    bool found = false;
    for (unsigned int i = 0; i < count && !found; ++i)
        found = HoldsWindowOf(display, children[i], pid, depth + 1);
    if (children != nullptr)
        XFree(children);
    return found;
}

// A line "Name: value kB" of a /proc file, or -1.
long ProcKiB(pid_t pid, const char* file, const std::string& name)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    const std::string key = name + ":";
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, key.size(), key) == 0)
            return std::atol(line.c_str() + key.size());
    }
    return -1;
}

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "octets_ui_qt_map_waiter: %s\n", what);
    std::exit(2);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3)
        Fail("usage: octets_ui_qt_map_waiter IDLE_MS PROGRAM [ARGUMENTS...]");
    const int idleMs = std::atoi(argv[1]);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        Fail("cannot open the display");
    // Every top-level window's map, or its frame's, is reported to the root window's
    // substructure; a window manager maps the frame once the window inside it is mapped.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const auto start = Clock::now();
    const pid_t child = fork();
    if (child < 0)
        Fail("cannot fork");
    if (child == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }

    const auto deadline = start + std::chrono::seconds(30);
    double startupMs = -1;
    while (startupMs < 0) {
        while (XPending(display) == 0) {
            if (Clock::now() > deadline || waitpid(child, nullptr, WNOHANG) != 0) {
                kill(child, SIGKILL);
                Fail("no window of the program was mapped");
            }
            pollfd connection{ConnectionNumber(display), POLLIN, 0};
            poll(&connection, 1, 10);
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify && HoldsWindowOf(display, event.xmap.window, child))
            startupMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }

    usleep(static_cast<useconds_t>(idleMs) * 1000);
    const long rss = ProcKiB(child, "status", "VmRSS");
    const long pss = ProcKiB(child, "smaps_rollup", "Pss");
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    std::printf("%.1f %ld %ld\n", startupMs, rss, pss);
    return 0;
}
