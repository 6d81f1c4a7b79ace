/*
 * Sets up the application's look, then builds a QtGui whose constructor links services, model and
 * view and installs the model; the destructor undoes those links in reverse order. run_qt_program
 * makes the QApplication before the QtGui, and save_window_png reaches the view through the file's
 * pointer to the living QtGui.
 */
#include "platform/qt/qt_gui.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QStyleFactory>

#include "platform/gui/gui.h"
#include "platform/qt/qt_conversions.h"
#include "platform/qt/qt_translations.h"

namespace {
QtGui* running_gui = nullptr;  // the installed one (GUI thread)
}

void set_up_application_look() {
  if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(style);
  const QString family = QString::fromUtf8(cjk_font_family);
  if (QFontDatabase::families().contains(family)) QApplication::setFont(QFont(family, 9));
}

// Members are built in declaration order, so the model gets the loop and services first, and the
// view gets the finished model.
QtGui::QtGui() : model(loop, services.services()), view(model) {
  services.attach(&model, &view);
  model.attach_view(&view);
  install_gui(&model);
  running_gui = this;
}

QtGui::~QtGui() {
  if (running_gui == this) running_gui = nullptr;
  install_gui(nullptr);
  model.attach_view(nullptr);
  services.attach(nullptr, nullptr);
}

int run_qt_program(int argc, char** argv, const std::function<void(GuiModel&)>& start) {
  QApplication app(argc, argv);
  set_up_application_look();
  // Without the translations file Qt's own texts stay in English; the program runs on.
  install_qt_translations();
  // Must come after `app`: the QtServices constructor reads the primary screen and the clipboard.
  QtGui qt;
  start(qt.model);
  return qt.loop.run();
}

bool save_window_png(WindowToken window, const std::string& path) {
  // False when no QtGui lives.
  if (!running_gui) return false;
  const QImage image = running_gui->view.grab_window(window);
  return !image.isNull() && image.save(to_qstring(path), "PNG");
}
