/*
 * Finds fonts for PDF text. The first search folder holding both Noto Sans files wins; otherwise a
 * preferred or installed family that covers kTurkishLetters is chosen, with the system font as the
 * last choice. load keeps the pair in function-local statics under a mutex, so the search and the
 * registration with QFontDatabase run only until a non-empty regular family is stored, and later
 * calls return that pair.
 */
#include "core/pdf/pdf_fonts.h"

#include "core/utils/assets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMutex>
#include <QMutexLocker>

namespace lidora::pdf {

namespace {

const QString kTurkishLetters = QStringLiteral("ğüşıöçĞÜŞİÖÇ");

// Registers the file with the application font database and returns its first family name, or an
// empty string when the file is missing, cannot be registered or names no family.
QString addFont(const QString &path)
{
    if (!QFileInfo::exists(path))
        return {};
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0)
        return {};
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.value(0);
}

// True only when the family's metrics report a glyph for every letter of kTurkishLetters; one
// missing letter rejects the family.
bool hasTurkishLetters(const QString &family)
{
    const QFont font(family);
    const QFontMetrics metrics(font);
    for (const QChar ch : kTurkishLetters) {
        if (!metrics.inFont(ch))
            return false;
    }
    return true;
}

} // namespace

QStringList PdfFonts::searchFolders()
{
    QStringList folders;
    folders << Assets::path(QStringLiteral("assets/fonts"));
    // applicationDirPath needs a QCoreApplication, so the folder beside the program is searched
    // only once one exists.
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath() + QStringLiteral("/data/assets/fonts");
    folders << QStringLiteral("/usr/share/fonts/truetype/noto") << QStringLiteral("/usr/local/share/fonts/truetype/noto");
    return folders;
}

Fonts PdfFonts::loadFrom(const QString &folder)
{
    const QString regular = addFont(QDir(folder).filePath(QStringLiteral("NotoSans-Regular.ttf")));
    const QString bold = addFont(QDir(folder).filePath(QStringLiteral("NotoSans-Bold.ttf")));
    // Both files must load. If only one does, the folder counts as failed, so the two weights
    // always come from the same folder.
    if (regular.isEmpty() || bold.isEmpty())
        return {};
    return Fonts{regular, bold};
}

QString PdfFonts::turkishFallbackFamily()
{
    const QStringList preferred{QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
                                QStringLiteral("Arial"), QStringLiteral("Segoe UI")};
    const QStringList installed = QFontDatabase::families();
    // The preferred families are tried in list order; a family must be installed and cover every
    // Turkish letter.
    for (const QString &family : preferred) {
        if (installed.contains(family) && hasTurkishLetters(family))
            return family;
    }
    // Second pass over every installed family, skipping ones that are fixed-pitch or do not scale
    // smoothly, so only a proportional, scalable face is taken.
    for (const QString &family : installed) {
        if (!QFontDatabase::isSmoothlyScalable(family) || QFontDatabase::isFixedPitch(family))
            continue;
        if (hasTurkishLetters(family))
            return family;
    }
    // Qt substitutes a font per missing letter when drawing, so even this keeps every letter.
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

Fonts PdfFonts::load()
{
    static QMutex mutex;
    static Fonts loaded;
    QMutexLocker lock(&mutex);
    // A non-empty regular family marks the cache as filled; the mutex keeps concurrent callers
    // from searching twice.
    if (!loaded.regular.isEmpty())
        return loaded;
    for (const QString &folder : searchFolders()) {
        Fonts fonts = loadFrom(folder);
        if (!fonts.regular.isEmpty()) {
            loaded = fonts;
            return loaded;
        }
    }
    const QString fallback = turkishFallbackFamily();
    // One family serves both weights; bold text still comes out bold because Context::font sets
    // the weight itself.
    loaded = Fonts{fallback, fallback};
    return loaded;
}

} // namespace lidora::pdf
