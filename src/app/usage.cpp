/*
 * Builds the French help and usage texts of the window program and of the command-line tool from
 * constant tables, then lays them out for a terminal. The window program, the command-line program
 * and the subcommands are each a function-local static table, built on first use and returned by
 * reference. The command-line program's file list is derived from the window program's, so reading
 * it also builds the window table. The formatting helpers bind French spaces, wrap words at 79
 * columns, and align name/text items and synopses. cliUsageError and asksForHelp use the
 * subcommand tables to report bad usage (status 2) and to detect a help request.
 */
#include "app/usage.h"

#include <QStringList>
#include <cstdio>

#ifndef AURALITH_VERSION
#error "AURALITH_VERSION comes from the build (project version)"
#endif

namespace au::usage {

namespace {

// The statuses most subcommands share.
const Item kOk{"0", "Succès."};
// Shared status for usage errors; cliUsageError returns the same 2, so a subcommand's listed
// status and the actual exit code agree.
const Item kUsage{"2", "Erreur d'utilisation : sous-commande, option ou argument manquant ou invalide ; rien n'a été fait."};

} // namespace

// The table is a function-local static, so it is built once on first call, even with concurrent
// callers, and lives until exit; returned references stay valid. Members are filled by aggregate
// initialization in the declaration order of Program, so each brace group's position decides which
// member it fills.
const Program &windowProgram()
{
    // Only name, synopses, paragraphs and options reach windowHelp; files is also read by
    // cliProgram, which copies most of it.
    static const Program p{
        "auralith",
        "gestionnaire et lecteur d'une collection personnelle de musique et de vidéos",
        {"[FICHIER|PLAYLIST]", "/FrmInfoFiles FICHIER", "/notrepsauto [FICHIER|PLAYLIST]", "/ForceCfgPathExe",
         "--help", "--version"},
        {
            "Auralith ouvre la fenêtre principale : le sélecteur hiérarchique (artistes, albums, genres, années, "
            "types de média) des répertoires média, la liste des fichiers média, le lecteur audio et vidéo et la "
            "liste en cours. Une seule copie tourne par session : une seconde copie se termine sans rien dire.",
            "Les options sont comparées sans tenir compte de la casse. Tout autre argument est un chemin, jamais "
            "coupé aux « / » ; une paire de guillemets qui l'entoure est retirée et un argument de quatre "
            "caractères ou moins est ignoré. Seul le premier chemin compte : une playlist (extension .m3u) devient "
            "la liste en cours et est lue ; un fichier audio ou vidéo est ajouté à la liste des fichiers média, "
            "sélectionné et lu ; tout autre fichier est ignoré.",
            "--help et --version répondent sans ouvrir de fenêtre, même sans affichage graphique.",
        },
        {
            {"FICHIER|PLAYLIST", "Fichier média à lire, ou playlist à charger comme liste en cours puis à lire."},
            {"/FrmInfoFiles FICHIER",
             "Montre seulement la boîte d'informations du fichier, puis se termine sans fenêtre principale. Le nom "
             "du fichier suit comme argument suivant, ou est collé à l'option, éventuellement après « = » ou « : »."},
            {"/notrepsauto", "Pas de recherche automatique des répertoires média pour ce démarrage."},
            {"/ForceCfgPathExe",
             "Accepté pour compatibilité : démarre normalement sans fichier à lire ; les répertoires de "
             "configuration sont les mêmes."},
            {"-h, --help", "Affiche l'aide sur la sortie standard et se termine."},
            {"--version", "Affiche le nom et la version du programme et se termine."},
        },
        {
            {"0", "Fin normale, y compris le refus silencieux d'une seconde copie et le mode information fichier."},
            {"1", "Le démarrage n'a pas pu aboutir (configuration illisible, profil refusé ou abandonné) ; la raison a "
                  "été dite dans une boîte."},
        },
        {
            {"$XDG_CONFIG_HOME/auralith/",
             "(par défaut ~/.config/auralith/) Répertoire de configuration : paramètres communs Auralith.cmu, table "
             "des profils Auralith.utl, fichier de programmation Auralith.prg, barre d'outils toolbar.ini, et les "
             "fichiers du profil « administrateur » : configuration Auralith.cfg (avec Auralith.cfg.bak), liste en "
             "cours Auralith.enc, reprise lecture Auralith.rsm, branches sauvegardées du sélecteur Auralith.tv1, "
             "listes de droits des playlists Auralith.plb et Auralith.pl1."},
            {"$XDG_CONFIG_HOME/auralith/Profils/NOM/",
             "Les fichiers de chaque autre profil : Auralith.cfg, Auralith.enc, Auralith.rsm, Auralith.tv1, "
             "Auralith.plb, Auralith.pl1, et Auralith-ImagesIgnorees.txt (les images que le renommage d'un fichier "
             "ne propose plus, aussi dans le répertoire du profil « administrateur »)."},
            {"$XDG_CONFIG_DIRS/auralith/Auralith.cmu", "Paramètres communs lus quand l'utilisateur n'en a pas."},
            {"$XDG_STATE_HOME/auralith/",
             "(par défaut ~/.local/state/auralith/) Journal des erreurs Auralith.log, journal des commandes "
             "cmd.log, et operations/ : les opérations en plusieurs étapes en cours, reprises ou défaites au "
             "démarrage suivant si elles ont été interrompues."},
            {"$XDG_RUNTIME_DIR/auralith/",
             "(sinon $XDG_CACHE_HOME/auralith/, par défaut ~/.cache/auralith/) Répertoire temporaire de la session "
             "et verrou de la copie unique, privés (mode 0700)."},
            {"~/Documents/Mes Playlists/",
             "Répertoire des playlists par défaut (dans le dossier Documents de l'utilisateur) ; les fichiers de "
             "signets des vidéos NOM.chf y sont rangés, sinon à côté de la vidéo."},
            {"$XDG_DATA_DIRS/auralith/", "Astuces du jour TIPOFDAY.TXT et fichier Lisez-moi LISEZMOI.TXT."},
            {"Auralith.utl ou Auralith.cmu à côté du programme",
             "Installation portable : quand le répertoire du programme contient Auralith.utl, ou un Auralith.cmu "
             "qui dit NotUsePathUserOS=TRUE, et qu'il est modifiable, tous ces fichiers y sont rangés."},
        },
        {
            {"XDG_CONFIG_HOME, XDG_CONFIG_DIRS, XDG_STATE_HOME, XDG_RUNTIME_DIR, XDG_CACHE_HOME, XDG_DATA_DIRS",
             "Répertoires de base de l'utilisateur et du système (voir FICHIERS)."},
            {"DISPLAY, WAYLAND_DISPLAY",
             "Sans l'un ni l'autre, l'image des vidéos n'est montrée nulle part (la lecture suit son horloge)."},
            {"AURALITH_AUDIO_SINK, AURALITH_VIDEO_SINK",
             "Nom d'un élément GStreamer qui remplace la sortie audio ou vidéo (par exemple fakesink)."},
            {"QT_LOGGING_RULES",
             "« auralith.steps.debug=true;auralith.boxes.debug=true » écrit sur la sortie d'erreur les étapes du "
             "démarrage et de l'arrêt et les boîtes montrées."},
        },
        {},
        {"auralith-cli(1)"},
    };
    // The reference points into the static, never to a temporary.
    return p;
}

// Same once-built static pattern as windowProgram, for the command-line tool.
const Program &cliProgram()
{
    // The order of the options matters: cliCommandHelp appends every option except the last one to
    // each subcommand's option list, so --version must stay last.
    static const Program p{
        "auralith-cli",
        "la collection, les tags, les playlists et le lecteur d'Auralith depuis un terminal",
        {"[--profil NOM] SOUS-COMMANDE [OPTION...] [--] [ARGUMENT...]", "help [SOUS-COMMANDE]", "--help",
         "--version"},
        {
            "auralith-cli fait depuis un terminal ou un script ce que fait la fenêtre d'Auralith, avec le même code, "
            "les mêmes réglages et les mêmes droits du profil de configuration : lire les tags, lister et parcourir "
            "les répertoires média, chercher, lire des fichiers, lire des playlists, copier, déplacer, renommer, "
            "mettre à la corbeille, écrire les tags, lancer des commandes de la console et lire ou changer la "
            "configuration.",
            "Les résultats vont sur la sortie standard, une ligne par élément ; les messages, en français, vont "
            "sur la sortie d'erreur. Dans un nom ou une valeur de tag écrit sur la sortie, les caractères de "
            "contrôle sont montrés sous une forme visible : une ligne de sortie est toujours un élément entier.",
            "Avec --json (tags, list, browse, find, similar, playlist), la sortie est un seul document JSON en UTF-8 "
            "dont les clés sont stables (voir SORTIE JSON de chaque sous-commande) ; les noms et les valeurs de tags "
            "y sont écrits exactement, leurs caractères de contrôle échappés par JSON. Un chemin dont le nom n'est "
            "pas de l'UTF-8 valide y est écrit avec U+FFFD à la place de chaque octet fautif, et ses octets exacts "
            "sont donnés en base64 sous la même clé suivie de Base64 (pathBase64, directoryBase64), absente pour "
            "les autres noms. Avec --null (list, find, similar, playlist), seuls les chemins sont écrits, chacun "
            "avec ses octets exacts et suivi d'un octet nul : « auralith-cli find ... --null | xargs -0 ... » "
            "convient à tout nom. --json et --null ensemble sont une erreur d'utilisation. Les listes de "
            "répertoires laissent de côté les fichiers dont le nom contient une fin de ligne.",
            "« -- » termine les options : ce qui suit est un fichier ou un répertoire même s'il commence par « - ». "
            "Une sous-commande qui change des fichiers média les change comme la fenêtre, avec la mise à jour des "
            "playlists, de la liste en cours, de la reprise lecture, des signets et des branches sauvegardées du "
            "profil.",
            "Au début de chaque sous-commande, les opérations qu'un arrêt brutal a interrompues sont terminées ou "
            "défaites (et dites sur la sortie d'erreur), et les fichiers temporaires abandonnés sont retirés.",
        },
        {
            {"--profil NOM",
             "Le profil de configuration dont la sous-commande prend les réglages et les droits (sinon le dernier "
             "profil ouvert). Accepté avant ou après le nom de la sous-commande, jusqu'à « -- », sous la forme "
             "--profil NOM ou --profil=NOM, une seule fois. Le mot de passe d'un profil est demandé sur le terminal, "
             "jamais pris sur la ligne de commande."},
            {"-h, --help",
             "Affiche l'aide sur la sortie standard : l'aide générale avant la sous-commande, celle de la "
             "sous-commande après son nom (aussi « auralith-cli help SOUS-COMMANDE »)."},
            {"--version", "Affiche le nom et la version du programme."},
        },
        {
            kOk,
            {"1", "Échec, ou succès partiel : un fichier n'a pas pu être traité, le profil n'a pas pu être ouvert, "
                  "le droit manque, rien n'a été trouvé... La raison est sur la sortie d'erreur."},
            kUsage,
        },
        [] {
            // The window's files, less those only the window uses: its session directory, its tips and read-me.
            std::vector<Item> files;
            // Drops the entries whose name starts with the runtime-directory or data-directory
            // variable and keeps the rest in order; of the eight window entries, six remain. The
            // prefix test is a byte comparison on the UTF-8 name, so a renamed window entry
            // silently changes this list.
            for (const Item &i : windowProgram().files)
                if (!QByteArrayView(i.name).startsWith("$XDG_RUNTIME_DIR") && !QByteArrayView(i.name).startsWith("$XDG_DATA_DIRS"))
                    files.push_back(i);
            // The lambda is called immediately, so the vector is built while the static is being
            // initialized.
            return files;
        }(),
        {
            {"XDG_CONFIG_HOME, XDG_CONFIG_DIRS, XDG_STATE_HOME, XDG_DATA_DIRS",
             "Répertoires de base de l'utilisateur et du système (voir FICHIERS)."},
            {"AURALITH_AUDIO_SINK", "Nom d'un élément GStreamer qui remplace la sortie audio de play (par exemple fakesink)."},
        },
        {},
        {"auralith(1)"},
    };
    // Returned by reference to the static, like windowProgram.
    return p;
}

// One static vector built on first call; its order is the order of the subcommand list in cliHelp
// and of the combined synopsis in cliSynopsis.
const std::vector<Command> &cliCommands()
{
    // Each entry holds a name, a one-line summary, synopses, paragraphs, options, exit statuses
    // and two JSON description groups. The tag and config entries set one more trailing member to
    // true; the others leave it at its default.
    static const std::vector<Command> commands{
        {
            "tags",
            "ce que le programme sait de chaque fichier (catégorie, tags, flux MPEG)",
            {"tags [--json] [--] FICHIER..."},
            {"Affiche pour chaque fichier son chemin, sa catégorie, son tag ID3v1, son tag ID3v2 (champs, images, "
             "cadres), ses commentaires Ogg Vorbis et son flux MPEG, en texte pour les personnes ou en JSON. Les "
             "types de fichiers ajoutés dans les paramètres communs comptent. Rien n'est écrit."},
            {{"--json", "Sortie en JSON (voir SORTIE JSON) : un objet pour un fichier, un tableau pour plusieurs."}},
            {kOk, {"1", "Un fichier est introuvable, est un répertoire ou ne peut pas être lu ; les autres sont décrits."}, kUsage},
            {"Un objet par fichier ; avec plusieurs fichiers, un tableau de ces objets (les fichiers illisibles en "
             "sont absents). Un tag absent vaut null, un champ vide vaut null ou \"\" (ID3v1)."},
            {
                {"path", "Le chemin tel qu'il a été donné (pathBase64 : voir DESCRIPTION)."},
                {"category", "Inconnu, Audio, Video, CDA, Img, Playlist, INI ou Autre."},
                {"id3v1", "null, ou title, artist, album, year, comment, track (nombre ou null), genre (texte ou null), "
                          "genreNumber."},
                {"id3v2", "null, ou version (3 pour ID3v2.3), title, artist, album, year, track, genre, comment, "
                          "commentLanguage, lyrics, lyricsLanguage, composer, originalArtist, copyright, url, "
                          "encodedBy (textes ou null), pictures (tableau d'objets type, mime, description, size en "
                          "octets) et frames (tableau d'objets id, size)."},
                {"ogg", "null, ou title, artist, album, year, track, disc, genre, comment, encodedBy et extras (les "
                        "autres commentaires, tableau de textes)."},
                {"mpeg", "null, ou valid, version, layer, bitRate (kbit/s), sampleRate (Hz), mode, vbr, duration "
                         "(secondes), headerOffset."},
            },
        },
        {
            "play",
            "lit des fichiers audio ou vidéo l'un après l'autre",
            {"play [--] FICHIER..."},
            {"Lit les fichiers avec le lecteur de la fenêtre et GStreamer, l'un après l'autre, et écrit une fois "
             "par seconde le temps « écoulé / total ». Les réglages du profil s'appliquent (types vidéo compris)."},
            {},
            {kOk, {"1", "Un fichier n'a pas pu être lu jusqu'au bout, ou GStreamer manque."}, kUsage},
            {},
            {},
        },
        {
            "list",
            "les lignes de la liste des fichiers média d'un répertoire",
            {"list [--json|--null] [--mode 0|1|2] [--filter MOTIFS] [--max N] [--] REPERTOIRE"},
            {"Écrit les lignes que la liste des fichiers média montre pour le répertoire, une par ligne, les "
             "colonnes séparées par des tabulations dans l'ordre de la disposition en mode tag. Le filtre, le mode "
             "d'affichage et le nombre maximal de fichiers du profil s'appliquent, sauf option contraire."},
            {
                {"--mode 0|1|2", "Mode d'affichage : 0 nom de fichier, 1 tag ID3v1, 2 tag ID3v2."},
                {"--filter MOTIFS", "Filtre des fichiers média (motifs séparés comme dans la configuration)."},
                {"--max N", "Nombre maximal de fichiers, de 1000 à 32730."},
                {"--json", "Sortie en JSON (voir SORTIE JSON)."},
                {"--null", "Écrit le chemin du fichier de chaque ligne suivi d'un octet nul, et rien d'autre."},
            },
            {kOk, {"1", "Le répertoire n'existe pas, le profil n'a pas pu être ouvert, ou la liste a été arrêtée au "
                        "nombre maximal de fichiers."}, kUsage},
            {"Un objet. Les textes des colonnes y sont tels que la liste les montre, exactement."},
            {
                {"directory", "Le chemin absolu du répertoire listé."},
                {"truncated", "true quand la liste a été arrêtée au nombre maximal de fichiers (le statut est alors 1 et "
                              "le document reste complet), sinon false."},
                {"lines", "Tableau d'un objet par ligne, dans l'ordre de la liste : path, le chemin du fichier, puis une "
                          "clé par colonne de la disposition, de valeur le texte de la colonne : title, artist, album, "
                          "extension, genre, year, track, comment, size, created, modified, fileName (seules les "
                          "colonnes de la disposition sont présentes)."},
            },
        },
        {
            "playlist",
            "les entrées de playlists",
            {"playlist [--json|--null] [--] FICHIER..."},
            {"Écrit les entrées des playlists telles que le programme les lit, un chemin absolu par ligne ; une "
             "entrée dont le fichier manque commence par « ! ». Avec plusieurs playlists, les entrées de chacune "
             "suivent une ligne « # » et le chemin de la playlist."},
            {
                {"--json", "Sortie en JSON (voir SORTIE JSON)."},
                {"--null", "Écrit le chemin de chaque entrée, playlist après playlist, suivi d'un octet nul, et rien "
                           "d'autre (ni « ! », ni « # »)."},
            },
            {kOk, {"1", "Une playlist n'existe pas, ne peut pas être lue ou est d'un type inconnu ; les autres sont écrites."}, kUsage},
            {"Un objet. Les playlists qui n'ont pas pu être lues en sont absentes (dites sur la sortie d'erreur, statut 1)."},
            {
                {"playlists", "Tableau d'un objet par playlist lue : path, son chemin absolu, et entries, tableau d'objets "
                              "path (le chemin absolu de l'entrée) et exists (false quand le fichier manque)."},
            },
        },
        {
            "browse",
            "les valeurs d'une partie du sélecteur (artistes, albums, genres, années, types)",
            {"browse [--json] [--by artiste|album|genre|annee|type] [--mode 0|1|2] [--filter MOTIFS] [--count] [--] "
             "REPERTOIRE..."},
            {"Écrit les valeurs d'une partie du sélecteur hiérarchique construit sur les répertoires donnés, une par "
             "ligne dans l'ordre de l'arbre, comme la fenêtre les construit. Le fichier des branches sauvegardées "
             "n'est ni lu ni remplacé."},
            {
                {"--by artiste|album|genre|annee|type", "La partie écrite (artiste par défaut) ; type donne les extensions."},
                {"--mode 0|1|2", "Mode d'affichage : 0 nom de fichier, 1 tag ID3v1, 2 tag ID3v2 ; les genres et les "
                                 "années demandent le mode 1 ou 2."},
                {"--filter MOTIFS", "Filtre des fichiers média."},
                {"--count", "Chaque valeur est suivie d'une tabulation et de son nombre de fichiers."},
                {"--json", "Sortie en JSON (voir SORTIE JSON)."},
            },
            {kOk, {"1", "Un répertoire n'existe pas ou le profil n'a pas pu être ouvert."}, kUsage},
            {"Un objet."},
            {
                {"by", "La partie écrite : artiste, album, genre, annee ou type."},
                {"values", "Tableau d'objets name (la valeur telle que l'arbre la montre, exactement) et count (son "
                           "nombre de fichiers, avec ou sans --count), dans l'ordre de l'arbre."},
            },
        },
        {
            "copy",
            "copie des fichiers dans un répertoire",
            {"copy [--ecraser] [--] SOURCE... REPERTOIRE"},
            {"Copie les fichiers dans le répertoire comme la fenêtre, par un fichier temporaire synchronisé. Demande "
             "le droit du profil « Autoriser la modification des fichiers média »."},
            {{"--ecraser", "Remplace un fichier de même nom dans le répertoire (sinon il est laissé et signalé)."}},
            {kOk, {"1", "Une copie a été refusée ou a échoué, ou la mise à jour des listes est incomplète."}, kUsage},
            {},
            {},
        },
        {
            "move",
            "déplace des fichiers dans un répertoire",
            {"move [--ecraser] [--] SOURCE... REPERTOIRE"},
            {"Déplace les fichiers dans le répertoire ; les playlists, la liste en cours, la reprise lecture, les "
             "signets et les branches sauvegardées du profil suivent le nouveau chemin. Demande le droit du profil "
             "« Autoriser la modification des fichiers média »."},
            {{"--ecraser", "Remplace un fichier de même nom dans le répertoire (sinon il est laissé et signalé)."}},
            {kOk, {"1", "Un déplacement a été refusé ou a échoué, ou la mise à jour des listes est incomplète."}, kUsage},
            {},
            {},
        },
        {
            "rename",
            "renomme un fichier dans son répertoire",
            {"rename [--] SOURCE NOUVEAU_NOM"},
            {"Donne au fichier le nouveau nom, dans le même répertoire ; un fichier existant n'est jamais remplacé. "
             "NOUVEAU_NOM est un nom seul, sans / ni \\ : * ? \" < > |. Les listes du profil suivent, comme pour "
             "move. Demande le droit du profil « Autoriser la modification des fichiers média »."},
            {},
            {kOk, {"1", "Le renommage a été refusé ou a échoué, ou la mise à jour des listes est incomplète."}, kUsage},
            {},
            {},
        },
        {
            "trash",
            "met des fichiers à la corbeille",
            {"trash [--] FICHIER..."},
            {"Met les fichiers à la corbeille du bureau. Demande le droit du profil « Autoriser la modification des "
             "fichiers média »."},
            {},
            {kOk, {"1", "Un fichier n'a pas pu être mis à la corbeille ou le droit manque."}, kUsage},
            {},
            {},
        },
        {
            "rename-by-tag",
            "renomme des fichiers d'après leurs tags",
            {"rename-by-tag [--dry-run] [--v1|--v2] [--] FICHIER..."},
            {"Renomme les fichiers d'après leurs tags avec les réglages du profil (séparateur des champs du nom de "
             "fichier, droit sur les playlists), en un seul lot. Chaque fichier renommé est écrit « ancien -> "
             "nouveau » sur la sortie standard ; chaque fichier laissé tel quel est dit sur la sortie d'erreur avec "
             "sa raison. Demande le droit du profil « Autoriser la modification des fichiers média »."},
            {
                {"--dry-run", "Ne change rien : les mêmes lignes disent ce qui serait fait."},
                {"--v1", "Prend le tag ID3v1."},
                {"--v2", "Prend le tag ID3v2 (par défaut, sauf quand le profil affiche le tag ID3v1)."},
            },
            {kOk, {"1", "Un fichier n'a pas pu être renommé, ou la mise à jour des listes est incomplète."}, kUsage},
            {},
            {},
        },
        {
            "tag",
            "écrit ou retire les tags de fichiers MP3",
            {"tag [--v1] [--v2] CHAMP=VALEUR... FICHIER...", "tag --remove [--v1|--v2] FICHIER..."},
            {"Écrit les valeurs données dans les tags ID3v1 et ID3v2 des fichiers (ou seulement dans celui de --v1 "
             "ou --v2), comme la boîte d'informations du fichier, avec les réglages et les droits du profil ; les "
             "champs non nommés gardent leur valeur. Avec --remove, retire les tags.",
             "Champs : titre, artiste, album, annee, piste, genre, commentaire, langue-commentaire, paroles, "
             "langue-paroles, compositeur, artiste-original, copyright, url, encode-par, ou leur nom dans la sortie "
             "de « tags --json ». Seuls les sept premiers ont une place dans un tag ID3v1.",
             "Tout argument après le premier fichier est un fichier."},
            {
                {"--v1", "Seulement le tag ID3v1."},
                {"--v2", "Seulement le tag ID3v2."},
                {"--remove", "Retire le tag (les deux sans --v1 ni --v2)."},
            },
            {kOk, {"1", "Un fichier n'existe pas ou son tag n'a pas pu être écrit ; les autres sont traités."}, kUsage},
            {},
            {},
            true,
        },
        {
            "console",
            "lance des commandes de la console système",
            {"console [--] [COMMANDE...]"},
            {"Exécute les commandes de la console système (les arguments, sinon une par ligne lue sur l'entrée "
             "standard) sur la configuration du profil, avec ses droits, et écrit chaque réponse sur la sortie "
             "standard. La configuration est enregistrée quand une commande SET l'a changée."},
            {},
            {kOk, {"1", "Une commande a été refusée, ou la configuration n'a pas pu être enregistrée."}, kUsage},
            {},
            {},
        },
        {
            "find",
            "cherche des chansons par titre, artiste ou album",
            {"find [--json|--null] [--titre T] [--artiste A] [--album B] [--son] [--casse] [--] REPERTOIRE..."},
            {"Cherche comme la boîte de recherche de la fenêtre dans les fichiers média des répertoires (filtre et "
             "mode d'affichage du profil, répertoires-albums compris) et écrit le chemin de chaque fichier trouvé, "
             "un par ligne. Le titre seul est cherché dans le titre, l'artiste et l'album ; avec --artiste ou "
             "--album, chaque critère est comparé à son propre champ."},
            {
                {"--titre T", "Le titre cherché."},
                {"--artiste A", "L'artiste cherché."},
                {"--album B", "L'album cherché."},
                {"--son", "Compare les sons (codes phonétiques) au lieu des lettres."},
                {"--casse", "Respecte la casse."},
                {"--json", "Sortie en JSON (voir SORTIE JSON)."},
                {"--null", "Chaque chemin se termine par un octet nul au lieu d'une fin de ligne."},
            },
            {kOk, {"1", "Aucune chanson n'a été trouvée, un répertoire n'existe pas ou le profil n'a pas pu être ouvert."},
             {"2", "Erreur d'utilisation, ou aucun critère (--titre, --artiste ou --album)."}},
            {"Un objet. Quand rien n'est trouvé, il est écrit avec un tableau vide et le statut est 1."},
            {
                {"files", "Tableau d'objets path, le chemin de chaque fichier trouvé (sans la marque « <Inexistant> » "
                          "que la sortie en texte peut lui mettre devant), dans l'ordre de la liste."},
            },
        },
        {
            "similar",
            "cherche les fichiers semblables",
            {"similar [--json|--null] [--] REPERTOIRE..."},
            {"Écrit les groupes de fichiers de même titre, même artiste et même type de fichier trouvés dans les "
             "répertoires, chaque groupe à partir de son premier fichier, un chemin par ligne."},
            {
                {"--json", "Sortie en JSON (voir SORTIE JSON)."},
                {"--null", "Chaque chemin se termine par un octet nul au lieu d'une fin de ligne."},
            },
            {kOk, {"1", "Aucune similitude, moins de deux fichiers, un répertoire inexistant ou un profil qui n'a pas "
                        "pu être ouvert."}, kUsage},
            {"Un objet. Sans similitude, il est écrit avec un tableau vide et le statut est 1."},
            {
                {"groups", "Tableau d'un objet par groupe, dans l'ordre de la liste : title et artist, tels que la "
                           "première ligne du groupe les montre, et files, tableau d'objets path (le chemin de chaque "
                           "fichier du groupe, le premier en tête)."},
            },
        },
        {
            "config",
            "lit et change les réglages d'un profil",
            {"config [--profil NOM] get CLE", "config [--profil NOM] set CLE VALEUR", "config [--profil NOM] list [MOTIF]"},
            {"Lit et change les réglages du profil avec la même validation, les mêmes droits et le même verrouillage "
             "que la boîte de configuration. Une clé est le nom d'un réglage, ou un nom de la console ou de la boîte, "
             "sans tenir compte de la casse.",
             "get écrit la valeur de la clé sur une ligne : Vrai ou Faux, un nombre (avec « . » pour les décimales), "
             "des répertoires séparés par « ; ». list écrit les réglages que contient le fichier du profil, une ligne "
             "CLE=VALEUR chacun, triés sans tenir compte de la casse ; MOTIF est un motif (* ? [...]) quand il contient "
             "l'un de ces caractères, sinon une partie du nom. Les réglages de la sécurité enfants ne sont montrés "
             "qu'avec les pleins droits.",
             "set change un réglage comme la boîte : le profil doit avoir les pleins droits et « Autoriser la "
             "modification de la configuration », et la valeur doit passer les contrôles de la boîte. Le fichier est "
             "enregistré sous son verrou, seul ce changement écrit sur ce qu'il contient alors, en un remplacement "
             "atomique. Un booléen s'écrit VRAI, FAUX, TRUE, FALSE ou un nombre (0 pour faux). Rien n'est écrit sur "
             "la sortie standard. Les répertoires média et les positions des fenêtres externes se règlent dans la "
             "fenêtre.",
             "Accorder le droit de modifier les tags ID3v2 (GlobSecuEnrTagMP3V2) rappelle, sur la sortie d'erreur, "
             "que cette modification n'est pas toujours compatible avec un flux VBR et, quand l'avertissement "
             "ConfigMsgBoxSaveTagID3V2EgalTrue est actif, que la fenêtre demandera à son prochain démarrage s'il "
             "faut garder ce droit."},
            {},
            {{"0", "Succès (aussi quand le réglage avait déjà cette valeur)."},
             {"1", "Refusé (droits, verrou, réglage que la ligne de commande ne change pas), ou l'enregistrement a "
                   "échoué : le fichier précédent reste entier."},
             {"2", "Erreur d'utilisation, clé inconnue ou valeur refusée par les contrôles."}},
            {},
            {},
            true,
        },
    };
    // Pointers to elements stay valid because the static vector is never changed after
    // construction.
    return commands;
}

// Linear search with an exact, case-sensitive match against the ASCII names; an empty or unknown
// name finds no entry and yields nullptr.
const Command *cliCommand(QStringView name)
{
    // Iterates the static vector directly, so the returned pointer refers to its element, not to a
    // copy.
    for (const Command &c : cliCommands())
        if (name == QLatin1StringView(c.name))
            return &c;
    // Callers treat nullptr as "show the general help or synopsis".
    return nullptr;
}

// The macro is required at build time by the #error above, so this never compiles without a
// version.
QString version() { return QStringLiteral(AURALITH_VERSION); }

// Program name, one space, the version, then a newline, ready to print for --version.
QString versionText(const char *program) { return QString::fromUtf8(program) + u' ' + version() + u'\n'; }

// Replaces an ordinary space with a no-break space (U+00A0) where French typography forbids a line
// break: before « : », « ; », « ! », « ? », « » », and after « « ». The string is taken by value
// and returned modified. For example, "Options :" becomes "Options" + U+00A0 + ":". Strings
// shorter than two characters come back unchanged.
QString bindFrenchSpaces(QString text)
{
    // The bound i + 1 < size keeps text[i + 1] in range; the last character is only ever looked at
    // as a neighbour.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        // Only the space directly touching the sign is bound; in "a  :" the first of the two
        // spaces stays ordinary and can still break.
        if (text[i] == u' ' && QStringView(u":;!?»").contains(text[i + 1]))
            text[i] = QChar(0xA0);
        else if (text[i] == u'«' && text[i + 1] == u' ')
            text[i + 1] = QChar(0xA0);
    }
    // Callers that need ordinary spaces again, as wrapped does, must turn U+00A0 back themselves.
    return text;
}

namespace {

// Line width for every help line, counted in UTF-16 code units of the QString. Precomposed
// accented letters count as one, so this matches terminal columns for these texts.
constexpr qsizetype kWidth = 79;

// The tables are written in UTF-8, so every literal goes through this conversion before it is
// measured or wrapped.
QString text(const char *s) { return QString::fromUtf8(s); }

// The words of a paragraph in lines of at most kWidth columns, each line after `indent` blanks.
QString wrapped(const QString &paragraph, int indent)
{
    // Blank prefix for every output line, including the first; items later cuts it off the first
    // line.
    const QString pad(indent, u' ');
    // out gathers finished lines; line is the one being filled, without its pad.
    QString out, line;
    // French spaces are bound before splitting, so "Options :" stays one word and never breaks
    // before the colon. SkipEmptyParts folds runs of spaces into one.
    for (QString word : bindFrenchSpaces(paragraph).split(u' ', Qt::SkipEmptyParts)) {
        // Once the word is kept whole, its no-break spaces are printed as ordinary spaces.
        word.replace(QChar(0xA0), u' ');
        if (!line.isEmpty() && pad.size() + line.size() + 1 + word.size() > kWidth) {
            // Each flushed line gets the pad and a newline.
            out += pad + line + u'\n';
            line.clear();
        }
        // A space separates words only after the first word of a line, so no line starts or ends
        // with one.
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    // Flushes the last partial line; an empty paragraph gives an empty string, not a blank line.
    if (!line.isEmpty())
        out += pad + line + u'\n';
    // Each line of the result ends with a newline.
    return out;
}

// "  NAME  text" when the name is short, else the text on the next lines.
QString items(const QString &title, const std::vector<Item> &list, int column = 18)
{
    // An empty list prints nothing at all, not even its heading, so subcommands without options
    // show no Options section.
    if (list.empty())
        return QString();
    // The heading is not wrapped, so the ordinary space before its colon stays.
    QString out = u'\n' + title + QStringLiteral(" :\n");
    // Items are printed in table order.
    for (const Item &i : list) {
        // Every name is indented by two blanks.
        const QString name = QStringLiteral("  ") + text(i.name);
        // A name fits beside its text if at least two blanks remain before the column. For
        // example, at column 18, "  --json" is 8 long and 8 + 2 <= 18, so the text starts at
        // column 18. "  /FrmInfoFiles FICHIER" is 23 long, so it takes its own line. With column
        // 6, "  0" fits.
        if (name.size() + 2 <= column) {
            // The text is wrapped as if every line, including the first, starts at the column.
            const QString body = wrapped(text(i.text), column);
            // The name, padded to the column, replaces the first line's blank pad; mid(column)
            // drops exactly those pad blanks.
            out += name + QString(column - name.size(), u' ') + body.mid(column);
        } else {
            // A long name stands alone, and its text follows on the next lines at the column.
            out += name + u'\n' + wrapped(text(i.text), column);
        }
    }
    // Each item ends with a newline, and the sections follow one another with a blank line from
    // their headings.
    return out;
}

// "usage : program synopsis", one synopsis a line; a long one goes on under its first argument.
QString synopsisLines(const char *program, const std::vector<const char *> &synopses)
{
    // Empty input gives an empty string.
    QString out;
    // Each synopsis starts a new usage line.
    for (const char *s : synopses) {
        // The synopsis is split on spaces only; a word such as "[--json|--null]" stays whole.
        const QStringList words = text(s).split(u' ', Qt::SkipEmptyParts);
        // Only the first synopsis gets "usage : ". The later ones get eight blanks, the same
        // width, so the program names line up.
        QString line = (out.isEmpty() ? QStringLiteral("usage : ") : QStringLiteral("        ")) + text(program);
        // Column just after the first word and its space. For example, "usage : auralith-cli" is
        // 20 long and "list" is 4, so the indent is 20 + 1 + 4 + 1 = 26, which aligns continuation
        // lines under the first argument.
        const qsizetype indent = line.size() + 1 + (words.isEmpty() ? 0 : words.first().size() + 1);
        // The words are appended one by one, each after a space.
        for (qsizetype i = 0; i < words.size(); ++i) {
            // i > 1 keeps the first two words, the subcommand or option and its first argument, on
            // the first line even if they pass the width.
            if (i > 1 && line.size() + 1 + words[i].size() > kWidth) {
                // The full line is flushed before starting a continuation.
                out += line + u'\n';
                // indent - 1 blanks, because the space added just below brings the word to the
                // indent column.
                line = QString(indent - 1, u' ');
            }
            // Each word, including the first, is preceded by one space after the program name.
            line += u' ' + words[i];
        }
        // The last line of each synopsis is always flushed, even for a synopsis with no words.
        out += line + u'\n';
    }
    // One or more lines per synopsis, each ending with a newline.
    return out;
}

// Each paragraph is preceded by a blank line and wrapped flush left.
QString paragraphs(const std::vector<const char *> &list)
{
    // The result is empty for an empty list.
    QString out;
    // The paragraphs keep their table order.
    for (const char *p : list)
        out += u'\n' + wrapped(text(p), 0);
    // The text ends with the last paragraph's newline.
    return out;
}

} // namespace

// Text for the window program's --help: synopses, description and options only, ending with a
// pointer to its manual page.
QString windowHelp()
{
    // Built on first use; the reference stays valid.
    const Program &p = windowProgram();
    // The files, environment and exit-status tables are not part of this text.
    return synopsisLines(p.name, p.synopses) + paragraphs(p.paragraphs) + items(QStringLiteral("Options"), p.options)
           + QStringLiteral("\nLe manuel : « man auralith ».\n");
}

// A known subcommand gives its own synopses; an empty or unknown name gives every subcommand's
// synopses in table order, under a single "usage :" line.
QString cliSynopsis(QStringView command)
{
    // The empty check skips the lookup; cliCommand would also find nothing for it.
    if (const Command *c = command.isEmpty() ? nullptr : cliCommand(command))
        return synopsisLines("auralith-cli", c->synopses);
    // Collects the pointers to the literals; no text is copied.
    std::vector<const char *> all;
    // Subcommands keep the order of cliCommands.
    for (const Command &c : cliCommands())
        all.insert(all.end(), c.synopses.begin(), c.synopses.end());
    // The program-level synopses are not included here, only the subcommand forms.
    return synopsisLines("auralith-cli", all);
}

// General --help text for the command-line tool: its synopses, the first description paragraph,
// one line per subcommand, the general options, the exit statuses and a closing pointer.
QString cliHelp()
{
    // Also builds windowProgram the first time, because of the derived file list.
    const Program &p = cliProgram();
    // front() requires at least one paragraph; the table has five, and only the first is shown
    // here.
    QString out = synopsisLines(p.name, p.synopses) + paragraphs({p.paragraphs.front()});
    // Each subcommand becomes a name/summary item so it can use the same aligned layout as the
    // options.
    std::vector<Item> list;
    // The subcommands keep their table order.
    for (const Command &c : cliCommands())
        list.push_back({c.name, c.summary});
    // At column 18 the longest name, "  rename-by-tag" (15), still fits beside its summary.
    out += items(QStringLiteral("Sous-commandes"), list);
    // The general options come after the subcommands.
    out += items(QStringLiteral("Options générales"), p.options);
    // A column of 6 leaves room for the one-digit status codes and their two blanks.
    out += items(QStringLiteral("Codes de retour"), p.exitStatus, 6);
    // The closing sentence goes through wrapped, so its « » get no-break spaces like the tables.
    out += u'\n' + wrapped(QStringLiteral("« auralith-cli help SOUS-COMMANDE » décrit une sous-commande et ses options ; "
                                          "le manuel complet : « man auralith-cli »."),
                           0);
    // The text ends with a newline.
    return out;
}

// Help for one subcommand: its synopses, paragraphs, options and exit statuses; its JSON
// descriptions are not printed here.
QString cliCommandHelp(const Command &command)
{
    // Synopses and paragraphs come first, as in the general help.
    QString out = synopsisLines("auralith-cli", command.synopses) + paragraphs(command.paragraphs);
    // A copy, so the static table is left unchanged.
    std::vector<Item> options = command.options;
    // Appends the general options except the last (--version), so every subcommand lists --profil
    // and -h/--help after its own options.
    options.insert(options.end(), cliProgram().options.begin(), cliProgram().options.end() - 1);
    // With no options of its own, a subcommand still gets this section from the general ones.
    out += items(QStringLiteral("Options"), options);
    // The exit statuses use the same 6-column layout as the general help.
    out += items(QStringLiteral("Codes de retour"), command.exitStatus, 6);
    // Returned for the caller to print.
    return out;
}

// Reports a usage error on standard error: the relevant synopsis followed by the help command to
// run, then returns 2, the usage status of every exit-status table.
int cliUsageError(QStringView command)
{
    // Same lookup rule as cliSynopsis, so the hint and the synopsis name the same subcommand.
    const Command *c = command.isEmpty() ? nullptr : cliCommand(command);
    // For a known subcommand, points to "auralith-cli help NAME"; otherwise to the general --help.
    const QString help = c ? QStringLiteral("auralith-cli help ") + text(c->name) : QStringLiteral("auralith-cli --help");
    // Converted to UTF-8 once so the accented text and the French quotes are written byte for
    // byte.
    const QByteArray bytes = (cliSynopsis(command) + QStringLiteral("« ") + help + QStringLiteral(" » pour l'aide.\n")).toUtf8();
    // Written with stdio to stderr; the byte count comes from the encoded array, not the character
    // count.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    // Flushed so the message is out before the caller exits with the returned status.
    std::fflush(stderr);
    // Callers can return this value directly as the exit status.
    return 2;
}

// Tells whether -h or --help appears among the arguments before they stop being options. It stops
// at "--". It skips the value that follows an option whose table name has a space. For commands
// with the extra flag set, it also stops at the first operand that is not CHAMP=VALEUR.
bool asksForHelp(const Command &command, const QStringList &args)
{
    // An index loop, because an option with a value advances i by two.
    for (qsizetype i = 0; i < args.size(); ++i) {
        // Held by reference into the caller's list; nothing is copied.
        const QString &a = args[i];
        // After "--", everything is an operand, so a later "-h" is a file name, not a help
        // request.
        if (a == u"--")
            return false;
        // The match is exact; "--help=x" or "-hx" is not a help request.
        if (a == u"--help" || a == u"-h")
            return true;
        // Operands are those not starting with '-', plus a lone "-".
        if (!a.startsWith(u'-') || a.size() == 1) {
            // A CHAMP=VALEUR of tag is not yet a file.
            if (command.operandsEndOptions && a.indexOf(u'=') <= 0)
                return false;
            continue;
        }
        // Only the subcommand's own options are checked for a value to skip.
        for (const Item &o : command.options) {
            // The table name, such as "--by artiste|album|genre|annee|type", converted for
            // comparison.
            const QString name = text(o.name);
            // section(' ', 0, 0) keeps the part before the first space, so "--mode 0|1|2" matches
            // the argument "--mode". A name without a space, like "--json", never takes a value.
            // "--mode=1" does not match, and nothing is skipped for it.
            if (name.contains(u' ') && name.section(u' ', 0, 0) == a) {
                // Together with the loop's own increment, this skips the value. For example,
                // "--filter -h" treats "-h" as the filter. If the option is last, i passes the end
                // and the loop stops.
                ++i; // its value, whatever it looks like
                break;
            }
        }
    }
    // No help request was found before the end of the arguments.
    return false;
}

} // namespace au::usage
