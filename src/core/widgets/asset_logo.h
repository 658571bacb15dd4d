#pragma once

#include <QColor>
#include <QLabel>

namespace lidora {

// A picture from the assets folder scaled into a box; when it cannot be loaded, a Material icon takes
// its place.
class AssetLogo : public QLabel
{
    Q_OBJECT
public:
    AssetLogo(const QString &assetPath, const QSize &box, const QString &fallbackIcon, int fallbackSize,
              const QColor &fallbackColor, QWidget *parent = nullptr);
    bool usesFallback() const { return m_fallback; }

private:
    bool m_fallback = false;
};

// A large pale decorative circle, partly outside its parent.
class SoftCircle : public QWidget
{
    Q_OBJECT
public:
    SoftCircle(int diameter, const QColor &color, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
};

} // namespace lidora
