// The system command console: a one-line interpreter that queries and changes settings and properties of
// the main window, runs a few routines on the media file list and runs program files ("*.prg", one command
// a line). One interpreter serves the console window, the program file `Auralith.prg` of start-up, the
// programs window and `auralith-cli console`. The windows are thin views: the console's text, its command
// start and the command list live here.
#pragma once
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

namespace au {

// What the interpreter asks of the windows. Every method has a run-time default, so the interpreter
// works without any window (auralith-cli, tests); the session overrides what the main window shows.
class ConsoleHost {
public:
    virtual ~ConsoleHost() = default;

    virtual bool hotTracking() const { return m_hotTracking; }
    virtual void setHotTracking(bool on) { m_hotTracking = on; }
    virtual bool gridLines() const { return m_gridLines; }
    virtual void setGridLines(bool on) { m_gridLines = on; }
    virtual bool systemCommandsVisible() const { return m_systemCommands; }
    virtual void setSystemCommandsVisible(bool on) { m_systemCommands = on; }
    virtual bool supplementsVisible() const { return m_supplements; }
    virtual void setSupplementsVisible(bool on) { m_supplements = on; }
    virtual bool toolBarCustomizable() const { return m_customize; }
    virtual void setToolBarCustomizable(bool on) { m_customize = on; }
    virtual bool playerTimerRunning() const { return false; }   // Timer2
    virtual bool playbackTimerRunning() const { return false; } // TimerLecteur
    virtual QString currentPlaylist() const { return QString(); }
    virtual QString profileName() const; // the open profile's
    virtual QString windowReport(int margin) const;
    // "&Lecture en boucle" follows Play_Autoreverse; the window redraws its check mark.
    virtual void commandsChanged() {}

    // The routines on the media file list; each returns an error text, empty on success. Without a
    // window the list does not exist and the routines say so.
    virtual QString showFiles(const QStringList &paths, const QString &counter, bool asSelection);
    virtual QString quickPlaySelected();
    virtual QString moveSelectedTo(const QString &directory);
    // The splash's status line during start-up.
    virtual void startupStatus(const QString &text) { (void)text; }

private:
    bool m_hotTracking = false;
    bool m_gridLines = false;
    bool m_systemCommands = false;
    bool m_supplements = false;
    bool m_customize = false;
};

// The rights level in force (the open profile's, or the borrowed one's): 1 may change everything.
int consoleProfileLevel();

class Console {
public:
    explicit Console(ConsoleHost *host = nullptr);
    ~Console();
    Console(const Console &) = delete;
    Console &operator=(const Console &) = delete;

    // One command as typed; words are matched without case, values keep their case.
    QString execute(const QString &command);

    // Runs a program file; empty, or "Erreur n°" and the number of the last error met.
    QString runProgramFile(const QString &path);
    // The early pass of start-up, before the profile is chosen: the lines from the first one that sets
    // `Utili.Presenta` on, without status text.
    QString runEarlyPass(const QString &path);
    // `Auralith.prg` of the user configuration directory.
    static QString programFilePath();
    // Starts the program-file editor on a file (without one set, the desktop's text editor or default
    // application); empty when the set editor started, else a note or the error text for the user.
    // `opened` tells whether anything started. Below level 1 nothing starts and the text is rightsRefusal().
    QString openInEditor(const QString &path, bool *opened = nullptr);
    // The answer to a command that the open profile's rights do not allow.
    static QString rightsRefusal();
    // True for an answer that refuses the command (an error, or the rights).
    static bool isRefusal(const QString &reply);

    // The command list, sorted without case (the console window's help list).
    const QStringList &commandList() const { return m_commands; }

    // The console window's text and command start.
    const QString &text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }
    int commandStart() const { return m_commandStart; }
    void setCommandStart(int start) { m_commandStart = start; }
    bool commandListVisible() const { return m_commandListVisible; }
    void setCommandListVisible(bool on) { m_commandListVisible = on; }
    // The line a window that opens anew shows: how to type a command and see the list of them.
    static QString openingHint();
    // The text of a window that opens anew: the hint, then an empty command line; the list hidden.
    void startWindowText();
    // The window's Enter: takes the text after the command start, runs it, appends the reply. False, with
    // nothing changed, when nothing but blanks was typed.
    bool enter();
    // A double click on an entry of the command list.
    void insertEntry(const QString &entry);

    QString programDirectory() const { return m_programDir; }
    QString editor() const { return m_editor; }
    int horizontalMargin() const { return m_margin; }
    QString variable(int n) const { return n >= 1 && n <= 4 ? m_vars[size_t(n - 1)] : QString(); }
    const QStringList &scratchList() const { return m_scratch; }
    QStringList &scratchList() { return m_scratch; }
    // The names of the program files of the program-file directory (the programs window), sorted.
    QStringList programNames() const;
    // True when a SET changed the configuration since the last call.
    bool takeConfigurationChanged();

private:
    QString query(const QString &upper, bool *handled);
    QString setCommand(const QString &entry, const QString &value);
    QString routine(const QString &upper, bool *handled);
    QString callProgram(const QString &name);
    QString runFile(const QString &path, bool earlyPass);
    QString setSetting(const QString &label, const char *setting, const QString &value);

    ConsoleHost *m_host;
    ConsoleHost m_ownHost;
    QStringList m_commands;
    QString m_text;
    int m_commandStart = 0;
    bool m_commandListVisible = false;
    std::array<QString, 4> m_vars;
    QStringList m_scratch;
    QString m_programDir;
    QString m_editor;
    int m_margin = 50;
    QString m_emptyArtist;
    QString m_emptyAlbum;
    bool m_running = false;
    int m_runError = 0;
    bool m_configChanged = false;
};

// The main window's measures in twips, for the window-measurement report ("? STATECRAN_DEF"): its outer
// and inner widths, and the left edges (in its inner area) and widths of the selector and the list.
struct WindowMeasures {
    int width = 0;
    int innerWidth = 0;
    int selectorLeft = 0;
    int selectorWidth = 0;
    int listLeft = 0;
    int listWidth = 0;
};
// Installed by the window that draws the main window; without it, or when it answers nothing, every
// measure is 0.
using WindowMeasurer = std::function<std::optional<WindowMeasures>()>;
void setWindowMeasurer(WindowMeasurer measurer);
// The report's lines, each ending with CR LF.
QString windowMeasurementReport(const WindowMeasures &measures, int margin);

// The console window ("Sonavex Command") and the programs window ("Liste des programmes"), drawn by the
// windows, which install the opener; without one the commands do nothing.
using ConsoleWindowOpener = std::function<void(Console &console, bool programsWindow)>;
void setConsoleWindowOpener(ConsoleWindowOpener opener);
void openConsoleWindow(Console &console, bool programsWindow);

// The interpreter of the run, made by the session (null when there is none).
Console *runConsole();
void setRunConsole(Console *console);

// The line parser, on its own for the fuzz target: the entry of the command list that a "SET " command
// starts with (empty when none) and its value (trimmed, outer double quotes removed).
void parseSetCommand(const QStringList &sortedEntries, const QString &command, QString *entry, QString *value);

} // namespace au
