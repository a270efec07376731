/*
 * Offers the two saves through one pair of actions, which answer to their shortcuts and to one
 * context menu shared by the three pictures. Both end in Save, which refuses while a run is under
 * way, gets a path from the dialog or the injected chooser, builds the content in memory and hands
 * it to Write. Failures are told through the form.
 */
#include "desktop/save_actions.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QSaveFile>
#include <QStandardPaths>

#include "app/result_json.h"
#include "core/added_captions.h"
#include "app/simulation.h"
#include "desktop/form2.h"
#include "desktop/picture_box.h"
#include "desktop/picture_file.h"
#include "desktop/qt_form.h"
#include "desktop/translation.h"

namespace scatrix {

SaveActions::SaveActions(Form2& window, QtForm& form, const Simulation& sim,
                         const Translation& words)
    : window_(window),
      form_(form),
      sim_(sim),
      words_(words),
      pictures_(new QAction(&window)),
      results_(new QAction(&window)),
      menu_(new QMenu(&window)),
      folder_(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)) {
  const struct {
    QAction* action;
    const char* caption;
    QKeySequence keys;
    Kind kind;
  } rows[] = {
      {pictures_, layout::kSavePicturesCaption, QKeySequence(Qt::CTRL | Qt::Key_S), Kind::Pictures},
      {results_, layout::kSaveResultsCaption, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
       Kind::Results},
  };
  for (const auto& row : rows) {
    row.action->setText(words_.Caption(row.caption) + QStringLiteral("…"));
    row.action->setShortcut(row.keys);
    row.action->setShortcutContext(Qt::WindowShortcut);
    // The window has to hold the action as well: a shortcut known only to a closed context menu
    // would not fire.
    window_.addAction(row.action);
    menu_->addAction(row.action);
    // The kind is copied into the lambda, because the table it comes from is gone once the
    // constructor returns.
    connect(row.action, &QAction::triggered, this, [this, kind = row.kind] { Save(kind); });
  }
  // The menu pops up without a loop of its own, so a run under way goes on while it is open.
  for (int n = 1; n <= 3; ++n) {
    PictureBox* picture = window_.Picture(n);
    picture->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(picture, &QWidget::customContextMenuRequested, this,
            [this, picture](const QPoint& at) { menu_->popup(picture->mapToGlobal(at)); });
  }
}

bool SaveActions::Save(Kind kind) {
  // Tested when the action fires, since the menu can be open, and the shortcuts live, while a run
  // changes the state to be saved.
  if (sim_.runDepth > 0) {
    form_.Report(Message{MessageCode::SaveDuringRun});
    return false;
  }
  const bool pictures = kind == Kind::Pictures;
  const QString suggested = QString::fromLatin1(pictures ? kPicturesFileName : kResultsFileName);
  const QString path = chooser_ ? chooser_(kind, suggested) : AskForFile(kind, suggested);
  if (path.isEmpty()) return false;
  // Kept before anything is written, so the next dialog opens here even when this save fails.
  folder_ = QFileInfo(path).absolutePath();
  if (pictures) {
    std::string png, error;
    if (!PicturesPng(window_.Picture(1)->Surface(), window_.Picture(2)->Surface(),
                     window_.Picture(3)->Surface(), png, error)) {
      form_.Report(Message{MessageCode::SaveFailed, {path.toStdString(), error}});
      return false;
    }
    return Write(path, png);
  }
  // The CSV is tried only after the JSON is committed, so a failed JSON brings one box and not
  // two.
  return Write(path, ResultJson(sim_.state, form_)) &&
         Write(HistogramFileBeside(path), HistogramCsv(sim_.state));
}

QString SaveActions::AskForFile(Kind kind, const QString& suggested) {
  const bool pictures = kind == Kind::Pictures;
  QFileDialog dialog(&window_, words_.Caption(pictures ? layout::kSavePicturesCaption
                                                       : layout::kSaveResultsCaption));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(pictures ? QStringLiteral("PNG (*.png)") : QStringLiteral("JSON (*.json)"));
  // A name typed without a suffix gets this one: "demo" becomes "demo.json", from which
  // HistogramFileBeside makes "demo.csv".
  dialog.setDefaultSuffix(pictures ? QStringLiteral("png") : QStringLiteral("json"));
  dialog.setDirectory(folder_);
  dialog.selectFile(suggested);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

bool SaveActions::Write(const QString& path, const std::string& bytes) {
  // QSaveFile collects the bytes in a temporary file and replaces the target at commit; leaving
  // before that, after a short write for instance, keeps an existing file as it was.
  QSaveFile file(path);
  if (file.open(QIODevice::WriteOnly) &&
      file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
          static_cast<qint64>(bytes.size()) &&
      file.commit()) {
    return true;
  }
  form_.Report(
      Message{MessageCode::SaveFailed, {path.toStdString(), file.errorString().toStdString()}});
  return false;
}

QString HistogramFileBeside(const QString& resultsFile) {
  QString name = resultsFile;
  // Chops the five characters of the suffix: "a.JSON" gives "a.csv", while "a.txt" gives
  // "a.txt.csv".
  if (name.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive)) name.chop(5);
  return name + QStringLiteral(".csv");
}

}  // namespace scatrix
