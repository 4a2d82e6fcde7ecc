#include "MapLoad.h"

const QString HeaderErrorText =
    QStringLiteral("There seems be error in map header. Map will not be loaded.");
const QString TooBigErrorText = QStringLiteral("Map is too big to be read from file.");
const QString TilesetErrorText =
    QStringLiteral("Tileset information in rom seem to be corrupted. Loading will be cancelled.");

TMapLoadPlan PlanMapLoad(TEditorDocument& document, uint8_t mapIndex) {
    RomImage& rom = *document.Rom;
    TMapLoadPlan plan;
    plan.MapIndex = mapIndex;
    plan.Header = ReadMapHeader(rom, document.MapDirectory, mapIndex, document.Addressing);
    if (plan.Header.Width * plan.Header.Height == 0) {
        plan.Refusal = TMessage{TMessage::Warning, HeaderErrorText};
        return plan;
    }
    plan.PassedSizeCheck = true;
    ReadTilesetHeader(rom, plan.Header.TilesetNumber, plan.Tileset);
    if (auto refused = CheckTileset(document, plan.Tileset)) {
        plan.Refusal = refused;
        return plan;
    }
    plan.DataOffset = document.Address(document.MapDirectory.Bank(mapIndex), plan.Header.DataPtr);
    // Signed: an offset at or past the end of the image always fails.
    if (int64_t(plan.Header.Width) * plan.Header.Height > rom.Size() - plan.DataOffset)
        plan.Refusal = TMessage{TMessage::Warning, TooBigErrorText};
    return plan;
}

// The whole block array of each connected map; a connected header is not
// checked, and bytes the image cannot supply keep their value after the resize.
static void ReadConnectedMaps(TEditorDocument& document) {
    RomImage& rom = *document.Rom;
    for (int d = North; d <= East; ++d) {
        if (!document.MapHeader.HasConnection(d))
            continue;
        const uint8_t i = document.MapHeader.Connections[d].MapIndex;
        const TMapHeader c = ReadMapHeader(rom, document.MapDirectory, i, document.Addressing);
        document.ConnectedHeaders[d] = c;
        std::vector<uint8_t>& blocks = document.ConnectionBlocks[d];
        blocks.resize(size_t(c.Width) * c.Height, 0);
        rom.Position = document.Address(document.MapDirectory.Bank(i), c.DataPtr);
        rom.Read(blocks.data(), int64_t(blocks.size()));
    }
}

void CommitMapLoad(TEditorDocument& document, const TMapLoadPlan& plan) {
    document.MapHeader = plan.Header;
    document.TilePalette4 =
        PaletteColors(document.PaletteTable, PaletteNumberForMap(plan.MapIndex));
    BuildTileset(document, plan.Header.TilesetNumber, plan.Tileset);
    document.MapDataOffset = plan.DataOffset;
    document.MapBlocks.resize(size_t(plan.Header.Width) * plan.Header.Height, 0);
    RomImage& rom = *document.Rom;
    rom.Position = plan.DataOffset;
    rom.Read(document.MapBlocks.data(), int64_t(document.MapBlocks.size()));
    document.MapBlocksInImage = document.MapBlocks;
    ReadConnectedMaps(document);
    document.ShownMap = plan.MapIndex;
    document.ReadOnlyMap = false;
    document.StartMapSession();
}

std::optional<TMessage> LoadMapData(TEditorDocument& document, uint8_t mapIndex) {
    const TMapLoadPlan plan = PlanMapLoad(document, mapIndex);
    if (plan.Refusal)
        return plan.Refusal;
    CommitMapLoad(document, plan);
    return std::nullopt;
}

std::optional<TMessage> CheckTileset(const TEditorDocument& document,
                                     const TTilesetHeader& header) {
    const int32_t blockset = document.Address(header.Bank, header.BlocksetPtr);
    const int32_t graphics = document.Address(header.Bank, header.GraphicsPtr);
    if (blockset == 0 || graphics == 0)
        return TMessage{TMessage::Error, TilesetErrorText};
    return std::nullopt;
}

void BuildTileset(TEditorDocument& document, uint8_t tilesetNumber, const TTilesetHeader& header) {
    RomImage& rom = *document.Rom;
    document.BlocksetOffset = document.Address(header.Bank, header.BlocksetPtr);
    document.GraphicsOffset = document.Address(header.Bank, header.GraphicsPtr);
    // The sheet is decoded afresh over white: the same picture as decoding
    // into a white scratch sheet and copying it over, without the copy.
    document.TileSheet.fill(Qt::white);
    DrawTileGraphics(rom, header, document.TilePalette4, document.TileSheet, document.Addressing);

    rom.Position = document.BlocksetOffset;
    document.BlockCount = document.BlocksListed;
    const int composed = std::min(document.BlockCount + 1, 256);
    for (int b = 0; b < composed; ++b) {
        QImage& image = document.BlockImages[size_t(b)];
        if (image.isNull())
            image = NewBitmap(32, 32);
        uint8_t definition[16] = {};
        // Bytes past the end of the image keep the zeros above.
        rom.Read(definition, 16);
        ComposeBlock(document.TileSheet, definition, image);
    }
    NoteBlockImagesChanged(document);
    document.CurrentTileset = tilesetNumber;
}

std::optional<TMessage> LoadTileset(TEditorDocument& document, uint8_t tilesetNumber) {
    TTilesetHeader header{};
    ReadTilesetHeader(*document.Rom, tilesetNumber, header);
    if (auto refused = CheckTileset(document, header))
        return refused;
    BuildTileset(document, tilesetNumber, header);
    return std::nullopt;
}

void SaveMap(TEditorDocument& document) {
    WriteMapCells(document, *document.Rom);
    document.MapBlocksInImage = document.MapBlocks;
    // A malformed file may lay the cells over the map directory.
    ReadMapPointers(*document.Rom, document.MapDirectory);
    // In the image now: the edits of the session so far are the image's.
    document.StartMapSession();
}
