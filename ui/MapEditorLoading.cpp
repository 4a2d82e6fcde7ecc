// The window's map selection and loading: the list's change, LoadMap with
// its question, the tileset and the canvas shown, and the map written back
// into the image.

#include "Abort.h"
#include "BlockPaletteBox.h"
#include "MapCanvas.h"
#include "MapEditor.h"
#include "Misc.h"
#include "ToolManager.h"
#include "data/MapLoad.h"

#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>

void TMapEditorForm::ChooseMap(int index) {
    Ui.MapSelectCombo->setCurrentIndex(index);
    RunCommand(&TMapEditorForm::MapSelectComboChange);
}

void TMapEditorForm::MapSelectComboChange() {
    const int selected = Ui.MapSelectCombo->currentIndex();
    // Until the load goes on (past its question and its checks), the list
    // names the map still shown.
    if (selected != Doc->ShownMap) {
        const QSignalBlocker quiet(Ui.MapSelectCombo);
        Ui.MapSelectCombo->setCurrentIndex(Doc->ShownMap);
    }
    try {
        LoadMap(uint8_t(selected));
    } catch (const TAbort&) {
        // The list goes back to the map still shown.
        const QSignalBlocker quiet(Ui.MapSelectCombo);
        Ui.MapSelectCombo->setCurrentIndex(Doc->ShownMap);
        throw;
    }
}

void TMapEditorForm::ShowMessage(const TMessage& message) {
    if (message.Kind == TMessage::Warning)
        Dialogs.Warning(this, message.Text);
    else
        Dialogs.Error(this, message.Text);
}

TMapEditorForm::TLeftMap TMapEditorForm::LeaveShownMap(bool ask) {
    // A stroke never outlives the map it paints, nor the question below.
    EndStroke();
    // A rate set with the track bar still in hand counts as an edit to ask about.
    TakeOverPendingRates();
    // The edits a No drops, once the new map is in: the map's, of this session.
    TLeftMap left{false, Doc->ShownMap, Doc->MapSession};
    if (Doc->MapDirty() && (Edition.AsksToSave || !ask)) {
        // Nothing lit stays behind the question: the strip pressed, the cell.
        if (ask)
            Ui.MapBox->HideHighlight();
        const TAnswer answer = ask ? Dialogs.Question(this, QStringLiteral("Save changes?"))
                                   : TAnswer::Yes; // quietly: the history stays true
        switch (answer) {
        case TAnswer::Cancel:
            Abandon();
        case TAnswer::Yes:
            WriteEditsIntoImage(); // as Save does, into the image only
            break;
        case TAnswer::No:
            left.DropEdits = true;
            break;
        }
    }
    return left;
}

// What the user discarded leaves the history: Undo never brings it back.
// Edits an earlier Yes put into the image stay there, whatever the history
// says now.
void TMapEditorForm::DropLeftEdits(const TLeftMap& left) {
    if (left.DropEdits && Doc->History.Drop(left.Map, left.Session))
        Doc->ImageDirty = true;
}

void TMapEditorForm::LoadMap(uint8_t mapIndex, bool ask) {
    if (!Doc->Rom)
        Abandon();
    const TLeftMap left = LeaveShownMap(ask);

    // The checks change nothing: a refused map leaves the one shown in force.
    const TMapLoadPlan plan = PlanMapLoad(*Doc, mapIndex);
    if (plan.PassedSizeCheck && Edition.LogsLoads)
        DebugLog(QStringLiteral("LoadMap"), QString::number(Doc->MapDirectory.Bank(mapIndex)),
                 Dialogs.DebugOutput);
    if (plan.Refusal) {
        ShowMessage(*plan.Refusal);
        Abandon();
    }

    SetStatus(0,
              QStringLiteral("Loading Tileset %1 please wait...").arg(plan.Header.TilesetNumber));
    CommitMapLoad(*Doc, plan);
    {
        const QSignalBlocker quiet(Ui.MapSelectCombo);
        Ui.MapSelectCombo->setCurrentIndex(mapIndex);
    }
    DropLeftEdits(left);
    ShowTileset();
    ShowCanvas();
    // Whatever the highlight covered belonged to the map shown before, and
    // so did the selection.
    LeaveMapView();
    EditsChanged();
    EnableItem("SaveMapPic1", true);
    EnableItem("SaveRegionPic1", true);
    EnableItem("MapProperties1", true);
    EnableItem("ReBuildEvents1", EventsPage != nullptr);
    EnableItem("ReconstructMap1", bool(Edition.RunResizeMap));
    if (EncounterPage)
        EncounterPage->LoadPokemon(mapIndex);
    ShowMapPages();
}

void TMapEditorForm::ShowCanvas() {
    Ui.MapBox->resize(CanvasSize(Doc->MapHeader, Zoom()));
    // Qt's scroll area follows the canvas's size by itself; hiding and showing
    // it again would only make the page and tab frame behind it repaint.
    if (Ui.MapScrollBox->isHidden())
        Ui.MapScrollBox->show();
    if (Edition.ScrollsToOrigin) {
        Ui.MapScrollBox->horizontalScrollBar()->setValue(0);
        Ui.MapScrollBox->verticalScrollBar()->setValue(0);
    }
    Ui.MapBox->update();
}

// The map's blocks and its encounter tables into the image, with a warning
// for tables the image had no room for.
void TMapEditorForm::WriteEditsIntoImage() {
    const bool edited = Doc->MapDirty();
    if (Doc->HasMap())
        SaveMap();
    if (EncounterPage && EncounterPage->WildTableOffset() > 0) {
        const int64_t leftOut = EncounterPage->SavePokemon();
        // The tables may lie over the map directory in a malformed file.
        ReadMapPointers(*Doc->Rom, Doc->MapDirectory);
        WarnOfLeftOutTables(leftOut, edited);
    }
}

void TMapEditorForm::SaveMap() {
    if (!Edition.WritesRom || !Doc->Rom)
        return;
    ::SaveMap(*Doc);
}

void TMapEditorForm::LoadTileset(uint8_t tilesetNumber) {
    TTilesetHeader header{};
    ReadTilesetHeader(*Doc->Rom, tilesetNumber, header);
    if (auto refused = CheckTileset(*Doc, header)) {
        ShowMessage(*refused);
        Abandon();
    }
    SetStatus(0, QStringLiteral("Loading Tileset %1 please wait...").arg(tilesetNumber));
    BuildTileset(*Doc, tilesetNumber, header);
    ShowTileset();
}

// The palette lists the tileset just built, and painting starts with block 1.
void TMapEditorForm::ShowTileset() {
    Ui.BlockPalette->resize(32, 32 * Doc->BlockCount);
    Ui.BlockPaletteScrollBox->show();
    SelectBlock(1);
    RedrawBlockPalette();
    EnableItem("BlockEditor1", true);
    EnableItem("ExportTiles1", true);
    EnableItem("ImportTiles1", true);
    SetStatus(0, QStringLiteral("Tileset %1 loaded.").arg(Doc->CurrentTileset));
}
