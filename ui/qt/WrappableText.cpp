/*
 * Sizes a read-only text box to its message. sizeHint() takes a width from the unwrapped text,
 * then asks heightForWidth() for the height at that width; both measure on a throwaway copy of the
 * document, so the one on display keeps its layout. The first box built also registers, for the
 * whole process, the factory through which screen readers see such boxes.
 */
#include "ui/qt/WrappableText.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMimeData>
#include <QScreen>
#include <QTextDocument>
#include <QtMath>

#include <memory>

namespace {

// The widest line, as QMessageBox limits its own text, in pixels.
constexpr int WidestReadingLine = 500;

// Screen readers meet the message as they meet a label's text: a static text named
// with it, not a text field.
QAccessibleInterface* AccessibleAsLabel(const QString&, QObject* object)
{
    // The class has no Q_OBJECT, so its meta-object names it QTextEdit; only the C++ type tells it
    // from other text edits.
    if (auto* text = dynamic_cast<TWrappableText*>(object))
        return new QAccessibleWidget(text, QAccessible::StaticText);
    // Null leaves the object to Qt's other factories.
    return nullptr;
}

} // namespace

TWrappableText::TWrappableText(const QString& text, QWidget* parent)
    : QTextEdit(parent)
{
    // A static local, so that the factory is installed once however many boxes are built.
    static const bool accessibleAsLabel = [] {
        QAccessible::installFactory(AccessibleAsLabel);
        return true;
    }();
    Q_UNUSED(accessibleAsLabel);
    setFrameShape(QFrame::NoFrame);
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFocusPolicy(Qt::ClickFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document()->setDocumentMargin(0);
    // Drawn on the box's own background, as a label is.
    QPalette colours = palette();
    colours.setColor(QPalette::Base, colours.color(QPalette::Window));
    setPalette(colours);
    setPlainText(text);
    setAccessibleName(text);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int TWrappableText::ReadingWidth() const
{
    const std::unique_ptr<QTextDocument> probe(document()->clone());
    probe->setTextWidth(-1);
    const int natural = qCeil(probe->idealWidth());
    const int screenWidth = screen() != nullptr ? screen()->availableGeometry().width() : 0;
    const int widest =
            screenWidth > 0 ? qMin(screenWidth / 2, WidestReadingLine) : WidestReadingLine;
    // On a screen 1920 wide, text 730 wide unwrapped gets 500, and text 320 wide keeps 320; on one
    // 800 wide the limit is 400.
    return qMin(natural, widest) + frameWidth() * 2;
}

int TWrappableText::heightForWidth(int width) const
{
    const std::unique_ptr<QTextDocument> probe(document()->clone());
    probe->setDefaultTextOption(document()->defaultTextOption());
    // Kept at 1 or more, because a negative text width means no wrapping at all.
    probe->setTextWidth(qMax(width - frameWidth() * 2, 1));
    const int wrapped = qCeil(probe->size().height()) + frameWidth() * 2;
    const int screenHeight = screen() != nullptr ? screen()->availableGeometry().height() : 0;
    return screenHeight > 0 ? qMin(wrapped, screenHeight / 2) : wrapped;
}

QSize TWrappableText::sizeHint() const
{
    const int width = ReadingWidth();
    return {width, heightForWidth(width)};
}

QSize TWrappableText::minimumSizeHint() const
{
    // The same as the hint, so that a layout does not squeeze the message below it.
    return sizeHint();
}

QMimeData* TWrappableText::createMimeDataFromSelection() const
{
    // QTextEdit's own copy would make the no-break spaces ordinary ones.
    QString selected = textCursor().selectedText();
    // Qt's selectedText() marks line ends with these separators, which other programs may not show
    // as new lines.
    selected.replace(QChar::ParagraphSeparator, u'\n');
    selected.replace(QChar::LineSeparator, u'\n');
    auto* data = new QMimeData;
    data->setText(selected);
    return data;
}
