// The main window's construction: its controls, tabs and pages, the menu
// with every command, and the tool manager that takes the canvas's pointer.

#include "MapEditor.h"

#include "Abort.h"
#include "About.h"
#include "BlockClipboard.h"
#include "BlockPaletteBox.h"
#include "CodePage.h"
#include "HeadersPage.h"
#include "MapCanvas.h"
#include "MapNames.h"
#include "MapToolBar.h"
#include "ToolManager.h"
#include "WindowPlacement.h"
#include "data/BlockPaletteRenderer.h"
#include "data/MapLoad.h"
#include "data/MapObjects.h"
#include "data/MapPicture.h"
#include "rom/FileName.h"
#include "rom/RecoveryCopy.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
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
    Doc->KeepsHistory = edition.KeepsHistory;
    RecoveryFolder = DefaultRecoveryFolder();
    EndStrokeBeforeModals();
    Files = new TDocumentManager(*Doc, Dialogs, Edition, *this, RecoveryFolder, this);
    RememberFolders();
    // Every move through the history shows in the title, the Edit menu and
    // the recovery copy.
    connect(&Doc->History.Stack, &QUndoStack::indexChanged, this, [this] { EditsChanged(); });
    connect(&Doc->History.Stack, &QUndoStack::cleanChanged, this, [this] { EditsChanged(); });
    // Undo and Redo wherever the focus is in the window.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { KeepHistoryShortcuts(now); });
    BuildWindow();
}

namespace {
// Wraps one modal callback so that a painting stroke ends before it shows:
// the release of the button goes to the modal window, never to the canvas.
template <class R, class... A>
void EndStrokeFirst(std::function<R(A...)>& modal, const std::function<void()>& endStroke) {
    if (!modal)
        return;
    modal = [endStroke, inner = std::move(modal)](A... args) -> R {
        endStroke();
        return inner(std::forward<A>(args)...);
    };
}
} // namespace

void TMapEditorForm::SetDialogs(TDialogs dialogs) {
    Dialogs = std::move(dialogs);
    EndStrokeBeforeModals();
    RememberFolders();
}

void TMapEditorForm::EndStrokeBeforeModals() {
    const std::function<void()> end = [this] { EndStroke(); };
    EndStrokeFirst(Dialogs.OpenFile, end);
    EndStrokeFirst(Dialogs.SaveFile, end);
    EndStrokeFirst(Dialogs.Warning, end);
    EndStrokeFirst(Dialogs.Error, end);
    EndStrokeFirst(Dialogs.Question, end);
    EndStrokeFirst(Dialogs.AskToSave, end);
    EndStrokeFirst(Dialogs.AskOverwrite, end);
    EndStrokeFirst(Dialogs.AskRecovery, end);
    EndStrokeFirst(Dialogs.AskReload, end);
    EndStrokeFirst(Dialogs.RunModal, end);
}

TMapEditorForm::~TMapEditorForm() {
    // The history goes with the document, after the window's own members:
    // what it says as it is cleared is for nobody.
    QObject::disconnect(&Doc->History.Stack, nullptr, this, nullptr);
    // The focus moves while the controls go; nothing is watched any more.
    QObject::disconnect(qApp, nullptr, this, nullptr);
    KeepHistoryShortcuts(nullptr);
}

void TMapEditorForm::BuildWindow() {
    UpdateTitle();
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    BuildMenu();
    GridItem = MenuItem(QStringLiteral("Grid1"));
    DimItem = MenuItem(QStringLiteral("DimMargin1"));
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
        Edition.AddMapFinder(*Ui.MapSelectCombo, *Ui.MapSelectPanel, Pages());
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
        EncounterPage = Edition.MakeEncounterPage(Pages(), Ui.TabSheet3);
    if (Edition.HasHeadersTab)
        BuildHeadersTab();
    Ui.PageControl1->setCurrentIndex(0);
    // What the pointer said on one page is no news on another.
    connect(Ui.PageControl1, &QTabWidget::currentChanged, this,
            [this] { SetStatus(0, QString()); });
    setCentralWidget(central);
    BuildTools();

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
    UpdateCommands(); // nothing that needs a map, before one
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
    const QMargins frame = ExpectedFrameMargins(*this);
    PlaceWindow(QRect(Edition.Place + QPoint(frame.left(), frame.top()), designed));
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
        Ui.MapToolBar = new TMapToolBar([this](TToolKind tool) { ChooseTool(tool); }, Ui.TabSheet1);
        page->addWidget(Ui.MapToolBar);
        // The tool keys belong to the map page: the map, its palette, its bar.
        Ui.TabSheet1->addActions(Ui.MapToolBar->ToolActions());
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

// The tool manager takes the canvas's pointer; the window shows what it
// reports. With the editing tools: Escape, the clipboard, and the commands
// that follow the page shown.
void TMapEditorForm::BuildTools() {
    ToolSet = std::make_unique<TToolManager>(
        *Doc, EditView(), *Ui.MapBox, Edition,
        TToolReports{.PointerText = [this](const QString& text) { SetStatus(0, text); },
                     .ToolText = [this](const QString& text) { SetStatus(1, text); },
                     .BlockChosen = [this](int, bool picked) { ShowSelectedBlock(picked); },
                     .OpenMap = [this](int map) { OpenConnectedMap(map); },
                     .Beep = [this] { Dialogs.Beep(); },
                     .StateChanged = [this] { UpdateCommands(); }});
    if (!Ui.MapToolBar)
        return;
    CancelAction = new QAction(this);
    CancelAction->setObjectName(QStringLiteral("CancelPaste"));
    CancelAction->setShortcut(Qt::Key_Escape);
    CancelAction->setShortcutContext(Qt::WindowShortcut);
    CancelAction->setEnabled(false);
    addAction(CancelAction);
    connect(CancelAction, &QAction::triggered, this, [this] {
        ToolSet->Cancel();
        UpdateCommands();
    });
    Clipboard = new TBlockClipboard([this] { UpdateCommands(); }, this);
    connect(Ui.PageControl1, &QTabWidget::currentChanged, this, [this] { UpdateCommands(); });
}

void TMapEditorForm::BuildEventsTab() {
    Ui.TabSheet2 = new QWidget;
    Ui.TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    Ui.PageControl1->addTab(Ui.TabSheet2, QStringLiteral("Events"));
    if (Edition.MakeEventsPage) {
        EventsPage = Edition.MakeEventsPage(Pages(), Ui.TabSheet2);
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
    // Map Properties... from the page, whenever the menu's item would run.
    if (QAction* item = MenuItem(QStringLiteral("MapProperties1"))) {
        QPushButton* button = HeadersPage->PropertiesButton;
        connect(button, &QPushButton::clicked, item, &QAction::trigger);
        connect(item, &QAction::changed, button,
                [button, item] { button->setEnabled(item->isEnabled()); });
    }
}

// The map's object data is read once for both pages, at every load and
// whenever an undo or redo moved its events.
void TMapEditorForm::ShowMapPages() {
    if ((!EventsPage && !HeadersPage) || !Doc->HasMap() || Doc->ReadOnlyMap)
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
    case TCommand::ResizeMap:
        return &TMapEditorForm::ReconstructMap1Click;
    case TCommand::SaveTilesetPicture:
        return &TMapEditorForm::SaveTilesetPic1Click;
    case TCommand::Undo:
        return &TMapEditorForm::Undo1Click;
    case TCommand::Redo:
        return &TMapEditorForm::Redo1Click;
    case TCommand::Reload:
        return &TMapEditorForm::Reload1Click;
    case TCommand::SaveRomAs:
        return &TMapEditorForm::SaveRomAs1Click;
    case TCommand::LoadMapFile:
        return &TMapEditorForm::LoadMap1Click;
    case TCommand::SaveMapFile:
        return &TMapEditorForm::SaveMap1Click;
    case TCommand::SaveMapPicture:
        return &TMapEditorForm::SaveMapPic1Click;
    case TCommand::ExportTiles:
        return &TMapEditorForm::ExportTiles1Click;
    case TCommand::ImportTiles:
        return &TMapEditorForm::ImportTiles1Click;
    case TCommand::SaveRegionPicture:
        return &TMapEditorForm::SaveRegionPic1Click;
    case TCommand::Cut:
        return &TMapEditorForm::Cut1Click;
    case TCommand::Copy:
        return &TMapEditorForm::Copy1Click;
    case TCommand::MapProperties:
        return &TMapEditorForm::MapProperties1Click;
    case TCommand::TryMap:
        return &TMapEditorForm::TryMap1Click;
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
    case TCommand::ReconstructEvents:
        return &TMapEditorForm::ReBuildEvents1Click;
    }
    return nullptr;
}

// Every menu and item is reached by Alt and a letter, as Qt marks it; the
// captions show as designed. The letters of each menu differ.
void TMapEditorForm::BuildMenu() {
    QHash<QString, QMenu*> menus;
    QHash<const QMenu*, QString> taken; // the letters each menu's items use
    QString barTaken;
    QMenu* paletteMenu = nullptr;
    for (const TMenuItemSpec& spec : Edition.Menu) {
        QMenu* menu = nullptr;
        if (*spec.Menu == 0) {
            menu = paletteMenu;
        } else {
            const QString title = QString::fromUtf8(spec.Menu);
            menu = menus.value(title);
            if (!menu)
                menus.insert(title, menu = menuBar()->addMenu(WithMnemonic(title, barTaken)));
        }
        if (!spec.Caption) {
            menu->addSeparator();
            continue;
        }
        const QString name = QString::fromLatin1(spec.Name);
        const QString caption =
            WithMnemonic(QString::fromUtf8(spec.Caption), taken[menu], spec.Mnemonic);
        QAction* item = nullptr;
        if (name == QLatin1String("Palette1")) {
            paletteMenu = menu->addMenu(caption);
            item = paletteMenu->menuAction();
        } else if (name == QLatin1String("OpenRecent1")) {
            QMenu* recent = menu->addMenu(caption);
            Files->SetRecentMenu(recent); // filled from the settings
            item = recent->menuAction();
        } else {
            item = menu->addAction(caption);
        }
        item->setProperty(MenuCaptionProperty, caption); // Undo and Redo add to it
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
