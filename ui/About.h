#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// Help > About: the program's name, version, acknowledgements and notices.
class TAboutDialog : public QDialog {
public:
    explicit TAboutDialog(QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;
    QLabel* AppNameLabel = nullptr;
    QLabel* VersionLabel = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* Button1 = nullptr;
};
