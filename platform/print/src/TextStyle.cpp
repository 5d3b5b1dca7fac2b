#include "print/TextStyle.h"
#include "CjkFont.h"

namespace print {

QString defaultFontFamily()
{
    return cjkfont::printFamily();
}

QFont TextStyle::font(const QString &fallbackFamily) const
{
    QFont f(family.isEmpty() ? fallbackFamily : family);
    f.setPointSizeF(sizePx * 72.0 / 96.0);
    f.setBold(bold);
    f.setItalic(italic);
    // Layout is fixed in millimetres; glyph hinting of one device must not move text.
    f.setHintingPreference(QFont::PreferNoHinting);
    // Glyphs straight from the character map: shaping substitutes glyphs that
    // PDF text extraction cannot map back to characters.
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::PreferNoShaping));
    return f;
}

} // namespace print
