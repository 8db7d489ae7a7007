#pragma once

#include <string>

// The reason behind a failed system call, in plain French, for the end of a message
// such as "Impossible d'ouvrir ... : le fichier n'existe pas".
std::string SystemErrorText(int error);
