/*
 * Lets the user change a map's tileset, border block, music and edge connections, and checks each
 * choice against the ROM image before OK can be pressed. The constructor reads the map's present
 * properties into Start and fills the widgets from it. After that, each change runs Replan, which
 * collects the widgets' state through Chosen, compares it with Start and shows the resulting
 * refusal or notes. Nothing here writes to the document; the caller applies the choice. The
 * Filling flag keeps Replan quiet while code rather than the user moves the widgets.
 */
#include "MapPropertiesDialog.h"

#include "GrowToFit.h"
#include "HexSpinBox.h"
#include "MapNames.h"
#include "data/EditorDocument.h"
#include "data/MapLoad.h"
#include "data/TilesetLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// digits is a minimum width, so 12 with two digits gives "$0C" and a wider value is not cut off.
QString Hex(int64_t value, int digits) {
    return QStringLiteral("$%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

QString SentenceCase(QString text) {
    // Indexing the first character needs a text that has one.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// The pictures of a tileset's blocks in the map's colours, as the palette
// would show them were it chosen; the document's own for its tileset.
std::array<QImage, 256> TilesetPictures(const TEditorDocument& document, int tileset) {
    // The images are implicitly shared, so returning the document's own costs no decoding and no
    // pixel copies.
    if (tileset == document.CurrentTileset && document.HasTileset())
        return document.BlockImages;
    // Loading a tileset overwrites the tileset state of the document it is given, so another
    // tileset is decoded into a throwaway document and the one being edited stays as it is.
    TEditorDocument scratch(document.Addressing, document.BlocksListed);
    scratch.Rom = std::make_unique<RomImage>();
    scratch.Rom->Data() = document.Rom->Data();
    // Has to be in place before LoadTileset, which draws the pictures in these colours.
    scratch.TilePalette4 = document.TilePalette4;
    // A true result means the load failed. The caller then gets 256 null images, which
    // FillBorderPictures treats as blocks without a picture.
    if (LoadTileset(scratch, uint8_t(tileset)))
        return {};
    return scratch.BlockImages;
}

// "$10 (bank $02): Pallet Town, Route 1 and 2 more"
QString SongItemText(const TSongUse& use) {
    QStringList names;
    for (int m : use.Maps) {
        if (names.size() == 2)
            break;
        names << MapName(m);
    }
    QString text = MusicText(use.Music) + QStringLiteral(": ") + names.join(QStringLiteral(", "));
    // Only two names are spelled out, so a song used by four maps ends in "and 2 more".
    if (use.Maps.size() > 2)
        text += QStringLiteral(" and %1 more").arg(use.Maps.size() - 2);
    return text;
}

// Indexed by direction, so the order must stay that of North to East in the enum. The ampersands
// mark the keyboard mnemonics.
const char* const EdgeCaptions[DirectionCount] = {"&North", "&South", "&West", "&East"};

} // namespace

// An empty namer is replaced by PlainMapName, so Name can be called whenever a plan needs it. All
// widgets get their starting values before any signal is connected, so Replan never runs on a
// half-built dialog.
TMapPropertiesDialog::TMapPropertiesDialog(const TEditorDocument& document, int map,
                                           const TMapNamer& name, QWidget* parent)
    : QDialog(parent), Document(document), Map(map), Name(name ? name : TMapNamer(PlainMapName)) {
    setObjectName(QStringLiteral("MapPropertiesDialog"));
    setWindowTitle(QStringLiteral("Map Properties"));
    // The baseline for every later comparison. A map whose properties can't be read starts from
    // default values.
    Start = ReadMapProperties(document, map).value_or(TMapProperties{});

    // The header's fields
    TilesetCombo = new QComboBox(this);
    for (int t = 0; t < TilesetCount; ++t) {
        const int blocks = BlocksetExtent(document, uint8_t(t)).Blocks;
        TilesetCombo->addItem(QStringLiteral("Tileset %1 (%2 blocks)").arg(t).arg(blocks));
    }
    // A number past the game's table, as a header may hold, is shown as it is.
    if (Start.Tileset >= TilesetCount)
        TilesetCombo->addItem(QStringLiteral("Tileset %1 (past the table)").arg(Start.Tileset));
    // The entry for a number past the table sits at index TilesetCount, right after the regular
    // ones, so any such number is capped to it. ChosenTileset does the reverse.
    TilesetCombo->setCurrentIndex(std::min(Start.Tileset, TilesetCount));
    BorderCombo = new QComboBox(this);
    BorderCombo->setIconSize(QSize(32, 32));
    BorderCombo->setMaxVisibleItems(8);
    // Needs the tileset selected above, and a still empty BorderCombo, which makes it start from
    // the map's own border block.
    FillBorderPictures();

    SongBox = new THexSpinBox(0, 255, 2, this);
    BankBox = new THexSpinBox(0, 255, 2, this);
    const TMapMusic music = Start.Music.value_or(TMapMusic{});
    SongBox->setValue(music.Song);
    BankBox->setValue(music.Bank);
    SongCombo = new QComboBox(this);
    // Stays at index 0, where ShowSongName falls back to when no listed song matches. Its -1 can't
    // collide with a packed song and bank, which is never negative.
    SongCombo->addItem(QStringLiteral("another song"), -1);
    for (const TSongUse& use : SongsOfTable(document.Rom->Data()))
        SongCombo->addItem(SongItemText(use), use.Music.Song | use.Music.Bank << 8);
    auto* song = new QHBoxLayout;
    auto* bankLabel = new QLabel(QStringLiteral("&bank"), this);
    bankLabel->setBuddy(BankBox);
    song->addWidget(SongBox);
    song->addWidget(bankLabel);
    song->addWidget(BankBox);
    song->addWidget(SongCombo, 1);
    // A map without music shows zeros in disabled boxes, and Chosen leaves its music empty.
    for (QWidget* w : {static_cast<QWidget*>(SongBox), static_cast<QWidget*>(BankBox),
                       static_cast<QWidget*>(SongCombo)})
        w->setEnabled(Start.Music.has_value());
    ShowSongName();

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Tileset:"), TilesetCombo);
    form->addRow(QStringLiteral("B&order block:"), BorderCombo);
    // The row's field is a layout, for which the form would make a label without a buddy, and the
    // mnemonic would then lead nowhere.
    auto* musicLabel = new QLabel(QStringLiteral("&Music:"), this);
    musicLabel->setBuddy(SongBox);
    form->addRow(musicLabel, song);

    // The connections, an edge a row.
    auto* links = new QGroupBox(QStringLiteral("Connections"), this);
    auto* grid = new QGridLayout(links);
    for (int d = North; d <= East; ++d) {
        auto* box = new QCheckBox(QString::fromLatin1(EdgeCaptions[d]), links);
        box->setObjectName(QStringLiteral("%1Connected").arg(SentenceCase(DirectionName(d))));
        auto* neighbour = new QComboBox(links);
        // Every number a record can hold, those without a directory entry too.
        for (int m = 0; m < 256; ++m)
            neighbour->addItem(QStringLiteral("%1  %2").arg(Hex(m, 2), MapName(m)));
        auto* offset = new QSpinBox(links);
        offset->setRange(-255, 255);
        offset->setToolTip(QStringLiteral("How far the map beyond the edge is shifted along it: "
                                          "its first column or row lies next to this one of "
                                          "the map's."));
        const std::optional<TConnectionLink>& link = Start.Connections[size_t(d)];
        box->setChecked(link.has_value());
        // The 256 entries were added in order, so the index is the map number itself; Chosen
        // relies on this too.
        neighbour->setCurrentIndex(link ? link->Neighbour : 0);
        offset->setValue(link ? link->Offset : 0);
        neighbour->setEnabled(link.has_value());
        offset->setEnabled(link.has_value());
        grid->addWidget(box, d, 0);
        grid->addWidget(neighbour, d, 1);
        auto* offsetLabel = new QLabel(QStringLiteral("offset in blocks:"), links);
        offsetLabel->setBuddy(offset);
        grid->addWidget(offsetLabel, d, 2);
        grid->addWidget(offset, d, 3);
        ConnectedBoxes[size_t(d)] = box;
        NeighbourCombos[size_t(d)] = neighbour;
        OffsetBoxes[size_t(d)] = offset;
    }
    grid->setColumnStretch(1, 1);

    NotesLabel = new QLabel(this);
    ProblemLabel = new QLabel(this);
    for (QLabel* label : {NotesLabel, ProblemLabel}) {
        label->setWordWrap(true);
        // Otherwise Qt would guess the format and could take a text that looks like markup for
        // rich text.
        label->setTextFormat(Qt::PlainText);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    ProblemLabel->setObjectName(QStringLiteral("PropertiesProblem"));
    NotesLabel->setObjectName(QStringLiteral("PropertiesNotes"));

    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(links);
    layout->addWidget(NotesLabel);
    layout->addWidget(ProblemLabel);
    layout->addStretch();
    layout->addWidget(Buttons);

    connect(TilesetCombo, &QComboBox::currentIndexChanged, this, [this] {
        // The border list comes first, because Replan reads the border block from it. Refilling it
        // raises Filling, so its own signals plan nothing and Replan has to be called here.
        FillBorderPictures();
        Replan();
    });
    connect(BorderCombo, &QComboBox::currentIndexChanged, this, &TMapPropertiesDialog::Replan);
    for (QSpinBox* box : {SongBox, BankBox})
        connect(box, &QSpinBox::valueChanged, this, [this] {
            ShowSongName();
            Replan();
        });
    // activated fires only when the user picks an entry, so ShowSongName can move the selection
    // without writing back into the boxes.
    connect(SongCombo, &QComboBox::activated, this, [this](int index) {
        const int music = SongCombo->itemData(index).toInt();
        if (music < 0)
            return;
        // Without this, the first setValue would plan the new song with the old bank.
        Filling = true;
        // Undoes the packing of the list's data: song $10 in bank $02 is stored as $0210, giving
        // $10 from the low byte and $02 from the shift.
        SongBox->setValue(music & 0xFF);
        BankBox->setValue(music >> 8);
        Filling = false;
        Replan();
    });
    for (int d = North; d <= East; ++d) {
        connect(ConnectedBoxes[size_t(d)], &QCheckBox::toggled, this, [this, d](bool on) {
            // Unticking an edge only disables its fields, so ticking it again brings back the
            // neighbour and offset entered before.
            NeighbourCombos[size_t(d)]->setEnabled(on);
            OffsetBoxes[size_t(d)]->setEnabled(on);
            Replan();
        });
        connect(NeighbourCombos[size_t(d)], &QComboBox::currentIndexChanged, this,
                &TMapPropertiesDialog::Replan);
        connect(OffsetBoxes[size_t(d)], &QSpinBox::valueChanged, this,
                &TMapPropertiesDialog::Replan);
    }
    Replan();
    // Room for the longest reasons without the dialog growing as they change.
    NotesLabel->setMinimumWidth(fontMetrics().averageCharWidth() * 70);
}

TMapPropertiesDialog::~TMapPropertiesDialog() = default;

int TMapPropertiesDialog::ChosenTileset() const {
    const int index = TilesetCombo->currentIndex();
    return index < TilesetCount ? index : Start.Tileset;
}

// The border block among the chosen tileset's pictures; the map's own block
// is listed even when the tileset has no picture for it.
void TMapPropertiesDialog::FillBorderPictures() {
    const int tileset = ChosenTileset();
    // The list already holds this tileset's pictures, so the decoding is skipped and the selection
    // kept.
    if (tileset == PicturesOf)
        return;
    PicturesOf = tileset;
    // Read before the list is cleared, so that the selected block carries over to the new tileset.
    const int chosen =
        BorderCombo->count() ? BorderCombo->currentData().toInt() : int(Start.BorderBlock);
    const std::array<QImage, 256> pictures = TilesetPictures(Document, tileset);
    Filling = true;
    BorderCombo->clear();
    for (int b = 0; b < 256; ++b) {
        const QImage& picture = pictures[size_t(b)];
        // BlockCount itself is still a listed block, hence the inclusive comparison.
        const bool listed = b <= Document.BlockCount && !picture.isNull();
        // The selected block gets an entry even without a picture, so changing the tileset never
        // swaps the border block unasked.
        if (!listed && b != chosen)
            continue;
        // Skipped blocks make index and block number drift apart, so the number travels as item
        // data.
        BorderCombo->addItem(listed ? QIcon(QPixmap::fromImage(picture)) : QIcon(),
                             listed ? Hex(b, 2) : QStringLiteral("%1 (no picture)").arg(Hex(b, 2)),
                             b);
    }
    BorderCombo->setCurrentIndex(std::max(0, BorderCombo->findData(chosen)));
    Filling = false;
}

void TMapPropertiesDialog::ShowSongName() {
    const int music = SongBox->value() | BankBox->value() << 8;
    SongCombo->setCurrentIndex(std::max(0, SongCombo->findData(music)));
}

TMapProperties TMapPropertiesDialog::Chosen() const {
    TMapProperties p;
    p.Tileset = ChosenTileset();
    p.BorderBlock = uint8_t(BorderCombo->currentData().toInt());
    // Left empty for a map without music, so that it still compares equal to Start.
    if (Start.Music)
        p.Music = TMapMusic{uint8_t(SongBox->value()), uint8_t(BankBox->value())};
    for (int d = North; d <= East; ++d)
        if (ConnectedBoxes[size_t(d)]->isChecked())
            p.Connections[size_t(d)] = TConnectionLink{NeighbourCombos[size_t(d)]->currentIndex(),
                                                       OffsetBoxes[size_t(d)]->value()};
    return p;
}

// Each field that differs planned on the image as it is (the caller applies
// them one after another): the first refusal, and the notes of the others.
void TMapPropertiesDialog::Replan() {
    if (Filling)
        return;
    const TMapProperties chosen = Chosen();
    Problem.reset();
    QStringList notes;
    // Plans are taken in the order tileset, border, music, connections, and the first refusal
    // among them is the one shown. Warnings are gathered from refused plans as well.
    const auto take = [&](const TStructuralPlan& plan) {
        if (plan.IsRefused() && !Problem)
            Problem = plan.Refusal;
        notes << plan.Warnings;
    };
    // Unlike the fields below, the tileset is planned even when unchanged, and its plan is kept in
    // a member beyond this call.
    Tileset = PlanTilesetChange(Document, Map, chosen.Tileset, Name);
    take(Tileset);
    if (!Tileset.PastTheEndText.isEmpty())
        notes << Tileset.PastTheEndText + QStringLiteral(" You will be asked first.");
    if (chosen.BorderBlock != Start.BorderBlock)
        take(PlanBorderBlockChange(Document, Map, chosen.BorderBlock, Name));
    if (chosen.Music && chosen.Music != Start.Music)
        take(PlanMusicChange(Document, Map, *chosen.Music, Name));
    if (chosen.Connections != Start.Connections) {
        const TConnectionPlan plan = PlanConnections(Document, Map, chosen.Connections, Name);
        take(plan);
        if (!plan.IsRefused())
            notes
                << QStringLiteral("Rewritten: %1.").arg(plan.Rewritten.join(QStringLiteral("; ")));
    }
    NotesLabel->setText(notes.join(QStringLiteral("\n")));
    NotesLabel->setVisible(!notes.isEmpty());
    ProblemLabel->setText(Problem.value_or(QString()));
    ProblemLabel->setVisible(Problem.has_value());
    // Setting a field back to its starting value makes the choice equal to Start and disables OK
    // again.
    Buttons->button(QDialogButtonBox::Ok)->setEnabled(!Problem && chosen != Start);
    // Comes last, since the labels' new texts and visibility decide how much room is needed.
    GrowToFit(*this);
}
