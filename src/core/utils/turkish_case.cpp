#include "core/utils/turkish_case.h"

namespace lidora {

namespace {

constexpr char16_t kDottedCapitalI = 0x0130; // İ
constexpr char16_t kDotlessSmallI = 0x0131;  // ı

} // namespace

QString turkishUpper(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        if (c == QLatin1Char('i'))
            c = QChar(kDottedCapitalI);
        else if (c == QChar(kDotlessSmallI))
            c = QLatin1Char('I');
    }
    // The letters left are cased alike in Turkish and in the neutral rules; İ and I stay as they are.
    return out.toUpper();
}

QString turkishLower(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        if (c == QLatin1Char('I'))
            c = QChar(kDotlessSmallI);
        else if (c == QChar(kDottedCapitalI))
            c = QLatin1Char('i'); // the neutral rule would give i followed by a combining dot
    }
    return out.toLower();
}

} // namespace lidora
