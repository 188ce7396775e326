#include "platform/x11/X11Backend.h"
#include "platform/api/Edit.h"
#include "platform/api/Kernel.h"
#include "platform/x11/ErrorTrap.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <thread>

namespace platform::x11 {
namespace {

// Resource ids of X servers never have their top three bits set; a larger value is a pointer.
constexpr std::uintptr_t largestResourceId = 0x1FFFFFFF;
// How long one pointer query answers the polls.
constexpr auto pointerQueryLife = std::chrono::microseconds(1000);
// How often a drag's cursor polls put the dragged window's picture.
constexpr auto dragPutInterval = std::chrono::milliseconds(15);
constexpr int connectAttempts = 6;
// What our windows hear of; the keys only while one of ours has the focus, so that until a
// click in the editor every key goes to the host as if the editor were not there.
constexpr long baseEventMask =
    ExposureMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask | FocusChangeMask;
constexpr long keyEventMask = KeyPressMask | KeyReleaseMask;
// The XEmbed flag that asks the embedder to keep the window mapped.
constexpr long xembedMapped = 1;

GC gcOf(void* gc) {
    return static_cast<GC>(gc);
}

Visual* visualOf(void* visual) {
    return static_cast<Visual*>(visual);
}

// The modifier bit that Alt sets: the one its keys are mapped to (Mod1 on nearly every server).
unsigned findAltMask(Display* display) {
    unsigned mask = Mod1Mask;
    XModifierKeymap* map = XGetModifierMapping(display);
    if (map == nullptr) {
        return mask;
    }
    const KeyCode altLeft = XKeysymToKeycode(display, XK_Alt_L);
    const KeyCode altRight = XKeysymToKeycode(display, XK_Alt_R);
    for (int modifier = Mod1MapIndex; modifier <= Mod5MapIndex; ++modifier) {
        for (int k = 0; k < map->max_keypermod; ++k) {
            const KeyCode code = map->modifiermap[modifier * map->max_keypermod + k];
            if (code != 0 && (code == altLeft || code == altRight)) {
                mask = 1u << modifier;
                modifier = Mod5MapIndex + 1;
                break;
            }
        }
    }
    XFreeModifiermap(map);
    return mask;
}

// The Windows virtual key of a key symbol: the keys editors use, letters and digits; 0 for
// the others.
int virtualKeyOf(KeySym symbol) {
    switch (symbol) {
    case XK_Up:
    case XK_KP_Up:
        return VK_UP;
    case XK_Down:
    case XK_KP_Down:
        return VK_DOWN;
    case XK_Left:
    case XK_KP_Left:
        return VK_LEFT;
    case XK_Right:
    case XK_KP_Right:
        return VK_RIGHT;
    case XK_Prior:
    case XK_KP_Prior:
        return VK_PRIOR;
    case XK_Next:
    case XK_KP_Next:
        return VK_NEXT;
    case XK_Home:
    case XK_KP_Home:
        return VK_HOME;
    case XK_End:
    case XK_KP_End:
        return VK_END;
    case XK_Delete:
    case XK_KP_Delete:
        return VK_DELETE;
    case XK_BackSpace:
        return VK_BACK;
    case XK_Tab:
    case XK_ISO_Left_Tab:
        return VK_TAB;
    case XK_Return:
    case XK_KP_Enter:
        return VK_RETURN;
    case XK_Escape:
        return VK_ESCAPE;
    case XK_space:
        return VK_SPACE;
    default:
        break;
    }
    if (symbol >= XK_a && symbol <= XK_z) {
        return int('A' + (symbol - XK_a));
    }
    if (symbol >= XK_A && symbol <= XK_Z) {
        return int(symbol);
    }
    if (symbol >= XK_0 && symbol <= XK_9) {
        return int(symbol);
    }
    return 0;
}

windowing::MessageKeys messageKeysOf(unsigned state, unsigned altMask) {
    windowing::MessageKeys keys;
    keys.left = (state & Button1Mask) != 0;
    keys.middle = (state & Button2Mask) != 0;
    keys.right = (state & Button3Mask) != 0;
    keys.shift = (state & ShiftMask) != 0;
    keys.control = (state & ControlMask) != 0;
    keys.alt = (state & altMask) != 0;
    return keys;
}

// The MK_ flags a mouse message carries for the buttons and keys of an X event's state.
WPARAM mouseKeysOf(unsigned state) {
    WPARAM keys = 0;
    keys |= (state & Button1Mask) ? MK_LBUTTON : 0;
    keys |= (state & Button2Mask) ? MK_MBUTTON : 0;
    keys |= (state & Button3Mask) ? MK_RBUTTON : 0;
    keys |= (state & ShiftMask) ? MK_SHIFT : 0;
    keys |= (state & ControlMask) ? MK_CONTROL : 0;
    return keys;
}

int maskShift(unsigned long mask) {
    return mask == 0 ? 0 : std::countr_zero(mask);
}

int maskBits(unsigned long mask) {
    return std::popcount(mask);
}

// One 8-bit channel scaled into a mask of the visual.
unsigned long channelInto(unsigned channel, unsigned long mask) {
    const int bits = maskBits(mask);
    const unsigned long value = bits >= 8 ? (channel << (bits - 8)) : (channel >> (8 - bits));
    return (value << maskShift(mask)) & mask;
}

windowing::Window& topOf(windowing::Window& window) {
    windowing::Window* top = &window;
    while (top->parent != nullptr) {
        top = top->parent;
    }
    return *top;
}

// Calls visit(descendant, x, y) for each visible window below `window`, with its place in
// `window`'s coordinates: children before their own children, bottom to top, as the screen
// stacks them. A hidden window hides its children too.
template <typename Visit>
void forEachVisibleDescendant(const windowing::Window& window, Visit&& visit) {
    struct Placed {
        const windowing::Window* window;
        int x, y;
    };
    std::vector<Placed> stack;
    for (const windowing::Window* child : window.children) {
        stack.push_back({child, child->x, child->y});
    }
    for (std::size_t i = 0; i < stack.size(); ++i) {
        const Placed placed = stack[i];
        if (!placed.window->visible()) {
            continue;
        }
        visit(*placed.window, placed.x, placed.y);
        for (const windowing::Window* grandchild : placed.window->children) {
            stack.push_back({grandchild, placed.x + grandchild->x, placed.y + grandchild->y});
        }
    }
}

// What changed in the window's picture since the last put: its own damage and that of its
// visible children, at their places.
raster::Damage damageOf(const windowing::Window& window) {
    raster::Damage changed = window.surface->damage;
    forEachVisibleDescendant(window, [&](const windowing::Window& child, int x, int y) {
        const raster::Damage& own = child.surface->damage;
        for (int k = 0; k < own.count(); ++k) {
            changed.add(RECT{own[k].left + x, own[k].top + y, own[k].right + x, own[k].bottom + y});
        }
    });
    return changed;
}

bool needsPaint(const windowing::Window& window) {
    return window.invalid ||
           std::any_of(window.children.begin(), window.children.end(),
                       [](const windowing::Window* child) { return needsPaint(*child); });
}

void forgetDamage(windowing::Window& window) {
    window.surface->damage.clear();
    for (windowing::Window* child : window.children) {
        forgetDamage(*child);
    }
}

// A busy server turns a connection away now and then (the socket's queue is full); it takes
// the same one a moment later.
Display* openDisplay() {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == 0) {
        return nullptr;
    }
    for (int attempt = 0; attempt < connectAttempts; ++attempt) {
        if (Display* opened = XOpenDisplay(nullptr)) {
            return opened;
        }
        if (std::getenv("DISPLAY") == nullptr) {
            return nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1 << attempt));
    }
    return nullptr;
}

} // namespace

X11Backend& x11Backend() {
    static X11Backend instance;
    return instance;
}

bool X11Backend::connect() {
    if (display != nullptr && connectionLost(display)) {
        // Xlib has marked the connection broken (the server went, or an allocation failed
        // inside Xlib or libxcb): nothing will ever work on it again. Unused, it is dropped
        // here and a new one opened; windows still on it go at their next pump, which then
        // drops it, so the editor after them opens on a new connection.
        markAllGone();
        closeIfUnused();
        if (display != nullptr) {
            return false;
        }
    }
    if (display != nullptr) {
        return true;
    }
    display = openDisplay();
    if (display == nullptr) {
        return false;
    }
    watchConnection(display);
    ErrorTrap trap(display);
    const int screen = DefaultScreen(display);
    root = RootWindow(display, screen);
    visual = DefaultVisual(display, screen);
    depth = DefaultDepth(display, screen);
    altMask = findAltMask(display);
    xembed = XInternAtom(display, "_XEMBED", False);
    queriedOnce = false;
    return true;
}

void X11Backend::closeIfUnused() {
    if (display == nullptr || !hosted.empty() || pumpDepth > 0) {
        return;
    }
    pending.clear();
    {
        ErrorTrap trap(display);
        XCloseDisplay(display);
    }
    forgetConnection(display);
    display = nullptr;
    root = 0;
    visual = nullptr;
    queriedOnce = false;
    std::vector<std::uint32_t>().swap(picture);
    std::vector<std::uint32_t>().swap(converted);
}

std::string X11Backend::desktopResources() {
    Display* connection = display;
    const bool ownConnection = connection == nullptr;
    if (ownConnection) {
        connection = openDisplay();
        if (connection == nullptr) {
            return {};
        }
        watchConnection(connection);
    } else if (connectionLost(connection)) {
        return {};
    }
    std::string text;
    {
        ErrorTrap trap(connection);
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        // Up to 1 MB of resources (the length counts 32-bit units).
        const int status = XGetWindowProperty(connection, DefaultRootWindow(connection),
                                              XA_RESOURCE_MANAGER, 0, 1L << 18, False, XA_STRING,
                                              &type, &format, &count, &remaining, &data);
        if (status == Success && data != nullptr && type == XA_STRING && format == 8) {
            try {
                text.assign(reinterpret_cast<const char*>(data), count);
            } catch (const std::bad_alloc&) {
                // Out of memory the desktop says nothing.
                text.clear();
            }
        }
        if (data != nullptr) {
            XFree(data);
        }
        if (ownConnection) {
            XCloseDisplay(connection);
        }
    }
    if (ownConnection) {
        forgetConnection(connection);
    }
    return text;
}

void X11Backend::setPreferredSize(const windowing::Window& window, int width, int height) {
    const Hosted* h = find(&window);
    if (h == nullptr || h->gone || connectionLost(display) || width <= 0 || height <= 0) {
        return;
    }
    XSizeHints* hints = XAllocSizeHints();
    if (hints == nullptr) {
        return;
    }
    ErrorTrap trap(display);
    hints->flags = PBaseSize;
    hints->base_width = width;
    hints->base_height = height;
    XSetWMNormalHints(display, h->id, hints);
    XFree(hints);
    XFlush(display);
}

bool X11Backend::acceptsParent(std::uintptr_t parent) {
    if (parent == 0 || parent > largestResourceId || !connect()) {
        return false;
    }
    bool exists = false;
    {
        ErrorTrap trap(display);
        XWindowAttributes attributes{};
        exists = XGetWindowAttributes(display, parent, &attributes) != 0 && trap.succeeded();
    }
    if (!exists) {
        closeIfUnused();
    }
    return exists;
}

X11Backend::Hosted* X11Backend::find(const windowing::Window* window) {
    for (Hosted& h : hosted) {
        if (h.window == window) {
            return &h;
        }
    }
    return nullptr;
}

const X11Backend::Hosted* X11Backend::find(const windowing::Window* window) const {
    for (const Hosted& h : hosted) {
        if (h.window == window) {
            return &h;
        }
    }
    return nullptr;
}

X11Backend::Hosted* X11Backend::findById(unsigned long id) {
    for (Hosted& h : hosted) {
        if (h.id == id) {
            return &h;
        }
    }
    return nullptr;
}

unsigned long X11Backend::nativeId(const windowing::Window& window) const {
    const Hosted* h = find(&window);
    return h != nullptr && !h->gone ? h->id : 0;
}

bool X11Backend::hosts(const windowing::Window& window) const {
    const windowing::Window* top = &window;
    while (top->parent != nullptr) {
        top = top->parent;
    }
    return find(top) != nullptr;
}

bool X11Backend::windowCreated(windowing::Window& window) {
    if (window.nativeParent == 0) {
        return true;
    }
    if (!connect()) {
        return false;
    }
    // Room for the record first: once the server has the window, nothing may fail.
    hosted.reserve(hosted.size() + 1);
    ErrorTrap trap(display);
    const auto parent = static_cast<::Window>(window.nativeParent);
    XSetWindowAttributes attributes{};
    // No background: the server leaves exposed parts as they are until we put our picture,
    // so nothing flashes.
    attributes.background_pixmap = None;
    attributes.border_pixel = 0;
    attributes.colormap = DefaultColormap(display, DefaultScreen(display));
    attributes.event_mask = baseEventMask;
    const unsigned long mask = CWBackPixmap | CWBorderPixel | CWColormap | CWEventMask;
    const ::Window id =
        XCreateWindow(display, parent, window.x, window.y, unsigned(std::max(window.width(), 1)),
                      unsigned(std::max(window.height(), 1)), 0, depth, InputOutput,
                      visualOf(visual), mask, &attributes);
    // Embedders that follow the XEmbed protocol map only a child that announces itself:
    // protocol version 0, and mapped.
    const Atom embedInfo = XInternAtom(display, "_XEMBED_INFO", False);
    const long announcement[2] = {0, xembedMapped};
    if (embedInfo != None) {
        XChangeProperty(display, id, embedInfo, embedInfo, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(announcement), 2);
    }
    // Xlib keeps a context's record in its own memory: without that memory there is none, and
    // nothing could be put on the window.
    GC gc = XCreateGC(display, id, 0, nullptr);
    int originX = 0, originY = 0;
    ::Window child = 0;
    XTranslateCoordinates(display, parent, root, 0, 0, &originX, &originY, &child);
    if (gc != nullptr && embedInfo != None && window.visible()) {
        XMapWindow(display, id);
    }
    if (id == 0 || gc == nullptr || embedInfo == None || !trap.succeeded()) {
        // Nothing of the window stays on the server, and the window is not made.
        if (gc != nullptr) {
            XFreeGC(display, gc);
        }
        if (id != 0 && !connectionLost(display)) {
            XDestroyWindow(display, id);
        }
        trap.succeeded();
        closeIfUnused();
        return false;
    }
    Hosted made;
    made.window = &window;
    made.id = id;
    made.parent = parent;
    made.gc = gc;
    made.parentOrigin = POINT{originX, originY};
    hosted.push_back(std::move(made));
    // Screen coordinates are the root window's: a hosted window's position is kept there.
    window.x += originX;
    window.y += originY;
    return true;
}

void X11Backend::windowDestroyed(windowing::Window& window) {
    Hosted* h = find(&window);
    if (h == nullptr) {
        // A window inside one of ours: what it covered shows the window below it again.
        topOf(window).surface->changedAll();
        return;
    }
    {
        ErrorTrap trap(display);
        // The context outlives the window on the server, and its record lives in Xlib's memory
        // even on a connection that is lost.
        XFreeGC(display, gcOf(h->gc));
        if (!h->gone && !connectionLost(display)) {
            XDestroyWindow(display, h->id);
            XFlush(display);
        }
    }
    const HWND handle = windowing::handleOf(&window);
    pending.erase(std::remove_if(pending.begin(), pending.end(),
                                 [&](const Pending& p) { return p.message.hwnd == handle; }),
                  pending.end());
    if (lastClickWindow == handle) {
        lastClickWindow = nullptr;
    }
    hosted.erase(hosted.begin() + (h - hosted.data()));
    closeIfUnused();
}

void X11Backend::windowChanged(windowing::Window& window) {
    Hosted* h = find(&window);
    if (h == nullptr) {
        // A window inside one of ours moved, changed size or was shown or hidden: the picture
        // changes where it was and where it is.
        topOf(window).surface->changedAll();
        return;
    }
    if (h->gone || connectionLost(display)) {
        return;
    }
    ErrorTrap trap(display);
    XMoveResizeWindow(display, h->id, window.x - h->parentOrigin.x, window.y - h->parentOrigin.y,
                      unsigned(std::max(window.width(), 1)),
                      unsigned(std::max(window.height(), 1)));
    if (window.visible()) {
        XMapWindow(display, h->id);
    } else {
        XUnmapWindow(display, h->id);
    }
    XFlush(display);
}

void X11Backend::windowDrawn(windowing::Window& window) {
    Hosted* h = find(&topOf(window));
    if (h != nullptr && !h->gone && !connectionLost(display)) {
        put(*h);
    }
}

const std::uint32_t* X11Backend::pixelsFor(Hosted& h, int& width, int& height) {
    windowing::Window& window = *h.window;
    width = window.width();
    height = window.height();
    const raster::Surface& surface = *window.surface;
    if (window.children.empty()) {
        return surface.pixels.data();
    }
    // Children are drawn into a copy at their places, bottom to top, as the screen shows them.
    picture.assign(surface.pixels.begin(), surface.pixels.end());
    forEachVisibleDescendant(window, [&](const windowing::Window& child, int left, int top) {
        const raster::Surface& s = *child.surface;
        for (int y = std::max(0, -top); y < s.height && top + y < height; ++y) {
            for (int x = std::max(0, -left); x < s.width && left + x < width; ++x) {
                picture[std::size_t(top + y) * std::size_t(width) + std::size_t(left + x)] =
                    s.row(y)[x];
            }
        }
    });
    return picture.data();
}

void X11Backend::put(Hosted& h) {
    windowing::Window& window = *h.window;
    const raster::Damage changed = damageOf(window);
    if (changed.empty()) {
        return;
    }
    int width = 0, height = 0;
    const std::uint32_t* pixels = pixelsFor(h, width, height);
    if (width <= 0 || height <= 0) {
        forgetDamage(window);
        return;
    }
    // The changed rectangles inside the window; what lies outside is not on the server.
    std::array<RECT, raster::Damage::capacity> parts{};
    int partCount = 0;
    for (int k = 0; k < changed.count(); ++k) {
        const RECT part{std::max(changed[k].left, LONG(0)), std::max(changed[k].top, LONG(0)),
                        std::min(changed[k].right, LONG(width)),
                        std::min(changed[k].bottom, LONG(height))};
        if (part.left < part.right && part.top < part.bottom) {
            parts[std::size_t(partCount++)] = part;
        }
    }
    h.putTime = std::chrono::steady_clock::now();
    ErrorTrap trap(display);
    XImage* image = XCreateImage(display, visualOf(visual), unsigned(depth), ZPixmap, 0, nullptr,
                                 unsigned(width), unsigned(height), 32, 0);
    if (image == nullptr) {
        // The damage stays: the next drawing puts it.
        return;
    }
    // Our pixels are 32-bit words in this machine's byte order; Xlib swaps them for a server
    // of the other order.
    image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    const Visual* v = visualOf(visual);
    const bool ourLayout = image->bits_per_pixel == 32 && v->red_mask == 0xFF0000 &&
                           v->green_mask == 0xFF00 && v->blue_mask == 0xFF;
    const std::size_t count = std::size_t(width) * std::size_t(height);
    if (ourLayout && depth == 24) {
        image->bytes_per_line = width * 4;
        image->data = reinterpret_cast<char*>(const_cast<std::uint32_t*>(pixels));
    } else if (ourLayout) {
        // A visual with alpha: every pixel opaque (only the parts put are converted).
        converted.resize(count);
        for (int k = 0; k < partCount; ++k) {
            const RECT& part = parts[std::size_t(k)];
            for (LONG y = part.top; y < part.bottom; ++y) {
                const std::size_t row = std::size_t(y) * std::size_t(width);
                for (LONG x = part.left; x < part.right; ++x) {
                    converted[row + std::size_t(x)] = pixels[row + std::size_t(x)] | 0xFF000000u;
                }
            }
        }
        image->bytes_per_line = width * 4;
        image->data = reinterpret_cast<char*>(converted.data());
    } else {
        // Any other true-colour layout, pixel by pixel.
        const std::size_t bytes = std::size_t(image->bytes_per_line) * std::size_t(height);
        converted.assign((bytes + 3) / 4, 0);
        image->data = reinterpret_cast<char*>(converted.data());
        image->byte_order = ImageByteOrder(display);
        for (int k = 0; k < partCount; ++k) {
            const RECT& part = parts[std::size_t(k)];
            for (LONG y = part.top; y < part.bottom; ++y) {
                for (LONG x = part.left; x < part.right; ++x) {
                    const std::uint32_t p =
                        pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
                    XPutPixel(image, int(x), int(y),
                              channelInto((p >> 16) & 0xFF, v->red_mask) |
                                  channelInto((p >> 8) & 0xFF, v->green_mask) |
                                  channelInto(p & 0xFF, v->blue_mask));
                }
            }
        }
    }
    for (int k = 0; k < partCount; ++k) {
        const RECT& part = parts[std::size_t(k)];
        XPutImage(display, h.id, gcOf(h.gc), image, int(part.left), int(part.top), int(part.left),
                  int(part.top), unsigned(part.right - part.left),
                  unsigned(part.bottom - part.top));
    }
    image->data = nullptr; // the pixels are not Xlib's to free
    XDestroyImage(image);
    XFlush(display);
    forgetDamage(window);
}

void X11Backend::queryPointer() {
    const auto now = std::chrono::steady_clock::now();
    if (queriedOnce && now - queried < pointerQueryLife) {
        return;
    }
    if (display == nullptr || connectionLost(display)) {
        pointerMask = 0;
        return;
    }
    ErrorTrap trap(display);
    ::Window rootReturn = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    if (XQueryPointer(display, root, &rootReturn, &child, &rootX, &rootY, &x, &y, &mask)) {
        pointerRoot = POINT{rootX, rootY};
        pointerMask = mask;
    }
    queried = now;
    queriedOnce = true;
}

SHORT X11Backend::asyncKeyState(int key) {
    queryPointer();
    unsigned bit = 0;
    switch (key) {
    case VK_LBUTTON:
        bit = Button1Mask;
        break;
    case VK_MBUTTON:
        bit = Button2Mask;
        break;
    case VK_RBUTTON:
        bit = Button3Mask;
        break;
    case VK_SHIFT:
    case 0xA0: // left and right shift
    case 0xA1:
        bit = ShiftMask;
        break;
    case VK_CONTROL:
    case 0xA2:
    case 0xA3:
        bit = ControlMask;
        break;
    case VK_MENU:
    case 0xA4:
    case 0xA5:
        bit = altMask;
        break;
    default:
        break;
    }
    return (pointerMask & bit) != 0 ? SHORT(0x8000) : SHORT(0);
}

POINT X11Backend::cursorPosition() {
    // A new position each time: a drag reads the cursor and then the buttons, once per pass.
    queriedOnce = false;
    queryPointer();
    if (pressed != nullptr) {
        Hosted* h = find(windowing::findWindow(pressed));
        if (h != nullptr && !h->gone && !connectionLost(display) &&
            std::chrono::steady_clock::now() - h->putTime >= dragPutInterval) {
            put(*h);
        }
    }
    return pointerRoot;
}

void X11Backend::queueButton(Hosted& h, bool press, unsigned button, unsigned state, int x, int y,
                             int rootX, int rootY, unsigned long time) {
    // Where the press says the window is on the root window: the host may have moved it.
    windowing::Window& window = *h.window;
    const POINT relative{window.x - h.parentOrigin.x, window.y - h.parentOrigin.y};
    window.x = rootX - x;
    window.y = rootY - y;
    h.parentOrigin = POINT{window.x - relative.x, window.y - relative.y};

    UINT message = 0;
    unsigned held = state;
    switch (button) {
    case Button1:
        message = press ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        held = press ? (held | Button1Mask) : (held & ~unsigned(Button1Mask));
        if (press) {
            // A second press soon after the first and near it, to a class that asks for them.
            const HWND handle = windowing::handleOf(&window);
            const bool takesDouble = window.windowClass != nullptr &&
                                     (window.windowClass->description.style & CS_DBLCLKS) != 0;
            if (takesDouble && lastClickWindow == handle &&
                time - lastClickTime <= GetDoubleClickTime() &&
                std::abs(rootX - lastClickPoint.x) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
                std::abs(rootY - lastClickPoint.y) <= GetSystemMetrics(SM_CYDOUBLECLK)) {
                message = WM_LBUTTONDBLCLK;
                lastClickWindow = nullptr; // a third press is a press again
            } else {
                lastClickWindow = handle;
                lastClickTime = time;
                lastClickPoint = POINT{rootX, rootY};
            }
        }
        break;
    case Button2:
        message = press ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        held = press ? (held | Button2Mask) : (held & ~unsigned(Button2Mask));
        break;
    case Button3:
        message = press ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        held = press ? (held | Button3Mask) : (held & ~unsigned(Button3Mask));
        break;
    case Button4:
    case Button5: {
        // The wheel: a notch a press; the release means nothing. The message carries the
        // point on the screen, as the system's.
        if (!press) {
            return;
        }
        const WPARAM keys = mouseKeysOf(held);
        const int delta = button == Button4 ? WHEEL_DELTA : -WHEEL_DELTA;
        Pending wheel;
        wheel.message.hwnd = windowing::handleOf(&window);
        wheel.message.message = WM_MOUSEWHEEL;
        wheel.message.wParam = MAKEWPARAM(WORD(keys), WORD(std::int16_t(delta)));
        wheel.message.lParam = MAKELPARAM(WORD(std::int16_t(rootX)), WORD(std::int16_t(rootY)));
        wheel.message.time = GetTickCount();
        wheel.message.pt = POINT{rootX, rootY};
        wheel.state = held;
        pending.push_back(wheel);
        return;
    }
    default:
        return; // sideways scrolling and extra buttons mean nothing to the editors
    }
    const WPARAM keys = mouseKeysOf(held);
    Pending p;
    p.message.hwnd = windowing::handleOf(&window);
    p.message.message = message;
    p.message.wParam = keys;
    p.message.lParam = MAKELPARAM(WORD(std::int16_t(x)), WORD(std::int16_t(y)));
    p.message.time = GetTickCount();
    p.message.pt = POINT{rootX, rootY};
    p.state = held;
    pending.push_back(p);
}

void X11Backend::queueKey(Hosted& h, const void* keyEvent) {
    XKeyEvent event = *static_cast<const XKeyEvent*>(keyEvent);
    char typed[8] = {};
    KeySym symbol = NoSymbol;
    const int length = XLookupString(&event, typed, sizeof typed, &symbol, nullptr);
    Pending p;
    p.message.hwnd = windowing::handleOf(h.window);
    p.message.message = event.type == KeyPress ? WM_KEYDOWN : WM_KEYUP;
    p.message.wParam = WPARAM(virtualKeyOf(symbol));
    p.message.lParam = event.type == KeyPress ? LPARAM(1) : LPARAM(0xC0000001u);
    p.message.time = GetTickCount();
    p.state = event.state;
    p.key = true;
    p.keycode = event.keycode;
    p.time = event.time;
    p.sent = event.send_event != 0;
    if (event.type == KeyPress && length == 1) {
        p.character = static_cast<unsigned char>(typed[0]);
    }
    pending.push_back(p);
}

void X11Backend::deliverKey(const Pending& p) {
    // To the window of ours that has the focus, else the window the key came to.
    HWND target = p.message.hwnd;
    if (HWND focus = GetFocus()) {
        for (windowing::Window* w = windowing::findWindow(focus); w != nullptr; w = w->parent) {
            if (windowing::handleOf(w) == p.message.hwnd) {
                target = focus;
                break;
            }
        }
    }
    windowing::takeKeyDeclined();
    bool declined = true;
    windowing::Window* w = windowing::findWindow(target);
    // A key with no virtual key of ours may still type a character ('.', '-', '%').
    if (w != nullptr && w->procedure != nullptr && (p.message.wParam != 0 || p.character != 0)) {
        w->procedure(target, p.message.message, p.message.wParam, p.message.lParam);
        declined = windowing::takeKeyDeclined();
        if (!declined && p.character != 0 && IsWindow(target)) {
            w = windowing::findWindow(target);
            if (w != nullptr && w->procedure != nullptr) {
                w->procedure(target, WM_CHAR, WPARAM(p.character), p.message.lParam);
                windowing::takeKeyDeclined();
            }
        }
    }
    // A release goes where its press went.
    const std::size_t code = p.keycode % keysTaken.size();
    if (p.message.message == WM_KEYDOWN) {
        keysTaken[code] = !declined;
    } else {
        declined = !keysTaken[code];
        keysTaken[code] = false;
    }
    // A key an embedder handed on is one it had no use for: it does not go back to it.
    if (declined && !p.sent) {
        passKeyOn(p, p.message.hwnd);
    }
}

void X11Backend::passKeyOn(const Pending& p, HWND from) {
    Hosted* h = find(windowing::findWindow(from));
    if (h == nullptr || h->gone || display == nullptr || connectionLost(display)) {
        return;
    }
    ErrorTrap trap(display);
    XEvent event{};
    event.xkey.type = p.message.message == WM_KEYDOWN ? KeyPress : KeyRelease;
    event.xkey.display = display;
    event.xkey.window = h->parent;
    event.xkey.root = root;
    event.xkey.subwindow = None;
    event.xkey.time = p.time;
    event.xkey.state = p.state;
    event.xkey.keycode = p.keycode;
    event.xkey.same_screen = True;
    XSendEvent(display, h->parent, True,
               p.message.message == WM_KEYDOWN ? KeyPressMask : KeyReleaseMask, &event);
    XFlush(display);
    trap.succeeded();
}

void X11Backend::focusChanged(windowing::Window* window) {
    if (display == nullptr || connectionLost(display)) {
        return;
    }
    const windowing::Window* top = window;
    while (top != nullptr && top->parent != nullptr) {
        top = top->parent;
    }
    Hosted* h = top != nullptr ? find(top) : nullptr;
    ErrorTrap trap(display);
    // Only the window with the focus hears the keys.
    for (Hosted& other : hosted) {
        const bool keys = &other == h;
        if (!other.gone && other.keys != keys) {
            XSelectInput(display, other.id, baseEventMask | (keys ? keyEventMask : 0));
            other.keys = keys;
        }
    }
    if (h == nullptr || h->gone) {
        XFlush(display);
        trap.succeeded();
        return;
    }
    // The server refuses a window that is not shown: then the keys stay where they were.
    if (h->embedded && xembed != None) {
        // XEmbed's request for the focus: the embedder keeps the server's focus and hands
        // the keys on.
        constexpr long requestFocus = 3;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = h->parent;
        event.xclient.message_type = xembed;
        event.xclient.format = 32;
        event.xclient.data.l[0] = CurrentTime;
        event.xclient.data.l[1] = requestFocus;
        XSendEvent(display, h->parent, False, NoEventMask, &event);
    } else {
        XSetInputFocus(display, h->id, RevertToParent, CurrentTime);
    }
    XFlush(display);
    trap.succeeded();
}

// The window's keyboard went elsewhere: its editor hears of it as Windows tells a window.
void X11Backend::loseKeyboard(const Hosted& h) {
    Pending p;
    p.message.hwnd = windowing::handleOf(h.window);
    p.message.message = WM_KILLFOCUS;
    pending.push_back(p);
}

void X11Backend::markAllGone() {
    for (Hosted& h : hosted) {
        h.gone = true;
    }
}

void X11Backend::readEvents() {
    if (display == nullptr) {
        return;
    }
    if (connectionLost(display)) {
        // Lost in some other call: the windows go all the same.
        markAllGone();
        return;
    }
    ErrorTrap trap(display);
    while (!connectionLost(display) && XPending(display) > 0) {
        XEvent event{};
        XNextEvent(display, &event);
        switch (event.type) {
        case Expose: {
            Hosted* h = findById(event.xexpose.window);
            if (h != nullptr && !h->gone) {
                const RECT area{event.xexpose.x, event.xexpose.y,
                                event.xexpose.x + event.xexpose.width,
                                event.xexpose.y + event.xexpose.height};
                windowing::invalidate(h->window, &area, false);
                // The server lost that part: it goes again with the next put, whatever the
                // paint draws.
                h->window->surface->changed(area);
            }
            break;
        }
        case ButtonPress:
        case ButtonRelease: {
            Hosted* h = findById(event.xbutton.window);
            if (h != nullptr && !h->gone) {
                queueButton(*h, event.type == ButtonPress, event.xbutton.button,
                            event.xbutton.state, event.xbutton.x, event.xbutton.y,
                            event.xbutton.x_root, event.xbutton.y_root, event.xbutton.time);
            }
            break;
        }
        case KeyPress:
        case KeyRelease: {
            Hosted* h = findById(event.xkey.window);
            if (h != nullptr && !h->gone) {
                queueKey(*h, &event.xkey);
            }
            break;
        }
        case ClientMessage: {
            // XEmbed: any of its messages says the parent embeds ours; the embedder's focus out
            // takes the keyboard from ours.
            constexpr long focusOut = 5;
            Hosted* h = findById(event.xclient.window);
            if (h != nullptr && !h->gone && xembed != None &&
                event.xclient.message_type == xembed && event.xclient.format == 32) {
                h->embedded = true;
                if (event.xclient.data.l[1] == focusOut) {
                    loseKeyboard(*h);
                }
            }
            break;
        }
        case FocusOut: {
            // The keyboard went elsewhere: not to a window inside ours, not for a grab, and not
            // the pointer's focus (under PointerRoot) that our own request replaces.
            Hosted* h = findById(event.xfocus.window);
            if (h != nullptr && !h->gone && event.xfocus.mode == NotifyNormal &&
                event.xfocus.detail != NotifyInferior && event.xfocus.detail != NotifyPointer) {
                loseKeyboard(*h);
            }
            break;
        }
        case ConfigureNotify: {
            // An embedder that made the window smaller than its picture (GTK 3 embedders
            // scaled by GDK_SCALE size it in their own units) would cut the editor off: it
            // keeps its size. Larger is the embedder's business.
            Hosted* h = findById(event.xconfigure.window);
            if (h != nullptr && !h->gone &&
                (event.xconfigure.width < h->window->width() ||
                 event.xconfigure.height < h->window->height())) {
                XResizeWindow(display, h->id, unsigned(std::max(h->window->width(), 1)),
                              unsigned(std::max(h->window->height(), 1)));
            }
            break;
        }
        case DestroyNotify: {
            // Only our own windows report this to us: the host destroyed a parent.
            if (Hosted* h = findById(event.xdestroywindow.window)) {
                h->gone = true;
            }
            break;
        }
        default:
            break;
        }
    }
    if (connectionLost(display)) {
        // The server is gone: every window inside it goes as if its parent had been destroyed.
        markAllGone();
    }
}

bool X11Backend::nextEvent(MSG& message) {
    if (pumpDepth == 0) {
        readEvents();
    }
    if (pending.empty()) {
        return false;
    }
    message = pending.front().message;
    pending.pop_front();
    return true;
}

void X11Backend::destroyGoneWindows() {
    std::vector<HWND> gone;
    for (const Hosted& h : hosted) {
        if (h.gone) {
            gone.push_back(windowing::handleOf(h.window));
        }
    }
    for (HWND handle : gone) {
        if (windowing::Window* w = windowing::findWindow(handle)) {
            windowing::destroyWindow(w);
        }
    }
}

void X11Backend::paintInvalidWindows() {
    // Most idles have nothing to paint: they find that out without making a list.
    if (std::none_of(hosted.begin(), hosted.end(),
                     [](const Hosted& h) { return !h.gone && needsPaint(*h.window); })) {
        return;
    }
    std::vector<HWND> tops;
    for (const Hosted& h : hosted) {
        if (!h.gone) {
            tops.push_back(windowing::handleOf(h.window));
        }
    }
    for (HWND top : tops) {
        // Each window that needs it once per pump, parents before children.
        std::vector<HWND> order{top};
        for (std::size_t i = 0; i < order.size(); ++i) {
            windowing::Window* w = windowing::findWindow(order[i]);
            if (w == nullptr) {
                continue;
            }
            for (windowing::Window* child : w->children) {
                order.push_back(windowing::handleOf(child));
            }
        }
        for (HWND handle : order) {
            windowing::Window* w = windowing::findWindow(handle);
            if (w != nullptr && w->invalid && w->visible() && w->procedure != nullptr) {
                w->procedure(handle, WM_PAINT, 0, 0);
            }
        }
    }
}

void X11Backend::pump() {
    if (display == nullptr) {
        return;
    }
    ++pumpDepth;
    try {
        deliver();
    } catch (...) {
        // Out of memory part of the way: what is left waits for the next pump.
        if (pumpDepth == 1) {
            pressed = nullptr;
        }
        --pumpDepth;
        throw;
    }
    --pumpDepth;
    closeIfUnused();
}

void X11Backend::deliver() {
    readEvents();
    if (pumpDepth == 1) {
        destroyGoneWindows();
        while (!pending.empty()) {
            const Pending p = pending.front();
            const MSG& m = p.message;
            pending.pop_front();
            const windowing::MessageKeys keys = messageKeysOf(p.state, altMask);
            windowing::setMessageKeys(&keys);
            if (m.message == WM_KILLFOCUS) {
                // Our windows lose the focus, if one of them inside this one has it.
                for (windowing::Window* f = windowing::findWindow(GetFocus()); f != nullptr;
                     f = f->parent) {
                    if (windowing::handleOf(f) == m.hwnd) {
                        SetFocus(nullptr);
                        break;
                    }
                }
            } else if (p.key) {
                deliverKey(p);
            } else if (windowing::Window* w = windowing::findWindow(m.hwnd)) {
                if (w->procedure != nullptr) {
                    pressed = m.hwnd;
                    w->procedure(m.hwnd, m.message, m.wParam, m.lParam);
                    pressed = nullptr;
                }
            }
            windowing::setMessageKeys(nullptr);
            // What the delivered message started may have let more events in.
            readEvents();
            destroyGoneWindows();
        }
    }
    paintInvalidWindows();
    // What changed without a drawing (a window inside ours moved or went, showing ours there
    // again) goes now; after a drawing this finds nothing left to put.
    for (Hosted& h : hosted) {
        if (!h.gone && !connectionLost(display)) {
            put(h);
        }
    }
}

} // namespace platform::x11
