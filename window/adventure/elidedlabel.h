#pragma once
// A one-line label that keeps its width whatever it shows: a text too long
// for it ends in "…", and the whole text is its tool tip. Its width is that
// of a sample text, so that a panel of them does not move as values change.
#include <QLabel>

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& sample, QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return full_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();
    QString sample_;
    QString full_;
};
