#pragma once

#include <QString>

// A message the user must see, in a warning or an error box: what a reader or
// writer of data/ hands back instead of showing anything itself.
struct TMessage {
    enum TKind { Warning, Error } Kind = Warning;
    QString Text;
};
