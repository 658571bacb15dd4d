#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace lidora {

// The top bar of a screen: a back arrow, the title (aligned to the start, or centred over the whole bar),
// and room for action buttons at the end. The arrow's object name lets the router give it Escape and
// Alt+Left.
class TopBar : public QWidget
{
    Q_OBJECT
public:
    enum class TitleAlignment { Start, Centre };

    explicit TopBar(const QString &title, QWidget *parent = nullptr, TitleAlignment alignment = TitleAlignment::Start,
                    const QString &backTooltip = QStringLiteral("Geri"));

    void setTitle(const QString &title);
    QString title() const;
    // Adds an icon button at the end; its tooltip is also its accessible name.
    QToolButton *addAction(const QString &iconName, const QString &tooltip);
    void addWidget(QWidget *widget);
    void setBackVisible(bool visible);
    QToolButton *backButton() const { return m_back; }

Q_SIGNALS:
    void backRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void balance();

    TitleAlignment m_alignment;
    QToolButton *m_back;
    QLabel *m_title;
    QWidget *m_left;
    QWidget *m_right;
    QHBoxLayout *m_actions;
};

// An icon-only button with a tooltip that is also its accessible name.
QToolButton *makeIconButton(const QString &iconName, const QString &tooltip, QWidget *parent, int iconSize = 22);

// A top bar whose leading icon button has its own tooltip and action (back, cancel, close), with the
// title centred over the whole bar and icon actions at the end.
class CentredTopBar : public TopBar
{
    Q_OBJECT
public:
    CentredTopBar(const QString &title, const QString &leadingTooltip, QWidget *parent = nullptr);
    QToolButton *leadingButton() const { return backButton(); }

Q_SIGNALS:
    void leadingClicked();
};

} // namespace lidora
