#pragma once

#include <functional>
#include <string>

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QPoint;

namespace scatrix {

class Form2;
class QtForm;
class Translation;
struct Simulation;

// What a run shows, kept in files: the three pictures as one PNG, placed as the window shows
// them (Ctrl+S), and the results, the counters, the histogram and the fields as they stand, as
// JSON in scatrix-batch's form with the histogram's CSV beside it (Ctrl+Shift+S). Each picture
// has both in its context menu. A file dialog asks where; during a run nothing is saved, and
// the window says why.
class SaveActions : public QObject {
  Q_OBJECT

 public:
  enum class Kind { Pictures, Results };
  // The file to save to, asked of the user with `suggested` as the proposal; empty when the
  // user gave none.
  using Chooser = std::function<QString(Kind kind, const QString& suggested)>;

  SaveActions(Form2& window, QtForm& form, const Simulation& sim, const Translation& words);

  // Supplies the file names in place of the dialog (for tests); an empty one brings the dialog
  // back.
  void SetChooser(Chooser chooser) { chooser_ = std::move(chooser); }
  QAction* Action(Kind kind) const { return kind == Kind::Pictures ? pictures_ : results_; }
  // The pictures' context menu.
  QMenu* Menu() const { return menu_; }
  // Saves what `kind` names, after asking where. False when nothing was saved: refused during
  // a run, no file given, or a write that failed (the last two told in a box).
  bool Save(Kind kind);

 private:
  QString AskForFile(Kind kind, const QString& suggested);
  // Writes `bytes` to `path` in whole or not at all; false after telling why.
  bool Write(const QString& path, const std::string& bytes);

  Form2& window_;
  QtForm& form_;
  const Simulation& sim_;
  const Translation& words_;
  QAction* pictures_;
  QAction* results_;
  QMenu* menu_;
  Chooser chooser_;
  QString folder_;
};

// The name of the histogram's CSV beside a results file: its ".json" (any case) replaced by
// ".csv", or ".csv" added.
QString HistogramFileBeside(const QString& resultsFile);

}  // namespace scatrix
