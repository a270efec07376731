#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "app/handlers.h"
#include "desktop/picture_box.h"
#include "desktop/shell.h"
#include "tests/desktop/run_cues.h"

namespace scatrix {
namespace {

std::string FixedClock() { return "12:34:56"; }

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override { shell.Load(FindMaterialFile(SCATRIX_BIN_DIR)); }

  void Type(int field, const char* text) {
    QLineEdit* edit = shell.Window().Text(field);
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromLatin1(text));
  }
  void Click(int button) { QTest::mouseClick(shell.Window().Command(button), Qt::LeftButton); }
  QString Shown(int field) { return shell.Window().Text(field)->text(); }

  Shell shell{FixedClock};
};

TEST_F(ShellTest, LoadGivesTheFieldsAndBoxesTheirDefaults) {
  const char* defaults[] = {"100", "2.5", "1", "0", "0", "100", "0", "0", "0", "0", "20", ""};
  for (int field = 1; field <= 12; ++field) {
    EXPECT_EQ(shell.Fields().GetText(FieldAt(field)), defaults[field - 1]) << "Text" << field;
    EXPECT_EQ(Shown(field), QString::fromLatin1(defaults[field - 1])) << "Text" << field;
  }
  EXPECT_FALSE(shell.Window().Check(1)->isChecked());
  EXPECT_TRUE(shell.Window().Check(2)->isChecked());
}

TEST_F(ShellTest, DrawingsMadeBeforeTheWindowIsShownAreOnScreen) {
  PictureBox* plan = shell.Window().Picture(1);
  plan->FilledBox(-2500, -2500, 0, 0, 12);
  shell.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&shell.Window()));
  const QImage onScreen = plan->grab().toImage();
  const QPoint inside = plan->contentsRect().topLeft() + QPoint(10, 10);
  EXPECT_EQ(onScreen.pixel(inside), qRgb(255, 0, 0));
  const QPoint beyond = plan->contentsRect().topLeft() + QPoint(300, 300);
  EXPECT_EQ(onScreen.pixel(beyond), qRgb(64, 64, 64));
}

TEST_F(ShellTest, StartClickRunsAndTheTotalCountsUp) {
  shell.Show();
  Type(6, "3");
  EXPECT_EQ(shell.Fields().GetText(Field::Text6), "3");
  std::vector<std::string> seen;
  shell.Pump().SetHook([&] { seen.push_back(shell.Fields().GetText(Field::Text5)); });
  Click(1);
  shell.Pump().SetHook({});
  EXPECT_EQ(shell.Sim().state.TotalPhotons, 3);
  EXPECT_EQ(shell.Fields().GetText(Field::Text5), "3");
  EXPECT_EQ(Shown(5), QStringLiteral("3")) << "fields are flushed when a run ends";
  // Read at every pump: "0" until the first photon is counted, then one more per photon.
  ASSERT_FALSE(seen.empty());
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i - 1], seen[i]);
  for (const char* total : {"1", "2", "3"}) {
    EXPECT_NE(std::find(seen.begin(), seen.end(), total), seen.end()) << total;
  }
  EXPECT_LE(seen.back(), "3");

  Click(1);
  EXPECT_EQ(Shown(5), QStringLiteral("6")) << "a second run continues the total";
  Click(3);
  for (int field : {5, 7, 8, 9, 10}) EXPECT_EQ(Shown(field), QStringLiteral("0"));
  EXPECT_EQ(Shown(6), QStringLiteral("3"));
}

TEST_F(ShellTest, CoreWritesAreReadBackAtOnceAndShownAtTheNextFlush) {
  shell.Fields().SetCount(Field::Text5, 42);
  shell.Fields().SetText(Field::Text12, "55.5");
  EXPECT_EQ(shell.Fields().GetText(Field::Text5), "42");
  EXPECT_EQ(shell.Fields().GetText(Field::Text12), "55.5");
  shell.Flush();
  EXPECT_EQ(Shown(5), QStringLiteral("42"));
  EXPECT_EQ(Shown(12), QStringLiteral("55.5"));
  Type(5, "7x");
  EXPECT_EQ(shell.Fields().GetText(Field::Text5), "7x") << "a user edit replaces the stored count";
}

TEST_F(ShellTest, ReportsOnTheOffscreenPlatformAreRecordedWithoutBlocking) {
  shell.Fields().Report(Message{MessageCode::TubeVoltageTooLow});
  ASSERT_EQ(shell.Fields().Reports().size(), 1u);
  EXPECT_EQ(shell.Fields().Reports()[0],
            MessageText(Message{MessageCode::TubeVoltageTooLow}, Language::Japanese));
}

// Start, then Start again inside the run, then Exit inside the nested run: both runs unwind
// to their Start handlers and the event loop ends with status 0.
TEST_F(ShellTest, ExitDuringANestedRunEndsTheProgramWithStatusZero) {
  shell.Show();
  Type(6, "100000000");
  bool outerReturned = false;
  bool innerReturned = false;
  bool innerWasRunningAtExit = false;
  bool outerWasRunningAtExit = false;
  std::int64_t photonsBeforeInner = 0;
  const auto photons = [&] { return shell.Sim().state.TotalPhotons; };
  testing::RunCues cues(shell);
  cues.When([&] { return photons() >= 10; },
            [&] {
              photonsBeforeInner = photons();
              Click(1);
              innerReturned = true;
            });
  cues.When([&] { return photons() >= photonsBeforeInner + 10; },
            [&] {
              innerWasRunningAtExit = !innerReturned && shell.Sim().runDepth == 2;
              outerWasRunningAtExit = !outerReturned;
              Click(2);
            });
  QTimer::singleShot(0, [&] {
    Click(1);
    outerReturned = true;
    if (!cues.Done()) QApplication::exit(1);
  });
  const int status = QApplication::exec();
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(innerWasRunningAtExit);
  EXPECT_TRUE(outerWasRunningAtExit);
  EXPECT_TRUE(outerReturned);
  EXPECT_TRUE(innerReturned);
  EXPECT_TRUE(shell.Sim().exitRequested);
  EXPECT_FALSE(shell.Window().isVisible());
  EXPECT_LT(shell.Sim().state.TotalPhotons, 100000000);
}

// A Start refused inside a run: the report shows in a box that holds nothing up, the run goes
// on, and Exit or the window's close still end the program at once.
TEST_F(ShellTest, ARefusalDuringARunOpensNoModalLoopAndTheProgramStillEndsAtOnce) {
  for (const bool byExit : {false, true}) {
    SCOPED_TRACE(byExit ? "Exit" : "close");
    Shell shell{FixedClock};
    shell.Load(FindMaterialFile(SCATRIX_BIN_DIR));
    shell.Fields().SetBoxesShown(true);
    shell.Show();
    QLineEdit* photons = shell.Window().Text(6);
    photons->selectAll();
    QTest::keyClicks(photons, QStringLiteral("100000000"));
    StartOutcome outer = StartOutcome::Ran;
    StartOutcome refused = StartOutcome::Ran;
    bool modalSeen = false;
    bool refusalReturned = false;
    bool eventsTakenInsideTheRefusal = false;
    bool boxShown = false;
    std::int64_t photonsAtRefusal = 0;
    std::int64_t photonsLater = 0;
    const auto total = [&] { return shell.Sim().state.TotalPhotons; };
    testing::RunCues cues(shell);
    cues.When([&] { return total() >= 10; },
              [&] {
                QLineEdit* kv = shell.Window().Text(1);
                kv->selectAll();
                QTest::keyClicks(kv, QStringLiteral("1"));
                photonsAtRefusal = total();
                // Taken by the next event loop to run: the run's next pass, unless the refused Start
                // waits in a loop of its own, which is then ended.
                QTimer::singleShot(0, [&] {
                  if (refusalReturned) return;
                  eventsTakenInsideTheRefusal = true;
                  if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
                });
                shell.Window().Command(1)->click();
                refused = shell.LastStartOutcome();
                refusalReturned = true;
              });
    cues.When([&] { return total() >= photonsAtRefusal + 10; },
              [&] {
                modalSeen = QApplication::activeModalWidget() != nullptr;
                photonsLater = total();
                QMessageBox* box = shell.Fields().RunReportBox();
                boxShown =
                    box && box->isVisible() && !box->isModal() &&
                    box->text().toStdString() ==
                        MessageText(Message{MessageCode::TubeVoltageTooLow}, Language::Japanese);
                if (byExit) {
                  shell.Window().Command(2)->click();
                } else {
                  shell.Window().close();
                }
              });
    QTimer::singleShot(0, [&] {
      shell.Window().Command(1)->click();
      outer = shell.LastStartOutcome();
      if (!cues.Done()) QApplication::exit(1);
    });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(refused, StartOutcome::Refused);
    EXPECT_FALSE(modalSeen);
    EXPECT_FALSE(eventsTakenInsideTheRefusal) << "the refused Start returned at once";
    EXPECT_TRUE(boxShown);
    EXPECT_GT(photonsAtRefusal, 0);
    EXPECT_GT(photonsLater, photonsAtRefusal) << "the run went on after the report";
    EXPECT_EQ(outer, StartOutcome::EndedByExit);
    EXPECT_LT(shell.Sim().state.TotalPhotons, 100000000);
  }
}

// Outside a run a refusal is the usual modal warning.
TEST_F(ShellTest, ARefusalOutsideARunIsAModalWarning) {
  shell.Fields().SetBoxesShown(true);
  shell.Show();
  Type(1, "1");
  QString shownText;
  QTimer::singleShot(0, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shownText = box->text();
      box->accept();
    }
  });
  Click(1);
  EXPECT_EQ(shell.LastStartOutcome(), StartOutcome::Refused);
  EXPECT_EQ(shownText.toStdString(),
            MessageText(Message{MessageCode::TubeVoltageTooLow}, Language::Japanese));
  EXPECT_EQ(shell.Fields().RunReportBox(), nullptr);
}

// The window's platform window destroyed under a run (the display or the session going away)
// ends the program as a close does.
TEST_F(ShellTest, TheWindowDestroyedUnderARunEndsTheProgram) {
  shell.Show();
  Type(6, "100000000");
  StartOutcome outcome = StartOutcome::Ran;
  std::int64_t photonsAtDestroy = 0;
  testing::RunCues cues(shell);
  cues.When([&] { return shell.Sim().state.TotalPhotons >= 10; },
            [&] {
              photonsAtDestroy = shell.Sim().state.TotalPhotons;
              shell.Window().windowHandle()->destroy();
            });
  QTimer::singleShot(0, [&] {
    Click(1);
    outcome = shell.LastStartOutcome();
    if (!cues.Done()) QApplication::exit(1);
  });
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_GT(photonsAtDestroy, 0);
  EXPECT_EQ(outcome, StartOutcome::EndedByExit);
  EXPECT_TRUE(shell.Sim().exitRequested);
}

// The toolkit making a new platform window for the same widget is no end of the program.
TEST_F(ShellTest, ANewPlatformWindowForTheWindowIsNoEnd) {
  shell.Show();
  QWindow* handle = shell.Window().windowHandle();
  handle->destroy();
  handle->create();
  QCoreApplication::processEvents();
  EXPECT_FALSE(shell.Sim().exitRequested);
  handle->destroy();
  QCoreApplication::processEvents();
  EXPECT_TRUE(shell.Sim().exitRequested) << "the new window is watched in turn";
}

TEST_F(ShellTest, ClosingTheWindowStopsEveryLaterRun) {
  shell.Show();
  shell.Window().close();
  EXPECT_TRUE(shell.Sim().exitRequested);
  EXPECT_EQ(Start(shell.Sim()), StartOutcome::EndedByExit);
}

}  // namespace
}  // namespace scatrix

namespace scatrix {
namespace {

// Tab from Text1 goes through the conditions as read, then Slow, Start, Clear, Exit and the
// fill box, and round to Text1; the counters are never reached by Tab.
TEST_F(ShellTest, TabGoesThroughTheInputsThenTheButtonsAndSkipsTheCounters) {
  shell.Show();
  QApplication::setActiveWindow(&shell.Window());
  ASSERT_TRUE(QTest::qWaitForWindowActive(&shell.Window()));
  shell.Window().Text(1)->setFocus(Qt::OtherFocusReason);
  QStringList order{QApplication::focusWidget()->objectName()};
  for (int press = 0; press < 11; ++press) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    order << QApplication::focusWidget()->objectName();
  }
  EXPECT_EQ(order.join(' ').toStdString(),
            "Text1 Text2 Text3 Text4 Text11 Text6 Check1 Command1 Command3 Command2 Check2 Text1");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), "Check2");
}

// At start-up the kV field has the focus with its text selected, so typing replaces it; Tab into
// a field selects its text too.
TEST_F(ShellTest, TypingAtStartUpOrAfterTabReplacesTheEntry) {
  shell.Show();
  QApplication::setActiveWindow(&shell.Window());
  ASSERT_TRUE(QTest::qWaitForWindowActive(&shell.Window()));
  ASSERT_EQ(QApplication::focusWidget(), shell.Window().Text(1));
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("80"));
  EXPECT_EQ(shell.Fields().GetText(Field::Text1), "80");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3"));
  EXPECT_EQ(shell.Fields().GetText(Field::Text2), "3");
}

// Return, and Enter on the keypad, press the focused button, and Start from a field or a check
// box, as in a desktop form, in the window at its design size and in one that scrolls; Space
// still presses the focused button; with Shift or Ctrl, Return presses nothing.
TEST(ShellKeys, ReturnPressesTheFocusedButtonAndStartFromElsewhere) {
  enum Effect { Runs, Clears, Nothing };
  const struct {
    const char* focus;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    Effect effect;
  } kCases[] = {
      {"Text1", Qt::Key_Return, Qt::NoModifier, Runs},
      {"Text6", Qt::Key_Enter, Qt::KeypadModifier, Runs},
      {"Text5", Qt::Key_Return, Qt::NoModifier, Runs},
      {"Check1", Qt::Key_Return, Qt::NoModifier, Runs},
      {"Command1", Qt::Key_Return, Qt::NoModifier, Runs},
      {"Command3", Qt::Key_Return, Qt::NoModifier, Clears},
      {"Command3", Qt::Key_Enter, Qt::KeypadModifier, Clears},
      {"Command3", Qt::Key_Space, Qt::NoModifier, Clears},
      {"Command1", Qt::Key_Space, Qt::NoModifier, Runs},
      {"Text1", Qt::Key_Return, Qt::ShiftModifier, Nothing},
      {"Command3", Qt::Key_Return, Qt::ControlModifier, Nothing},
  };
  for (const bool scrolled : {false, true}) {
    for (const auto& c : kCases) {
      SCOPED_TRACE(::testing::Message() << c.focus << " key " << c.key << " modifiers "
                                        << c.modifiers << (scrolled ? " scrolled" : ""));
      Shell shell{FixedClock};
      shell.Load(FindMaterialFile(SCATRIX_BIN_DIR));
      if (scrolled) {
        ASSERT_TRUE(shell.Window().FitInto(QSize(700, 500)));
      }
      shell.Show();
      QApplication::setActiveWindow(&shell.Window());
      ASSERT_TRUE(QTest::qWaitForWindowActive(&shell.Window()));
      QLineEdit* photons = shell.Window().Text(6);
      photons->selectAll();
      QTest::keyClicks(photons, QStringLiteral("3"));
      shell.Window().Command(1)->click();
      ASSERT_EQ(shell.Sim().state.TotalPhotons, 3);
      auto* focus = shell.Window().findChild<QWidget*>(QString::fromLatin1(c.focus));
      focus->setFocus(Qt::OtherFocusReason);
      ASSERT_EQ(QApplication::focusWidget(), focus);
      QTest::keyClick(focus, c.key, c.modifiers);
      const std::int64_t expected[] = {6, 0, 3};
      EXPECT_EQ(shell.Sim().state.TotalPhotons, expected[c.effect]);
      EXPECT_EQ(shell.Window().Text(5)->text(), QString::number(expected[c.effect]));
    }
  }
}

// A counter is still edited by a click: typing 0 into Text5 takes the cursor and the text.
TEST_F(ShellTest, ACounterTakesAClickAndTyping) {
  shell.Show();
  QApplication::setActiveWindow(&shell.Window());
  ASSERT_TRUE(QTest::qWaitForWindowActive(&shell.Window()));
  QLineEdit* total = shell.Window().Text(5);
  QTest::mouseClick(total, Qt::LeftButton);
  EXPECT_EQ(QApplication::focusWidget(), total);
  total->selectAll();
  QTest::keyClicks(total, QStringLiteral("0"));
  EXPECT_EQ(shell.Fields().GetText(Field::Text5), "0");
}

}  // namespace
}  // namespace scatrix
