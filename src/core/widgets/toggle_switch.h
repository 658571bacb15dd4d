#pragma once

#include <QAbstractButton>
#include <QWidget>

class QLabel;

namespace lidora {

// An on/off switch: a rounded track with a round thumb. Space toggles it.
class ToggleSwitch : public QAbstractButton
{
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A row with a title, a subtitle and a switch at its end; a click anywhere on the row toggles it.
class SwitchTile : public QWidget
{
    Q_OBJECT
public:
    SwitchTile(const QString &title, const QString &subtitle, QWidget *parent = nullptr);
    ToggleSwitch *toggle() const { return m_switch; }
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
    ToggleSwitch *m_switch;
};

} // namespace lidora
