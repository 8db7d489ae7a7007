#include "WrappableText.h"

QString WrappableAnywhere(const QString& text, int longestRun)
{
    static constexpr char16_t ZeroWidthSpace = u'\u200B';
    QString wrappable;
    wrappable.reserve(text.size());
    int run = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar unit = text.at(at);
        const bool breaks = unit.isSpace() && unit != QChar(QChar::Nbsp);
        if (!breaks && run >= longestRun
            && !(unit.isLowSurrogate() && at > 0 && text.at(at - 1).isHighSurrogate())) {
            wrappable += QChar(ZeroWidthSpace);
            run = 0;
        }
        wrappable += unit;
        run = breaks ? 0 : run + 1;
    }
    return wrappable;
}
