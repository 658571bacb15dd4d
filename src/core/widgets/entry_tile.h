#pragma once

#include <QAbstractButton>
#include <QColor>

class QFrame;
class QLabel;

namespace lidora {

class ClampedLabel;

// A rounded square holding one icon: the leading tile of list entries and information rows.
QLabel *makeIconTile(const QString &iconName, const QColor &iconColor, const QColor &background, QWidget *parent,
                     int size = 42, int iconSize = 22);

// A one-pixel horizontal line in the divider colour, for separating rows inside a card.
QFrame *makeDivider(QWidget *parent);

// A list entry that leads somewhere: icon tile, bold title, a subtitle of at most two lines and a
// chevron. It is one button: a click, Enter or Space activates it (`clicked`); its accessible name is
// the title and its description the subtitle.
class EntryTile : public QAbstractButton
{
    Q_OBJECT
public:
    EntryTile(const QString &iconName, const QColor &iconColor, const QColor &tileColor, const QString &title,
              const QString &subtitle, QWidget *parent = nullptr);

    QString title() const { return text(); }
    QString subtitle() const;
    void setSubtitle(const QString &subtitle);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    ClampedLabel *m_subtitle;
    bool m_hovered = false;
};

} // namespace lidora
