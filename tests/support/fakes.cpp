/*
 * Gives the scripted prompter, shell and volumes fakes their behaviour, and installs the whole set
 * as the program's services. Each dialog records what it was asked and takes the front of its
 * queue. When a queue is empty, a fixed default stands in. FakeServices keeps the services it
 * replaced and puts them back when it is destroyed.
 */
#include "support/fakes.h"

#include "base/paths.h"

#include <QFile>

namespace au::test {

Answer FakePrompter::message(const QString &text, int style, const QString &title)
{
    // Every box is recorded, even when a scripted answer follows.
    boxes.push_back({title, text, style});
    if (!answers.empty()) {
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    // With nothing scripted, a YesNo or YesNoCancel set gives Yes, RetryCancel gives Retry,
    // AbortRetryIgnore gives Abort and any other set gives Ok.
    switch (style & Box::ButtonsMask) {
    case Box::YesNo: case Box::YesNoCancel: return Answer::Yes;
    case Box::RetryCancel: return Answer::Retry;
    case Box::AbortRetryIgnore: return Answer::Abort;
    default: return Answer::Ok;
    }
}

std::optional<QString> FakePrompter::input(const QString &prompt, const QString &title, const QString &initial)
{
    // Style -1 marks an input box among the recorded message boxes.
    boxes.push_back({title, prompt, -1});
    // With no scripted input, the initial text comes back as if it were accepted unchanged.
    if (inputs.empty())
        return initial;
    // A cancelled answer and a typed one taken apart: GCC at -O2 takes a copied optional<QString> for
    // possibly uninitialised.
    const bool cancelled = !inputs.front().has_value();
    const QString typed = inputs.front().value_or(QString());
    inputs.pop_front();
    if (cancelled)
        return std::nullopt;
    return typed;
}

static QString nextFile(std::deque<QString> &q)
{
    // An empty queue yields an empty string.
    if (q.empty())
        return QString();
    QString v = q.front();
    q.pop_front();
    return v;
}

QString FakePrompter::openFile(const QString &title, const QString &dir, const QStringList &)
{
    dialogTitles << title;
    openFileStarts << dir;
    return nextFile(files);
}

QString FakePrompter::saveFile(const QString &title, const QString &, const QStringList &)
{
    dialogTitles << title;
    return nextFile(files);
}

QString FakePrompter::chooseFolder(const QString &title, const QString &)
{
    dialogTitles << title;
    return nextFile(files);
}

std::optional<QColor> FakePrompter::chooseColor(const QColor &)
{
    // Both an empty queue and a queued nullopt give nullopt.
    if (colors.empty())
        return std::nullopt;
    auto v = colors.front();
    colors.pop_front();
    return v;
}

std::optional<QFont> FakePrompter::chooseFont(const QFont &)
{
    if (fonts.empty())
        return std::nullopt;
    auto v = fonts.front();
    fonts.pop_front();
    return v;
}

bool FakeShell::openWithDefault(const QString &path)
{
    // Only extensions with a default application succeed, and only those are recorded in opened.
    if (defaultApplicationFor(path).isEmpty())
        return false;
    opened << path;
    return true;
}

QString FakeShell::defaultApplicationFor(const QString &path) { return defaultApps.value(extensionOf(path).toLower()); }

bool FakeShell::trash(const QString &path, QString *error)
{
    // A missing file fails just like failTrash. The error text is written only when a pointer is
    // given. The result of a real trash is whether QFile::remove succeeded.
    if (failTrash || !QFile::exists(path)) {
        if (error)
            *error = QStringLiteral("corbeille indisponible");
        return false;
    }
    trashed << path;
    return QFile::remove(path);
}

DriveKind FakeVolumes::kindOf(const QString &path)
{
    // best starts at -1, so even an empty prefix can win. For example, with prefixes "/a" and
    // "/a/b", "/a/b/c" takes the kind of "/a/b". The default kind applies when no prefix matches.
    qsizetype best = -1;
    DriveKind k = kind;
    for (auto it = byPrefix.cbegin(); it != byPrefix.cend(); ++it)
        if (path.startsWith(it.key()) && it.key().size() > best) {
            best = it.key().size();
            k = it.value();
        }
    return k;
}

FakeServices::FakeServices()
{
    saved = services();
    // The fakes are members, so the pointers handed to services() stay valid while this object
    // lives.
    services() = Services{&prompter, &pump, &shell, &volumes, &instance};
}

FakeServices::~FakeServices() { services() = saved; }

} // namespace au::test
