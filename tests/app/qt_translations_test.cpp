// Qt's own texts in the program's language: the file and folder dialogs that the real
// main window's buttons open (the real Qt services, offscreen) show Qt's labels and
// buttons in Chinese once Qt's translations are installed as the program's start
// installs them; without the translations file they stay in English and still work.
// Each case runs in a child process, as an installed translation stays for the process.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QTimer>

#include "platform/gui/gui.h"
#include "platform/qt/qt_translations.h"
#include "tests/support/qt_app_environment.h"
#include "tests/ui/main_window_test_support.h"
#include "ui/main_window.h"
#include "ui/program_start.h"

namespace {

struct DialogTexts {
  QString title;
  QStringList labels;   // "look in", "file name", "files of type"
  QStringList buttons;  // of the dialog's button row
  bool shown = false;
};

// Clicks `button` of the main window and reads the texts of the Qt file dialog it
// opens, then cancels the dialog.
DialogTexts texts_of_dialog_opened_by(const char* button) {
  DialogTexts seen;
  auto* timer = new QTimer();
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, &seen] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QFileDialog*>(widget);
      if (!dialog || !dialog->isVisible()) continue;
      timer->stop();
      timer->deleteLater();
      seen.shown = true;
      seen.title = dialog->windowTitle();
      for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
        const auto* label = dialog->findChild<QLabel*>(QString::fromLatin1(name));
        seen.labels << (label ? label->text() : QStringLiteral("(none)"));
      }
      if (const auto* box = dialog->findChild<QDialogButtonBox*>()) {
        for (const QAbstractButton* b : box->buttons()) seen.buttons << b->text();
      }
      dialog->reject();
      return;
    }
  });
  timer->start();
  EXPECT_TRUE(gui().input_click(main_control(button))) << button;
  EXPECT_TRUE(seen.shown) << button;
  return seen;
}

void file_dialogs_in_chinese(const std::string& folder) {
  QtGui qt;
  ASSERT_TRUE(install_qt_translations());
  open_main_window_in(folder);
  qt.loop.process_pending();

  const DialogTexts open = texts_of_dialog_opened_by("convert_add_videos_button");
  EXPECT_EQ(open.title.toStdString(), "请选择要转换的视频");
  EXPECT_EQ(open.labels.join('|').toStdString(), "查找范围：|文件名称(&N)：|文件类型：");
  EXPECT_EQ(open.buttons.join('|').toStdString(), "打开(&O)|取消");

  const DialogTexts chooser = texts_of_dialog_opened_by("convert_browse_button");
  EXPECT_EQ(chooser.title.toStdString(), "新媒体保存位置");
  EXPECT_EQ(chooser.labels.join('|').toStdString(), "查找范围：|目录：|文件类型：");
  EXPECT_EQ(chooser.buttons.join('|').toStdString(), "选择(&C)|取消");
}

TEST(QtTranslations, TheMainWindowsFileAndFolderDialogsShowQtsTextsInChinese) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(run_in_child(file_dialogs_in_chinese), ::testing::ExitedWithCode(0), "");
}

void file_dialog_without_translations(const std::string& folder) {
  QtGui qt;
  test_env::TempDir empty;
  EXPECT_FALSE(install_qt_translations(empty.path()));
  open_main_window_in(folder);
  qt.loop.process_pending();
  const DialogTexts open = texts_of_dialog_opened_by("convert_add_videos_button");
  EXPECT_EQ(open.title.toStdString(), "请选择要转换的视频");
  EXPECT_EQ(open.labels.join('|').toStdString(), "Look in:|File &name:|Files of type:");
  EXPECT_TRUE(gui().window_exists(main_window()));
}

TEST(QtTranslations, WithoutTheTranslationsFileQtsTextsStayEnglishAndTheDialogsWork) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(run_in_child(file_dialog_without_translations), ::testing::ExitedWithCode(0), "");
}

}  // namespace
