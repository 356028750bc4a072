/*
 * Fits one line of text to the space it gets. full_ keeps the whole text and elide() cuts it anew
 * when the text, size or font changes; the width asked for comes from the sample, so cutting a
 * text does not alter it.
 */
#include "window/adventure/elidedlabel.h"

#include <QEvent>

ElidedLabel::ElidedLabel(const QString& sample, QWidget* parent)
    : QLabel(parent)
    , sample_(sample)
{
    // Plain, so that an angle bracket in a name is shown as typed and not read as markup.
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setFullText(const QString& text)
{
    if (text == full_)
        return;
    full_ = text;
    elide();
}

QSize ElidedLabel::sizeHint() const
{
    const QMargins m = contentsMargins();
    return {fontMetrics().horizontalAdvance(sample_) + m.left() + m.right() + 2 * margin(),
            QLabel::minimumSizeHint().height()};
}

QSize ElidedLabel::minimumSizeHint() const { return sizeHint(); }

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        elide();
}

void ElidedLabel::elide()
{
    const QString shown = fontMetrics().elidedText(full_, Qt::ElideRight, contentsRect().width() - 2 * margin());
    setText(shown);
    // An empty tip removes the one left by a longer text.
    setToolTip(shown == full_ ? QString() : full_);
}
