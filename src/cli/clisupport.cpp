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


void loadUserSettings()
{
    HeadlessStartupUi ui;
    Program settings(ui, {}, QCoreApplication::applicationDirPath());
    settings.decideConfigDirs();
    settings.setFixedDefaults();
    settings.readCommonSettings();
    settings.buildTypeLists();
    settings.openProfileConfiguration();
}

} // namespace au::cli
