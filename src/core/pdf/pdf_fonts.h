#pragma once

#include "core/pdf/pdf_layout.h"

#include <QStringList>

namespace lidora::pdf {

// The fonts of the PDF documents: Noto Sans regular and bold, loaded once from the font files on disk
// (the system's fonts folder, or data/assets/fonts beside the program). When they cannot be loaded, an
// installed sans-serif family that has every Turkish letter stands in, so no letter is ever lost.
// Nothing is downloaded. Call from the user-interface thread (the font database is set up there).
class PdfFonts
{
public:
    static Fonts load();

    // The folders searched for NotoSans-Regular.ttf and NotoSans-Bold.ttf, in order.
    static QStringList searchFolders();
    // Loads the two files from `folder`; empty families when either fails.
    static Fonts loadFrom(const QString &folder);
    // An installed family that can show all of "ğüşıöçĞÜŞİÖÇ", preferring common sans-serif ones.
    static QString turkishFallbackFamily();
};

} // namespace lidora::pdf
