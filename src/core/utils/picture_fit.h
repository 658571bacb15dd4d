#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace lidora {

// How a picture of the assets folder is fitted into a box on screen. One rule for the screens and for
// the build step that fits, ahead of time, the pictures the first screens show: both give the same
// pixels.
namespace PictureFit {

// Pixels per logical pixel of fitted pictures: they stay sharp on a high-density screen.
inline constexpr qreal kPixelRatio = 2.0;

// A picture in a box of logical pixels. A box without a height (0) fits the width alone.
struct BoxedPicture
{
    const char *asset; // relative to the data folder
    int width;
    int height;

    QSize box() const { return QSize(width, height); }
};

// The logo of the start check and of the sign-in screen.
inline constexpr BoxedPicture kStartLogo{"assets/images/orvessa_logo.png", 285, 0};
inline constexpr BoxedPicture kSignInLogo{"assets/images/orvessa_logo.png", 250, 102};

// The pictures fitted at build time, so that the start does not decode the full picture and scale it.
inline constexpr BoxedPicture kFittedAhead[] = {kStartLogo, kSignInLogo};

// The size in device pixels of a picture of `pictureSize` fitted into `box`, keeping its proportions.
QSize fittedSize(const QSize &pictureSize, const QSize &box);

// The picture fitted into `box` (smooth scaling, proportions kept).
QImage fitted(const QImage &picture, const QSize &box);

// Where the build step puts `asset` fitted into `box`, relative to the data folder, for example
// "assets/images/fitted/orvessa_logo_285x0.png".
QString fittedAheadPath(const QString &asset, const QSize &box);

} // namespace PictureFit

} // namespace lidora
