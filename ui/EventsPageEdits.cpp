// The Events page's edits: the properties panel's changes, events added,
// removed, copied and pasted, Tools > Reconstruct Events, and the question
// before a change that leaves references by number naming other events.

#include "Abort.h"
#include "EventPanel.h"
#include "EventsPage.h"
#include "MapNames.h"
#include "ReconstructEvents.h"
#include "data/DocumentEdits.h"
#include "data/EventEdits.h"
#include "data/EventJson.h"
#include "data/Message.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollArea>

namespace {

// Falls back to PlainMapName when MapName gives an empty string. The planners and LeaveQuestion
// are handed this same function, so a map is named alike wherever they name it.
QString Named(int map) {
    const QString name = MapName(map);
    return name.isEmpty() ? PlainMapName(map) : name;
}

// "warp 0", "sign 1", "object 2": numbered as the status bar numbers them.
QString EventName(TEventRef e) {
    // Signs and objects get 1 added because Index counts from 0: the object at Index 2 reads
    // "object 3", while the warp at Index 2 stays "warp 2". Object leaves the switch for the
    // return below, so each kind ends in a return.
    switch (e.Kind) {
    case TEventKind::Warp:
        return QStringLiteral("warp %1").arg(e.Index);
    case TEventKind::Sign:
        return QStringLiteral("sign %1").arg(e.Index + 1);
    case TEventKind::Object:
        break;
    }
    return QStringLiteral("object %1").arg(e.Index + 1);
}

// `doing` opens the sentence, so it must be a capitalised phrase such as "Removing warp 1". The
// three-argument arg() fills all places in one pass, so a percent sign in a map name or reference
// line is not taken for a placeholder.
QString LeaveQuestion(const QString& doing, const TEventListPlan& plan) {
    return QStringLiteral("%1 leaves these naming warps or objects of %2 by numbers that then mean "
                          "others, or none:\n\n%3\n\nNothing renumbers them.")
        .arg(doing, Named(plan.Map), LeftReferenceLines(plan, Named).join(QLatin1Char('\n')));
}

// The one event of the lists, as the clipboard carries it.
TEventLists OneEvent(const TMapObjects& objects, TEventRef e) {
    // Fills just the list of the event's kind and leaves the other two empty. The index is not
    // checked here, so it must lie within that list.
    TEventLists one;
    const auto i = size_t(e.Index);
    if (e.Kind == TEventKind::Warp)
        one.Warps = {objects.Warps[i]};
    else if (e.Kind == TEventKind::Sign)
        one.Signs = {objects.Signs[i]};
    else
        one.Objects = {objects.Objects[i]};
    return one;
}

} // namespace

// The one way by which this file's commands change the document. True means the edit was made and
// the page's lists already show it, which AddEvent and Paste rely on to work out the new indices.
bool TEventsPage::Apply(const TEventListPlan& plan, const QString& doing) {
    if (plan.IsRefused()) {
        Host.ShowMessage(TMessage{TMessage::Warning, *plan.Refusal});
        ShowPanel(); // the value as it was
        return false;
    }
    // Stops before an edit is pushed, so a value entered again unchanged adds no undo step.
    if (plan.ChangesNothing()) {
        ShowPanel();
        return false;
    }
    // Asked before anything is written, so declining leaves the document as it was and needs only
    // the panel set back.
    if (plan.LeavesReferences() && !Host.AskToLeaveReferences(LeaveQuestion(doing, plan))) {
        ShowPanel();
        return false;
    }
    TEditorDocument& doc = Host.Document();
    std::unique_ptr<TStructuralEditCommand> edit = ApplyStructuralEdit(doc, Host.EditView(), plan);
    if (!edit)
        return false;
    PushEdit(doc, std::move(edit)); // its first redo shows the events again
    // Warnings do not hold the edit back: it is already on the undo stack when they are shown.
    if (!plan.Warnings.isEmpty())
        Host.SetStatus(0, plan.Warnings.join(QLatin1Char(' ')));
    return true;
}

// The result is not needed: when the change is refused or declined, Apply itself puts the panel
// back.
void TEventsPage::ChangeWarp(int index, const TWarp& warp) {
    Apply(PlanWarpChange(Host.Document(), Objects.MapIndex, index, warp, Named), {});
}

void TEventsPage::ChangeSign(int index, const TSign& sign) {
    Apply(PlanSignChange(Host.Document(), Objects.MapIndex, index, sign, Named), {});
}

void TEventsPage::ChangeObject(int index, const TMapObject& object) {
    Apply(PlanObjectChange(Host.Document(), Objects.MapIndex, index, object, Named), {});
}

// mapFrom takes the scroll offset into account. With the view scrolled 100 pixels right at zoom 2,
// a centre at x 200 is canvas pixel 300, which falls in step 3 (pixels 288 to 319). The result may
// lie in the margin, outside the map.
QPoint TEventsPage::ViewMiddle() const {
    const QWidget* view = EventScrollBox->viewport();
    return StepAt(EventBox->mapFrom(view, view->rect().center()), Zoom());
}

void TEventsPage::AddEvent(TEventKind kind, QPoint near) {
    if (!Host.Document().HasMap())
        return;
    // The event added is the last of its kind in the lists as the edit left
    // them: the lists shown before may be older than the image (a malformed
    // file whose other data overlaps them, written over by a save).
    if (Apply(PlanAddEvent(Host.Document(), Objects.MapIndex, kind, near, Named), {}))
        Select(TEventRef{kind, EventCount(Objects, kind) - 1});
}

void TEventsPage::DeleteSelected() {
    if (!Selection)
        return;
    // A copy, because the edit shows the events again while Apply runs and the name is needed
    // before it.
    const TEventRef gone = *Selection;
    const QString doing = QStringLiteral("Removing %1").arg(EventName(gone));
    // Let go only after success, since the old index would then name the event that moved up into
    // its place, or none. A declined removal keeps the selection.
    if (Apply(PlanRemoveEvent(Host.Document(), Objects.MapIndex, gone.Kind, gone.Index, Named),
              doing))
        Select(std::nullopt);
}

void TEventsPage::CopySelected() {
    if (!Selection)
        return;
    // Takes the event from the lists as shown and changes only the clipboard, so there is nothing
    // to undo.
    QGuiApplication::clipboard()->setText(EventsText(OneEvent(Objects, *Selection)));
    Host.SetStatus(0, QStringLiteral("Copied %1.").arg(EventName(*Selection)));
}

void TEventsPage::Paste() {
    if (!Host.Document().HasMap())
        return;
    const std::optional<TEventLists> pasted = EventsOfText(QGuiApplication::clipboard()->text());
    if (!pasted) {
        Host.SetStatus(0, QStringLiteral("The clipboard holds no events to paste."));
        return;
    }
    const size_t count = pasted->Warps.size() + pasted->Signs.size() + pasted->Objects.size();
    // When nothing was pasted, the selection stays and no count is reported.
    if (!Apply(PlanPasteEvents(Host.Document(), Objects.MapIndex, *pasted, Named), {}))
        return;
    // The first event pasted is selected: the warps come first, then objects,
    // then signs, each kind pasted at the end of its list as the edit left it.
    const TEventRef first =
        !pasted->Warps.empty()
            ? TEventRef{TEventKind::Warp, int(Objects.Warps.size() - pasted->Warps.size())}
        : !pasted->Objects.empty()
            ? TEventRef{TEventKind::Object, int(Objects.Objects.size() - pasted->Objects.size())}
            : TEventRef{TEventKind::Sign, int(Objects.Signs.size() - pasted->Signs.size())};
    // With 2 warps pasted and 5 in the list afterwards, the first of them is 5 - 2 = 3.
    Select(first);
    Host.SetStatus(0, count == 1 ? QStringLiteral("Pasted 1 event.")
                                 : QStringLiteral("Pasted %1 events.").arg(count));
}

void TEventsPage::ReconstructEvents() {
    if (!Host.Document().HasMap())
        return;
    TReconstructEventsDialog dialog(int(Objects.Warps.size()), int(Objects.Signs.size()),
                                    int(Objects.Objects.size()), Host.Window());
    Host.RunModal(dialog);
    if (dialog.result() != QDialog::Accepted)
        return;
    // Uses the same path as the other edits, so the new counts make one undo step, and references
    // left behind are asked about first.
    if (Apply(PlanEventCounts(Host.Document(), Objects.MapIndex, dialog.Warps(), dialog.Signs(),
                              dialog.Objects(), ViewMiddle(), Named),
              QStringLiteral("Reconstructing the events")))
        Select(Selection); // still there, or let go
}

// Called with act false, it only tells whether the key belongs to the page; the command is chosen
// but not run. Without a map no key is taken.
bool TEventsPage::TakeKey(const QKeyEvent& key, bool act) {
    if (!Host.Document().HasMap())
        return false;
    std::function<void()> command;
    // Copy, Paste and Delete are taken even when they will find nothing to do, but Escape only
    // with a selection, so otherwise it is left to others. Insert must come without modifiers
    // because some platforms use Ctrl+Insert and Shift+Insert for copy and paste.
    if (key.matches(QKeySequence::Copy))
        command = [this] { CopySelected(); };
    else if (key.matches(QKeySequence::Paste))
        command = [this] { Paste(); };
    else if (key.matches(QKeySequence::Delete) || key.key() == Qt::Key_Backspace)
        command = [this] { DeleteSelected(); };
    else if (key.key() == Qt::Key_Insert && key.modifiers() == Qt::NoModifier)
        command = [this] {
            AddEvent(Selection ? Selection->Kind : TEventKind::Warp, ViewMiddle());
        };
    else if (key.key() == Qt::Key_Escape && Selection)
        command = [this] { Select(std::nullopt); };
    if (command && act)
        command();
    return bool(command);
}

// Selecting first makes Copy and Delete act on the event under the pointer. On an empty spot the
// earlier selection stays, and both act on that.
QMenu* TEventsPage::ContextMenuAt(QPoint pixel) {
    if (const auto event = EventAt(pixel))
        Select(event);
    // Each call destroys the menu of the call before, so a caller must not keep the pointer across
    // calls.
    delete Menu;
    Menu = new QMenu(EventBox);
    Menu->setObjectName(QStringLiteral("EventMenu"));
    // Fixed when the menu is made, so the Add entries use the place where it was opened, wherever
    // the pointer is when one is chosen.
    const QPoint step = StepAt(pixel, Zoom());
    const bool hasMap = Host.Document().HasMap();
    const auto add = [&](const QString& text, std::function<void()> run, bool enabled,
                         QKeySequence keys = {}) {
        QAction* action = Menu->addAction(text);
        action->setEnabled(enabled);
        action->setShortcut(keys); // shown only: the canvas takes the keys itself
        // `run` is captured by copy because the action fires after this function's locals may be
        // gone.
        connect(action, &QAction::triggered, this, [run] { Guarded([&] { run(); }); });
    };
    add(
        QStringLiteral("Add &Warp Here"), [this, step] { AddEvent(TEventKind::Warp, step); },
        hasMap);
    add(
        QStringLiteral("Add &Sign Here"), [this, step] { AddEvent(TEventKind::Sign, step); },
        hasMap);
    add(
        QStringLiteral("Add &Object Here"), [this, step] { AddEvent(TEventKind::Object, step); },
        hasMap);
    Menu->addSeparator();
    add(
        QStringLiteral("&Copy"), [this] { CopySelected(); }, bool(Selection), QKeySequence::Copy);
    // The clipboard is parsed here only to enable the entry; Paste reads it afresh and copes if it
    // has changed since.
    add(
        QStringLiteral("&Paste"), [this] { Paste(); },
        hasMap && EventsOfText(QGuiApplication::clipboard()->text()).has_value(),
        QKeySequence::Paste);
    add(
        QStringLiteral("&Delete"), [this] { DeleteSelected(); }, bool(Selection),
        QKeySequence::Delete);
    return Menu;
}
