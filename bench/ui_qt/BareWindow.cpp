// The yardstick for the program's start-up: a bare Qt window with the same four
// widgets at the same places, and nothing else (no file dialog, no icon, no
// translations, no fitting of the frame). The places are given by the start-up
// benchmark, from Form1's design (tests/support/form1_design.py):
//   octets_ui_qt_bare_window FORM1 MEMO1 BUTTON1 MEMO2 MEMO3
// each "left,top,width,height".

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <cstdio>

namespace {

// "left,top,width,height" as a rectangle; an empty one when the text is not that.
QRect RectOf(const char* text)
{
    const QStringList fields = QString::fromLatin1(text).split(QLatin1Char(','));
    if (fields.size() != 4)
        return {};
    int values[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = fields[i].toInt(&ok);
        if (!ok)
            return {};
    }
    return {values[0], values[1], values[2], values[3]};
}

} // namespace

int main(int argc, char* argv[])
{
    const QStringList usage = {QStringLiteral("FORM1"), QStringLiteral("MEMO1"),
                               QStringLiteral("BUTTON1"), QStringLiteral("MEMO2"),
                               QStringLiteral("MEMO3")};
    QRect places[5];
    for (int i = 0; i < 5; ++i) {
        places[i] = i + 1 < argc ? RectOf(argv[i + 1]) : QRect();
        if (places[i].isEmpty()) {
            std::fprintf(stderr, "usage: octets_ui_qt_bare_window %s, each left,top,width,height\n",
                         qPrintable(usage.join(QLatin1Char(' '))));
            return 2;
        }
    }
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.setGeometry(places[0]);
    QPlainTextEdit memo1(&window);
    memo1.setGeometry(places[1]);
    memo1.setReadOnly(true);
    QPushButton button1(QStringLiteral("Ouvre Fichier config"), &window);
    button1.setGeometry(places[2]);
    QPlainTextEdit memo2(&window);
    memo2.setGeometry(places[3]);
    QPlainTextEdit memo3(&window);
    memo3.setGeometry(places[4]);
    window.show();
    return app.exec();
}
