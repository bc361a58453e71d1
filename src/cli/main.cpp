// auralith-cli: the program's core from a terminal, for scripts and terminal users.
#include "cli/clisupport.h"
#include "cli/commands.h"

#include <QCoreApplication>
#include <cstdio>

namespace {
int usage()
{
    std::fputs("usage : auralith-cli tags [--json] FICHIER...\n"
               "        auralith-cli play [--] FICHIER...\n"
               "        auralith-cli list [--mode 0|1|2] [--filter MOTIFS] [--max N] [--] REPERTOIRE\n"
               "        auralith-cli playlist [--] FICHIER...\n"
               "        auralith-cli browse [--by artiste|album|genre|annee|type] [--mode 0|1|2] [--filter MOTIFS]"
               " [--count] [--] REPERTOIRE...\n"
               "        auralith-cli copy|move [--ecraser] [--] SOURCE... REPERTOIRE\n"
               "        auralith-cli rename [--] SOURCE NOUVEAU_NOM\n"
               "        auralith-cli trash [--] FICHIER...\n"
               "        auralith-cli rename-by-tag [--dry-run] [--v1|--v2] [--] FICHIER...\n"
               "        auralith-cli tag [--v1] [--v2] CHAMP=VALEUR... FICHIER...\n"
               "        auralith-cli tag --remove [--v1|--v2] FICHIER...\n"
               "        auralith-cli console [--profil NOM] [COMMANDE...]\n"
               "        auralith-cli find [--titre T] [--artiste A] [--album B] [--son] [--casse] [--] REPERTOIRE...\n"
               "        auralith-cli similar [--] REPERTOIRE...\n",
               stderr);
    return 2;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    au::cli::recoverAtCliStart(args);
    if (command == u"tags")
        return au::cli::tags(args);
    if (command == u"play")
        return au::cli::play(args);
    if (command == u"list")
        return au::cli::list(args);
    if (command == u"playlist")
        return au::cli::playlist(args);
    if (command == u"tag")
        return au::cli::tag(args);
    if (command == u"browse")
        return au::cli::browse(args);
    if (command == u"copy")
        return au::cli::copy(args);
    if (command == u"move")
        return au::cli::move(args);
    if (command == u"rename")
        return au::cli::rename(args);
    if (command == u"trash")
        return au::cli::trash(args);
    if (command == u"rename-by-tag")
        return au::cli::renameByTag(args);
    if (command == u"console")
        return au::cli::console(args);
    if (command == u"find")
        return au::cli::find(args);
    if (command == u"similar")
        return au::cli::similar(args);
    if (command == u"config")
        return au::cli::configCommand(args);
    return usage();
}
