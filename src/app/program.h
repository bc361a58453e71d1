// The program's entry and exit: the entry sequence, the start-up sequence of the main window
// (`FormPrincip_Load1`) and the shut-down sequence, each one ordered list of named steps. Each step is
// a plain method so that tests run the sequences without a display.
#pragma once
#include "app/appshell.h"
#include "app/cmdline.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace au {

class MainSession;
class QuietPrompter;
class MediaEngineFactory;

// What the sequences ask of the windows (the splash `Demarre` and the main window `Princip`).
class StartupUi {
public:
    virtual ~StartupUi() = default;
    // The windows attach to the session, which outlives them: destroyWindows() runs before it goes.
    virtual void createMainWindow(MainSession &session) = 0;
    virtual void destroyWindows() {}
    virtual void showSplash() = 0;
    virtual void setSplashStatus(const QString &text) = 0;
    virtual void setCaption(const QString &caption) = 0;
    virtual void applyLayout() = 0;        // window size check, controls, splitter, tool-bar buttons
    virtual void showMainWindow() = 0;     // closes the splash too
    virtual void stopTimers() = 0;
    // Shut-down: the reduced window saves its settings and becomes the normal one; the player lets its
    // file go. Windows without them have nothing to do.
    virtual void leaveReducedMode() {}
    virtual void releasePlayer() {}
    // The tip of the day, modal over the main window.
    virtual void showTipOfDay() {}
    virtual void closeWindows() = 0;
    virtual void endProgram(int exitCode) = 0;
};

// Start-up without windows (the terminal program, tests of the sequences): every window request does nothing.
class HeadlessStartupUi : public StartupUi {
public:
    void createMainWindow(MainSession &) override {}
    void showSplash() override {}
    void setSplashStatus(const QString &) override {}
    void setCaption(const QString &) override {}
    void applyLayout() override {}
    void showMainWindow() override {}
    void stopTimers() override {}
    void closeWindows() override {}
    void endProgram(int) override {}
};

class Program : public AppShell {
public:
    using StepFn = bool (Program::*)(); // false ends the sequence
    struct Step {
        const char *name;
        StepFn run;
    };

    Program(StartupUi &ui, const QStringList &arguments, QString appDir);
    ~Program() override;

    // The engines of the session's player; without them every play reports the open failure.
    void setMediaEngines(MediaEngineFactory *engines) { m_engines = engines; }
    // The objects of the run, once start() has passed the entry sequence (nullptr before).
    MainSession *session() const { return m_session.get(); }

    // Runs the entry sequence and, unless it ends the program, the start-up sequence. Returns false when
    // the program must end now, with exitCode().
    bool start();
    int exitCode() const { return m_exitCode; }

    // Outside start-up the shut-down runs at once. Asked while start-up runs (a box of start-up opens an
    // event loop), the end is recorded and start-up stops at its next step, then runs the shut-down: the
    // program ends once, and the main window never appears.
    void quit(bool withoutSaving) override;
    // A termination request (SIGTERM, SIGHUP, SIGINT): from now on the boxes go to the error log without
    // waiting for an answer, the open ones close, and the program ends as by quit(false).
    void terminate() override;
    bool loading() const override { return m_loading; }
    bool quitting() const { return m_quitting; }
    bool terminating() const { return m_terminating; }
    const CommandLine &commandLine() const { return m_cl; }

    // Called with the name of each step once it has run (tests follow the sequences with it).
    void setStepListener(std::function<void(const QString &step)> listener) { m_stepListener = std::move(listener); }

    static const std::vector<Step> &entrySteps();
    static const std::vector<Step> &startupSteps();
    static const std::vector<Step> &shutdownSteps();

    // Entry steps.
    bool readCommandLine();
    bool resetIniOptions();
    bool runInfoMode();
    bool openInfoModeProfile();
    bool refuseSecondCopy();
    bool findSystemTempDir();
    // Start-up steps.
    bool decideConfigDirs();
    bool createSessionTempDir();
    bool switchScreenSaverOff();
    bool setFixedDefaults();
    bool readCommonSettings();
    bool buildTypeLists();
    bool chooseProfile();
    bool openProfileConfiguration();
    bool setCaptionAndLoading();
    bool decideJournalRight();
    bool showSplash();
    bool clearStaleTemporaries();
    bool announceMainWindow();
    bool runProgramFileEarlyPass();
    bool runStartupProgramFile();
    bool buildToolBar();
    bool searchMediaDirectories();
    bool buildSelector();
    bool restoreLastList();
    bool layoutWindow();
    bool showMainWindow();
    bool showTipOfDayAtStart();
    bool loadNowPlayingIntoPlayer();
    bool clearLoading();
    // Shut-down steps.
    bool stopTimers();
    bool leaveReducedMode();
    bool saveResumePosition();
    bool releasePlayer();
    bool saveConfiguration();
    bool saveToolBar();
    bool saveSelectorBranches();
    bool removeSessionTempDir();
    bool saveNowPlaying();
    bool restoreScreenSaver();
    bool releaseAndEnd();

private:
    bool runSteps(const std::vector<Step> &steps);
    bool moveConfigFile(const QString &from, const QString &to);
    bool endStartup();
    void restoreBoxes();

    StartupUi &m_ui;
    MediaEngineFactory *m_engines = nullptr;
    std::unique_ptr<MainSession> m_session;
    bool m_selectorBuilt = false;
    bool m_toolBarRestored = false;
    // The profile file's records as this run read them, and its list mode: while the window has shown
    // nothing, an end writes the file only when a setting changed since.
    QStringList m_profileAsRead;
    QString m_listModeAsRead;
    std::function<void(const QString &)> m_stepListener;
    QStringList m_arguments;
    CommandLine m_cl;
    int m_exitCode = 0;
    bool m_loading = false;
    bool m_quitting = false;
    bool m_screenSaverWasInhibited = false;
    bool m_screenSaverSwitched = false;
    bool m_starting = false;           // from the entry sequence to the end of start-up
    bool m_endRequested = false;       // quit() was asked while starting
    bool m_endWithoutSaving = false;
    bool m_stepRefused = false;        // a step ended its sequence
    bool m_profileOpened = false;      // the running configuration is the profile's
    bool m_profileNoAutoSearch = false; // options of the start-up profile dialog
    bool m_profileFileNameMode = false;
    bool m_terminating = false;
    std::unique_ptr<QuietPrompter> m_quietBoxes;
};

} // namespace au
