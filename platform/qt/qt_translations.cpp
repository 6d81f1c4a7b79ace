#include "platform/qt/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include "platform/qt/qt_conversions.h"

bool install_qt_translations(const std::string& folder) {
  // Gone with the application that owns it.
  static QPointer<QTranslator> installed;
  if (installed) return true;
  if (!QCoreApplication::instance()) return false;
  const QString path = folder.empty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : to_qstring(folder);
  auto* translator = new QTranslator(QCoreApplication::instance());
  // "qtbase" holds the widgets' texts: the dialogs, their buttons and menus.
  if (!translator->load(QStringLiteral("qtbase_") + QString::fromUtf8(program_language), path) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return false;
  }
  installed = translator;
  return true;
}
