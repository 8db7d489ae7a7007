/*
 * Turns an errno value into a short French reason for error messages; a code without its own
 * phrase is shown by its number.
 */
#include "SystemErrorText.h"

#include <cerrno>

std::string SystemErrorText(int error)
{
    switch (error) {
    case ENOENT:
        return "le fichier n'existe pas";
    case EACCES:
    case EPERM:
        return "accès refusé";
    case EISDIR:
        return "c'est un dossier";
    case ENOTDIR:
        return "une partie du chemin n'est pas un dossier";
    case ENAMETOOLONG:
        return "le nom est trop long";
    case ELOOP:
        return "trop de liens symboliques dans le chemin";
    case ENOSPC:
        return "plus de place sur le disque";
    case EDQUOT:
        return "quota de disque dépassé";
    case EFBIG:
        return "fichier trop grand";
    case EROFS:
        return "système de fichiers en lecture seule";
    case EIO:
        return "erreur d'entrée-sortie sur le disque";
    // A non-blocking open of a FIFO for writing fails with this while nobody has it open for
    // reading, hence the two causes.
    case ENXIO:
        return "aucun programme ne lit à l'autre bout, ou le périphérique est absent";
    // The image writer also passes EBUSY itself, when a link or name changed under it.
    case EBUSY:
    case ETXTBSY:
        return "le fichier est occupé";
    case EMFILE:
    case ENFILE:
        return "trop de fichiers ouverts";
    case ENOMEM:
        return "mémoire insuffisante";
    default:
        return "erreur système " + std::to_string(error);
    }
}
