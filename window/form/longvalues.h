#pragma once
// The window's fields are narrow: a long value such as 1000000000 would show
// only its last digits. Out of focus a field shows its value from the start,
// and a value too long for its field is whole in the field's tool tip.
#include <QObject>

class QLineEdit;

class LongValues : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void watch(QLineEdit* field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void showStart(QLineEdit* field);
    static void showTip(QLineEdit* field);
};
