// SPDX-License-Identifier: MIT
// The accessible objects of the game window: the board's table and its cells, the counter
// label, the window's frame holding them, and the announcements sent after each change.
#include "ui/accessible.h"

#include "core/history.h"
#include "game/news.h"
#include "ui/announcer.h"
#include "ui/game_window.h"
#include "ui/geometry.h"
#include "ui/surface.h"
#include "ui/window_part.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>

namespace {

// Both the cell names and Announce read tiles through here, so what a screen reader is told of and
// what it then reads come from the same board.
uint8_t ShownTile(const GameWindow& window, int cell) {
    return window.ShownBoard()[cell];
}

// A part of the game window that is no widget of its own: a cell, the counter.
class Part : public WindowPart {
public:
    explicit Part(GameWindow* window) : WindowPart(window) {}

protected:
    // The game window, or none once it is gone.
    const GameWindow* Game() const { return static_cast<const GameWindow*>(Window.data()); }
    // Window pixels to screen pixels.
    QRect OnScreen(const QRect& pixels) const {
        // Only the top-left corner is mapped and the size is kept as it is; once the window is
        // gone the result is an empty rectangle.
        return Window ? QRect(Window->mapToGlobal(pixels.topLeft()), pixels.size()) : QRect();
    }
};

class BoardAccessible;

// One cell of the table. It keeps its index and no tile, and looks the tile up at each question,
// so a move leaves nothing here to update. Announce sends the events.
class CellAccessible : public Part, public QAccessibleTableCellInterface {
public:
    // The board makes its cells and deletes them in its destructor, so the plain pointer kept here
    // stays valid for the cell's life.
    CellAccessible(GameWindow* window, QAccessibleInterface* board, int cell)
        : Part(window), Board(board), Cell(cell) {}

    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    // The place depends on the index alone and is answered even without a window; the name needs
    // the board shown, so it is empty once the window is gone.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description) return QString::fromStdString(CellPlace(Cell));
        if (t != QAccessible::Name || !Window) return QString();
        return QString::fromStdString(TileWord(ShownTile(*Game(), Cell)));
    }
    QRect rect() const override { return OnScreen(GameWindow::CellRect(CellOfIndex(Cell))); }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    // The result is an untyped pointer, so the cast must choose the table cell base first: that
    // base lies at another address than the object's first one, and the caller turns the pointer
    // straight back into it.
    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface*>(this)
                   : nullptr;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    // Cells count in reading order: cell 6 is column 6 % 4 = 2 of row 6 / 4 = 1, both from 0.
    // BoardAccessible::cellAt does the reverse.
    int columnIndex() const override { return Cell % 4; }
    int rowIndex() const override { return Cell / 4; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override;

private:
    QAccessibleInterface* Board;
    int Cell;
};

// The board: the widget that takes the focus by Tab, a table of its 16 cells.
class BoardAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    // The cells get this object while it is still being constructed, which works because their
    // constructor merely stores it. Registering hands each cell to Qt's accessibility cache, which
    // gives it the id that the destructor deletes it by.
    BoardAccessible(BoardFocus* board, GameWindow* window)
        : QAccessibleWidget(board, QAccessible::Table), Window(window) {
        for (int i = 0; i < 16; ++i) {
            Cells[i] = new CellAccessible(window, this, i);
            QAccessible::registerAccessibleInterface(Cells[i]);
        }
    }
    // Qt's cache owns the registered cells, so they are removed through it by id; a plain delete
    // would leave the cache pointing at freed objects.
    ~BoardAccessible() override {
        for (CellAccessible* cell : Cells)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(cell));
    }

    QAccessibleInterface* CellInterface(int cell) const { return Cells[cell]; }

    // The point comes in screen pixels while CellRect is in pixels of the game window, so it is
    // mapped by the window and not by the board widget. A point in no cell gives none.
    QAccessibleInterface* childAt(int x, int y) const override {
        if (!Window) return nullptr;
        const QPoint pixel = Window->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < 16; ++i)
            if (GameWindow::CellRect(CellOfIndex(i)).contains(pixel)) return Cells[i];
        return nullptr;
    }
    QAccessibleInterface* child(int index) const override {
        return index >= 0 && index < 16 ? Cells[index] : nullptr;
    }
    int childCount() const override { return 16; }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int i = 0; i < 16; ++i)
            if (Cells[i] == child) return i;
        return -1;
    }
    // The description follows the window's mode, which is why Announce reports a change of mode as
    // a change of the board's description.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return QString::fromUtf8(BoardName);
        if (t == QAccessible::Description && Window)
            return QString::fromStdString(ModeDescription(Window->Mode()));
        return QString();
    }
    // Focusable and focused as the widget is; its cells are read, not edited.
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        return state;
    }
    // Interfaces other than the table go to the base class, so that what it offers for an ordinary
    // widget stays reachable.
    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface*>(this)
                                                : QAccessibleWidget::interface_cast(t);
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    // Row 2, column 3 is cell 2 * 4 + 3 = 11. Both numbers are checked, since row 0, column 4
    // would otherwise pass for cell 4, the first of row 1.
    QAccessibleInterface* cellAt(int row, int column) const override {
        return row >= 0 && row < 4 && column >= 0 && column < 4 ? Cells[row * 4 + column] : nullptr;
    }
    // Nothing in this table can be selected: the counts are 0, the lists are empty, and the calls
    // that select or unselect answer false.
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QString columnDescription(int) const override { return QString(); }
    QString rowDescription(int) const override { return QString(); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return 4; }
    int rowCount() const override { return 4; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // The table stays 4 by 4, and tile changes are told as name changes of the cells, so there is
    // no row or column change to take in.
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    // Becomes null when the window is destroyed, which childAt and text check before using it.
    QPointer<GameWindow> Window;
    CellAccessible* Cells[16];
};

QAccessibleInterface* CellAccessible::parent() const {
    return Board;
}

QAccessibleInterface* CellAccessible::table() const {
    return Board;
}

// The move counter: a label whose name and text are the counter shown.
class CounterAccessible : public Part, public QAccessibleTextInterface {
public:
    CounterAccessible(GameWindow* window, QAccessibleInterface* windowInterface)
        : Part(window), Parent(windowInterface) {}

    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return Parent; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? Counter() : QString();
    }
    // From the print position to the window's bottom-right corner.
    QRect rect() const override {
        // A QRect made of two points includes both, so the second corner is the last twip of the
        // client area, ClientTwips - 1, and not the one after it.
        return OnScreen(
            QRect(QPoint(TwipsToPixels(CounterX), TwipsToPixels(CounterY)),
                  QPoint(TwipsToPixels(ClientTwips - 1), TwipsToPixels(ClientTwips - 1))));
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this)
                                               : nullptr;
    }

    // Read-only text without selection or caret.
    void selection(int, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    // The end offset is exclusive while mid takes a length: offsets 2 and 5 give mid(2, 3), the
    // characters 2, 3 and 4.
    QString text(int startOffset, int endOffset) const override {
        return Counter().mid(startOffset, endOffset - startOffset);
    }
    // Counts UTF-16 units, the same units in which text takes its offsets.
    int characterCount() const override { return static_cast<int>(Counter().size()); }
    // The places of single characters are not told: the rectangle is empty, and offsetAtPoint
    // answers -1 for every point.
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        return QString();
    }

private:
    // Fetched anew at each call, so name, text and length follow the window; empty once the window
    // is gone.
    QString Counter() const { return Window ? Game()->CounterText() : QString(); }
    QAccessibleInterface* Parent;
};

// The window: a frame holding the controls, then the board and the counter.
class WindowAccessible : public QAccessibleWidget {
public:
    // Counter and Speaker store this object as their parent while it is being constructed.
    // Remember then takes the present state as already told, so the first Announce sends just what
    // differs from it.
    explicit WindowAccessible(GameWindow* window)
        : QAccessibleWidget(window, QAccessible::Window), Game(window),
          Counter(new CounterAccessible(window, this)), Speaker(window, this) {
        QAccessible::registerAccessibleInterface(Counter);
        Remember();
    }
    // Deletes the counter alone: Speaker removes its own status bar when it is destroyed as a
    // member, right after this body.
    ~WindowAccessible() override {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(Counter));
    }

    // The controls and the board are widgets; the counter and the announcer follow them.
    int childCount() const override { return QAccessibleWidget::childCount() + 2; }
    // With 5 widgets, indices 0 to 4 are theirs, 5 is the counter and 6 the announcer's status
    // bar. The count is asked for at each call, and indexOfChild must keep the same order.
    QAccessibleInterface* child(int index) const override {
        const int widgets = QAccessibleWidget::childCount();
        if (index == widgets) return Counter;
        if (index == widgets + 1) return Speaker.Interface();
        return QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const int widgets = QAccessibleWidget::childCount();
        if (child == Counter) return widgets;
        if (child == Speaker.Interface()) return widgets + 1;
        return QAccessibleWidget::indexOfChild(child);
    }
    // The counter is drawn and is no widget, so the base class could not find it; it is tried
    // first. The status bar has an empty rectangle and needs no test.
    QAccessibleInterface* childAt(int x, int y) const override {
        if (Counter->rect().contains(x, y)) return Counter;
        return QAccessibleWidget::childAt(x, y);
    }

    // Has the screen reader speak text.
    void Say(const QString& text) { Speaker.Say(text); }

    // Sends an event for each object whose text differs from what was last told.
    void Announce() {
        // Each part is compared with the Told values, so a call after which nothing differs sends
        // nothing, and a tile trading places with the blank sends two cell events.
        BoardAccessible* board = Board();
        for (int i = 0; i < 16; ++i) {
            const uint8_t tile = ShownTile(*Game, i);
            if (tile == ToldTiles[i]) continue;
            // Stored before the event goes out, so that an Announce reached while the event is
            // handled would not send this cell again.
            ToldTiles[i] = tile;
            QAccessibleEvent event(board->CellInterface(i), QAccessible::NameChanged);
            QAccessible::updateAccessibility(&event);
        }
        const QString counter = Game->CounterText();
        if (counter != ToldCounter) {
            QAccessibleEvent named(Counter, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&named);
            // Replaces the whole text from offset 0: going from "9" to "10" tells of "9" removed
            // and "10" inserted. It needs the old text, so ToldCounter is set only afterwards.
            QAccessibleTextUpdateEvent text(Counter, 0, ToldCounter, counter);
            QAccessible::updateAccessibility(&text);
            ToldCounter = counter;
        }
        const WindowMode mode = Game->Mode();
        if (mode != ToldMode) {
            ToldMode = mode;
            QAccessibleEvent event(board, QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&event);
        }
    }

private:
    // The query makes the board's object through WindowFactory the first time and finds it in Qt's
    // cache later. The cast relies on BoardStop() being the BoardFocus widget, for which the
    // factory makes a BoardAccessible.
    BoardAccessible* Board() const {
        return static_cast<BoardAccessible*>(
            QAccessible::queryAccessibleInterface(Game->BoardStop()));
    }
    void Remember() {
        for (int i = 0; i < 16; ++i) ToldTiles[i] = ShownTile(*Game, i);
        ToldCounter = Game->CounterText();
        ToldMode = Game->Mode();
    }

    GameWindow* Game;
    CounterAccessible* Counter;
    Announcer Speaker;
    // What listeners were last told, written by Remember at the start and by Announce after that.
    uint8_t ToldTiles[16] = {};
    QString ToldCounter;
    WindowMode ToldMode = WindowMode::Playing;
};

// Qt calls this with an object's class name when it has no accessible object for it yet; none
// leaves the object to the other factories, so ordinary controls keep Qt's own.
QAccessibleInterface* WindowFactory(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    if (className == QLatin1String("GameWindow"))
        return new WindowAccessible(static_cast<GameWindow*>(object));
    // The board widget must be a direct child of the game window, as its parent is cast to
    // GameWindow unchecked.
    if (className == QLatin1String("BoardFocus"))
        return new BoardAccessible(static_cast<BoardFocus*>(object),
                                   static_cast<GameWindow*>(object->parent()));
    return nullptr;
}

// The window's accessible object, or none when nobody listens: then there is nothing to
// tell, and no accessible objects to make for it.
WindowAccessible* Listened(GameWindow& window) {
    if (!QAccessible::isActive()) return nullptr;
    // The cast holds because WindowFactory makes a WindowAccessible for a GameWindow. Qt keeps the
    // first object it makes, so the factory must be installed before anyone queries the window.
    return static_cast<WindowAccessible*>(QAccessible::queryAccessibleInterface(&window));
}

} // namespace

// The factory serves the whole process and is installed once, while the connections are made at
// every call; a second call for one window would double them.
void MakeAccessible(GameWindow& window) {
    static bool installed = false;
    if (!installed) QAccessible::installFactory(WindowFactory);
    installed = true;
    // The window is also the connection's context, so the connection ends with it and the captured
    // reference is not used after its life.
    QObject::connect(&window, &GameWindow::shownChanged, &window, [&window] {
        if (WindowAccessible* iface = Listened(window)) iface->Announce();
    });
    // Unlike Announce, which sends its events at once, Say hands the text to the announcer's
    // timer, so it goes out after the events at hand.
    QObject::connect(&window, &GameWindow::told, &window, [&window](const QString& text) {
        if (WindowAccessible* iface = Listened(window)) iface->Say(text);
    });
}
