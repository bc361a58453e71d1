// The subcommands of auralith-cli; each returns the process exit status.
#pragma once
#include <QStringList>

namespace au::cli {

int tags(const QStringList &args);   // auralith-cli tags [--json] FILE...
int play(const QStringList &args);   // auralith-cli play FILE...
int list(const QStringList &args);   // auralith-cli list [--mode 0|1|2] [--filter PATTERNS] DIR
int playlist(const QStringList &args); // auralith-cli playlist FILE...
int tag(const QStringList &args);    // auralith-cli tag [--v1] [--v2] CHAMP=VALEUR... FILE... | --remove
int browse(const QStringList &args); // auralith-cli browse [--by PART] [--mode 0|1|2] [--filter PATTERNS] [--count] DIR...
int copy(const QStringList &args);   // auralith-cli copy [--ecraser] SOURCE... DIR
int move(const QStringList &args);   // auralith-cli move [--ecraser] SOURCE... DIR
int rename(const QStringList &args); // auralith-cli rename SOURCE NEW_NAME
int trash(const QStringList &args);  // auralith-cli trash FILE...
int renameByTag(const QStringList &args); // auralith-cli rename-by-tag [--dry-run] [--v1|--v2] FILE...
int console(const QStringList &args); // auralith-cli console [--profil NOM] [COMMANDE...]
int find(const QStringList &args);    // auralith-cli find [--titre T] [--artiste A] [--album B] [--son] [--casse] DIR...
int similar(const QStringList &args); // auralith-cli similar DIR...
int configCommand(const QStringList &args); // auralith-cli config get CLE | set CLE VALEUR | list [MOTIF]

// The follow-up of a rename in a terminal run: the profile's playlists, now-playing file and saved branches.
void installFileFollowUps();
// The files of those whose update failed since the last call outside what the updaters return (the
// saved branches); the list starts again empty.
QStringList takeStaleFollowUpFiles();

} // namespace au::cli
