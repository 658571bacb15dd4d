// Build step: fits the pictures the first screens show into their boxes ahead of time and writes them
// into the data folder, so that starting the program reads a small picture instead of decoding the
// full one and scaling it down.
//
//   lidora-fit-pictures <folder that holds assets/> <data folder>

#include "core/utils/picture_fit.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QString>

#include <cstdio>

using namespace lidora;

namespace {

bool fitAhead(const QDir &source, const QDir &data, const PictureFit::BoxedPicture &picture)
{
    const QString asset = QString::fromLatin1(picture.asset);
    QImageReader reader(source.filePath(asset), QFileInfo(asset).suffix().toLower().toLatin1());
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(true);
    const QImage original = reader.read();
    if (original.isNull()) {
        std::fprintf(stderr, "lidora-fit-pictures: cannot read %s: %s\n", qPrintable(reader.fileName()),
                     qPrintable(reader.errorString()));
        return false;
    }
    const QString target = data.filePath(PictureFit::fittedAheadPath(asset, picture.box()));
    if (!QDir().mkpath(QFileInfo(target).path())) {
        std::fprintf(stderr, "lidora-fit-pictures: cannot create the folder of %s\n", qPrintable(target));
        return false;
    }
    QImageWriter writer(target, "png");
    if (!writer.write(PictureFit::fitted(original, picture.box()))) {
        std::fprintf(stderr, "lidora-fit-pictures: cannot write %s: %s\n", qPrintable(target),
                     qPrintable(writer.errorString()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fputs("usage: lidora-fit-pictures <folder that holds assets/> <data folder>\n", stderr);
        return 2;
    }
    const QDir source(QString::fromLocal8Bit(argv[1]));
    const QDir data(QString::fromLocal8Bit(argv[2]));
    for (const PictureFit::BoxedPicture &picture : PictureFit::kFittedAhead) {
        if (!fitAhead(source, data, picture))
            return 1;
    }
    return 0;
}
