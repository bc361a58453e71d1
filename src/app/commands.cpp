/*
 * Declares every menu entry, separator and tool-bar-only command of the main window in one table,
 * built on first use. Each entry may carry a rule that sets its visible, enabled, checked or
 * caption state from a PrincipState snapshot and the configuration. The lookups by name, by tool
 * key or by parent menu walk that table and return pointers into it. A second static list pairs
 * tool-bar keys with tooltips and icon names; the default, customizable and sanitized tool-bar
 * layouts are derived from its order and key prefixes. The layout is kept in an ini-style file,
 * and askChoice hands a list of choices to whatever asker has been installed.
 */
#include "app/commands.h"

#include "app/princip.h"
#include "base/paths.h"
#include "base/err.h"
#include "base/text.h"
#include "base/textfile.h"
#include "config/appdirs.h"
#include "config/configuration.h"
#include "config/inifile.h"
#include "config/journal.h"
#include "config/report.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace au {

namespace {

// Settings read by the rules, with their built-in defaults for a configuration that does not hold them.
bool flagOr(QStringView name, bool fallback) { return config().has(name) ? config().flag(name) : fallback; }
qint64 numberOr(QStringView name, qint64 fallback) { return config().has(name) ? config().number(name) : fallback; }

// When the configuration lacks these keys, each test returns false, so every entry gated on them
// stays disabled.
bool safeFile() { return flagOr(u"SafeFileFM", false); }
bool safeConfig() { return flagOr(u"SafeConfig", false); }
bool safeAlbumDir() { return flagOr(u"GlobSecuRepAlbum_Cree", false); }
// Both file and album-directory permissions are needed for changes to selector nodes and album
// directories.
bool nodeRights() { return safeFile() && safeAlbumDir(); }
// The display-mode entries compare this value with 0, 1 and 2 to choose the checked one; a missing
// key reads as 0, file-name mode.
int displayMode() { return int(numberOr(u"Media_View_File", 0)); }

bool sel(const PrincipState &s) { return s.selectedCount > 0; }
bool lines(const PrincipState &s) { return s.lineCount > 0; }
bool playlistNode(const PrincipState &s) { return s.node == SelectorNode::Playlist; }
// A playlist node can be renamed, deleted or edited this way only when it is unprotected and both
// rights above are set.
bool changeablePlaylistNode(const PrincipState &s) { return playlistNode(s) && !s.playlistProtected && nodeRights(); }

// Actions receive the main window; the four log actions ignore it and call the log functions
// directly.
void quitAction(Princip &p) { p.quit(false); }
void quitWithoutSavingAction(Princip &p) { p.quit(true); }
void openAction(Princip &p) { p.openFile(); }
void rollAction(Princip &p) { p.toggleRolled(); }
void externalProgramAction(Princip &p) { p.runExternalProgram(); }
void showErrorLogAction(Princip &) { showErrorLog(); }
void showJournalAction(Princip &) { showJournal(); }
void deleteErrorLogAction(Princip &) { deleteErrorLog(); }
void clearJournalAction(Princip &) { clearJournal(); }

// An empty parent (u"") makes a top-level menu, which is what menuEntries lists for an empty menu
// name.
CommandDef menu(const char16_t *name, const char16_t *parent, const QString &caption, CommandRule rule = {})
{
    CommandDef d;
    d.name = QString::fromUtf16(name);
    d.menu = QString::fromUtf16(parent);
    d.kind = CommandKind::Menu;
    d.caption = caption;
    d.rule = std::move(rule);
    return d;
}

// Separators carry names and rules too, so a rule can hide one together with the entries it
// divides, as the reduced-size and console separators do.
CommandDef separator(const char16_t *name, const char16_t *parent, CommandRule rule = {})
{
    CommandDef d;
    d.name = QString::fromUtf16(name);
    d.menu = QString::fromUtf16(parent);
    d.kind = CommandKind::Separator;
    d.rule = std::move(rule);
    return d;
}

// An entry whose feature is not there yet: it shows, disabled, until the feature gives it an action.
CommandDef pending(const char16_t *name, const char16_t *parent, const QString &caption, const char *feature,
                   CommandRule rule = {}, const char *shortcut = nullptr, const char *toolKey = nullptr)
{
    CommandDef d;
    d.name = QString::fromUtf16(name);
    d.menu = QString::fromUtf16(parent);
    d.caption = caption;
    d.feature = QString::fromLatin1(feature);
    d.rule = std::move(rule);
    // Shortcut and tool key stay empty when not given. findCommandByToolKey refuses an empty key,
    // so such entries are never found through the tool bar.
    if (shortcut)
        d.shortcut = QString::fromLatin1(shortcut);
    if (toolKey)
        d.toolKey = QString::fromLatin1(toolKey);
    return d;
}

// Goes through pending with an empty feature name, so a built entry differs from a pending one
// only by its action and its empty feature.
CommandDef built(const char16_t *name, const char16_t *parent, const QString &caption, CommandAction action,
                 CommandRule rule = {}, const char *shortcut = nullptr, const char *toolKey = nullptr)
{
    CommandDef d = pending(name, parent, caption, "", std::move(rule), shortcut, toolKey);
    d.action = action;
    return d;
}

CommandDef checkable(CommandDef d)
{
    d.checkable = true;
    return d;
}

CommandDef withHint(CommandDef d, const QString &hint)
{
    d.hint = hint;
    return d;
}

// A command that only the tool bar reaches, named after its key.
CommandDef toolOnly(const char *key, const char *feature, CommandAction action = nullptr)
{
    CommandDef d;
    d.name = QString::fromLatin1(key);
    d.toolKey = d.name;
    // With an action the feature stays empty; without one it names the missing feature, as pending
    // does. Name and tool key are equal, so both lookups find the command.
    d.feature = action ? QString() : QString::fromLatin1(feature);
    d.action = action;
    return d;
}

// Wraps a bool member of PrincipState into a rule that copies it into visible and leaves the other
// state fields as they were.
CommandRule visibleIf(bool PrincipState::*flag)
{
    return [flag](const PrincipState &s, CommandState &c) { c.visible = s.*flag; };
}
// Takes a plain function pointer, so only captureless lambdas or helpers such as sel fit. The rule
// sets enabled and nothing else.
CommandRule enabledIf(bool (*test)(const PrincipState &))
{
    return [test](const PrincipState &s, CommandState &c) { c.enabled = test(s); };
}

// Table order is menu order: menuEntries keeps it, and the first entry with a given name or tool
// key is the one the lookups return.
std::vector<CommandDef> buildTable()
{
    // Feature names shared by many pending entries; each names what the entry waits for until an
    // action is attached.
    const char *selector = "hierarchical selector";
    const char *playlists = "playlist files";
    const char *rights = "playlist rights and management";
    const char *player = "player control";
    const char *nowPlaying = "now-playing list and juke box";
    const char *resume = "resume positions and bookmarks";
    const char *search = "searching the collection";
    const char *diskSearch = "disk search and directory discovery";
    const char *listCmds = "sorting, selection and clearing of the list";
    const char *fileList = "media file list and display modes";
    const char *pictures = "video and picture information";
    const char *renames = "rename by tag, single rename and numbering";
    const char *albums = "album directories";
    const char *copies = "copying, moving and dropping files";
    const char *exports = "exporting the selected lines";
    const char *cfgFile = "profile configuration file";
    const char *periphery = "help, about and tip of the day";
    const char *console = "system command console";
    const char *directories = "media directories and scanning";
    const char *external = "external windows";

    std::vector<CommandDef> t;
    auto add = [&t](CommandDef d) { t.push_back(std::move(d)); };

    // ---- &Fichier ----
    add(menu(u"MNFichier", u"", QStringLiteral("&Fichier")));
    // Shown: a hidden entry's key combination would not work.
    add(built(u"MNFichierOuvrir", u"MNFichier", QStringLiteral("&Ouvrir..."), openAction, {}, "Ctrl+O",
              "FichierOuvrir"));
    // Enabled only while a resume file exists.
    add(pending(u"MNFichierRepriseLecture", u"MNFichier", QStringLiteral("Re&prise lecture..."), resume,
                enabledIf([](const PrincipState &s) { return s.resumeFileExists; })));
    // Also reached from the tool bar through key NoFileMPL, which has its own image and tooltip in
    // toolImages.
    add(pending(u"MNFichierLibererControle", u"MNFichier", QStringLiteral("&Libèrer le contrôle multimédia"), player,
                {}, nullptr, "NoFileMPL"));
    add(separator(u"MNFichierSep1", u"MNFichier"));
    add(menu(u"MNFichierSupprimer", u"MNFichier", QStringLiteral("&Supprimer")));
    // Enabled only on a directory node inside the directory part, with both rights and
    // configuration changes allowed. It also needs more than one media directory configured, so it
    // is never offered while only one is left.
    add(pending(u"MNFichierSupprimerRepertoire", u"MNFichierSupprimer", QStringLiteral("Le &répertoire configuré"),
                selector, enabledIf([](const PrincipState &s) {
                    return nodeRights() && safeConfig() && s.node == SelectorNode::Directory
                        && s.nodeUnderDirectoryPart && s.mediaDirCount > 1;
                })));
    add(pending(u"MNFichierSupprimerFichiers", u"MNFichierSupprimer",
                QStringLiteral("Les fichiers &sélectionnés..."), rights,
                enabledIf([](const PrincipState &s) { return sel(s) && safeFile(); })));
    add(pending(u"MNFichierSupprimerPlaylist", u"MNFichierSupprimer",
                QStringLiteral("La &playlist sélectionnée..."), rights, enabledIf(changeablePlaylistNode)));
    add(separator(u"MNFichierSupprimerSep1", u"MNFichierSupprimer"));
    // Enabled by the log file's existence plus file changes being allowed; unlike the entry in the
    // help menu, it also needs safeFile.
    add(built(u"MNFichierSupprimerLogErreur", u"MNFichierSupprimer", QStringLiteral("Le fichier d'&erreur (LOG)"),
              deleteErrorLogAction,
              [](const PrincipState &, CommandState &c) { c.enabled = errorLogExists() && safeFile(); }));
    // Hidden while the journal is off. When the journal is on, it is enabled only if the journal
    // file exists and file changes are allowed.
    add(built(u"MNFichierSupprimerLogCommandes", u"MNFichierSupprimer",
              QStringLiteral("Le fichier de co&mmandes (LOG)"), clearJournalAction,
              [](const PrincipState &, CommandState &c) {
                  c.visible = journalOn();
                  c.enabled = journalExists() && safeFile();
              }));
    add(menu(u"MNFichierRenommer", u"MNFichier", QStringLiteral("&Renommer")));
    // Needs exactly one selected line whose file exists. With two lines selected it is disabled
    // even though the tag rename below stays enabled.
    add(pending(u"MNFichierRenFichier", u"MNFichierRenommer", QStringLiteral("Le fichier &sélectionné..."), renames,
                enabledIf([](const PrincipState &s) {
                    return s.selectedCount == 1 && s.selectedFileExists && safeFile();
                })));
    add(pending(u"MNFichierRenTAG", u"MNFichierRenommer", QStringLiteral("Les fichiers sélectionnés suivant T&ag..."),
                renames, enabledIf([](const PrincipState &s) { return sel(s) && safeFile(); })));
    add(pending(u"MNFichierRenPlaylist", u"MNFichierRenommer", QStringLiteral("La &Playlist sélectionnée..."), rights,
                enabledIf(changeablePlaylistNode)));
    add(separator(u"MNFichierRenommerSep1", u"MNFichierRenommer"));
    // Renaming an artist or album node only works in file-name mode (displayMode 0) and on a node
    // that has lines.
    add(pending(u"MNFichierRenArtiste", u"MNFichierRenommer", QStringLiteral("L'Ar&tiste (mode 'nom de fichier')..."),
                selector, enabledIf([](const PrincipState &s) {
                    return nodeRights() && displayMode() == 0 && s.node == SelectorNode::Artist && s.nodeHasLines;
                })));
    add(pending(u"MNFichierRenAlbum", u"MNFichierRenommer", QStringLiteral("L'Al&bum (mode 'nom de fichier')..."),
                selector, enabledIf([](const PrincipState &s) {
                    return nodeRights() && displayMode() == 0 && s.node == SelectorNode::Album && s.nodeHasLines;
                })));
    add(pending(u"MNFichierDeplacer", u"MNFichier", QStringLiteral("&Déplacer les fichiers sélectionnés..."), copies,
                enabledIf([](const PrincipState &s) { return sel(s) && safeFile(); })));
    // The minimum comes from RepAlbum_NbMinObjets, 2 when absent. An album node showing one line
    // leaves the entry disabled, and one showing two enables it.
    add(pending(u"MNFichierCreerRepAlbum", u"MNFichier",
                QStringLiteral("&Créer un Répertoire-Album (sous-répertoire de niveau 1)..."), albums,
                enabledIf([](const PrincipState &s) {
                    return nodeRights() && (s.node == SelectorNode::Directory || s.node == SelectorNode::Album)
                        && s.lineCount >= numberOr(u"RepAlbum_NbMinObjets", 2);
                })));
    add(separator(u"MNFichierSep2", u"MNFichier"));
    add(pending(u"MNFichierExportSelect", u"MNFichier",
                QStringLiteral("&Exporter la liste des fichiers sélectionnées..."), exports, enabledIf(sel)));
    add(separator(u"MNFichierSep3", u"MNFichier"));
    // Only the visibility follows the state; no rule ever disables it, and Ctrl+U is bound to it.
    add(pending(u"MNSessionUtilisateur", u"MNFichier", QStringLiteral("Profil de config&uration..."), "profiles",
                visibleIf(&PrincipState::profileMenuVisible), "Ctrl+U"));
    // Both quit entries call Princip::quit, differing only in the withoutSaving flag.
    add(built(u"MNFichierQuitterSansSauverConfig", u"MNFichier", QStringLiteral("Quitter sans sauver confi&g"),
              quitWithoutSavingAction));
    add(built(u"MNFichierQuitter", u"MNFichier", QStringLiteral("&Quitter"), quitAction));

    // ---- &Edition ----
    add(menu(u"MNEdition", u"", QStringLiteral("&Edition")));
    // The two disk-search entries carry no rule, so their state stays as the menu code sets it.
    add(pending(u"MNEditionRechercherRepertoires", u"MNEdition",
                QStringLiteral("Rechercher d'autres &répertoires média..."), diskSearch));
    add(separator(u"MNEditionSep1", u"MNEdition"));
    add(pending(u"MNEditionRechercher", u"MNEdition", QStringLiteral("Rec&hercher fichiers..."), search, {}, "Ctrl+F"));
    add(pending(u"MNEditionRechercherDisques", u"MNEdition",
                QStringLiteral("Rechercher tous les fichiers dans tous les &disques durs"), diskSearch));
    add(pending(u"MNEditionRechercherPlaylists", u"MNEdition",
                QStringLiteral("Rechercher fichiers sélectionnés dans &playlists..."), "playlist search and comparison",
                enabledIf(sel)));
    add(pending(u"MNEditionAutresRecherches", u"MNEdition", QStringLiteral("&Autres recherches..."), search,
                enabledIf(lines)));
    // Find and go-to need at least one line in the list; the playlist search needs a selection.
    add(pending(u"MNEditionAtteindre", u"MNEdition", QStringLiteral("A&tteindre..."), search, enabledIf(lines)));
    add(separator(u"MNEditionSep2", u"MNEdition"));
    // The hint is stored separately from shortcut, so this entry gets no key combination through
    // the table.
    add(withHint(pending(u"MNEditionSignets", u"MNEdition", QStringLiteral("Editeur de si&gnets..."), resume),
                 QStringLiteral("Alt + Ctrl + I")));
    add(separator(u"MNEditionSep3", u"MNEdition"));
    add(pending(u"MNEditionNouveautes", u"MNEdition", QStringLiteral("&Nouveautés..."), search));
    // F3 and the InfoChanson tool button both lead here, and it is enabled only with a selection.
    add(pending(u"MNEditionInfoFichiers", u"MNEdition", QStringLiteral("&Info fichiers..."), "file information dialog",
                enabledIf(sel), "F3", "InfoChanson"));
    add(pending(u"MNEditionEffacerSelection", u"MNEdition", QStringLiteral("E&ffacer sélection..."), rights,
                enabledIf(sel)));
    add(separator(u"MNEditionSep4", u"MNEdition"));
    add(pending(u"MNEditionSelectionnerTout", u"MNEdition", QStringLiteral("&Sélectionner tout"), listCmds,
                enabledIf(sel), "Ctrl+A"));
    add(pending(u"MNEditionInverserSelection", u"MNEdition", QStringLiteral("In&verser la sélection"), listCmds,
                enabledIf(sel)));

    // ---- Affic&hage ----
    auto checkedIf = [](auto test) {
        return [test](const PrincipState &s, CommandState &c) { c.checked = test(s); };
    };
    add(menu(u"MNAffichage", u"", QStringLiteral("Affic&hage")));
    add(pending(u"MNAffichageReduireArbo", u"MNAffichage", QStringLiteral("Réduire l'ar&borescence"), selector));
    add(pending(u"MNAffichageDevelopperArbo", u"MNAffichage", QStringLiteral("Dé&velopper l'arborescence"), selector));
    // Both selector entries read TV_Mode: 0, or a missing key, checks the hierarchical one, and 1
    // checks the directory one.
    add(checkable(pending(u"MNAffichageSelecteurHierarchique", u"MNAffichage", QStringLiteral("Sélecteur &hiérarchique"),
                          selector, checkedIf([](const PrincipState &) { return numberOr(u"TV_Mode", 0) == 0; }))));
    add(checkable(pending(u"MNAffichageSelecteurRepertoire", u"MNAffichage", QStringLiteral("Sélecte&ur de répertoire"),
                          "directory selector",
                          checkedIf([](const PrincipState &) { return numberOr(u"TV_Mode", 0) == 1; }))));
    add(separator(u"MNAffichageSep1", u"MNAffichage"));
    add(checkable(pending(u"MNAffichageImageAssociee", u"MNAffichage", QStringLiteral("&Afficher image associée"),
                          pictures, checkedIf([](const PrincipState &) { return flagOr(u"ImgAssociated", false); }),
                          "Ctrl+I")));
    // Offered only with associated pictures turned on and a file in the player that is not a
    // video.
    add(pending(u"MNAffichageImageEnCours", u"MNAffichage", QStringLiteral("Afficher image en c&ours"), pictures,
                enabledIf([](const PrincipState &s) {
                    return flagOr(u"ImgAssociated", false) && s.playerHoldsFile && !s.playerIsVideo;
                })));
    // The fullscreen entry needs a video in the player, the opposite of the current-picture entry
    // above.
    add(withHint(pending(u"MNAffichageVideoPleinEcran", u"MNAffichage", QStringLiteral("Vidéo &plein écran"), player,
                         enabledIf([](const PrincipState &s) { return s.playerHoldsFile && s.playerIsVideo; })),
                 QStringLiteral("Alt + Entrée")));
    add(separator(u"MNAffichageSep2", u"MNAffichage"));
    // The three display modes share one shape, with mode indexing names, shortcuts and captions.
    // Each rule captures its own mode, so the entry whose index equals displayMode() is checked,
    // and a value outside 0..2 checks none of them.
    for (int mode = 0; mode < 3; ++mode) {
        static const char16_t *names[] = {u"MNAffichageModeNomFichier", u"MNAffichageModeTagV1", u"MNAffichageModeTagV2"};
        // Tag version 2 has no shortcut; the null pointer leaves its shortcut empty.
        static const char *keys[] = {"Ctrl+N", "Ctrl+T", nullptr};
        const QString captions[] = {QStringLiteral("Mode &Nom de fichier"), QStringLiteral("Mode &Tag Version 1"),
                                    QStringLiteral("Mode Tag Version &2")};
        add(checkable(pending(names[mode], u"MNAffichage", captions[mode], fileList,
                              [mode](const PrincipState &, CommandState &c) { c.checked = displayMode() == mode; },
                              keys[mode])));
    }
    add(separator(u"MNAffichageSep3", u"MNAffichage"));
    // listView 0 and 1 check these two entries, and 2 and 3 the icon entries in the supplements
    // menu, so one value checks exactly one of the four.
    add(checkable(pending(u"MNAffichageListe", u"MNAffichage", QStringLiteral("&Liste"), fileList,
                          checkedIf([](const PrincipState &s) { return s.listView == 0; }))));
    add(checkable(pending(u"MNAffichageDetails", u"MNAffichage", QStringLiteral("&Détails"), fileList,
                          checkedIf([](const PrincipState &s) { return s.listView == 1; }))));
    // With neither key present, the defaults true and false keep it disabled. It is enabled only
    // once automatic width is turned off and columns are not reduced.
    add(pending(u"MNAffichageLargeurAuto", u"MNAffichage", QStringLiteral("Largeur colonne auto"), fileList,
                enabledIf([](const PrincipState &) {
                    return !flagOr(u"LV_Col_AutoWidht", true) && !flagOr(u"LV_ColsReduit", false);
                })));
    add(separator(u"MNAffichageSep4", u"MNAffichage"));
    add(pending(u"MNAffichageMemoireEcran", u"MNAffichage", QStringLiteral("Mémoire é&cran..."), "screen memory",
                enabledIf([](const PrincipState &s) { return s.screenMemoryMenu; }), "Ctrl+M"));
    add(pending(u"MNAffichageActualiser", u"MNAffichage", QStringLiteral("Actualis&er"), selector, {}, "F5"));
    // Separator and entry share the same flag, so they appear and disappear together; the console
    // group below does the same.
    add(separator(u"MNAffichageSepReduit", u"MNAffichage", visibleIf(&PrincipState::reducedSizeVisible)));
    add(pending(u"MNAffichageTailleReduite", u"MNAffichage", QStringLiteral("Taille &réduite"),
                "reduced mode (with the player)", visibleIf(&PrincipState::reducedSizeVisible)));
    add(separator(u"MNAffichageSepCommandes", u"MNAffichage", visibleIf(&PrincipState::systemCommandsVisible)));
    add(pending(u"MNAffichageCommandes", u"MNAffichage", QStringLiteral("Commandes &système..."), console,
                visibleIf(&PrincipState::systemCommandsVisible), "Ctrl+Shift+F9"));
    add(pending(u"MNAffichageProgrammes", u"MNAffichage", QStringLiteral("Pro&grammes..."), console,
                visibleIf(&PrincipState::systemCommandsVisible), "Ctrl+Shift+F8"));

    // ---- &Option ----
    add(menu(u"MNOption", u"", QStringLiteral("&Option")));
    add(pending(u"MNOptionConfiguration", u"MNOption", QStringLiteral("&Configuration..."), "configuration dialog"));
    add(pending(u"MNOptionAssistant", u"MNOption", QStringLiteral("A&ssistant de configuration..."),
                "configuration wizard"));
    add(pending(u"MNConfig_SaveNow", u"MNOption", QStringLiteral("Sauvegarder les fichiers de configuration &maintenant..."),
                cfgFile));
    add(pending(u"MNOptionStatistiques", u"MNOption", QStringLiteral("&Statistiques..."), "collection statistics"));
    add(separator(u"MNOptionSep1", u"MNOption"));
    // Visibility and check come from different fields: checked while CD mode is on or while the
    // list mode is "/5".
    add(checkable(pending(u"MNOptionCDAudio", u"MNOption", QStringLiteral("CD &Audio"), "CD audio tracks",
                          [](const PrincipState &s, CommandState &c) {
                              c.visible = s.cdAudioVisible;
                              c.checked = s.cdMode || s.listMode == u"/5";
                          })));
    // Play_Autoreverse is taken as true when absent, so looping shows checked by default.
    add(checkable(pending(u"MNOptionLectureBoucle", u"MNOption", QStringLiteral("&Lecture en boucle"), nowPlaying,
                          checkedIf([](const PrincipState &) { return flagOr(u"Play_Autoreverse", true); }))));
    // The submenu is disabled while an external player is in use or the list is empty.
    add(menu(u"MNOptionJukeBox", u"MNOption", QStringLiteral("&Juke box"),
             enabledIf([](const PrincipState &s) { return !s.externalPlayerInUse && lines(s); })));
    add(pending(u"MNOptionJukeBoxAfficher", u"MNOptionJukeBox", QStringLiteral("&Afficher le Juke box en cours"),
                nowPlaying, enabledIf([](const PrincipState &s) { return s.jukeBoxFileExists; })));
    // Start and stop both read jukeBoxRunning in opposite ways, so exactly one of the two is
    // checked; the sleep pair below works the same way with sleepTimerOn.
    add(checkable(pending(u"MNOptionJukeBoxDemarrer", u"MNOptionJukeBox",
                          QStringLiteral("&Démarrer une lecture aléatoire"), nowPlaying,
                          checkedIf([](const PrincipState &s) { return s.jukeBoxRunning; }))));
    add(checkable(pending(u"MNOptionJukeBoxStopper", u"MNOptionJukeBox", QStringLiteral("&Stoper la lecture aléatoire"),
                          nowPlaying, checkedIf([](const PrincipState &s) { return !s.jukeBoxRunning; }))));
    add(menu(u"MNOptionSommeil", u"MNOption", QStringLiteral("So&mmeil")));
    add(checkable(pending(u"MNOptionSommeilProgrammer", u"MNOptionSommeil", QStringLiteral("&Programmer..."), nowPlaying,
                          checkedIf([](const PrincipState &s) { return s.sleepTimerOn; }))));
    add(checkable(pending(u"MNOptionSommeilDesactive", u"MNOptionSommeil", QStringLiteral("Désactivé"), nowPlaying,
                          checkedIf([](const PrincipState &s) { return !s.sleepTimerOn; }))));
    add(menu(u"MNOptionBonus", u"MNOption", QStringLiteral("&Bonus")));
    // Copying needs only file rights, not a selection, unlike moving in the file menu.
    add(pending(u"MNOptionBonusCopier", u"MNOptionBonus", QStringLiteral("&Copier fichier(s) sélectionné(s)..."),
                copies, enabledIf([](const PrincipState &) { return safeFile(); })));
    add(pending(u"MNOptionBonusDeplacerRepAlbum", u"MNOptionBonus",
                QStringLiteral("&Déplacer la sélection d'un Répertoire-Album..."), albums,
                enabledIf([](const PrincipState &) { return nodeRights(); })));
    add(pending(u"MNOptionBonusCdPlayerIni", u"MNOptionBonus", QStringLiteral("&Afficher CdPlayer.ini"),
                "CD audio tracks"));
    add(separator(u"MNOptionBonusSep1", u"MNOptionBonus"));
    add(pending(u"MNExportCfg", u"MNOptionBonus", QStringLiteral("Exporter la configuration..."), cfgFile,
                enabledIf([](const PrincipState &) { return safeConfig(); })));
    add(pending(u"MNImportCfg", u"MNOptionBonus", QStringLiteral("Importer une configuration..."), cfgFile,
                enabledIf([](const PrincipState &) { return safeConfig(); })));
    // The supplements separator and submenu share supplementsVisible and are hidden together.
    add(separator(u"MNOptionSepSupplements", u"MNOption", visibleIf(&PrincipState::supplementsVisible)));
    add(menu(u"MNOptionSupplement", u"MNOption", QStringLiteral("Su&ppléments"),
             visibleIf(&PrincipState::supplementsVisible)));
    add(pending(u"MNCopieImageAsso", u"MNOptionSupplement", QStringLiteral("&Copier &image(s) associée(s)..."),
                pictures));
    add(pending(u"MNOptionSupplementNumeroter", u"MNOptionSupplement", QStringLiteral("&Numéroter le(s) fichier(s)"),
                renames, enabledIf([](const PrincipState &) { return safeFile(); })));
    add(pending(u"MNFichierExportDelimitedSelect", u"MNOptionSupplement",
                QStringLiteral("&Exporte la sélection au format 'texte délimité'"), exports));
    add(pending(u"MNOptionSupplementComparerPlaylists", u"MNOptionSupplement",
                QStringLiteral("Comparer deux &Playlists..."), "playlist search and comparison"));
    add(pending(u"MNOptionSupplementForcerSelection", u"MNOptionSupplement", QStringLiteral("Forcer mode &Sélection"),
                fileList));
    add(pending(u"MNOptionSupplementMessageInternet", u"MNOptionSupplement",
                QStringLiteral("Fenêtre de &message Internet"), periphery));
    // One of the few built entries: the rolled-window toggle runs at once, and its check follows
    // s.rolled.
    add(checkable(built(u"MNOptionSupplementFenetreRoulee", u"MNOptionSupplement", QStringLiteral("&Fenêtre roulée"),
                        rollAction, checkedIf([](const PrincipState &s) { return s.rolled; }), "Ctrl+Shift+F7")));
    add(checkable(pending(u"MNOptionSupplementPetitesIcones", u"MNOptionSupplement",
                          QStringLiteral("AffichageListeFichiersMédia=Petites icones"), fileList,
                          checkedIf([](const PrincipState &s) { return s.listView == 2; }))));
    add(checkable(pending(u"MNOptionSupplementGrandesIcones", u"MNOptionSupplement",
                          QStringLiteral("AffichageListeFichiersMédia=Grandes icones"), fileList,
                          checkedIf([](const PrincipState &s) { return s.listView == 3; }))));
    add(pending(u"MNOptionSupplementExplorer", u"MNOptionSupplement", QStringLiteral("Explorer LE fichier sélectionné"),
                fileList, enabledIf([](const PrincipState &s) { return s.selectedCount == 1; })));

    // ---- Le&cture ----
    add(menu(u"MNLecture", u"", QStringLiteral("Le&cture")));
    add(pending(u"MNLectureJouerRapide", u"MNLecture", QStringLiteral("Jouer &rapidement le fichier sélectionné (...)"),
                nowPlaying, enabledIf([](const PrincipState &s) { return s.selectedCount == 1; }), "F6"));
    add(pending(u"MNLectureJouerSelection", u"MNLecture", QStringLiteral("&Jouer sélection en cours"), nowPlaying,
                enabledIf(sel), "F7", "JoueSelectionCours"));
    // FrmMedia_Enabled counts as true when absent, so a selection alone enables playing in the
    // external window.
    add(pending(u"MNLectureJouerExterne", u"MNLecture", QStringLiteral("Jouer sélection en cours dans fenêtre e&xterne"),
                external, enabledIf([](const PrincipState &s) { return sel(s) && flagOr(u"FrmMedia_Enabled", true); })));
    add(pending(u"MNLectureForcerProgExterne", u"MNLecture", QStringLiteral("Forcer la sélection vers &programme externe"),
                nowPlaying, enabledIf([](const PrincipState &s) {
                    return sel(s) && s.externalPlayerExists && !s.externalPlayerInUse;
                })));
    add(separator(u"MNLectureSep1", u"MNLecture"));
    // Adding to and showing now-playing are disabled in list mode "/3", whatever the selection.
    add(pending(u"MNLectureAdditionnerEnCours", u"MNLecture", QStringLiteral("Additionner sélection dans En c&ours"),
                nowPlaying, enabledIf([](const PrincipState &s) { return sel(s) && s.listMode != u"/3"; }), "F8"));
    add(pending(u"MNLectureAfficherEnCours", u"MNLecture", QStringLiteral("Afficher E&n cours"), nowPlaying,
                enabledIf([](const PrincipState &s) { return sel(s) && s.listMode != u"/3"; }), nullptr,
                "AffichePlayListEnCour"));
    add(separator(u"MNLectureSep2", u"MNLecture"));
    add(pending(u"MNLectureAfficherRepertoire", u"MNLecture", QStringLiteral("Afficher fi&chiers du répertoire"),
                directories, {}, nullptr, "ChansonRepertoire"));
    add(pending(u"MNLectureAfficherRepertoires", u"MNLecture",
                QStringLiteral("Afficher fichiers de &tous les répertoires configurés"), directories, {}, nullptr,
                "ChansonRepertoires"));
    add(separator(u"MNLectureSep3", u"MNLecture"));
    // Disabled only when all three hold: list mode "/3", a non-empty now-playing list, and
    // SafeDelInProgress explicitly false. A missing key reads as true and keeps clearing enabled.
    add(pending(u"MNLectureViderAffichage", u"MNLecture", QStringLiteral("Vi&der l'affichage"), listCmds,
                enabledIf([](const PrincipState &s) {
                    return !(s.listMode == u"/3" && s.nowPlayingCount > 0 && !flagOr(u"SafeDelInProgress", true));
                }),
                "Ctrl+D", "ViderAffichage"));
    add(separator(u"MNLectureSep4", u"MNLecture"));
    add(pending(u"MNLectureEnrNouvPlaylist", u"MNLecture", QStringLiteral("Enregistrer sélection dans &nouvelle playlist..."),
                playlists, enabledIf(sel), nullptr, "EnrNouvPlaylist"));
    // Adding to an existing playlist also needs an .m3u in the playlist directory, as
    // playlistDirHasM3u reports.
    add(pending(u"MNLectureEnrExistPlaylist", u"MNLecture",
                QStringLiteral("Additionner sélection dans playlist &existante..."), playlists,
                enabledIf([](const PrincipState &s) { return sel(s) && s.playlistDirHasM3u; }), nullptr,
                "EnrExistPlaylist"));
    add(pending(u"MNLectureEnrEnCoursNouvPlaylist", u"MNLecture",
                QStringLiteral("Enregistrer En co&urs dans &nouvelle playlist..."), playlists,
                enabledIf([](const PrincipState &s) { return lines(s) && s.listMode == u"/3"; })));
    // Needs Play_RSM_SaveFilePosition (true when absent), a video in the player, and the Play or
    // Pause tool button disabled.
    add(pending(u"MNLectureEnrReprise", u"MNLecture", QStringLiteral("Enregistrer la Re&prise lecture"), resume,
                enabledIf([](const PrincipState &s) {
                    return flagOr(u"Play_RSM_SaveFilePosition", true) && s.playerIsVideo
                        && (s.toolDisabled(QStringLiteral("Play")) || s.toolDisabled(QStringLiteral("Pause")));
                })));
    add(separator(u"MNLectureSep5", u"MNLecture"));
    add(pending(u"MNLectureControles", u"MNLecture", QStringLiteral("Contrôles du lecteur..."), player,
                enabledIf([](const PrincipState &s) { return !s.playerAtEnd; })));

    // ---- &Liste ----
    add(menu(u"MNListe", u"", QStringLiteral("&Liste")));
    add(pending(u"MNListeJouer", u"MNListe", QStringLiteral("&Jouer la playlist"), playlists, enabledIf(playlistNode)));
    // The rule also rewrites the caption. For a last playlist path "/x/Rock.m3u" it becomes
    // "Affic&her " followed by fileNameOf of that path; while disabled it leaves the caption
    // alone.
    add(pending(u"MNListeAfficherDerniere", u"MNListe", QStringLiteral("Affic&her [NomPlaylist]"), playlists,
                [](const PrincipState &s, CommandState &c) {
                    c.enabled = s.lastPlaylistExists && !s.lastPlaylistShown.isEmpty();
                    if (c.enabled)
                        c.caption = QStringLiteral("Affic&her ") + fileNameOf(s.lastPlaylistShown);
                }));
    // A single line has no other order.
    add(pending(u"MNListeAfficherAleatoire", u"MNListe", QStringLiteral("&Afficher aléatoirement"), playlists,
                enabledIf([](const PrincipState &s) { return s.lineCount > 1; })));
    add(pending(u"MNListeAfficherExterne", u"MNListe", QStringLiteral("Afficher dans fenêtre e&xterne"), external,
                enabledIf(playlistNode)));
    add(separator(u"MNListeSep1", u"MNListe"));
    // The rules of both this entry and the next set visible to false for every state, while still
    // computing enabled from the node.
    add(pending(u"MNListeRenommer", u"MNListe", QStringLiteral("Reno&mmer la playlist..."), rights,
                [](const PrincipState &s, CommandState &c) {
                    c.visible = false;
                    c.enabled = playlistNode(s);
                }));
    add(pending(u"MNListeSupprimer", u"MNListe", QStringLiteral("&Supprimer la playlist..."), rights,
                [](const PrincipState &s, CommandState &c) {
                    c.visible = false;
                    c.enabled = playlistNode(s);
                },
                "Del"));
    // Editing also needs SafePlaylist, false when absent, on top of an unprotected playlist node.
    add(pending(u"MNListeEditer", u"MNListe", QStringLiteral("&Editer la playlist..."), rights,
                enabledIf([](const PrincipState &s) {
                    return playlistNode(s) && !s.playlistProtected && flagOr(u"SafePlaylist", false);
                })));
    add(separator(u"MNListeSep2", u"MNListe"));
    // Move up and down follow canMoveUp and canMoveDown and are also reachable from the
    // MonteSelection1 and DescendSelection1 tool buttons.
    add(pending(u"MNListeMonter", u"MNListe", QStringLiteral("Mon&ter la sélection d'un enregistrement"), listCmds,
                enabledIf([](const PrincipState &s) { return s.canMoveUp; }), nullptr, "MonteSelection1"));
    add(pending(u"MNListeDescendre", u"MNListe", QStringLiteral("&Descendre la sélection d'un enregistrement"), listCmds,
                enabledIf([](const PrincipState &s) { return s.canMoveDown; }), nullptr, "DescendSelection1"));
    add(separator(u"MNListeSep3", u"MNListe"));
    // Album info needs an album directory shown while the list mode is "/0".
    add(pending(u"MNListeInfosAlbum", u"MNListe", QStringLiteral("&Infos album..."), albums,
                enabledIf([](const PrincipState &s) { return s.albumDirectoryShown && s.listMode == u"/0"; })));

    // ---- &? ----
    add(menu(u"MNAide", u"", QStringLiteral("&?")));
    add(pending(u"MNAideSommaire", u"MNAide", QStringLiteral("&Aide sur Auralith"), periphery, {}, "F1"));
    add(pending(u"MNAideLisezMoi", u"MNAide", QStringLiteral("&Lisez moi..."), periphery,
                enabledIf([](const PrincipState &s) { return s.readMeExists; })));
    add(pending(u"MNAideAstuce", u"MNAide", QStringLiteral("Ast&uce du jour..."), periphery,
                enabledIf([](const PrincipState &s) { return s.tipOfDayExists; })));
    add(pending(u"MNAideRaccourcis", u"MNAide", QStringLiteral("&Raccourcis clavier..."), "keyboard shortcuts"));
    add(pending(u"MNAideWeb", u"MNAide", QStringLiteral("Sur le &web..."), periphery));
    add(separator(u"MNAideSep1", u"MNAide"));
    // The error-log viewer needs only the file to exist; the commands journal is hidden while the
    // journal is off.
    add(built(u"MNAideJournalErreurs", u"MNAide", QStringLiteral("&Journal d'erreurs"), showErrorLogAction,
              [](const PrincipState &, CommandState &c) { c.enabled = errorLogExists(); }));
    add(built(u"MNAideJournalCommandes", u"MNAide", QStringLiteral("Journal des &commandes"), showJournalAction,
              [](const PrincipState &, CommandState &c) {
                  c.visible = journalOn();
                  c.enabled = journalExists();
              }));
    add(separator(u"MNAideSep2", u"MNAide"));
    add(pending(u"MNAideAPropos", u"MNAide", QStringLiteral("A &propos de..."), periphery));

    // ---- Commands only the tool bar reaches ----
    add(toolOnly("Play", player));
    add(toolOnly("Pause", player));
    add(toolOnly("Stop", player));
    add(toolOnly("Precedent", nowPlaying));
    add(toolOnly("Suivant", nowPlaying));
    add(toolOnly("Recule", player));
    add(toolOnly("Avance", player));
    add(toolOnly("VolOff", player));
    add(toolOnly("VolOn", player));
    add(toolOnly("Rate", player));
    add(toolOnly("SauveEcran.Precedent", "screen memory"));
    add(toolOnly("SauveEcran.Efface", "screen memory"));
    add(toolOnly("SauveEcran.Suivant", "screen memory"));
    // The external-program key gets externalProgramAction and thus an empty feature.
    add(toolOnly("ProgramExternal|", "", externalProgramAction));
    return t;
}

// A function-local static, so it exists before any caller installs an asker; it stays empty until
// setChoiceAsker.
ChoiceAsker &choiceAsker()
{
    static ChoiceAsker asker;
    return asker;
}

} // namespace

// Built on the first call and never changed afterwards, so the pointers the finders return stay
// valid for the rest of the program.
const std::vector<CommandDef> &commandTable()
{
    static const std::vector<CommandDef> table = buildTable();
    return table;
}

// A linear, case-sensitive search that returns the first match, or nullptr when no entry has that
// name.
const CommandDef *findCommand(QStringView name)
{
    for (const CommandDef &d : commandTable())
        if (d.name == name)
            return &d;
    return nullptr;
}

const CommandDef *findCommandByToolKey(QStringView key)
{
    // Without this check, an empty key would match the first entry whose toolKey is empty, and
    // most entries have one.
    if (key.isEmpty())
        return nullptr;
    for (const CommandDef &d : commandTable())
        if (d.toolKey == key)
            return &d;
    return nullptr;
}

// Returns direct children only, in table order. For an empty menu name it keeps only menus,
// because tool-only commands also have an empty parent.
std::vector<const CommandDef *> menuEntries(QStringView menu)
{
    std::vector<const CommandDef *> out;
    for (const CommandDef &d : commandTable())
        if (d.menu == menu && (!menu.isEmpty() || d.kind == CommandKind::Menu))
            out.push_back(&d);
    return out;
}

QString pendingToolTip() { return QStringLiteral("Pas encore disponible"); }

// Order matters: defaultToolBar takes the first eight images by index and then everything from
// index 14 on. Spaces and separators have no tooltip or icon; tool::description names them by
// prefix instead.
const std::vector<ToolImage> &toolImages()
{
    static const std::vector<ToolImage> images = {
        {QStringLiteral("Play"), QStringLiteral("Lecture"), QStringLiteral("media-playback-start")},
        {QStringLiteral("Pause"), QStringLiteral("Pause"), QStringLiteral("media-playback-pause")},
        {QStringLiteral("Stop"), QStringLiteral("Arrêt"), QStringLiteral("media-playback-stop")},
        {QStringLiteral("Precedent"), QStringLiteral("Précédent"), QStringLiteral("media-skip-backward")},
        {QStringLiteral("Recule"), QStringLiteral("Recule"), QStringLiteral("media-seek-backward")},
        {QStringLiteral("Avance"), QStringLiteral("Avance"), QStringLiteral("media-seek-forward")},
        {QStringLiteral("Suivant"), QStringLiteral("Suivant"), QStringLiteral("media-skip-forward")},
        {QStringLiteral("VolOff"), QStringLiteral("Silence"), QStringLiteral("audio-volume-muted")},
        {QStringLiteral("VolOn"), QStringLiteral("Rétablir volume"), QStringLiteral("audio-volume-high")},
        {QStringLiteral("ESP1"), QString(), QString()},
        {QStringLiteral("ESP2"), QString(), QString()},
        {QStringLiteral("ESP3"), QString(), QString()},
        {QStringLiteral("NoFileMPL"), QStringLiteral("Libère contrôle 'sons"), QStringLiteral("media-eject")},
        {QStringLiteral("SEP2"), QString(), QString()},
        {QStringLiteral("FichierOuvrir"), QStringLiteral("Ouvre un fichier..."), QStringLiteral("document-open")},
        {QStringLiteral("NoInToolBarre|ChansonRepertoire"),
         QStringLiteral("Regénère Liste fichiers média  suivant répertoire média par défaut"), QStringLiteral("folder")},
        {QStringLiteral("NoInToolBarre|ChansonRepertoires"),
         QStringLiteral("Regénère liste fichiers média suivant tous répertoires configurés"),
         QStringLiteral("folder-open")},
        {QStringLiteral("AffichePlayListEnCour"), QStringLiteral("Affiche les chansons en cours"),
         QStringLiteral("view-media-playlist")},
        {QStringLiteral("SEP3"), QString(), QString()},
        {QStringLiteral("ViderAffichage"), QStringLiteral("Vide l'affichage"), QStringLiteral("edit-clear")},
        {QStringLiteral("JoueSelectionCours"), QStringLiteral("Joue sélection"), QStringLiteral("media-playlist-play")},
        {QStringLiteral("EnrNouvPlaylist"), QStringLiteral("Enregistre sélection dans nouvelle PlayListe"),
         QStringLiteral("document-save-as")},
        {QStringLiteral("EnrExistPlaylist"), QStringLiteral("Enregistre sélection dans PlayListe existante"),
         QStringLiteral("list-add")},
        {QStringLiteral("MonteSelection1"), QStringLiteral("Monte la sélection d'un enregistrement"),
         QStringLiteral("go-up")},
        {QStringLiteral("DescendSelection1"), QStringLiteral("Descend la sélection d'un enregistrement"),
         QStringLiteral("go-down")},
        {QStringLiteral("InfoChanson"), QStringLiteral("Infos fichiers"), QStringLiteral("document-properties")},
        {QStringLiteral("SEP4"), QString(), QString()},
        {QStringLiteral("SauveEcran.Precedent"), QStringLiteral("Ecran précédent"), QStringLiteral("go-previous")},
        {QStringLiteral("SauveEcran.Efface"), QStringLiteral("Efface l'écran actuel"), QStringLiteral("edit-delete")},
        {QStringLiteral("SauveEcran.Suivant"), QStringLiteral("Ecran suivant"), QStringLiteral("go-next")},
        {QStringLiteral("SEP5"), QString(), QString()},
        {QStringLiteral("NoInToolBarre|ProgramExternalNotFound"),
         QStringLiteral("programme externe associé non trouvé pour ce fichier"), QStringLiteral("dialog-cancel")},
        {QStringLiteral("ProgramExternal|"), QStringLiteral("Lance le programme externe associé"),
         QStringLiteral("system-run")},
    };
    return images;
}

// Matches the full key exactly, prefix included; tool::description also accepts the form with the
// prefix removed.
const ToolImage *findToolImage(QStringView key)
{
    for (const ToolImage &i : toolImages())
        if (i.key == key)
            return &i;
    return nullptr;
}

namespace tool {

bool isSeparator(QStringView key) { return key.startsWith(separatorPrefix); }
bool isSpace(QStringView key) { return key.startsWith(spacePrefix); }

// Strips the not-in-tool-bar prefix once; any other key comes back unchanged.
QString commandKey(QStringView key)
{
    if (key.startsWith(notInToolBarPrefix))
        return key.mid(notInToolBarPrefix.size()).toString();
    return key.toString();
}

QString description(QStringView key)
{
    // Checks run in order: separator, space, volume placeholder, external program, then the image
    // list. An unknown key gives an empty string.
    if (isSeparator(key))
        return QStringLiteral("Séparateur");
    if (isSpace(key))
        return QStringLiteral("Espace");
    if (key == volumePlaceholder)
        return QStringLiteral("Volume");
    // Any key beginning with the external-program key, whatever follows it, shares that image's
    // one tooltip.
    if (key.startsWith(externalProgram))
        return findToolImage(externalProgram)->toolTip;
    const QString k = key.toString();
    // Matches either the full image key or its stripped form, which is the form
    // customizableToolKeys hands out for the two listing buttons.
    for (const ToolImage &i : toolImages())
        if (i.key == k || commandKey(i.key) == k)
            return i.toolTip;
    return QString();
}

} // namespace tool

QStringList defaultToolBar()
{
    QStringList keys;
    const auto &images = toolImages();
    // Indexes 0..7 run from Play to VolOff, followed by the volume placeholder and SEP1. Indexes
    // 8..13 (VolOn, the three spaces, NoFileMPL and SEP2) are skipped, and from 14 (FichierOuvrir)
    // on, every key without the not-in-tool-bar prefix follows.
    for (int i = 0; i < 8; ++i)
        keys << images[i].key;
    keys << tool::volumePlaceholder << QStringLiteral("SEP1");
    for (size_t i = 14; i < images.size(); ++i)
        if (!images[i].key.startsWith(tool::notInToolBarPrefix))
            keys << images[i].key;
    return keys;
}

QStringList customizableToolKeys()
{
    QStringList keys;
    // Spaces are kept and only separators are left out, since sanitizeToolBar accepts any
    // separator key by itself.
    for (const ToolImage &i : toolImages()) {
        if (tool::isSeparator(i.key))
            continue;
        // The two listing buttons exist only as images, but the user may still place them.
        if (i.key.startsWith(tool::notInToolBarPrefix) && i.key != QLatin1String("NoInToolBarre|ChansonRepertoire")
            && i.key != QLatin1String("NoInToolBarre|ChansonRepertoires"))
            continue;
        keys << tool::commandKey(i.key);
        // The volume placeholder has no image of its own, so it is offered right after VolOff.
        if (i.key == QLatin1String("VolOff"))
            keys << tool::volumePlaceholder;
    }
    return keys;
}

QStringList sanitizeToolBar(const QStringList &keys)
{
    const QStringList known = customizableToolKeys();
    QStringList out;
    int separators = 0;
    // Keys are trimmed first. Unknown keys and repeats of a known key are dropped, and only the
    // first occurrence keeps its place.
    for (const QString &raw : keys) {
        const QString key = trimBlanks(raw);
        if (tool::isSeparator(key)) {
            // Each separator keeps a key of its own, so every one stays addressable.
            QString sep = key;
            // With the bare prefix given twice, the first becomes prefix+"1" and the second
            // prefix+"2". If prefix+"1" already appears twice, the second copy becomes prefix+"2".
            // The counter never resets, so numbers only grow.
            while (sep == tool::separatorPrefix || out.contains(sep))
                sep = tool::separatorPrefix + QString::number(++separators);
            out << sep;
            continue;
        }
        if (known.contains(key) && !out.contains(key))
            out << key;
    }
    // An empty list, or one holding only separators, falls back to the default layout.
    if (std::none_of(out.begin(), out.end(), [](const QString &k) { return !tool::isSeparator(k); }))
        return defaultToolBar();
    return out;
}

QString toolBarFile()
{
    // Uses the user configuration directory when one is set, otherwise "auralith/" under the
    // platform's generic configuration location.
    QString dir = appDirs().userCfgDir;
    if (dir.isEmpty())
        dir = withSlash(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
            + QStringLiteral("auralith/");
    return withSlash(dir) + QStringLiteral("toolbar.ini");
}

namespace {
const QString kToolBarSection = QStringLiteral("Mnu");
const QString kToolBarKey = QStringLiteral("Auralith");
} // namespace

QStringList loadToolBar()
{
    // The file may come from an older version that wrote it through Qt's settings: same section, key and
    // list form.
    QStringList lines, section;
    // Falls back to the default layout when the file cannot be read or has no Mnu section; an
    // empty key does the same below.
    if (!readTextLines(toolBarFile(), lines) || GetSectionTab(lines, kToolBarSection, section) < 0)
        return defaultToolBar();
    const QStringList keys = iniListValue(GetValeurDansSectionTab(kToolBarKey, section, QString()));
    // The stored list is sanitized, so unknown keys or duplicates in the file never reach the tool
    // bar.
    return keys.isEmpty() ? defaultToolBar() : sanitizeToolBar(keys);
}

bool saveToolBar(const QStringList &keys)
{
    const QString path = toolBarFile();
    // The file is rewritten with just this section and key, and the list is sanitized before it is
    // written.
    const QStringList lines{u'[' + kToolBarSection + u']', kToolBarKey + u'=' + iniListText(sanitizeToolBar(keys))};
    // writeTextLinesAtomic is not called when mkpath fails, so in that case the preset code is the
    // one raised.
    int error = 76;
    if (QDir().mkpath(directoryOf(path)) && writeTextLinesAtomic(path, lines, &error))
        return true;
    raiseError(error);
    reportError(QStringLiteral("SaveToolBar"), QStringLiteral("Fichier '") + path + u'\'');
    return false;
}

void setChoiceAsker(ChoiceAsker asker) { choiceAsker() = std::move(asker); }

QString askChoice(const QString &title, const std::vector<ChoiceEntry> &entries, int width)
{
    // Returns an empty string when no asker is installed or there is nothing to choose from.
    if (!choiceAsker() || entries.empty())
        return QString();
    // Longer lists are cut to their first maxChoiceEntries, so with two entries more than that,
    // the last two are never offered.
    if (entries.size() > size_t(maxChoiceEntries)) {
        std::vector<ChoiceEntry> first(entries.begin(), entries.begin() + maxChoiceEntries);
        return choiceAsker()(title, first, width);
    }
    return choiceAsker()(title, entries, width);
}

} // namespace au
