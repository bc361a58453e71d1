// The player's key combinations taken from the X server wherever the focus is: one passive grab on the
// root window for each combination (`DesktopControl::globalChords()`), in every state of the modifiers
// that play no part (Shift, the locks, Super); Alt stands for either Alt key, AltGr included. Nothing else
// of the keyboard is read. A combination that another program already holds is left to it; the program's
// own shortcuts then answer it while one of its windows has the focus. Without X11 (Wayland, offscreen)
// there is no link and the program's own shortcuts serve alone.
#pragma once
#include "platform/desktopcontrol.h"

#include <QAbstractNativeEventFilter>
#include <QList>
#include <QObject>

#include <memory>
#include <vector>

namespace au {

class X11GlobalKeys : public QAbstractNativeEventFilter, public DesktopLink {
public:
    // The link on the X server of the running application, or nothing when it does not run on X11.
    static std::unique_ptr<DesktopLink> make(DesktopControl &control);
    // `display` is the Xlib display and `connection` its XCB connection (the application's own).
    X11GlobalKeys(DesktopControl &control, void *display, void *connection);
    ~X11GlobalKeys() override;

    // The combinations held, and those another program holds already.
    QList<KeyChord> grabbed() const { return m_grabbed; }
    QList<KeyChord> refused() const { return m_refused; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    struct Grab {
        KeyChord chord;
        quint8 keycode;
        quint16 modifiers;
    };
    void grabAll();
    void ungrabAll();

    DesktopControl &m_control;
    void *m_display;
    void *m_connection;
    quint32 m_root = 0;
    quint16 m_altMask = 0;      // every modifier bit that an Alt key sets
    std::vector<Grab> m_grabs;  // the grabs the server accepted
    QList<KeyChord> m_grabbed, m_refused;
    QObject m_context;          // presses still queued are dropped once it goes
};

} // namespace au
