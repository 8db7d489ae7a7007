#pragma once

#include <QString>

// `text` with a zero-width space after every `longestRun` characters that stand
// together without a space, so that a line breaker that wraps only at spaces can wrap
// a long value too. Nothing changes in a text whose words are all shorter.
QString WrappableAnywhere(const QString& text, int longestRun = 32);
