#include "Abort.h"
#include "MapEditor.h"

#include <QSaveFile>

static const QString PictureTitle = QStringLiteral("Save Picture of Blocks");
static const QString PictureFilter = QStringLiteral("PNG images (*.png)|*.png|All files (*.*)|*.*");

// Tools > Save Picture of Blocks...: the block palette as shown, one column
// of 32x32 blocks, as a PNG file. The file is written whole or not at all.
void TMapEditorForm::SaveTilesetPic1Click() {
    const QString path = Dialogs.SaveFile(this, PictureTitle, PictureFilter);
    if (path.isEmpty())
        return;
    QSaveFile file(path);
    // PNG whatever the name ends in: the filter offers nothing else.
    if (!file.open(QIODevice::WriteOnly) || !BlocksPicture().save(&file, "PNG") || !file.commit()) {
        Dialogs.Error(
            this, QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()));
        Abandon();
    }
}
