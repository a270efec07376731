#include <filesystem>
#include <iostream>

#include <QApplication>
#include <QFile>
#include <QMessageBox>

#include "app/handlers.h"
#include "app/qt/fonts.h"
#include "app/qt/form2.h"
#include "app/qt/shell.h"
#include "physics/physics_data.h"

int main(int argc, char** argv) {
  scatrix::PrepareProcess();
  QApplication app(argc, argv);
  scatrix::ApplyWindowLook(app);
  scatrix::Shell shell(scatrix::SystemClock);
  try {
    const std::filesystem::path programDir(
        QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    shell.Load(scatrix::FindMaterialFile(programDir));
  } catch (const scatrix::DataFileError& error) {
    std::cerr << error.what() << '\n';
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
      // The window speaks Japanese; the report itself names the file, the item and the rule.
      QMessageBox::critical(nullptr, QString::fromUtf8(scatrix::Form2::kCaption),
                            QString::fromUtf8("物理データファイル material.dat を読み込めないため、"
                                              "起動できません。\n\n") +
                                QString::fromUtf8(error.what()));
    }
    return 1;
  }
  shell.Show();
  return app.exec();
}
