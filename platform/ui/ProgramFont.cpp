#include "ui/ProgramFont.h"
#include <QStringList>

namespace ui {
namespace {

// fonts-noto-cjk; the monospaced face first, the proportional one after it.
const QStringList &programFamilies()
{
    static const QStringList families{QStringLiteral("Noto Sans Mono CJK SC"), QStringLiteral("Noto Sans CJK SC")};
    return families;
}

} // namespace

QFont programFont()
{
    QFont font(programFamilies().first());
    font.setFamilies(programFamilies());
    font.setPointSizeF(9.0);
    return font;
}

void substituteProgramFont()
{
    for (const QString &asked : {QStringLiteral("宋体"), QStringLiteral("新宋体")})
        QFont::insertSubstitutions(asked, programFamilies());
}

} // namespace ui
