// The desktop's hold on the run: the main window's player as the sound menu, the lock screen and the media
// keys see and drive it (through the MPRIS link), and the player's key combinations as the display server
// delivers them (through the global keys link). Commands go through the main window's own player commands,
// so they behave as its keys do. The session owns one; its links live as long as it does.
#pragma once
#include "platform/desktopcontrol.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace au {

class PlayQueue;
class PlayerController;
class PlayerKeys;
class Princip;

// Title, artist and album of a file as the media file list shows them in the current display mode (the
// unknown artist and album count as empty; a file without title shows its name).
RemoteTrack describeTrack(const QString &path);

class PlayerRemote : public QObject, public DesktopControl {
    Q_OBJECT
public:
    PlayerRemote(Princip &princip, PlayerController &main, PlayQueue &queue, PlayerKeys &keys,
                 QObject *parent = nullptr);
    ~PlayerRemote() override;

    // Makes the links from the registered factories; each is told of every later change of the player.
    void startLinks();
    void stopLinks();
    int linkCount() const { return int(m_links.size()); }

    // ---- DesktopControl ----
    RemoteState state() override;
    qint64 positionUs() override;
    void play() override;
    void pause() override;
    void playPause() override;
    void stop() override;
    void next() override;
    void previous() override;
    void seekBy(qint64 offsetUs) override;
    void setPositionUs(int serial, qint64 us) override;
    void setVolume(double linear) override;
    void quit() override;
    bool canRaise() override { return bool(m_raiser); }
    void raise() override;
    // The main window's way to the front (installed by the window, removed when it goes).
    void setRaiser(std::function<void()> raiser) { m_raiser = std::move(raiser); }
    QList<KeyChord> globalChords() const override;
    void keyPressed(const KeyChord &chord) override;

    // The volume slider's hundredths of a decibel (-4000..0) and the desktop's linear 0..1.
    static double linearVolume(int hundredthsDb);
    static int sliderVolume(double linear);

private:
    void notify();
    bool holdsFile();

    Princip &m_princip;
    PlayerController &m_main;
    PlayQueue &m_queue;
    PlayerKeys &m_keys;
    std::vector<std::unique_ptr<DesktopLink>> m_links;
    RemoteTrack m_track; // the file last described, with its serial
    int m_serial = 0;
    bool m_notifying = false;
    std::function<void()> m_raiser;
};

} // namespace au
