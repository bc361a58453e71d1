// What the desktop may drive in the program: the main window's player (the sound menu, the lock screen and
// the media keys through MPRIS) and the player's key combinations registered with the display server.
// The run implements `DesktopControl`; the desktop side is a set of `DesktopLink`s that the program makes
// through the factories its entry point registers. The core never sees D-Bus or X11.
#pragma once
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace au {

// One combination of the player's keys as the keyboard gives it: the letter or Enter, with Control and
// Alt (either side of each). Other modifiers (Shift, Super, the locks) play no part.
struct KeyChord {
    enum Key { I, P, S, Enter };
    Key key = P;
    bool ctrl = false;
    bool alt = false;
    bool operator==(const KeyChord &) const = default;
};

enum class RemoteStatus { Stopped, Paused, Playing };

// The file in the player as the desktop shows it.
struct RemoteTrack {
    int serial = 0;       // changes with the file; 0: no file
    QString path;
    QString title, artist, album;
    qint64 lengthUs = 0;  // 0 while unknown
};

struct RemoteState {
    RemoteStatus status = RemoteStatus::Stopped;
    RemoteTrack track;
    bool canPlay = false, canPause = false, canSeek = false, canGoNext = false, canGoPrevious = false;
    double volume = 1.0;  // 0..1, linear
    double rate = 1.0;
};

class DesktopControl {
public:
    virtual ~DesktopControl() = default;
    virtual RemoteState state() = 0;
    virtual qint64 positionUs() = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void playPause() = 0;
    virtual void stop() = 0;
    virtual void next() = 0;
    virtual void previous() = 0;
    // Moves by `offsetUs` (negative: back); before the start it goes to the start, past the end it acts
    // as next().
    virtual void seekBy(qint64 offsetUs) = 0;
    // Goes to `us` when the file is still `serial` and `us` lies within it; otherwise nothing.
    virtual void setPositionUs(int serial, qint64 us) = 0;
    virtual void setVolume(double linear) = 0;
    virtual void quit() = 0;
    // Brings the main window to the front; false while no window can be shown.
    virtual bool canRaise() = 0;
    virtual void raise() = 0;
    // The combinations the display server should give the program wherever the focus is.
    virtual QList<KeyChord> globalChords() const = 0;
    virtual void keyPressed(const KeyChord &chord) = 0;
};

// One tie to the desktop, alive as long as the run. `stateChanged()` is called after every change of
// the player (at most a few times a second).
class DesktopLink {
public:
    virtual ~DesktopLink() = default;
    virtual void stateChanged() {}
};

using DesktopLinkFactory = std::function<std::unique_ptr<DesktopLink>(DesktopControl &)>;

// The entry point registers the factories once; the run makes its links from them (a factory may return
// nothing, as on a desktop without a session bus or without X11).
void addDesktopLinkFactory(DesktopLinkFactory factory);
void clearDesktopLinkFactories();
std::vector<std::unique_ptr<DesktopLink>> makeDesktopLinks(DesktopControl &control);

} // namespace au
