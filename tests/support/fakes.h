// Scripted fakes of the platform services: they record every box and launch and answer from a script.
#pragma once
#include "platform/eventpump.h"
#include "platform/instanceguard.h"
#include "platform/prompter.h"
#include "platform/services.h"
#include "platform/shell.h"
#include "platform/volumes.h"

#include <QMap>
#include <QStringList>
#include <deque>
#include <utility>

namespace au::test {

// One recorded box. The style bits are split by Box's masks into icon and button set.
struct BoxRecord {
    QString title;
    QString text;
    int style = 0;
    int icon() const { return style & Box::IconMask; }
    int buttons() const { return style & Box::ButtonsMask; }
};

class FakePrompter : public Prompter {
public:
    std::vector<BoxRecord> boxes;
    std::deque<Answer> answers;            // consumed in order; when empty: Ok, Yes or Retry by button set
    // Queued answers to input boxes, where nullopt means cancelled. When the queue is empty, input
    // returns the initial text.
    std::deque<std::optional<QString>> inputs;
    std::deque<QString> files;             // answers of the file and folder dialogs
    std::deque<std::optional<QColor>> colors;
    std::deque<std::optional<QFont>> fonts;
    int beeps = 0;
    bool waitCursor = false;
    QStringList dialogTitles;
    QStringList openFileStarts; // where each open-file dialog started

    Answer message(const QString &text, int style, const QString &title) override;
    std::optional<QString> input(const QString &prompt, const QString &title, const QString &initial) override;
    QString openFile(const QString &title, const QString &dir, const QStringList &filters) override;
    QString saveFile(const QString &title, const QString &path, const QStringList &filters) override;
    QString chooseFolder(const QString &title, const QString &dir) override;
    std::optional<QColor> chooseColor(const QColor &initial) override;
    std::optional<QFont> chooseFont(const QFont &initial) override;
    void beep() override { ++beeps; }
    void setWaitCursor(bool on) override { waitCursor = on; }

    // Needs at least one recorded box.
    const BoxRecord &last() const { return boxes.back(); }
};

class FakeEventPump : public EventPump {
public:
    int calls = 0;
    // onPump runs at each processPending, after the count, so a test can act while the code under
    // test waits in the pump.
    std::function<void()> onPump;
    void processPending() override
    {
        ++calls;
        if (onPump)
            onPump();
    }
};

class FakeShell : public Shell {
public:
    struct Launch { QString program; QStringList arguments; };
    // A launch is recorded even with an empty program, and that launch returns false.
    std::vector<Launch> launches;
    // Desktop entries started on a file: {entry, path}.
    std::vector<std::pair<QString, QString>> applicationLaunches;
    QStringList opened, shown, trashed;
    QMap<QString, QString> defaultApps;  // extension (lower case) -> application
    QString editor = QStringLiteral("mousepad");
    bool failTrash = false;
    bool inhibited = false;

    bool launch(const QString &program, const QStringList &arguments) override
    {
        launches.push_back({program, arguments});
        return !program.isEmpty();
    }
    bool openWithDefault(const QString &path) override;
    QString defaultApplicationFor(const QString &path) override;
    // Here the path is the same as the application name.
    QString defaultApplicationPath(const QString &path) override { return defaultApplicationFor(path); }
    // The desktop entry of the default application "Audacious" is "audacious.desktop".
    QString defaultApplicationId(const QString &path) override
    {
        const QString name = defaultApplicationFor(path);
        return name.isEmpty() ? QString() : name.toLower() + QStringLiteral(".desktop");
    }
    bool openWithApplication(const QString &applicationId, const QString &path) override
    {
        applicationLaunches.emplace_back(applicationId, path);
        // Every call is recorded, including one with an empty id, which returns false.
        return !applicationId.isEmpty();
    }
    QString textEditor() override { return editor; }
    bool openInTextEditor(const QString &path) override
    {
        // An empty editor fails without recording anything. Otherwise the call goes through
        // launch, so it appears in launches.
        if (editor.isEmpty())
            return false;
        return launch(editor, {path});
    }
    bool showInFileManager(const QString &path) override
    {
        shown << path;
        return true;
    }
    bool trash(const QString &path, QString *error) override;
    void inhibitScreenSaver(bool inhibit) override { inhibited = inhibit; }
    bool screenSaverInhibited() const override { return inhibited; }
    int screenSaverDelay() const override { return saverDelay; }
    // Returned as set, -1 unless the test changes it.
    int saverDelay = -1;
};

class FakeVolumes : public Volumes {
public:
    DriveKind kind = DriveKind::LocalFixed;
    QMap<QString, DriveKind> byPrefix;   // the longest matching path prefix wins
    // The default is 2^40 bytes, one tebibyte, for every path.
    qint64 free = 1LL << 40;
    DriveKind kindOf(const QString &path) override;
    qint64 freeBytes(const QString &) override { return free; }
    QStringList opticalDrives;
    QStringList cdDrives() override { return opticalDrives; }
};

class FakeInstanceGuard : public InstanceGuard {
public:
    bool otherRunning = false;
    bool held = false;
    bool acquire() override
    {
        // Acquiring fails while otherRunning is set. held reflects the latest acquire or release.
        held = !otherRunning;
        return held;
    }
    void release() override { held = false; }
};

// Installs a full set of fakes as the program's services for the lifetime of the object.
struct FakeServices {
    FakePrompter prompter;
    FakeEventPump pump;
    FakeShell shell;
    FakeVolumes volumes;
    FakeInstanceGuard instance;
    // Holds the services that were in place before construction, and the destructor restores them.
    Services saved;
    FakeServices();
    ~FakeServices();
};

} // namespace au::test
