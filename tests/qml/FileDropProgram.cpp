// Drops files on a window as a file manager does, through the X drag-and-drop protocol (XDND 5):
//   FileDropProgram WINDOW X Y PATH...
// enters the window, moves to (X, Y) in window pixels, drops, hands over the paths as a text/uri-list
// when the window asks for them, and waits for its "finished". Exits 0 once the window took the drop.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// The display and the two windows are shared by every helper below, and main sets all three before
// calling any of them.
Display* display = nullptr;
Window source = 0;
Window target = 0;

Atom atom(const char* name)
{
    return XInternAtom(display, name, False);
}

void sendClientMessage(const char* type, long l1, long l2, long l3, long l4)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = atom(type);
    event.xclient.format = 32;
    // XDND messages carry the source window in data.l[0], so the window knows whom to answer and
    // whose selection to ask for.
    event.xclient.data.l[0] = long(source);
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
}

// Percent-encodes what a URI's path can't hold as it is.
std::string fileUri(const std::string& path)
{
    std::string uri = "file://";
    for (unsigned char c : path) {
        if (std::isalnum(c) || std::string("/-_.~").find(char(c)) != std::string::npos) {
            uri += char(c);
        } else {
            // Room for '%', two hex digits and the terminating NUL; a space, for example, becomes
            // "%20".
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri;
}

// Answers the window's requests until the message arrives (true) or five seconds pass (false).
bool serveUntil(const char* message, const std::string& uriList)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
        // Polling with a short sleep instead of blocking in XNextEvent keeps the five-second
        // deadline checked.
        if (!XPending(display)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ClientMessage && event.xclient.message_type == atom(message))
            return std::string(message) != "XdndStatus" || (event.xclient.data.l[1] & 1);
        if (event.type != SelectionRequest)
            continue;
        const XSelectionRequestEvent& request = event.xselectionrequest;
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        // Property None refuses a conversion, which is the answer for any target other than
        // text/uri-list.
        reply.xselection.property = None;
        if (request.target == atom("text/uri-list")) {
            XChangeProperty(display, request.requestor, request.property, request.target, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(uriList.data()), int(uriList.size()));
            reply.xselection.property = request.property;
        }
        XSendEvent(display, request.requestor, False, NoEventMask, &reply);
        XFlush(display);
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: FileDropProgram WINDOW X Y PATH...\n");
        return 2;
    }
    display = XOpenDisplay(nullptr);
    if (!display)
        return 3;
    // Base 0 takes the window id as decimal, as hex with 0x, or as octal.
    target = Window(std::strtoul(argv[1], nullptr, 0));
    // An unmapped 1x1 window serves as the drag source and as the owner of the selection.
    source = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    std::string uriList;
    for (int i = 4; i < argc; ++i)
        uriList += fileUri(argv[i]) + "\r\n";
    // Taking XdndSelection before XdndEnter makes the window's requests for the data come to
    // source, where serveUntil answers them.
    XSetSelectionOwner(display, atom("XdndSelection"), source, CurrentTime);

    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    // XdndPosition carries root coordinates, so the window point is translated first.
    XTranslateCoordinates(display, target, DefaultRootWindow(display), std::atoi(argv[2]), std::atoi(argv[3]),
                          &rootX, &rootY, &child);
    // The high byte of data.l[1] holds protocol version 5; with bit 0 clear, the offered types are
    // the ones in l[2] to l[4], here only text/uri-list.
    sendClientMessage("XdndEnter", 5L << 24, long(atom("text/uri-list")), None, None);
    // Root x goes in the high 16 bits and y in the low 16: (300, 200) gives 0x012C00C8.
    sendClientMessage("XdndPosition", 0, (long(rootX) << 16) | rootY, CurrentTime,
                      long(atom("XdndActionCopy")));
    if (!serveUntil("XdndStatus", uriList)) {
        std::fprintf(stderr, "the window did not take the drag\n");
        return 1;
    }
    // Dropping is only sent once the window has accepted the position; after it, the data requests
    // are answered until XdndFinished.
    sendClientMessage("XdndDrop", 0, CurrentTime, 0, 0);
    const bool finished = serveUntil("XdndFinished", uriList);
    XDestroyWindow(display, source);
    XCloseDisplay(display);
    if (!finished)
        std::fprintf(stderr, "the window did not finish the drop\n");
    return finished ? 0 : 1;
}
