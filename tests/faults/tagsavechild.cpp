// Saves the tags of one media file once, for the fault tests that run it with the fault library preloaded
// or kill it on the way:
//   auralith_tagsavechild <file> id3v2 <title>   the ID3v2 tag with a new title (and the other values kept)
//   auralith_tagsavechild <file> delete          the ID3v2 tag removed
//   auralith_tagsavechild <file> id3v1 <title>   the ID3v1 block
// Each box goes to standard output as one line: "BOX", the title and the text (line ends as "|"),
// separated by tabs; "saving" is printed just before the file is written, then "code=<n>" (the old error
// number, 0 when saved) and "ns=<nanoseconds the save took>".
#include "config/configuration.h"
#include "platform/services.h"
#include "printingprompter.h"
#include "tags/id3v1.h"
#include "tags/id3v2.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: %s <file> id3v2|delete|id3v1 [title]\n", argv[0]);
        return 2;
    }
    au::test::PrintingPrompter prompter;
    au::services() = au::Services{&prompter, nullptr, nullptr, nullptr, nullptr};
    au::config().resetDefaults();
    const QString path = args[1], mode = args[2], title = args.value(3);
    int code = 0;
    QElapsedTimer timer;
    if (mode == QLatin1String("id3v1")) {
        au::TagInfo info = au::readId3v1(path);
        info.title = title;
        info.track = QStringLiteral("1");
        std::printf("saving\n");
        std::fflush(stdout);
        timer.start();
        code = au::EnrMp3Tag(path, info) ? 0 : 1;
    } else {
        au::ID3v2_CLS tag;
        tag.setFullFileName(path);
        if (mode == QLatin1String("id3v2"))
            tag.setTitre(title);
        std::printf("saving\n");
        std::fflush(stdout);
        timer.start();
        code = tag.SetTag(mode == QLatin1String("delete"));
    }
    std::printf("code=%d\nns=%lld\n", code, static_cast<long long>(timer.nsecsElapsed()));
    std::fflush(stdout);
    au::services() = au::Services{};
    return 0;
}
