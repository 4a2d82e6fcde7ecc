// The window's Map Properties and Try Map commands: the dialogs' choices
// made edits of the map shown, and block bytes at any address shown as a map.

#include "Abort.h"
#include "MapEditor.h"
#include "MapNames.h"
#include "MapPropertiesDialog.h"
#include "TryMapDialog.h"
#include "data/MapProperties.h"

#include <QComboBox>
#include <QScrollArea>

namespace {

TMapNamer ListNames() {
    return [](int map) {
        const QString name = MapName(map);
        return name.isEmpty() ? PlainMapName(map) : name;
    };
}

} // namespace

// Tools > Map Properties...: each field changed becomes an edit of its own;
// a tileset lacking blocks the map uses is asked about first.
void TMapEditorForm::MapProperties1Click() {
    if (!Doc->HasMap() || Doc->ReadOnlyMap)
        return;
    const int map = Doc->ShownMap;
    TMapPropertiesDialog dialog(*Doc, map, ListNames(), this);
    Dialogs.RunModal(dialog);
    if (dialog.result() != QDialog::Accepted || dialog.IsRefused())
        return;
    const TMapProperties chosen = dialog.Chosen();
    bool keep = false;
    const TTilesetPlan& tileset = dialog.TilesetPlan();
    if (!tileset.PastTheEnd.empty()) {
        if (Dialogs.Question(this, tileset.PastTheEndText +
                                       QStringLiteral("\n\nChange the tileset all the same?")) !=
            TAnswer::Yes)
            return;
        keep = true;
    }
    const TPropertiesApplied applied =
        ApplyMapProperties(*Doc, EditView(), map, chosen, keep, ListNames());
    if (applied.Refusal) {
        Dialogs.Warning(this, *applied.Refusal);
        return;
    }
    if (!applied.Warnings.isEmpty())
        SetStatus(1, applied.Warnings.join(QLatin1Char(' ')));
    EditsChanged();
}

// Tools > Try Map...: the bytes asked for, shown as a map is, read-only.
void TMapEditorForm::TryMap1Click() {
    if (!Doc->Rom)
        return;
    TTryMapDialog dialog(*Doc, this);
    Dialogs.RunModal(dialog);
    if (dialog.result() != QDialog::Accepted || dialog.Plan().Refusal)
        return;
    ShowTriedMap(dialog.Plan());
}

// Leaves the map shown as a map change does (its question included), then
// shows the tried bytes: no map of the list is in force, nothing of them is
// edited or written, and the pages of a map show nothing.
void TMapEditorForm::ShowTriedMap(const TTryMapPlan& plan) {
    const TLeftMap left = LeaveShownMap(true);
    const TTryMapRequest& r = plan.Request;
    SetStatus(0, QStringLiteral("Loading Tileset %1 please wait...").arg(r.Tileset));
    CommitTriedMap(*Doc, plan);
    DropLeftEdits(left);
    ShowTileset();
    ShowCanvas();
    LeaveMapView();
    {
        const QSignalBlocker quiet(Ui.MapSelectCombo);
        Ui.MapSelectCombo->setCurrentIndex(-1); // any map of the list can be chosen again
    }
    EnableItem("MapProperties1", false);
    EnableItem("SaveMapPic1", true);
    ClearMapPages();
    EditsChanged();
    SetStatus(1, QStringLiteral("Try Map: %1 x %2 blocks from $%3 with tileset %4, read-only.")
                     .arg(r.Width)
                     .arg(r.Height)
                     .arg(QString::number(r.Offset, 16).toUpper())
                     .arg(r.Tileset));
}
