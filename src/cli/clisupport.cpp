#include "cli/clisupport.h"

#include "app/program.h"
#include "platform/services.h"

#include <QCoreApplication>

namespace au::cli {

void writeTo(std::FILE *stream, const QString &text)
{
    const QByteArray b = text.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stream);
    std::fflush(stream);
}

Answer StderrPrompter::message(const QString &text, int style, const QString &title)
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

QStringList fileArguments(const QString &command, const QStringList &args)
{
    QStringList files;
    bool options = true;
    for (const QString &a : args) {
        if (options && a == u"--") {
            options = false;
        } else if (options && a.startsWith(u'-') && a.size() > 1) {
            writeTo(stderr, QStringLiteral("auralith-cli ") + command + QStringLiteral(" : option inconnue : ") + a + u'\n');
            return {};
        } else {
            files << a;
        }
    }
    return files;
}

StderrBoxes::StderrBoxes()
{
    if (!services().prompter) {
        services().prompter = &m_prompter;
        m_installed = true;
    }
}

StderrBoxes::~StderrBoxes()
{
    if (m_installed)
        services().prompter = nullptr;
}

namespace {
// Start-up without windows: the steps that read settings only.
class NoWindows final : public StartupUi {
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
} // namespace

void loadUserSettings()
{
    NoWindows ui;
    Program settings(ui, {}, QCoreApplication::applicationDirPath());
    settings.decideConfigDirs();
    settings.setFixedDefaults();
    settings.readCommonSettings();
    settings.buildTypeLists();
    settings.openProfileConfiguration();
}

} // namespace au::cli
