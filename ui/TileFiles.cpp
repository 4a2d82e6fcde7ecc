#include "TileFiles.h"

#include "Abort.h"
#include "MapEditor.h"
#include "data/MapPicture.h"
#include "data/Message.h"
#include "data/TilesPicture.h"
#include "rom/FileName.h"

#include <QFileInfo>

void ExportTilesToFile(TMapEditorForm& form, const QString& path) {
    TEditorDocument& document = form.Document();
    const uint8_t tileset = document.CurrentTileset;
    if (auto refused = TilesetTableRefusal(document, tileset)) {
        form.ShowMessage(TMessage{TMessage::Warning, *refused});
        Abandon();
    }
    const QImage picture = TilesPicture(*document.Rom, TilesetGraphicsOffset(document, tileset));
    QString error;
    if (!WritePng(picture, path, DefaultPngLevel, &error, form.OtherFileOptions())) {
        form.ShowMessage(TMessage{TMessage::Error, error});
        Abandon();
    }
    form.SetStatus(1, QStringLiteral("Saved %1").arg(ShownPath(QFileInfo(path).fileName())));
}

void ImportTilesFromFile(TMapEditorForm& form, const QString& path) {
    TEditorDocument& document = form.Document();
    QString error;
    const QImage picture = ReadTilesPicture(path, &error);
    if (picture.isNull()) {
        form.ShowMessage(TMessage{TMessage::Warning, error});
        Abandon();
    }
    const int edits = document.History.Stack.index();
    if (auto refused =
            ImportTilesPicture(document, form.EditView(), document.CurrentTileset, picture)) {
        form.ShowMessage(TMessage{TMessage::Warning, *refused});
        Abandon();
    }
    form.SetStatus(1, document.History.Stack.index() == edits
                          ? QStringLiteral("The picture shows the tiles as they are: nothing "
                                           "changed.")
                          : QStringLiteral("Tiles of tileset %1 read from %2")
                                .arg(document.CurrentTileset)
                                .arg(ShownPath(QFileInfo(path).fileName())));
}
