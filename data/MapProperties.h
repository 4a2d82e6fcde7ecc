#pragma once

#include "ConnectionEdits.h"
#include "MapMusic.h"
#include "StructuralEdit.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class TEditorDocument;

// What the Map Properties dialog edits of a map: its tileset, border block,
// song and connections, as the image holds them now.
struct TMapProperties {
    int Tileset = 0;
    uint8_t BorderBlock = 0;
    std::optional<TMapMusic> Music; // none: the map has no entry in the music table
    TConnectionSet Connections;
    bool operator==(const TMapProperties&) const = default;
};

// The map's properties; none for a map whose header cannot be read.
std::optional<TMapProperties> ReadMapProperties(const TEditorDocument& document, int map);

struct TPropertiesApplied {
    std::optional<QString> Refusal; // nothing was changed
    QStringList Warnings;
    int Edits = 0; // one a field that changed, each on the document's history
};

// Makes the map's properties wanted: each field that differs becomes one
// edit, planned on the image the one before left (tileset, border block,
// song, connections), all joining the history once each could be made
// (PushEdit). A tileset whose blockset lacks blocks the map holds is refused
// unless keepBlocksPastTheEnd (the caller asked the user); on any refusal the
// edits made are undone again, so the image is as it was.
TPropertiesApplied ApplyMapProperties(TEditorDocument& document, TEditView& view, int map,
                                      const TMapProperties& wanted, bool keepBlocksPastTheEnd,
                                      const TMapNamer& name = {});
