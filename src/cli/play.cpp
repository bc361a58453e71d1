// auralith-cli play [--] FICHIER... : the files one after the other through the window's player object
// and the GStreamer engine, with the time text "elapsed / total" once a second. Status 1 when a file
// could not be played to its end.
#include "cli/commands.h"

#include "config/filetypes.h"
#include "platform/gst/gstengine.h"
#include "platform/prompter.h"
#include "platform/services.h"
#include "playback/playercontroller.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <cstdio>

namespace au::cli {

namespace {

void writeTo(FILE *stream, const QString &text)
{
    const QByteArray b = text.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stream);
    std::fflush(stream);
}

// The player's boxes become lines on stderr; questions get their default answer.
class StderrPrompter final : public Prompter {
public:
    int shown = 0;
    Answer message(const QString &text, int style, const QString &title) override
    {
        ++shown;
        writeTo(stderr, title + QStringLiteral(" :\n") + text + u'\n');
        switch (style & Box::ButtonsMask) {
        case Box::YesNo:
        case Box::YesNoCancel: return Answer::Yes;
        case Box::RetryCancel: return Answer::Retry;
        default: return Answer::Ok;
        }
    }
    std::optional<QString> input(const QString &, const QString &, const QString &) override { return std::nullopt; }
    QString openFile(const QString &, const QString &, const QStringList &) override { return {}; }
    QString saveFile(const QString &, const QString &, const QStringList &) override { return {}; }
    QString chooseFolder(const QString &, const QString &) override { return {}; }
    std::optional<QColor> chooseColor(const QColor &) override { return std::nullopt; }
    std::optional<QFont> chooseFont(const QFont &) override { return std::nullopt; }
    void beep() override {}
    void setWaitCursor(bool) override {}
};

} // namespace

int play(const QStringList &args)
{
    QStringList files;
    bool options = true;
    for (const QString &a : args) {
        if (options && a == u"--") {
            options = false;
        } else if (options && a.startsWith(u'-') && a.size() > 1) {
            writeTo(stderr, QStringLiteral("option inconnue : ") + a + u'\n');
            files.clear();
            break;
        } else {
            files << a;
        }
    }
    if (files.isEmpty()) {
        std::fputs("usage : auralith-cli play [--] FICHIER...\n", stderr);
        return 2;
    }
    QString reason;
    if (!initGstreamer(&reason)) {
        writeTo(stderr, QStringLiteral("Lecture impossible : ") + reason + u'\n');
        return 1;
    }
    // The video types the user added in the common settings file, as the window knows them.
    const QString cmu = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                        + QStringLiteral("/auralith/Auralith.cmu");
    if (QFileInfo(cmu).isFile())
        buildFileTypeLists(cmu);

    StderrPrompter prompter;
    Prompter *const savedPrompter = services().prompter;
    if (!savedPrompter)
        services().prompter = &prompter;

    GstMediaEngineFactory factory;
    PlayerController controller(factory);
    int failures = 0;
    for (const QString &file : std::as_const(files)) {
        if (!controller.JouePlayer(file, true, true, false, true)) {
            ++failures;
            continue;
        }
        CtlPlayer_CLS &player = controller.MonPlayer();
        QElapsedTimer clock;
        clock.start();
        qint64 nextPrint = 0;
        // The end is watched more often than the time is printed, so the next file follows at once; the
        // last line is the time the file reached, its end or the place its stream broke.
        for (;;) {
            const bool end = player.isEndPlaying();
            if (end || clock.elapsed() >= nextPrint) {
                writeTo(stdout, timeText(player.CurrentPosition()) + QStringLiteral(" / ") + timeText(player.Duration()) + u'\n');
                nextPrint += 1000;
            }
            if (end)
                break;
            QCoreApplication::processEvents();
            QThread::msleep(50);
        }
        if (player.decodeFailed())
            ++failures;
        // The timer's turn: a broken stream is reported there, and the file is stopped.
        controller.tick();
        player.Stop1();
    }
    controller.NoFileMPL();

    if (!savedPrompter)
        services().prompter = nullptr;
    return failures == 0 ? 0 : 1;
}

} // namespace au::cli
