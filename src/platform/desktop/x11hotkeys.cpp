#include "platform/desktop/x11hotkeys.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>

// The X11 headers come last: their macros (None, Status, KeyPress...) would clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

namespace au {

namespace {

KeySym keysymOf(KeyChord::Key key)
{
    switch (key) {
    case KeyChord::I: return XK_i;
    case KeyChord::P: return XK_p;
    case KeyChord::S: return XK_s;
    case KeyChord::Enter: return XK_Return;
    }
    return NoSymbol;
}

// The modifier bit whose keys include `sym`'s key, 0 when none.
quint16 modifierOf(Display *dpy, XModifierKeymap *map, KeySym sym)
{
    const KeyCode code = XKeysymToKeycode(dpy, sym);
    if (!code || !map)
        return 0;
    for (int m = 0; m < 8; ++m)
        for (int k = 0; k < map->max_keypermod; ++k)
            if (map->modifiermap[m * map->max_keypermod + k] == code)
                return quint16(1u << m);
    return 0;
}

// Whether any key sets modifier bit `m`.
bool modifierUsed(XModifierKeymap *map, int m)
{
    for (int k = 0; map && k < map->max_keypermod; ++k)
        if (map->modifiermap[m * map->max_keypermod + k] != 0)
            return true;
    return false;
}

} // namespace

std::unique_ptr<DesktopLink> X11GlobalKeys::make(DesktopControl &control)
{
    if (!qGuiApp || QGuiApplication::platformName() != u"xcb")
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->display() || !x11->connection())
        return nullptr;
    return std::make_unique<X11GlobalKeys>(control, x11->display(), x11->connection());
}

X11GlobalKeys::X11GlobalKeys(DesktopControl &control, void *display, void *connection)
    : m_control(control), m_display(display), m_connection(connection)
{
    grabAll();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11GlobalKeys::~X11GlobalKeys()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
    ungrabAll();
}

void X11GlobalKeys::grabAll()
{
    auto *dpy = static_cast<Display *>(m_display);
    auto *c = static_cast<xcb_connection_t *>(m_connection);
    m_root = quint32(DefaultRootWindow(dpy));

    XModifierKeymap *map = XGetModifierMapping(dpy);
    for (const KeySym alt : {KeySym(XK_Alt_L), KeySym(XK_Alt_R), KeySym(XK_ISO_Level3_Shift)})
        m_altMask |= modifierOf(dpy, map, alt);
    m_altMask &= quint16(~(ShiftMask | LockMask | ControlMask));
    if (!m_altMask)
        m_altMask = Mod1Mask;
    // The bits that play no part: Shift, the locks, and every other modifier some key sets.
    quint16 ignored = ShiftMask | LockMask;
    for (int m = 3; m < 8; ++m)
        if (!(m_altMask & (1u << m)) && modifierUsed(map, m))
            ignored |= quint16(1u << m);
    if (map)
        XFreeModifiermap(map);

    std::vector<quint16> altBits;
    for (int m = 3; m < 8; ++m)
        if (m_altMask & (1u << m))
            altBits.push_back(quint16(1u << m));

    struct Pending {
        Grab grab;
        xcb_void_cookie_t cookie;
    };
    std::vector<Pending> pending;
    for (const KeyChord &chord : m_control.globalChords()) {
        const KeyCode code = XKeysymToKeycode(dpy, keysymOf(chord.key));
        if (!code) {
            m_refused << chord;
            continue;
        }
        const quint16 base = chord.ctrl ? quint16(ControlMask) : quint16(0);
        const std::vector<quint16> alts = chord.alt ? altBits : std::vector<quint16>{0};
        for (const quint16 alt : alts) {
            // Every subset of the ignored bits, the empty one included.
            quint16 extra = ignored;
            while (true) {
                const quint16 mods = quint16(base | alt | extra);
                pending.push_back({{chord, quint8(code), mods},
                                   xcb_grab_key_checked(c, 0, m_root, mods, code, XCB_GRAB_MODE_ASYNC,
                                                        XCB_GRAB_MODE_ASYNC)});
                if (extra == 0)
                    break;
                extra = quint16((extra - 1) & ignored);
            }
        }
    }
    QList<KeyChord> refused;
    for (const Pending &p : pending) {
        if (xcb_generic_error_t *error = xcb_request_check(c, p.cookie)) {
            free(error);
            if (!refused.contains(p.grab.chord))
                refused << p.grab.chord;
            continue;
        }
        m_grabs.push_back(p.grab);
    }
    // A combination is ours only when every one of its grabs was accepted: the others are given back.
    std::vector<Grab> kept;
    for (const Grab &g : m_grabs) {
        if (refused.contains(g.chord))
            xcb_ungrab_key(c, g.keycode, m_root, g.modifiers);
        else
            kept.push_back(g);
    }
    m_grabs = std::move(kept);
    for (const KeyChord &chord : m_control.globalChords())
        if (!refused.contains(chord) && !m_refused.contains(chord))
            m_grabbed << chord;
    m_refused << refused;
    xcb_flush(c);
}

void X11GlobalKeys::ungrabAll()
{
    auto *c = static_cast<xcb_connection_t *>(m_connection);
    for (const Grab &g : m_grabs)
        xcb_ungrab_key(c, g.keycode, m_root, g.modifiers);
    m_grabs.clear();
    xcb_flush(c);
}

bool X11GlobalKeys::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t" || !message)
        return false;
    auto *event = static_cast<xcb_generic_event_t *>(message);
    const quint8 type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    auto *key = reinterpret_cast<xcb_key_press_event_t *>(event);
    if (key->event != m_root)
        return false;
    for (const Grab &g : m_grabs) {
        if (g.keycode != key->detail)
            continue;
        if (type == XCB_KEY_PRESS) {
            const KeyChord chord{g.chord.key, (key->state & ControlMask) != 0, (key->state & m_altMask) != 0};
            // The command runs once the event is handled: a box it opens must not run inside the filter.
            // Posted to the application, so that a command that ends the run never deletes the object
            // whose event is being handled; a link gone before its turn drops the press.
            QPointer<QObject> alive(&m_context);
            DesktopControl *control = &m_control;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [alive, control, chord] {
                    if (alive)
                        control->keyPressed(chord);
                },
                Qt::QueuedConnection);
        }
        return true;
    }
    return false;
}

} // namespace au
