#include "playback/playercontroller.h"

#include "base/err.h"
#include "base/paths.h"
#include "base/product.h"
#include "base/text.h"
#include "config/configuration.h"
#include "config/filetypes.h"
#include "config/report.h"
#include "library/medialine.h"
#include "platform/prompter.h"
#include "platform/services.h"
#include "platform/shell.h"

#include <QFileInfo>

#include <cmath>

namespace au {

namespace {

Answer box(const QString &text, int style, const QString &title) { return showBox(text, style, title); }

bool isCdTrack(const QString &path, bool message)
{
    if (!sameNoCase(extensionOf(trimBlanks(path)), u"cda"))
        return false;
    if (message)
        box(QStringLiteral("Les fichiers 'Cda' ne peuvent pas être lus."), Box::Information,
            product::title(QStringLiteral("Opération annulée")));
    return true;
}

} // namespace

PlayerController::PlayerController(MediaEngineFactory &factory, PlayQueue *queue, PlayerHooks hooks, QObject *parent)
    : QObject(parent), m_factory(factory), m_queue(queue), m_hooks(std::move(hooks))
{
    m_player = newPlayer();
    m_panel.keys = {{QStringLiteral("Play"), true},       {QStringLiteral("Pause"), false},
                    {QStringLiteral("Stop"), false},      {QStringLiteral("Recule"), false},
                    {QStringLiteral("Avance"), false},    {QStringLiteral("NoFileMPL"), false},
                    {QStringLiteral("Precedent"), false}, {QStringLiteral("Suivant"), false},
                    {QStringLiteral("Vid_Taille_Defaut"), false}, {QStringLiteral("Vid_Taille_Ori"), false},
                    {QStringLiteral("Vid_Taille_16_9"), false},   {QStringLiteral("Vid_Taille_4_3"), false}};
}

PlayerController::~PlayerController() = default;

std::unique_ptr<CtlPlayer_CLS> PlayerController::newPlayer()
{
    auto p = std::make_unique<CtlPlayer_CLS>(m_factory);
    p->AutoResize = true;
    p->GarderRapport = true;
    p->setHost(m_hostWindow, m_hostSize);
    return p;
}

void PlayerController::setHost(quintptr nativeWindow, QSize size)
{
    m_hostWindow = nativeWindow;
    m_hostSize = size;
    m_player->setHost(nativeWindow, size);
}

void PlayerController::setKeys(std::initializer_list<std::pair<const char *, bool>> keys)
{
    for (const auto &k : keys)
        m_panel.keys[QString::fromLatin1(k.first)] = k.second;
}

void PlayerController::applySettings()
{
    CtlPlayer_CLS &p = *m_player;
    const Configuration &c = config();
    p.CurrentPositionAudioHomeForward_Enabled =
        c.has(u"Play_CurrentPositionAudioHomeForward_Enabled") ? c.flag(u"Play_CurrentPositionAudioHomeForward_Enabled") : true;
    p.CurrentPositionAudioHomeForward_Step = c.has(u"Play_CurrentPositionAudioHomeForward_Step")
                                                 ? std::max(0.0, c.real(u"Play_CurrentPositionAudioHomeForward_Step"))
                                                 : 0.1;
    p.Video_BackColor = quint32(c.number(u"Play_Video_BackColor"));
}

PlayerController::Labels PlayerController::fileLabels(const QString &path)
{
    // The line the list would build for the file, in its title and artist columns.
    ListSettings s = ListSettings::current();
    s.compact = false;
    const QList<ColumnDef> columns{{ListColumn::Title, QString(), 0}, {ListColumn::Artist, QString(), 0}};
    MediaLine line;
    Labels l;
    if (buildLine(path, columns, false, s.displayMode, s, line) && line.texts.size() == 2) {
        l.title = line.texts[0];
        l.artist = line.texts[1];
    }
    if (l.title.isEmpty())
        l.title = baseNameOf(path);
    return l;
}

QString PlayerController::lineFor(const QString &prefix, const QString &path) const
{
    Labels l;
    if (m_hooks.artistOf || m_hooks.titleOf) {
        l.artist = m_hooks.artistOf ? m_hooks.artistOf(path) : QString();
        l.title = m_hooks.titleOf ? m_hooks.titleOf(path) : baseNameOf(path);
    } else {
        l = fileLabels(path);
    }
    return prefix + QStringLiteral(" / ") + l.artist + QStringLiteral(" - ") + l.title;
}

bool PlayerController::JouePlayer(const QString &NomFichierEntier, bool Timer, bool UneChanson, bool ForceProgExt,
                                  bool Message, const QString &drawnPrefix)
{
    if (isCdTrack(NomFichierEntier, Message))
        return false;
    const QString argument = pathWithoutMarker(trimBlanks(NomFichierEntier));
    if (!QFileInfo(argument).isFile()) {
        if (UneChanson || !hasCurrentEntry())
            box(QStringLiteral("Fichier '") + argument + QStringLiteral("' inexistant!"), Box::Information, product::title());
        return false;
    }
    if (ForceProgExt || config().number(u"ConfigPlayerUtilise") == 1) {
        NoFileMPL();
        m_panel.timerOn = false;
        Q_EMIT changed();
        ProgPlayer(argument);
        return false;
    }

    // The file that will really play decides between picture and sound: with a current entry in the
    // now-playing list, that entry rather than the argument (which may be the list's hand-over file).
    QString target = argument;
    QString prefix;
    if (!drawnPrefix.isEmpty()) {
        prefix = drawnPrefix;
    } else if (UneChanson) {
        prefix = QStringLiteral("...1-1");
    } else if (hasCurrentEntry()) {
        target = pathWithoutMarker(trimBlanks(m_queue->entry(m_queue->current())));
        if (!QFileInfo(target).isFile()) {
            m_queue->next();
            return false;
        }
        prefix = QString::number(m_queue->current()) + u'-' + QString::number(m_queue->count());
    } else {
        prefix = QStringLiteral("1-1");
    }
    if (isCdTrack(target, Message))
        return false;

    const bool video = EstVideo(extensionOf(target));
    m_panel.hostVisible = video;
    m_player->setVisible(video);
    m_panel.infoLine = drawnPrefix.isEmpty() ? lineFor(prefix, target)
                                             : lineFor(QString(), target).mid(3).prepend(drawnPrefix);
    if (UneChanson)
        m_panel.statusPanel4.clear();

    // The volume and the player's settings go in before the engine runs, so the file never starts
    // loud for a moment before the slider's volume applies.
    applySettings();
    m_player->setAutoStart(false);
    m_player->setFilename(target);
    if (!m_player->hasEngine()) {
        Q_EMIT changed();
        return false;
    }
    m_player->setVolume(m_panel.volume);
    m_player->setAutoStart(true);
    m_player->Play();
    if (!m_player->hasEngine()) {
        leaveFullScreen();
        Q_EMIT changed();
        return false;
    }
    // Full screen carries on from one video to the next; a sound file has no picture to fill it.
    if (!m_player->isVideo())
        leaveFullScreen();
    if (video) {
        const double resume = m_hooks.resumePosition ? m_hooks.resumePosition(target) : 0;
        if (resume > 0 && resume < m_player->Duration())
            m_player->setCurrentPosition(resume);
    } else if (m_hooks.showPicture) {
        m_hooks.showPicture(target);
    }

    m_panel.timerOn = Timer;
    m_panel.ended = false;
    m_panel.keys[QStringLiteral("NoFileMPL")] = true;
    prepareControls(m_player->isVideo());
    Q_EMIT changed();
    Q_EMIT commandStatesChanged();
    return m_player->PlayState() == StatePlaying;
}

void PlayerController::prepareControls(bool video)
{
    m_player->setVolume(m_panel.volume);
    applySettings();
    const double d = m_player->Duration();
    if (d > 0)
        m_panel.progressMax = int(roundHalfEven(d));
    m_panel.progressValue = 0;
    setKeys({{"Play", false}, {"Pause", true}, {"Stop", true}, {"Recule", true}, {"Avance", true},
             {"Vid_Taille_Defaut", video}, {"Vid_Taille_Ori", video}, {"Vid_Taille_16_9", video},
             {"Vid_Taille_4_3", video}});
    if (m_panel.infoLine.startsWith(QStringLiteral("Al:")))
        setKeys({{"Precedent", false}, {"Suivant", false}});
    else
        m_panel.timerOn = true;
}

void PlayerController::PlayNorm(const QString &selectedPath, bool mediaListEmpty)
{
    const bool queueEmpty = !m_queue || m_queue->count() == 0;
    if (mediaListEmpty && queueEmpty)
        return;
    CtlPlayer_CLS &p = *m_player;
    const int state = p.PlayState();
    if (state == StateClosed || (state == StateWaiting && p.Filename().isEmpty())) {
        if (hasCurrentEntry()) {
            JouePlayer(m_queue->entry(1), false, false, false, true);
        } else {
            const QString path = pathWithoutMarker(trimBlanks(selectedPath));
            if (path.isEmpty() || !QFileInfo(path).isFile())
                return;
            JouePlayer(path, false, false, false, true);
        }
    } else if (state == StatePaused) {
        if (p.isVideo())
            m_panel.hostVisible = true;
        p.Play();
    } else if (state == StateStopped) {
        const QString again = hasCurrentEntry() ? m_queue->entry(m_queue->current()) : p.Filename();
        JouePlayer(again, true, false, false, true);
    } else if (state == StateWaiting) {
        // A file loaded without playing (the now-playing list's entry at start-up): its line is written
        // now, as for any file that starts.
        if (m_panel.infoLine.isEmpty()) {
            const bool entry = hasCurrentEntry()
                && pathWithoutMarker(trimBlanks(m_queue->entry(m_queue->current()))) == p.Filename();
            m_panel.infoLine = lineFor(entry ? QString::number(m_queue->current()) + u'-' + QString::number(m_queue->count())
                                             : QStringLiteral("1-1"),
                                       p.Filename());
        }
        m_panel.keys[QStringLiteral("NoFileMPL")] = true;
        p.Play();
    }
    if (!m_player->hasEngine())
        return;
    m_panel.ended = false;
    prepareControls(m_player->isVideo());
    tick();
    Q_EMIT changed();
    Q_EMIT commandStatesChanged();
}

void PlayerController::PauseNorm()
{
    if (m_player->Filename().isEmpty() || m_player->PlayState() == StateStopped)
        return;
    m_player->Pause();
    setKeys({{"Pause", false}, {"Play", true}});
    Q_EMIT changed();
}

void PlayerController::StopNorm() { stopPlayback(m_panel.infoLine.startsWith(QStringLiteral("...")), true); }

void PlayerController::stopPlayback(bool letListGoOn, bool tellQueue)
{
    if (letListGoOn) {
        // A file played quickly while a now-playing list waits: jump to its end so the list goes on. A
        // file whose duration is not known yet has no end to jump to: stopped, it counts as ended.
        if (const double total = m_player->Duration(); total > 0)
            m_player->setCurrentPosition(total);
        else
            m_player->Stop1();
        setKeys({{"Play", true}, {"Pause", false}});
        m_panel.timerOn = true;
    } else {
        setKeys({{"Play", true}, {"Pause", false}});
        m_panel.timerOn = false;
        m_player->Stop1();
        if (m_queue && tellQueue)
            m_queue->stopped();
    }
    // The picture is gone: a full screen left up would show its last frame.
    leaveFullScreen();
    m_panel.hostVisible = false;
    m_player->setVisible(false);
    m_panel.pictureVisible = true;
    setKeys({{"Stop", false}, {"Recule", false}, {"Avance", false}});
    m_panel.progressValue = 0;
    m_panel.infoLine.clear();
    m_panel.totalText.clear();
    m_panel.elapsedText.clear();
    Q_EMIT changed();
    Q_EMIT commandStatesChanged();
}

namespace {
// The jump of the back and forward keys, in seconds.
double stepInterval()
{
    const double step = config().real(u"Play_Interval");
    return step > 0 ? step : 1;
}
} // namespace

void PlayerController::ReculeNorm()
{
    const double p = m_player->CurrentPosition();
    if (p < 1)
        return;
    const double step = stepInterval();
    m_player->setCurrentPosition(p - step > 0 ? p - step : 0);
    m_panel.elapsedText = timeText(m_player->CurrentPosition());
    Q_EMIT changed();
}

void PlayerController::AvanceNorm()
{
    const double p = m_player->CurrentPosition();
    if (p < 1)
        return;
    const double step = stepInterval();
    const double d = m_player->Duration();
    m_player->setCurrentPosition(p + step < d ? p + step : d);
    m_panel.elapsedText = timeText(m_player->CurrentPosition());
    Q_EMIT changed();
}

void PlayerController::MyProgrB_MouseMove(bool leftButton, int x, int barWidth)
{
    if (!leftButton || x <= 0 || x >= barWidth || m_player->CurrentPosition() < 1)
        return;
    const double value = double(m_panel.progressMax) / barWidth * x;
    m_panel.progressValue = int(roundHalfEven(value));
    m_player->setCurrentPosition(value);
    m_panel.elapsedText = timeText(m_player->CurrentPosition());
    Q_EMIT changed();
}

void PlayerController::toggleMute()
{
    m_player->setMute(!m_player->Mute());
    m_panel.volOffPressed = m_player->Mute();
    Q_EMIT changed();
}

void PlayerController::setVolumeFromSlider(int value)
{
    m_panel.volume = value;
    m_player->setVolume(value);
    Q_EMIT changed();
}

void PlayerController::leaveFullScreen()
{
    if (m_player->DisplaySize() == 3)
        m_player->setDisplaySize(0);
}

void PlayerController::toggleFullScreen()
{
    if (!m_player->isVideo())
        return;
    m_player->setDisplaySize(m_player->DisplaySize() == 3 ? 0 : 3);
}

void PlayerController::playPauseKey()
{
    const int state = m_player->PlayState();
    if (state == StatePlaying)
        PauseNorm();
    else if (state == StateStopped || state == StatePaused)
        PlayNorm();
}

void PlayerController::stopKey()
{
    if (!m_player->Filename().isEmpty())
        StopNorm();
}

void PlayerController::NoFileMPL()
{
    const bool mute = m_player->Mute();
    // Released during a quick play, the player lets go of its file: the now-playing list waiting behind
    // it neither starts nor loses its place.
    const bool quick = m_panel.infoLine.startsWith(QStringLiteral("..."));
    m_player->Stop1();
    m_panel.timerOn = false;
    Q_EMIT commandStatesChanged();
    m_panel.statusPanel4.clear();
    stopPlayback(false, !quick);
    m_player->Cancel();
    m_player = newPlayer();
    // Mute belongs to the window, not to the released file.
    m_player->setMute(mute);
    m_panel.keys[QStringLiteral("NoFileMPL")] = false;
    Q_EMIT changed();
}

void PlayerController::updateTimes()
{
    const double d = m_player->Duration();
    const double p = m_player->CurrentPosition();
    m_panel.totalText = timeText(d);
    m_panel.elapsedText = timeText(p);
    // A duration the engine learnt after the start.
    if (d > 0)
        m_panel.progressMax = int(roundHalfEven(d));
    if (p > 0 && p < m_panel.progressMax)
        m_panel.progressValue = int(roundHalfEven(p));
}

void PlayerController::tick()
{
    // A box shown by this tick lets the timer in again; the tick under way finishes first.
    if (m_ticking)
        return;
    m_ticking = true;
    const struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_ticking};
    // What this tick reads belongs to the file the player holds now. When another file takes its place
    // meanwhile (a box of this tick lets "Suivant" in), the rest of the readings are dropped: the end of
    // the previous file must not move the list on from the new one.
    const quint64 generation = m_player->generation();
    const auto stale = [&] { return m_player->generation() != generation; };
    updateTimes();
    MediaStatus failure;
    if (m_player->takeDecodeFailure(failure))
        reportDecodeFailure(failure);
    if (stale())
        return;
    if (m_queue)
        m_queue->markCurrent();
    Q_EMIT changed();
    if (stale())
        return;
    const int state = m_player->PlayState();
    // A list without a current entry is not in progress: what plays then ends as a file alone.
    if (hasCurrentEntry()) {
        if (m_player->isEndPlaying())
            m_queue->advanceAtEnd();
    } else if ((state == StatePlaying || state == StatePaused) && m_player->isEndPlaying()) {
        // Nothing follows: the file stops rather than leaving a finished play running with its keys on.
        StopNorm();
        m_panel.ended = true;
        Q_EMIT changed();
        Q_EMIT commandStatesChanged();
    }
}

void PlayerController::reportDecodeFailure(const MediaStatus &failure)
{
    // An error of the timer goes to the error report; the same error of the same file is shown once.
    PlayerErrorMemory &memory = CtlPlayer_CLS::errorMemory();
    const CtlPlayer_CLS &p = *m_player;
    const bool again = memory.lastDecodeError == failure.number && memory.lastDecodeFile == p.Filename();
    memory.lastDecodeError = failure.number;
    memory.lastDecodeFile = p.Filename();
    reportMediaError(QStringLiteral("TimerLecteur_Timer1"), failure,
                     QStringLiteral("Fichier : ") + p.Filename() + QStringLiteral("\nFormat  : ") + p.formatText(), !again);
}

bool PlayerController::ProgPlayer(const QString &file)
{
    const QString program = config().text(u"Prog_Player");
    Shell *shell = services().shell;
    // A relative name that starts with "-" would be read as an option by the player.
    const QString argument = file.startsWith(u'-') ? QStringLiteral("./") + file : file;
    if (shell && !program.isEmpty() && shell->launch(program, {argument}))
        return true;
    const QFileInfo fi(program);
    raiseError(program.isEmpty() || !fi.exists() ? 53 : (!fi.isExecutable() ? 70 : 75));
    const QString commandLine = program + QStringLiteral(" \"") + file + u'"';
    reportError(QStringLiteral("ProgPlayer"), QStringLiteral("Prog=") + program + QStringLiteral(" - Fichier=") + commandLine);
    return false;
}

void PlayerController::showStateReport()
{
    box(m_player->stateReport(), Box::Information, product::title(QStringLiteral("Etat du player")));
}

void PlayerController::infoLineDoubleClicked(int button, int modifiers)
{
    if (buttonSharesModifier(button, modifiers))
        showStateReport();
}

QStringList PlayerController::rateButtons()
{
    return {QStringLiteral("0.5x"), QStringLiteral("0.75x"), QStringLiteral("1x"), QStringLiteral("1.5x"),
            QStringLiteral("2x")};
}

QString PlayerController::rateField() { return numberText(m_player->Rate()); }

void PlayerController::rateButton(const QString &caption)
{
    QString c = caption;
    if (c.endsWith(u'x'))
        c.chop(1);
    m_player->setRate(basicVal(c));
    Q_EMIT changed();
}

QString PlayerController::screenSaverCaption(int delaySeconds)
{
    QString caption = QStringLiteral("Active la mise en veille de l'écran");
    if (delaySeconds >= 0)
        caption += QStringLiteral(" (Délai=") + QString::number(delaySeconds) + QStringLiteral(" secondes)");
    return caption;
}

void PlayerController::setScreenSaverActive(bool active)
{
    if (Shell *shell = services().shell)
        shell->inhibitScreenSaver(!active);
}

} // namespace au
