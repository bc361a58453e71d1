// Desktop services on Linux: programs started with an argument list, freedesktop default applications
// started through GIO by their desktop entries, the file manager and the screen saver through D-Bus, the
// trash through GIO.
#pragma once
#include "platform/shell.h"

namespace au {

class DesktopShell final : public Shell {
public:
    ~DesktopShell() override;
    // Refuses a shell, `env` or an interpreter whose first argument is an existing file.
    bool launch(const QString &program, const QStringList &arguments) override;
    bool openWithDefault(const QString &path) override;
    QString defaultApplicationFor(const QString &path) override;
    QString defaultApplicationPath(const QString &path) override;
    QString defaultApplicationId(const QString &path) override;
    bool openWithApplication(const QString &applicationId, const QString &path) override;
    QString textEditor() override;
    bool openInTextEditor(const QString &path) override;
    bool showInFileManager(const QString &path) override;
    bool trash(const QString &path, QString *error) override;
    // Our French text for a GIO error code of a failed trash (-1: not a GIO input/output error).
    static QString trashErrorText(int gioErrorCode);
    void inhibitScreenSaver(bool inhibit) override;
    bool screenSaverInhibited() const override { return m_cookie != 0; }
    // GNOME's idle delay (gsettings), else the X server's blanking timeout (xset).
    int screenSaverDelay() const override;
    // The delay in the answers of "gsettings get org.gnome.desktop.session idle-delay" ("uint32 300") and
    // "xset q" ("  timeout:  600    cycle:  600"); -1 when the text holds none.
    static int delayFromGsettings(const QString &answer);
    static int delayFromXset(const QString &answer);

private:
    quint32 m_cookie = 0;
};

} // namespace au
