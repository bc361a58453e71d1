/*
 * Drives one playback engine made by a factory, for one file at a time, behind a player interface
 * with French names. setFilename opens a file through OuvrirFichierDShow, which resets the
 * per-file state and checks the announced duration. Play then runs it, after probing the video
 * size and fitting the video window to the host. The state moves among Waiting, Playing, Paused,
 * Stopped and Closed. CurrentPosition records a decode failure met in mid-stream; isEndPlaying and
 * takeDecodeFailure then read that failure. A generation number changes on each open and each
 * cancel, and a process-wide error memory keeps the same decode or rate error from being shown
 * twice in a row.
 */
#include "playback/ctlplayer.h"

#include "base/err.h"
#include "base/paths.h"
#include "base/product.h"
#include "base/text.h"
#include "config/report.h"
#include "platform/prompter.h"
#include "platform/services.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cmath>

namespace au {

namespace {

// Thin wrapper so every message of this file goes through showBox.
Answer box(const QString &text, int style, const QString &title) { return showBox(text, style, title); }

QString boolText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// The name used in the title of rate error boxes, falling back to "auralith" when the application
// path gives no file name.
QString executableName()
{
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return exe.isEmpty() ? QStringLiteral("auralith") : exe;
}

// Play moves an audio file past its start only when it begins below this many seconds, that is
// from the top and not from a resumed place.
constexpr double kSkipStartBelow = 1.5;

// Shared by every player of the process, so that a new player never repeats a value an old one gave.
quint64 nextGeneration()
{
    static quint64 last = 0;
    return ++last;
}

} // namespace

// Each player starts with a fresh generation value.
CtlPlayer_CLS::CtlPlayer_CLS(MediaEngineFactory &factory) : m_factory(factory), m_generation(nextGeneration()) {}

CtlPlayer_CLS::~CtlPlayer_CLS() { releaseEngine(); }

// Function-local static, so every player of the process shares the last decode and rate errors
// shown.
PlayerErrorMemory &CtlPlayer_CLS::errorMemory()
{
    static PlayerErrorMemory m;
    return m;
}

// A state number none of the cases match is shown as its number.
QString CtlPlayer_CLS::PlayStateStr(int state)
{
    switch (state) {
    case StateStopped: return QStringLiteral("Stopped");
    case StatePaused: return QStringLiteral("Pause");
    case StatePlaying: return QStringLiteral("Playing");
    case StateWaiting: return QStringLiteral("Waiting");
    case StateClosed: return QStringLiteral("Closed");
    default: return QString::number(state);
    }
}

// With show, the error is raised and reported twice: once for the box, with the context alone, and
// once for the log, with the engine's text appended after " ; ". Without show, only the logged
// report is made. The error is raised again before each report.
void reportMediaError(const QString &procedure, const MediaStatus &s, const QString &context, bool show)
{
    // The box speaks French; the engine's own words are kept for whoever reads the log.
    if (show) {
        raiseError(s.number, s.description);
        reportError(procedure, context, true, false);
    }
    raiseError(s.number, s.description);
    reportError(procedure, s.engineText.isEmpty() ? context : context + QStringLiteral(" ; ") + s.engineText, false, true);
}

// The engine is stopped and detached from its window before it is released, then the pointer is
// dropped so later calls see no engine.
void CtlPlayer_CLS::releaseEngine()
{
    if (m_engine) {
        m_engine->stop();
        m_engine->setOwner(0);
        m_engine->release();
        m_engine.reset();
    }
}

// The cached duration is dropped first, so Duration reads the new file's. A name that is blank
// once trimmed closes the player instead of opening anything.
void CtlPlayer_CLS::setFilename(const QString &path)
{
    const QString name = trimBlanks(path);
    m_duration = -1;
    if (name.isEmpty()) {
        Cancel();
        return;
    }
    if (!OuvrirFichierDShow(name))
        return;
    if (m_autoStart)
        Play();
    // When full screen cannot be restored on the new file, the display size falls back to 0
    // (windowed).
    if (m_displaySize == 3 && m_engine && !m_engine->setFullScreen(true).ok())
        m_displaySize = 0;
}

bool CtlPlayer_CLS::OuvrirFichierDShow(const QString &path)
{
    releaseEngine();
    // A new generation marks every open, so a value taken from the previous file never matches.
    m_generation = nextGeneration();
    m_filename = path;
    m_failure = {};
    m_failureSeen = false;
    m_lastPosition = 0;
    m_vidWidth = m_vidHeight = 0;
    m_codec.clear();
    m_fourcc.clear();
    // Every open gets a new engine; the previous one was released just above.
    m_engine = m_factory.create();
    // The window is handed over before the open so that a video never opens a window of its own.
    if (m_hostWindow)
        m_engine->setOwner(m_hostWindow);
    MediaStatus s = m_engine->open(path);
    if (s.ok()) {
        // The duration is read once here: a damaged header that announces weeks is refused like a file
        // the engine cannot open.
        double total = 0;
        if (m_engine->duration(total).ok()) {
            if (plausibleDuration(total, QFileInfo(path).size(), extensionOf(path)))
                m_duration = total;
            else
                s = MediaStatus::failure(MediaError::NotAvailable,
                                         QStringLiteral("Durée annoncée invraisemblable (") + timeText(total)
                                             + QStringLiteral(") : l'en-tête du fichier est sans doute endommagé"));
        }
    }
    // On failure the player is left closed with no file and no engine, a box is shown, and the
    // failure is logged without a second box.
    if (!s.ok()) {
        m_engine->release();
        m_engine.reset();
        m_filename.clear();
        m_state = StateClosed;
        QString text = QStringLiteral("Erreur n°") + QString::number(s.number) + u'\n' + s.description
                     + QStringLiteral("\nFichier : ") + path;
        if (sameNoCase(extensionOf(path), u"mp3"))
            text += QStringLiteral("\nVérifier si le fichier contient un tag ID3v2 'surchargé'.");
        box(text, Box::Exclamation, product::title(QStringLiteral("Lecture impossible")));
        reportMediaError(QStringLiteral("CtlPlayer.OuvrirFichierDShow"), s, QStringLiteral("Fichier : ") + path, false);
        return false;
    }
    // Each step below that fails is skipped: the file stays playable.
    m_engine->setBalance(0);
    // A new engine opens at full volume; a muted player stays muted from one file to the next.
    m_engine->setVolume(m_mute ? -10000 : 0);
    // The video first fills the whole host area; Play narrows it later through ResizePlayer.
    m_engine->setVideoGeometry(0, 0, m_hostSize.width(), m_hostSize.height());
    if (m_hostWindow)
        m_engine->setOwner(m_hostWindow);
    m_engine->setRate(1);
    // Opened but not running; Play or m_autoStart starts it.
    m_state = StateWaiting;
    return true;
}

// The size and codec come from the file's extension first. Only when that gives a video (both
// sides at least 2) is the engine's native size asked for. The native size replaces the probed
// one, each side capped at 32767.
void CtlPlayer_CLS::probe()
{
    const VideoProbe p = probeByExtension(m_filename);
    m_vidWidth = p.width;
    m_vidHeight = p.height;
    m_codec = p.codec;
    m_fourcc = p.fourcc;
    if (m_vidWidth >= 2 && m_vidHeight >= 2 && m_engine) {
        const QSize native = m_engine->nativeVideoSize();
        if (native.isValid() && native.width() > 0 && native.height() > 0) {
            m_vidWidth = std::min(native.width(), 32767);
            m_vidHeight = std::min(native.height(), 32767);
        }
    }
}

QString CtlPlayer_CLS::formatText() const
{
    return m_codec + QStringLiteral(" [") + QString::number(m_vidWidth) + u'x' + QString::number(m_vidHeight) + u']';
}

// The box is skipped when the same error number was last shown for the same file, by any player.
void CtlPlayer_CLS::showDecodeMessage(const MediaStatus &s, bool notSupported)
{
    PlayerErrorMemory &mem = errorMemory();
    if (mem.lastDecodeError == s.number && mem.lastDecodeFile == m_filename)
        return;
    mem.lastDecodeError = s.number;
    mem.lastDecodeFile = m_filename;
    QString text = QStringLiteral("Erreur n°") + QString::number(s.number) + QStringLiteral(" : ") + s.description
                 + QStringLiteral("\n\n");
    if (notSupported)
        text += QStringLiteral("La librairie externe du programme et issu de DirectX a provoqué une erreur.\n"
                               "- Soit le codec concernant le fichier n'est pas installé.\n"
                               "- Soit ce codec est installé, mais le décodage par cette librairie externe n'est pas reconnu.\n"
                               "\n");
    text += QStringLiteral("Fichier : ") + m_filename + QStringLiteral("\nFormat  : ") + formatText();
    box(text, Box::OkOnly, product::title());
}

// Play on a paused player resumes it through Pause. A position read the engine does not support
// stops here with the decode message.
void CtlPlayer_CLS::Play()
{
    if (m_state == StatePaused) {
        Pause();
        return;
    }
    if (m_filename.isEmpty() || !m_engine)
        return;
    double position = 0;
    const MediaStatus read = m_engine->position(position);
    if (read.kind == MediaError::NotSupported) {
        probe();
        showDecodeMessage(read, true);
        return;
    }
    const double total = Duration();
    // Positions and durations are compared after rounding: position 182.7 and duration 183.2 both
    // give 183, so a finished file starts again from 0.
    if (roundHalfEven(position) == roundHalfEven(total)) {
        m_engine->setPosition(0);
        position = 0;
    }
    if (m_vidWidth == 0)
        probe();
    // A probe that gives exactly 2×2 is refused: the box is shown, playback stops and the file and
    // engine are dropped.
    if (m_vidWidth == 2 && m_vidHeight == 2) {
        box(QStringLiteral("\nERREUR CRITIQUE :\n"
                           "Le programme ne peut pas lire ce type de fichier (sans doute vidéo):\n"
                           "- Soit le codec n'est pas installé.\n"
                           "- Soit le codec est installé, mais non reconnu par le programme.\n"
                           "\nFichier : ")
                + m_filename + QStringLiteral("\nFormat  : ") + formatText(),
            Box::Critical, product::title());
        Stop1();
        m_filename.clear();
        releaseEngine();
        m_duration = -1;
        return;
    }
    // ResizePlayer returns false only after it has cancelled the player, so nothing is left to
    // run.
    if (!ResizePlayer())
        return;
    m_engine->run();
    m_state = StatePlaying;
    if (position < kSkipStartBelow && !isVideo() && CurrentPositionAudioHomeForward_Enabled)
        setCurrentPosition(CurrentPositionAudioHomeForward_Step);
}

void CtlPlayer_CLS::Pause()
{
    if (!m_engine)
        return;
    if (m_state == StatePlaying) {
        m_engine->pause();
        m_state = StatePaused;
    } else if (m_state == StatePaused) {
        m_engine->run();
        m_state = StatePlaying;
    }
}

// Only a playing or paused player stops; a waiting, stopped or closed one is left as it is.
void CtlPlayer_CLS::Stop1()
{
    if (m_state != StatePlaying && m_state != StatePaused)
        return;
    if (m_engine && !m_failure.ok()) {
        // A stream that failed to decode cannot be held at its start: the engine goes, the file stays
        // named so that "Play" opens it again.
        releaseEngine();
    } else if (m_engine) {
        m_engine->stop();
        m_engine->setPosition(0);
    }
    m_state = StateStopped;
    m_duration = -1;
    m_lastPosition = 0;
}

// Unlike Stop1, this forgets the file and any decode failure, and bumps the generation so the
// closed player is told apart from the one before.
void CtlPlayer_CLS::Cancel()
{
    Stop1();
    releaseEngine();
    m_generation = nextGeneration();
    m_state = StateClosed;
    m_filename.clear();
    m_duration = -1;
    m_failure = {};
    m_failureSeen = false;
    m_lastPosition = 0;
}

// Waiting, stopped and closed count as ended. A paused file ends only on a decode failure.
bool CtlPlayer_CLS::isEndPlaying()
{
    switch (m_state) {
    case StatePaused: return decodeFailed();
    case StatePlaying: {
        // A duration not known yet reads as 0: the file has only begun.
        const double total = Duration();
        const double position = CurrentPosition();
        return (total > 0 && total <= position) || decodeFailed();
    }
    default: return true;
    }
}

// Hands out a decode failure once; later calls return false until an open or cancel clears it.
bool CtlPlayer_CLS::takeDecodeFailure(MediaStatus &failure)
{
    if (m_failure.ok() || m_failureSeen)
        return false;
    m_failureSeen = true;
    failure = m_failure;
    return true;
}

// A duration is cached once read. A failed read returns 0 without caching, so the next call asks
// the engine again.
double CtlPlayer_CLS::Duration()
{
    if (m_filename.isEmpty() || !m_engine)
        return 0;
    if (m_duration >= 0)
        return m_duration;
    double d = 0;
    if (!m_engine->duration(d).ok())
        return 0;
    m_duration = d;
    return d;
}

// After a decode failure the position stays frozen at the last good read, so isEndPlaying and the
// display agree on where the file stopped.
double CtlPlayer_CLS::CurrentPosition()
{
    if (!m_engine)
        return 0;
    if (!m_failure.ok())
        return m_lastPosition;
    double p = 0;
    const MediaStatus read = m_engine->position(p);
    if (read.ok())
        return m_lastPosition = p;
    // Once the file ran, a read that fails means the stream broke in the middle: the file ends there,
    // at the place it reached.
    if (read.kind == MediaError::NotSupported && (m_state == StatePlaying || m_state == StatePaused))
        m_failure = read;
    return m_state == StatePlaying || m_state == StatePaused ? m_lastPosition : 0;
}

// Files of one second or less are never sought. Example: 250 on a 200 s file seeks to 200, and NaN
// seeks to 0.
void CtlPlayer_CLS::setCurrentPosition(double seconds)
{
    if (m_state == StateClosed || !m_engine)
        return;
    const double total = Duration();
    if (!(total > 1))
        return;
    m_engine->setPosition(std::clamp(std::isfinite(seconds) ? seconds : 0.0, 0.0, total));
}

// The volume is in hundredths of a decibel, 0 being full and -10000 silent; a stopped or closed
// player reports none.
std::optional<int> CtlPlayer_CLS::Volume()
{
    if (m_state == StateClosed || m_state == StateStopped || !m_engine)
        return std::nullopt;
    return m_engine->volume();
}

void CtlPlayer_CLS::setVolume(int hundredthsDb)
{
    if (m_state == StateClosed || m_state == StateStopped || !m_engine)
        return;
    const int v = std::clamp(hundredthsDb, -10000, 0);
    // While muted the slider sets the volume that unmuting brings back.
    if (m_mute)
        m_savedVolume = v;
    else
        m_engine->setVolume(v);
}

// Muting keeps the engine's volume in m_savedVolume and silences it; unmuting gives that volume
// back. With no engine only the flag changes, and the next open applies it.
void CtlPlayer_CLS::setMute(bool on)
{
    if (on == m_mute)
        return;
    m_mute = on;
    if (!m_engine)
        return;
    if (on) {
        m_savedVolume = m_engine->volume();
        m_engine->setVolume(-10000);
    } else {
        m_engine->setVolume(m_savedVolume);
    }
}

double CtlPlayer_CLS::Rate() { return m_engine ? m_engine->rate() : 1.0; }

// The sign is dropped and the rate kept within 0.5..2, so -3 becomes 2 and NaN becomes 1. The rate
// returned is the engine's, which can differ from the one asked.
double CtlPlayer_CLS::setRate(double rate)
{
    if (!m_engine)
        return 1.0;
    const double r = std::clamp(std::isfinite(rate) ? std::fabs(rate) : 1.0, 0.5, 2.0);
    const MediaStatus s = m_engine->setRate(r);
    if (!s.ok())
        showRateError(s);
    return Rate();
}

// A first error other than InvalidCall is only shown. The same number a second time is shown with
// the repeat notice, clears the memory, resets the rate and stops playback. InvalidCall always
// stops playback at once.
void CtlPlayer_CLS::showRateError(const MediaStatus &s)
{
    PlayerErrorMemory &mem = errorMemory();
    QString text = QStringLiteral("Erreur n°") + QString::number(s.number) + QStringLiteral(": ") + s.description
                 + QStringLiteral("\n\nProcédure : CtlPlayer_Rate");
    const QString title = executableName() + QStringLiteral(" : Erreur interne du player");
    const QString notPossible = QStringLiteral("La modification de vitesse de lecture n'est pas possible.\n"
                                               "(erreur difficile à cerner)");
    const bool repeated = s.kind != MediaError::InvalidCall && mem.lastRateError == s.number;
    if (s.kind != MediaError::InvalidCall && !repeated) {
        mem.lastRateError = s.number;
        box(text + QStringLiteral("\n\n") + notPossible, Box::Exclamation, title);
        return;
    }
    if (repeated) {
        mem.lastRateError = 0;
        text += QStringLiteral("\n\nL'erreur vient de se produire au moins deux foix :\n");
    } else {
        text += QStringLiteral("\n\n");
    }
    text += notPossible + QStringLiteral("\nLa lecture va être arrêter. Vous pourrez la reprendre en vitesse normale.");
    box(text, Box::Exclamation, title);
    if (m_engine)
        m_engine->setRate(1);
    Stop1();
}

// Only 0 (windowed) and 3 (full screen) are taken. Without an engine, or when the engine refuses,
// the size becomes 0.
void CtlPlayer_CLS::setDisplaySize(int size)
{
    if (size != 0 && size != 3)
        return;
    if (size == m_displaySize)
        return;
    if (!m_engine) {
        m_displaySize = 0;
        return;
    }
    const MediaStatus s = m_engine->setFullScreen(size == 3);
    m_displaySize = s.ok() ? size : 0;
}

void CtlPlayer_CLS::Vid_Taille_Defaut()
{
    m_ratioMode = RatioDefault;
    ResizePlayer();
}

// The native mode puts the probed size directly on the video instead of fitting it to the host.
void CtlPlayer_CLS::Vid_Taille_Ori()
{
    m_ratioMode = RatioNative;
    if (m_engine && !flgNotDedim && isVideo())
        m_engine->setVideoGeometry(0, 0, m_vidWidth, m_vidHeight);
}

void CtlPlayer_CLS::Vid_Taille_16_9()
{
    m_ratioMode = Ratio16x9;
    ResizePlayer();
}

void CtlPlayer_CLS::Vid_Taille_4_3()
{
    m_ratioMode = Ratio4x3;
    ResizePlayer();
}

// The host window is kept for engines opened later and passed at once to the current one.
void CtlPlayer_CLS::setHost(quintptr nativeWindow, QSize size)
{
    m_hostWindow = nativeWindow;
    m_hostSize = size;
    if (m_engine)
        m_engine->setOwner(nativeWindow);
    ResizePlayer();
}

void CtlPlayer_CLS::setHostSize(QSize size)
{
    m_hostSize = size;
    ResizePlayer();
}

// Reports the engine's video window size, or 0 when no file is open.
int CtlPlayer_CLS::WidthVideo() { return m_engine ? m_engine->videoWindowSize().width() : 0; }
int CtlPlayer_CLS::HeightVideo() { return m_engine ? m_engine->videoWindowSize().height() : 0; }

// Returns false only when the engine cannot take the geometry (NotAutomatable); the player is then
// cancelled after the message. A size the fit rejects leaves the video as it was.
bool CtlPlayer_CLS::ResizePlayer()
{
    if (flgNotDedim || !m_engine)
        return true;
    // The alias is made once per player, "Aform" followed by a number below 100.
    if (AliasToUse1.isEmpty())
        AliasToUse1 = QStringLiteral("Aform") + QString::number(QRandomGenerator::global()->bounded(100));
    const QSize window = fitVideoWindow({m_hostSize, QSize(m_vidWidth, m_vidHeight), AutoResize, GarderRapport, m_ratioMode});
    if (!window.isValid())
        return true;
    const MediaStatus s = m_engine->setVideoGeometry(0, 0, window.width(), window.height());
    if (s.kind == MediaError::NotAutomatable) {
        showDecodeMessage(s, false);
        Cancel();
        return false;
    }
    return true;
}

// Builds a multi-line text of the player's settings and state. An AVI file shows its
// four-character code and the name given for it; other files show the codec. Only a video adds the
// host and window sizes.
QString CtlPlayer_CLS::stateReport()
{
    const double d = Duration();
    const double p = CurrentPosition();
    QString r;
    r += QStringLiteral("FileName=") + m_filename + QStringLiteral("\n\n");
    r += QStringLiteral("PlayState=") + PlayStateStr() + QStringLiteral(" (") + QString::number(m_state) + QStringLiteral(")\n");
    r += QStringLiteral("DisplaySize=") + QString::number(m_displaySize) + u'\n';
    r += QStringLiteral("AutoStart=") + boolText(m_autoStart) + u'\n';
    r += QStringLiteral("AutoResize=") + boolText(AutoResize) + u'\n';
    r += QStringLiteral("GarderRapport=") + boolText(GarderRapport) + u'\n';
    r += QStringLiteral("Mute=") + boolText(m_mute) + u'\n';
    r += QStringLiteral("CurrentPositionAudioHomeForward_Enabled=") + boolText(CurrentPositionAudioHomeForward_Enabled) + u'\n';
    r += QStringLiteral("CurrentPositionAudioHomeForward_Step=") + numberText(CurrentPositionAudioHomeForward_Step)
       + QStringLiteral("\n\n");
    r += QStringLiteral("Duration=") + numberText(d) + QStringLiteral(" (") + timeText(d) + QStringLiteral(")\n");
    r += QStringLiteral("CurrentPosition (variable)=") + numberText(p) + QStringLiteral(" (") + timeText(p)
       + QStringLiteral(")\n\n");
    if (sameNoCase(extensionOf(m_filename), u"avi"))
        r += QStringLiteral("Codec(4CC)=") + m_fourcc + QStringLiteral(" (") + fourccName(m_fourcc) + QStringLiteral(")\n");
    else
        r += QStringLiteral("Codec=") + m_codec + u'\n';
    r += QStringLiteral("Dimension d'origine=") + QString::number(m_vidWidth) + u'x' + QString::number(m_vidHeight);
    if (isVideo()) {
        r += QStringLiteral("\nDimension player=") + QString::number(m_hostSize.width()) + u'x'
           + QString::number(m_hostSize.height());
        r += QStringLiteral("\nVisualisation=") + QString::number(WidthVideo()) + u'x' + QString::number(HeightVideo());
    } else {
        r += QStringLiteral(" (Pas de dimension vidéo)");
    }
    return r;
}

} // namespace au
