// What the Qt front end adds to the conversion command, through real clicks on Button1:
// the wiring of a whole run and of a failure to the error box, the file dialog's
// settings and memory, its completion list, the read-only box's language, Memo1's last
// line kept in view and the pause holding no input. The command's own steps are tested
// once, in tests/ui_shared.

#include "tests/ui_qt/Form1FrontEndTest.h"

#include "tests/ui_qt/ModalAnswerer.h"
#include "ui/Form1FrontEnd.h"
#include "ui/qt/WindowTexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QCompleter>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>

#include <chrono>

namespace {

// An unreadable file gives a marker instead of empty bytes, so a comparison fails visibly and a
// missing output can't pass for an empty one.
QByteArray ContentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every text Memo1 shows, in order; the lists it held are the texts just before it
// was cleared, and its text at the end.
class TMemoHistory {
public:
    // Starts the clock before connecting, so that each change is recorded with a valid time. The
    // memo must outlive no one here: the connection ends with either the memo or this object.
    explicit TMemoHistory(QPlainTextEdit& memo)
    {
        clock_.start();
        QObject::connect(&memo, &QPlainTextEdit::textChanged, &context_, [this, &memo] {
            // Both lists grow together in this one place, so index i means the same change in
            // each.
            texts_.append(memo.toPlainText());
            changedAt_.append(clock_.elapsed());
        });
    }

    // How long the first list stayed in Memo1 before it was cleared, in milliseconds;
    // -1 when it never was.
    qint64 FirstListingShownFor() const
    {
        // Looks for the first change from some text to none. With "10" at 4 ms, "10\n20" at 5 ms
        // and "" at 3005 ms, the result is 3000: it counts from the last line added, not from the
        // first. The loop starts at 1 because each step reads the entry before it.
        for (qsizetype i = 1; i < texts_.size(); ++i) {
            if (texts_[i].isEmpty() && !texts_[i - 1].isEmpty())
                return changedAt_[i] - changedAt_[i - 1];
        }
        return -1;
    }

    // Rebuilds the lists from the recorded changes. The texts "1", "1\n2", "", "1", "1\n2" give
    // two lists, both "1\n2": the partial texts are dropped because no clearing follows them
    // directly. Repeated clearings add nothing.
    QStringList Listings() const
    {
        QStringList listings;
        QString last;
        for (const QString& text : texts_) {
            if (text.isEmpty() && !last.isEmpty())
                listings.append(last);
            last = text;
        }
        // The final list has no clearing after it, so the loop can't have added it.
        if (!last.isEmpty())
            listings.append(last);
        return listings;
    }

private:
    // Receiver of the connection: its destruction disconnects the lambda, which holds `this` and
    // would otherwise be called on a dead object.
    QObject context_;
    QElapsedTimer clock_;
    QStringList texts_;
    // Times in milliseconds on `clock_`, one for each entry of `texts_`.
    QList<qint64> changedAt_;
};

// What a file dialog showed when it opened.
struct TSeenDialog {
    QString name;     // the file name field
    QString selected; // what of it is selected, which a name typed replaces
    QString directory;
    QPoint position; // of the outer frame
    // Worked out from the screen and the frame when the dialog is seen: centred across, with a
    // third of the free height above it.
    QPoint expectedPosition;
    bool checkBoxChecked = false;
    QString memo1;
    // Starts true so that a test expecting the normal pointer fails if the dialog was never looked
    // at.
    bool busyPointer = true; // the program's pointer over it is the busy one
};

// Wraps `answer` in a step that first records the dialog's state. `seen` and `memo1` are held by
// reference and have to outlive the step, while `answer` is copied into it.
TModalAnswerer::TStep Look(TSeenDialog& seen, const QPlainTextEdit& memo1,
                           TModalAnswerer::TStep answer)
{
    return [&seen, &memo1, answer](QWidget& dialog) {
        // For another kind of dialog, the file dialog's fields keep their initial values; Memo1's
        // text and the pointer are still recorded.
        if (auto* fileDialog = qobject_cast<QFileDialog*>(&dialog)) {
            // The object name Qt gives the field in its own, non-native dialog.
            const auto* nameField =
                    fileDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            seen.name = nameField->text();
            seen.selected = nameField->selectedText();
            seen.directory = fileDialog->directory().absolutePath();
            if (auto* box = fileDialog->findChild<QCheckBox*>(QStringLiteral("readOnlyCheckBox")))
                seen.checkBoxChecked = box->isChecked();
            // On a 1280 x 1024 screen, a 600 x 400 frame is expected at (1280 - 600) / 2 = 340 and
            // (1024 - 400) / 3 = 208. The frame is used, not the client area, so the title bar
            // counts in the height.
            const QRect screen = fileDialog->screen()->geometry();
            const QRect frame = fileDialog->frameGeometry();
            seen.position = frame.topLeft();
            seen.expectedPosition = QPoint((screen.width() - frame.width()) / 2,
                                           (screen.height() - frame.height()) / 3);
        }
        seen.memo1 = memo1.toPlainText();
        seen.busyPointer = QApplication::overrideCursor() != nullptr;
        // Comes last: the answer may close the dialog, and the state above is that of the dialog
        // as it opened.
        answer(dialog);
    };
}

// Runs `answer`, noting on `clock` when the dialog was seen, in milliseconds.
TModalAnswerer::TStep Timed(qint64& seenAt, const QElapsedTimer& clock,
                            TModalAnswerer::TStep answer)
{
    // The time is noted before the answer runs, so for a dialog that the answer closes it falls
    // just before the closing. Both references must stay valid until the step has run.
    return [&seenAt, &clock, answer](QWidget& dialog) {
        seenAt = clock.elapsed();
        answer(dialog);
    };
}

// Opens the file dialog's completion list on `path` and leaves it open as the dialog
// closes with `close`, as a slow machine can.
TModalAnswerer::TStep WithCompletionListOpen(const QString& path, TModalAnswerer::TStep close)
{
    // Captures copies, since the step runs long after this function has returned.
    return [path, close](QWidget& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // Inside a lambda, a failed check returns from the lambda alone: the test is marked as
        // failed, but `close` isn't run.
        QVERIFY(edit != nullptr && edit->completer() != nullptr);
        edit->setText(path);
        // Text set by the program doesn't start completion as typing does, so the prefix is given
        // and the list opened by hand.
        edit->completer()->setCompletionPrefix(path);
        edit->completer()->complete();
        // Folder contents are read in the background, so the list may need a few turns of the
        // event loop to appear. Closing sooner would test a dialog without a list.
        QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
        close(dialog);
    };
}

// Works on a copy of the memo's cursor, so neither the selection nor the scroll position changes.
// The rectangle is in viewport coordinates; testing its centre accepts a last line whose edge is
// slightly cut off.
bool LastLineInView(const QPlainTextEdit& memo)
{
    QTextCursor end = memo.textCursor();
    end.movePosition(QTextCursor::End);
    const QRect line = memo.cursorRect(end);
    return memo.viewport()->rect().contains(line.center());
}

} // namespace

// Runs before each test function and each of its data rows, so no file passes from one to the
// next. The folder comes first: if it can't be made, the check returns before the base class's
// preparation.
void TForm1FrontEndTest::init()
{
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    TWindowTest::init();
}

// Undoes init() in reverse, so the folder is still there while the base class cleans up.
void TForm1FrontEndTest::cleanup()
{
    TWindowTest::cleanup();
    folder_.reset();
}

// Only forms the path, creating nothing: tests also use it for outputs and for files meant to be
// missing.
QString TForm1FrontEndTest::PathOf(const QString& name) const
{
    return folder_->filePath(name);
}

// Creates the file with its parent folders, which the long-path row needs, and returns its full
// path.
QString TForm1FrontEndTest::WriteInput(const QString& name, const QByteArray& content) const
{
    const QString path = PathOf(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A short write counts as a failure too. The program is aborted because QVERIFY returns
    // without a value and can't be used in a function that returns a QString.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write the test input %s", qPrintable(path));
    // `file` is flushed and closed as it goes out of scope here, so the caller can have the path
    // read at once.
    return path;
}

// The click is delivered within this call, and the tests check results as soon as it returns. A
// TModalAnswerer therefore has to exist beforehand to answer the dialogs that open meanwhile.
void TForm1FrontEndTest::ClickButton1()
{
    QTest::mouseClick(form_->Button1, Qt::LeftButton);
}

void TForm1FrontEndTest::convertsAndListsBothHalves_data()
{
    QTest::addColumn<QString>("inputName");
    QTest::addColumn<QString>("outputName");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("listing");
    QTest::addColumn<QByteArray>("bytes");

    // Two folder names of 100 characters with their slashes make 202, and a file name of 100
    // brings 302, beyond 259 before the temporary folder is even counted. Each single name stays
    // short enough for common file systems.
    const QString deep = QString(100, u'd') + u'/' + QString(100, u'e') + u'/';
    QTest::newRow("10 20 30") << "values.txt"
                              << "image.bin" << QByteArray("10 20 30\n") << "10\n20\n30"
                              << QByteArray("\x0A\x14\x1E");
    // Covers the notations as well: $ff is hexadecimal for 255, and -1 is listed and written as
    // the byte 255.
    QTest::newRow("paths longer than 259 characters")
            << deep + QString(100, u'i') << deep + QString(100, u'o') << QByteArray("1 $ff -1\n")
            << "1\n255\n255" << QByteArray("\x01\xFF\xFF");
    // Twelve lines of an 11-pixel font need at least 132 pixels, more than Memo1's height of 89,
    // so the last line is in view only if the memo has scrolled.
    QTest::newRow("more lines than Memo1 shows, the last in view")
            << "values.txt"
            << "image.bin" << QByteArray("1 2 3 4 5 6 7 8 9 10 11 12\n")
            << "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12"
            << QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C");
}

// Follows a whole run: the first dialog gets the input, the values are listed, the pause passes,
// Memo1 is cleared, the second dialog gets the output and the bytes are listed. The pause is
// measured twice, from dialog to dialog and from the changes of Memo1.
void TForm1FrontEndTest::convertsAndListsBothHalves()
{
    QFETCH(QString, inputName);
    QFETCH(QString, outputName);
    QFETCH(QByteArray, input);
    QFETCH(QString, listing);
    QFETCH(QByteArray, bytes);

    const QString inputPath = WriteInput(inputName, input);
    // The output's folder exists already, since in each row it is the one WriteInput made for the
    // input.
    const QString outputPath = PathOf(outputName);
    // Must be connected before the click, or the first lines listed would be missed.
    TMemoHistory history(*form_->Memo1);
    TSeenDialog second;
    QElapsedTimer clock;
    clock.start();
    qint64 firstClosedAt = -1;
    qint64 secondSeenAt = -1;
    TModalAnswerer answerer({
            Timed(firstClosedAt, clock, TypeInFileDialog(inputPath)),
            Timed(secondSeenAt, clock, Look(second, *form_->Memo1, TypeInFileDialog(outputPath))),
    });
    ClickButton1();

    // Zero means that both dialogs came; no others may have come either.
    QCOMPARE(answerer.StepsLeft(), std::size_t{0});
    QCOMPARE(answerer.Unexpected(), 0);
    // Only a lower bound is checked, so a slow machine can't make the test fail.
    QVERIFY2(secondSeenAt - firstClosedAt >= 2500,
             qPrintable(QStringLiteral("the second dialog came %1 ms after the first closed")
                                .arg(secondSeenAt - firstClosedAt)));
    // The values read and the bytes written give the same text, so the same list is expected
    // twice, with a clearing between them.
    QCOMPARE(history.Listings(), QStringList({listing, listing}));
    QVERIFY2(second.memo1.isEmpty(), "Memo1 was not cleared after the pause");
    // The second dialog opens on the path confirmed in the first, split into folder and name.
    QCOMPARE(second.name, QFileInfo(inputPath).fileName());
    QCOMPARE(second.directory, QFileInfo(inputPath).absolutePath());
    const qint64 pause = history.FirstListingShownFor();
    QVERIFY2(pause >= 2500,
             qPrintable(QStringLiteral("the values read were listed for %1 ms").arg(pause)));
    QCOMPARE(ContentOf(outputPath), bytes);
    // The run must leave its input as it was.
    QCOMPARE(ContentOf(inputPath), input);
    QCOMPARE(form_->Memo1->toPlainText(), listing);
    QVERIFY(LastLineInView(*form_->Memo1));
    // Activation arrives through events after the dialog has closed, hence the wait.
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), form_.get(), 1000);
    // The reading, the pause and the writing held the window; the dialog between them and
    // the window after them have the normal pointer.
    QVERIFY(!second.busyPointer);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// The dialog gives the activation back itself, not only where a window manager does.
void TForm1FrontEndTest::cancelledDialogGivesTheActivationBack()
{
    // One step is enough: a cancelled first dialog ends the command, and another dialog would be
    // counted as unexpected.
    TModalAnswerer answerer({CancelFileDialog()});
    ClickButton1();

    QCOMPARE(answerer.StepsLeft(), std::size_t{0});
    QCOMPARE(answerer.Unexpected(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), form_.get(), 1000);
}

// The command's failures reach the application's error box, captioned with its title.
void TForm1FrontEndTest::malformedValueReachesTheErrorBox()
{
    // The bad value stands third of four, so the test tells stopping at it from skipping it: 10
    // and 20 stay listed, 40 never is.
    const QString inputPath = WriteInput(QStringLiteral("values.txt"), "10 20 x3 40\n");
    // Filled by the box's step while the box is open and checked once the click has returned.
    TSeenBox box;
    TModalAnswerer answerer({TypeInFileDialog(inputPath), LookAtBox(box)});
    ClickButton1();

    QCOMPARE(answerer.StepsLeft(), std::size_t{0});
    QCOMPARE(answerer.Unexpected(), 0); // no second file dialog
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.caption, QStringLiteral("octets_ui_qt_tests"));
    QCOMPARE(box.text, QStringLiteral("'x3' n'est pas une valeur entière correcte."));
    QCOMPARE(form_->Memo1->toPlainText(), QStringLiteral("10\n20"));
    QTRY_COMPARE(QApplication::activeWindow(), form_.get());
    // The reading held the window; the box and the window after it have the normal
    // pointer.
    QVERIFY(!box.busyPointer);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// `remembered` is relative to the test's folder. The output goes into a subfolder so that the
// folder, not just the name, shows which path was kept.
void TForm1FrontEndTest::nextClickOpensWithLastConfirmedPath_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("writeOutput");
    QTest::addColumn<QString>("remembered");

    QTest::newRow("after a whole run, the output's")
            << QByteArray("1 2\n") << true << "out/image.bin";
    QTest::newRow("after a malformed value, the input's")
            << QByteArray("1 x\n") << false << "values.txt";
    QTest::newRow("after cancelling the output, the input's")
            << QByteArray("1 2\n") << false << "values.txt";
}

// Clicks twice: the first run ends in the way the row asks for, and the second only looks at what
// the dialog proposes.
void TForm1FrontEndTest::nextClickOpensWithLastConfirmedPath()
{
    QFETCH(QByteArray, input);
    QFETCH(bool, writeOutput);
    QFETCH(QString, remembered);

    const QString inputPath = WriteInput(QStringLiteral("values.txt"), input);
    // Made beforehand because a file can't be created in a folder that doesn't exist.
    QDir(folder_->path()).mkdir(QStringLiteral("out"));
    // The input itself tells which answer comes second: after "1 x" an error box appears where "1
    // 2" brings the output dialog.
    const bool malformed = input.contains('x');
    std::deque<TModalAnswerer::TStep> firstRun{TypeInFileDialog(inputPath)};
    if (malformed)
        firstRun.push_back(PressOk());
    else
        firstRun.push_back(writeOutput ? TypeInFileDialog(PathOf(QStringLiteral("out/image.bin")))
                                       : CancelFileDialog());
    {
        // Scoped so that the first answerer is gone before the second one is made for the next
        // click.
        TModalAnswerer answerer(firstRun);
        ClickButton1();
        QCOMPARE(answerer.StepsLeft(), std::size_t{0});
    }

    TSeenDialog next;
    TModalAnswerer answerer({Look(next, *form_->Memo1, CancelFileDialog())});
    ClickButton1();
    QCOMPARE(answerer.StepsLeft(), std::size_t{0});
    QCOMPARE(answerer.Unexpected(), 0);
    const QFileInfo expected(PathOf(remembered));
    QCOMPARE(next.directory, expected.absolutePath());
    QCOMPARE(next.name, expected.fileName());
    // The whole name is selected, so typing replaces it instead of adding to it.
    QCOMPARE(next.selected, next.name);
}

// Opens the dialog twice, cancelling both times: the settings are read at the first opening, the
// position at both.
void TForm1FrontEndTest::openDialogSettings()
{
    struct {
        // This value, like the modes, the modality and the empty title, differs from what is
        // expected below, so a dialog never examined can't pass.
        bool native = true;
        QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptSave;
        QFileDialog::FileMode fileMode = QFileDialog::Directory;
        QString defaultSuffix;
        QStringList nameFilters;
        Qt::WindowModality modality = Qt::NonModal;
        QString title;
    } settings;
    const TModalAnswerer::TStep lookAtSettings = [&settings](QWidget& dialog) {
        auto* fileDialog = qobject_cast<QFileDialog*>(&dialog);
        QVERIFY(fileDialog != nullptr);
        // The values follow the order in which the struct declares its fields; a field added there
        // has to be added at the same place here.
        settings = {!fileDialog->testOption(QFileDialog::DontUseNativeDialog),
                    fileDialog->acceptMode(),
                    fileDialog->fileMode(),
                    fileDialog->defaultSuffix(),
                    fileDialog->nameFilters(),
                    fileDialog->windowModality(),
                    fileDialog->windowTitle()};
        // The first call makes the cancelling step, the second runs it on this dialog.
        CancelFileDialog()(dialog);
    };
    TSeenDialog first;
    TSeenDialog second;
    TModalAnswerer answerer({Look(first, *form_->Memo1, lookAtSettings),
                             Look(second, *form_->Memo1, CancelFileDialog())});
    ClickButton1();
    ClickButton1();
    QCOMPARE(answerer.StepsLeft(), std::size_t{0});
    QVERIFY(!settings.native);
    QCOMPARE(settings.acceptMode, QFileDialog::AcceptOpen);
    QCOMPARE(settings.fileMode, QFileDialog::AnyFile);
    QVERIFY(settings.defaultSuffix.isEmpty());
    // Either no filter or a single one without a dot, so none such as "*.txt" hides files.
    // value(0) gives an empty string on an empty list, which passes.
    QVERIFY(settings.nameFilters.size() <= 1 && !settings.nameFilters.value(0).contains(u'.'));
    QCOMPARE(settings.modality, Qt::ApplicationModal);
    // The toolkit's own title, in the user's language.
    QCOMPARE(settings.title, QCoreApplication::translate("QFileDialog", "Open"));
    QVERIFY(first.name.isEmpty());
    QCOMPARE(first.position, first.expectedPosition);
    // The second opening is placed by the same rule as the first.
    QCOMPARE(second.position, second.expectedPosition);
}

// The tick has to survive although the dialog it was made in was cancelled.
void TForm1FrontEndTest::readOnlyCheckBoxCarriesOver()
{
    TSeenDialog second;
    const TModalAnswerer::TStep tickAndCancel = [](QWidget& dialog) {
        auto* box = dialog.findChild<QCheckBox*>(QStringLiteral("readOnlyCheckBox"));
        // Starting unticked matters: the click below toggles the box, so it would clear one
        // already ticked.
        QVERIFY(box != nullptr && box->isVisible() && !box->isChecked());
        QCOMPARE(box->text(), QStringLiteral("Ouvrir en lecture seule")); // a French desktop
        // On the square: the row is wider than what reacts to a click.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        QVERIFY(box->isChecked());
        CancelFileDialog()(dialog);
    };
    TModalAnswerer answerer({tickAndCancel, Look(second, *form_->Memo1, CancelFileDialog())});
    ClickButton1();
    ClickButton1();
    QCOMPARE(answerer.StepsLeft(), std::size_t{0});
    QVERIFY(second.checkBoxChecked);
}

// Confirms a file that doesn't exist, so that a path has gone through the dialog, then dismisses
// the error box and checks that Qt's settings file was not created.
void TForm1FrontEndTest::fileDialogKeepsNothingBetweenRuns()
{
    const QString qtSettings =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            + QStringLiteral("/QtProject.conf");
    // Removed first, since one left by an earlier program would look like a history written by
    // this run.
    QFile::remove(qtSettings);
    TModalAnswerer answerer({TypeInFileDialog(PathOf(QStringLiteral("missing.txt"))), PressOk()});
    ClickButton1();
    QCOMPARE(answerer.StepsLeft(), std::size_t{0});
    form_.reset(); // the dialog saves what it remembers as it goes
    QVERIFY2(!QFile::exists(qtSettings), "the file dialog left its history in Qt's settings");
}

// The first column asks for an extra opening before the one examined, the second for a settings
// file naming another folder.
void TForm1FrontEndTest::fileDialogOpensEmptyInTheCurrentFolder_data()
{
    QTest::addColumn<bool>("typeAndCancelFirst");
    QTest::addColumn<bool>("foreignQtSettings");

    QTest::newRow("first opening") << false << false;
    QTest::newRow("after a name typed and cancelled") << true << false;
    QTest::newRow("with another program's Qt settings") << false << true;
}

void TForm1FrontEndTest::fileDialogOpensEmptyInTheCurrentFolder()
{
    QFETCH(bool, typeAndCancelFirst);
    QFETCH(bool, foreignQtSettings);

    // Another file dialog of the process last visited another folder; Qt would start
    // the next one there.
    QTemporaryDir elsewhere;
    {
        QFileDialog other;
        // Qt's own dialog is the one that keeps the last folder visited and the history inside the
        // process.
        other.setOption(QFileDialog::DontUseNativeDialog);
        // Allows the name of a file that doesn't exist, as x.txt doesn't, to be accepted.
        other.setFileMode(QFileDialog::AnyFile);
        other.setDirectory(elsewhere.path());
        other.selectFile(elsewhere.filePath(QStringLiteral("x.txt")));
        // accept() is protected in QFileDialog but public in QDialog. Being virtual, the call
        // through the base still runs the file dialog's version, which records the folder. The
        // dialog is never shown.
        static_cast<QDialog&>(other).accept();
    }
    const QString qtSettings =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            + QStringLiteral("/QtProject.conf");
    if (foreignQtSettings) {
        QDir().mkpath(QFileInfo(qtSettings).absolutePath());
        // Local to this block, so the file is closed and its content on disk before the dialog
        // opens.
        QFile file(qtSettings);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The same address serves as last folder, history and shortcut, so using any of the three
        // would show in the checks below.
        const QByteArray url = QUrl::fromLocalFile(elsewhere.path()).toEncoded();
        file.write("[FileDialog]\nqtVersion=" QT_VERSION_STR "\nlastVisited=" + url
                   + "\nhistory=" + url + "\nshortcuts=" + url + "\n");
    }
    // The current folder belongs to the whole process, so it is kept here to be put back.
    const QString started = QDir::currentPath();
    QDir::setCurrent(folder_->path());

    TSeenDialog first;
    TSeenDialog second;
    QStringList history;
    const TModalAnswerer::TStep typeAndCancel = [](QWidget& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                ->setText(QStringLiteral("typed.txt"));
        CancelFileDialog()(dialog);
    };
    const TModalAnswerer::TStep lookAtHistory = [&history](QWidget& dialog) {
        const auto* fileDialog = qobject_cast<QFileDialog*>(&dialog);
        history = fileDialog->history();
        // The sidebar's entries join the history, so one search covers both.
        for (const QUrl& url : fileDialog->sidebarUrls())
            history.append(url.toLocalFile());
        CancelFileDialog()(dialog);
    };
    std::deque<TModalAnswerer::TStep> steps;
    if (typeAndCancelFirst)
        steps.push_back(Look(first, *form_->Memo1, typeAndCancel));
    steps.push_back(Look(second, *form_->Memo1, lookAtHistory));
    TModalAnswerer answerer(steps);
    // One click for each step: two when a typed name is cancelled first, otherwise one.
    for (std::size_t click = 0; click < steps.size(); ++click)
        ClickButton1();
    // Restored before the checks because a failed one returns at once, which would leave later
    // tests in a folder about to be deleted.
    QDir::setCurrent(started);
    QFile::remove(qtSettings);

    QCOMPARE(answerer.StepsLeft(), std::size_t{0});
    QCOMPARE(answerer.Unexpected(), 0);
    // Holds after "typed.txt" was typed too: a cancelled name isn't kept.
    QCOMPARE(second.name, QString());
    QCOMPARE(second.directory, QDir(folder_->path()).absolutePath());
    QVERIFY2(!history.contains(elsewhere.path()), qPrintable(history.join(u' ')));
}

// `dialog` is 1 for the input's dialog and 2 for the output's.
void TForm1FrontEndTest::completionListClosedAfterEveryDialog_data()
{
    QTest::addColumn<int>("dialog");
    QTest::addColumn<bool>("confirmed");

    QTest::newRow("first dialog, cancelled") << 1 << false;
    QTest::newRow("second dialog, cancelled") << 2 << false;
    QTest::newRow("second dialog, confirmed") << 2 << true;
}

// Ends a dialog while its completion list is open, then checks that no popup remains and that the
// next click reaches the button.
void TForm1FrontEndTest::completionListClosedAfterEveryDialog()
{
    QFETCH(int, dialog);
    QFETCH(bool, confirmed);

    // A prefix of the list's name, so that the completion list has a line to show.
    const QString inputPath = WriteInput(QStringLiteral("values.txt"), "10 20 30\n");
    const QString prefix = PathOf(QStringLiteral("val"));
    // Calls accept() directly, since a key or a click could go to the open list instead of the
    // dialog.
    const TModalAnswerer::TStep close = confirmed
            ? TModalAnswerer::TStep([](QWidget& d) { qobject_cast<QDialog*>(&d)->accept(); })
            : CancelFileDialog();
    std::deque<TModalAnswerer::TStep> steps;
    // The second dialog is reached only by confirming a readable input in the first.
    if (dialog == 2)
        steps.push_back(TypeInFileDialog(inputPath));
    steps.push_back(WithCompletionListOpen(prefix, close));
    {
        TModalAnswerer answerer(steps);
        ClickButton1();
        QCOMPARE(answerer.StepsLeft(), std::size_t{0});
    }
    QCOMPARE(QApplication::activePopupWidget(), nullptr);

    // The next click is the button's, not taken by a list left standing.
    TSeenDialog next;
    TModalAnswerer nextAnswerer({Look(next, *form_->Memo1, CancelFileDialog())});
    ClickButton1();
    QCOMPARE(nextAnswerer.StepsLeft(), std::size_t{0});
    QCOMPARE(nextAnswerer.Unexpected(), 0);
}

// Pairs each locale with the caption expected; regional variants show where the territory changes
// the answer and where it doesn't.
void TForm1FrontEndTest::readOnlyBoxSpeaksTheDesktopsLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("caption");

    QTest::newRow("French of France") << "fr_FR"
                                      << "Ouvrir en lecture seule";
    QTest::newRow("French of Canada") << "fr_CA"
                                      << "Ouvrir en lecture seule";
    QTest::newRow("German") << "de_DE"
                            << "Schreibgeschützt öffnen";
    QTest::newRow("Brazilian Portuguese") << "pt_BR"
                                          << "Abrir como somente leitura";
    QTest::newRow("Portuguese of Portugal: no translation of Qt, English") << "pt_PT"
                                                                           << "Open as read-only";
    QTest::newRow("Chinese of Taiwan") << "zh_TW"
                                       << "以唯讀方式開啟";
    QTest::newRow("Chinese of China") << "zh_CN"
                                      << "以只读方式打开";
    QTest::newRow("English") << "en_US"
                             << "Open as read-only";
    QTest::newRow("Swahili: no translation of Qt, English") << "sw_KE"
                                                            << "Open as read-only";
    QTest::newRow("C locale") << "C"
                              << "Open as read-only";
}

void TForm1FrontEndTest::readOnlyBoxSpeaksTheDesktopsLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QString, caption);
    // Asks for the text by locale without opening a dialog, so the result doesn't depend on the
    // language the tests run in.
    QCOMPARE(WindowTexts::ReadOnlyBox(QLocale(locale)), caption);
}

void TForm1FrontEndTest::pauseHoldsNoInput_data()
{
    QTest::addColumn<QString>("held");

    QTest::newRow("mouse grabbed") << "mouse";
    QTest::newRow("keyboard grabbed") << "keyboard";
    QTest::newRow("popup open") << "popup";
}

// The pause handles no event: a grab or a popup standing through it would hold input
// that nothing answers.
void TForm1FrontEndTest::pauseHoldsNoInput()
{
    QFETCH(QString, held);

    // Outside the branches so that it lives through the pause. As a local it is destroyed before
    // its parent form, which then has no stack object to delete.
    QMenu popup(form_.get());
    popup.addAction(QStringLiteral("x"));
    if (held == QLatin1String("mouse"))
        form_->Memo2->grabMouse();
    else if (held == QLatin1String("keyboard"))
        form_->Memo2->grabKeyboard();
    else
        popup.popup(form_->mapToGlobal(QPoint(10, 10)));
    // Proves that something is held, since the checks after the pause would otherwise pass with
    // nothing to release.
    QVERIFY(QWidget::mouseGrabber() != nullptr || QWidget::keyboardGrabber() != nullptr
            || QApplication::activePopupWidget() != nullptr);

    // Calls the pause directly on a front end of its own, without a conversion; 10 ms is enough
    // because releasing the input, not the duration, is tested.
    TForm1FrontEnd frontEnd(*form_);
    frontEnd.Pause(std::chrono::milliseconds(10));

    QCOMPARE(QWidget::mouseGrabber(), nullptr);
    QCOMPARE(QWidget::keyboardGrabber(), nullptr);
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
}
