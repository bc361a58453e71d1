/*
 * Exports the profile's configuration to a text file with one section, "Config1", and imports such
 * a file back. Export fills a configuration object and writes an "ObjectDefault" key naming its
 * kind. It then writes each key of kGroups under its group name, formatted by the one-letter
 * prefix of its entry. Import reads the section back as that kind and applies it, then settles the
 * loaded settings and applies the profile's rights again. It then calls each window hook that is
 * set and lists any refused values in an information box. Both menu entries ask for the file
 * through the prompter and do nothing without one.
 */
#include "config/configexport.h"

#include "base/err.h"
#include "base/paths.h"
#include "base/product.h"
#include "base/text.h"
#include "base/textfile.h"
#include "config/cfgobject.h"
#include "config/confighooks.h"
#include "config/configuration.h"
#include "config/profiles.h"
#include "config/configv3.h"
#include "config/fichierinit.h"
#include "config/profiledirs.h"
#include "config/report.h"
#include "platform/prompter.h"
#include "platform/services.h"

#include <vector>

namespace au {

namespace {

struct Group {
    const char *name;
    // The prefix letter is stripped before writing, so "nHeight1" writes the key "Height1" as a
    // number.
    const char *keys; // blank-separated; a key is prefixed by its kind: q quoted, b Boolean, n number, p paths
};

// The layout of the exported file, group by group.
const Group kGroups[] = {
    {"FrmMain\\Locate", "nHeight1 nWidth1 nLeft1 nTop1 nWindowState1"},
    {"FrmMain\\Presentation", "nLV_ColorF nLV_ColorB nFileFM_NotExist_ColorF nFileFM_Cda_ColorF nFileFM_InProgress_ColorF "
                              "nPlaylist_ColorF nPlaylist_ColorB nFrm_ColorB nInfo_ColorF nInfo_ColorB nTV_Node_ColorF "
                              "nTV_File_ColorF nTV_FileNotAutorise_ColorF nTV_FileNotSave_ColorF bAll3D"},
    {"FrmMain\\Column\\Visible", "bLV_ColGenre_Visible bLV_ColYear_Visible bLV_ColPiste_Visible bLV_ColComment_Visible "
                                 "bLV_ColTaille_Visible bLV_ColExtFile_Visible bLV_ColsReduit"},
    {"FrmMain\\Column\\Width", "nLV_ColTitle_Widht nLV_ColArtist_Widht nLV_ColAlbum_Widht nLV_ColGenre_Widht "
                               "nLV_ColYear_Widht nLV_ColTrack_Widht nLV_ColComment_Widht nLV_ColFileLen_Widht "
                               "nLV_ColFileExt_Widht nLV_ColFileName_Widht bLV_Col_AutoWidht"},
    {"FrmMain\\Column\\WidthMax", "nLV_ColTitle_WidhtMax nLV_ColArtist_WidhtMax nLV_ColAlbum_WidhtMax"},
    {"FrmMain\\View", "qModeListe qImgAssociated"},
    {"FrmMedia", "bFrmMedia_Enabled bFrmMedia_Multiple_Enabled nFrmMedia_Multiple_Count bFrmMedia_RedimAuto"},
    {"Media\\Path", "pMedia_Path_AddItem"},
    {"Media\\File", "qMedia_File_SepField qMedia_File_Filter"},
    {"Media\\File\\CDA", "bMediaFile_CDA_Vol_Enabled nMediaFile_CDA_Vol_NumberCount qMediaFile_CDA_Vol_Text "
                         "qMediaFile_CDA_DataBase"},
    {"Media\\View", "nMedia_View_Path nMedia_View_File"},
    {"Image", "qImg_Path qImg_Filter"},
    {"Playlist", "qPlaylist_Path"},
    {"ProgExtern\\Other", "qProgExtern_TXT_ASCII qProgExtern_Playlist_Edit qProgExtern_IE"},
    {"Start\\User", "bStart_User_SearchPathFMAuto nStart_User_TipOfDay"},
    {"Safe", "bSafeConfig bSafeFileFM bSafePlaylist bSafeImg bSafeWinCorbeil bSafeDelInProgress "
             "bSafePathAlbum_FileINI_ChangeList bSafeSaveFileLog bSafeSaveCfgBak"},
    {"Safe\\Child", "bSafeChild_Activated qSafeChild_Text bSafeChild_Pos"},
    {"TV_FM\\Locate", "nTV_FM_Widht"},
    {"TV_FM\\FirstTrie", "bTV_FM_FirstTrie_Artist bTV_FM_FirstTrie_Album"},
    {"Play", "bPlay_Autoreverse nPlay_Interval"},
    {"Play\\RSM", "bPlay_RSM_SaveFileScreen bPlay_RSM_SaveFilePosition"},
    {"MsgBox\\Recall", "bMsgBox_Recall_EraseInProgress bMsgBox_Recall_ClearInProgress bMsgBox_Recall_ClearJukeBox "
                       "bMsgBox_Recall_NewPathAlbumINI"},
    {"DlgBox_OpenFile", "qDlgBox_OpenFile_FileName qDlgBox_OpenFile_Path"},
    {"Prog_Time_Sommeil", "nProg_Time_Sommeil_Interval"},
};

const QString kSection = QStringLiteral("Config1");
const QString kExportProcedure = QStringLiteral("Exportation de la configuration");
const QString kImportProcedure = QStringLiteral("Importation de la configuration");

// A double that survives a round trip through float is written as single-precision text, otherwise
// in full: 0.5 takes the first form, 0.1 the second. Other values are written as whole numbers.
QString numberOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        return double(float(d)) == d ? singleText(d) : numberText(d);
    }
    return QString::number(v.toLongLong());
}

void info(const QString &text, const QString &kind)
{
    // Without a prompter the message is dropped.
    if (Prompter *p = services().prompter)
        p->message(text, Box::Information, product::title(kind));
}

// Both file dialogs open in the directory of the profile that is open.
QString startDirectory() { return RepertoireProfil(openProfileName(), false); }
const QStringList kFilters = {QStringLiteral("Fichier texte (*.txt)")};

} // namespace

QStringList exportedConfigLines()
{
    // The lines come without a section header; exportConfiguration adds "[Config1]".
    const auto o = RemplitConfigV3();
    CfgSectionWriter w;
    w.EcritCle(QStringLiteral("ObjectDefault"), ConfigV3_CLS::Kind, CfgSectionWriter::Quoted, false);
    for (const Group &g : kGroups) {
        w.EcritGroupe(QString::fromLatin1(g.name));
        // Entries are split on single blanks; the joined literals keep exactly one blank between
        // keys, so no entry is empty and front() is always valid.
        for (const QString &entry : QString::fromLatin1(g.keys).split(u' ')) {
            const QChar kind = entry.front();
            const QString key = entry.mid(1);
            if (kind == u'p') {
                // One quoted line is written per media path under the same key; with no path the
                // key is absent.
                for (const QString &dir : o->mediaPaths())
                    w.EcritCle(key, dir, CfgSectionWriter::Quoted, true);
            } else if (kind == u'b') {
                w.EcritCle(key, o->property(key).toBool(), true);
            } else if (kind == u'q') {
                w.EcritCle(key, o->property(key).toString(), CfgSectionWriter::Quoted, true);
            } else {
                // Any prefix other than p, b or q, in practice n, is written as plain number text.
                w.EcritCle(key, numberOf(o->property(key)), CfgSectionWriter::Plain, true);
            }
        }
    }
    return w.pendingLines();
}

bool exportConfiguration(const QString &path)
{
    const QStringList lines = QStringList{u'[' + kSection + u']'} + exportedConfigLines();
    int error = 0;
    // On failure the error code is raised, then the procedure and file name are reported, and
    // false is returned.
    if (!writeTextLinesAtomic(path, lines, &error)) {
        raiseError(error);
        reportError(kExportProcedure, QStringLiteral("Fichier '") + path + u'\'');
        return false;
    }
    return true;
}

bool importConfiguration(const QString &path)
{
    // The kind is registered before reading so that LitObjetCfg can build the object.
    registerConfigV3Kind();
    QStringList errors;
    // An object of another kind fails the cast and gets the same message as an absent section.
    const auto object = std::dynamic_pointer_cast<ConfigV3_CLS>(LitObjetCfg(path, kSection, ConfigV3_CLS::Kind, nullptr, errors));
    if (!object) {
        info(QStringLiteral("Procédure : ") + kImportProcedure + QStringLiteral("\nLe fichier '") + path
                 + QStringLiteral("' ne contient pas de configuration exportée."),
             QStringLiteral("Opération annulée"));
        return false;
    }
    // Values the configuration refuses are collected rather than stopping the import.
    const QStringList refusals = AppliqueConfigV3(*object);
    settleLoadedSettings();
    // An imported configuration carries its own authorisations: the profile's level applies to them too.
    profileSession().applyOpenRights();
    const ConfigHooks &h = configHooks();
    // Each hook is optional; they run in this order: window refresh, rights, then after-import.
    if (h.refreshWindow)
        h.refreshWindow();
    if (h.applyRights)
        h.applyRights();
    if (h.afterImport)
        h.afterImport();
    // A partly refused import still returns true; only the box tells the user.
    if (!refusals.isEmpty())
        info(QStringLiteral("Procédure : ") + kImportProcedure + u'\n' + refusals.join(u'\n'), QStringLiteral("Importation incomplète"));
    return true;
}

bool MNExportCfg()
{
    Prompter *p = services().prompter;
    if (!p)
        return false;
    QString path = trimBlanks(p->saveFile(QStringLiteral("Exporter la configuration"), startDirectory(), kFilters));
    // A cancelled dialog gives an empty name; a name ending in '/' is a directory, and both do
    // nothing.
    if (path.isEmpty() || path.endsWith(u'/'))
        return false;
    // Only a name with no extension that does not end in a dot gets ".txt": "notes" becomes
    // "notes.txt". "notes." gets nothing added and must still pass the check below.
    if (extensionOf(path).isEmpty() && !fileNameOf(path).endsWith(u'.'))
        path += QStringLiteral(".txt"); // the dialog's default extension
    // The extension is compared without case, so "TXT" and "txt" both pass.
    if (!sameNoCase(extensionOf(path), u"txt")) {
        info(QStringLiteral("Procédure : ") + kExportProcedure + QStringLiteral("\n L'extension doit être 'TXT'"),
             QStringLiteral("Opération annulée"));
        return false;
    }
    return exportConfiguration(path);
}

bool MNImportCfg()
{
    Prompter *p = services().prompter;
    if (!p)
        return false;
    const QString path = trimBlanks(p->openFile(QStringLiteral("Importer une configuration"), startDirectory(), kFilters));
    // Import applies no extension check; any file the dialog returns is read.
    if (path.isEmpty())
        return false;
    return importConfiguration(path);
}

} // namespace au
