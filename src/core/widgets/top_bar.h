#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace lidora {

// The top bar of a screen: a back arrow (when there is somewhere to go back to), the title aligned to
// the start, and room for action buttons at the end.
class TopBar : public QWidget
{
    Q_OBJECT
public:
    explicit TopBar(const QString &title, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;
    // Adds an icon button at the end; its tooltip is also its accessible name.
    QToolButton *addAction(const QString &iconName, const QString &tooltip);
    void addWidget(QWidget *widget);
    void setBackVisible(bool visible);

Q_SIGNALS:
    void backRequested();

private:
    QToolButton *m_back;
    QLabel *m_title;
    QHBoxLayout *m_actions;
};

// An icon-only button with a tooltip that is also its accessible name.
QToolButton *makeIconButton(const QString &iconName, const QString &tooltip, QWidget *parent, int iconSize = 22);

} // namespace lidora
