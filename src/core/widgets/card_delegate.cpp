/*
 * Maps a card's button rectangles to actions, and turns left-button presses and releases on
 * delegate-painted cards into actionTriggered signals. Subclasses supply hitAction and buttonRect.
 * editorEvent remembers the row and action under a press, and emits only when the release lands on
 * the same pair. helpEvent uses buttonRect to show the delete tooltip.
 */
#include "core/widgets/card_delegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>

namespace lidora {

QRect CardButtons::rectOf(CardListView::Action action) const
{
    switch (action) {
    case CardListView::Action::Open:
        return detail;
    case CardListView::Action::Edit:
        return edit;
    case CardListView::Action::Delete:
        return remove;
    case CardListView::Action::None:
        break;
    }
    return {};
}

CardListView::Action CardButtons::actionAt(const QPoint &pos) const
{
    if (!card.contains(pos))
        return CardListView::Action::None;
    // Edit and delete are checked before falling back to the card, so a point inside a button
    // wins. The detail rectangle needs no check because it maps to Open anyway.
    if (edit.contains(pos))
        return CardListView::Action::Edit;
    if (remove.contains(pos))
        return CardListView::Action::Delete;
    return CardListView::Action::Open;
}

CardDelegate::CardDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

bool CardDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                               const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            // A persistent index keeps tracking the row if the model changes between the press and
            // the release.
            m_pressedIndex = index;
            m_pressedAction = hitAction(option.rect, mouse->position().toPoint(), option.font);
        }
        return false; // the view still makes the row current
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        const Action action = hitAction(option.rect, mouse->position().toPoint(), option.font);
        // Press and release must match in both row and action. Pressing Edit and releasing on
        // Delete triggers nothing, and the stored press is cleared either way.
        const bool sameTarget = m_pressedIndex == index && m_pressedAction == action;
        m_pressedIndex = QPersistentModelIndex();
        m_pressedAction = Action::None;
        if (sameTarget && action != Action::None) {
            Q_EMIT actionTriggered(index, action);
            // Returning true consumes the release, so the view does not handle it further.
            return true;
        }
    }
    return false;
}

bool CardDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                             const QModelIndex &index)
{
    if (event->type() == QEvent::ToolTip) {
        if (buttonRect(option.rect, Action::Delete, option.font).contains(event->pos())) {
            QToolTip::showText(event->globalPos(), QStringLiteral("Sil"), view);
            return true;
        }
        // Outside the delete button any tooltip is hidden. The event is still consumed, so the
        // base class shows no tooltip for the row.
        QToolTip::hideText();
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

} // namespace lidora
