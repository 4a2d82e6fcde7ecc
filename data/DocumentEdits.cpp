#include "DocumentEdits.h"

void PushEdit(TEditorDocument& document, std::unique_ptr<QUndoCommand> edit) {
    if (document.KeepsHistory) {
        document.History.Push(edit.release());
        return;
    }
    edit->redo();
}

namespace {

// The cells of a made edit as the view takes them.
std::vector<int> CellsOf(const TBlockChanges& changes) {
    std::vector<int> cells;
    cells.reserve(changes.size());
    for (const TBlockChange& c : changes)
        cells.push_back(c.Index);
    return cells;
}

// Writes the changes into the map, each with the block its cell holds as
// Old; those that change nothing or lie outside the map are dropped.
void Apply(TEditorDocument& document, TBlockChanges& changes) {
    std::vector<uint8_t>& blocks = document.MapBlocks;
    size_t kept = 0;
    for (TBlockChange c : changes) {
        if (c.Index >= blocks.size() || blocks[c.Index] == c.New)
            continue;
        c.Old = blocks[c.Index];
        blocks[c.Index] = c.New;
        changes[kept++] = c;
    }
    changes.resize(kept);
}

// The cells just changed are shown, and the edit joins the history.
size_t Record(TEditorDocument& document, TEditView& view, const QString& caption,
              TBlockChanges changes) {
    const size_t count = changes.size();
    if (count == 0)
        return 0;
    view.MapCellsChanged(CellsOf(changes));
    PushEdit(document,
             std::make_unique<TCellsCommand>(document, view, caption, std::move(changes)));
    return count;
}

} // namespace

size_t ApplyCells(TEditorDocument& document, TEditView& view, const QString& caption,
                  TBlockChanges changes) {
    if (document.ReadOnlyMap)
        return 0;
    Apply(document, changes);
    return Record(document, view, caption, std::move(changes));
}

size_t EditCells(TEditorDocument& document, TEditView& view, const QString& caption,
                 const TCellEdit& edit) {
    if (document.ReadOnlyMap)
        return 0;
    return Record(document, view, caption,
                  edit(document.MapBlocks, document.MapHeader.Width, document.MapHeader.Height));
}

size_t PaintCells(TEditorDocument& document, TEditView& view, const QString& caption,
                  TBlockChanges changes, uint32_t& stroke) {
    if (document.ReadOnlyMap)
        return 0;
    // The stroke's edit, while nothing came after it and no save lies
    // between: otherwise the history would not tell the cells added to it.
    const QUndoStack& stack = document.History.Stack;
    const int top = stack.index() - 1;
    auto* open =
        stroke && top >= 0 && top == stack.count() - 1 && stack.cleanIndex() != stack.index()
            ? dynamic_cast<TCellsCommand*>(const_cast<QUndoCommand*>(stack.command(top)))
            : nullptr;
    if (open && open->Serial() != stroke)
        open = nullptr;
    Apply(document, changes);
    if (changes.empty())
        return 0;
    view.MapCellsChanged(CellsOf(changes));
    if (open) {
        open->Append(changes);
        document.History.LatestGrew();
        return changes.size();
    }
    const size_t count = changes.size();
    auto edit = std::make_unique<TCellsCommand>(document, view, caption, std::move(changes));
    stroke = edit->Serial();
    PushEdit(document, std::move(edit));
    return count;
}

std::optional<TMessage> EditBlockDefinition(TEditorDocument& document, TEditView& view,
                                            int32_t offset, const TBlockDefinition& definition) {
    if (auto refused = BlockDefinitionRoom(*document.Rom, offset))
        return TMessage{TMessage::Warning, *refused};
    // What the map shown holds of these bytes is the definition's before.
    if (view.SharesBytes(document, offset, int64_t(offset) + int64_t(definition.size())))
        view.WriteMapIntoImage(document);
    const TBlockDefinition before = ReadBlockDefinition(*document.Rom, offset);
    if (before == definition)
        return std::nullopt;
    // Its first redo writes the definition and tells the view.
    PushEdit(document,
             std::make_unique<TBlockEditCommand>(document, view, offset, before, definition));
    return std::nullopt;
}
