#pragma once
// Qt's own texts (the file and folder dialogs' labels, the standard buttons) in the
// program's language, from the translations Qt is installed with (Debian's
// qt6-translations-l10n).

#include <string>

// The program's language, as Qt's translation files name it.
inline constexpr const char* program_language = "zh_CN";

// Loads Qt's base translations for program_language from `folder` (by default Qt's
// own translations folder) and installs them into the running QApplication, once;
// later calls change nothing. False when there is no such file or it cannot be read:
// Qt's texts then stay in English and nothing else changes.
bool install_qt_translations(const std::string& folder = {});
