#include "desktop/shell.h"

#include <QCoreApplication>
#include <QPushButton>

#include "app/handlers.h"
#include "desktop/picture_box.h"
#include "physics/printable.h"

namespace scatrix {

// A run pumps the event queue about nine times a photon. Qt's own Unix event dispatcher does
// that at about two thirds of the cost of the GLib one, and the window needs nothing from GLib's
// main loop; a QT_NO_GLIB already set by the user is left as it is.
void PrepareProcess() {
  if (!qEnvironmentVariableIsSet("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
}

std::unique_ptr<QMessageBox> StartupErrorBox(Language language, const DataFileError& error) {
  auto box = std::make_unique<QMessageBox>(
      QMessageBox::Critical, QString::fromUtf8(Form2::kCaption),
      QString::fromStdString(MessageText(Message{MessageCode::DataFileUnusable}, language)),
      QMessageBox::Ok);
  const QString report = QString::fromUtf8(error.what());
  if (language == Language::English) {
    box->setInformativeText(report);
    return box;
  }
  // In Japanese: where the fault lies, worded from the catalogue; the reader's own report, which
  // also names the rule broken, behind the details button.
  const std::string where = DataFileFaultText(error, PrintableLines(error.file), language);
  box->setInformativeText(QString::fromStdString(where));
  box->setDetailedText(report);
  return box;
}

void ShowStartupError(Language language, const DataFileError& error) {
  const auto box = StartupErrorBox(language, error);
  box->adjustSize();
  box->exec();
}

Shell::Shell(Clock clock, Language language, QtPump::NowNs pumpNow, QtPump::SleepNs pumpSleep)
    : words_(language),
      window_(words_),
      form_(window_, words_.Lang()),
      pump_(
          [this] {
            form_.Flush();
            for (int picture = 1; picture <= 3; ++picture) window_.Picture(picture)->FlushDrawing();
          },
          std::move(pumpNow), std::move(pumpSleep)),
      sim_(Ports{*window_.Picture(1), *window_.Picture(2), *window_.Picture(3), pump_, form_},
           std::move(clock)),
      gone_(window_, [this] { OnClose(); }),
      saving_(window_, form_, sim_, words_) {
  form_.SetRunCheck([this] { return sim_.runDepth > 0; });
  QObject::connect(window_.Command(1), &QPushButton::clicked, &window_, [this] { OnStart(); });
  QObject::connect(window_.Command(3), &QPushButton::clicked, &window_, [this] { OnClear(); });
  QObject::connect(window_.Command(2), &QPushButton::clicked, &window_, [this] { OnExit(); });
  QObject::connect(&window_, &Form2::closeRequested, &window_, [this] { OnClose(); });
}

void Shell::Load(const std::filesystem::path& materialFile, const FormSetup& setup) {
  scatrix::Load(sim_, materialFile);
  setup.ApplyTo(form_);
  Flush();
}

void Shell::Show() {
  window_.show();
  gone_.Attach();
}

void Shell::Flush() { pump_.Flush(); }

// A run ended by Exit unwinds to this Start (RunAborted is caught inside Start), so no
// exception crosses the toolkit's frames; the program then leaves its event loop.
void Shell::OnStart() {
  const StartOutcome outcome = scatrix::Start(sim_);
  lastStart_ = outcome;
  Flush();
}

void Shell::OnClear() {
  scatrix::Clear(sim_);
  Flush();
}

void Shell::OnExit() {
  scatrix::Exit(sim_);
  QCoreApplication::exit(0);
}

// The window closed, or destroyed under the program: every run stops at its next pump.
void Shell::OnClose() {
  scatrix::Unload(sim_);
  QCoreApplication::exit(0);
}

}  // namespace scatrix
