#include "support/xvfb_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "support/patience.h"

namespace tallowmere::testing {

bool acceptsClients(const std::string& display);  // below, with Xlib

XvfbDisplay::XvfbDisplay(int width, int height) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        failure_ = "no pipe for Xvfb's display number";
        return;
    }
    std::vector<std::string> words{"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0",
                                   std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp",
                                   // Without it the server resets whenever its last client leaves (our
                                   // readiness probe, or a program quitting as it starts itself anew),
                                   // and a client connecting meanwhile is turned away.
                                   "-noreset"};
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
        // The server ends with the test's process however that ends: a test
        // process may end without its exit handlers (or crash), and a server
        // left behind would hold the test runner's output pipe open. (Tied to
        // the thread that starts it: the tests start it on their main thread.)
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) ::_exit(127);
        ::close(pipeFds[0]);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) ::dup2(null, STDOUT_FILENO);
        ::execvp("Xvfb", argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    if (pid_ < 0) {
        ::close(pipeFds[0]);
        failure_ = "Xvfb could not be started: no process for it";
        return;
    }
    // Xvfb writes its display number once it accepts clients.
    std::string number;
    bool ended = false;
    const auto deadline = std::chrono::steady_clock::now() + patience();
    while (number.empty() || number.back() != '\n') {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        pollfd entry{pipeFds[0], POLLIN, 0};
        if (left <= 0 || ::poll(&entry, 1, static_cast<int>(left)) <= 0) break;
        char buffer[16];
        const ssize_t read = ::read(pipeFds[0], buffer, sizeof buffer);
        // Closed unwritten: the server is gone.
        ended = read == 0;
        if (read <= 0) break;
        number.append(buffer, static_cast<std::size_t>(read));
    }
    ::close(pipeFds[0]);
    if (number.empty() || number.back() != '\n') {
        int status = 0;
        if (ended && ::waitpid(pid_, &status, 0) == pid_) pid_ = -1;
        failure_ = ended && WIFEXITED(status) && WEXITSTATUS(status) == 127
                       ? "Xvfb could not be started (is the xvfb package installed? scripts/install-deps installs it)"
                       : "Xvfb started but did not say which display it serves";
        return;
    }
    number.pop_back();
    name_ = ":" + number;
    // On a busy machine a client can still be turned away just after the
    // number is written; the program under test must find the server ready.
    while (!acceptsClients(name_)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            failure_ = "Xvfb on " + name_ + " does not accept clients";
            return;
        }
        ::poll(nullptr, 0, 20);
    }
}

XvfbDisplay::~XvfbDisplay() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
}

std::string commandOutput(const std::string& command) {
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, read);
        ::pclose(pipe);
    }
    return output;
}

}  // namespace tallowmere::testing

// Xlib last: its macros (None, Status, Bool) would clash with what comes before.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tallowmere::testing {

bool acceptsClients(const std::string& display) {
    Display* connection = XOpenDisplay(display.c_str());
    if (!connection) return false;
    XCloseDisplay(connection);
    return true;
}

std::optional<std::array<int, 3>> windowPixel(const std::string& display, unsigned long window, int x, int y) {
    Display* connection = XOpenDisplay(display.c_str());
    if (!connection) return std::nullopt;
    // A window that is not viewable answers with an error, not a picture.
    auto previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XImage* image = XGetImage(connection, window, x, y, 1, 1, AllPlanes, ZPixmap);
    std::optional<std::array<int, 3>> rgb;
    if (image) {
        const unsigned long pixel = XGetPixel(image, 0, 0);
        rgb = std::array<int, 3>{static_cast<int>((pixel & image->red_mask) >> 16),
                                 static_cast<int>((pixel & image->green_mask) >> 8),
                                 static_cast<int>(pixel & image->blue_mask)};
        XDestroyImage(image);
    }
    XSync(connection, False);
    XSetErrorHandler(previous);
    XCloseDisplay(connection);
    return rgb;
}

}  // namespace tallowmere::testing
