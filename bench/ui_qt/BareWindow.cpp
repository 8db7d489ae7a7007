// The yardstick for the program's start-up: a bare Qt window with the same four
// widgets at the same places, and nothing else (no file dialog, no icon, no
// translations, no fitting of the frame).

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.setGeometry(286, 327, 435, 300);
    QPlainTextEdit memo1(&window);
    memo1.setGeometry(48, 176, 193, 89);
    memo1.setReadOnly(true);
    QPushButton button1(QStringLiteral("Ouvre Fichier config"), &window);
    button1.setGeometry(128, 24, 153, 25);
    QPlainTextEdit memo2(&window);
    memo2.setGeometry(48, 72, 113, 97);
    QPlainTextEdit memo3(&window);
    memo3.setGeometry(192, 72, 113, 97);
    window.show();
    return app.exec();
}
