#include "Messages.h"

#include "ValueBuffer.h"
#include "VisibleText.h"

namespace {

std::string Quoted(const std::string& path)
{
    return "« " + VisibleText(path) + " »";
}

} // namespace

std::string FileMessage(std::string_view action, const std::string& path, std::string_view reason)
{
    std::string message(action);
    message += ' ';
    message += Quoted(path);
    message += " : ";
    message += reason;
    return message;
}

std::string NotAnIntegerMessage(const std::string& shown)
{
    return "'" + shown + "' n'est pas une valeur entière correcte";
}

std::string TooManyValuesMessage(const std::string& path)
{
    return "La liste de valeurs " + Quoted(path) + " contient plus de " + std::to_string(MaxValues)
            + " valeurs";
}
