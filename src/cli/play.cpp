// auralith-cli play [--] FICHIER... : the files one after the other through the window's player object
// and the GStreamer engine, with the time text "elapsed / total" once a second. Status 1 when a file
// could not be played to its end.
#include "app/usage.h"
#include "cli/clisupport.h"
#include "cli/commands.h"

#include "platform/gst/gstengine.h"
#include "playback/playercontroller.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>

namespace au::cli {

int play(const QStringList &args)
{
    const QStringList files = fileArguments(QStringLiteral("play"), args);
    if (files.isEmpty()) {
        return usage::cliUsageError(u"play");
    }
    QString reason;
    if (!initGstreamer(&reason)) {
        writeTo(stderr, QStringLiteral("Lecture impossible : ") + reason + u'\n');
        return 1;
    }
    StderrBoxes boxes;
    // The user's settings as the window has them: the video types of the common settings file among them.
    if (!loadUserSettings())
        return 1;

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
    return failures == 0 ? 0 : 1;
}

} // namespace au::cli
