#pragma once

#include "core/widgets/top_bar.h"

#include "features/cari/domain/enums/cari_type.h"

#include <QAbstractButton>
#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class QVBoxLayout;

namespace lidora {

// The colour family and icon of a kind, shared by the list cards and the detail screen.
struct CariTypeStyle
{
    QColor color; // icon, chip text
    QColor pale;  // tile and chip background
    QString icon; // Material icon name
};
CariTypeStyle cariTypeStyle(CariType type);

// True while a screen is on the router's page stack (or was never put on one, as in a test that
// shows it alone). A page the router has removed is on its way out and must not act any more.
bool cariPageStillShown(const QPointer<QWidget> &page);

// A white card with rounded corners and a thin light border: a bold title over the content.
class CariSectionCard : public QFrame
{
    Q_OBJECT
public:
    explicit CariSectionCard(const QString &title, QWidget *parent = nullptr);
    QVBoxLayout *body() const { return m_body; }
    QString title() const;

private:
    QLabel *m_title;
    QVBoxLayout *m_body;
};

// The common look of every input of the current-account screens: light filled background, rounded
// outline that turns dark blue and thicker on focus, red in error; the hint as placeholder and the
// label as accessible name.
void cariFieldDecoration(QWidget *input, const QString &label, const QString &hint = QString());

// Draws an "expand" arrow at the end of a drop-down whose style sheet hides the native one.
void cariAddDropdownArrow(QComboBox *combo);

// A centred, wrapping plain-text label in the given size, weight and colour (empty and error states).
QLabel *cariCentredText(const QString &text, int px, int weight, const QColor &color, QWidget *parent);

// A labelled form text field, one line or several. The validator runs only when the form validates
// (`validate`), never while typing; its message shows under the field.
class CariAppField : public QWidget
{
    Q_OBJECT
public:
    using Validator = std::function<QString(const QString &text)>; // empty text = valid

    CariAppField(const QString &label, const QString &hint = QString(), int lines = 1, QWidget *parent = nullptr);

    QString label() const;
    QString text() const;
    void setText(const QString &text);
    void setReadOnly(bool readOnly);
    // The keyboard kind (phone, number, e-mail) as input method hints.
    void setKeyboard(Qt::InputMethodHints hints);
    void setValidator(Validator validator) { m_validator = std::move(validator); }

    // The one-line editor, or nullptr for a field of several lines (and the other way round).
    QLineEdit *lineEdit() const { return m_line; }
    QPlainTextEdit *textEdit() const { return m_multi; }
    QWidget *editor() const;

    // Places an icon button at the end of a one-line field.
    QToolButton *addTrailingButton(const QString &iconName, const QString &tooltip);

    bool validate();
    void setError(const QString &message);
    QString error() const;

private:
    QLabel *m_label;
    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_multi = nullptr;
    QLabel *m_error;
    Validator m_validator;
};

// A labelled drop-down with the same look. Choosing an entry emits `valueChanged` with its value.
class CariDropdownField : public QWidget
{
    Q_OBJECT
public:
    struct Entry
    {
        QVariant value;
        QString text;
    };

    explicit CariDropdownField(const QString &label, QWidget *parent = nullptr);

    // Replaces the entries and selects `current`; a value without an entry selects nothing and shows
    // the value itself as the placeholder.
    void setEntries(const QList<Entry> &entries, const QVariant &current);
    void setCurrentValue(const QVariant &value);
    QVariant currentValue() const;
    QString currentText() const;
    QComboBox *comboBox() const { return m_combo; }
    QString label() const;

Q_SIGNALS:
    void valueChanged(const QVariant &value);

private:
    QLabel *m_label;
    QComboBox *m_combo;
};

// A rounded badge: "Aktif" in green on pale green, or "Pasif" in red on pale red.
class CariStatusBadge : public QLabel
{
    Q_OBJECT
public:
    explicit CariStatusBadge(bool isActive, QWidget *parent = nullptr);
    void setActive(bool isActive);
    bool isActiveBadge() const { return m_active; }

private:
    bool m_active = true;
};

// One line of a detail section: the label in a fixed grey column 110 wide, then the value wrapping
// over the rest of the width.
class CariDetailRow : public QWidget
{
    Q_OBJECT
public:
    CariDetailRow(const QString &label, const QString &value, QWidget *parent = nullptr);
    void setValue(const QString &value);
    QString label() const;
    QString value() const;

private:
    QLabel *m_label;
    QLabel *m_value;
};

// A section card holding detail rows one under another.
class CariDetailSection : public CariSectionCard
{
    Q_OBJECT
public:
    CariDetailSection(const QString &title, const QList<CariDetailRow *> &rows, QWidget *parent = nullptr);
    const QList<CariDetailRow *> &rows() const { return m_rows; }

private:
    QList<CariDetailRow *> m_rows;
};

// The top bar of the current-account screens: a leading icon button with its own tooltip and action,
// the title centred over the whole bar, and icon actions at the end.
class CariTopBar : public TopBar
{
    Q_OBJECT
public:
    CariTopBar(const QString &title, const QString &leadingTooltip, QWidget *parent = nullptr);
    QToolButton *leadingButton() const { return backButton(); }

Q_SIGNALS:
    void leadingClicked();
};

// An on/off switch: a rounded track with a round thumb. Space toggles it.
class CariSwitch : public QAbstractButton
{
    Q_OBJECT
public:
    explicit CariSwitch(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A row with a title, a subtitle and a switch at its end; a click anywhere on the row toggles it.
class CariSwitchTile : public QWidget
{
    Q_OBJECT
public:
    CariSwitchTile(const QString &title, const QString &subtitle, QWidget *parent = nullptr);
    CariSwitch *toggle() const { return m_switch; }
    bool isChecked() const;
    void setChecked(bool checked);
    void setSubtitle(const QString &subtitle);
    QString title() const;
    QString subtitle() const;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QLabel *m_title;
    QLabel *m_subtitle;
    CariSwitch *m_switch;
};

} // namespace lidora
