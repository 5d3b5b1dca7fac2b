#pragma once
#include <QByteArray>
#include <QString>

namespace print::cjkfont {

// From a font file or collection, the face whose family is `family`, rebuilt
// as a stand-alone font named `newFamily` whose character map leaves out the
// CJK radicals (and other symbols below the ideographs) that share their glyph
// with an ideograph. PDF writers map each glyph back to its lowest character,
// so with the radicals left in, copied or extracted text reads 大 as the radical
// ⼤. Empty when the data holds no such face or cannot be read.
QByteArray deriveFace(const QByteArray &fontFile, const QString &family, const QString &newFamily);

// Registers the derived regular and bold faces of the system's Noto Sans CJK SC
// with the application once and returns their family; falls back to the system
// family when the files are missing or no application object exists yet.
QString printFamily();

} // namespace print::cjkfont
