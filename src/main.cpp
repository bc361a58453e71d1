// auralith: the desktop program.
#include "app/program.h"
#include "app/session.h"
#include "app/signals.h"
#include "app/usage.h"
#include "platform/desktop/desktopshell.h"
#include "platform/desktop/desktopvolumes.h"
#include "platform/desktop/lockguard.h"
#include "platform/desktop/mpris.h"
#include "platform/desktop/x11hotkeys.h"
#include "platform/desktopcontrol.h"
#include "platform/gst/discover.h"
#include "platform/gst/gstengine.h"
#include "platform/qt/qtprompter.h"
#include "platform/qt/translations.h"
#include "platform/services.h"
#include "ui/startupui.h"
#include "ui/windowfit.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <cstring>

namespace {

// --help and --version answer before any window system is opened: they work without a display.
int printBeforeStart(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
        return printBeforeStart(au::usage::windowHelp());
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0)
        return printBeforeStart(au::usage::versionText("auralith"));
    QApplication app(argc, argv);
    if (!au::installQtFrenchTranslations())
        qWarning("Traductions françaises de Qt introuvables : les boîtes standard resteront en anglais.");
    QApplication::setApplicationName(QStringLiteral("auralith"));
    // No application display name: Qt's X11 and Wayland back-ends append it to every window's caption
    // (" — Auralith"), which cuts the boxes' own titles. The window manager finds the program through the
    // desktop file instead.
    QApplication::setDesktopFileName(QStringLiteral("auralith"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("auralith"), QIcon(QStringLiteral(":/auralith.svg"))));
    // Closing a dialog or the splash must never end the program: only the shut-down sequence does.
    QApplication::setQuitOnLastWindowClosed(false);

    au::QtPrompter prompter;
    au::QtEventPump pump;
    au::DesktopShell shell;
    au::DesktopVolumes volumes;
    const QString base = au::privateBaseDir();
    au::LockFileGuard guard(base + QStringLiteral("auralith.lock"));
    au::services() = au::Services{&prompter, &pump, &shell, &volumes, base.isEmpty() ? nullptr : &guard};

    // Without GStreamer the program still manages the collection; each play then reports the open failure.
    QString gstProblem;
    if (!au::initGstreamer(&gstProblem))
        qWarning("GStreamer: %s", qPrintable(gstProblem));
    au::GstMediaEngineFactory engines;
    // The native size of a video asked outside playing (the video information of a file).
    au::GstVideoSizeProbe videoProbe;
    au::setVideoSizeProbe(&videoProbe);

    // The desktop drives the main window's player (MPRIS) and hands it the player's key combinations.
    au::addDesktopLinkFactory(&au::MprisLink::make);
    au::addDesktopLinkFactory(&au::X11GlobalKeys::make);
    au::installTerminationHandlers();
    // Every dialog shows its whole caption and stays inside the screen.
    au::DialogFitter dialogFitter;
    app.installEventFilter(&dialogFitter);
    au::DesktopStartupUi ui;
    ui.setFullScreenInstaller([&engines](std::function<bool(bool)> fullScreen) {
        engines.setFullScreenHandler(std::move(fullScreen));
    });
    au::Program program(ui, QApplication::arguments().mid(1), QApplication::applicationDirPath());
    program.setMediaEngines(&engines);
    if (!program.start())
        return program.exitCode();
    const int rc = QApplication::exec();
    au::services() = au::Services{};
    au::setVideoSizeProbe(nullptr);
    return rc;
}
