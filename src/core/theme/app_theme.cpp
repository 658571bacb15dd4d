/*
 * Turns the AppColors constants into the application's look: AppTheme::light bundles a palette, a
 * base font and one Qt style sheet, and apply installs all three on a QApplication. The style
 * sheet is a single template whose colours are %NAME% markers, and buildStyleSheet fills each from
 * AppColors through hex, or through rgba where the colour is translucent. Most rules pick widgets
 * by object name or by dynamic properties such as role, variant, tone, error or compact, so
 * screens choose their look by setting those properties. The palette colours whatever no sheet
 * rule reaches.
 */
#include "core/theme/app_theme.h"

#include "core/theme/app_colors.h"

#include <QApplication>

namespace lidora {

namespace {

// The name in #rrggbb form; HexRgb drops the alpha channel, which is why translucent colours go
// through rgba() instead.
QString hex(const QColor &c)
{
    return c.name(QColor::HexRgb);
}

// Spells the colour as a style sheet rgba() with all four channels as integers from 0 to 255,
// keeping the alpha that hex() drops: heroBadge {0xFF, 0xFF, 0xFF, 45} becomes rgba(255, 255, 255,
// 45).
QString rgba(const QColor &c)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// Builds the whole application style sheet in two steps: the raw string below holds every rule
// with %NAME% markers in place of colours, then one replace chain swaps each marker for its
// AppColors value. A new colour for the sheet needs both a marker in the template and a replace
// call for it.
QString buildStyleSheet()
{
    using namespace AppColors;
    // Qt matches property selectors such as [role=...], [tone=...], [error="true"] or
    // [compact="true"] when a widget is polished, so a screen that changes one of these properties
    // on a widget already shown has to unpolish and polish it again before the matching rule
    // applies. lidora--Pill is how a selector names the class lidora::Pill, with :: written as --.
    // Focused fields swap a 1px border and 14px/16px padding for 2px and 13px/15px, so the text
    // does not move: 1 + 14 = 2 + 13 and 1 + 16 = 2 + 15.
    QString css = QStringLiteral(R"(
QWidget#page { background: %PAGE%; }
QLabel { color: %INK%; }
QFrame[card="true"] { background: white; border: 1px solid %DIVIDER%; border-radius: 22px; }
QLineEdit, QPlainTextEdit, QComboBox {
  background: white; border: 1px solid %DIVIDER%; border-radius: 16px;
  padding: 14px 16px; color: %INK%; selection-background-color: %ORANGE%;
}
QLineEdit:focus, QPlainTextEdit:focus, QComboBox:focus { border: 2px solid %ORANGE%; padding: 13px 15px; }
QLineEdit[error="true"], QPlainTextEdit[error="true"], QComboBox[error="true"] { border: 1px solid %ERROR%; }
QLineEdit[error="true"]:focus, QPlainTextEdit[error="true"]:focus, QComboBox[error="true"]:focus { border: 2px solid %ERROR%; padding: 13px 15px; }
QLineEdit:disabled, QComboBox:disabled { background: %PAGE%; color: %LABEL%; }
QComboBox::drop-down { border: none; width: 28px; }
QComboBox QAbstractItemView { background: white; border: 1px solid %DIVIDER%; selection-background-color: %PALE_ORANGE%; selection-color: %INK%; }
QLabel[role="fieldLabel"] { color: %LABEL%; font-size: 12px; font-weight: 600; }
QLabel[role="fieldError"] { color: %ERROR%; font-size: 12px; }
QPushButton[variant="filled"] {
  background: %NAVY%; color: white; border: none; border-radius: 16px;
  min-height: 52px; padding: 0px 18px; font-weight: 800;
}
QPushButton[variant="filled"]:disabled { background: %DISABLED%; color: white; }
QPushButton[variant="filled"]:focus { border: 2px solid %ORANGE%; }
QPushButton[variant="outlined"] {
  background: white; color: %NAVY%; border: 1px solid %DIVIDER%; border-radius: 16px;
  min-height: 52px; padding: 0px 18px; font-weight: 800;
}
QPushButton[variant="outlined"]:focus { border: 2px solid %ORANGE%; }
QPushButton[variant="outlined"]:disabled { color: %LABEL%; }
QPushButton[variant="text"] { background: transparent; color: %NAVY%; border: none; padding: 6px 10px; font-weight: 700; }
QPushButton[variant="text"]:focus { text-decoration: underline; }
QToolButton { background: transparent; border: none; border-radius: 12px; padding: 4px; }
QToolButton:hover { background: rgba(35,59,89,0.08); }
QToolButton:focus { border: 1px solid %ORANGE%; }
QWidget#topBar { background: %PAGE%; }
QLabel#topBarTitle { color: %INK%; font-size: 18px; font-weight: 800; }
QScrollArea { background: transparent; border: none; }
QScrollArea > QWidget > QWidget { background: transparent; }
QListView { background: transparent; border: none; outline: none; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 2px 2px 2px 0; }
QScrollBar::handle:vertical { background: #CBD5E1; border-radius: 4px; min-height: 32px; }
QScrollBar::handle:vertical:hover, QScrollBar::handle:vertical:pressed { background: %HINT%; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }
QCheckBox { color: %INK%; }
QMenu { background: white; border: 1px solid %DIVIDER%; padding: 6px; }
QMenu::item { padding: 8px 18px; border-radius: 8px; color: %INK%; }
QMenu::item:selected { background: %PALE_ORANGE%; }
QToolTip { background: %INK%; color: white; border: none; padding: 6px; }

/* Text roles: setStyleRole(label, "...") */
QLabel[role="caption"] { color: %LABEL%; font-size: 12px; font-weight: 600; }
QLabel[role="caption-strong"] { color: %LABEL%; font-size: 12px; font-weight: 700; }
QLabel[role="note"] { color: %LABEL%; font-size: 12px; }
QLabel[role="footnote"] { color: %HINT%; font-size: 12px; }
QLabel[role="muted"] { color: %LABEL%; font-size: 13px; }
QLabel[role="summary"] { color: %LABEL%; font-size: 13px; font-weight: 600; }
QLabel[role="filter-label"] { color: %LABEL%; font-size: 13px; font-weight: 700; }
QLabel[role="body"] { color: %LABEL%; font-size: 14px; }
QLabel[role="body-strong"] { color: %LABEL%; font-size: 14px; font-weight: 700; }
QLabel[role="value"] { color: %INK%; font-size: 14px; font-weight: 700; }
QLabel[role="lead"] { color: %LABEL%; font-size: 15px; }
QLabel[role="empty"] { color: %LABEL%; font-size: 15px; font-weight: 600; padding: 24px; }
QLabel[role="tile-title"] { color: %INK%; font-size: 15px; font-weight: 800; }
QLabel[role="card-title"] { color: %INK%; font-size: 16px; font-weight: 800; }
QLabel[role="card-title-navy"] { color: %NAVY%; font-size: 16px; font-weight: 800; }
QLabel[role="section-title"] { color: %INK%; font-size: 17px; font-weight: 900; }
QLabel[role="dialog-title"] { color: %INK%; font-size: 18px; font-weight: 800; }
QLabel[role="error-text"] { color: %ERROR%; font-size: 14px; font-weight: 600; }
QLabel[role="summary-error"] { color: %ERROR%; font-size: 13px; background: transparent; }
QLabel[role="state-text"] { color: %LABEL%; font-size: 16px; font-weight: 700; }
QLabel[role="state-caption"] { color: %LABEL%; font-size: 15px; font-weight: 700; }
QLabel[role="progress-text"] { color: %INK%; font-size: 15px; font-weight: 600; }
QLabel[role="record-title"] { color: %INK%; font-size: 22px; font-weight: 800; background: transparent; border: none; }
QLabel[role="record-subtitle"] { color: %LABEL%; font-size: 14px; background: transparent; border: none; }

/* Pills: lidora::Pill, its tone in the role */
lidora--Pill { font-size: 12px; font-weight: 800; border-radius: 11px; padding: 3px 10px; }
lidora--Pill[pillSize="large"] { border-radius: 13px; padding: 5px 12px; }
QLabel[role="pill-success"] { color: %SUCCESS%; background: %SUCCESS_FILL%; }
QLabel[role="pill-warning"] { color: %WARNING_TEXT%; background: %WARNING_FILL%; }
QLabel[role="pill-danger"] { color: %ERROR%; background: %DANGER_FILL%; }
QLabel[role="pill-success"][strongText="true"] { color: %SUCCESS_TEXT%; }
QLabel[role="pill-danger"][strongText="true"] { color: %DANGER_TEXT%; }
QLabel[role="pill-info"] { color: %INFO_TEXT%; background: %INFO_FILL%; }
QLabel[role="pill-neutral"] { color: %NEUTRAL_TEXT%; background: %NEUTRAL_FILL%; }
QLabel[role="pill-accent"] { color: %NAVY%; background: %ACCENT_FILL%; }

/* Info rows: lidora::InfoRow */
QLabel#infoLabel { color: %LABEL%; font-size: 13px; font-weight: 600; }
QLabel#infoValue { color: %INK%; font-size: 14px; font-weight: 600; }
QLabel#infoValue[tone="success"] { color: %SUCCESS%; font-weight: 800; }
QLabel#infoValue[tone="danger"] { color: %ERROR%; font-weight: 800; }

/* Single widgets by object name */
QLabel#orderCode { color: %INK%; font-size: 22px; font-weight: 900; }
QDialog#receiveStepDialog { background: white; }
QPushButton[role="filter-chip"] { background: white; color: %NAVY%; border: 1px solid %DIVIDER%; border-radius: 12px;
  font-weight: 700; padding: 6px 8px; min-height: 0; }
QPushButton[role="filter-chip"]:checked { background: %NAVY%; color: white; border-color: %NAVY%; }
QPushButton[role="filter-chip"]:focus { border: 2px solid %ORANGE%; }
QPushButton#newWorkOrderButton { padding: 0 22px; border-radius: 18px; min-height: 56px; max-height: 56px; }
QPushButton#photoDropBox { background: %PALE_ORANGE%; border: 1px dashed %ORANGE%; border-radius: 18px; }
QPushButton#photoDropBox:focus, QPushButton#photoDropBox:hover { border: 2px dashed %DARK_ORANGE%; }
QLabel[role="drop-title"] { color: %INK%; font-size: 14px; font-weight: 800; }
QToolButton[role="photo-remove"] { background: %SCRIM%; border: none; border-radius: 17px; }
QToolButton[role="photo-remove"]:focus { border: 2px solid %ORANGE%; }
QFrame#sentSummary { background: %MIST%; border-radius: 14px; }
QFrame#wasteBox { border-radius: 14px; }
QFrame#wasteBox[tone="none"] { background: %MIST%; border: 1px solid %LABEL_LIGHT%; }
QFrame#wasteBox[tone="danger"] { background: %DANGER_WASH%; border: 1px solid %ERROR_LIGHT%; }
QFrame#wasteBox[tone="success"] { background: %SUCCESS_WASH%; border: 1px solid %SUCCESS_LIGHT%; }
QLabel#wasteValue { font-size: 16px; font-weight: 800; color: %LABEL%; }
QLabel#wasteValue[tone="danger"] { color: %ERROR%; }
QLabel#wasteValue[tone="success"] { color: %SUCCESS%; }

QTableView#wasteTable { background: white; alternate-background-color: %WASH%; border: 1px solid %DIVIDER%;
  border-radius: 12px; font-size: 13px; color: %INK%; selection-background-color: %PALE_ORANGE%; selection-color: %INK%; }
QTableView#wasteTable::item { padding: 0 8px; }
QTableView#wasteTable QHeaderView::section { background: white; color: %LABEL%; font-weight: 700; font-size: 12px;
  border: none; border-bottom: 1px solid %DIVIDER%; padding: 8px 8px; }

QAbstractButton#rangeField { background: %WASH%; border: 1px solid %DIVIDER%; border-radius: 16px; }
QAbstractButton#rangeField:focus { border: 2px solid %NAVY%; }
QLabel[role="range-value"] { color: %INK%; font-size: 15px; font-weight: 600; }
QLabel[role="load-error"] { color: %INK%; font-size: 15px; padding: 8px 24px; }
QLabel#previewEmpty { color: %LABEL%; font-size: 14px; padding: 12px 0; }
QLabel#previewMore { color: %NAVY%; font-size: 13px; font-weight: 700; padding-top: 10px; }
QLabel[role="hero-title"] { color: white; font-size: 19px; font-weight: 800; }
QLabel[role="hero-text"] { color: %HERO_TEXT%; font-size: 14px; }
QLabel[role="hero-badge"] { background: %HERO_BADGE%; border-radius: 16px; }

QLabel#rangeHelp { color: %NAVY%; font-size: 15px; font-weight: 700; }
QPushButton#rangeApply { background: %NAVY%; color: white; border: none; border-radius: 10px; padding: 8px 18px; font-weight: 700; }
QPushButton#rangeApply:disabled { background: %HINT%; }

QLabel[role="brand-title"] { color: %NAVY%; font-size: 30px; font-weight: 900; }
QLabel[role="brand-subtitle"] { color: %LABEL%; font-size: 14px; font-weight: 600; }
QLabel[role="brand-line"] { color: %DARK_ORANGE%; font-size: 11px; font-weight: 900; }
QLabel[role="tagline"] { color: %DARK_ORANGE%; }
QWidget[role="accent-bar"] { background: %ORANGE%; border-radius: 2px; }
QWidget#loginNote { background: %PALE_ORANGE%; border-radius: 14px; }
QLabel#loginNoteText { color: %DARK_ORANGE%; font-size: 12px; }

QLabel[role="profile-value"] { color: %INK%; font-size: 15px; font-weight: 700; }
QLabel#profileAvatar { background: rgba(255, 255, 255, 56); border: 2px solid rgba(255, 255, 255, 110);
  border-radius: 32px; color: white; font-size: 26px; font-weight: 900; }
QLabel#profileName { color: white; font-size: 21px; font-weight: 800; }
QLabel#profileEmail { color: rgba(255, 255, 255, 215); font-size: 14px; }

QFrame[role="password-card"] QLineEdit { border-radius: 15px; }
QLabel#sessionNote { color: %LABEL%; font-size: 13px; padding: 0 4px; }
QLabel#passwordStrengthText { color: %LABEL%; font-size: 12px; font-weight: 600; }
QLabel#passwordStrengthText[tone="danger"] { color: %ERROR%; }

QLabel[role="group-caption"] { color: %LABEL%; font-size: 13px; font-weight: 800; padding: 6px 4px 0 4px; }
QLabel#configValue { color: %INK%; font-size: 15px; font-weight: 700; }
QLabel#configValue[missing="true"] { color: %HINT%; font-weight: 500; }

/* The home screen */
QFrame#homePanel { background: white; border: 1px solid %DIVIDER%; }
QFrame#homePanel[radius="24"] { border-radius: 24px; }
QFrame#homePanel[radius="28"] { border-radius: 28px; }
QFrame#topHeader { background: white; border: 1px solid %DIVIDER%; border-radius: 22px; }
QFrame#headerMark { background: %PALE_ORANGE%; border-radius: 16px; border: none; }
QFrame#headerMark[compact="true"] { border-radius: 14px; }
QFrame#welcomeBand { background: %PALE_ORANGE%; border-radius: 16px; border: none; }
QFrame#welcomeBar { background: %ORANGE%; border-radius: 2px; border: none; }
QFrame#statCard { background: white; border: 1px solid %DIVIDER%; border-radius: 18px; }
QFrame#quickActions { background: white; border: 1px solid %DIVIDER%; border-radius: 20px; }
QFrame#menuChip { background: white; border: 1px solid %DIVIDER%; border-radius: 12px; }
QLabel[role="home-title"] { color: %NAVY%; font-size: 26px; font-weight: 900; }
QLabel[role="home-stat"] { color: %INK%; font-size: 26px; font-weight: 900; }
QLabel[role="home-title"][compact="true"], QLabel[role="home-stat"][compact="true"] { font-size: 22px; }
QLabel[role="home-subtitle"] { font-size: 13px; font-weight: 600; }
QLabel[role="home-tagline"] { color: %LABEL%; font-size: 13px; font-weight: 500; }
QLabel[role="home-stat-caption"] { color: %LABEL%; font-size: 13px; font-weight: 700; }
QLabel[role="home-subtitle"][compact="true"], QLabel[role="home-tagline"][compact="true"],
QLabel[role="home-stat-caption"][compact="true"] { font-size: 12px; }
QLabel[role="home-welcome"] { font-size: 17px; font-weight: 800; }
QLabel[role="home-welcome"][compact="true"] { font-size: 15px; }
QLabel[role="home-chip"] { color: %NAVY%; font-size: 12px; font-weight: 800; }

/* Frames */
QFrame[role="card"] { background: white; border: 1px solid %DIVIDER%; border-radius: 20px; }
QFrame[role="card-done"] { background: white; border: 1px solid %SUCCESS_BORDER%; border-radius: 20px; }
QWidget[role="panel"] { background: white; border: 1px solid %DIVIDER%; border-radius: 16px; }
QLabel[role="photo-missing"] { background: %MIST%; border-radius: 16px; }
QLabel[role="icon-tile"] { background: %TILE%; border-radius: 14px; }
QLabel[role="refusal"] { color: %ERROR%; font-size: 13px; font-weight: 700; background: %DANGER_WASH%;
  border: 1px solid %DANGER_BORDER%; border-radius: 12px; padding: 10px; }
QLabel[role="number-badge"] { background: %NAVY%; color: white; border-radius: 16px; font-weight: 900; font-size: 14px; }
QFrame[role="divider-line"] { background: %DIVIDER%; }
)");
    // Each marker is closed by %, so a shorter name never matches inside a longer one (%SUCCESS%
    // leaves %SUCCESS_FILL% alone) and the order of this chain does not matter; a marker with no
    // call here stays in the sheet as written. The three _LIGHT markers use QColor::lighter(170),
    // 1.7 times the HSV value, with the saturation lowered where that passes 255, giving a paler
    // border of the same hue. Colours written literally in the template, such as white, #CBD5E1
    // and the hover tint rgba(35,59,89,0.08), which is navy at 8%, do not follow AppColors.
    css.replace(QStringLiteral("%PAGE%"), hex(pageBackground))
        .replace(QStringLiteral("%INK%"), hex(ink))
        .replace(QStringLiteral("%DIVIDER%"), hex(divider))
        .replace(QStringLiteral("%ORANGE%"), hex(orange))
        .replace(QStringLiteral("%ERROR%"), hex(error))
        .replace(QStringLiteral("%LABEL%"), hex(label))
        .replace(QStringLiteral("%NAVY%"), hex(navy))
        .replace(QStringLiteral("%HINT%"), hex(hint))
        .replace(QStringLiteral("%HERO_TEXT%"), rgba(heroText))
        .replace(QStringLiteral("%HERO_BADGE%"), rgba(heroBadge))
        .replace(QStringLiteral("%DARK_ORANGE%"), hex(darkOrange))
        .replace(QStringLiteral("%SCRIM%"), rgba(scrim))
        .replace(QStringLiteral("%LABEL_LIGHT%"), hex(label.lighter(170)))
        .replace(QStringLiteral("%ERROR_LIGHT%"), hex(error.lighter(170)))
        .replace(QStringLiteral("%SUCCESS_LIGHT%"), hex(success.lighter(170)))
        .replace(QStringLiteral("%SUCCESS_WASH%"), hex(successWash))
        .replace(QStringLiteral("%SUCCESS_TEXT%"), hex(successText))
        .replace(QStringLiteral("%SUCCESS_FILL%"), hex(successFill))
        .replace(QStringLiteral("%SUCCESS_BORDER%"), hex(successBorder))
        .replace(QStringLiteral("%SUCCESS%"), hex(success))
        .replace(QStringLiteral("%WARNING_TEXT%"), hex(warningText))
        .replace(QStringLiteral("%WARNING_FILL%"), hex(warningFill))
        .replace(QStringLiteral("%DANGER_TEXT%"), hex(dangerText))
        .replace(QStringLiteral("%DANGER_FILL%"), hex(dangerFill))
        .replace(QStringLiteral("%DANGER_WASH%"), hex(dangerWash))
        .replace(QStringLiteral("%DANGER_BORDER%"), hex(dangerBorder))
        .replace(QStringLiteral("%INFO_TEXT%"), hex(infoText))
        .replace(QStringLiteral("%INFO_FILL%"), hex(infoFill))
        .replace(QStringLiteral("%NEUTRAL_TEXT%"), hex(neutralText))
        .replace(QStringLiteral("%NEUTRAL_FILL%"), hex(neutralFill))
        .replace(QStringLiteral("%ACCENT_FILL%"), hex(accentFill))
        .replace(QStringLiteral("%MIST%"), hex(mist))
        .replace(QStringLiteral("%TILE%"), hex(tile))
        .replace(QStringLiteral("%WASH%"), hex(wash))
        .replace(QStringLiteral("%SLATE%"), hex(slate))
        .replace(QStringLiteral("%DISABLED%"), hex(disabledFill))
        .replace(QStringLiteral("%PALE_ORANGE%"), hex(paleOrange));
    // Returned filled; light() stores it as the theme's styleSheet and apply() installs it.
    return css;
}

} // namespace

// Builds a fresh theme on each call and installs nothing; apply() does that. The palette and the
// font are the defaults every widget falls back to, and the style sheet then overrides them rule
// by rule.
AppTheme AppTheme::light()
{
    using namespace AppColors;
    AppTheme theme;
    // A default QPalette, so every role not set below keeps Qt's default colour for it.
    QPalette p;
    // The page background is the window colour, the same value the sheet gives QWidget#page and
    // the top bar.
    p.setColor(QPalette::Window, pageBackground);
    p.setColor(QPalette::WindowText, ink);
    // Base and Button are the plain surface behind editable fields and buttons; the sheet's own
    // rules write white literally rather than through surface.
    p.setColor(QPalette::Base, surface);
    // Alternate rows default to the page colour; the waste table's rule overrides it with wash
    // through alternate-background-color.
    p.setColor(QPalette::AlternateBase, pageBackground);
    p.setColor(QPalette::Text, ink);
    p.setColor(QPalette::PlaceholderText, hint);
    p.setColor(QPalette::Button, surface);
    p.setColor(QPalette::ButtonText, navy);
    // Selection is orange with white text, the same orange the sheet gives fields through
    // selection-background-color.
    p.setColor(QPalette::Highlight, orange);
    p.setColor(QPalette::HighlightedText, Qt::white);
    // Tooltips in ink and white, matching the sheet's QToolTip rule.
    p.setColor(QPalette::ToolTipBase, ink);
    p.setColor(QPalette::ToolTipText, Qt::white);
    p.setColor(QPalette::Link, navy);
    theme.palette = p;

    // Starts from the application's current font so everything except the families and the size is
    // kept.
    QFont font = QApplication::font();
    // The current family stays first, with Arial and Roboto as fallbacks in that order;
    // removeDuplicates drops a repeat when the current family is already one of them, so {Arial,
    // Arial, Roboto} becomes {Arial, Roboto}.
    QStringList families{font.family(), QStringLiteral("Arial"), QStringLiteral("Roboto")};
    families.removeDuplicates();
    font.setFamilies(families);
    // A pixel size, the same unit as the font-size values in the sheet, so unstyled text sits at
    // 14 px beside them.
    font.setPixelSize(14);
    theme.font = font;
    // The sheet is rebuilt from the template on every call.
    theme.styleSheet = buildStyleSheet();
    return theme;
}

// Derives the tagline face from `base` without changing it: a copy set to 12 px, the Black weight
// and 2 px of extra space after each letter, as AbsoluteSpacing adds a fixed pixel amount rather
// than a percentage.
QFont AppTheme::taglineFont(const QFont &base)
{
    QFont font = base;
    font.setPixelSize(12);
    font.setWeight(QFont::Black);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 2.0);
    return font;
}

// Installs the theme on the whole application. The order matters: QApplication::setStyle resets
// the application palette to the style's standard one, so the palette must come after the style,
// and the style sheet comes last so its rules are laid over the palette and font already in place.
void AppTheme::apply(QApplication &app) const
{
    // Fusion draws with the palette's colours and looks the same on every platform, so the palette
    // set next takes effect everywhere.
    app.setStyle(QStringLiteral("Fusion"));
    app.setPalette(palette);
    // The default font for any widget whose rule gives no font-size or weight of its own.
    app.setFont(font);
    // Setting the application sheet restyles widgets that already exist as well, so apply also
    // works after windows are open.
    app.setStyleSheet(styleSheet);
}

} // namespace lidora
