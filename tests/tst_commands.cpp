/*
 * Drives a real MainWindow by key presses, mouse clicks, menu actions and directly emitted
 * signals, then compares its spin box, view, status labels, dialogs and clipboard with expected
 * values. The tests build their own window, so no widget state passes from one to the next, while
 * the temporary directory and the system clipboard are shared by the whole run. Tests that press
 * window shortcuts first go through activate(), because shortcuts need an active window, and tests
 * that need samples write a small file and wait for it to load. Period changes travel from the
 * spin box to the view and the labels, so many tests check both ends. Where a line edit could take
 * a key for itself, a substitute platform theme reproduces that on any platform.
 */
#include "mainwindow.h"
#include "testsupport.h"

#include <QClipboard>
#include <QDoubleSpinBox>
#include <QInputDialog>
#include <QMessageBox>
#include <QSysInfo>
#include <QTextDocument>
#include <QtTest>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformtheme.h>

#include <memory>

namespace {

// Ten samples; at period 4.0 rows 0-3, 4-7 and 8-9.
const QByteArray tenSamples("0110100111");

} // namespace

// The window's own commands (About, F11, F2, plus, minus) and the status
// readouts, driven through the real window and its shortcuts.
namespace {

// The platform's key bindings as X11 has them, where a line edit claims
// Ctrl+E (end of line) and other Emacs keys, whatever platform the test
// runs on. The platform's own theme answers everything else.
class EmacsKeys : public QPlatformTheme
{
public:
    // Remembers the theme in force before replacing it, so the other members can forward to it and
    // the destructor can put it back. The initializer has to read the global before the body
    // overwrites it.
    EmacsKeys()
        : platform(QGuiApplicationPrivate::platform_theme)
    {
        // The global is a plain pointer that Qt consults for key bindings, so the change is felt
        // by the whole process for as long as this object lives.
        QGuiApplicationPrivate::platform_theme = this;
    }
    // Without this the global would keep pointing at a destroyed object after the test. Nested
    // instances would have to be destroyed in reverse order for the right theme to come back.
    ~EmacsKeys() override { QGuiApplicationPrivate::platform_theme = platform; }
    // A copy would put the platform theme back when it is destroyed, while the first object is
    // still meant to be in force.
    EmacsKeys(const EmacsKeys &) = delete;
    EmacsKeys &operator=(const EmacsKeys &) = delete;

    // Answers the keyboard scheme itself and passes other hints on. QKeySequence's standard
    // bindings depend on this hint, which is how a line edit comes to see Ctrl+E as "end of line".
    QVariant themeHint(ThemeHint hint) const override
    {
        // The enum is turned into an int because the hint travels in a QVariant and is read back
        // as a number.
        if (hint == KeyboardScheme)
            return int(X11KeyboardScheme);
        // A platform may have no theme at all, in which case the base class supplies its defaults.
        return platform ? platform->themeHint(hint) : QPlatformTheme::themeHint(hint);
    }
    // Forwarded because Qt now asks this object instead of the platform's theme. Another virtual
    // that should keep the platform's answer needs the same forwarding, or the base class replies
    // in its place.
    const QPalette *palette(Palette type) const override
    {
        return platform ? platform->palette(type) : QPlatformTheme::palette(type);
    }
    const QFont *font(Font type) const override { return platform ? platform->font(type) : QPlatformTheme::font(type); }

private:
    // Borrowed, not owned, and null when the platform installed no theme. It has to outlive this
    // object.
    QPlatformTheme *platform = nullptr;
};

} // namespace

// Qt Test runs the private slots in the order declared here. A slot whose name ends in _data fills
// the table for the slot of the same name without the suffix, which then runs once per row and
// reads the columns with QFETCH by name and exact type.
class TestCommands : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first test and its data.
    void initTestCase();

    void periodSteps_data();
    void periodSteps();
    void stepsFireWhateverHasFocus_data();
    void stepsFireWhateverHasFocus();
    void inputsStepThePeriod_data();
    void inputsStepThePeriod();
    void commandsFromInputs_data();
    void commandsFromInputs();
    void copyInInputWithSelection_data();
    void copyInInputWithSelection();
    void findFieldKeepsItsKeys_data();
    void findFieldKeepsItsKeys();
    void otherTextFieldsKeepTheirKeys_data();
    void otherTextFieldsKeepTheirKeys();
    void fineSteps_data();
    void fineSteps();
    void tabOrder();

    void periodDialog_data();
    void periodDialog();

    void columnReadout_data();
    void columnReadout();
    void rowReadout_data();
    void rowReadout();
    void rowReadoutWithoutFile();

    void cursorReadouts_data();
    void cursorReadouts();
    void selectionEnablesCopy();
    void selectionSurvivesNewFile();
    void readoutsFromKeys_data();
    void readoutsFromKeys();
    void readoutsFromClick();

    void aboutBox();

    void fullScreenToggle_data();
    void fullScreenToggle();

private:
    // Shows the window and makes it active, so its window shortcuts fire.
    static bool activate(MainWindow &window);
    // Sets the period through the spin box, making sure the value-changed
    // slot ran even when the spin box already held the value.
    static void setPeriod(MainWindow &window, double value);

    // Holds the sample files the tests write, under a different name in each test, and is deleted
    // with its contents when the test object goes.
    QTemporaryDir dir;
};

// Test mode points QStandardPaths at separate locations, so a run leaves the user's own files
// there alone. It has to be set before the first MainWindow exists. A failed check here makes Qt
// Test skip the remaining tests.
void TestCommands::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir.isValid());
}

// Returns false if the window doesn't become active within Qt's default wait, so callers wrap it
// in QVERIFY. Activation is asynchronous on many window systems, and a key sent too early would
// miss the window's shortcuts.
bool TestCommands::activate(MainWindow &window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowActive(&window);
}

void TestCommands::setPeriod(MainWindow &window, double value)
{
    window.spinBoxStrLength->setValue(value == 3.0 ? 4.0 : 3.0);
    window.spinBoxStrLength->setValue(value);
}

void TestCommands::periodSteps_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<double>("expected");

    QTest::newRow("minus at the minimum") << 2.0 << int(Qt::Key_Minus) << 2.0;
    QTest::newRow("minus below one step above the minimum") << 2.5 << int(Qt::Key_Minus) << 2.0;
    QTest::newRow("minus to the minimum") << 3.0 << int(Qt::Key_Minus) << 2.0;
    QTest::newRow("minus keeps the fraction") << 61.25 << int(Qt::Key_Minus) << 60.25;
    QTest::newRow("minus at the maximum") << 999999.99 << int(Qt::Key_Minus) << 999998.99;
    QTest::newRow("plus at the minimum") << 2.0 << int(Qt::Key_Plus) << 3.0;
    QTest::newRow("plus keeps the fraction") << 7.6 << int(Qt::Key_Plus) << 8.6;
    QTest::newRow("plus near the maximum") << 999999.5 << int(Qt::Key_Plus) << 999999.99;
    QTest::newRow("plus at the maximum") << 999999.99 << int(Qt::Key_Plus) << 999999.99;
}

// Checks one whole step from the view, including that a step which can't move the period stays
// completely silent.
void TestCommands::periodSteps()
{
    QFETCH(double, start);
    QFETCH(int, key);
    QFETCH(double, expected);

    MainWindow window;
    QVERIFY(activate(window));
    window.photoWidget->setFocus();
    // A new window already holds 2.0, so those rows leave it untouched and the labels keep their
    // initial text.
    if (start != 2.0)
        window.spinBoxStrLength->setValue(start);
    // Taken after the start value is set, so that a later difference can only come from the key
    // press.
    const QString columnBefore = window.labelStatusColumn->text();
    const QString rowBefore = window.labelStatusRow->text();

    // The string form names the double overload of valueChanged. The spy is created after the
    // start value is set, otherwise that change would be counted too.
    QSignalSpy changed(window.spinBoxStrLength, SIGNAL(valueChanged(double)));
    QTest::keyClick(window.photoWidget, Qt::Key(key));

    // QCOMPARE compares doubles with a small relative tolerance, so 7.6 plus 1 needn't equal 8.6
    // to the last bit.
    QCOMPARE(window.spinBoxStrLength->value(), expected);
    QCOMPARE(window.photoWidget->period(), expected);
    // At either end of the range the clamped value equals the old one, and then neither the signal
    // nor the labels may react.
    if (expected == start) {
        QCOMPARE(changed.count(), 0);
        QCOMPARE(window.labelStatusColumn->text(), columnBefore);
        QCOMPARE(window.labelStatusRow->text(), rowBefore);
    } else {
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toDouble(), expected);
        // arg() formats a double with six significant digits, so the row that ends at 999998.99
        // expects "Column: 999999".
        QCOMPARE(window.labelStatusColumn->text(), QStringLiteral("Column: %1").arg(expected));
    }
}

// Each row starts from 10.0 and moves one whole step up or down. The names are object names, and
// "MainWindow" stands for the window itself.
void TestCommands::stepsFireWhateverHasFocus_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<double>("expected");

    QTest::newRow("plus, view") << "photoWidget" << int(Qt::Key_Plus) << 11.0;
    QTest::newRow("minus, view") << "photoWidget" << int(Qt::Key_Minus) << 9.0;
    QTest::newRow("plus, tool bar") << "toolBar" << int(Qt::Key_Plus) << 11.0;
    QTest::newRow("minus, tool bar") << "toolBar" << int(Qt::Key_Minus) << 9.0;
    QTest::newRow("plus, window") << "MainWindow" << int(Qt::Key_Plus) << 11.0;
    QTest::newRow("minus, window") << "MainWindow" << int(Qt::Key_Minus) << 9.0;
}

void TestCommands::stepsFireWhateverHasFocus()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(double, expected);

    MainWindow window;
    QVERIFY(activate(window));
    window.spinBoxStrLength->setValue(10.0);
    // findChild searches descendants only and would never return the window, so that name is
    // matched separately.
    QWidget *target = focus == window.objectName() ? &window : window.findChild<QWidget *>(focus);
    QVERIFY(target);
    target->setFocusPolicy(Qt::StrongFocus);
    target->setFocus();
    // Focus may arrive a little later than the request, and the key must not be sent before it
    // does.
    QTRY_COMPARE(QApplication::focusWidget(), target);

    QTest::keyClick(target, Qt::Key(key));

    QCOMPARE(window.spinBoxStrLength->value(), expected);
    QCOMPARE(window.photoWidget->period(), expected);
}

// Crosses four inputs with five key presses, giving 20 rows that start from 10.0. The keypad rows
// matter because a keypad key carries an extra modifier and so isn't the same key combination as
// the plain one. Ctrl and plus is the fine step, 10.0 to 10.1.
void TestCommands::inputsStepThePeriod_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<double>("expected");

    const QStringList inputs{"spinBoxStrLength", "spinBoxPointSize", "numBlockLineEdit", "cntBitLineEdit"};
    for (const QString &input : inputs) {
        QTest::newRow(qPrintable(input + ", plus")) << input << int(Qt::Key_Plus) << int(Qt::NoModifier) << 11.0;
        QTest::newRow(qPrintable(input + ", minus")) << input << int(Qt::Key_Minus) << int(Qt::NoModifier) << 9.0;
        QTest::newRow(qPrintable(input + ", keypad plus"))
            << input << int(Qt::Key_Plus) << int(Qt::KeypadModifier) << 11.0;
        QTest::newRow(qPrintable(input + ", keypad minus"))
            << input << int(Qt::Key_Minus) << int(Qt::KeypadModifier) << 9.0;
        QTest::newRow(qPrintable(input + ", fine plus"))
            << input << int(Qt::Key_Plus) << int(Qt::ControlModifier) << 10.1;
    }
}

// Typing a guess into an input and nudging it is the core workflow: plus
// and minus step the period from the inputs as from the view, and the
// input's text stays as it was.
void TestCommands::inputsStepThePeriod()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(double, expected);

    MainWindow window;
    window.setLoadEventInterval(0);
    QVERIFY(activate(window));
    QVERIFY(openAndWait(window, writeFile(dir, QStringLiteral("inputs.txt"), tenSamples)));
    // Checked after the load and before focus is given, since a disabled widget can't take
    // keyboard focus.
    QVERIFY(window.blockFrame->isEnabled());
    window.spinBoxStrLength->setValue(10.0);
    auto *input = window.findChild<QWidget *>(focus);
    QVERIFY(input);
    input->setFocus();
    QTRY_VERIFY(input->hasFocus());
    // Recorded after the load and the period change, both of which may write to the inputs. The
    // period's own text is left out because it is supposed to change.
    const QString pointText = window.spinBoxPointSize->text();
    const QString startText = window.numBlockLineEdit->text();
    const QString bitText = window.cntBitLineEdit->text();

    // Sent to whichever widget holds the focus, as a real key press would be, rather than to the
    // widget looked up by name.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(window.spinBoxStrLength->value(), expected);
    QCOMPARE(window.photoWidget->period(), expected);
    QCOMPARE(window.spinBoxPointSize->text(), pointText);
    QCOMPARE(window.numBlockLineEdit->text(), startText);
    QCOMPARE(window.cntBitLineEdit->text(), bitText);
    // Stepping must not move the focus, so the user can go on typing in the same input.
    QVERIFY(input->hasFocus());
    // The F-keys still reach the window.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F11);
    QVERIFY(window.isFullScreen());
}

// Twelve commands in five inputs, each with and without the Emacs bindings, make 120 rows. The
// shortcut is kept as text and doubles as the way to find the action.
void TestCommands::commandsFromInputs_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<bool>("modal"); // the command opens a modal dialog, closed here
    QTest::addColumn<bool>("emacsKeys");

    // The find bar's pattern field too, where Ctrl+E would move to the end
    // of the line.
    const QStringList inputs{"numBlockLineEdit", "cntBitLineEdit", "spinBoxStrLength", "spinBoxPointSize",
                             "patternEdit"};
    // The flag beside each shortcut says whether a dialog has to be closed before the key press
    // can be finished.
    const QList<QPair<QString, bool>> commands{{"Ctrl+E", true},  {"Ctrl+G", true},  {"Ctrl+O", true},
                                               {"Ctrl+P", false}, {"Ctrl+F", false}, {"Ctrl+C", false},
                                               {"Ctrl++", false}, {"Ctrl+-", false}, {"Alt++", false},
                                               {"Alt+-", false},  {"F3", false},     {"Shift+F3", false}};
    for (const bool emacsKeys : {false, true}) {
        for (const QString &input : inputs) {
            for (const auto &command : commands)
                QTest::addRow("%s, %s%s", qPrintable(input), qPrintable(command.first), emacsKeys ? ", Emacs keys" : "")
                    << input << command.first << command.second << emacsKeys;
        }
    }
}

// Every command of the window's menus runs with a tool-bar input or the find
// field focused, also where a line edit would take the key for itself
// (Ctrl+E).
void TestCommands::commandsFromInputs()
{
    QFETCH(QString, focus);
    QFETCH(QString, shortcut);
    QFETCH(bool, modal);
    QFETCH(bool, emacsKeys);

    // Declared before the window so that it is destroyed after it: the window is built, used and
    // torn down under the same theme. Swapping the two declarations would bring the platform's
    // theme back while the window still exists.
    std::unique_ptr<EmacsKeys> keys;
    if (emacsKeys)
        keys = std::make_unique<EmacsKeys>();
    MainWindow window;
    window.setLoadEventInterval(0);
    QVERIFY(activate(window));
    QVERIFY(openAndWait(window, writeFile(dir, QStringLiteral("commands.txt"), tenSamples)));
    const QKeySequence sequence(shortcut);
    QAction *action = nullptr;
    // Finds the action by its key and not by its name, so a command that has lost its shortcut
    // fails here. All of an action's shortcuts are looked at, not just the first.
    for (QAction *a : window.findChildren<QAction *>()) {
        if (a->shortcuts().contains(sequence))
            action = a;
    }
    QVERIFY(action);
    // A disabled action ignores its shortcut, and a missing trigger later on would then say
    // nothing about who took the key.
    QVERIFY(action->isEnabled());
    auto *input = window.findChild<QWidget *>(focus);
    QVERIFY(input);
    // The find field shows with its bar.
    if (focus == QLatin1String("patternEdit"))
        window.actionFind->trigger();
    // A hidden widget can't hold the focus, so this has to come after the find bar is shown.
    input->setFocus();
    QTRY_VERIFY(input->hasFocus());

    QSignalSpy triggered(action, &QAction::triggered);
    bool closed = false;
    // The answer has to be arranged before the key press, because a modal dialog can keep the key
    // press from returning until it is closed. Closing it is enough here, as the test only asks
    // whether the command was reached.
    if (modal) {
        answerNextModal([&closed](QWidget *dialog) {
            closed = true;
            dialog->close();
        });
    }
    // A key sequence entry packs the key and its modifiers into one integer, and the mask
    // separates them. Ctrl+E is the Control bit combined with Key_E, so the two arguments become
    // Key_E and ControlModifier.
    const int combined = sequence[0];
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(combined & ~Qt::KeyboardModifierMask),
                    Qt::KeyboardModifiers(combined & Qt::KeyboardModifierMask));
    // Zero would mean that the input kept the key or that two actions claimed it, and two would
    // mean that it was handled twice.
    QCOMPARE(triggered.count(), 1);
    if (modal)
        QTRY_VERIFY(closed);
}

// One field with an input mask and one plain field, which return their text differently.
void TestCommands::copyInInputWithSelection_data()
{
    QTest::addColumn<QString>("focus");

    QTest::newRow("tool-bar input") << "numBlockLineEdit";
    QTest::newRow("find field") << "patternEdit";
}

// With text selected in an input, Ctrl+C copies that text, as in any field.
void TestCommands::copyInInputWithSelection()
{
    QFETCH(QString, focus);

    MainWindow window;
    window.setLoadEventInterval(0);
    QVERIFY(activate(window));
    QVERIFY(openAndWait(window, writeFile(dir, QStringLiteral("copy.txt"), tenSamples)));
    auto *edit = window.findChild<QLineEdit *>(focus);
    QVERIFY(edit);
    // The find field is hidden until its bar is opened, while the tool-bar input is visible from
    // the start.
    if (!edit->isVisible())
        window.actionFind->trigger();
    edit->setText(QStringLiteral("7"));
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    edit->selectAll();
    // The window's Copy has to be available, otherwise its silence below would prove nothing about
    // which of the two handled Ctrl+C.
    QVERIFY(window.actionCopy->isEnabled());
    QSignalSpy triggered(window.actionCopy, &QAction::triggered);
    // A known text replaces whatever the clipboard held, so a copy that never happened can't pass
    // by chance.
    QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));

    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);

    QCOMPARE(triggered.count(), 0);
    // A masked field pads its text with blanks.
    QCOMPARE(QGuiApplication::clipboard()->text().trimmed(), QStringLiteral("7"));
}

// Enter has the keypad modifier because that is how the keypad's Enter key arrives, as distinct
// from Return. The signals are named as text and turned into signatures in the test.
void TestCommands::findFieldKeepsItsKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("signal");

    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << "nextRequested";
    QTest::newRow("Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "nextRequested";
    QTest::newRow("Shift+Return") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << "previousRequested";
    QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << "closeRequested";
}

// The window's commands reach it from the find field, and the field's own
// keys still reach the find bar.
void TestCommands::findFieldKeepsItsKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, signal);

    MainWindow window;
    window.setLoadEventInterval(0);
    QVERIFY(activate(window));
    QVERIFY(openAndWait(window, writeFile(dir, QStringLiteral("find.txt"), tenSamples)));
    window.actionFind->trigger();
    auto *bar = window.findChild<QWidget *>(QStringLiteral("findBar"));
    QVERIFY(bar);
    auto *field = bar->findChild<QLineEdit *>(QStringLiteral("patternEdit"));
    QVERIFY(field);
    QTRY_VERIFY(field->hasFocus());
    // Plus and minus have to arrive as characters here, although the same keys step the period
    // from the tool-bar inputs.
    QTest::keyClicks(field, QStringLiteral("1+-"));
    QCOMPARE(field->text(), QStringLiteral("1+-"));

    // SIGNAL() works on literal text only, so its result is assembled by hand: the signal code
    // digit, the name and empty parentheses. The bar can then stay a plain QWidget, without its
    // class being known here.
    const QByteArray signature = QByteArray::number(QSIGNAL_CODE) + signal.toLatin1() + "()";
    QSignalSpy asked(bar, signature.constData());
    // A misspelt or removed signal gives an invalid spy, which would otherwise look like a key
    // that did nothing.
    QVERIFY(asked.isValid());
    QTest::keyClick(field, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(asked.count(), 1);
}

void TestCommands::otherTextFieldsKeepTheirKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("typed");

    QTest::newRow("plus") << int(Qt::Key_Plus) << "a+";
    QTest::newRow("minus") << int(Qt::Key_Minus) << "a-";
}

// A text field where plus and minus are characters (a find field, say)
// keeps them as characters.
void TestCommands::otherTextFieldsKeepTheirKeys()
{
    QFETCH(int, key);
    QFETCH(QString, typed);

    MainWindow window;
    QVERIFY(activate(window));
    window.spinBoxStrLength->setValue(10.0);
    // Parented to the central widget, which deletes it with the window, and unknown to MainWindow,
    // so it stands for text fields the window has no special handling for.
    auto *field = new QLineEdit(window.centralWidget());
    field->show();
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());

    QSignalSpy changed(window.spinBoxStrLength, SIGNAL(valueChanged(double)));
    // The letter goes first to show that typing reaches the field at all. It comes out as a
    // lower-case "a" because no Shift is given.
    QTest::keyClick(field, Qt::Key_A);
    QTest::keyClick(field, Qt::Key(key));

    QCOMPARE(field->text(), typed);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(window.spinBoxStrLength->value(), 10.0);
}

void TestCommands::fineSteps_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<double>("expected");

    QTest::newRow("up a tenth") << 193.0 << "actionPeriodUpTenth"
                                << "Ctrl++" << 193.1;
    QTest::newRow("down a tenth") << 193.5 << "actionPeriodDownTenth"
                                  << "Ctrl+-" << 193.4;
    QTest::newRow("up a hundredth") << 7.6 << "actionPeriodUpHundredth"
                                    << "Alt++" << 7.61;
    QTest::newRow("down a hundredth") << 7.6 << "actionPeriodDownHundredth"
                                      << "Alt+-" << 7.59;
    QTest::newRow("whole step up") << 7.6 << "actionPeriodUp"
                                   << "+" << 8.6;
    QTest::newRow("whole step down") << 7.6 << "actionPeriodDown"
                                     << "-" << 6.6;
    // At the bottom of the range the same rules as the whole step down.
    QTest::newRow("tenth down at the minimum") << 2.0 << "actionPeriodDownTenth"
                                               << "Ctrl+-" << 2.0;
    QTest::newRow("tenth down to the minimum") << 2.05 << "actionPeriodDownTenth"
                                               << "Ctrl+-" << 2.0;
    QTest::newRow("hundredth down at the minimum") << 2.0 << "actionPeriodDownHundredth"
                                                   << "Alt+-" << 2.0;
    QTest::newRow("hundredth down to the minimum") << 2.01 << "actionPeriodDownHundredth"
                                                   << "Alt+-" << 2.0;
    QTest::newRow("tenth up at the maximum") << 999999.99 << "actionPeriodUpTenth"
                                             << "Ctrl++" << 999999.99;
}

// The fine steps from the keyboard and from the View menu.
void TestCommands::fineSteps()
{
    QFETCH(double, start);
    QFETCH(QString, action);
    QFETCH(QString, keys);
    QFETCH(double, expected);

    MainWindow window;
    QVERIFY(activate(window));
    window.photoWidget->setFocus();
    setPeriod(window, start);
    auto *menuEntry = window.findChild<QAction *>(action);
    QVERIFY(menuEntry);
    // The action must really be in the View menu, since an action can exist and answer its
    // shortcut without being listed anywhere.
    QVERIFY(window.menuView->actions().contains(menuEntry));
    // A menu shows text after a tab in its shortcut column, so the key may be given that way or as
    // the action's real shortcut. The key press below proves that it works in either case.
    QVERIFY2(menuEntry->text().endsWith(QLatin1Char('\t') + keys) || menuEntry->shortcut().toString() == keys,
             qPrintable(menuEntry->text()));

    // Portable text reads the same in every locale. In "Ctrl++" the last plus is the key and the
    // one before it the separator.
    const int combined = QKeySequence::fromString(keys, QKeySequence::PortableText)[0];
    QTest::keyClick(window.photoWidget, Qt::Key(combined & ~Qt::KeyboardModifierMask),
                    Qt::KeyboardModifiers(combined & Qt::KeyboardModifierMask));
    QCOMPARE(window.spinBoxStrLength->value(), expected);
    QCOMPARE(window.photoWidget->period(), expected);

    // Back to the start, or the menu would step from the result of the key press: 193.0 would end
    // at 193.2 instead of 193.1.
    setPeriod(window, start);
    menuEntry->trigger();
    QCOMPARE(window.spinBoxStrLength->value(), expected);
}

// Left to right along the tool bar, then the view, and round again.
void TestCommands::tabOrder()
{
    MainWindow window;
    // Wide enough that no input folds away into the tool bar's extension.
    window.resize(window.toolBar->sizeHint().width() + 50, 600);
    QVERIFY(activate(window));
    QVERIFY(openAndWait(window, writeFile(dir, QStringLiteral("tab.txt"), tenSamples)));
    window.numBlockLineEdit->setFocus();
    QTRY_VERIFY(window.numBlockLineEdit->hasFocus());

    // Lists the widgets in the order they should receive the focus, beginning after the one
    // focused above and ending with it, so six presses of Tab close the circle.
    const QList<QWidget *> chain{window.cntBitLineEdit, window.spinBoxStrLength, window.spinBoxPointSize,
                                 window.comboBoxInput,  window.photoWidget,      window.numBlockLineEdit};
    for (QWidget *next : chain) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Object names are compared instead of pointers, so a failure prints which widget had the
        // focus.
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), next->objectName());
    }
}

// What is offered must be the period in full. If the dialog rounded to two decimals, accepting
// 61.123456789 unchanged would turn it into 61.12.
void TestCommands::periodDialog_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("offered");
    QTest::addColumn<QString>("typed"); // empty: accept what is offered; "cancel": cancel the dialog
    QTest::addColumn<double>("expected");

    // The exact period is offered, so Enter keeps it.
    QTest::newRow("accept the offer") << 7.6 << 7.6 << "" << 7.6;
    QTest::newRow("accept two decimals") << 62.25 << 62.25 << "" << 62.25;
    QTest::newRow("accept nine decimals") << 61.123456789 << 61.123456789 << "" << 61.123456789;
    QTest::newRow("accept a long fraction") << 1000.1230001 << 1000.1230001 << "" << 1000.1230001;
    QTest::newRow("cancel") << 7.6 << 7.6 << "cancel" << 7.6;
    QTest::newRow("enter a new period") << 61.25 << 61.25 << "61" << 61.0;
    QTest::newRow("enter a larger period") << 2.0 << 2.0 << "500" << 500.0;
    QTest::newRow("a typed fraction") << 2.0 << 2.0 << "193.5" << 193.5;
    QTest::newRow("two decimals") << 7.6 << 7.6 << "61.25" << 61.25;
    QTest::newRow("accept at the maximum") << 999999.99 << 999999.99 << "" << 999999.99;
    QTest::newRow("accept at the minimum") << 2.0 << 2.0 << "" << 2.0;
}

void TestCommands::periodDialog()
{
    QFETCH(double, start);
    QFETCH(double, offered);
    QFETCH(QString, typed);
    QFETCH(double, expected);

    MainWindow window;
    QVERIFY(activate(window));
    window.photoWidget->setFocus();
    if (start != 2.0)
        window.spinBoxStrLength->setValue(start);

    // Filled in while the dialog is open, because it can't be relied on to exist afterwards. The
    // numbers start at -1, which lies outside the period's range and so can't be mistaken for a
    // real answer.
    bool answered = false;
    QString title;
    QString label;
    double shown = -1;
    double minimum = -1;
    double maximum = -1;
    answerNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QInputDialog *>(modal);
        // Another kind of dialog is closed so that the test doesn't hang on it, and the flag stays
        // false, which fails the check after the key press.
        if (!dialog) {
            modal->close();
            return;
        }
        answered = true;
        title = dialog->windowTitle();
        label = dialog->labelText();
        shown = dialog->doubleValue();
        minimum = dialog->doubleMinimum();
        maximum = dialog->doubleMaximum();
        // Rejecting ends the callback here, since going on to accept would apply the value.
        if (typed == QLatin1String("cancel")) {
            dialog->reject();
            return;
        }
        if (!typed.isEmpty()) {
            // Typed as a user would, over the offered text.
            auto *box = dialog->findChild<QDoubleSpinBox *>();
            QVERIFY(box);
            // Selecting the offered text makes the first typed digit replace it. Without that,
            // "61" would be added to "61.25" rather than take its place.
            box->selectAll();
            QTest::keyClicks(box, typed);
        }
        dialog->accept();
    });
    // The results are read straight after this, which relies on the key press returning only once
    // the dialog has been answered.
    QTest::keyClick(window.photoWidget, Qt::Key_F2);

    QVERIFY(answered);
    QCOMPARE(title, QStringLiteral("Input period"));
    QCOMPARE(label, QStringLiteral("Period:"));
    QCOMPARE(shown, offered);
    QCOMPARE(minimum, 2.0);
    QCOMPARE(maximum, 999999.99);
    // Checked last, so a wrong offer is reported as such and not as a wrong period.
    QCOMPARE(window.spinBoxStrLength->value(), expected);
    QCOMPARE(window.photoWidget->period(), expected);
}

// The label shows six significant digits, not a fixed number of decimals. 12345.67 therefore loses
// a decimal, 123456.78 rounds to 123457, and 999999.99 rounds up to a million, which needs a
// seventh digit and turns into 1e+06.
void TestCommands::columnReadout_data()
{
    QTest::addColumn<double>("period");
    QTest::addColumn<QString>("text");

    QTest::newRow("whole") << 2.0 << "Column: 2";
    QTest::newRow("one decimal") << 2.5 << "Column: 2.5";
    QTest::newRow("two decimals") << 61.25 << "Column: 61.25";
    QTest::newRow("six digits") << 1234.56 << "Column: 1234.56";
    QTest::newRow("five whole digits round") << 12345.67 << "Column: 12345.7";
    QTest::newRow("six whole digits") << 123456.78 << "Column: 123457";
    QTest::newRow("maximum") << 999999.99 << "Column: 1e+06";
}

void TestCommands::columnReadout()
{
    QFETCH(double, period);
    QFETCH(QString, text);

    MainWindow window;
    // The label says 0 until the period first changes, although the spin box already holds 2.0.
    // The row for 2.0 therefore depends on setPeriod() forcing a change.
    QCOMPARE(window.labelStatusColumn->text(), QStringLiteral("Column: 0"));
    setPeriod(window, period);
    QCOMPARE(window.labelStatusColumn->text(), text);
}

// The row count is the number of samples divided by the period, rounded up: 10 / 3.0 is 3.33 and
// gives 4, 10 / 2.5 is exactly 4, and 10 / 9.99 is just over 1 and gives 2. A period longer than
// the file still gives one row.
void TestCommands::rowReadout_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<double>("period");
    QTest::addColumn<QString>("text");

    QTest::newRow("10 at 3.0") << tenSamples << 3.0 << "Row: 4";
    QTest::newRow("10 at 2.5") << tenSamples << 2.5 << "Row: 4";
    QTest::newRow("10 at 2.0") << tenSamples << 2.0 << "Row: 5";
    QTest::newRow("10 at 10.0") << tenSamples << 10.0 << "Row: 1";
    QTest::newRow("10 at 9.99") << tenSamples << 9.99 << "Row: 2";
    QTest::newRow("10 at 999999.99") << tenSamples << 999999.99 << "Row: 1";
}

void TestCommands::rowReadout()
{
    QFETCH(QByteArray, content);
    QFETCH(double, period);
    QFETCH(QString, text);

    MainWindow window;
    window.setLoadEventInterval(0);
    QVERIFY(openAndWait(window, writeFile(dir, QStringLiteral("rows.txt"), content)));
    // One sample per character of the file. A file loaded only in part would give wrong row counts
    // for another reason.
    QCOMPARE(window.loadedSamples()->data().size(), content.size());
    setPeriod(window, period);
    QCOMPARE(window.labelStatusRow->text(), text);
}

void TestCommands::rowReadoutWithoutFile()
{
    MainWindow window;
    QCOMPARE(window.labelStatusRow->text(), QStringLiteral("Row: 0"));
    // With no samples the row count stays 0 whatever the period, while the column label follows
    // the period as usual.
    window.spinBoxStrLength->setValue(5.5);
    QCOMPARE(window.labelStatusRow->text(), QStringLiteral("Row: 0"));
    QCOMPARE(window.labelStatusColumn->text(), QStringLiteral("Column: 5.5"));
}

// Within the later rows the four numbers differ, so two labels connected the wrong way round would
// be noticed. They needn't be positions the view could report, which is why a negative row and one
// close to the largest int are included.
void TestCommands::cursorReadouts_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("value");

    QTest::newRow("origin") << 0 << 0 << 0 << 0;
    QTest::newRow("all different") << 3 << 17 << 54 << 1;
    QTest::newRow("large") << 999998 << 2147 << 2147483646 << 255;
    QTest::newRow("negative") << -1 << -2 << -3 << -4;
}

void TestCommands::cursorReadouts()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, pos);
    QFETCH(int, value);

    MainWindow window;
    // Emitted from outside, which Qt permits because signals are public functions. This tests the
    // link from the view to the labels alone, without a file or a key press.
    emit window.photoWidget->sigCurPosChanged(x, y, pos, value);

    QCOMPARE(window.labelStatusX->text(), QStringLiteral("X: ") + QString::number(x));
    QCOMPARE(window.labelStatusY->text(), QStringLiteral("Y: ") + QString::number(y));
    QCOMPARE(window.labelStatusPos->text(), QStringLiteral("Pos: ") + QString::number(pos));
    QCOMPARE(window.labelStatusValue->text(), QStringLiteral("Value: ") + QString::number(value));
    // The cursor alone neither selects nor enables Copy.
    QCOMPARE(window.labelStatusSel->text(), QStringLiteral("Sel: 0"));
    QVERIFY(!window.actionCopy->isEnabled());
}

void TestCommands::selectionEnablesCopy()
{
    MainWindow window;
    QVERIFY(!window.actionCopy->isEnabled());

    // The label takes the second argument: 1 here and 123456 below. The first argument, 4 and then
    // 0, doesn't appear in it.
    emit window.photoWidget->sigSelChanged(4, 1);
    QVERIFY(window.actionCopy->isEnabled());
    QCOMPARE(window.labelStatusSel->text(), QStringLiteral("Sel: 1"));

    emit window.photoWidget->sigSelChanged(0, 123456);
    QVERIFY(window.actionCopy->isEnabled());
    QCOMPARE(window.labelStatusSel->text(), QStringLiteral("Sel: 123456"));
    // A selection report leaves the cursor labels alone, as a cursor report leaves the selection
    // label alone.
    QCOMPARE(window.labelStatusX->text(), QStringLiteral("X: 0"));
}

void TestCommands::selectionSurvivesNewFile()
{
    MainWindow window;
    window.setLoadEventInterval(0);
    QVERIFY(openAndWait(window, writeFile(dir, QStringLiteral("first.txt"), "0000000000")));
    // Samples 2 to 4 selected in the view.
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Right})
        QTest::keyClick(window.photoWidget, key);
    // The two plain moves above put the cursor on sample 2. Two more with Shift extend the
    // selection to sample 4, and since both ends count, that makes three samples.
    for (int i = 0; i < 2; ++i)
        QTest::keyClick(window.photoWidget, Qt::Key_Right, Qt::ShiftModifier);
    QVERIFY(window.actionCopy->isEnabled());
    QCOMPARE(window.labelStatusSel->text(), QStringLiteral("Sel: 3"));

    // In this file each digit equals its own position, so the copied text shows exactly which
    // samples are selected. The first file, all zeros, couldn't show that.
    QVERIFY(openAndWait(window, writeFile(dir, QStringLiteral("second.txt"), "0123456789")));
    QCOMPARE(window.loadedSamples()->data().size(), 10);
    QVERIFY(window.actionCopy->isEnabled());
    QCOMPARE(window.labelStatusSel->text(), QStringLiteral("Sel: 3"));

    // The view keeps its selection (samples 2 to 4), now over the new file.
    QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
    window.actionCopy->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("234"));
}

// Worked out for period 4.0, where the position is row times 4 plus column. Down twice gives 2 * 4
// + 0 = 8, and sample 8 is 1. Shift and Right three times selects samples 0 to 3, which is 4, and
// Shift and Down selects 0 to 4, which is 5.
void TestCommands::readoutsFromKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("presses");
    QTest::addColumn<QStringList>("readouts"); // X, Y, Pos, Value, Sel
    QTest::addColumn<bool>("copyEnabled");

    // A load reports the view's cursor and selection; a plain move reports
    // the selection collapsed onto the cursor.
    QTest::newRow("right") << int(Qt::Key_Right) << int(Qt::NoModifier) << 1
                           << QStringList{"X: 1", "Y: 0", "Pos: 1", "Value: 1", "Sel: 1"} << true;
    QTest::newRow("down twice") << int(Qt::Key_Down) << int(Qt::NoModifier) << 2
                                << QStringList{"X: 0", "Y: 2", "Pos: 8", "Value: 1", "Sel: 1"} << true;
    QTest::newRow("shift right three times") << int(Qt::Key_Right) << int(Qt::ShiftModifier) << 3
                                             << QStringList{"X: 3", "Y: 0", "Pos: 3", "Value: 0", "Sel: 4"} << true;
    QTest::newRow("shift down") << int(Qt::Key_Down) << int(Qt::ShiftModifier) << 1
                                << QStringList{"X: 0", "Y: 1", "Pos: 4", "Value: 1", "Sel: 5"} << true;
}

void TestCommands::readoutsFromKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, presses);
    QFETCH(QStringList, readouts);
    QFETCH(bool, copyEnabled);

    MainWindow window;
    window.setLoadEventInterval(0);
    QVERIFY(activate(window));
    QVERIFY(openAndWait(window, writeFile(dir, QStringLiteral("keys.txt"), tenSamples)));
    // Set after the load and before the keys, because Up and Down move by a whole row and so
    // depend on the period.
    window.spinBoxStrLength->setValue(4.0);
    window.photoWidget->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), window.photoWidget);

    for (int i = 0; i < presses; ++i)
        QTest::keyClick(window.photoWidget, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    // Gathered in the order of the expected list, so a single comparison covers all five and names
    // the first index that differs.
    const QStringList shown{window.labelStatusX->text(), window.labelStatusY->text(), window.labelStatusPos->text(),
                            window.labelStatusValue->text(), window.labelStatusSel->text()};
    QCOMPARE(shown, readouts);
    QCOMPARE(window.actionCopy->isEnabled(), copyEnabled);
}

void TestCommands::readoutsFromClick()
{
    MainWindow window;
    window.setLoadEventInterval(0);
    QVERIFY(activate(window));
    QVERIFY(openAndWait(window, writeFile(dir, QStringLiteral("click.txt"), tenSamples)));
    window.spinBoxStrLength->setValue(4.0);
    // The click below is computed for points 5 pixels wide, so a different default size would hit
    // another sample.
    QCOMPARE(window.spinBoxPointSize->value(), 5);

    // The middle of the point in column 3 of row 1: sample 7.
    const QPoint point = window.photoWidget->viewArea().topLeft() + QPoint(3 * 5 + 2, 1 * 5 + 2);
    QTest::mouseClick(window.photoWidget, Qt::LeftButton, Qt::NoModifier, point);

    QCOMPARE(window.labelStatusX->text(), QStringLiteral("X: 3"));
    QCOMPARE(window.labelStatusY->text(), QStringLiteral("Y: 1"));
    QCOMPARE(window.labelStatusPos->text(), QStringLiteral("Pos: 7"));
    QCOMPARE(window.labelStatusValue->text(), QStringLiteral("Value: 1"));
    QCOMPARE(window.labelStatusSel->text(), QStringLiteral("Sel: 1"));
    QVERIFY(window.actionCopy->isEnabled());
    // A single clicked sample is a selection of one, so Copy gives just that sample's digit.
    window.actionCopy->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("1"));
}

void TestCommands::aboutBox()
{
    MainWindow window;
    QVERIFY(activate(window));

    bool answered = false;
    QString title;
    QString text;
    bool hasPicture = false;
    // Works like the callback in periodDialog(): the contents are copied out while the box exists,
    // and an unexpected dialog is closed without setting the flag.
    answerNextModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box) {
            modal->close();
            return;
        }
        answered = true;
        title = box->windowTitle();
        text = box->text();
        hasPicture = !box->iconPixmap().isNull();
        box->accept();
    });
    // Triggered through the action, so the test doesn't depend on a shortcut. The checks that
    // follow expect the box to be closed by the time this returns.
    window.actionAbout->trigger();

    QVERIFY(answered);
    QCOMPARE(title, QStringLiteral("Varnel"));
    QVERIFY(hasPicture);
    // A message box set to detect the format shows markup only if the text looks like rich text,
    // and otherwise the tags would appear literally.
    QVERIFY(Qt::mightBeRichText(text));
    const QStringList lines = text.split(QStringLiteral("<br>"));
    QCOMPARE(lines.size(), 4);
    // "Varnel " is seven characters long, so more than seven means that something follows the
    // name, whatever it is.
    QVERIFY2(lines.at(0).startsWith(QStringLiteral("Varnel ")) && lines.at(0).size() > 7, qPrintable(lines.at(0)));
    QVERIFY2(lines.at(1).startsWith(QStringLiteral("<b>Developers:</b> <a href=\"mailto:")), qPrintable(lines.at(1)));
    QVERIFY2(lines.at(1).endsWith(QStringLiteral("</a>")), qPrintable(lines.at(1)));
    QVERIFY2(lines.at(2).startsWith(QStringLiteral("<b>Website:</b> <a href=\"")), qPrintable(lines.at(2)));
    QVERIFY2(lines.at(2).endsWith(QStringLiteral("</a>")), qPrintable(lines.at(2)));
    // __DATE__ is the day on which this test is compiled, so the text in the box has to carry that
    // same date. The architecture is the one Qt reports for the build, not for the machine running
    // it.
    QCOMPARE(lines.at(3),
             QStringLiteral("Version of %1, %2").arg(QStringLiteral(__DATE__), QSysInfo::buildCpuArchitecture()));
}

void TestCommands::fullScreenToggle_data()
{
    QTest::addColumn<bool>("maximized");

    QTest::newRow("from a normal window") << false;
    QTest::newRow("from a maximized window") << true;
}

// Leaving full screen leads to a normal window from both starting states, so a window that was
// maximized doesn't become maximized again.
void TestCommands::fullScreenToggle()
{
    QFETCH(bool, maximized);

    MainWindow window;
    // Comes before activate(), whose show() keeps the maximized state. The check after it makes
    // sure that the window system really granted it.
    if (maximized)
        window.showMaximized();
    QVERIFY(activate(window));
    QCOMPARE(window.isMaximized(), maximized);
    window.photoWidget->setFocus();

    QTest::keyClick(window.photoWidget, Qt::Key_F11);
    QVERIFY(window.isFullScreen());

    QTest::keyClick(window.photoWidget, Qt::Key_F11);
    QVERIFY(!window.isFullScreen());
    QVERIFY(!window.isMaximized());
    // Changing the window state may hide and show a window again, so it has to be visible at the
    // end.
    QVERIFY(window.isVisible());
}

VARNEL_TEST_MAIN(TestCommands)
#include "tst_commands.moc"
