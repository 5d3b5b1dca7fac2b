#pragma once
#include <QByteArray>
#include <QString>

namespace tillora {

// Pinyin initials of item names, as the catalogue stores them in 拼音 and the
// sales screen searches them. Both work on the GB2312 encoding of the text
// (the platform's iconv converter); neither throws.

// The initial of one GB2312 character (two bytes) by the level-1 code ranges:
// 'A'..'Z' without I, U and V. A text that is not exactly two bytes, blank
// after trimming, or outside every range (symbols, full-width letters,
// level-2 characters) gives ' '.
char PinyinInitial(const QByteArray &gb2312Character);

// The text trimmed of blanks and control characters, then each two-byte
// character replaced by its PinyinInitial and every other byte kept:
// "可乐2" -> "KL2", "Ａ啤酒" -> " PJ". A character GB2312 cannot encode
// counts as a two-byte character outside every range (' ').
QString PinyinInitials(const QString &text);

// The text in GB2312; a character it cannot encode becomes two bytes outside
// every initial's range.
QByteArray ToGb2312(const QString &text);

} // namespace tillora
