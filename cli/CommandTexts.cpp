#include "cli/CommandTexts.h"

#include "core/ValueBuffer.h"

#include <cstdio>

namespace {

// Puts the text between guillemets unchanged, so escaping has to happen before the call.
std::string Quoted(std::string_view shown)
{
    return "« " + std::string(shown) + " »";
}

} // namespace

std::string HelpText()
{
    const std::string maxValues = std::to_string(MaxValues);
    return "Utilisation : octets-convert [--format=FORMAT] LISTE IMAGE\n"
           "        ou : octets-convert --to-list IMAGE [LISTE]\n"
           "Convertit la liste de valeurs LISTE, des entiers écrits en texte, en image\n"
           "d'octets IMAGE : un octet par valeur, dans l'ordre, et rien d'autre. Avec\n"
           "--to-list, relit l'image IMAGE en liste de valeurs LISTE : une valeur décimale\n"
           "de 0 à 255 par ligne, que « octets-convert LISTE IMAGE » reconvertit en la\n"
           "même image.\n"
           "\n"
           "Les valeurs sont des entiers décimaux, de -2147483647 à 2147483647, ou\n"
           "hexadécimaux précédés de « $ », de $0 à $FFFFFFFF, séparés par une espace, des\n"
           "tabulations ou des fins de ligne ; chacune donne ses 8 bits de poids faible.\n"
           "Une liste contient au plus "
            + maxValues
            + " valeurs.\n"
              "\n"
              "Avec « - » pour LISTE, la liste est lue sur l'entrée standard ; avec « - » pour\n"
              "IMAGE, l'image est écrite sur la sortie standard, sauf si c'est un terminal.\n"
              "Un fichier IMAGE qui existe n'est remplacé que par une image complète : en cas\n"
              "d'erreur, il garde son ancien contenu.\n"
              "Avec --to-list, « - » pour IMAGE lit l'image sur l'entrée standard ; « - » ou\n"
              "rien pour LISTE écrit la liste sur la sortie standard, terminal compris. Une\n"
              "LISTE qui existe est remplacée de même ; une image de plus de "
            + maxValues
            + " octets est\n"
              "refusée.\n"
              "\n"
              "Avec --format, IMAGE peut être un texte qui contient l'image, écrit de même\n"
              "(sur la sortie standard avec « - », terminal compris) :\n"
              "  bin   l'image elle-même, le format par défaut\n"
              "  c     une source C et C++ qui définit le tableau NOM (unsigned char) et\n"
              "        NOM_len, son nombre d'octets, à lier à un fichier de l'un ou l'autre\n"
              "        langage ; NOM vient du nom de IMAGE (octets_image pour « - »)\n"
              "  ihex  Intel HEX, des enregistrements de 16 octets à partir de l'ADRESSE\n"
              "  srec  S-records de Motorola (S1, S2 ou S3 selon la dernière adresse)\n"
              "\n"
              "  -r, --to-list         relit l'image IMAGE en liste de valeurs LISTE\n"
              "      --format=FORMAT   bin, c, ihex ou srec\n"
              "      --name=NOM        le nom du tableau du format c, un identificateur C\n"
              "      --address=ADRESSE l'adresse du premier octet pour ihex et srec,\n"
              "                        écrite comme une valeur (0 par défaut, $8000)\n"
              "      --help            affiche cette aide et termine\n"
              "      --version         affiche la version et termine\n"
              "\n"
              "Une erreur de la liste dit où elle se trouve, comme un compilateur :\n"
              "« octets-convert: LISTE:LIGNE:COLONNE: message », les colonnes comptées en\n"
              "octets à partir de 1.\n"
              "\n"
              "Rien n'est affiché en cas de succès. État de sortie :\n"
              "  0   l'image, ou la liste, est écrite\n"
              "  1   la liste n'est pas correcte (une valeur mal formée, plus de "
            + maxValues
            + " valeurs),\n"
              "      ou l'image a plus de "
            + maxValues
            + " octets\n"
              "  2   un fichier ne peut être lu ou écrit\n"
              "  64  la ligne de commande n'est pas correcte (et une image qui dépasse\n"
              "      4 Gio à son adresse)\n";
}

std::string VersionText()
{
    // OCTETS_VERSION has to be a string literal, since it is joined to its neighbours at compile
    // time.
    return "octets-convert (Octets) " OCTETS_VERSION "\n"
           "Copyright (c) 2026 The Octets developers\n"
           "Licence MIT <https://opensource.org/licenses/MIT>\n"
           "Ce programme est libre : vous pouvez le modifier et le redistribuer.\n"
           "Il n'y a AUCUNE GARANTIE, dans les limites permises par la loi.\n";
}

std::string TryHelpText()
{
    // A full sentence with its period, unlike the messages below, because it stands on a line of
    // its own after the error.
    return "Saisissez « octets-convert --help » pour plus d'informations.";
}

std::string UnknownOptionMessage(std::string_view shownOption)
{
    return "option inconnue " + Quoted(shownOption);
}

std::string MissingOperandsMessage()
{
    return "il manque la LISTE et l'IMAGE";
}

std::string MissingImageMessage(std::string_view shownList)
{
    // Names the one operand given, which was taken as the list, so the user sees which of the two
    // is still wanted.
    return "il manque l'IMAGE après " + Quoted(shownList);
}

std::string MissingImageToReadMessage()
{
    return "il manque l'IMAGE à relire";
}

std::string ExtraOperandMessage(std::string_view shownOperand)
{
    // The caller passes the first operand beyond the second; further ones go unmentioned.
    return "opérande en trop " + Quoted(shownOperand);
}

std::string MissingOptionValueMessage(std::string_view option)
{
    return "il manque la valeur de l'option " + Quoted(option);
}

std::string OptionNotWithToListMessage(std::string_view option)
{
    return "l'option " + Quoted(option) + " ne va pas avec " + Quoted("--to-list");
}

std::string UnknownFormatMessage(std::string_view shownFormat)
{
    return "format inconnu " + Quoted(shownFormat) + " : bin, c, ihex ou srec";
}

std::string NameOnlyWithCMessage()
{
    return "l'option " + Quoted("--name") + " ne va qu'avec " + Quoted("--format=c");
}

std::string NotAnIdentifierMessage(std::string_view shownName)
{
    return Quoted(shownName)
            + " n'est pas un identificateur C : des lettres sans accent, des chiffres et "
              "« _ », sans chiffre en tête";
}

std::string ReservedWordMessage(std::string_view name)
{
    return Quoted(name) + " est un mot réservé du C ou du C++";
}

std::string AddressOnlyWithRecordsMessage()
{
    return "l'option " + Quoted("--address") + " ne va qu'avec " + Quoted("--format=ihex") + " ou "
            + Quoted("--format=srec");
}

std::string WrongAddressMessage(std::string_view shownAddress)
{
    return "adresse incorrecte " + Quoted(shownAddress)
            + " : un entier de 0 à 2147483647, ou de $0 à $FFFFFFFF";
}

std::string BeyondAddressSpaceMessage(std::uint32_t address, std::size_t size)
{
    char hex[16];
    std::snprintf(hex, sizeof hex, "$%X", static_cast<unsigned>(address));
    return "l'image de " + std::to_string(size) + " octets à l'adresse " + hex
            + " dépasse 4 Gio, la fin des adresses";
}

std::string AtPlaceMessage(std::string_view shownList, TTextPosition position,
                           std::string_view message)
{
    return std::string(shownList) + ":" + std::to_string(position.line) + ":"
            + std::to_string(position.column) + ": " + std::string(message);
}

std::string TooManyValuesAtPlaceMessage()
{
    return "la liste contient plus de " + std::to_string(MaxValues) + " valeurs";
}
