// The program's entry and exit: the entry sequence, the start-up sequence of the main window
// (`FormPrincip_Load1`) and the shut-down sequence, each one ordered list of named steps. Each step is
// a plain method so that tests run the sequences without a display.
#pragma once
#include "app/appshell.h"
#include "app/cmdline.h"

#include <QString>
#include <vector>

namespace au {

// What the sequences ask of the windows (the splash `Demarre` and the main window `Princip`).
class StartupUi {
public:
    virtual ~StartupUi() = default;
    virtual void createMainWindow() = 0;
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
    virtual void closeWindows() = 0;
    virtual void endProgram(int exitCode) = 0;
};

class Program : public AppShell {
public:
    using StepFn = bool (Program::*)(); // false ends the sequence
    struct Step {
        const char *name;
        StepFn run;
    };

    Program(StartupUi &ui, const QStringList &arguments, QString appDir);

    // Runs the entry sequence and, unless it ends the program, the start-up sequence. Returns false when
    // the program must end now, with exitCode().
    bool start();
    int exitCode() const { return m_exitCode; }

    void quit(bool withoutSaving) override;
    bool loading() const override { return m_loading; }
    bool quitting() const { return m_quitting; }
    const CommandLine &commandLine() const { return m_cl; }

    static const std::vector<Step> &entrySteps();
    static const std::vector<Step> &startupSteps();
    static const std::vector<Step> &shutdownSteps();

    // Entry steps.
    bool readCommandLine();
    bool resetIniOptions();
    bool runInfoMode();
    bool refuseSecondCopy();
    bool findSystemTempDir();
    // Start-up steps.
    bool decideConfigDirs();
    bool createSessionTempDir();
    bool switchScreenSaverOff();
    bool setFixedDefaults();
    bool readCommonSettings();
    bool buildTypeLists();
    bool openProfileConfiguration();
    bool setCaptionAndLoading();
    bool decideJournalRight();
    bool showSplash();
    bool announceMainWindow();
    bool buildToolBar();
    bool restoreLastList();
    bool layoutWindow();
    bool showMainWindow();
    bool clearLoading();
    // Shut-down steps.
    bool stopTimers();
    bool leaveReducedMode();
    bool releasePlayer();
    bool saveConfiguration();
    bool saveToolBar();
    bool removeSessionTempDir();
    bool restoreScreenSaver();
    bool releaseAndEnd();

private:
    bool runSteps(const std::vector<Step> &steps);
    bool moveConfigFile(const QString &from, const QString &to);

    StartupUi &m_ui;
    QStringList m_arguments;
    CommandLine m_cl;
    int m_exitCode = 0;
    bool m_loading = false;
    bool m_quitting = false;
    bool m_screenSaverWasInhibited = false;
};

} // namespace au
