#pragma once
// Typing into a grid cell as a clerk does: choose the cell, F2, replace the text, Enter.
#include "DataGrid.h"
#include "Typing.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QtTest>

inline bool activate(QWidget* window)
{
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

inline void clickCell(DataGrid* grid, int row, const QString& column)
{
    const QRect cell = grid->visualRect(grid->model()->index(row, grid->viewColumn(column)));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// Chooses the cell and presses F2; its editor with the text selected, or nullptr when none opened
// (the cell is not editable).
inline QLineEdit* openCellEditor(DataGrid* grid, int row, const QString& column)
{
    clickCell(grid, row, column);
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!editor || editor == static_cast<QWidget*>(grid))
        return nullptr;
    editor->selectAll();
    return editor;
}

// Returns false when no editor opened (the cell is not editable).
inline bool typeInCell(DataGrid* grid, int row, const QString& column, const QString& text)
{
    QLineEdit* editor = openCellEditor(grid, row, column);
    if (!editor)
        return false;
    QTest::keyClick(editor, Qt::Key_Delete);
    typeText(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    return true;
}

// Pasting into a cell, for what cannot be typed (control characters, long texts); the cell is
// stored once the editor has closed, which the delegate does after the key.
inline bool pasteInCell(DataGrid* grid, int row, const QString& column, const QString& text)
{
    QLineEdit* editor = openCellEditor(grid, row, column);
    if (!editor)
        return false;
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    return true;
}
