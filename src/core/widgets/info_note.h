#pragma once

#include <QColor>
#include <QFrame>

class QLabel;

namespace lidora {

// A pale rounded note: an icon at the top left and a wrapping text beside it.
class InfoNote : public QFrame
{
    Q_OBJECT
public:
    InfoNote(const QString &iconName, const QString &text, const QColor &accent, const QColor &background,
             QWidget *parent = nullptr);
    QString text() const;

private:
    QLabel *m_text;
};

} // namespace lidora
