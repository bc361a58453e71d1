/*
 * Turns a GStreamer error, given as a domain quark and a code, into a fixed French sentence for
 * message boxes. gstErrorText picks a table by domain, and each table switches on the code. Any
 * code or domain not listed falls back to a general sentence, so the result is never empty. A
 * missing-plugin core error shares its text with missingPluginText, which the engine also uses
 * when a missing-plugin message came before the error.
 */
#include "platform/gst/gsterrors.h"

#include <gst/gst.h>

namespace au {

namespace {

// Resource codes cover an absent file, a busy device, open, read and write failures, a full disk
// and refused access. Related codes share one sentence; for example, READ and SEEK both read as a
// file read error.
QString resourceText(int code)
{
    switch (code) {
    case GST_RESOURCE_ERROR_NOT_FOUND: return QStringLiteral("Le fichier est introuvable");
    case GST_RESOURCE_ERROR_BUSY: return QStringLiteral("Le périphérique de son ou d'image est occupé par un autre programme");
    case GST_RESOURCE_ERROR_OPEN_READ:
    case GST_RESOURCE_ERROR_OPEN_READ_WRITE: return QStringLiteral("Le fichier ne peut pas être ouvert en lecture");
    case GST_RESOURCE_ERROR_OPEN_WRITE: return QStringLiteral("La sortie du son ou de l'image ne peut pas être ouverte");
    case GST_RESOURCE_ERROR_READ:
    case GST_RESOURCE_ERROR_SEEK: return QStringLiteral("Erreur de lecture du fichier");
    case GST_RESOURCE_ERROR_WRITE:
    case GST_RESOURCE_ERROR_SYNC: return QStringLiteral("Erreur d'écriture vers la sortie du son ou de l'image");
    case GST_RESOURCE_ERROR_NO_SPACE_LEFT: return QStringLiteral("Plus de place sur le disque");
    case GST_RESOURCE_ERROR_NOT_AUTHORIZED: return QStringLiteral("Accès au fichier refusé");
    default: return QStringLiteral("Erreur d'accès au fichier ou au périphérique");
    }
}

// Stream codes cover an unknown or wrong type, a missing decoder, damaged data, an unsupported
// format or variant, and encryption with or without a key.
QString streamText(int code)
{
    switch (code) {
    case GST_STREAM_ERROR_TYPE_NOT_FOUND: return QStringLiteral("Le type de ce fichier n'est pas reconnu (fichier endommagé ou non multimédia)");
    case GST_STREAM_ERROR_WRONG_TYPE: return QStringLiteral("Le contenu du fichier ne correspond pas au type attendu");
    case GST_STREAM_ERROR_CODEC_NOT_FOUND: return QStringLiteral("Aucun décodeur installé ne lit ce format");
    case GST_STREAM_ERROR_DECODE: return QStringLiteral("Le flux est endommagé et ne peut pas être décodé");
    case GST_STREAM_ERROR_DEMUX: return QStringLiteral("La structure du fichier est endommagée");
    case GST_STREAM_ERROR_FORMAT: return QStringLiteral("Le format du flux n'est pas pris en charge");
    case GST_STREAM_ERROR_NOT_IMPLEMENTED: return QStringLiteral("Cette variante du format n'est pas prise en charge");
    case GST_STREAM_ERROR_DECRYPT:
    case GST_STREAM_ERROR_DECRYPT_NOKEY: return QStringLiteral("Le fichier est chiffré et ne peut pas être lu");
    default: return QStringLiteral("Erreur dans le flux du fichier");
    }
}

QString coreText(int code)
{
    switch (code) {
    // Uses the same sentence as missingPluginText, so both paths read alike.
    case GST_CORE_ERROR_MISSING_PLUGIN: return missingPluginText();
    case GST_CORE_ERROR_NEGOTIATION:
    case GST_CORE_ERROR_CAPS: return QStringLiteral("Le format du fichier ne convient pas à la sortie du son ou de l'image");
    case GST_CORE_ERROR_DISABLED: return QStringLiteral("Cette fonction du moteur multimédia est désactivée");
    default: return QStringLiteral("Erreur interne du moteur multimédia");
    }
}

} // namespace

QString missingPluginText()
{
    return QStringLiteral("Un module du moteur multimédia nécessaire à ce fichier n'est pas installé");
}

QString gstErrorText(GQuark domain, int code)
{
    if (domain == GST_RESOURCE_ERROR)
        return resourceText(code);
    if (domain == GST_STREAM_ERROR)
        return streamText(code);
    if (domain == GST_CORE_ERROR)
        return coreText(code);
    // Library errors get a single sentence whatever their code.
    if (domain == GST_LIBRARY_ERROR)
        return QStringLiteral("Erreur d'une bibliothèque du moteur multimédia");
    return QStringLiteral("Erreur du moteur multimédia");
}

} // namespace au
