/*
 * Builds a fixed-size dialog entirely in its constructor, from child widgets placed at pixel
 * coordinates rather than by a layout. Each child is given the dialog as its parent, which owns
 * and deletes it, so nothing here is freed by hand. Siblings created later are drawn over earlier
 * ones, so the coloured frames come before the labels that lie on them. After construction the
 * only action wired up is the button, which closes the dialog as accepted.
 */
#include "About.h"
#include "ProgramIcon.h"

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

static const char* const Acknowledgements =
    "Thanks to everyone who took the Game Boy's map data apart before us and "
    "wrote down what they found: the layout of map headers, connections, "
    "blocksets and wild encounter tables, and to the testers who opened their "
    "ROM hacks in early builds and reported what broke.\n\n"
    "This program is not made, endorsed or supported by the publisher or the "
    "developers of the game. The author is not affiliated with any company.\n\n"
    "Tessary is freeware. It is provided as it is, without any warranty; the "
    "author accepts no liability for any damage or loss of data caused by its "
    "use. Keep a copy of your ROM file.\n\n"
    "Pok\u00e9mon and all related names are trademarks of Nintendo, Creatures "
    "Inc. and GAME FREAK inc., who hold the rights in the game.";

TAboutDialog::TAboutDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    // The coordinates below add up to this size: the white panel starts at x 64 and is 353 wide,
    // which makes 417. A change here means moving the children too.
    setFixedSize(417, 255);
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    auto* band = new QFrame(this); // Shape2
    band->setGeometry(0, 0, 65, 217);
    band->setStyleSheet(QStringLiteral("background: red; border: none;"));
    Image1 = new QLabel(this);
    Image1->setGeometry(16, 16, 32, 32);
    Image1->setPixmap(ProgramIcon().pixmap(32, 32));

    auto* panel = new QFrame(this); // Shape1
    panel->setGeometry(64, 0, 353, 216);
    panel->setStyleSheet(QStringLiteral("background: white; border: none;"));

    // Copied after setFont above, so the bold variant keeps the dialog's family and size.
    QFont bold = font();
    bold.setBold(true);
    AppNameLabel = new QLabel(QStringLiteral("Tessary"), this);
    AppNameLabel->setFont(bold);
    AppNameLabel->move(72, 8);
    VersionLabel = new QLabel(QStringLiteral("Version 2.0 Beta"), this);
    VersionLabel->move(72, 24);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setGeometry(72, 48, 337, 137);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setPlainText(QString::fromUtf8(Acknowledgements));

    Label1 = new QLabel(QStringLiteral("Written by the Tessary developers."), this);
    Label1->setFont(bold);
    Label1->move(72, 192);

    auto* bevel = new QFrame(this); // Bevel1
    bevel->setGeometry(0, 216, 417, 2);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setGeometry(336, 224, 75, 23);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    // Black on the white panel, as designed, whatever colours the desktop's
    // palette gives text: a dark one's light text would vanish there.
    for (QLabel* label : {AppNameLabel, VersionLabel, Label1})
        label->setStyleSheet(QStringLiteral("background: white; color: black;"));
    // The selector keeps these colours to the text box itself; a bare rule would also pass down to
    // its child widgets, such as the scroll bar.
    Memo1->setStyleSheet(QStringLiteral("QPlainTextEdit { background: white; color: black; }"));
    Image1->raise();
    AppNameLabel->raise();
}
