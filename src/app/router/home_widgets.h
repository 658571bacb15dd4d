#pragma once

// The components of the home dashboard: header with the profile menu, counters, quick actions, the
// module heading, module cards in a grid and the navigation rail of the wide layout.

#include <QAbstractButton>
#include <QColor>
#include <QFrame>
#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QMenu;

namespace lidora {
class MenuButton;
}

namespace lidora::home {

// One entry of the module menu.
struct ModuleItem
{
    QString title;
    QString subtitle;
    QString icon;
    QColor accent;
    QString route;
};

// The fixed module menu, in display order.
const QList<ModuleItem> &moduleItems();

// The three counters as shown: numbers, "…" while loading, "-" after a failure.
struct CounterTexts
{
    QString active;
    QString pending;
    QString completed;
    bool operator==(const CounterTexts &) const = default;
};

// The header card: customer mark, "Lidora", the subtitle, the profile menu and the welcome band.
class TopHeader : public QFrame
{
    Q_OBJECT
public:
    explicit TopHeader(bool compact, QWidget *parent = nullptr);
    void setUserName(const QString &name);
    QString welcomeText() const;
    MenuButton *profileButton() const { return m_profileButton; }
    QMenu *profileMenu() const { return m_menu; }

Q_SIGNALS:
    // "profile", "password", "settings" or "logout".
    void profileAction(const QString &value);

private:
    QLabel *m_welcome;
    MenuButton *m_profileButton;
    QMenu *m_menu;
};

// One counter card: icon, value in large bold type, label.
class MiniStatCard : public QFrame
{
    Q_OBJECT
public:
    MiniStatCard(const QString &icon, const QString &label, bool compact, QWidget *parent = nullptr);
    void setValue(const QString &value);
    QString value() const;
    QString label() const { return m_labelText; }

private:
    QLabel *m_value;
    QString m_labelText;
};

// The three counters "Aktif", "Bekleyen", "Biten".
class StatsRow : public QWidget
{
    Q_OBJECT
public:
    explicit StatsRow(bool compact, QWidget *parent = nullptr);
    void setValues(const CounterTexts &values);
    CounterTexts values() const;

private:
    MiniStatCard *m_active;
    MiniStatCard *m_pending;
    MiniStatCard *m_completed;
};

// A painted button: an icon tile above a small bold label (quick actions, rail destinations).
class TileButton : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Style { Quick, Rail };
    TileButton(const QString &label, const QString &icon, Style style, bool compact, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    bool isRail() const { return m_style == Style::Rail; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_icon;
    Style m_style;
    bool m_compact;
    bool m_selected = false;
};

// The quick actions card: "Yeni Cari", "Stok Ekle", "Malzeme", and "Teslim Al" (scan a dispatch note).
class QuickActionsRow : public QFrame
{
    Q_OBJECT
public:
    explicit QuickActionsRow(bool compact, QWidget *parent = nullptr);

    // Four buttons side by side, or two rows of two where four would cut their labels.
    int columnsFor(int width) const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void navigate(const QString &route);
    void receiveRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The widest button's natural width and the buttons' height.
    QSize cellSize() const;
    int widthFor(int columns) const;

    QList<TileButton *> m_buttons;
    int m_pad;
    int m_spacing;
};

// "Modüller" / "Ana menü" with the small "Menü" chip.
class SectionHeader : public QWidget
{
    Q_OBJECT
public:
    explicit SectionHeader(QWidget *parent = nullptr);
};

// One module card: accent icon tile, forward arrow, title and subtitle.
class ModuleCard : public QAbstractButton
{
    Q_OBJECT
public:
    explicit ModuleCard(const ModuleItem &item, QWidget *parent = nullptr);
    const ModuleItem &item() const { return m_item; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    ModuleItem m_item;
};

// The module cards laid out in a fixed number of columns with a fixed gap and card aspect ratio
// (width to height); its height follows its width.
class ModuleGrid : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int columns READ columns CONSTANT)
    Q_PROPERTY(int spacing READ spacing CONSTANT)
    Q_PROPERTY(double aspectRatio READ aspectRatio CONSTANT)
public:
    ModuleGrid(int columns, int spacing, double aspectRatio, QWidget *parent = nullptr);
    int columns() const { return m_columns; }
    int spacing() const { return m_spacing; }
    double aspectRatio() const { return m_aspect; }
    QList<ModuleCard *> cards() const { return m_cards; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void navigate(const QString &route);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    double cellHeightFor(double cellWidth) const;

    int m_columns;
    int m_spacing;
    double m_aspect;
    QList<ModuleCard *> m_cards;
};

// The navigation rail of the wide layout: the customer mark and six destinations with labels.
class NavRail : public QWidget
{
    Q_OBJECT
public:
    explicit NavRail(int selectedIndex, QWidget *parent = nullptr);
    int selectedIndex() const { return m_selected; }
    QList<TileButton *> destinations() const { return m_buttons; }
    // The location of destination i: "/", "/cari", "/stok", "/malzeme", "/fasoncular", "/raporlar".
    static QString routeOf(int index);

Q_SIGNALS:
    void destinationSelected(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_selected;
    QList<TileButton *> m_buttons;
};

// A white panel with a 1 px border and the given corner radius.
class Panel : public QFrame
{
    Q_OBJECT
public:
    explicit Panel(int radius, QWidget *parent = nullptr);
};

} // namespace lidora::home
