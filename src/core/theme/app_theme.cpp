#include "core/theme/app_theme.h"

#include "core/theme/app_colors.h"

#include <QApplication>

namespace lidora {

namespace {

QString hex(const QColor &c)
{
    return c.name(QColor::HexRgb);
}

QString buildStyleSheet()
{
    using namespace AppColors;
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
QComboBox QAbstractItemView { background: white; border: 1px solid %DIVIDER%; selection-background-color: #FFF4E8; selection-color: %INK%; }
QLabel[role="fieldLabel"] { color: %LABEL%; font-size: 12px; font-weight: 600; }
QLabel[role="fieldError"] { color: %ERROR%; font-size: 12px; }
QPushButton[variant="filled"] {
  background: %NAVY%; color: white; border: none; border-radius: 16px;
  min-height: 52px; padding: 0px 18px; font-weight: 800;
}
QPushButton[variant="filled"]:disabled { background: #7C8BA0; color: white; }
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
QScrollBar::handle:vertical:hover, QScrollBar::handle:vertical:pressed { background: #94A3B8; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }
QCheckBox { color: %INK%; }
QMenu { background: white; border: 1px solid %DIVIDER%; padding: 6px; }
QMenu::item { padding: 8px 18px; border-radius: 8px; color: %INK%; }
QMenu::item:selected { background: #FFF4E8; }
QToolTip { background: %INK%; color: white; border: none; padding: 6px; }
)");
    css.replace(QStringLiteral("%PAGE%"), hex(pageBackground))
        .replace(QStringLiteral("%INK%"), hex(ink))
        .replace(QStringLiteral("%DIVIDER%"), hex(divider))
        .replace(QStringLiteral("%ORANGE%"), hex(orange))
        .replace(QStringLiteral("%ERROR%"), hex(error))
        .replace(QStringLiteral("%LABEL%"), hex(label))
        .replace(QStringLiteral("%NAVY%"), hex(navy));
    return css;
}

} // namespace

AppTheme AppTheme::light()
{
    using namespace AppColors;
    AppTheme theme;
    QPalette p;
    p.setColor(QPalette::Window, pageBackground);
    p.setColor(QPalette::WindowText, ink);
    p.setColor(QPalette::Base, surface);
    p.setColor(QPalette::AlternateBase, pageBackground);
    p.setColor(QPalette::Text, ink);
    p.setColor(QPalette::PlaceholderText, hint);
    p.setColor(QPalette::Button, surface);
    p.setColor(QPalette::ButtonText, navy);
    p.setColor(QPalette::Highlight, orange);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, ink);
    p.setColor(QPalette::ToolTipText, Qt::white);
    p.setColor(QPalette::Link, navy);
    theme.palette = p;

    QFont font = QApplication::font();
    QStringList families{font.family(), QStringLiteral("Arial"), QStringLiteral("Roboto")};
    families.removeDuplicates();
    font.setFamilies(families);
    font.setPixelSize(14);
    theme.font = font;
    theme.styleSheet = buildStyleSheet();
    return theme;
}

void AppTheme::apply(QApplication &app) const
{
    app.setStyle(QStringLiteral("Fusion"));
    app.setPalette(palette);
    app.setFont(font);
    app.setStyleSheet(styleSheet);
}

} // namespace lidora
