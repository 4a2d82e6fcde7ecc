#include "MapEditor.h"

#include "About.h"
#include "Abort.h"
#include "CodePage.h"
#include "MapCanvas.h"
#include "MapNames.h"
#include "WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

static const QString OpenRomTitle = QStringLiteral("Select Pok\u00e9mon Gold or Silver rom");
static const QString OpenRomFilter =
    QStringLiteral("GameBoy roms (*.gb),(*.gbc)|*.gb;*.gbc|Any file (*.*)|*.*");

TMapEditorForm::TMapEditorForm(const TEdition& edition, TDialogs dialogs, QWidget* parent)
    : QMainWindow(parent), Edition(edition), Dialogs(std::move(dialogs)) {
    TileSheet = NewBitmap(256, 96);
    EndStrokeBeforeModals();
    BuildWindow();
}

namespace {
// Wraps one modal callback so that a painting stroke ends before it shows:
// the release of the button goes to the modal window, never to the canvas.
template <class R, class... A>
void EndStrokeFirst(std::function<R(A...)>& modal, TMapEditorForm* form) {
    if (!modal)
        return;
    modal = [form, inner = std::move(modal)](A... args) -> R {
        form->EndStroke();
        return inner(std::forward<A>(args)...);
    };
}
} // namespace

void TMapEditorForm::EndStrokeBeforeModals() {
    EndStrokeFirst(Dialogs.OpenFile, this);
    EndStrokeFirst(Dialogs.SaveFile, this);
    EndStrokeFirst(Dialogs.Warning, this);
    EndStrokeFirst(Dialogs.Error, this);
    EndStrokeFirst(Dialogs.Question, this);
    EndStrokeFirst(Dialogs.AskToSave, this);
    EndStrokeFirst(Dialogs.RunModal, this);
}

TMapEditorForm::~TMapEditorForm() = default;

void TMapEditorForm::BuildWindow() {
    UpdateTitle();
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    BuildMenu();
    GridItem = MenuItem(QStringLiteral("Grid1"));

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    MapSelectPanel = new QWidget(central);
    MapSelectPanel->setObjectName(QStringLiteral("MapSelectPanel"));
    MapSelectPanel->setFixedHeight(33);
    auto* selectLabel = new QLabel(QStringLiteral("Select Map:"), MapSelectPanel);
    selectLabel->setObjectName(QStringLiteral("SelectMapLabel"));
    selectLabel->move(8, 8);
    selectLabel->adjustSize();
    MapSelectCombo = new QComboBox(MapSelectPanel);
    MapSelectCombo->setObjectName(QStringLiteral("MapSelectCombo"));
    MapSelectCombo->setEditable(false);
    // The designed place, unless the label's text is wider in the font in use.
    const int comboLeft = std::max(72, selectLabel->geometry().right() + 1 + 6);
    MapSelectCombo->setGeometry(comboLeft, 4, Edition.MapSelectComboWidth, 21);
    MapSelectCombo->setMaxVisibleItems(24);
    QStringList names;
    names.reserve(MapNameCount);
    for (int i = 0; i < MapNameCount; ++i)
        names << MapName(i);
    MapSelectCombo->addItems(names); // one insertion: the list is built at every start
    MapSelectCombo->setCurrentIndex(-1);
    connect(MapSelectCombo, &QComboBox::activated, this,
            [this] { RunCommand(&TMapEditorForm::MapSelectComboChange); });
    MapSelectPanel->hide();
    column->addWidget(MapSelectPanel);

    PageControl1 = new QTabWidget(central);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    column->addWidget(PageControl1, 1);
    BuildMapTab();
    BuildEventsTab();
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    PageControl1->addTab(TabSheet3, QStringLiteral("Wild Pok\u00e9mon"));
    if (Edition.MakeEncounterPage)
        Encounters = Edition.MakeEncounterPage(*this, TabSheet3);
    if (Edition.HasHeadersTab)
        BuildHeadersTab();
    PageControl1->setCurrentIndex(0);
    setCentralWidget(central);

    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setFixedHeight(20);
    bar->setSizeGripEnabled(false);
    StatusPanels[0] = new QLabel(QStringLiteral("Ready."), bar);
    StatusPanels[1] = new QLabel(QStringLiteral("Start by opening a rom file from File->Open..."), bar);
    for (QLabel* panel : StatusPanels)
        panel->setTextFormat(Qt::PlainText); // file names are shown as they are
    // Fixed in both directions, so that a new text (most pointer moves set one)
    // repaints the panel without laying out the whole status bar again.
    StatusPanels[0]->setFixedSize(StatusPanelWidth(), StatusPanels[0]->sizeHint().height());
    bar->addWidget(StatusPanels[0]);
    bar->addWidget(StatusPanels[1], 1);
    setStatusBar(bar);

    PlaceOnScreen();
}

// The designed place and size, shrunk and moved where the screen is smaller.
void TMapEditorForm::PlaceOnScreen() {
    const QSize designed(Edition.ClientSize.width(),
                         Edition.ClientSize.height() + menuBar()->sizeHint().height());
    const QScreen* shown = screen();
    if (!shown) {
        move(Edition.Place);
        resize(designed);
        return;
    }
    const QRect available = shown->availableGeometry();
    const QMargins frame = ExpectedFrameMargins(*this);
    const QRect client = FitWindow(QRect(Edition.Place + QPoint(frame.left(), frame.top()), designed),
                                   frame, available);
    setMinimumSize(MinimumWindowSize.boundedTo(client.size()));
    move(client.topLeft() - QPoint(frame.left(), frame.top()));
    resize(client.size());
}

// Wide enough for the longest text panel 0 receives, in the font in use; the
// designed 200 pixels when that is enough.
int TMapEditorForm::StatusPanelWidth() const {
    const QString longest[] = {
        QStringLiteral("X: 254 Y: 254 Block: $FF Offset: $40FDFE"),
        QStringLiteral("Block: $FF Offset: $40CFF0"),
        QStringLiteral("Loading Tileset 255 please wait..."),
        QStringLiteral("Connected Map #: 255"),
        Edition.MarginStatusText,
    };
    QLabel* panel = StatusPanels[0];
    const QString shown = panel->text();
    int width = 200;
    for (const QString& text : longest) {
        panel->setText(text);
        width = std::max(width, panel->sizeHint().width() + 4);
    }
    panel->setText(shown);
    return width;
}

void TMapEditorForm::BuildMapTab() {
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    auto* row = new QHBoxLayout(TabSheet1);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    MapScrollBox = new QScrollArea(TabSheet1);
    MapScrollBox->setObjectName(QStringLiteral("MapScrollBox"));
    MapScrollBox->setFrameShape(QFrame::NoFrame);
    MapScrollBox->setWidgetResizable(false);
    MapScrollBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    MapBox = new TMapCanvas(*this, nullptr);
    MapBox->setObjectName(QStringLiteral("MapBox"));
    MapBox->resize(0, 0);
    MapScrollBox->setWidget(MapBox);
    MapScrollBox->hide();
    row->addWidget(MapScrollBox, 1);

    BlockPaletteScrollBox = new QScrollArea(TabSheet1);
    BlockPaletteScrollBox->setObjectName(QStringLiteral("BlockPaletteScrollBox"));
    BlockPaletteScrollBox->setFrameShape(QFrame::NoFrame);
    BlockPaletteScrollBox->setFixedWidth(49);
    BlockPaletteScrollBox->setWidgetResizable(false);
    BlockPaletteScrollBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    BlockPaletteScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    BlockPaletteScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    BlockPalette = new TBlockPaletteBox(*this, nullptr);
    BlockPalette->setObjectName(QStringLiteral("BlockPalette"));
    BlockPalette->resize(32, 0);
    BlockPaletteScrollBox->setWidget(BlockPalette);
    BlockPaletteScrollBox->hide();
    row->addStretch(0);
    row->addWidget(BlockPaletteScrollBox, 0);

    PageControl1->addTab(TabSheet1, QStringLiteral("Map"));
}

void TMapEditorForm::BuildEventsTab() {
    // The events page is part of the window's design but nothing fills it.
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    auto* notice = new QLabel(QStringLiteral("Events for this map are not loaded."), TabSheet2);
    notice->hide();
    auto* events = new QScrollArea(TabSheet2);
    events->setObjectName(QStringLiteral("EventScrollBox"));
    events->setWidget(new QWidget);
    events->widget()->setObjectName(QStringLiteral("EventBox"));
    events->hide();
    const char* images[] = {"WarpImage", "SignpostImage", "PeopleImage", "TriggerImage"};
    for (int i = 0; i < 4; ++i) {
        auto* image = new QLabel(TabSheet2);
        image->setObjectName(QString::fromLatin1(images[i]));
        image->setGeometry(216 + 40 * i, 128, 32, 32);
        image->hide();
    }
    PageControl1->addTab(TabSheet2, QStringLiteral("Events"));
}

void TMapEditorForm::BuildHeadersTab() {
    TabSheet4 = new QWidget;
    TabSheet4->setObjectName(QStringLiteral("TabSheet4"));
    auto* group = new QGroupBox(QStringLiteral("Primary Map Header"), TabSheet4);
    group->setGeometry(4, 3, 345, 289);
    const char* captions[] = {"Tileset:", "Height:", "Width:", "Data Pointer:", "Text Pointer:",
                              "Label7"};
    for (int i = 0; i < 6; ++i) {
        auto* label = new QLabel(QString::fromLatin1(captions[i]), group);
        label->move(19, 19 + 19 * i);
    }
    PageControl1->addTab(TabSheet4, QStringLiteral("Headers"));
}

void TMapEditorForm::BuildMenu() {
    QHash<QString, QMenu*> menus;
    QMenu* paletteMenu = nullptr;
    for (const TMenuItemSpec& spec : Edition.Menu) {
        QMenu* menu = nullptr;
        if (*spec.Menu == 0) {
            menu = paletteMenu;
        } else {
            const QString title = QString::fromUtf8(spec.Menu);
            menu = menus.value(title);
            if (!menu)
                menus.insert(title, menu = menuBar()->addMenu(title));
        }
        if (!spec.Caption) {
            menu->addSeparator();
            continue;
        }
        const QString name = QString::fromLatin1(spec.Name);
        QAction* item = nullptr;
        if (name == QLatin1String("Palette1")) {
            paletteMenu = menu->addMenu(QString::fromUtf8(spec.Caption));
            item = paletteMenu->menuAction();
        } else {
            item = menu->addAction(QString::fromUtf8(spec.Caption));
        }
        item->setObjectName(name);
        item->setShortcut(spec.Shortcut);
        item->setShortcutContext(Qt::WindowShortcut);
        if (spec.Hint)
            item->setStatusTip(QString::fromUtf8(spec.Hint));
        item->setEnabled(spec.Enabled);
        if (spec.Checkable) {
            item->setCheckable(true);
            item->setChecked(spec.Checked);
        }
        item->setData(spec.Tag);
        if (spec.RadioGroup != 0) {
            // The radio items carry their check marks but choose nothing: the
            // mark stays on the item that had it at start.
            const bool start = spec.Checked;
            connect(item, &QAction::triggered, item, [item, start] { item->setChecked(start); });
        } else if (spec.Handler) {
            const auto handler = spec.Handler;
            connect(item, &QAction::triggered, this, [this, handler] { RunCommand(handler); });
        }
        MenuItems.insert(name, item);
    }
}

bool TMapEditorForm::event(QEvent* event) {
    // The hints travel with the menu items as status tips, but no part of the
    // window shows them: the status bar keeps its two panels.
    if (event->type() == QEvent::StatusTip)
        return true;
    return QMainWindow::event(event);
}

void TMapEditorForm::RunCommand(void (TMapEditorForm::*handler)()) {
    Guarded([&] { (this->*handler)(); });
}

void TMapEditorForm::EnableItem(const char* name, bool enabled) {
    if (QAction* item = MenuItem(QString::fromLatin1(name)))
        item->setEnabled(enabled);
}

bool TMapEditorForm::GridlinesOn() const { return GridItem && GridItem->isChecked(); }

QString TMapEditorForm::StatusText(int panel) const { return StatusPanels[panel]->text(); }

void TMapEditorForm::SetStatus(int panel, const QString& text) { StatusPanels[panel]->setText(text); }

void TMapEditorForm::UpdateTitle() {
    if (!Edition.TitleNamesFile || RomPath.isEmpty()) {
        setWindowTitle(Edition.Caption);
        return;
    }
    setWindowFilePath(RomPath);
    // "[*]" is where Qt shows the modified marker; one in the name is doubled
    // so that it shows as it is.
    QString name = QFileInfo(RomPath).fileName();
    name.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(QStringLiteral("%1[*] \u2014 %2").arg(name, Edition.Caption));
    setWindowModified(IsUnsaved());
}

void TMapEditorForm::SetMapDirty(bool dirty) {
    MapDirty = dirty;
    if (Edition.TitleNamesFile)
        setWindowModified(IsUnsaved());
}

void TMapEditorForm::NoteImageChanged() {
    ImageDirty = true;
    if (Edition.TitleNamesFile)
        setWindowModified(true);
}

void TMapEditorForm::TakeOverPendingRates() {
    if (Encounters)
        Encounters->TakeOverPendingRates();
}

bool TMapEditorForm::MaybeSave() {
    if (!Edition.WritesRom || !Rom)
        return true; // the beta writes nothing and asks nothing
    TakeOverPendingRates();
    if (!IsUnsaved())
        return true;
    const QString question =
        QStringLiteral("Save changes to %1?").arg(QFileInfo(RomPath).fileName());
    switch (Dialogs.AskToSave(this, question)) {
    case TSaveChoice::Save:
        try {
            SaveRom(RomPath);
        } catch (const TAbort&) {
            return false; // the error was shown; everything stays in memory
        }
        return true;
    case TSaveChoice::Discard:
        return true;
    case TSaveChoice::Cancel:
        break;
    }
    return false;
}

void TMapEditorForm::closeEvent(QCloseEvent* event) {
    bool mayClose = false;
    Guarded([&] { mayClose = MaybeSave(); });
    if (mayClose)
        event->accept();
    else
        event->ignore();
}

void TMapEditorForm::LoadRom1Click() {
    if (!MaybeSave())
        return;
    const QString path = Dialogs.OpenFile(this, OpenRomTitle, OpenRomFilter);
    if (path.isEmpty())
        return;
    if (Edition.PathsInCodePage && !FitsSystemCodePage(path)) {
        Dialogs.Error(this, QStringLiteral("Cannot open file \"%1\". The name cannot be written "
                                           "in the system's code page.")
                                .arg(path));
        return;
    }
    // The same image serves every Open; a failed load leaves it as it was.
    auto fresh = Rom ? nullptr : std::make_unique<RomImage>();
    RomImage& image = Rom ? *Rom : *fresh;
    QString error;
    if (!image.LoadFromFile(path, &error)) {
        Dialogs.Error(this, error);
        return;
    }
    if (fresh)
        Rom = std::move(fresh);
    RomPath = path;
    ReadPalettes(*Rom, PaletteTable);
    MapDirty = false;
    ImageDirty = false;
    UpdateTitle();
    for (const char* item : {"BlockEditor1", "ReBuildEvents1", "ReconstructMap1", "MapProperties1"})
        EnableItem(item, false);
    EnableItem("SaveRom1", true);
    EnableItem("SaveRomAs1", true);
    ReadMapPointers(*Rom, MapDirectory);
    MapSelectPanel->show();
    if (Edition.WritesRom)
        ForgetPreviousFile();
    if (!Edition.OpenLoadsFirstMap)
        return;
    SetStatus(1, QStringLiteral("ROM Loaded..."));
    MapSelectCombo->setCurrentIndex(0);
    MapSelectComboChange();
}

// The map on screen belongs to the file opened before: none of its blocks or
// encounter tables may reach the new image, and it is no longer shown as
// editable. The first map of the new file that loads brings everything back.
void TMapEditorForm::ForgetPreviousFile() {
    MapDataOffset = 0;
    ShownMap = -1;
    EndStroke();
    HideHighlight();
    if (Encounters)
        Encounters->Forget();
    MapScrollBox->hide();
    BlockPaletteScrollBox->hide();
}

void TMapEditorForm::SaveRom1Click() { SaveRom(RomPath); }

void TMapEditorForm::SaveRom(const QString& fileName) {
    if (!Rom)
        return;
    // A rate set with the track bar still in hand belongs to this save.
    TakeOverPendingRates();
    if (MapDataOffset > 0)
        SaveMap();
    if (Encounters && Encounters->WildTableOffset() > 0)
        Encounters->SavePokemon();
    // A failed write leaves the edits in the image and the file unsaved.
    QString error;
    if (!Rom->SaveToFile(fileName, &error)) {
        Dialogs.Error(this, error);
        Abandon();
    }
    MapDirty = false;
    ImageDirty = false;
    UpdateTitle();
    SetStatus(1, QStringLiteral("Saved %1").arg(QFileInfo(fileName).fileName()));
}

void TMapEditorForm::Exit1Click() { close(); }

void TMapEditorForm::Grid1Click() {
    // The check mark has already been inverted by the action itself.
    if (MapDataOffset > 0) {
        RedrawMap();
        RedrawBlockPalette();
    }
}

void TMapEditorForm::About1Click() {
    TAboutDialog about(this);
    Dialogs.RunModal(about);
}

void TMapEditorForm::BlockEditor1Click() {
    if (Edition.RunBlockEditor)
        Edition.RunBlockEditor(*this);
}
