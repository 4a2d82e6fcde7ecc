#include "MapEditor.h"

#include "Abort.h"
#include "About.h"
#include "BlockPaletteBox.h"
#include "CodePage.h"
#include "HeadersPage.h"
#include "MapCanvas.h"
#include "MapNames.h"
#include "MapToolBar.h"
#include "WindowPlacement.h"
#include "data/BlockPaletteRenderer.h"
#include "data/MapLoad.h"
#include "data/MapObjects.h"
#include "data/MapPicture.h"
#include "rom/RecoveryCopy.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QUndoStack>
#include <QVBoxLayout>

TMapEditorForm::TMapEditorForm(const TEdition& edition, TDialogs dialogs, QWidget* parent)
    : QMainWindow(parent), Edition(edition),
      Doc(edition.MakeDocument
              ? edition.MakeDocument(edition.Addressing, edition.BlockCount)
              : std::make_unique<TEditorDocument>(edition.Addressing, edition.BlockCount)),
      Dialogs(std::move(dialogs)) {
    RecoveryFolder = DefaultRecoveryFolder();
    EndStrokeBeforeModals();
    RecoveryTimer = new QTimer(this);
    RecoveryTimer->setSingleShot(true);
    RecoveryTimer->setInterval(3000);
    connect(RecoveryTimer, &QTimer::timeout, this, [this] { FlushRecoveryCopy(); });
    // Every move through the history shows in the title, the Edit menu and
    // the recovery copy.
    connect(&Doc->History.Stack, &QUndoStack::indexChanged, this, [this] { EditsChanged(); });
    connect(&Doc->History.Stack, &QUndoStack::cleanChanged, this, [this] { EditsChanged(); });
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

void TMapEditorForm::SetDialogs(TDialogs dialogs) {
    Dialogs = std::move(dialogs);
    EndStrokeBeforeModals();
}

void TMapEditorForm::EndStrokeBeforeModals() {
    EndStrokeFirst(Dialogs.OpenFile, this);
    EndStrokeFirst(Dialogs.SaveFile, this);
    EndStrokeFirst(Dialogs.Warning, this);
    EndStrokeFirst(Dialogs.Error, this);
    EndStrokeFirst(Dialogs.Question, this);
    EndStrokeFirst(Dialogs.AskToSave, this);
    EndStrokeFirst(Dialogs.AskOverwrite, this);
    EndStrokeFirst(Dialogs.AskRecovery, this);
    EndStrokeFirst(Dialogs.RunModal, this);
}

TMapEditorForm::~TMapEditorForm() {
    // The history goes with the document, after the window's own members:
    // what it says as it is cleared is for nobody.
    QObject::disconnect(&Doc->History.Stack, nullptr, this, nullptr);
}

void TMapEditorForm::BuildWindow() {
    UpdateTitle();
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    BuildMenu();
    GridItem = MenuItem(QStringLiteral("Grid1"));
    DimItem = MenuItem(QStringLiteral("DimMargin1"));
    UpdateRecentMenu();
    ReadHistoryLimit();

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    Ui.MapSelectPanel = new QWidget(central);
    Ui.MapSelectPanel->setObjectName(QStringLiteral("MapSelectPanel"));
    Ui.MapSelectPanel->setFixedHeight(33);
    auto* selectLabel = new QLabel(QStringLiteral("Select Map:"), Ui.MapSelectPanel);
    selectLabel->setObjectName(QStringLiteral("SelectMapLabel"));
    selectLabel->move(8, 8);
    selectLabel->adjustSize();
    Ui.MapSelectCombo = new QComboBox(Ui.MapSelectPanel);
    Ui.MapSelectCombo->setObjectName(QStringLiteral("MapSelectCombo"));
    Ui.MapSelectCombo->setEditable(false);
    // The designed place, unless the label's text is wider in the font in use.
    const int comboLeft = std::max(72, selectLabel->geometry().right() + 1 + 6);
    Ui.MapSelectCombo->setGeometry(comboLeft, 4, Edition.MapSelectComboWidth, 21);
    Ui.MapSelectCombo->setMaxVisibleItems(24);
    QStringList names;
    names.reserve(MapNameCount);
    for (int i = 0; i < MapNameCount; ++i)
        names << MapName(i);
    Ui.MapSelectCombo->addItems(names); // one insertion: the list is built at every start
    Ui.MapSelectCombo->setCurrentIndex(-1);
    connect(Ui.MapSelectCombo, &QComboBox::activated, this,
            [this] { RunCommand(&TMapEditorForm::MapSelectComboChange); });
    if (Edition.AddMapFinder)
        Edition.AddMapFinder(*this);
    Ui.MapSelectPanel->hide();
    column->addWidget(Ui.MapSelectPanel);

    Ui.PageControl1 = new QTabWidget(central);
    Ui.PageControl1->setObjectName(QStringLiteral("PageControl1"));
    column->addWidget(Ui.PageControl1, 1);
    BuildMapTab();
    BuildEventsTab();
    Ui.TabSheet3 = new QWidget;
    Ui.TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    Ui.PageControl1->addTab(Ui.TabSheet3, QStringLiteral("Wild Pok\u00e9mon"));
    if (Edition.MakeEncounterPage)
        EncounterPage = Edition.MakeEncounterPage(*this, Ui.TabSheet3);
    if (Edition.HasHeadersTab)
        BuildHeadersTab();
    Ui.PageControl1->setCurrentIndex(0);
    setCentralWidget(central);

    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setFixedHeight(20);
    bar->setSizeGripEnabled(false);
    Ui.StatusPanels[0] = new QLabel(QStringLiteral("Ready."), bar);
    Ui.StatusPanels[1] =
        new QLabel(QStringLiteral("Start by opening a rom file from File->Open..."), bar);
    for (QLabel* panel : Ui.StatusPanels)
        panel->setTextFormat(Qt::PlainText); // file names are shown as they are
    // Fixed in both directions, so that a new text (most pointer moves set one)
    // repaints the panel without laying out the whole status bar again.
    Ui.StatusPanels[0]->setFixedSize(StatusPanelWidth(), Ui.StatusPanels[0]->sizeHint().height());
    bar->addWidget(Ui.StatusPanels[0]);
    bar->addWidget(Ui.StatusPanels[1], 1);
    setStatusBar(bar);

    PlaceOnScreen();
    setAcceptDrops(Edition.KeepsRecentFiles);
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
    const QRect client = FitWindow(
        QRect(Edition.Place + QPoint(frame.left(), frame.top()), designed), frame, available);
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
        // The events page's warps name the map they lead to; this one is the longest.
        Edition.MakeEventsPage
            ? QStringLiteral(
                  "Warp 255 \u2192 Underground Tunnel Entrance (Route 6) (Copy), warp 255")
            : QString(),
    };
    QLabel* panel = Ui.StatusPanels[0];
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
    Ui.TabSheet1 = new QWidget;
    Ui.TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    auto* page = new QVBoxLayout(Ui.TabSheet1);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    if (Edition.HasEditingTools) {
        BuildMapToolBar();
        page->addWidget(Ui.MapToolBar);
    }
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    page->addLayout(row, 1);

    Ui.MapScrollBox = new QScrollArea(Ui.TabSheet1);
    Ui.MapScrollBox->setObjectName(QStringLiteral("MapScrollBox"));
    Ui.MapScrollBox->setFrameShape(QFrame::NoFrame);
    Ui.MapScrollBox->setWidgetResizable(false);
    Ui.MapScrollBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Ui.MapBox = new TMapCanvas(
        *Doc,
        {.Move = [this](int X, int Y, Qt::MouseButtons held) { MapBoxMouseMove(X, Y, held); },
         .Press = [this](Qt::MouseButton button, int X, int Y) { MapBoxMouseDown(button, X, Y); },
         .Release = [this] { MapBoxMouseUp(); },
         .Options = [this] { return RenderOptions(); },
         .Zoom = Edition.HasEditingTools ? std::function([this](int steps, QPoint at) {
             RunCommand([&] { SetZoom(Zoom() + steps, at); });
         })
                                         : nullptr});
    Ui.MapBox->setObjectName(QStringLiteral("MapBox"));
    Ui.MapBox->resize(0, 0);
    Ui.MapScrollBox->setWidget(Ui.MapBox);
    Ui.MapScrollBox->hide();
    row->addWidget(Ui.MapScrollBox, 1);

    Ui.BlockPaletteScrollBox = new QScrollArea(Ui.TabSheet1);
    Ui.BlockPaletteScrollBox->setObjectName(QStringLiteral("BlockPaletteScrollBox"));
    Ui.BlockPaletteScrollBox->setFrameShape(QFrame::NoFrame);
    Ui.BlockPaletteScrollBox->setFixedWidth(49);
    Ui.BlockPaletteScrollBox->setWidgetResizable(false);
    Ui.BlockPaletteScrollBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Ui.BlockPaletteScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Ui.BlockPaletteScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Ui.BlockPalette =
        new TBlockPaletteBox(*Doc, {.Move = [this](int Y) { BlockPaletteMouseMove(Y); },
                                    .Press = [this](int Y) { BlockPaletteMouseDown(Y); },
                                    .Gridlines = [this] { return GridlinesOn(); }});
    Ui.BlockPalette->setObjectName(QStringLiteral("BlockPalette"));
    Ui.BlockPalette->resize(32, 0);
    Ui.BlockPaletteScrollBox->setWidget(Ui.BlockPalette);
    Ui.BlockPaletteScrollBox->hide();
    row->addStretch(0);
    row->addWidget(Ui.BlockPaletteScrollBox, 0);

    Ui.PageControl1->addTab(Ui.TabSheet1, QStringLiteral("Map"));
}

void TMapEditorForm::BuildEventsTab() {
    Ui.TabSheet2 = new QWidget;
    Ui.TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    Ui.PageControl1->addTab(Ui.TabSheet2, QStringLiteral("Events"));
    if (Edition.MakeEventsPage) {
        EventsPage = Edition.MakeEventsPage(*this, Ui.TabSheet2);
        return;
    }
    // The beta's events page is part of the window's design but nothing fills it.
    auto* notice = new QLabel(QStringLiteral("Events for this map are not loaded."), Ui.TabSheet2);
    notice->hide();
    auto* events = new QScrollArea(Ui.TabSheet2);
    events->setObjectName(QStringLiteral("EventScrollBox"));
    events->setWidget(new QWidget);
    events->widget()->setObjectName(QStringLiteral("EventBox"));
    events->hide();
    const char* images[] = {"WarpImage", "SignpostImage", "PeopleImage", "TriggerImage"};
    for (int i = 0; i < 4; ++i) {
        auto* image = new QLabel(Ui.TabSheet2);
        image->setObjectName(QString::fromLatin1(images[i]));
        image->setGeometry(216 + 40 * i, 128, 32, 32);
        image->hide();
    }
}

void TMapEditorForm::BuildHeadersTab() {
    Ui.TabSheet4 = new QWidget;
    Ui.TabSheet4->setObjectName(QStringLiteral("TabSheet4"));
    HeadersPage = new THeadersPage(Ui.TabSheet4);
    Ui.PageControl1->addTab(Ui.TabSheet4, QStringLiteral("Headers"));
}

// The map's object data is read once for both pages, at every load and
// whenever an undo or redo moved its events.
void TMapEditorForm::ShowMapPages() {
    if ((!EventsPage && !HeadersPage) || !Doc->HasMap())
        return;
    const TMapObjects objects = ReadMapObjects(*Doc->Rom, Doc->MapDirectory, uint8_t(Doc->ShownMap),
                                               Doc->MapHeader, Doc->Addressing);
    if (HeadersPage)
        HeadersPage->ShowHeader(
            Doc->MapHeader, objects,
            ReadConnections(*Doc->Rom, Doc->MapDirectory, uint8_t(Doc->ShownMap), Doc->Addressing),
            ReadMapMusic(Doc->Rom->Data(), Doc->ShownMap));
    if (EventsPage)
        EventsPage->ShowEvents(objects);
}

// The handler that runs a menu item's command; null for an item without one.
TMapEditorForm::THandler TMapEditorForm::HandlerOf(TCommand command) {
    switch (command) {
    case TCommand::None:
        break;
    case TCommand::LoadRom:
        return &TMapEditorForm::LoadRom1Click;
    case TCommand::SaveRom:
        return &TMapEditorForm::SaveRom1Click;
    case TCommand::Exit:
        return &TMapEditorForm::Exit1Click;
    case TCommand::Gridlines:
        return &TMapEditorForm::Grid1Click;
    case TCommand::About:
        return &TMapEditorForm::About1Click;
    case TCommand::BlockEditor:
        return &TMapEditorForm::BlockEditor1Click;
    case TCommand::SaveTilesetPicture:
        return &TMapEditorForm::SaveTilesetPic1Click;
    case TCommand::Undo:
        return &TMapEditorForm::Undo1Click;
    case TCommand::Redo:
        return &TMapEditorForm::Redo1Click;
    case TCommand::SaveRomAs:
        return &TMapEditorForm::SaveRomAs1Click;
    case TCommand::LoadMapFile:
        return &TMapEditorForm::LoadMap1Click;
    case TCommand::SaveMapFile:
        return &TMapEditorForm::SaveMap1Click;
    case TCommand::SaveMapPicture:
        return &TMapEditorForm::SaveMapPic1Click;
    case TCommand::SaveRegionPicture:
        return &TMapEditorForm::SaveRegionPic1Click;
    case TCommand::Cut:
        return &TMapEditorForm::Cut1Click;
    case TCommand::Copy:
        return &TMapEditorForm::Copy1Click;
    case TCommand::Paste:
        return &TMapEditorForm::Paste1Click;
    case TCommand::Delete:
        return &TMapEditorForm::Delete1Click;
    case TCommand::SelectAll:
        return &TMapEditorForm::SelectAll1Click;
    case TCommand::ZoomIn:
        return &TMapEditorForm::ZoomIn1Click;
    case TCommand::ZoomOut:
        return &TMapEditorForm::ZoomOut1Click;
    case TCommand::ActualSize:
        return &TMapEditorForm::ActualSize1Click;
    case TCommand::DimMargin:
        return &TMapEditorForm::DimMargin1Click;
    }
    return nullptr;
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
        } else if (name == QLatin1String("OpenRecent1")) {
            RecentMenu = menu->addMenu(QString::fromUtf8(spec.Caption)); // filled from the settings
            item = RecentMenu->menuAction();
        } else {
            item = menu->addAction(QString::fromUtf8(spec.Caption));
        }
        item->setObjectName(name);
        if (spec.OtherShortcut.isEmpty())
            item->setShortcut(spec.Shortcut);
        else
            item->setShortcuts({spec.Shortcut, spec.OtherShortcut});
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
        } else if (const auto handler = HandlerOf(spec.Command)) {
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
    // Back in front: a file another program changed meanwhile is named now,
    // once the activation itself is over.
    if (event->type() == QEvent::WindowActivate)
        QTimer::singleShot(0, this, [this] { CheckFileOnDisk(); });
    return QMainWindow::event(event);
}

void TMapEditorForm::RunCommand(THandler handler) {
    RunCommand([&] { (this->*handler)(); });
}

void TMapEditorForm::RunCommand(const std::function<void()>& command) {
    Guarded([&] {
        try {
            command();
        } catch (const std::bad_alloc&) {
            // Every command changes the document only once it has what it
            // needs, so running out of memory leaves things as they were.
            Dialogs.Error(this, QStringLiteral("There is not enough memory to finish this "
                                               "command. Nothing was changed."));
        }
    });
}

void TMapEditorForm::EnableItem(const char* name, bool enabled) {
    if (QAction* item = MenuItem(QString::fromLatin1(name)))
        item->setEnabled(enabled);
}

bool TMapEditorForm::GridlinesOn() const { return GridItem && GridItem->isChecked(); }

QString TMapEditorForm::StatusText(int panel) const { return Ui.StatusPanels[panel]->text(); }

void TMapEditorForm::SetStatus(int panel, const QString& text) {
    Ui.StatusPanels[panel]->setText(text);
}

void TMapEditorForm::UpdateTitle() {
    if (!Edition.TitleNamesFile || Doc->RomPath.isEmpty()) {
        setWindowTitle(Edition.Caption);
        return;
    }
    setWindowFilePath(Doc->RomPath);
    // "[*]" is where Qt shows the modified marker; one in the name is doubled
    // so that it shows as it is.
    QString name = QFileInfo(Doc->RomPath).fileName();
    name.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(QStringLiteral("%1[*] \u2014 %2").arg(name, Edition.Caption));
    setWindowModified(Doc->IsUnsaved());
}

void TMapEditorForm::SetMapDirty(bool dirty) {
    Doc->MapDirty = dirty;
    EditsChanged();
}

void TMapEditorForm::EditsChanged() {
    if (Edition.TitleNamesFile)
        setWindowModified(Doc->IsUnsaved());
    UpdateEditItems();
    if (Doc->IsUnsaved())
        ScheduleRecoveryCopy();
}

void TMapEditorForm::TakeOverPendingRates() {
    if (EncounterPage)
        EncounterPage->TakeOverPendingRates();
}

void TMapEditorForm::Exit1Click() { close(); }

void TMapEditorForm::Grid1Click() {
    // The check mark has already been inverted by the action itself.
    if (Doc->HasMap()) {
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

// A name without a suffix gets the default one: "blocks" becomes "blocks.png".
QString WithDefaultSuffix(const QString& path, const QString& suffix) {
    return QFileInfo(path).suffix().isEmpty() ? path + QLatin1Char('.') + suffix : path;
}

static const QString PictureTitle = QStringLiteral("Save Picture of Blocks");
static const QString PictureFilter = QStringLiteral("PNG images (*.png)|*.png|All files (*.*)|*.*");

// Tools > Save Picture of Blocks...: the block palette as shown, one column
// of 32x32 blocks, as a PNG file. The file is written whole or not at all.
void TMapEditorForm::SaveTilesetPic1Click() {
    QString path = Dialogs.SaveFile(
        this, {PictureTitle, PictureFilter, QStringLiteral("png"), QStringLiteral("Blocks.png")});
    if (path.isEmpty())
        return;
    path = WithDefaultSuffix(path, QStringLiteral("png"));
    QString error;
    // PNG whatever the name ends in: the filter offers nothing else.
    if (!WritePng(BlocksPicture(*Doc, GridlinesOn()), path, DefaultPngLevel, &error,
                  OtherFileOptions())) {
        Dialogs.Error(this, error);
        Abandon();
    }
}

TMapRenderOptions TMapEditorForm::RenderOptions() const {
    TMapRenderOptions options = PictureOptions();
    options.Zoom = Zoom();
    options.DimMargin = DimItem && DimItem->isChecked();
    options.Prepared = &ScaledBlocks;
    return options;
}

TMapRenderOptions TMapEditorForm::PictureOptions() const {
    TMapRenderOptions options;
    options.Gridlines = GridlinesOn();
    options.DrawnStrips = Edition.DrawnStrips;
    options.Face = palette().color(QPalette::Window);
    return options;
}

QRect TMapEditorForm::VisibleCanvas() const {
    const QPoint origin(Ui.MapScrollBox->horizontalScrollBar()->value(),
                        Ui.MapScrollBox->verticalScrollBar()->value());
    return QRect(origin, Ui.MapScrollBox->viewport()->size()) & Ui.MapBox->rect();
}

void TMapEditorForm::RedrawMap() { Ui.MapBox->update(VisibleCanvas()); }

// Qt paints later, from the event loop; the palette counts as drawn now.
void TMapEditorForm::RedrawBlockPalette() {
    Ui.BlockPalette->update();
    EnableItem("SaveTilesetPic1", true);
}
