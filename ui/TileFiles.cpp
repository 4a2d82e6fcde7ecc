/*
 * Carries the current tileset's tiles to and from a picture file. Both ways check each step in
 * turn, and a failing one shows its reason and calls Abandon before anything later is done;
 * success ends in a status text.
 */
#include "TileFiles.h"

#include "Abort.h"
#include "PageHost.h"
#include "data/EditorDocument.h"
#include "data/MapPicture.h"
#include "data/Message.h"
#include "data/TilesPicture.h"
#include "data/TilesetLayout.h"
#include "rom/FileName.h"

#include <QFileInfo>

void ExportTilesToFile(TPageHost& host, const QString& path, const TWriteOptions& options) {
    TEditorDocument& document = host.Document();
    const uint8_t tileset = document.CurrentTileset;
    // Tested before the picture is made, since TilesetGraphicsOffset below is asked about the same
    // tileset's table.
    if (auto refused = TilesetTableRefusal(document, tileset)) {
        host.ShowMessage(TMessage{TMessage::Warning, *refused});
        Abandon();
    }
    const QImage picture = TilesPicture(*document.Rom, TilesetGraphicsOffset(document, tileset));
    QString error;
    if (!WritePng(picture, path, DefaultPngLevel, &error, options)) {
        host.ShowMessage(TMessage{TMessage::Error, error});
        Abandon();
    }
    host.SetStatus(1, QStringLiteral("Saved %1").arg(ShownPath(QFileInfo(path).fileName())));
}

void ImportTilesFromFile(TPageHost& host, const QString& path) {
    TEditorDocument& document = host.Document();
    QString error;
    const QImage picture = ReadTilesPicture(path, &error);
    if (picture.isNull()) {
        host.ShowMessage(TMessage{TMessage::Warning, error});
        Abandon();
    }
    // The undo stack's position before the import tells afterwards whether an edit was pushed.
    const int edits = document.History.Stack.index();
    if (auto refused =
            ImportTilesPicture(document, host.EditView(), document.CurrentTileset, picture)) {
        host.ShowMessage(TMessage{TMessage::Warning, *refused});
        Abandon();
    }
    // Not refused, yet no edit was pushed: the picture held the same tiles, and the status says so
    // instead of reporting an import.
    if (document.History.Stack.index() == edits) {
        host.SetStatus(1, QStringLiteral("The picture shows the tiles as they are: nothing "
                                         "changed."));
        return;
    }
    // The tilesets that share the graphics show the new tiles too.
    const QString also = AlsoUsedByText(TilesetsSharingGraphics(document, document.CurrentTileset));
    // With no other tileset on the same graphics, the text ends after the file name, without the
    // "; ".
    host.SetStatus(1, QStringLiteral("Tiles of tileset %1 read from %2")
                              .arg(document.CurrentTileset)
                              .arg(ShownPath(QFileInfo(path).fileName())) +
                          (also.isEmpty() ? QString() : QStringLiteral("; ") + also));
}
