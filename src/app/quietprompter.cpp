#include "app/quietprompter.h"

#include "config/report.h"

namespace au {

Answer QuietPrompter::closedAnswer(int style)
{
    switch (style & Box::ButtonsMask) {
    case Box::OkCancel:
    case Box::YesNoCancel:
    case Box::RetryCancel: return Answer::Cancel;
    case Box::AbortRetryIgnore: return Answer::Ignore;
    case Box::YesNo: return Answer::No;
    default: return Answer::Ok;
    }
}

Answer QuietPrompter::message(const QString &text, int style, const QString &title)
{
    // An error report writes its own record (the box is its text): the others are written here.
    if (text != lastErrorMessage())
        appendErrorLog(0, text, title, QStringLiteral("Message non affiché : fin du programme demandée par le système"));
    return closedAnswer(style);
}

void QuietPrompter::setWaitCursor(bool on)
{
    if (m_shown)
        m_shown->setWaitCursor(on);
}

void QuietPrompter::dismissBoxes()
{
    if (m_shown)
        m_shown->dismissBoxes();
}

} // namespace au
