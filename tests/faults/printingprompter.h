// The prompter of the fault tests' children: each box goes to standard output at once as one line,
// "BOX", the title and the text (line ends as "|"), separated by tabs.
#pragma once
#include "platform/prompter.h"

#include <QString>
#include <cstdio>

namespace au::test {

class PrintingPrompter : public au::HeadlessPrompter {
public:
    au::Answer message(const QString &text, int, const QString &title) override
    {
        QString flat = text;
        flat.replace(u'\n', u'|');
        std::printf("BOX\t%s\t%s\n", title.toUtf8().constData(), flat.toUtf8().constData());
        std::fflush(stdout);
        return au::Answer::Ok;
    }
};

} // namespace au::test
