/*
 * Builds the widgets of the home dashboard: the header with greeting and profile menu, the three
 * counter cards, the quick action tiles, the module cards and their grid, and the navigation rail.
 * The clickable pieces (TileButton, ModuleCard, MenuRow) paint themselves and do not navigate on
 * their own; they report a route or an action value through signals such as navigate,
 * profileAction, destinationSelected and receiveRequested, which the page handles. QuickActionsRow
 * and ModuleGrid place their children by hand in resizeEvent and give a height for each width, so
 * the layout around them has to honour heightForWidth. The first TileButton that is built
 * installs, once per process, the accessibility factory that gives rail tiles a checked button
 * interface.
 */
#include "app/router/home_widgets.h"

#include "core/theme/app_colors.h"
#include "core/theme/style_role.h"
#include "core/widgets/asset_logo.h"
#include "core/widgets/icons.h"
#include "core/widgets/menu_button.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>
#include <cmath>
#include <functional>

namespace lidora::home {

namespace {

// Passed to the rail's AssetLogo together with its fallback icon name and icon size.
const QColor kRailOrange{0xFF, 0x7A, 0x00};
// The narrowest a module card gets: its icon tile and arrow, and a title in small type.
constexpr int kModuleCardMinWidth = 76;
// The shortest a module card gets: padding, icon tile, title and subtitle.
constexpr int kModuleCardMinHeight = 108;
// Outline of a module card at rest, and the 1 px frame around the navigation rail.
const QColor kBorder = AppColors::divider;

// A rail destination as a screen reader sees it: one button that is checked while it is the current
// destination. It is not a toggle: pressing it (click, keyboard or this action) goes to its location.
class RailDestinationAccessible : public QAccessibleWidget
{
public:
    // Uses the Button role, so a screen reader sees a pressable button whose checked flag marks
    // the current destination, not a toggle that it could switch.
    explicit RailDestinationAccessible(TileButton *button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }

    // Only the Name falls back to the button's label, and only when the widget has no accessible
    // name of its own; every other text kind passes through unchanged.
    QString text(QAccessible::Text t) const override
    {
        const QString own = QAccessibleWidget::text(t);
        return t == QAccessible::Name && own.isEmpty() ? button()->text() : own;
    }

    // Every rail destination is reported as checkable, and checked mirrors isSelected().
    // TileButton::setSelected sends the StateChanged event that makes readers ask for this again.
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = button()->isSelected();
        return s;
    }

    // Press comes first, ahead of any actions that the base interface lists.
    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

    // Press clicks only an enabled button. On a disabled one it returns without doing anything and
    // is not passed on to the base; every other action name goes to the base.
    void doAction(const QString &name) override
    {
        if (name == pressAction()) {
            if (button()->isEnabled())
                button()->click();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    // The static_cast holds because this interface is only ever built by the factory, and only for
    // TileButton objects.
    TileButton *button() const { return static_cast<TileButton *>(widget()); }
};

// Qt calls this for each object that needs an accessible interface. It returns null for everything
// except a rail-style TileButton, so quick action tiles and all other widgets keep Qt's default
// interface. The test compares the exact class name, so a subclass of TileButton would not match.
QAccessibleInterface *railDestinationFactory(const QString &className, QObject *object)
{
    if (className != QLatin1String(TileButton::staticMetaObject.className()) || !object || !object->isWidgetType())
        return nullptr;
    // The class name check above is what makes this static_cast valid.
    auto *button = static_cast<TileButton *>(object);
    return button->isRail() ? new RailDestinationAccessible(button) : nullptr;
}

// A label with its look from the theme; `compact` selects the role's smaller type where it has one.
QLabel *styledLabel(const QString &text, const QString &role, bool compact, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    setStyleRole(label, role);
    if (compact)
        setStyleProperty(label, "compact", true);
    return label;
}

// A one-line label that cuts its text with an ellipsis instead of growing.
class ElidedLabel : public QLabel
{
public:
    // Both size hints have small fixed widths (20 minimum, 40 preferred), so a layout can squeeze
    // the label far below the width of its text. The height still comes from QLabel, so the role
    // and compact styling still decide the row height.
    ElidedLabel(const QString &text, const QColor &color, QWidget *parent)
        : QLabel(text, parent)
        , m_color(color)
    {
    }
    QSize minimumSizeHint() const override { return {20, QLabel::minimumSizeHint().height()}; }
    QSize sizeHint() const override { return {40, QLabel::sizeHint().height()}; }

protected:
    // Does the painting itself instead of leaving it to QLabel: the text is drawn in the colour
    // given to the constructor and cut to the width of contentsRect on every paint. text() keeps
    // the full string.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(m_color);
        const QRect r = contentsRect();
        painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
    }

private:
    QColor m_color;
};

// The accessible name is set to the full text because the visible text may be cut. It is set only
// here, so any code that later changes the text must also update the name (see
// TopHeader::setUserName).
ElidedLabel *elidedLabel(const QString &text, const QString &role, bool compact, const QColor &color, QWidget *parent)
{
    auto *label = new ElidedLabel(text, color, parent);
    setStyleRole(label, role);
    if (compact)
        setStyleProperty(label, "compact", true);
    label->setAccessibleName(text);
    return label;
}

// The logout entry of the profile menu: red icon and text, reachable with the arrow keys.
class MenuRow : public QWidget
{
public:
    // StrongFocus and WA_Hover let the row take keyboard focus and get hover events. The enter,
    // leave and focus handlers below only ask for a repaint, so paintEvent can switch the
    // highlight on or off.
    MenuRow(const QString &icon, const QString &text, const QColor &color, QWidget *parent)
        : QWidget(parent)
        , m_icon(icon)
        , m_text(text)
        , m_color(color)
    {
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
        setMouseTracking(true);
        setAccessibleName(text);
        QFont f = font();
        f.setWeight(QFont::DemiBold);
        setFont(f);
    }
    // Run on a mouse release inside the row, or on Return, Enter or Space. While it is empty,
    // those events do nothing.
    std::function<void()> onActivate;

    QSize sizeHint() const override
    {
        // The width is the text width plus 72 px, which leaves room for the text starting at 46 px
        // and the 12 px right inset used in paintEvent. A text 100 px wide gives a row 172 px
        // wide. The height is at least 36 px.
        return {fontMetrics().horizontalAdvance(m_text) + 72, qMax(36, fontMetrics().height() + 16)};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The pale rounded highlight shows for hover and for keyboard focus alike. It is inset 1
        // px at the top and bottom so neighbouring rows do not touch.
        if (underMouse() || hasFocus()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0xFE, 0xF2, 0xF2));
            painter.drawRoundedRect(QRectF(rect()).adjusted(0, 1, 0, -1), 8, 8);
        }
        // An 18 px icon at x = 18, centred vertically. The text starts at x = 46, so there is a
        // gap of 10 px after the icon.
        painter.drawPixmap(18, (height() - 18) / 2, Icons::pixmap(m_icon, m_color, 18, devicePixelRatioF()));
        painter.setPen(m_color);
        painter.drawText(rect().adjusted(46, 0, -12, 0), Qt::AlignLeft | Qt::AlignVCenter, m_text);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Activates only when the button is released inside the row, so pressing and then dragging
        // off the row cancels, as with an ordinary button.
        if (rect().contains(event->position().toPoint()) && onActivate)
            onActivate();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // Space also activates the row here, unlike the TileButton and ModuleCard key handlers.
        // Other keys go to QWidget, so menu navigation with the arrow keys still works.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) && onActivate) {
            onActivate();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    void enterEvent(QEnterEvent *event) override
    {
        update();
        QWidget::enterEvent(event);
    }
    void leaveEvent(QEvent *event) override
    {
        update();
        QWidget::leaveEvent(event);
    }
    void focusInEvent(QFocusEvent *event) override
    {
        update();
        QWidget::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        update();
        QWidget::focusOutEvent(event);
    }

private:
    QString m_icon;
    QString m_text;
    QColor m_color;
};

} // namespace

const QList<ModuleItem> &moduleItems()
{
    static const QList<ModuleItem> items{
        {QStringLiteral("Cari"), QStringLiteral("Müşteri ve tedarikçi"), QStringLiteral("people"), QColor(0x25, 0x63, 0xEB), QStringLiteral("/cari")},
        {QStringLiteral("Stok"), QStringLiteral("Ürün ve hareketler"), QStringLiteral("inventory_2"), QColor(0x05, 0x96, 0x69), QStringLiteral("/stok")},
        {QStringLiteral("Malzeme"), QStringLiteral("Rota ve süreç"), QStringLiteral("precision_manufacturing"), QColor(0xF5, 0x9E, 0x0B), QStringLiteral("/malzeme")},
        {QStringLiteral("Fasoncular"), QStringLiteral("Açık sevk ve fire"), QStringLiteral("factory"), QColor(0xEA, 0x58, 0x0C), QStringLiteral("/fasoncular")},
        {QStringLiteral("Raporlar"), QStringLiteral("Analiz ve çıktı"), QStringLiteral("bar_chart"), QColor(0x7C, 0x3A, 0xED), QStringLiteral("/raporlar")},
        {QStringLiteral("Ayarlar"), QStringLiteral("Uygulama ayarları"), QStringLiteral("settings"), QColor(0x0F, 0x17, 0x2A), QStringLiteral("/ayarlar")},
    };
    return items;
}

// ---------------------------------------------------------------------------------------------------

Panel::Panel(int radius, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("homePanel"));
    setStyleProperty(this, "radius", radius);
}

// ---------------------------------------------------------------------------------------------------

TopHeader::TopHeader(bool compact, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("topHeader"));
    auto *layout = new QVBoxLayout(this);
    // The compact header uses smaller padding, spacing and mark box throughout: 14/12/48 instead
    // of 18/14/56.
    const int pad = compact ? 14 : 18;
    layout->setContentsMargins(pad, pad, pad, pad);
    layout->setSpacing(compact ? 12 : 14);

    auto *row = new QHBoxLayout;
    row->setSpacing(compact ? 10 : 14);
    const int markBox = compact ? 48 : 56;
    auto *mark = new QFrame(this);
    mark->setObjectName(QStringLiteral("headerMark"));
    mark->setFixedSize(markBox, markBox);
    setStyleProperty(mark, "compact", compact);
    auto *markLayout = new QVBoxLayout(mark);
    markLayout->setContentsMargins(6, 6, 6, 6);
    // The logo sits inside the mark with a 6 px margin on each side, so it gets markBox - 12 (36
    // or 44 px) square.
    markLayout->addWidget(new AssetLogo(QStringLiteral("assets/images/orvessa_mark.png"), QSize(markBox - 12, markBox - 12),
                                        QStringLiteral("agriculture"), compact ? 26 : 30, AppColors::orange, mark),
                          0, Qt::AlignCenter);
    row->addWidget(mark);

    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(styledLabel(QStringLiteral("Lidora"), QStringLiteral("home-title"), compact, this));
    titles->addWidget(elidedLabel(QStringLiteral("Üretim ve süreç kontrol paneli"), QStringLiteral("home-subtitle"), compact, AppColors::label, this));
    // The title column gets stretch 1, which keeps the profile button pushed to the right edge.
    row->addLayout(titles, 1);

    m_profileButton = new MenuButton(this);
    m_profileButton->setObjectName(QStringLiteral("profileMenuButton"));
    m_profileButton->setIcon(Icons::icon(QStringLiteral("account_circle"), AppColors::navy, 30));
    m_profileButton->setIconSize(QSize(30, 30));
    m_profileButton->setToolTip(QStringLiteral("Profil ve güvenlik"));
    m_profileButton->setAccessibleName(QStringLiteral("Profil ve güvenlik"));
    m_profileButton->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_profileButton, 0, Qt::AlignTop);
    layout->addLayout(row);

    m_menu = new QMenu(m_profileButton);
    m_menu->setObjectName(QStringLiteral("profileMenu"));
    // Each entry's value is stored in the action's data and also captured by its lambda.
    // profileAction sends the value ("profile", "password", "settings"), never the label.
    const struct
    {
        QString label;
        QString value;
        QString icon;
    } entries[] = {
        {QStringLiteral("Profilim"), QStringLiteral("profile"), QStringLiteral("person")},
        {QStringLiteral("Şifre Değiştir"), QStringLiteral("password"), QStringLiteral("lock_reset")},
        {QStringLiteral("Ayarlar"), QStringLiteral("settings"), QStringLiteral("settings")},
    };
    for (const auto &entry : entries) {
        QAction *action = m_menu->addAction(Icons::icon(entry.icon, AppColors::navy, 18), entry.label);
        action->setData(entry.value);
        // The value is captured as a copy, so the slot does not refer to the local entries array
        // after the constructor returns.
        connect(action, &QAction::triggered, this, [this, value = entry.value] { Q_EMIT profileAction(value); });
    }
    m_menu->addSeparator();
    // The logout entry is a QWidgetAction so that the menu shows the red MenuRow instead of a
    // normal menu item.
    auto *logout = new QWidgetAction(m_menu);
    logout->setText(QStringLiteral("Güvenli Çıkış"));
    logout->setData(QStringLiteral("logout"));
    auto *logoutRow = new MenuRow(QStringLiteral("logout"), QStringLiteral("Güvenli Çıkış"), AppColors::error, m_menu);
    logoutRow->setObjectName(QStringLiteral("logoutMenuRow"));
    // Hides the menu before triggering the action, because activation arrives through the row
    // widget and not through the normal handling of a menu item.
    logoutRow->onActivate = [logout, menu = m_menu] {
        menu->hide();
        logout->trigger();
    };
    logout->setDefaultWidget(logoutRow);
    m_menu->addAction(logout);
    // Sends the fixed value "logout"; the action's data is set to the same value but is not read
    // here.
    connect(logout, &QAction::triggered, this, [this] { Q_EMIT profileAction(QStringLiteral("logout")); });
    m_profileButton->setPopupMenu(m_menu);

    // The welcome band: pale orange with an orange bar at the start.
    auto *band = new QFrame(this);
    band->setObjectName(QStringLiteral("welcomeBand"));
    auto *bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(12, 12, 14, 12);
    bandLayout->setSpacing(12);
    auto *bar = new QFrame(band);
    bar->setObjectName(QStringLiteral("welcomeBar"));
    bar->setFixedWidth(4);
    bandLayout->addWidget(bar);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    m_welcome = elidedLabel(QString(), QStringLiteral("home-welcome"), compact, AppColors::ink, band);
    m_welcome->setObjectName(QStringLiteral("welcomeLabel"));
    texts->addWidget(m_welcome);
    auto *tagline = styledLabel(QStringLiteral("Cari, stok, malzeme ve rapor yönetimi tek ekranda."), QStringLiteral("home-tagline"),
                                compact, band);
    tagline->setWordWrap(true);
    texts->addWidget(tagline);
    bandLayout->addLayout(texts, 1);
    layout->addWidget(band);
    // Starts with the fallback greeting, so the welcome label already has text before any user
    // data arrives.
    setUserName(QString());
}

void TopHeader::setUserName(const QString &name)
{
    // An empty name gives "Hoş geldin Kullanıcı". The name is not trimmed here; any trimming is
    // left to the caller.
    const QString shown = name.isEmpty() ? QStringLiteral("Kullanıcı") : name;
    m_welcome->setText(QStringLiteral("Hoş geldin ") + shown);
    // Refreshed on every call because elidedLabel set the accessible name only once, at creation.
    m_welcome->setAccessibleName(m_welcome->text());
}

QString TopHeader::welcomeText() const
{
    return m_welcome->text();
}

// ---------------------------------------------------------------------------------------------------

MiniStatCard::MiniStatCard(const QString &icon, const QString &label, bool compact, QWidget *parent)
    : QFrame(parent)
    , m_labelText(label)
{
    setObjectName(QStringLiteral("statCard"));
    auto *layout = new QVBoxLayout(this);
    const int pad = compact ? 10 : 14;
    layout->setContentsMargins(pad, pad, pad, pad);
    layout->setSpacing(compact ? 4 : 6);
    auto *iconLabel = new QLabel(this);
    // The icon is rendered at a fixed pixel ratio of 2.0. The painted tiles, by contrast, pass
    // devicePixelRatioF().
    iconLabel->setPixmap(Icons::pixmap(icon, AppColors::darkOrange, compact ? 20 : 24, 2.0));
    layout->addWidget(iconLabel);
    // Shows "…" until setValue is called for the first time.
    m_value = styledLabel(QStringLiteral("…"), QStringLiteral("home-stat"), compact, this);
    m_value->setObjectName(QStringLiteral("statValue"));
    layout->addWidget(m_value);
    auto *caption = styledLabel(label, QStringLiteral("home-stat-caption"), compact, this);
    layout->addWidget(caption);
    setAccessibleName(label);
}

void MiniStatCard::setValue(const QString &value)
{
    m_value->setText(value);
    // A screen reader gets the caption as the name and the counter as the description.
    setAccessibleDescription(value);
}

QString MiniStatCard::value() const
{
    return m_value->text();
}

StatsRow::StatsRow(bool compact, QWidget *parent)
    : QWidget(parent)
    , m_active(new MiniStatCard(QStringLiteral("work_history"), QStringLiteral("Aktif"), compact, this))
    , m_pending(new MiniStatCard(QStringLiteral("pending_actions"), QStringLiteral("Bekleyen"), compact, this))
    , m_completed(new MiniStatCard(QStringLiteral("task_alt"), QStringLiteral("Biten"), compact, this))
{
    setObjectName(QStringLiteral("statsRow"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(compact ? 8 : 12);
    // The three cards get equal stretch, so they share the row width equally.
    layout->addWidget(m_active, 1);
    layout->addWidget(m_pending, 1);
    layout->addWidget(m_completed, 1);
}

// The fields are used in the same order (active, pending, completed) in which values() rebuilds a
// CounterTexts below.
void StatsRow::setValues(const CounterTexts &values)
{
    m_active->setValue(values.active);
    m_pending->setValue(values.pending);
    m_completed->setValue(values.completed);
}

CounterTexts StatsRow::values() const
{
    return {m_active->value(), m_pending->value(), m_completed->value()};
}

// ---------------------------------------------------------------------------------------------------

TileButton::TileButton(const QString &label, const QString &icon, Style style, bool compact, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_style(style)
    , m_compact(compact)
{
    // The function-local static runs its lambda only once per process, on the first TileButton
    // that is built. This installs the factory before any rail tile is asked for its accessible
    // interface; the language makes this first initialisation thread-safe.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(railDestinationFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setText(label);
    setAccessibleName(label);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    QFont f = font();
    // Rail tiles and compact quick tiles use 12 px text; full-size quick tiles use 13 px.
    f.setPixelSize(style == Style::Rail ? 12 : (compact ? 12 : 13));
    f.setWeight(QFont::Bold);
    setFont(f);
}

// Only rail tiles send StateChanged, because only they report a checked state. An unselected rail
// tile drops to Medium weight, while a selected rail tile and every quick tile stay Bold.
void TileButton::setSelected(bool selected)
{
    m_selected = selected;
    if (m_style == Style::Rail) {
        // Screen readers learn the current destination from its checked state (RailDestinationAccessible).
        QAccessibleEvent changed(this, QAccessible::StateChanged);
        QAccessible::updateAccessibility(&changed);
    }
    QFont f = font();
    f.setWeight(m_style == Style::Rail && !selected ? QFont::Medium : QFont::Bold);
    setFont(f);
    update();
}

QSize TileButton::sizeHint() const
{
    // The width is the larger of the tile plus 8 and the text plus 8. The height is the tile, 8,
    // the font height and 8. A compact quick tile with 60 px of text and a 15 px font gives
    // max(48, 68) = 68 by 40 + 8 + 15 + 8 = 71.
    const int tile = m_style == Style::Rail ? 32 : (m_compact ? 40 : 46);
    return {qMax(tile + 8, fontMetrics().horizontalAdvance(text()) + 8), tile + 8 + fontMetrics().height() + 8};
}

QSize TileButton::minimumSizeHint() const
{
    // A minimum width of 40 lets layouts squeeze the tile; paintEvent then cuts the label to fit.
    return {40, sizeHint().height()};
}

void TileButton::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter click the tile; Space keeps QAbstractButton's own press and release
    // handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void TileButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool rail = m_style == Style::Rail;
    const QColor fg = rail ? (m_selected ? AppColors::navy : AppColors::label) : AppColors::darkOrange;
    // A rail tile is a 52×32 pill with a 22 px icon; a quick tile is a square of 40 or 46 px.
    const int tileW = rail ? 52 : (m_compact ? 40 : 46);
    const int tileH = rail ? 32 : tileW;
    const int iconSize = rail ? 22 : (m_compact ? 20 : 24);
    const QFontMetrics fm = fontMetrics();
    const int contentH = tileH + 6 + fm.height();
    // Centres the tile, the 6 px gap and the one text line as a block, and clamps to 0 so that a
    // button too short for the block draws from the top.
    const int top = qMax(0, (height() - contentH) / 2);
    const QRectF tile((width() - tileW) / 2.0, top, tileW, tileH);

    // A quick tile always has its fill. A rail tile shows its fill only while it is selected
    // (alpha 28) or hovered or focused (alpha 14).
    if (!rail || m_selected || underMouse() || hasFocus()) {
        QColor fill = rail ? QColor(0x23, 0x3B, 0x59, m_selected ? 28 : 14) : AppColors::paleOrange;
        if (!rail && (underMouse() || hasFocus()))
            fill = fill.darker(104);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(tile, rail ? 16 : 14, rail ? 16 : 14);
    }
    // The focus ring is drawn 1 px outside the tile, with the same corner radius.
    if (hasFocus()) {
        painter.setPen(QPen(AppColors::orange, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(tile.adjusted(-1, -1, 1, 1), rail ? 16 : 14, rail ? 16 : 14);
    }
    painter.drawPixmap(QPointF(tile.center().x() - iconSize / 2.0, tile.center().y() - iconSize / 2.0),
                       Icons::pixmap(m_icon, fg, iconSize, devicePixelRatioF()));
    painter.setPen(rail ? fg : AppColors::ink);
    painter.setFont(font());
    const QRect textRect(0, int(tile.bottom()) + 6, width(), fm.height());
    // The label is cut to the full button width, not to the tile width.
    painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop, fm.elidedText(text(), Qt::ElideRight, width()));
}

QuickActionsRow::QuickActionsRow(bool compact, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("quickActions"));
    m_pad = compact ? 8 : 12;
    m_spacing = compact ? 6 : 10;
    // The height-for-width policy lets the parent layout ask heightForWidth, which gives one row
    // or two.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    const struct
    {
        QString label;
        QString icon;
        QString route;
    } actions[] = {
        {QStringLiteral("Yeni Cari"), QStringLiteral("person_add"), QStringLiteral("/cari/yeni")},
        {QStringLiteral("Stok Ekle"), QStringLiteral("add_box"), QStringLiteral("/stok/yeni")},
        {QStringLiteral("Malzeme"), QStringLiteral("add_task"), QStringLiteral("/malzeme/yeni")},
    };
    for (const auto &action : actions) {
        auto *button = new TileButton(action.label, action.icon, TileButton::Style::Quick, compact, this);
        button->setObjectName(QStringLiteral("quickButton"));
        connect(button, &QAbstractButton::clicked, this, [this, route = action.route] { Q_EMIT navigate(route); });
        m_buttons.append(button);
    }
    auto *receive = new TileButton(QStringLiteral("Teslim Al"), QStringLiteral("qr_code_scanner"), TileButton::Style::Quick, compact, this);
    receive->setObjectName(QStringLiteral("quickReceiveButton"));
    // "Teslim Al" has no route; it sends receiveRequested, while the other three tiles send
    // navigate with their route.
    connect(receive, &QAbstractButton::clicked, this, &QuickActionsRow::receiveRequested);
    m_buttons.append(receive);
}

// Every cell uses the largest size hint among all the buttons, so the tiles line up in equal
// cells.
QSize QuickActionsRow::cellSize() const
{
    QSize cell;
    for (TileButton *button : m_buttons)
        cell = cell.expandedTo(button->sizeHint());
    return cell;
}

// With a pad of 12, spacing of 10, cells 80 wide and 4 columns: 24 + 320 + 30 = 374.
int QuickActionsRow::widthFor(int columns) const
{
    return 2 * m_pad + columns * cellSize().width() + (columns - 1) * m_spacing;
}

int QuickActionsRow::columnsFor(int width) const
{
    const int count = int(m_buttons.size());
    // Either everything fits on one row, or the buttons go in (count + 1) / 2 columns: 2 for 4
    // buttons, which makes a 2×2 block. Below that width it stays at two columns and the cells
    // only get narrower.
    return width >= widthFor(count) ? count : (count + 1) / 2;
}

int QuickActionsRow::heightForWidth(int width) const
{
    const int columns = columnsFor(width);
    // Rounds up: 4 buttons in 2 columns make 2 rows, and in 4 columns make 1 row.
    const int rows = (int(m_buttons.size()) + columns - 1) / columns;
    return 2 * m_pad + rows * cellSize().height() + (rows - 1) * m_spacing;
}

QSize QuickActionsRow::sizeHint() const
{
    const int width = widthFor(int(m_buttons.size()));
    return {width, heightForWidth(width)};
}

QSize QuickActionsRow::minimumSizeHint() const
{
    // The minimum is the two-column layout, the narrowest that columnsFor ever chooses.
    const int width = widthFor((int(m_buttons.size()) + 1) / 2);
    return {width, heightForWidth(width)};
}

void QuickActionsRow::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // Equal cells filling the width, in one row or two.
    const int columns = columnsFor(width());
    const int cellHeight = cellSize().height();
    // The cell width is kept as a double, and both edges of each cell are rounded from it, so
    // rounding errors do not add up along the row. Width 374, pad 12, spacing 10 and 4 columns
    // give 82.5 per cell: column 0 covers 12 to 95, and column 1 covers 12 + round(92.5) = 105 to
    // 12 + round(175) = 187.
    const double cellWidth = double(width() - 2 * m_pad - (columns - 1) * m_spacing) / columns;
    for (int i = 0; i < m_buttons.size(); ++i) {
        const int row = i / columns;
        const int column = i % columns;
        const int x = m_pad + int(std::round(column * (cellWidth + m_spacing)));
        const int x2 = m_pad + int(std::round(column * (cellWidth + m_spacing) + cellWidth));
        m_buttons[i]->setGeometry(x, m_pad + row * (cellHeight + m_spacing), x2 - x, cellHeight);
    }
}

// ---------------------------------------------------------------------------------------------------

SectionHeader::SectionHeader(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(8);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(styledLabel(QStringLiteral("Modüller"), QStringLiteral("dialog-title"), false, this));
    texts->addWidget(styledLabel(QStringLiteral("Ana menü"), QStringLiteral("caption"), false, this));
    layout->addLayout(texts, 1);
    // The chip is a plain frame with no click or key handling.
    auto *chip = new QFrame(this);
    chip->setObjectName(QStringLiteral("menuChip"));
    auto *chipLayout = new QHBoxLayout(chip);
    chipLayout->setContentsMargins(10, 5, 12, 5);
    chipLayout->setSpacing(6);
    auto *gridIcon = new QLabel(chip);
    gridIcon->setPixmap(Icons::pixmap(QStringLiteral("grid_view"), AppColors::navy, 16, 2.0));
    chipLayout->addWidget(gridIcon);
    chipLayout->addWidget(styledLabel(QStringLiteral("Menü"), QStringLiteral("home-chip"), false, chip));
    layout->addWidget(chip, 0, Qt::AlignVCenter);
}

// ---------------------------------------------------------------------------------------------------

ModuleCard::ModuleCard(const ModuleItem &item, QWidget *parent)
    : QAbstractButton(parent)
    , m_item(item)
{
    // The title is the button text and the accessible name; the subtitle is both the accessible
    // description and the tooltip.
    setText(item.title);
    setAccessibleName(item.title);
    setAccessibleDescription(item.subtitle);
    setToolTip(item.subtitle);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

QSize ModuleCard::sizeHint() const
{
    // The 160 px width is the same per-card width that ModuleGrid::sizeHint uses.
    return {160, 120};
}

void ModuleCard::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void ModuleCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The card is inset 1.5 px at the sides, 1 px at the top and 3 px at the bottom, which leaves
    // room inside the widget for the two shadow layers drawn 1–2 px lower.
    const QRectF card = QRectF(rect()).adjusted(1.5, 1, -1.5, -3);
    // A light shadow under the card.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(15, 23, 42, 10));
    painter.drawRoundedRect(card.translated(0, 2), 20, 20);
    painter.setBrush(QColor(15, 23, 42, 6));
    painter.drawRoundedRect(card.translated(0, 1).adjusted(-1, 0, 1, 1), 20, 20);

    const bool active = underMouse() || hasFocus();
    painter.setBrush(Qt::white);
    // The border is orange and 1.6 px wide when focused, the lightened accent when hovered, and
    // kBorder at 1 px otherwise.
    painter.setPen(QPen(hasFocus() ? AppColors::orange : (underMouse() ? m_item.accent.lighter(150) : kBorder), hasFocus() ? 1.6 : 1.0));
    painter.drawRoundedRect(card, 20, 20);

    // Padding follows the card width: below 110 px it is 10, below 150 px it is 12, otherwise 16.
    // A 100 px card therefore has 80 px for text.
    const qreal pad = card.width() < 110 ? 10 : (card.width() < 150 ? 12 : 16);
    const QRectF tile(card.left() + pad, card.top() + pad, 42, 42);
    QColor tint = m_item.accent;
    // The icon tile's tint gets stronger (0.18 against 0.12) while the card is hovered or focused.
    tint.setAlphaF(active ? 0.18 : 0.12);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    painter.drawRoundedRect(tile, 14, 14);
    painter.drawPixmap(QPointF(tile.center().x() - 11, tile.center().y() - 11),
                       Icons::pixmap(m_item.icon, m_item.accent, 22, devicePixelRatioF()));
    painter.drawPixmap(QPointF(card.right() - pad - 16, card.top() + pad + 4),
                       Icons::pixmap(QStringLiteral("arrow_forward"), m_item.accent, 16, devicePixelRatioF()));

    const qreal textWidth = card.width() - 2 * pad;
    // A narrow card (a narrow window) writes its title smaller rather than cutting it.
    QFont titleFont = font();
    titleFont.setWeight(QFont::ExtraBold);
    // Tries pixel sizes from 17 down to 12 and stops at the first one that fits. If none fits, the
    // loop leaves the size at 12 and the title is cut with an ellipsis below.
    for (int px = 17; px >= 12; --px) {
        titleFont.setPixelSize(px);
        if (QFontMetrics(titleFont).horizontalAdvance(m_item.title) <= textWidth)
            break;
    }
    QFont subFont = font();
    subFont.setPixelSize(12);
    subFont.setWeight(QFont::Medium);
    const QFontMetrics tfm(titleFont);
    const QFontMetrics sfm(subFont);
    // The text is anchored to the bottom: the subtitle ends pad pixels above the card's bottom
    // edge, and the title sits 2 px above the subtitle. A taller card therefore leaves the extra
    // space between the icon and the title.
    const qreal subTop = card.bottom() - pad - sfm.height();
    const qreal titleTop = subTop - 2 - tfm.height();
    painter.setFont(titleFont);
    painter.setPen(AppColors::ink);
    painter.drawText(QRectF(card.left() + pad, titleTop, textWidth, tfm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     tfm.elidedText(m_item.title, Qt::ElideRight, int(textWidth)));
    painter.setFont(subFont);
    painter.setPen(AppColors::label);
    painter.drawText(QRectF(card.left() + pad, subTop, textWidth, sfm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     sfm.elidedText(m_item.subtitle, Qt::ElideRight, int(textWidth)));
}

// ---------------------------------------------------------------------------------------------------

ModuleGrid::ModuleGrid(int columns, int spacing, double aspectRatio, QWidget *parent)
    : QWidget(parent)
    , m_columns(columns)
    , m_spacing(spacing)
    , m_aspect(aspectRatio)
{
    setObjectName(QStringLiteral("moduleGrid"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (const ModuleItem &item : moduleItems()) {
        auto *card = new ModuleCard(item, this);
        connect(card, &QAbstractButton::clicked, this, [this, route = item.route] { Q_EMIT navigate(route); });
        m_cards.append(card);
    }
}

// A card 140 px wide with an aspect ratio of 1.4 would be 100 px tall, so it is raised to 108.
double ModuleGrid::cellHeightFor(double cellWidth) const
{
    // Cards keep their proportions, but never get too short for their icon, title and subtitle.
    return std::max(cellWidth / m_aspect, double(kModuleCardMinHeight));
}

int ModuleGrid::heightForWidth(int width) const
{
    // Six cards in 2 columns make 3 rows. At width 300 with spacing 12, the cells are 144 wide;
    // with aspect 1.2 they are 120 tall, so the height is 3 × 120 + 2 × 12 = 384.
    const int rows = (int(m_cards.size()) + m_columns - 1) / m_columns;
    const double cellWidth = double(width - (m_columns - 1) * m_spacing) / m_columns;
    const double cellHeight = cellHeightFor(cellWidth);
    return int(std::ceil(rows * cellHeight + (rows - 1) * m_spacing));
}

QSize ModuleGrid::sizeHint() const
{
    const int w = m_columns * 160 + (m_columns - 1) * m_spacing;
    return {w, heightForWidth(w)};
}

QSize ModuleGrid::minimumSizeHint() const
{
    // The minimum height is 0 because the real height comes from heightForWidth; only the width
    // has a floor.
    const int w = m_columns * kModuleCardMinWidth + (m_columns - 1) * m_spacing;
    return {w, 0};
}

void ModuleGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The same edge rounding as QuickActionsRow, applied to rows as well as columns, and with no
    // outer padding: the first card starts at 0,0.
    const double cellWidth = double(width() - (m_columns - 1) * m_spacing) / m_columns;
    const double cellHeight = cellHeightFor(cellWidth);
    for (int i = 0; i < m_cards.size(); ++i) {
        const int row = i / m_columns;
        const int column = i % m_columns;
        const int x = int(std::round(column * (cellWidth + m_spacing)));
        const int y = int(std::round(row * (cellHeight + m_spacing)));
        const int x2 = int(std::round(column * (cellWidth + m_spacing) + cellWidth));
        const int y2 = int(std::round(row * (cellHeight + m_spacing) + cellHeight));
        m_cards[i]->setGeometry(x, y, x2 - x, y2 - y);
    }
}

// ---------------------------------------------------------------------------------------------------

QString NavRail::routeOf(int index)
{
    // The routes follow the order of the rail destinations in the constructor, with index 0 as the
    // home route. QStringList::value gives an empty string for an index outside the list.
    static const QStringList routes{QStringLiteral("/"), QStringLiteral("/cari"), QStringLiteral("/stok"),
                                    QStringLiteral("/malzeme"), QStringLiteral("/fasoncular"), QStringLiteral("/raporlar")};
    return routes.value(index);
}

NavRail::NavRail(int selectedIndex, QWidget *parent)
    : QWidget(parent)
    , m_selected(selectedIndex)
{
    setObjectName(QStringLiteral("navRail"));
    // The rail keeps a fixed width of 98 px whatever the window size.
    setFixedWidth(98);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 18, 8, 18);
    layout->setSpacing(10);
    layout->addWidget(new AssetLogo(QStringLiteral("assets/images/orvessa_mark.png"), QSize(52, 52), QStringLiteral("agriculture"),
                                    40, kRailOrange, this),
                      0, Qt::AlignHCenter);
    layout->addSpacing(14);
    const struct
    {
        QString label;
        QString icon;
    } destinations[] = {
        {QStringLiteral("Panel"), QStringLiteral("dashboard")},
        {QStringLiteral("Cari"), QStringLiteral("people")},
        {QStringLiteral("Stok"), QStringLiteral("inventory_2")},
        {QStringLiteral("Malzeme"), QStringLiteral("precision_manufacturing")},
        {QStringLiteral("Fason"), QStringLiteral("factory")},
        {QStringLiteral("Rapor"), QStringLiteral("bar_chart")},
    };
    int index = 0;
    for (const auto &destination : destinations) {
        auto *button = new TileButton(destination.label, destination.icon, TileButton::Style::Rail, false, this);
        button->setObjectName(QStringLiteral("railDestination"));
        // Only the initial index is highlighted. An index outside 0–5 leaves no destination
        // selected.
        button->setSelected(index == m_selected);
        button->setFixedHeight(62);
        // Updates m_selected and every button's selected state before emitting, so receivers see
        // the rail already switched. Clicking the destination that is already current emits again.
        connect(button, &QAbstractButton::clicked, this, [this, index] {
            m_selected = index;
            for (int i = 0; i < m_buttons.size(); ++i)
                m_buttons[i]->setSelected(i == index);
            Q_EMIT destinationSelected(index);
        });
        m_buttons.append(button);
        layout->addWidget(button);
        ++index;
    }
    // The trailing stretch keeps the destinations packed under the logo instead of spreading them
    // down the rail.
    layout->addStretch(1);
}

void NavRail::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kBorder, 1));
    painter.setBrush(Qt::white);
    // The 0.5 px inset places the 1 px border on whole pixels under antialiasing.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 28, 28);
}

} // namespace lidora::home
