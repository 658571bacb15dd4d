#pragma once

#include <QFrame>
#include <QList>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace lidora {

// The text, or "-" when it is empty: how a detail shows a value that was never filled in.
QString orDash(const QString &text);

// A white card with rounded corners and a thin light border: a bold title over the content.
class SectionCard : public QFrame
{
    Q_OBJECT
public:
    explicit SectionCard(const QString &title, QWidget *parent = nullptr);
    QVBoxLayout *body() const { return m_body; }
    QString title() const;

private:
    QLabel *m_title;
    QVBoxLayout *m_body;
};

// One line of a detail section: the label in a fixed grey column 110 wide, then the value wrapping
// over the rest of the width.
class DetailRow : public QWidget
{
    Q_OBJECT
public:
    DetailRow(const QString &label, const QString &value, QWidget *parent = nullptr);
    void setValue(const QString &value);
    QString label() const;
    QString value() const;

private:
    QLabel *m_label;
    QLabel *m_value;
};

// A section card holding detail rows one under another.
class DetailSection : public SectionCard
{
    Q_OBJECT
public:
    DetailSection(const QString &title, const QList<DetailRow *> &rows, QWidget *parent = nullptr);
    const QList<DetailRow *> &rows() const { return m_rows; }

private:
    QList<DetailRow *> m_rows;
};

} // namespace lidora
