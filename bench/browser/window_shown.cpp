// window_shown [--title-prefix TEXT] [--timeout SECONDS] -- PROGRAM [ARGS...]
// window_shown --close WINDOW
//
// Starts PROGRAM and reports, from outside the program, how long it took until a top-level
// window whose title starts with TEXT (default "Lumtrell v") was mapped on the X display.
// Once that window is mapped it prints one line to standard output:
//
//   pid=<program pid> window=<X window id> start_ns=<realtime> shown_ns=<realtime> shown_ms=<ms>
//
// (start_ns / shown_ns are CLOCK_REALTIME nanoseconds, so a script can line later events
// up with `date +%s%N`), then stays until the program ends and exits with its status.
// Exits 3, after ending nothing, when no such window appears within the time-out
// (default 60 s), and prints "timeout pid=<pid>".
//
// --close asks the window WINDOW (a decimal or 0x id) to close, as a window manager's close
// button does (WM_DELETE_WINDOW), so that the program ends the way it ends for a user.
//
// The X server tells about every window as it is created and mapped, so the time has no
// polling delay. A window manager that reparents its clients does not hide the map: each
// new top-level window is watched for its own map as well.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <set>
#include <string>

namespace {

struct Free {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, Free>;

long long NowNs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The window's title: _NET_WM_NAME when set, else WM_NAME (bytes as stored).
std::string Title(xcb_connection_t* c, xcb_window_t w, xcb_atom_t netWmName) {
    for (xcb_atom_t property : {netWmName, xcb_atom_t(XCB_ATOM_WM_NAME)}) {
        if (property == XCB_ATOM_NONE) continue;
        XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            c, xcb_get_property(c, 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr));
        if (!reply || reply->format != 8) continue;
        const int length = xcb_get_property_value_length(reply.get());
        if (length <= 0) continue;
        return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                           static_cast<std::size_t>(length));
    }
    return {};
}

bool IsMapped(xcb_connection_t* c, xcb_window_t w) {
    XcbReply<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
    return reply && reply->map_state != XCB_MAP_STATE_UNMAPPED;
}

void Usage() {
    std::fprintf(stderr,
                 "usage: window_shown [--title-prefix TEXT] [--timeout SECONDS] -- PROGRAM "
                 "[ARGS...]\n       window_shown --close WINDOW\n");
}

int CloseWindow(const char* id) {
    char* end = nullptr;
    const unsigned long window = std::strtoul(id, &end, 0);
    if (*end != '\0' || window == 0) {
        Usage();
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "window_shown: cannot open the X display\n");
        return 2;
    }
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window);
    message.type = Atom(c, "WM_PROTOCOLS");
    message.data.data32[0] = Atom(c, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    XcbReply<xcb_generic_error_t> error(
        xcb_request_check(c, xcb_send_event_checked(c, 0, message.window, XCB_EVENT_MASK_NO_EVENT,
                                                    reinterpret_cast<const char*>(&message))));
    xcb_disconnect(c);
    if (error) {
        std::fprintf(stderr, "window_shown: cannot close window %s (X error %d)\n", id,
                     static_cast<int>(error->error_code));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string prefix = "Lumtrell v";
    double timeoutSeconds = 60;
    if (argc == 3 && std::strcmp(argv[1], "--close") == 0) return CloseWindow(argv[2]);
    int first = -1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            first = i + 1;
            break;
        }
        if (std::strcmp(argv[i], "--title-prefix") == 0 && i + 1 < argc) {
            prefix = argv[++i];
        } else if (std::strcmp(argv[i], "--timeout") == 0 && i + 1 < argc) {
            timeoutSeconds = std::atof(argv[++i]);
        } else {
            Usage();
            return 2;
        }
    }
    if (first < 0 || first >= argc) {
        Usage();
        return 2;
    }

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "window_shown: cannot open the X display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t netWmName = Atom(c, "_NET_WM_NAME");
    const uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Nothing may be missed: the selection is in force before the program starts.
    XcbReply<xcb_generic_error_t> selectError(xcb_request_check(
        c, xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &rootMask)));
    if (selectError) {
        std::fprintf(stderr, "window_shown: cannot watch the root window\n");
        return 2;
    }

    const long long startRealtime = NowNs(CLOCK_REALTIME);
    const long long startMono = NowNs(CLOCK_MONOTONIC);
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("window_shown: fork");
        return 2;
    }
    if (pid == 0) {
        close(xcb_get_file_descriptor(c));
        execvp(argv[first], argv + first);
        std::perror(argv[first]);
        _exit(127);
    }

    // Windows mapped so far whose title did not match yet (it may be set after the map).
    std::set<xcb_window_t> mapped;
    xcb_window_t shown = XCB_WINDOW_NONE;
    auto consider = [&](xcb_window_t w) {
        if (shown != XCB_WINDOW_NONE) return;
        if (Title(c, w, netWmName).compare(0, prefix.size(), prefix) == 0) shown = w;
    };

    const long long deadline = startMono + static_cast<long long>(timeoutSeconds * 1e9);
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    long long shownMono = 0;
    while (shown == XCB_WINDOW_NONE) {
        xcb_generic_event_t* raw = xcb_poll_for_event(c);
        if (raw == nullptr) {
            if (xcb_connection_has_error(c)) break;
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                std::fprintf(stderr, "window_shown: the program ended before its window showed\n");
                return 3;
            }
            const long long left = deadline - NowNs(CLOCK_MONOTONIC);
            if (left <= 0) break;
            // Short slices only to notice the program's end; events wake the poll at once.
            poll(&fd, 1, static_cast<int>(std::min<long long>(left / 1'000'000 + 1, 100)));
            continue;
        }
        const long long eventMono = NowNs(CLOCK_MONOTONIC);
        XcbReply<xcb_generic_event_t> event(raw);
        switch (event->response_type & 0x7f) {
            case XCB_CREATE_NOTIFY: {
                const auto* e = reinterpret_cast<xcb_create_notify_event_t*>(event.get());
                if (e->parent != root) break;
                // Its own map and title changes, wherever a window manager puts it.
                const uint32_t mask =
                    XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
                xcb_change_window_attributes(c, e->window, XCB_CW_EVENT_MASK, &mask);
                // Mapped before the selection took effect: count it from now.
                if (IsMapped(c, e->window)) {
                    mapped.insert(e->window);
                    consider(e->window);
                }
                break;
            }
            case XCB_MAP_NOTIFY: {
                const auto* e = reinterpret_cast<xcb_map_notify_event_t*>(event.get());
                mapped.insert(e->window);
                consider(e->window);
                break;
            }
            case XCB_PROPERTY_NOTIFY: {
                const auto* e = reinterpret_cast<xcb_property_notify_event_t*>(event.get());
                if ((e->atom == netWmName || e->atom == XCB_ATOM_WM_NAME) &&
                    mapped.count(e->window) != 0) {
                    consider(e->window);
                }
                break;
            }
            case XCB_DESTROY_NOTIFY: {
                const auto* e = reinterpret_cast<xcb_destroy_notify_event_t*>(event.get());
                mapped.erase(e->window);
                break;
            }
            default:
                break;
        }
        if (shown != XCB_WINDOW_NONE) {
            shownMono = eventMono;
        }
    }

    if (shown == XCB_WINDOW_NONE) {
        std::printf("timeout pid=%d\n", static_cast<int>(pid));
        std::fflush(stdout);
        return 3;
    }
    std::printf("pid=%d window=%u start_ns=%lld shown_ns=%lld shown_ms=%.1f\n",
                static_cast<int>(pid), static_cast<unsigned>(shown), startRealtime,
                startRealtime + (shownMono - startMono), (shownMono - startMono) / 1e6);
    std::fflush(stdout);
    xcb_disconnect(c);

    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
