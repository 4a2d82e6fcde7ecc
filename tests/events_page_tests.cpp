// The Events page on the real window: the map drawn as on the Map tab with
// its warps, signs and objects over it, what pointing at each says, warps
// followed by a double-click, and events dragged into the image as undoable
// edits.

#include "data/EventJson.h"
#include "data/EventLists.h"
#include "fixtures/Bytes.h"
#include "fixtures/MapFixtures.h"
#include "fixtures/ScreenShown.h"
#include "fixtures/StructureFixtures.h"
#include "testkit/FormFixture.h"
#include "ui/EventPanel.h"
#include "ui/EventsPage.h"
#include "ui/HeadersPage.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using TTiles = std::array<TRomBuilder::TTileRows, 4>;

// Tile t's pixel (x, y) of sprite s has colour index (x + 2y + t + s) % 4.
uint8_t SpriteIndex(int sprite, int x, int y) {
    const int t = 2 * (y / 8) + x / 8;
    return uint8_t((x % 8 + 2 * (y % 8) + t + sprite) % 4);
}

TTiles SpriteTiles(int sprite) {
    TTiles tiles{};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            tiles[size_t(2 * (y / 8) + x / 8)][size_t(y % 8)][size_t(x % 8)] =
                SpriteIndex(sprite, x, y);
    return tiles;
}

constexpr uint16_t ObjectPtr = 0x4600;
constexpr int32_t ObjectData = 0x18600; // bank 6
constexpr uint8_t UnreadableSprite = 0x50;

// StandardRom's map 0 (10 x 9 blocks: 20 x 18 steps) with one event of each
// kind: two warps (to map 1, and to the map the player came from), two signs
// (the second beneath the person), a person, a trainer and an item with
// sprites of their own, and an object whose sprite the table does not hold.
TRomBuilder EventsRom() {
    TRomBuilder rom = StandardRom();
    TRomBuilder::TMapSpec map0;
    map0.Width = 10, map0.Height = 9, map0.DataPtr = 0x4100, map0.ObjectPtr = ObjectPtr;
    std::vector<uint8_t> blocks;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 10; ++x)
            blocks.push_back(uint8_t((x + y) % 128));
    rom.AddMap(0, 6, 0x4000, map0, blocks, 5);
    for (int sprite : {3, 4, 5})
        rom.PutSprite(sprite, 5, uint16_t(0x4000 + 0x100 * sprite), 0xC0, SpriteTiles(sprite));
    TRomBuilder::TObjectData events;
    events.Border = 5;
    events.Warps = {{.Y = 2, .X = 3, .DestWarp = 1, .DestMap = 1},
                    {.Y = 5, .X = 1, .DestWarp = 1, .DestMap = 255}};
    events.Signs = {{.Y = 7, .X = 8, .Text = 6}, {.Y = 4, .X = 10, .Text = 7}};
    events.Objects = {
        {.Sprite = 3, .StoredY = 8, .StoredX = 14, .Movement = 0xFE, .Text = 1, .Extra = {}},
        {.Sprite = 4,
         .StoredY = 16,
         .StoredX = 6,
         .Movement = 0xFF,
         .Text = 0x42,
         .Extra = {201, 2}},
        {.Sprite = 5,
         .StoredY = 19,
         .StoredX = 20,
         .Movement = 0xFF,
         .Text = 0x83,
         .Extra = {0x10}},
        {.Sprite = UnreadableSprite,
         .StoredY = 10,
         .StoredX = 22,
         .Movement = 0x12,
         .Text = 4,
         .Extra = {}},
    };
    rom.PutObjectData(6, ObjectPtr, events);
    return rom;
}

// The file offsets of the position bytes, from the layout above: border,
// warp count, warps of 4, sign count, signs of 3, object count, objects of
// 6 + their extra bytes (the position after the sprite).
constexpr int32_t WarpAt(int i) { return ObjectData + 2 + 4 * i; }
constexpr int32_t SignAt(int i) { return ObjectData + 2 + 4 * 2 + 1 + 3 * i; }
constexpr int32_t ObjectsAt = SignAt(2) + 1;
constexpr int32_t ObjectAt(int i) {
    constexpr int32_t sizes[] = {6, 8, 7, 6};
    int32_t at = ObjectsAt;
    for (int k = 0; k < i; ++k)
        at += sizes[k];
    return at + 1;
}

struct TEvent {
    TEventRef Ref;
    QPoint Step;
    int Sprite; // 0: drawn with an icon
};

const TEvent Drawn[] = {
    {{TEventKind::Warp, 0}, {3, 2}, 0},     {{TEventKind::Warp, 1}, {1, 5}, 0},
    {{TEventKind::Sign, 0}, {8, 7}, 0},     {{TEventKind::Sign, 1}, {10, 4}, 0},
    {{TEventKind::Object, 0}, {10, 4}, 3},  {{TEventKind::Object, 1}, {2, 12}, 4},
    {{TEventKind::Object, 2}, {16, 15}, 5}, {{TEventKind::Object, 3}, {18, 6}, 0},
};

struct EventsPage : ::testing::Test {
    TFormFixture f{Full()};
    TMapEditorForm& form = *f.Form;
    TEventsPage* page = nullptr;
    QWidget* box = nullptr;

    void SetUp() override { OpenOnEventsPage(EventsRom()); }
    // The window on the rom's map 0, its Events tab shown.
    void OpenOnEventsPage(const TRomBuilder& rom) {
        form.resize(983, 700);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        f.Open(rom);
        ASSERT_TRUE(f.Script->Messages().isEmpty())
            << f.Script->Messages().join('\n').toStdString();
        page = dynamic_cast<TEventsPage*>(form.Events());
        ASSERT_NE(page, nullptr);
        form.Controls().PageControl1->setCurrentWidget(form.Controls().TabSheet2);
        QApplication::processEvents();
        box = form.Controls().TabSheet2->findChild<QWidget*>("EventBox");
        ASSERT_EQ(box, page->EventBox);
    }

    QPoint At(QPoint step) const { return StepRect(step, page->Zoom()).center(); }
    void Move(QPoint step, Qt::MouseButtons held = Qt::NoButton) {
        QMouseEvent move(QEvent::MouseMove, QPointF(At(step)), box->mapToGlobal(QPointF(At(step))),
                         Qt::NoButton, held, Qt::NoModifier);
        QApplication::sendEvent(box, &move);
    }
    void Drag(QPoint from, const std::vector<QPoint>& path) {
        Move(from);
        QTest::mousePress(box, Qt::LeftButton, {}, At(from));
        for (QPoint step : path)
            Move(step, Qt::LeftButton);
        QTest::mouseRelease(box, Qt::LeftButton, {}, At(path.back()));
    }
    std::vector<uint8_t> Image() const { return form.Document().Rom->Data(); }
    QImage Shown() const { return box->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // The picture an event must show, made here from the sprite's colour
    // indexes and the map's palette, or the icon of its kind.
    QImage PictureOf(const TEvent& e) const {
        if (e.Sprite == 0)
            return e.Ref.Kind == TEventKind::Warp   ? WarpIcon()
                   : e.Ref.Kind == TEventKind::Sign ? SignIcon()
                                                    : UnreadableObjectIcon();
        QImage picture(16, 16, QImage::Format_ARGB32);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const uint8_t index = SpriteIndex(e.Sprite, x, y);
                picture.setPixel(x, y,
                                 index == 0 ? qRgba(0, 0, 0, 0)
                                            : PixelFromColor(form.Document().TilePalette4[index]));
            }
        return picture;
    }

    // The map as the renderer draws it at the zoom, and every event's
    // picture over it in list order, each pixel a zoom x zoom square.
    QImage Expected(int zoom) const {
        TMapRenderOptions options = form.RenderOptions();
        options.Zoom = zoom;
        QImage canvas(CanvasSize(form.Document().MapHeader, zoom), QImage::Format_RGB32);
        canvas.fill(Qt::magenta);
        QPainter painter(&canvas);
        DrawMap(form.Document(), painter, canvas.rect(), options);
        for (const TEvent& e : Drawn) {
            const QImage picture = PictureOf(e);
            const QPoint corner = StepRect(e.Step, zoom).topLeft();
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    if (qAlpha(picture.pixel(x, y)) == 255)
                        painter.fillRect(corner.x() + zoom * x, corner.y() + zoom * y, zoom, zoom,
                                         QColor::fromRgb(picture.pixel(x, y)));
        }
        return canvas;
    }
};

// The icons are pictures of their own, kept by the page's designed images.
TEST_F(EventsPage, IconsAreDistinctPicturesKeptByTheDesignedImages) {
    const struct {
        const char* Label;
        QImage Icon;
    } icons[] = {{"WarpImage", WarpIcon()},
                 {"SignpostImage", SignIcon()},
                 {"PeopleImage", UnreadableObjectIcon()}};
    for (const auto& i : icons) {
        SCOPED_TRACE(i.Label);
        ASSERT_EQ(i.Icon.size(), QSize(16, 16));
        int opaque = 0, transparent = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                (qAlpha(i.Icon.pixel(x, y)) == 255 ? opaque : transparent) += 1;
        EXPECT_GT(opaque, 100);
        EXPECT_GT(transparent, 10); // the map shows around the shape
        const auto* label = form.Controls().TabSheet2->findChild<QLabel*>(i.Label);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->pixmap().toImage().convertToFormat(QImage::Format_ARGB32), i.Icon);
    }
    EXPECT_NE(WarpIcon(), SignIcon());
    EXPECT_NE(SignIcon(), UnreadableObjectIcon());
    EXPECT_NE(WarpIcon(), UnreadableObjectIcon());
    EXPECT_NE(form.Controls().TabSheet2->findChild<QLabel*>("TriggerImage"), nullptr);
}

// Every pixel of the canvas: the map with its margin, and each event at its
// step (the person drawn over the sign on its step), at 1 x without and 2 x
// and 3 x with the gridlines.
TEST_F(EventsPage, DrawsTheMapAndEveryEventPixelExact) {
    const struct {
        int Zoom;
        bool Gridlines;
    } cases[] = {{1, false}, {2, true}, {3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Zoom);
        if (form.GridlinesOn() != c.Gridlines)
            form.MenuItem("Grid1")->trigger();
        page->SetZoom(c.Zoom);
        EXPECT_EQ(box->size(), CanvasSize(form.Document().MapHeader, c.Zoom));
        const QImage shown = Shown();
        const QImage expected = Expected(c.Zoom);
        ASSERT_EQ(shown.size(), expected.size());
        int wrong = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                wrong += shown.pixel(x, y) != expected.pixel(x, y);
        EXPECT_EQ(wrong, 0);
    }
    // Each event shows: the canvas differs from the map alone at every one.
    page->SetZoom(1);
    TMapRenderOptions options = form.RenderOptions();
    const QImage map = RenderCanvas(form.Document(), options);
    const QImage shown = Shown();
    for (const TEvent& e : Drawn) {
        const QRect r = StepRect(e.Step, 1);
        EXPECT_NE(shown.copy(r), map.copy(r)) << e.Step.x() << "," << e.Step.y();
    }
}

TEST_F(EventsPage, PointingDescribesTheEventOnTopWithItsStep) {
    const struct {
        QPoint Step;
        const char* Text;
    } cases[] = {
        {{3, 2}, "Warp 0 \u2192 Viridian City, warp 1"},
        {{1, 5}, "Warp 1 \u2192 the map the player came from, warp 1"},
        {{8, 7}, "Sign 1, text 6"},
        {{10, 4}, "Object 1: sprite 3, walks, text 1"}, // over sign 2
        {{2, 12}, "Object 2: trainer class 201 #2"},
        {{16, 15}, "Object 3: item $10"},
        {{18, 6}, "Object 4: sprite 80, $12, text 4"},
        {{4, 2}, "Step X: 4 Y: 2"},
        {{-1, -3}, "Step X: -1 Y: -3"},
    };
    for (int zoom : {1, 2}) {
        page->SetZoom(zoom);
        for (const auto& c : cases) {
            Move(c.Step);
            // An event's text ends in its step.
            const QString text = QString::fromUtf8(c.Text);
            EXPECT_EQ(form.StatusText(0),
                      text.startsWith("Step")
                          ? text
                          : text +
                                QStringLiteral(" (X: %1, Y: %2)").arg(c.Step.x()).arg(c.Step.y()))
                << "zoom " << zoom << " at " << c.Step.x() << "," << c.Step.y();
        }
    }
    // The longest warp text fits the panel.
    QLabel* panel = form.Controls().StatusPanels[0];
    panel->setText("Warp 255 \u2192 Underground Tunnel Entrance (Route 6) (Copy), warp 255");
    EXPECT_LE(panel->sizeHint().width(), panel->width());
}

TEST_F(EventsPage, DoubleClickOnAWarpOpensItsMap) {
    // The map the player came from is no map to open: it says so.
    QTest::mouseDClick(box, Qt::LeftButton, {}, At({1, 5}));
    EXPECT_EQ(form.Document().ShownMap, 0);
    EXPECT_EQ(form.StatusText(0), "Warp 1 leads back to the map the player came from: there is "
                                  "no one map to open.");
    // A double-click on anything else opens nothing.
    QTest::mouseDClick(box, Qt::LeftButton, {}, At({8, 7}));
    QTest::mouseDClick(box, Qt::LeftButton, {}, At({10, 4}));
    EXPECT_EQ(form.Document().ShownMap, 0);
    EXPECT_TRUE(f.Script->Questions.isEmpty());

    // With a painted cell, the map change asks first; Cancel stays.
    form.Controls().PageControl1->setCurrentWidget(form.Controls().TabSheet1);
    form.SelectBlock(50);
    QTest::mouseClick(form.Controls().MapBox, Qt::LeftButton, {}, QPoint(100, 100));
    ASSERT_TRUE(form.Document().MapDirty());
    form.Controls().PageControl1->setCurrentWidget(form.Controls().TabSheet2);
    f.Script->Answers = {TAnswer::Cancel};
    QTest::mouseDClick(box, Qt::LeftButton, {}, At({3, 2}));
    EXPECT_EQ(f.Script->Questions, QStringList{"Save changes?"});
    EXPECT_EQ(form.Document().ShownMap, 0);
    f.Script->Answers = {TAnswer::No};
    QTest::mouseDClick(box, Qt::LeftButton, {}, At({3, 2}));
    EXPECT_EQ(form.Document().ShownMap, 1);
    EXPECT_EQ(form.Controls().MapSelectCombo->currentIndex(), 1);
    // The page shows map 1 now: its object data is its border block alone.
    EXPECT_EQ(page->Events().MapIndex, 1);
    EXPECT_TRUE(page->Events().Warps.empty());
    EXPECT_EQ(box->size(), CanvasSize(form.Document().MapHeader));
}

// A drag writes the event's two position bytes and nothing else, clamped to
// the map's steps; Undo gives the image back.
TEST_F(EventsPage, DragWritesExactlyTheTwoPositionBytes) {
    const std::vector<uint8_t> original = Image();
    const struct {
        QPoint From;
        std::vector<QPoint> Path;
        int32_t Offset;
        std::array<uint8_t, 2> Bytes; // y, x as stored
        TEventRef Ref;
    } cases[] = {
        {{3, 2}, {{4, 2}, {6, 5}}, WarpAt(0), {5, 6}, {TEventKind::Warp, 0}},
        {{8, 7}, {{-5, 9}, {-3, -8}}, SignAt(0), {0, 0}, {TEventKind::Sign, 0}},
        {{10, 4}, {{40, 30}}, ObjectAt(0), {17 + 4, 19 + 4}, {TEventKind::Object, 0}},
        {{16, 15}, {{16, 16}}, ObjectAt(2), {16 + 4, 16 + 4}, {TEventKind::Object, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Offset);
        Drag(c.From, c.Path);
        std::vector<uint8_t> expected = original;
        expected[size_t(c.Offset)] = c.Bytes[0];
        expected[size_t(c.Offset) + 1] = c.Bytes[1];
        EXPECT_TRUE(Image() == expected);
        EXPECT_TRUE(form.isWindowModified());
        EXPECT_EQ(ShownCaption(form.MenuItem("Undo1")->text()), "Undo Event Move");
        // The page shows the event where the image has it now.
        const int bias = c.Ref.Kind == TEventKind::Object ? 4 : 0;
        const QPoint now(c.Bytes[1] - bias, c.Bytes[0] - bias);
        EXPECT_EQ(page->ShownStep(c.Ref), now);
        EXPECT_EQ(page->EventAt(At(now)), c.Ref);
        form.MenuItem("Undo1")->trigger();
        EXPECT_TRUE(Image() == original);
        EXPECT_EQ(page->ShownStep(c.Ref), c.From);
        EXPECT_FALSE(form.isWindowModified());
        EXPECT_FALSE(form.MenuItem("Undo1")->isEnabled());
    }
}

TEST_F(EventsPage, ClicksAndMovesWithinTheStepWriteNothing) {
    const std::vector<uint8_t> original = Image();
    QTest::mouseClick(box, Qt::LeftButton, {}, At({3, 2}));
    Drag({3, 2}, {{3, 2}});
    // Back to where it started before the release.
    Drag({8, 7}, {{9, 7}, {12, 10}, {8, 7}});
    // Pressed beside every event.
    Drag({5, 5}, {{6, 6}});
    EXPECT_TRUE(Image() == original);
    EXPECT_FALSE(form.MenuItem("Undo1")->isEnabled());
    EXPECT_FALSE(form.isWindowModified());
}

// Selecting, dragging and undoing leave nothing on the screen that a repaint
// of the window would change; CTest runs this at device pixel ratios 1.25,
// 1.5 and 2 as well.
TEST_F(EventsPage, NothingStaleAfterSelectingDraggingAndUndoing) {
    for (const QPoint step : {QPoint(8, 7), QPoint(3, 2), QPoint(10, 4)}) {
        QTest::mouseClick(box, Qt::LeftButton, {}, At(step));
        EXPECT_EQ(StaleArea(form), QRect()) << "after selecting " << step.x() << "," << step.y();
    }
    Move({2, 12});
    QTest::mousePress(box, Qt::LeftButton, {}, At({2, 12}));
    for (const QPoint step : {QPoint(3, 12), QPoint(4, 13), QPoint(5, 13)}) {
        Move(step, Qt::LeftButton);
        EXPECT_EQ(StaleArea(form), QRect()) << "while dragging to " << step.x() << "," << step.y();
    }
    QTest::mouseRelease(box, Qt::LeftButton, {}, At({5, 13}));
    EXPECT_EQ(StaleArea(form), QRect()) << "after the drag";
    form.MenuItem("Undo1")->trigger();
    EXPECT_EQ(StaleArea(form), QRect()) << "after its undo";
}

// Undo and redo of a move made on another map show that map first.
TEST_F(EventsPage, UndoOfAnotherMapsMoveShowsThatMap) {
    const std::vector<uint8_t> original = Image();
    Drag({2, 12}, {{5, 13}});
    const std::vector<uint8_t> moved = Image();
    ASSERT_EQ(moved[size_t(ObjectAt(1))], 13 + 4);
    form.ChooseMap(1);
    ASSERT_EQ(form.Document().ShownMap, 1);
    form.MenuItem("Undo1")->trigger();
    EXPECT_EQ(form.Document().ShownMap, 0);
    EXPECT_EQ(form.Controls().MapSelectCombo->currentIndex(), 0);
    EXPECT_TRUE(Image() == original);
    EXPECT_EQ(page->ShownStep({TEventKind::Object, 1}), QPoint(2, 12));
    form.ChooseMap(1);
    form.MenuItem("Redo1")->trigger();
    EXPECT_EQ(form.Document().ShownMap, 0);
    EXPECT_TRUE(Image() == moved);
    EXPECT_EQ(page->ShownStep({TEventKind::Object, 1}), QPoint(5, 13));
    // The move is in the file with the next save.
    form.MenuItem("SaveRom1")->trigger();
    EXPECT_TRUE(f.FileBytes() == WithGlobalChecksum(moved));
}

// The page follows every load and is emptied by the Open of another file.
TEST_F(EventsPage, FollowsLoadsAndIsEmptiedByOpen) {
    EXPECT_EQ(page->Events().Warps.size(), 2u);
    EXPECT_EQ(page->Events().Objects.size(), 4u);
    EXPECT_TRUE(page->EventScrollBox->isVisible());
    // A file whose first map is refused shows no events.
    TRomBuilder refused = StandardRom();
    TRomBuilder::TMapSpec empty;
    empty.Height = 0, empty.Width = 0;
    refused.PutMapHeader(6, 0x4000, empty);
    f.Open(refused);
    ASSERT_EQ(f.Script->Warnings.size(), 1);
    EXPECT_TRUE(page->Events().Warps.empty());
    EXPECT_TRUE(page->Events().Objects.empty());
    EXPECT_FALSE(page->EventScrollBox->isVisible());
    form.ChooseMap(1);
    EXPECT_EQ(page->Events().MapIndex, 1);
    EXPECT_TRUE(page->EventScrollBox->isVisible());
}

// The beta's Events tab shows nothing, and it has no Headers tab.
// The scroll bars move the way the view moves and are sized for the map:
// at the top the handle is at the top, a wheel down moves the map up and
// the handle down, and the handle stands for the part of the map in view.
TEST_F(EventsPage, ScrollBarsFollowTheView) {
    // Zoomed on the Map tab, while the page is hidden and its view has no
    // size yet: 16 x 15 cells of 96 pixels, larger than the view both ways.
    form.Controls().PageControl1->setCurrentWidget(form.Controls().TabSheet1);
    form.SetZoom(3);
    form.Controls().PageControl1->setCurrentWidget(form.Controls().TabSheet2);
    QApplication::processEvents();
    QScrollArea* view = page->EventScrollBox;
    const QSize canvas = box->size();
    ASSERT_EQ(canvas, CanvasSize(form.Document().MapHeader, 3));
    const QSize port = view->viewport()->size();
    ASSERT_LT(port.width(), canvas.width());
    ASSERT_LT(port.height(), canvas.height());
    for (Qt::Orientation o : {Qt::Vertical, Qt::Horizontal}) {
        SCOPED_TRACE(o == Qt::Vertical ? "vertical" : "horizontal");
        QScrollBar* bar =
            o == Qt::Vertical ? view->verticalScrollBar() : view->horizontalScrollBar();
        const auto along = [o](QPoint p) { return o == Qt::Vertical ? p.y() : p.x(); };
        const auto length = [o](QSize s) { return o == Qt::Vertical ? s.height() : s.width(); };
        EXPECT_FALSE(bar->invertedAppearance());
        bar->setValue(0); // the zoom kept the middle in place
        EXPECT_EQ(bar->minimum(), 0);
        EXPECT_EQ(bar->maximum(), length(canvas) - length(port));
        EXPECT_EQ(bar->pageStep(), length(port));
        ASSERT_EQ(bar->value(), 0);
        EXPECT_EQ(along(box->pos()), 0);

        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = o;
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.pageStep = bar->pageStep();
        option.singleStep = bar->singleStep();
        const auto handle = [&] {
            option.sliderPosition = option.sliderValue = bar->value();
            return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                QStyle::SC_ScrollBarSlider, bar);
        };
        const QRect groove = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                          QStyle::SC_ScrollBarGroove, bar);
        const QRect top = handle();
        EXPECT_EQ(along(top.topLeft()), along(groove.topLeft()));
        // The handle's share of the groove is the view's share of the map.
        EXPECT_NEAR(double(length(top.size())) / length(groove.size()),
                    double(length(port)) / length(canvas), 0.05);

        // A notch of the wheel (a sideways one for the horizontal bar) scrolls
        // towards the map's bottom or right: the map moves up or left, the
        // handle down or right.
        // The canvas leaves a plain wheel to the view beneath it, as Qt
        // hands on what a widget ignores.
        const QPoint middle = view->viewport()->rect().center();
        const auto notch = [&](QWidget* to) {
            const QPointF at = to->mapFrom(view->viewport(), middle);
            QWheelEvent wheel(at, to->mapToGlobal(at), QPoint(),
                              o == Qt::Vertical ? QPoint(0, -120) : QPoint(-120, 0), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(to, &wheel);
            return wheel.isAccepted();
        };
        EXPECT_FALSE(notch(box));
        EXPECT_TRUE(notch(view->viewport()));
        EXPECT_GT(bar->value(), 0);
        EXPECT_EQ(along(box->pos()), -bar->value());
        EXPECT_GT(along(handle().topLeft()), along(top.topLeft()));
        bar->setValue(bar->maximum());
        EXPECT_EQ(along(box->pos()) + length(canvas), length(port)); // the map's end in view
        EXPECT_EQ(along(handle().bottomRight()), along(groove.bottomRight()));
        bar->setValue(0);
    }
}

// ---- Selecting and editing ----

// The canvas without the steps in rect, for comparing the rest.
QImage Without(QImage image, const QRect& rect) {
    QPainter(&image).fillRect(rect, Qt::black);
    return image;
}

TEST_F(EventsPage, AClickSelectsTheEventFramedAndThePanelShowsIt) {
    const QImage before = Shown();
    auto* title = page->Panel->findChild<QLabel*>("EventTitle");
    EXPECT_EQ(title->text(), "No event selected");
    const QRect step = StepRect({8, 7}, 1);
    QTest::mouseClick(box, Qt::LeftButton, {}, At({8, 7}));
    EXPECT_EQ(page->Selected(), (TEventRef{TEventKind::Sign, 0}));
    EXPECT_EQ(title->text(), "Sign 1");
    EXPECT_EQ(page->Panel->findChild<QSpinBox*>("SignText")->value(), 6);
    EXPECT_EQ(page->Panel->findChild<QSpinBox*>("EventX")->value(), 8);
    const QImage framed = Shown();
    EXPECT_NE(framed.copy(step), before.copy(step));
    EXPECT_EQ(Without(framed, step), Without(before, step)); // the frame is the step's alone
    // A press beside every event lets go of it.
    QTest::mouseClick(box, Qt::LeftButton, {}, At({5, 5}));
    EXPECT_FALSE(page->Selected());
    EXPECT_EQ(title->text(), "No event selected");
    EXPECT_EQ(Shown(), before);
}

// The panel beside the map does not change its width, and so the map's
// view, from one event to another.
TEST_F(EventsPage, ThePanelKeepsItsWidthWhicheverEventItShows) {
    const int width = page->Panel->width();
    const int view = page->EventScrollBox->width();
    for (const TEvent& e : Drawn) {
        page->Select(e.Ref);
        QApplication::processEvents();
        EXPECT_EQ(page->Panel->width(), width) << int(e.Ref.Kind) << " " << e.Ref.Index;
        EXPECT_EQ(page->EventScrollBox->width(), view);
    }
}

TEST_F(EventsPage, APanelChangeIsOneEditOfItsBytes) {
    const std::vector<uint8_t> original = Image();
    QTest::mouseClick(box, Qt::LeftButton, {}, At({8, 7}));
    QSpinBox* text = page->Panel->findChild<QSpinBox*>("SignText");
    text->setValue(9);
    std::vector<uint8_t> expected = original;
    expected[size_t(SignAt(0) + 2)] = 9;
    EXPECT_TRUE(Image() == expected);
    EXPECT_EQ(ShownCaption(form.MenuItem("Undo1")->text()), "Undo Change Sign");
    EXPECT_EQ(page->Selected(), (TEventRef{TEventKind::Sign, 0}));
    EXPECT_EQ(text->value(), 9);
    // Text 3 is an object's (the map has four): refused, and shown as it is.
    text->setValue(3);
    ASSERT_EQ(f.Script->Warnings.size(), 1);
    EXPECT_TRUE(f.Script->Warnings[0].contains("sign 1's text id 3 would be taken for an object's"))
        << f.Script->Warnings[0].toStdString();
    EXPECT_TRUE(Image() == expected);
    EXPECT_EQ(text->value(), 9);
    form.MenuItem("Undo1")->trigger();
    EXPECT_TRUE(Image() == original);
    EXPECT_EQ(text->value(), 6);
    EXPECT_FALSE(form.isWindowModified());
}

// The offsets where two images differ, "$18602: 03 -> 04" a line, for a
// failure that says which bytes were written; empty when they are alike.
std::string Differences(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want) {
    std::string said;
    if (got.size() != want.size())
        said = "sizes " + std::to_string(got.size()) + " and " + std::to_string(want.size()) + "\n";
    for (size_t i = 0, shown = 0; i < std::min(got.size(), want.size()) && shown < 8; ++i)
        if (got[i] != want[i]) {
            said += QString::asprintf("$%05zX: %02X -> %02X\n", i, want[i], got[i]).toStdString();
            ++shown;
        }
    return said;
}

// Each field of the panel, set on the window: one edit of exactly its bytes,
// named for the kind of event, undone and redone.
TEST_F(EventsPage, EachPanelFieldWritesExactlyItsBytes) {
    const std::vector<uint8_t> original = Image();
    const struct {
        TEventRef Event;
        const char* Field;
        int Value;
        std::vector<std::pair<int32_t, uint8_t>> Bytes;
        const char* Caption;
    } cases[] = {
        {{TEventKind::Warp, 1}, "WarpDestination", 3, {{WarpAt(1) + 2, 3}}, "Change Warp"},
        {{TEventKind::Warp, 0}, "WarpMap", 0, {{WarpAt(0) + 3, 0}}, "Change Warp"},
        {{TEventKind::Sign, 1}, "EventY", 3, {{SignAt(1), 3}}, "Change Sign"},
        {{TEventKind::Sign, 1}, "SignText", 8, {{SignAt(1) + 2, 8}}, "Change Sign"},
        {{TEventKind::Object, 0}, "ObjectSprite", 4, {{ObjectAt(0) - 1, 4}}, "Change Object"},
        {{TEventKind::Object, 0},
         "ObjectMovement",
         0xFF,
         {{ObjectAt(0) + 2, 0xFF}, {ObjectAt(0) + 3, 0xD0}}, // now facing down
         "Change Object"},
        {{TEventKind::Object, 0}, "ObjectText", 3, {{ObjectAt(0) + 4, 3}}, "Change Object"},
        {{TEventKind::Object, 1}, "TrainerClass", 7, {{ObjectAt(1) + 5, 7}}, "Change Object"},
        {{TEventKind::Object, 1}, "TrainerNumber", 3, {{ObjectAt(1) + 6, 3}}, "Change Object"},
        {{TEventKind::Object, 2}, "ObjectItem", 0x20, {{ObjectAt(2) + 5, 0x20}}, "Change Object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Field);
        page->Select(c.Event);
        QWidget* field = page->Panel->findChild<QWidget*>(QLatin1String(c.Field));
        ASSERT_NE(field, nullptr);
        ASSERT_FALSE(field->isHidden());
        if (auto* choice = qobject_cast<QComboBox*>(field)) {
            const int at = choice->findData(c.Value);
            ASSERT_GE(at, 0);
            choice->setCurrentIndex(at);
            emit choice->activated(at);
        } else {
            qobject_cast<QSpinBox*>(field)->setValue(c.Value);
        }
        std::vector<uint8_t> expected = original;
        for (const auto& [at, value] : c.Bytes)
            expected[size_t(at)] = value;
        EXPECT_EQ(Differences(Image(), expected), "");
        EXPECT_EQ(ShownCaption(form.MenuItem("Undo1")->text()),
                  QStringLiteral("Undo ") + QLatin1String(c.Caption));
        EXPECT_EQ(page->Selected(), c.Event);
        form.MenuItem("Undo1")->trigger();
        EXPECT_EQ(Differences(Image(), original), "");
        form.MenuItem("Redo1")->trigger();
        EXPECT_EQ(Differences(Image(), expected), "");
        form.MenuItem("Undo1")->trigger();
    }
    EXPECT_FALSE(form.isWindowModified());
}

// The page's keys are its own while the canvas has the focus: Delete
// removes the event selected, not the map's selected cells.
TEST_F(EventsPage, DeleteAndInsertOnThePage) {
    const std::vector<uint8_t> original = Image();
    QTest::mouseClick(box, Qt::LeftButton, {}, At({8, 7}));
    QTest::keyClick(box, Qt::Key_Delete);
    EXPECT_EQ(page->Events().Signs.size(), 1u);
    EXPECT_EQ(page->Events().Signs[0].X, 10);
    EXPECT_FALSE(page->Selected());
    EXPECT_EQ(ShownCaption(form.MenuItem("Undo1")->text()), "Undo Remove Sign");
    EXPECT_FALSE(form.Document().MapDirty());

    QTest::mouseClick(box, Qt::LeftButton, {}, At({3, 2}));
    QTest::keyClick(box, Qt::Key_Insert); // a warp, as the one selected
    ASSERT_EQ(page->Events().Warps.size(), 3u);
    EXPECT_EQ(page->Selected(), (TEventRef{TEventKind::Warp, 2}));
    const TWarp& added = page->Events().Warps[2];
    EXPECT_EQ(added.DestMap, PreviousMapWarp);
    const QPoint middle = page->ViewMiddle();
    EXPECT_LE((QPoint(added.X, added.Y) - middle).manhattanLength(), 2);
    EXPECT_EQ(ShownCaption(form.MenuItem("Undo1")->text()), "Undo Add Warp");
    form.MenuItem("Undo1")->trigger();
    form.MenuItem("Undo1")->trigger();
    EXPECT_TRUE(Image() == original);
}

// In a damaged file whose other data overlaps the object data, a save may
// write the events' bytes behind the page's back: here the image gains an
// event the page does not show yet. What is added or pasted lands at the end
// of the lists the image holds, and that is what gets selected.
TEST_F(EventsPage, WhatIsAddedIsSelectedWhereTheImageHasIt) {
    const auto writeBehindThePage = [&](void (*change)(TEventLists&)) {
        TEventLists image = ListsOf(page->Events());
        change(image);
        const std::vector<uint8_t> bytes = ObjectDataBytes(5, image, 10);
        std::copy(bytes.begin(), bytes.end(), form.Document().Rom->Data().begin() + ObjectData);
    };
    writeBehindThePage([](TEventLists& l) { l.Warps.push_back(l.Warps[0]); });
    ASSERT_EQ(page->Events().Warps.size(), 2u); // the page still shows two
    page->AddEvent(TEventKind::Warp, {5, 5});
    ASSERT_EQ(page->Events().Warps.size(), 4u);
    EXPECT_EQ(page->Selected(), (TEventRef{TEventKind::Warp, 3}));

    page->Select(TEventRef{TEventKind::Sign, 0});
    page->CopySelected();
    writeBehindThePage([](TEventLists& l) { l.Signs.push_back(l.Signs[1]); });
    ASSERT_EQ(page->Events().Signs.size(), 2u);
    page->Paste();
    ASSERT_EQ(page->Events().Signs.size(), 4u);
    EXPECT_EQ(page->Selected(), (TEventRef{TEventKind::Sign, 3}));
}

TEST_F(EventsPage, TheContextMenuAddsWhereItOpened) {
    QMenu* menu = page->ContextMenuAt(At({5, 5}));
    const auto action = [&](const char* text) {
        for (QAction* a : menu->actions())
            if (a->text() == QLatin1String(text))
                return a;
        ADD_FAILURE() << text;
        return menu->addAction(QString());
    };
    EXPECT_FALSE(action("&Copy")->isEnabled());
    EXPECT_FALSE(action("&Delete")->isEnabled());
    action("Add &Sign Here")->trigger();
    ASSERT_EQ(page->Events().Signs.size(), 3u);
    EXPECT_EQ(SignRecord(page->Events().Signs[2]), (std::array<uint8_t, 3>{5, 5, 7}));
    // Opened on an event, the menu acts on it.
    menu = page->ContextMenuAt(At({3, 2}));
    EXPECT_EQ(page->Selected(), (TEventRef{TEventKind::Warp, 0}));
    EXPECT_TRUE(action("&Delete")->isEnabled());
    action("&Copy")->trigger();
    EXPECT_TRUE(EventsOfText(QGuiApplication::clipboard()->text()).has_value());
}

TEST_F(EventsPage, ReconstructEventsSetsTheNumbersOfEachKind) {
    const std::vector<uint8_t> original = Image();
    QAction* item = form.MenuItem("ReBuildEvents1");
    ASSERT_TRUE(item->isEnabled());
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
    int shown = 0;
    f.Script->OnModal = [&](QDialog& dialog) {
        ++shown;
        EXPECT_EQ(dialog.windowTitle(), "Reconstruct Events");
        auto* warps = dialog.findChild<QSpinBox*>("WarpCount");
        auto* signs = dialog.findChild<QSpinBox*>("SignCount");
        ASSERT_TRUE(warps && signs);
        EXPECT_EQ(warps->value(), 2);
        EXPECT_EQ(warps->maximum(), 32);
        warps->setValue(4);
        signs->setValue(1);
        dialog.accept();
    };
    item->trigger();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(page->Events().Warps.size(), 4u);
    EXPECT_EQ(page->Events().Signs.size(), 1u);
    EXPECT_EQ(page->Events().Objects.size(), 4u);
    EXPECT_EQ(ShownCaption(form.MenuItem("Undo1")->text()), "Undo Reconstruct Events");
    form.MenuItem("Undo1")->trigger();
    EXPECT_TRUE(Image() == original);
    f.Script->OnModal = [](QDialog& dialog) { dialog.reject(); };
    item->trigger();
    EXPECT_TRUE(Image() == original);
    EXPECT_FALSE(form.MenuItem("Undo1")->isEnabled());
}

// EventsRom with a byte in use right after map 0's object data (and the
// arrival entries of its two warps): the data cannot grow where it is.
struct BlockedEventsPage : EventsPage {
    static constexpr int32_t End = ObjectsAt + 1 + 6 + 8 + 7 + 6 + 4 * 2;
    void SetUp() override {
        TRomBuilder rom = EventsRom();
        rom.Bytes[size_t(End)] = 0x11;
        OpenOnEventsPage(rom);
    }
};

// An addition that moves the object data into free space of the bank: the
// header's pointer follows, the Events and Headers pages show the map as it
// now is, and Undo gives back the data where it was, every byte.
TEST_F(BlockedEventsPage, AnAdditionThatMovesTheDataIsShownOnEveryPage) {
    const std::vector<uint8_t> original = Image();
    const QString pointer = form.Headers()->Value(11);
    EXPECT_EQ(pointer, "$4600");
    EXPECT_EQ(form.Headers()->Value(14), "2 warps, 2 signs, 4 objects");
    page->Select(TEventRef{TEventKind::Warp, 0});
    QTest::keyClick(box, Qt::Key_Insert);
    ASSERT_TRUE(f.Script->Messages().isEmpty()) << f.Script->Messages().join('\n').toStdString();
    ASSERT_EQ(page->Events().Warps.size(), 3u);
    EXPECT_EQ(page->Selected(), (TEventRef{TEventKind::Warp, 2}));
    EXPECT_NE(form.Headers()->Value(11), pointer);
    EXPECT_EQ(form.Headers()->Value(14), "3 warps, 2 signs, 4 objects");
    EXPECT_EQ(form.Document().MapHeader.ObjectPtr,
              ReadMapHeader(*form.Document().Rom, form.Document().MapDirectory, 0,
                            form.Document().Addressing)
                  .ObjectPtr);
    EXPECT_NE(form.Document().MapHeader.ObjectPtr, ObjectPtr);
    form.MenuItem("Undo1")->trigger();
    EXPECT_EQ(Differences(Image(), original), "");
    EXPECT_EQ(form.Headers()->Value(11), pointer);
    EXPECT_EQ(page->Events().Warps.size(), 2u);
}

// EventsRom's map 0 with as many events as the game allows: 32 warps, 16
// signs (texts 17 to 32) and 16 people (texts 1 to 16).
TRomBuilder FullEventsRom() {
    TRomBuilder rom = EventsRom();
    TRomBuilder::TObjectData events;
    events.Border = 5;
    for (int i = 0; i < MaxWarps; ++i)
        events.Warps.push_back({.Y = uint8_t(i / 20), .X = uint8_t(i % 20), .DestMap = 1});
    for (int i = 0; i < MaxSigns; ++i)
        events.Signs.push_back({.Y = 4, .X = uint8_t(i), .Text = uint8_t(17 + i)});
    for (int i = 0; i < MaxObjects; ++i)
        events.Objects.push_back({.Sprite = 3,
                                  .StoredY = 8 + 4,
                                  .StoredX = uint8_t(i + 4),
                                  .Movement = 0xFF,
                                  .Range = 0xD0,
                                  .Text = uint8_t(i + 1),
                                  .Extra = {}});
    rom.PutObjectData(6, ObjectPtr, events);
    return rom;
}

struct FullEventsPage : EventsPage {
    void SetUp() override {
        OpenOnEventsPage(FullEventsRom());
        if (HasFatalFailure())
            return;
        ASSERT_EQ(page->Events().Warps.size(), size_t(MaxWarps));
        ASSERT_EQ(page->Events().Signs.size(), size_t(MaxSigns));
        ASSERT_EQ(page->Events().Objects.size(), size_t(MaxObjects));
    }
    QAction* MenuAction(QPoint step, const char* text) {
        for (QAction* a : page->ContextMenuAt(At(step))->actions())
            if (a->text() == QLatin1String(text))
                return a;
        ADD_FAILURE() << text;
        return nullptr;
    }
};

// Every way of adding an event to a full list is refused with the limit,
// and writes nothing.
TEST_F(FullEventsPage, EveryLimitIsRefusedWithItsMessage) {
    const std::vector<uint8_t> original = Image();
    const struct {
        const char* Doing;
        std::function<void()> Do;
        const char* Said;
    } cases[] = {
        {"Insert beside a warp",
         [&] {
             page->Select(TEventRef{TEventKind::Warp, 0});
             QTest::keyClick(box, Qt::Key_Insert);
         },
         "a map holds at most 32 warps, and it would have 33."},
        {"Insert beside a sign",
         [&] {
             page->Select(TEventRef{TEventKind::Sign, 3});
             QTest::keyClick(box, Qt::Key_Insert);
         },
         "a map holds at most 16 signs, and it would have 17."},
        {"Insert beside a person",
         [&] {
             page->Select(TEventRef{TEventKind::Object, 15});
             QTest::keyClick(box, Qt::Key_Insert);
         },
         "a map holds at most 16 objects, and it would have 17."},
        {"a sign added from the context menu",
         [&] {
             if (QAction* add = MenuAction({5, 14}, "Add &Sign Here"))
                 add->trigger();
         },
         "a map holds at most 16 signs, and it would have 17."},
        {"a person added from the context menu",
         [&] {
             if (QAction* add = MenuAction({5, 14}, "Add &Object Here"))
                 add->trigger();
         },
         "a map holds at most 16 objects, and it would have 17."},
        {"a warp copied and pasted",
         [&] {
             page->Select(TEventRef{TEventKind::Warp, 5});
             QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
             QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
         },
         "a map holds at most 32 warps, and it would have 33."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Doing);
        f.Script->Warnings.clear();
        c.Do();
        ASSERT_EQ(f.Script->Warnings.size(), 1);
        EXPECT_TRUE(f.Script->Warnings[0].contains(QLatin1String(c.Said)))
            << f.Script->Warnings[0].toStdString();
        EXPECT_EQ(Differences(Image(), original), "");
        EXPECT_FALSE(form.MenuItem("Undo1")->isEnabled());
    }
    // Reconstruct Events offers no more than the game holds.
    int shown = 0;
    f.Script->OnModal = [&](QDialog& dialog) {
        ++shown;
        const struct {
            const char* Name;
            int Most;
        } counts[] = {
            {"WarpCount", MaxWarps}, {"SignCount", MaxSigns}, {"ObjectCount", MaxObjects}};
        for (const auto& count : counts) {
            auto* spin = dialog.findChild<QSpinBox*>(QLatin1String(count.Name));
            ASSERT_NE(spin, nullptr) << count.Name;
            EXPECT_EQ(spin->maximum(), count.Most) << count.Name;
            EXPECT_EQ(spin->value(), count.Most) << count.Name;
            spin->setValue(count.Most + 1);
            EXPECT_EQ(spin->value(), count.Most) << count.Name;
        }
        dialog.accept();
    };
    form.MenuItem("ReBuildEvents1")->trigger();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Differences(Image(), original), "");
}

// The demo's town: Route 21's warp names the boathouse door by number, and
// the gardener is on the toggleable-people list.
struct DemoEventsPage : EventsPage {
    void SetUp() override {
        form.resize(983, 700);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        f.Open(BuiltDemo());
        page = dynamic_cast<TEventsPage*>(form.Events());
        ASSERT_NE(page, nullptr);
        form.Controls().PageControl1->setCurrentWidget(form.Controls().TabSheet2);
        QApplication::processEvents();
        box = page->EventBox;
    }
};

TEST_F(DemoEventsPage, RemovingWhatOthersNameByNumberAsksFirst) {
    const std::vector<uint8_t> original = Image();
    const struct {
        QPoint Step;
        const char* Asked;
        const char* Named;
    } cases[] = {
        {{17, 7},
         "Removing warp 1 leaves these naming warps or objects of Pallet Town",
         "warp 0 of Route 21, to warp 1"},
        {{17, 3}, "Removing object 2 leaves", "object 2 (entry 0 of the toggleable-people list)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Named);
        f.Script->LeaveQuestions.clear();
        QTest::mouseClick(box, Qt::LeftButton, {}, At(c.Step));
        QTest::keyClick(box, Qt::Key_Delete); // Cancel
        ASSERT_EQ(f.Script->LeaveQuestions.size(), 1);
        EXPECT_TRUE(f.Script->LeaveQuestions[0].contains(c.Asked))
            << f.Script->LeaveQuestions[0].toStdString();
        EXPECT_TRUE(f.Script->LeaveQuestions[0].contains(c.Named));
        EXPECT_TRUE(Image() == original);
        EXPECT_TRUE(page->Selected());
        f.Script->LeaveAnswers = {true}; // Remove and leave them
        QTest::keyClick(box, Qt::Key_Delete);
        EXPECT_FALSE(Image() == original);
        EXPECT_FALSE(page->Selected());
        form.MenuItem("Undo1")->trigger();
        EXPECT_TRUE(Image() == original);
    }
}

TEST_F(DemoEventsPage, CopyAndPasteBetweenMapsKeepsAWarpsDestination) {
    QTest::mouseClick(box, Qt::LeftButton, {}, At({17, 7})); // the boathouse door
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    const std::optional<TEventLists> copied = EventsOfText(QGuiApplication::clipboard()->text());
    ASSERT_TRUE(copied);
    ASSERT_EQ(copied->Warps.size(), 1u);
    form.ChooseMap(12);
    ASSERT_EQ(page->Events().MapIndex, 12);
    ASSERT_TRUE(page->Events().Warps.empty());
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(page->Events().Warps.size(), 1u);
    EXPECT_EQ(WarpRecord(page->Events().Warps[0]), WarpRecord(copied->Warps[0]));
    EXPECT_EQ(page->Selected(), (TEventRef{TEventKind::Warp, 0}));
    EXPECT_EQ(form.StatusText(0), "Pasted 1 event.");
    EXPECT_EQ(ShownCaption(form.MenuItem("Undo1")->text()), "Undo Paste Events");
    // Pasted again on the town, beside the door copied.
    form.ChooseMap(0);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(page->Events().Warps.size(), 3u);
    const TWarp& copy = page->Events().Warps[2];
    EXPECT_EQ((QPoint(copy.X, copy.Y) - QPoint(17, 7)).manhattanLength(), 1);
    EXPECT_EQ(copy.DestMap, 32);
}

// The town has two people (texts 1 and 2) and a sign showing text 3: every
// edit that would make one of them read another's text is refused, saying
// why, and the panel shows the value the event still has.
TEST_F(DemoEventsPage, TheTextIdRuleIsKeptOrTheEditRefused) {
    const std::vector<uint8_t> original = Image();
    const auto field = [&](const char* name) {
        return page->Panel->findChild<QSpinBox*>(QLatin1String(name));
    };
    const auto reconstruct = [&](int objects) {
        f.Script->OnModal = [objects](QDialog& dialog) {
            dialog.findChild<QSpinBox*>("ObjectCount")->setValue(objects);
            dialog.accept();
        };
        form.MenuItem("ReBuildEvents1")->trigger();
    };
    const struct {
        const char* Doing;
        QPoint Step; // clicked first
        std::function<void()> Do;
        const char* Said;
        const char* Field; // shown as it was
        int Value;
    } cases[] = {
        {"the sign given a person's text",
         {7, 10},
         [&] { field("SignText")->setValue(2); },
         "sign 1's text id 2 would be taken for an object's. A sign's text id must be greater "
         "than the number of objects, which would be 2.",
         "SignText",
         3},
        {"a person given the sign's text",
         {15, 11},
         [&] { field("ObjectText")->setValue(3); },
         "object 1's text id 3 would be greater than the number of objects, which would be 2. An "
         "object's text id must be at most the number of objects.",
         "ObjectText",
         1},
        {"a third person inserted",
         {17, 3},
         [&] { QTest::keyClick(box, Qt::Key_Insert); },
         "sign 1's text id 3 would be taken for an object's",
         "ObjectText",
         2},
        {"a person pasted",
         {15, 11},
         [&] {
             QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
             QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
         },
         "sign 1's text id 3 would be taken for an object's",
         "ObjectText",
         1},
        {"three people by Reconstruct Events",
         {15, 11},
         [&] { reconstruct(3); },
         "sign 1's text id 3 would be taken for an object's",
         "ObjectText",
         1},
        {"the child removed, the gardener's text 2 past the count",
         {15, 11},
         [&] { QTest::keyClick(box, Qt::Key_Delete); },
         "object 1's text id 2 would be greater than the number of objects, which would be 1.",
         "ObjectText",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Doing);
        f.Script->Warnings.clear();
        QTest::mouseClick(box, Qt::LeftButton, {}, At(c.Step));
        ASSERT_TRUE(page->Selected());
        const TEventRef selected = *page->Selected();
        c.Do();
        ASSERT_EQ(f.Script->Warnings.size(), 1);
        EXPECT_TRUE(f.Script->Warnings[0].contains(QLatin1String(c.Said)))
            << f.Script->Warnings[0].toStdString();
        EXPECT_EQ(Differences(Image(), original), "");
        EXPECT_FALSE(form.MenuItem("Undo1")->isEnabled());
        EXPECT_EQ(page->Selected(), selected);
        EXPECT_EQ(field(c.Field)->value(), c.Value);
    }
    EXPECT_TRUE(f.Script->LeaveQuestions.isEmpty());
}

// Fewer events by Reconstruct Events, from the end of their lists: the
// boathouse door that Route 21's warp names, the gardener that the
// toggleable-people list names. The question comes before anything is
// written; Cancel writes nothing, and the answer to remove writes one edit.
TEST_F(DemoEventsPage, ReconstructEventsAsksBeforeLeavingReferences) {
    const std::vector<uint8_t> original = Image();
    const struct {
        int Warps, Objects;
        const char* Named;
    } cases[] = {
        {1, 2, "warp 0 of Route 21, to warp 1"},
        {2, 1, "object 2 (entry 0 of the toggleable-people list)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Named);
        f.Script->OnModal = [&](QDialog& dialog) {
            dialog.findChild<QSpinBox*>("WarpCount")->setValue(c.Warps);
            dialog.findChild<QSpinBox*>("ObjectCount")->setValue(c.Objects);
            dialog.accept();
        };
        for (const bool remove : {false, true}) {
            f.Script->LeaveQuestions.clear();
            f.Script->LeaveAnswers = {remove};
            form.MenuItem("ReBuildEvents1")->trigger();
            ASSERT_EQ(f.Script->LeaveQuestions.size(), 1);
            const QString& asked = f.Script->LeaveQuestions[0];
            EXPECT_TRUE(asked.startsWith("Reconstructing the events leaves these naming warps or "
                                         "objects of Pallet Town"))
                << asked.toStdString();
            EXPECT_TRUE(asked.contains(QLatin1String(c.Named))) << asked.toStdString();
            EXPECT_TRUE(asked.endsWith("Nothing renumbers them.")) << asked.toStdString();
            EXPECT_EQ(page->Events().Warps.size(), size_t(remove ? c.Warps : 2));
            EXPECT_EQ(page->Events().Objects.size(), size_t(remove ? c.Objects : 2));
            EXPECT_EQ(Image() == original, !remove);
        }
        EXPECT_EQ(ShownCaption(form.MenuItem("Undo1")->text()), "Undo Reconstruct Events");
        form.MenuItem("Undo1")->trigger();
        EXPECT_EQ(Differences(Image(), original), "");
    }
}

TEST(BetaEventsPage, ShowsNothing) {
    TFormFixture f(BetaEdition());
    f.Form->show();
    f.Open(EventsRom());
    f.Form->ChooseMap(0);
    EXPECT_EQ(f.Form->Events(), nullptr);
    EXPECT_EQ(f.Form->Headers(), nullptr);
    EXPECT_EQ(f.Form->Controls().TabSheet4, nullptr);
    const auto* scroll = f.Form->Controls().TabSheet2->findChild<QScrollArea*>("EventScrollBox");
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(scroll->isHidden());
    auto* box = f.Form->Controls().TabSheet2->findChild<QWidget*>("EventBox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(dynamic_cast<TEventCanvas*>(box), nullptr);
}

} // namespace
