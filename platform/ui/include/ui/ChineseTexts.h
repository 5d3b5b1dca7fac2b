#pragma once

class QTranslator;

namespace ui {

// Loads Qt's own Chinese texts (Debian package qt6-translations-l10n) into
// translator and installs it in the application; makes Chinese the default
// locale. Returns false, leaving Qt's English texts, when the files are missing.
bool installQtChineseTexts(QTranslator &translator);

} // namespace ui
