#include "app/program.h"
#include "app/wizard.h"
#include "app/fileinfo.h"

#include "app/periphery.h"

#include "app/diskcommands.h"

#include "app/console.h"
#include "playback/bookmarks.h"
#include "playback/extwindows.h"

#include "app/listcoordinator.h"
#include "app/mainsession.h"
#include "selector/selectoriconset.h"
#include "selector/selectormodel.h"
#include "app/princip.h"
#include "app/quietprompter.h"
#include "app/session.h"
#include "base/paths.h"
#include "base/text.h"
#include "base/product.h"
#include "config/appdirs.h"
#include "config/cfgobject_shortname.h"
#include "config/commonsettings.h"
#include "config/configv3.h"
#include "config/filetypes.h"
#include "config/id3v2settings.h"
#include "fileops/lyrics.h"
#include "config/configuration.h"
#include "config/fichierinit.h"
#include "config/inifile.h"
#include "config/profiledirs.h"
#include "config/profiles.h"
#include "config/journal.h"
#include "config/report.h"
#include "fileops/cleanup.h"
#include "library/mediadirs.h"
#include "library/medialist.h"
#include "playback/nowplaying.h"
#include "playback/playlist.h"
#include "platform/instanceguard.h"
#include "platform/prompter.h"
#include "platform/services.h"
#include "platform/shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>

namespace au {

namespace {
// QT_LOGGING_RULES="auralith.steps.debug=true" writes each step's name on standard error as it runs.
Q_LOGGING_CATEGORY(lcSteps, "auralith.steps", QtInfoMsg)

const QString kMoveTitle = QStringLiteral("Migration du répertoire de configuration");

Answer box(const QString &text, int style, const QString &kind) { return showBox(text, style, product::title(kind)); }

QString xdgDir(const char *variable, const QString &fallbackUnderHome)
{
    QString d = qEnvironmentVariable(variable);
    if (d.isEmpty() || !QDir::isAbsolutePath(d))
        d = QDir::homePath() + u'/' + fallbackUnderHome;
    return withSlash(d) + QStringLiteral("auralith/");
}

bool writableDir(const QString &dir) { return QFileInfo(dir).isDir() && QFileInfo(dir).isWritable(); }
} // namespace

Program::Program(StartupUi &ui, const QStringList &arguments, QString appDir) : m_ui(ui), m_arguments(arguments)
{
    appDirs() = AppDirs{};
    appDirs().appDir = withSlash(std::move(appDir));
    setQuitWithoutSaving(false);
}

Program::~Program()
{
    restoreBoxes();
    // The windows draw the session's objects: they go first.
    if (m_session)
        m_ui.destroyWindows();
}

// The order of each list is the order of the sequences; a step joins its list when its feature is built.
const std::vector<Program::Step> &Program::entrySteps()
{
    static const std::vector<Step> steps{
        {"Lecture de la ligne de commande", &Program::readCommandLine},
        {"Options d'accès aux fichiers INI", &Program::resetIniOptions},
        {"Mode information fichier", &Program::runInfoMode},
        {"Refus d'une seconde copie", &Program::refuseSecondCopy},
        {"Répertoire temporaire du système", &Program::findSystemTempDir},
    };
    return steps;
}

const std::vector<Program::Step> &Program::startupSteps()
{
    static const std::vector<Step> steps{
        {"Répertoires de configuration", &Program::decideConfigDirs},
        {"Répertoire temporaire de session", &Program::createSessionTempDir},
        {"Valeurs par défaut", &Program::setFixedDefaults},
        {"Paramètres communs", &Program::readCommonSettings},
        {"Mise en veille de l'écran", &Program::switchScreenSaverOff},
        {"Listes des types de fichiers", &Program::buildTypeLists},
        {"Titre de la fenêtre principale", &Program::setCaptionAndLoading},
        {"Passe anticipée du fichier de programmation", &Program::runProgramFileEarlyPass},
        {"Choix du profil", &Program::chooseProfile},
        {"Configuration du profil", &Program::openProfileConfiguration},
        {"Droit au journal des commandes", &Program::decideJournalRight},
        {"Fenêtre de démarrage", &Program::showSplash},
        {"Nettoyage des fichiers temporaires", &Program::clearStaleTemporaries},
        {"Initialisation de la fenêtre principale", &Program::announceMainWindow},
        {"Fichier de programmation", &Program::runStartupProgramFile},
        {"Barre d'outils", &Program::buildToolBar},
        {"Recherche automatique des répertoires média", &Program::searchMediaDirectories},
        {"Sélecteur hiérarchique", &Program::buildSelector},
        {"Restauration de la dernière liste", &Program::restoreLastList},
        {"Disposition de la fenêtre", &Program::layoutWindow},
        {"Affichage de la fenêtre principale", &Program::showMainWindow},
        {"Astuce du jour", &Program::showTipOfDayAtStart},
        {"Chargement de la liste en cours dans le lecteur", &Program::loadNowPlayingIntoPlayer},
        {"Fin du chargement", &Program::clearLoading},
    };
    return steps;
}

const std::vector<Program::Step> &Program::shutdownSteps()
{
    static const std::vector<Step> steps{
        {"Arrêt des minuteries", &Program::stopTimers},
        {"Retour à la taille normale", &Program::leaveReducedMode},
        {"Sauvegarde de la reprise lecture", &Program::saveResumePosition},
        {"Libération du lecteur", &Program::releasePlayer},
        {"Sauvegarde de la configuration", &Program::saveConfiguration},
        {"Sauvegarde de la barre d'outils", &Program::saveToolBar},
        {"Sauvegarde des branches du sélecteur", &Program::saveSelectorBranches},
        {"Suppression des fichiers temporaires", &Program::removeSessionTempDir},
        {"Sauvegarde de la liste en cours", &Program::saveNowPlaying},
        {"Mise en veille de l'écran rétablie", &Program::restoreScreenSaver},
        {"Fin du programme", &Program::releaseAndEnd},
    };
    return steps;
}

bool Program::runSteps(const std::vector<Step> &steps)
{
    for (const Step &s : steps) {
        qCDebug(lcSteps).noquote() << s.name;
        if (!(this->*s.run)()) {
            m_stepRefused = true;
            return false;
        }
        if (m_stepListener)
            m_stepListener(QString::fromUtf8(s.name));
        if (m_starting && m_endRequested)
            return false; // start-up goes no further: start() ends the program
    }
    return true;
}

bool Program::start()
{
    // The shell is there from the first step, so that an end asked while a box of the entry sequence is
    // open reaches this program and is served between steps.
    setAppShell(this);
    m_starting = true;
    if (!runSteps(entrySteps())) {
        if (!m_stepRefused)
            return endStartup();
        // A step ended the program itself (second copy, information mode, no temporary directory).
        m_starting = false;
        setAppShell(nullptr);
        return false;
    }
    m_session = std::make_unique<MainSession>(m_engines);
    m_ui.createMainWindow(*m_session);
    const bool started = runSteps(startupSteps());
    if (m_endRequested)
        return endStartup();
    m_starting = false;
    return started;
}

// An end asked during start-up: the shut-down sequence, once, in place of the rest of start-up.
bool Program::endStartup()
{
    m_starting = false;
    m_loading = false;
    // Before the profile step the running configuration holds defaults, not the profile: saving it
    // would write them over the user's files.
    if (!m_profileOpened)
        setQuitWithoutSaving(true);
    quit(m_endWithoutSaving);
    return false;
}

// ---- Entry ----

bool Program::readCommandLine()
{
    m_cl = parseCommandLine(m_arguments);
    return true;
}

bool Program::resetIniOptions()
{
    IniOptions_Reset();
    return true;
}

bool Program::runInfoMode()
{
    if (!m_cl.infoMode)
        return true;
    appDirs().systemTempDir = withSlash(QDir::tempPath());
    if (m_cl.infoFile.isEmpty() || !QFileInfo(m_cl.infoFile).isFile()) {
        box(QStringLiteral("Fichier '") + m_cl.infoFile + QStringLiteral("' inexistant !"), Box::Exclamation,
            QStringLiteral("Opération impossible"));
    } else if (openInfoModeProfile()) {
        // The dialog works with the settings and rights of the profile; nothing else of a start is done.
        openFileInfo({m_cl.infoFile}, true);
    }
    m_exitCode = 0;
    return false;
}

// The information mode opens the last profile as a start of the window does (its password asked, its rights
// applied), without writing anything: the profile list keeps its marks.
bool Program::openInfoModeProfile()
{
    decideConfigDirs();
    setFixedDefaults();
    readCommonSettings();
    buildTypeLists();
    ProfileSession &profiles = profileSession();
    QString requested;
    std::optional<QString> typed;
    if (const ProfileDialogAsker &ask = profileDialogAsker()) {
        QString failure;
        if (!profiles.load(&failure)) {
            box(failure, Box::Critical, QStringLiteral("Profil de configuration"));
            return false;
        }
        if (profiles.commandVisible()) {
            const QString last = profiles.ProfilDernier();
            setOpenProfileName(last.isEmpty() ? DefaultProfileName : last);
            const ProfileDialogRequest request = profileDialogRequest(ProfileDialogRequest::Kind::Startup);
            const auto answer = ask(request, [&request, &typed](const QString &n, const QString &p) {
                const ProfileCheck r = checkProfileDialog(n, p, request.listPresentation);
                if (r == ProfileCheck::Accepted)
                    typed = p;
                return r;
            });
            if (!answer)
                return false;
            requested = answer->name;
        }
    }
    QString refusal;
    if (!openProfileWithoutDialog(requested, [&typed] { return typed; }, &refusal)) {
        box(refusal, Box::Exclamation, QStringLiteral("Profil de configuration"));
        return false;
    }
    openProfileConfiguration();
    return true;
}

bool Program::refuseSecondCopy()
{
    InstanceGuard *guard = services().instance;
    if (guard && !guard->acquire()) {
        m_exitCode = 0; // silently: the running copy is left untouched
        return false;
    }
    return true;
}

bool Program::findSystemTempDir()
{
    const QString tmp = QDir::tempPath();
    if (!tmp.isEmpty() && QFileInfo(tmp).isDir()) {
        appDirs().systemTempDir = withSlash(tmp);
        return true;
    }
    appDirs().systemTempDir.clear();
    box(QStringLiteral("Procédure : Accès au répertoire temporaire\n\n Aucun accès n'a été accordé par votre système d'exploitation.\n Cliquez sur OK pour mettre fin à ")
            + product::programTitle + u'.',
        Box::Critical, QStringLiteral("ERREUR FATALE !"));
    m_exitCode = 1;
    return false;
}

// ---- Start-up ----

bool Program::moveConfigFile(const QString &from, const QString &to)
{
    if (QFile::rename(from, to))
        return true;
    // Another file system: copy, check, then remove the original.
    if (!QFile::copy(from, to))
        return false;
    if (QFileInfo(to).size() != QFileInfo(from).size()) {
        QFile::remove(to);
        return false;
    }
    return QFile::remove(from);
}

bool Program::decideConfigDirs()
{
    AppDirs &d = appDirs();
    const QString app = d.appDir;
    d.commonCfgDir = app;
    d.userCfgDir = app;
    d.logDir = app;
    const QString name = product::name;
    const bool portable = (readNotUsePathUserOS(app + name + QStringLiteral(".cmu"))
                           || QFile::exists(app + name + QStringLiteral(".utl")))
                       && writableDir(app);
    if (portable) {
        d.portable = true;
        return true;
    }

    const QString cfg = xdgDir("XDG_CONFIG_HOME", QStringLiteral(".config"));
    makePrivateDir(cfg);
    if (!QFileInfo(cfg).isDir() && services().prompter)
        services().prompter->beep();
    d.commonCfgDir = cfg;
    const QString oldCmu = app + name + QStringLiteral(".cmu");
    if (QFile::exists(oldCmu) && oldCmu != cfg + name + QStringLiteral(".cmu")) {
        if (QFile::exists(cfg + name + QStringLiteral(".cmu"))) {
            QFile::remove(oldCmu);
        } else if (moveConfigFile(oldCmu, cfg + name + QStringLiteral(".cmu"))) {
            box(QStringLiteral("Pour votre information, un ou plusieurs fichiers de configuration se trouvant dans le répertoire d'installation ont été déplacés vers un répertoire propre à toutes les sessions Windows."),
                Box::Information, kMoveTitle);
        }
    }

    d.userCfgDir = cfg;
    const QString oldCfg = app + name + QStringLiteral(".cfg");
    if (QFile::exists(oldCfg) && !QFile::exists(cfg + name + QStringLiteral(".cfg")) && app != cfg) {
        if (!moveConfigFile(oldCfg, cfg + name + QStringLiteral(".cfg"))) {
            d.userCfgDir = app;
        } else {
            for (const char *ext : {".enc", ".rsm", ".prg"}) {
                const QString f = app + name + QLatin1String(ext);
                if (QFile::exists(f))
                    moveConfigFile(f, cfg + name + QLatin1String(ext));
            }
            box(QStringLiteral("Pour votre information, un ou plusieurs fichiers de configuration se trouvant dans le répertoire d'installation ont été déplacés vers un répertoire propre à votre session Windows."),
                Box::Information, kMoveTitle);
        }
    }

    d.logDir = xdgDir("XDG_STATE_HOME", QStringLiteral(".local/state"));
    makePrivateDir(d.logDir);
    return true;
}

bool Program::createSessionTempDir()
{
    AppDirs &d = appDirs();
    d.sessionDir = createSessionDir(privateBaseDir(), &d.sessionNumber);
    if (d.sessionDir.isEmpty()) {
        d.sessionNumber = 0;
        box(QStringLiteral("Procédure : Initialisation de sauvegarde écrans\nInitialisation impossible : Les fonctions associées sont annulées."),
            Box::Exclamation, QStringLiteral("Opération impossible"));
    }
    if (m_session)
        m_session->startScreenMemory();
    return true;
}

bool Program::switchScreenSaverOff()
{
    if (Shell *s = services().shell) {
        m_screenSaverWasInhibited = s->screenSaverInhibited();
        s->inhibitScreenSaver(true);
        m_screenSaverSwitched = true;
    }
    return true;
}

bool Program::setFixedDefaults()
{
    // The built-in defaults come first: the common settings file and the profile file read over them.
    config().resetDefaults();
    setOpenProfileName(DefaultProfileName);
    setJournalProfile(DefaultProfileName);
    return true;
}

bool Program::readCommonSettings()
{
    // The kinds of settings objects the common settings file may hold, before it is read.
    registerFileTypeKind();
    registerSelectorIconKind();
    registerShortNameKind();
    registerConfigV3Kind();
    registerId3v2SettingsKind();
    registerLyricsReplacementKind();
    config().set(u"Rep_FichierCmu", appDirs().commonCfgDir);
    readCommonSettingsFile(appDirs().commonSettingsFile());
    return true;
}

bool Program::buildTypeLists()
{
    buildFileTypeLists(appDirs().commonSettingsFile());
    return true;
}

bool Program::chooseProfile()
{
    ProfileSession &profiles = profileSession();
    QString damaged;
    if (!profiles.load(&damaged)) {
        // Never the default table's full rights in place of a list that cannot be read.
        box(damaged, Box::Critical, QStringLiteral("Profil de configuration"));
        quit(true);
        return true;
    }
    const QString last = profiles.ProfilDernier();
    const QString name = last.isEmpty() ? DefaultProfileName : last;
    if (m_session)
        m_session->princip().setProfileMenuVisible(profiles.commandVisible());
    if (!profiles.commandVisible()) {
        setOpenProfileName(name);
        return true;
    }
    const ProfileDialogAsker &ask = profileDialogAsker();
    if (!ask) {
        // Without windows a profile opens only when it has no password.
        const int i = profiles.table().indexOf(name);
        if (i >= 0 && profiles.table().entries[i].password.isEmpty()) {
            profiles.open(name);
            return true;
        }
        box(QStringLiteral("Le profil de configuration '") + name + QStringLiteral("' demande un mot de passe."),
            Box::Information, QStringLiteral("Profil de configuration"));
        quit(true);
        return true;
    }
    setOpenProfileName(name); // the dialog offers the profile opened last
    const ProfileDialogRequest request = profileDialogRequest(ProfileDialogRequest::Kind::Startup);
    const auto answer = ask(request, [&request](const QString &n, const QString &p) {
        return checkProfileDialog(n, p, request.listPresentation);
    });
    if (!answer) {
        quit(true); // cancelled: the program ends, saving nothing
        return true;
    }
    profiles.open(answer->name);
    m_profileNoAutoSearch = answer->noAutoSearch;
    m_profileFileNameMode = answer->fileNameMode;
    m_ui.setCaption(product::name + profiles.captionSuffix());
    return true;
}

bool Program::openProfileConfiguration()
{
    // A first start has no file: the automatic configuration sets the first-run values.
    m_profileAsRead.clear();
    bool readWhole = false;
    if (QFileInfo(NomFichierCfg()).isFile()) {
        const OpenFichierInitResult r = OpenFichierInit();
        readWhole = r.read && !r.autoConfigured;
    } else {
        ConfigurationAutomatique();
        // The lists' maximum fitted to the music just found, unless the user already chose one.
        setMediaCountMaxiAtFirstStart();
    }
    if (m_profileNoAutoSearch)
        config().set(u"Start_User_SearchPathFMAuto", false);
    if (m_profileFileNameMode)
        config().set(u"Media_View_File", 0);
    // The profile's level holds whatever its file says.
    profileSession().applyOpenRights();
    m_profileOpened = true;
    // The file as this run read it: an end before the window shows anything writes it only when a
    // setting changed since.
    if (readWhole) {
        m_listModeAsRead = config().text(u"ModeListe");
        m_profileAsRead = configFileLines(RepertoireProfil(openProfileName(), false));
    }
    return true;
}

bool Program::setCaptionAndLoading()
{
    m_ui.setCaption(product::name);
    m_loading = true;
    return true;
}

bool Program::decideJournalRight()
{
    const int n = appDirs().sessionNumber;
    setJournalRight(n == 1);
    if (n > 1 && journalOn()) {
        box(QString::number(n) + QStringLiteral(" sessions sont actives. \nSeule la première session peut autoriser la gestion du journal des commandes (si elle a les droits nécessaires)."),
            Box::Information, QStringLiteral("Activation du journal des commandes"));
    }
    return true;
}

bool Program::showSplash()
{
    m_ui.showSplash();
    return true;
}

// The temporary files that writers which died left beside the user's files (a killed tag save or copy):
// one read of each directory where the program writes; those a live writer holds stay.
bool Program::clearStaleTemporaries()
{
    m_ui.setSplashStatus(QStringLiteral("Nettoyage des fichiers temporaires..."));
    // First the operations a stop interrupted (a rename through temporary names, an album directory, a
    // tag save's backup): every file back under a real name, said to the user.
    const StartRecovery recovered = recoverAtStart();
    if (!recovered.text.isEmpty())
        box(recovered.text, recovered.problem ? Box::Exclamation : Box::Information,
            QStringLiteral("Opérations interrompues"));
    removeStaleTemporariesAtStart(mediaDirectories(), config().number(u"Media_View_Path") == 1,
                                  {playlistDirectory(), directoryOf(NomFichierCfg()), appDirs().commonCfgDir});
    return true;
}

bool Program::announceMainWindow()
{
    m_ui.setSplashStatus(QStringLiteral("Initialisation de la fenêtre principale..."));
    return true;
}

// The lines of the program file from its first "SET UTILI.PRESENTA=" on, before the profile is chosen,
// so that the start-up profile dialog takes the presentation they set.
bool Program::runProgramFileEarlyPass()
{
    const QString path = Console::programFilePath();
    if (m_session && QFileInfo(path).isFile())
        m_session->console().runEarlyPass(path);
    return true;
}

bool Program::runStartupProgramFile()
{
    // Once per start, after the profile's rights are applied: the file cannot raise them.
    const QString path = Console::programFilePath();
    if (m_session && QFileInfo(path).isFile()) {
        m_ui.setSplashStatus(QStringLiteral("Lecture du fichier de programmation..."));
        m_session->console().runProgramFile(path);
        m_ui.setSplashStatus(QString());
    }
    return true;
}

bool Program::buildToolBar()
{
    if (m_session) {
        m_session->princip().restoreToolBar();
        m_toolBarRestored = true;
    }
    return true;
}

// The media directories found on the fixed disks join the configured ones, when the profile asks for it;
// "/notrepsauto" skips it for this start and leaves the setting as it is.
bool Program::searchMediaDirectories()
{
    if (!m_session || m_cl.noAutoSearch || !config().flag(u"Start_User_SearchPathFMAuto"))
        return true;
    m_ui.setSplashStatus(QStringLiteral("Autoconfiguration des répertoires multimédias."));
    m_session->diskCommands().searchAtStart([this](const QString &text) { m_ui.setSplashStatus(text); },
                                            [this] { return m_endRequested; });
    m_ui.setSplashStatus(QString());
    return true;
}

bool Program::buildSelector()
{
    // Profiles are not kept yet: there is one, and the tree is built at every start.
    if (m_session) {
        m_session->buildSelector(false);
        m_selectorBuilt = true;
    }
    return true;
}

bool Program::restoreLastList()
{
    if (!m_session)
        return true;
    // A media file of the command line joins the list and plays; a playlist plays as the now-playing list.
    QString mediaFile, playlistFile;
    if (!m_cl.mediaPath.isEmpty()) {
        const QString path = QFileInfo(m_cl.mediaPath).absoluteFilePath();
        const QString ext = extensionOf(path);
        if (EstAudio(ext) || EstVideo(ext))
            mediaFile = path;
        else if (sameNoCase(ext, u"m3u"))
            playlistFile = path;
    }
    m_session->restoreLastList(mediaFile, playlistFile);
    return true;
}

bool Program::loadNowPlayingIntoPlayer()
{
    if (m_session)
        m_session->nowPlaying().loadIntoPlayer();
    return true;
}

bool Program::layoutWindow()
{
    m_ui.applyLayout();
    return true;
}

bool Program::showMainWindow()
{
    m_ui.showMainWindow();
    if (m_session)
        m_session->setWindowShown();
    return true;
}

bool Program::showTipOfDayAtStart()
{
    if (config().number(u"Start_User_TipOfDay") == 1 && QFileInfo(tipOfDayFile()).isFile())
        m_ui.showTipOfDay();
    return true;
}

bool Program::clearLoading()
{
    m_loading = false;
    return true;
}

// ---- Shut-down ----

void Program::quit(bool withoutSaving)
{
    if (m_starting) {
        m_endRequested = true;
        m_endWithoutSaving = m_endWithoutSaving || withoutSaving;
        return;
    }
    if (m_quitting)
        return;
    m_quitting = true;
    if (withoutSaving)
        setQuitWithoutSaving(true);
    runSteps(shutdownSteps());
}

void Program::terminate()
{
    // Nobody may be there to answer (a logout): no box may hold the end.
    if (!m_terminating) {
        m_terminating = true;
        m_quietBoxes = std::make_unique<QuietPrompter>(services().prompter);
        services().prompter = m_quietBoxes.get();
    }
    m_quietBoxes->dismissBoxes();
    quit(false);
}

void Program::restoreBoxes()
{
    if (m_quietBoxes && services().prompter == m_quietBoxes.get())
        services().prompter = m_quietBoxes->shown();
}

bool Program::stopTimers()
{
    if (Prompter *p = services().prompter)
        p->setWaitCursor(true);
    m_ui.stopTimers();
    // The external windows close with their timers, before the profile keeps their places.
    if (m_session)
        m_session->extWindows().closeAll();
    return true;
}

bool Program::leaveReducedMode()
{
    // Before the profile file is saved, so the reduced window's geometry and view go into it.
    m_ui.leaveReducedMode();
    return true;
}

// The position of the video in the player, for its next start; also when quitting without saving the
// configuration. An open bookmark editor closes first, with its question about unsaved bookmarks. A
// failure is reported inside and ends with status 1.
bool Program::saveResumePosition()
{
    closeBookmarkEditor();
    if (m_session && m_profileOpened && !m_session->saveResumePosition())
        m_exitCode = 1;
    return true;
}

bool Program::releasePlayer()
{
    m_ui.releasePlayer();
    return true;
}

// A save that failed at exit is reported inside (box or error log) and ends the program with status 1,
// so a session manager or a script knows the user's files were not all written.
bool Program::saveConfiguration()
{
    // An end before the window showed anything: the list mode start-up was about to show is not the
    // user's, and a profile file whose settings did not change since they were read stays as it is.
    if (!quitWithoutSaving() && !m_profileAsRead.isEmpty() && !(m_session && m_session->windowShown())) {
        config().set(u"ModeListe", m_listModeAsRead);
        if (configFileLines(RepertoireProfil(openProfileName(), false)) == m_profileAsRead)
            return true;
    }
    if (!saveConfigurationAtExit()) // skipped when quitting without saving
        m_exitCode = 1;
    return true;
}

bool Program::saveSelectorBranches()
{
    // The artist and album values are kept for the next start when the profile asks for it; a file that
    // says its values are stale keeps saying it.
    if (!m_session || quitWithoutSaving() || !m_selectorBuilt)
        return true;
    if (!config().flag(u"TV_FM_Artist_Save") && !config().flag(u"TV_FM_Album_Save"))
        return true;
    if (!m_session->selector().saveBranches(true))
        m_exitCode = 1;
    return true;
}

bool Program::saveToolBar()
{
    // Before start-up read the layout, the tool bar holds the defaults, not the user's layout.
    if (m_session && m_toolBarRestored && !quitWithoutSaving() && !m_session->princip().saveToolBarLayout())
        m_exitCode = 1;
    return true;
}

// Skipped when quitting without saving; a failure is reported inside and ends with status 1.
bool Program::saveNowPlaying()
{
    if (m_session && !quitWithoutSaving() && !m_session->nowPlaying().saveAtExit())
        m_exitCode = 1;
    return true;
}

bool Program::removeSessionTempDir()
{
    // The whole private directory goes, whatever other parts left in it, so later sessions keep number 1.
    AppDirs &d = appDirs();
    removeSessionDir(d.sessionDir);
    d.sessionDir.clear();
    const QString cmu = d.commonSettingsFile();
    if (!d.commonCfgDir.isEmpty() && QFileInfo(cmu).isFile() && QFileInfo(cmu).size() == 0)
        QFile::remove(cmu);
    return true;
}

bool Program::restoreScreenSaver()
{
    if (!m_screenSaverSwitched)
        return true; // start-up ended before it switched the screen saver off
    if (Shell *s = services().shell) {
        bool inhibit = m_screenSaverWasInhibited;
        if (config().flag(u"EcranVeille_ForceEnd_Enabled"))
            inhibit = !config().flag(u"EcranVeille_ForceEnd_Value");
        s->inhibitScreenSaver(inhibit);
    }
    return true;
}

bool Program::releaseAndEnd()
{
    if (Prompter *p = services().prompter)
        p->setWaitCursor(false);
    m_ui.closeWindows();
    if (InstanceGuard *g = services().instance)
        g->release();
    setAppShell(nullptr);
    m_ui.endProgram(m_exitCode);
    return true;
}

} // namespace au
