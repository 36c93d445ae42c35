#include "mainwindow.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>

#include <algorithm>

// The tool bar's inputs: their tab order, and which keys they leave to the
// window.

void MainWindow::setUpInputs()
{
    // The inputs of the tool bar, left to right by their grid column, then
    // the view: whatever input joins the frame later takes its place.
    QMap<int, QWidget *> inputs;
    for (QWidget *child : blockFrame->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        int row = 0;
        int column = 0;
        int rowSpan = 0;
        int columnSpan = 0;
        const int index = gridLayout_6->indexOf(child);
        if (index < 0 || !(child->focusPolicy() & Qt::TabFocus))
            continue;
        gridLayout_6->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        inputs.insert(column, child);
    }
    QWidget *previous = nullptr;
    for (QWidget *input : qAsConst(inputs)) {
        if (previous)
            setTabOrder(previous, input);
        previous = input;
    }
    if (previous)
        setTabOrder(previous, photoWidget);

    // Plus and minus step the period from these four inputs too: none of
    // them takes the characters (the spin boxes' minimums are positive, the
    // line edits take digits only).
    for (QWidget *input : {static_cast<QWidget *>(numBlockLineEdit), static_cast<QWidget *>(cntBitLineEdit),
                           static_cast<QWidget *>(spinBoxStrLength), static_cast<QWidget *>(spinBoxPointSize)})
        input->installEventFilter(this);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // An input that accepts the override keeps the key from the window's
    // shortcuts; the tool-bar inputs leave plain plus and minus to them.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers others = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        if ((key->key() == Qt::Key_Plus || key->key() == Qt::Key_Minus) && others == Qt::NoModifier &&
            watched != findField)
            return true;
        if (isWindowCommand(watched, key)) {
            event->ignore();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool MainWindow::isWindowCommand(QObject *input, const QKeyEvent *key) const
{
    // A line edit claims some of these for itself (Ctrl+E moves to the end
    // of the line where Emacs keys are the platform's); the window's
    // commands come first. Copy stays the input's while it has a selection,
    // and a key that types a character (plus in the find field) stays too.
    const Qt::KeyboardModifiers commandModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (!(key->modifiers() & commandModifiers) && !key->text().isEmpty() && key->text().at(0).isPrint())
        return false;
    const QKeySequence pressed(int(key->modifiers() & ~Qt::KeypadModifier) | key->key());
    if (pressed.matches(QKeySequence(QKeySequence::Copy)) == QKeySequence::ExactMatch) {
        const auto *edit = qobject_cast<const QLineEdit *>(input);
        if (!edit)
            edit = input->findChild<const QLineEdit *>();
        if (edit && edit->hasSelectedText())
            return false;
    }
    const QList<QAction *> actions = findChildren<QAction *>();
    if (std::any_of(actions.cbegin(), actions.cend(),
                    [&](const QAction *a) { return a->isEnabled() && a->shortcuts().contains(pressed); }))
        return true;
    const QList<QShortcut *> shortcuts = findChildren<QShortcut *>();
    return std::any_of(shortcuts.cbegin(), shortcuts.cend(),
                       [&](const QShortcut *s) { return s->isEnabled() && s->key() == pressed; });
}
