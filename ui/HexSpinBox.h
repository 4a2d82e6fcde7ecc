#pragma once

#include <QSpinBox>

// A number as the editor shows offsets, blocks and banks: "$0D", in upper-case
// hexadecimal with at least Digits digits. Typed with or without the "$".
class THexSpinBox : public QSpinBox {
public:
    THexSpinBox(int low, int high, int digits, QWidget* parent = nullptr)
        : QSpinBox(parent), Digits(digits) {
        setRange(low, high);
        setDisplayIntegerBase(16);
        setPrefix(QStringLiteral("$"));
    }

protected:
    QString textFromValue(int value) const override {
        return QStringLiteral("%1").arg(value, Digits, 16, QLatin1Char('0')).toUpper();
    }

private:
    int Digits;
};
