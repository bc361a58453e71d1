// The subcommands of auralith-cli; each returns the process exit status.
#pragma once
#include <QStringList>

namespace au::cli {

int tags(const QStringList &args);   // auralith-cli tags [--json] FILE...
int play(const QStringList &args);   // auralith-cli play FILE...
int list(const QStringList &args);   // auralith-cli list [--mode 0|1|2] [--filter PATTERNS] DIR
int playlist(const QStringList &args); // auralith-cli playlist FILE...

} // namespace au::cli
