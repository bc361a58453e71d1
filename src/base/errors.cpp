/*
 * Maps errno values to the old error numbers, and old numbers to their French descriptions: the
 * two switch tables that err.cpp uses when it raises an error.
 */
#include "base/errors.h"

#include <cerrno>

namespace au {

// Several errno values share one number, so EROFS and EPERM both give 70; 0 stays 0, so a success
// passes through as no error.
int oldErrorFromErrno(int err)
{
    switch (err) {
    case 0: return 0;
    case EACCES: case EPERM: case EROFS: case ETXTBSY: return 70;
    case ENOENT: return 53;
    case ENOTDIR: case EISDIR: case EBUSY: case ELOOP: return 75;
    case ENAMETOOLONG: return 52;
    case EEXIST: case ENOTEMPTY: return 58;
    case ENOSPC: case EDQUOT: case EFBIG: return 61;
    case EIO: return 57;
    case ENXIO: case ENODEV: case ENOMEDIUM: return 68;
    case EXDEV: return 74;
    case EMFILE: case ENFILE: return 67;
    case ENOMEM: return 7;
    case EINVAL: return 5;
    // Any errno not listed falls back to 75, the general path or file access error.
    default: return 75;
    }
}

QString errorDescription(int n)
{
    switch (n) {
    // -1, the pending error's empty marker, and 0, no error, both describe as empty text.
    case -1: return QString();
    case 0: return QString();
    case 5: return QStringLiteral("Argument ou appel de procédure incorrect");
    case 6: return QStringLiteral("Dépassement de capacité");
    case 7: return QStringLiteral("Mémoire insuffisante");
    case 9: return QStringLiteral("L'indice n'appartient pas à la sélection");
    case 11: return QStringLiteral("Division par zéro");
    case 13: return QStringLiteral("Type incompatible");
    case 52: return QStringLiteral("Nom ou numéro de fichier incorrect");
    case 53: return QStringLiteral("Fichier introuvable");
    case 54: return QStringLiteral("Mode d'accès au fichier incorrect");
    case 55: return QStringLiteral("Fichier déjà ouvert");
    case 57: return QStringLiteral("Erreur d'entrée/sortie sur le périphérique");
    case 58: return QStringLiteral("Ce fichier existe déjà");
    case 61: return QStringLiteral("Disque plein");
    case 62: return QStringLiteral("L'entrée dépasse la fin du fichier");
    case 67: return QStringLiteral("Trop de fichiers ouverts");
    case 68: return QStringLiteral("Périphérique non disponible");
    case 70: return QStringLiteral("Permission refusée");
    case 71: return QStringLiteral("Disque non prêt");
    case 74: return QStringLiteral("Impossible de renommer vers un autre système de fichiers");
    case 75: return QStringLiteral("Erreur d'accès au chemin ou au fichier");
    case 76: return QStringLiteral("Chemin d'accès introuvable");
    // Unknown numbers get the generic application-defined error text rather than an empty one.
    default: return QStringLiteral("Erreur définie par l'application ou par l'objet");
    }
}

} // namespace au
