#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QLabel;

namespace lidora {

class Spinner;

// The photo element of every screen: resolves the server's photo reference itself (MediaUrl), loads the
// picture through the shared PictureCache without session headers, shows a spinner meanwhile and a
// readable fallback when there is no photo or loading fails, and can load again on request.
class SafeNetworkImage : public QWidget
{
    Q_OBJECT
public:
    enum class Fit { Cover, Contain };
    enum class View { Missing, Loading, Picture, Failed };

    struct Options
    {
        QString imagePath;                 // the reference exactly as the server sent it
        std::optional<int> width;          // nothing: the full width the layout gives
        std::optional<int> height;         // nothing: the picture's own height
        Fit fit = Fit::Cover;
        std::optional<int> cornerRadius;   // clip to rounded corners when given
        QString placeholderIcon = QStringLiteral("image");
        std::optional<QColor> iconColor;
        std::optional<QColor> backgroundColor;
        bool showRetry = false;
    };

    explicit SafeNetworkImage(Options options, QWidget *parent = nullptr);

    View view() const { return m_view; }
    // The element shows the icon-only fallback: width at most 90, or a given height at most 90.
    bool isSmall() const { return isSmallFor(m_options.width, m_options.height); }
    static bool isSmallFor(std::optional<int> width, std::optional<int> height);

    QString resolvedUrl() const { return m_url; }
    int retryCount() const { return m_retryCount; }
    // The text of the large fallback ("Görsel bulunmuyor" / "Görsel yüklenemedi"); empty otherwise.
    QString fallbackText() const;
    // The "Tekrar dene" button; visible only after a failed load of a large element with showRetry.
    QAbstractButton *retryButton() const;

    // Forgets the cached picture of the address and loads it again from the network.
    void retry();

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void load();
    void setView(View view);
    void onPictureFinished(const QString &url, bool ok);
    QColor iconColor() const;
    QColor fallbackBackground() const;
    QColor loadingBackground() const;

    Options m_options;
    QString m_url;
    View m_view = View::Missing;
    int m_retryCount = 0;
    QPixmap m_picture;

    QWidget *m_panel;          // the large fallback: icon, text, retry button
    QLabel *m_panelIcon;
    QLabel *m_panelText;
    QAbstractButton *m_retryButton;
    Spinner *m_spinner;
};

} // namespace lidora
