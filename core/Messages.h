#pragma once

#include <string>
#include <string_view>

// The core's messages to the user, in French. None ends with a period: the window's
// error display adds one.

// "<action> « <path> » : <reason>", the path shown with every byte visible.
std::string FileMessage(std::string_view action, const std::string& path, std::string_view reason);

// "'<token>' n'est pas une valeur entière correcte", `shown` being the token as TToken
// shows it.
std::string NotAnIntegerMessage(const std::string& shown);

// "La liste de valeurs « <path> » contient plus de 5000 valeurs".
std::string TooManyValuesMessage(const std::string& path);
