#include "Abort.h"
#include "MapCanvas.h"
#include "MapEditor.h"
#include "Misc.h"

#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>

static const QString HeaderError =
    QStringLiteral("There seems be error in map header. Map will not be loaded.");
static const QString TooBigError = QStringLiteral("Map is too big to be read from file.");
static const QString TilesetError = QStringLiteral(
    "Tileset information in rom seem to be corrupted. Loading will be cancelled.");

void TMapEditorForm::ChooseMap(int index) {
    MapSelectCombo->setCurrentIndex(index);
    RunCommand(&TMapEditorForm::MapSelectComboChange);
}

void TMapEditorForm::MapSelectComboChange() {
    const int selected = MapSelectCombo->currentIndex();
    try {
        LoadMap(uint8_t(selected));
    } catch (const TAbort&) {
        // The list goes back to the map still shown.
        const QSignalBlocker quiet(MapSelectCombo);
        MapSelectCombo->setCurrentIndex(ShownMap);
        throw;
    }
}

void TMapEditorForm::LoadMap(uint8_t mapIndex) {
    if (!Rom)
        Abandon();
    // A stroke never outlives the map it paints, nor the question below.
    EndStroke();
    // A rate set with the track bar still in hand counts as an edit to ask about.
    TakeOverPendingRates();
    if (MapDirty && Edition.AsksToSave) {
        switch (Dialogs.Question(this, QStringLiteral("Save changes?"))) {
        case TAnswer::Cancel:
            Abandon();
        case TAnswer::Yes:
            // The same write-back as Save, into the image only.
            if (MapDataOffset > 0)
                SaveMap();
            if (Encounters && Encounters->WildTableOffset() > 0)
                Encounters->SavePokemon();
            break;
        case TAnswer::No:
            break;
        }
    }

    const TMapHeader header = ReadMapHeader(*Rom, MapDirectory, mapIndex, Edition.Addressing);
    if (header.Width * header.Height == 0) {
        Dialogs.Warning(this, HeaderError);
        Abandon();
    }
    if (Edition.LogsLoads)
        DebugLog(QStringLiteral("LoadMap"), QString::number(MapDirectory.Bank(mapIndex)),
                 Dialogs.DebugOutput);
    CheckTilesetHeader(header.TilesetNumber);
    const int32_t offset =
        RomAddress(Edition.Addressing, MapDirectory.Bank(mapIndex), header.DataPtr);
    if (int64_t(header.Width) * header.Height > Rom->Size() - offset) {
        Dialogs.Warning(this, TooBigError);
        Abandon();
    }

    // Every check has passed: from here on the new map replaces the old one.
    MapHeader = header;
    TilePalette4 = PaletteColors(PaletteTable, PaletteNumberForMap(mapIndex));
    LoadTileset(header.TilesetNumber);
    MapDataOffset = offset;
    MapBlocks.resize(size_t(header.Width) * header.Height, 0);
    Rom->Position = offset;
    Rom->Read(MapBlocks.data(), int64_t(MapBlocks.size()));
    ReadConnectedMaps();
    ShownMap = mapIndex;

    ShowCanvas();
    // Whatever the highlight covered belonged to the map shown before.
    HideHighlight();
    SetMapDirty(false);
    EnableItem("SaveMapPic1", true);
    EnableItem("MapProperties1", true);
    if (Encounters)
        Encounters->LoadPokemon(mapIndex);
}

void TMapEditorForm::ReadConnectedMaps() {
    for (int d = North; d <= East; ++d) {
        if (!MapHeader.HasConnection(d))
            continue;
        const uint8_t i = MapHeader.Connections[d].MapIndex;
        const TMapHeader c = ReadMapHeader(*Rom, MapDirectory, i, Edition.Addressing);
        ConnectedHeaders[d] = c;
        std::vector<uint8_t>& blocks = ConnectionBlocks[d];
        blocks.resize(size_t(c.Width) * c.Height, 0);
        Rom->Position = RomAddress(Edition.Addressing, MapDirectory.Bank(i), c.DataPtr);
        Rom->Read(blocks.data(), int64_t(blocks.size()));
    }
}

void TMapEditorForm::ShowCanvas() {
    MapBox->resize(MapHeader.Width * 32 + 192, MapHeader.Height * 32 + 192);
    // Qt's scroll area follows the canvas's size by itself; hiding and showing
    // it again would only make the page and tab frame behind it repaint.
    if (MapScrollBox->isHidden())
        MapScrollBox->show();
    if (Edition.ScrollsToOrigin) {
        MapScrollBox->horizontalScrollBar()->setValue(0);
        MapScrollBox->verticalScrollBar()->setValue(0);
    }
    MapBox->update();
}

void TMapEditorForm::SaveMap() {
    if (!Edition.WritesRom || !Rom)
        return;
    Rom->Position = MapDataOffset;
    Rom->Write(MapBlocks.data(), int64_t(MapBlocks.size()));
    MapDirty = false;
    NoteImageChanged(); // in the image now, not yet in the file
}

void TMapEditorForm::CheckTilesetHeader(uint8_t tilesetNumber) {
    TTilesetHeader header{};
    ReadTilesetHeader(*Rom, tilesetNumber, header);
    const int32_t blockset = RomAddress(Edition.Addressing, header.Bank, header.BlocksetPtr);
    const int32_t graphics = RomAddress(Edition.Addressing, header.Bank, header.GraphicsPtr);
    if (blockset == 0 || graphics == 0) {
        Dialogs.Error(this, TilesetError);
        Abandon();
    }
}

void TMapEditorForm::LoadTileset(uint8_t n) {
    CheckTilesetHeader(n);
    TTilesetHeader header{};
    ReadTilesetHeader(*Rom, n, header);
    BlocksetOffset = RomAddress(Edition.Addressing, header.Bank, header.BlocksetPtr);

    // The sheet is decoded afresh over white: the same picture as decoding
    // into a white scratch sheet and copying it over, without the copy.
    TileSheet.fill(Qt::white);
    DrawTileGraphics(*Rom, header, TilePalette4, TileSheet, Edition.Addressing);

    SetStatus(0, QStringLiteral("Loading Tileset %1 please wait...").arg(n));
    Rom->Position = BlocksetOffset;
    BlockCount = Edition.BlockCount;
    const int composed = std::min(BlockCount + 1, 256);
    for (int b = 0; b < composed; ++b) {
        if (BlockImages[b].isNull())
            BlockImages[b] = NewBitmap(32, 32);
        uint8_t definition[16] = {};
        // Bytes past the end of the image keep the zeros above.
        Rom->Read(definition, 16);
        ComposeBlock(TileSheet, definition, BlockImages[b]);
    }
    BlockPalette->resize(32, 32 * BlockCount);
    BlockPaletteScrollBox->show();
    SelectedBlock = 1;
    CurrentTileset = n;
    RedrawBlockPalette();
    EnableItem("BlockEditor1", true);
    SetStatus(0, QStringLiteral("Tileset %1 loaded.").arg(n));
}
