// SPDX-License-Identifier: MIT
// The game window's controls and every handler: each hands the mouse, the keys, the box and
// the timers to the game and carries out what it shows, each change of the shown position in
// one order.
#include "ui/game_window.h"

#include "core/board_text.h"
#include "ui/clipboard_text.h"
#include "ui/icon.h"
#include "ui/render.h"
#include "ui/shortest_worker.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

namespace {

// Places a control by its twips rectangle.
void PlaceControl(QWidget* control, int left, int top, int width, int height) {
    control->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                         TwipsToPixels(height));
}

// A surface for the client area in the window's default colours.
Surface WindowSurface(qreal ratio) {
    return Surface(ratio, QApplication::palette().color(QPalette::Button),
                   QApplication::palette().color(QPalette::ButtonText));
}

QTimer* MakeTimer(QObject* owner, const char* name, int interval) {
    auto* timer = new QTimer(owner);
    timer->setObjectName(QLatin1String(name));
    timer->setInterval(interval);
    timer->setTimerType(Qt::PreciseTimer);
    return timer;
}

} // namespace

QString CounterFor(int turn) {
    return QString::fromStdString(CounterText(turn));
}

QString CounterFor(int shown, int last) {
    return QString::fromStdString(CounterText(shown, last));
}

BoardFocus::BoardFocus(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("Board"));
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const int low = TwipsToPixels(OuterFrameLow), high = TwipsToPixels(OuterFrameHigh);
    setGeometry(low, low, high - low + 1, high - low + 1);
}

void BoardFocus::paintEvent(QPaintEvent*) {
    if (!hasFocus()) return;
    QPainter painter(this);
    painter.translate(-pos());
    DrawFocusFrame(painter, palette().color(QPalette::ButtonText));
}

void BoardFocus::focusInEvent(QFocusEvent* event) {
    update();
    QWidget::focusInEvent(event);
}

void BoardFocus::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

GameWindow::GameWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      Surf(WindowSurface(devicePixelRatioF())) {
    setWindowTitle(QStringLiteral("Сдвигайка"));
    setWindowIcon(GameIcon());
    setFixedSize(TwipsToPixels(ClientTwips), TwipsToPixels(ClientTwips));
    // The window's own font, inherited by the controls, is the counter's.
    setFont(StandInFont(WindowFont, 1));

    cmdNewGame = new QPushButton(QStringLiteral("Новая игра"), this);
    cmdNewGame->setObjectName(QStringLiteral("cmdNewGame"));
    PlaceControl(cmdNewGame, 120, 120, 1455, 375);
    chkAuto = new QCheckBox(QStringLiteral("Автоматическое решение"), this);
    chkAuto->setObjectName(QStringLiteral("chkAuto"));
    PlaceControl(chkAuto, 1680, 180, 2295, 255);
    cmdBack = new QPushButton(QStringLiteral("Назад"), this);
    cmdBack->setObjectName(QStringLiteral("cmdBack"));
    PlaceControl(cmdBack, 840, 3600, 1455, 375);
    TabStop = new BoardFocus(this);
    setTabOrder(cmdNewGame, chkAuto);
    setTabOrder(chkAuto, cmdBack);
    setTabOrder(cmdBack, TabStop);
    cmdNewGame->setFocus();

    tmrMove = MakeTimer(this, "tmrMove", 30);
    tmrAutoPlay = MakeTimer(this, "tmrAutoPlay", 500);
    Shortest = new ShortestWorker(this);
    // Most answers come sooner: the cursor does not flicker for them.
    SearchWait = new QTimer(this);
    SearchWait->setSingleShot(true);
    SearchWait->setInterval(300);

    connect(cmdNewGame, &QPushButton::clicked, this, &GameWindow::cmdNewGame_Click);
    connect(cmdBack, &QPushButton::clicked, this, &GameWindow::cmdBack_Click);
    connect(chkAuto, &QCheckBox::toggled, this, &GameWindow::chkAuto_Click);
    connect(tmrMove, &QTimer::timeout, this, &GameWindow::tmrMove_Timer);
    connect(tmrAutoPlay, &QTimer::timeout, this, &GameWindow::tmrAutoPlay_Timer);
    connect(Shortest, &ShortestWorker::found, this, &GameWindow::ShortestFound);
    connect(Shortest, &ShortestWorker::failed, this, &GameWindow::ShortestFailed);
    connect(SearchWait, &QTimer::timeout, this, [this] { ShowBusyCursor(true); });
    for (QWidget* control : findChildren<QAbstractButton*>()) control->installEventFilter(this);
    TabStop->installEventFilter(this);

    Form_Load();
}

void GameWindow::Form_Load() {
    cmdNewGame_Click();
}

void GameWindow::cmdNewGame_Click() {
    Show(Rules.NewGame());
}

void GameWindow::cmdBack_Click() {
    Show(Rules.Back());
}

void GameWindow::Form_MouseUp(float X, float Y) {
    if (BoardLocked()) return;
    // Only inside the inner frame; a release on its line does nothing.
    if (!(X > CellsLow && X < CellsHigh && Y > CellsLow && Y < CellsHigh)) return;
    SlideCell(MakePos(static_cast<int16_t>(std::floor((X - CellsLow) / CellTwips)),
                      static_cast<int16_t>(std::floor((Y - CellsLow) / CellTwips))));
}

bool GameWindow::SlideCell(CellPos cell) {
    const Shown shown = Rules.SlideCell(cell);
    Show(shown);
    return shown.Draw;
}

void GameWindow::Redo() {
    Show(Rules.Redo());
}

void GameWindow::PasteFromClipboard() {
    Pasted pasted;
    // Memory that runs out while the clipboard is read refuses the paste; the game goes on.
    try {
        const ClipboardText text = ReadClipboardText(PasteLimit);
        pasted = text.Error.empty() ? Rules.Paste(text.Bytes) : Rules.PasteUnread(text.Error);
    } catch (const std::bad_alloc&) {
        pasted = Rules.PasteUnread("not enough memory to read the clipboard");
    }
    if (!pasted.Message.empty())
        std::fprintf(stderr, "slide15: pasted text: %s\n", pasted.Message.c_str());
    Show(pasted.Shows);
}

void GameWindow::CopyToClipboard() {
    QApplication::clipboard()->setText(QString::fromStdString(PositionText(ShownBoard())));
}

void GameWindow::Form_KeyDown(KeyAction action) {
    switch (action) {
    case KeyAction::PressFocused:
        if (auto* button = qobject_cast<QAbstractButton*>(focusWidget())) button->click();
        return;
    // The clipboard is the window's; what a paste does is the game's.
    case KeyAction::Paste:
        return PasteFromClipboard();
    case KeyAction::Copy:
        return CopyToClipboard();
    default:
        return Show(Rules.Key(action));
    }
}

void GameWindow::tmrMove_Timer() {
    if (const int frame = Rules.SlideTick()) DrawSlideFrames(Surf, CurrentSlide(), frame, frame);
    if (!Sliding()) tmrMove->stop();
    RepaintChanges();
}

void GameWindow::chkAuto_Click() {
    Show(Rules.CheckAuto(chkAuto->isChecked()));
}

void GameWindow::tmrAutoPlay_Timer() {
    Show(Rules.AutoPlayTick());
}

void GameWindow::ShortestFound(int request, const QString& letters) {
    Show(Rules.ShortestFound(request, letters.toStdString()));
}

void GameWindow::ShortestFailed(int request, const QString& error) {
    const Shown shown = Rules.ShortestFailed(request);
    if (shown.Told.What != Happened::Nothing)
        std::fprintf(stderr, "slide15: no shortest solution: %s\n", qPrintable(error));
    Show(shown);
}

void GameWindow::ShowBusyCursor(bool busy) {
    if (busy == BusyCursorShown) return;
    BusyCursorShown = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

void GameWindow::Show(const Shown& shown) {
    if (shown.StopAutoPlay) tmrAutoPlay->stop();
    if (shown.UncheckBox) SetAutoBox(false);
    if (shown.CheckBox) SetAutoBox(true);
    if (shown.Draw) {
        Counter = shown.WithLast ? CounterFor(shown.CounterTurn, shown.CounterLast)
                                 : CounterFor(shown.CounterTurn);
        DrawPicture();
        // A slide just started runs from its first frame; a board at rest stops the timer.
        if (Sliding())
            tmrMove->start();
        else
            tmrMove->stop();
    }
    if (shown.StartAutoPlay) tmrAutoPlay->start();
    if (shown.AskShortest != 0) {
        Shortest->Search(shown.AskShortest, Boards().BoardAt(Boards().Turn()));
        SearchWait->start();
    }
    // An answer came, or a change of the board has cancelled the request the search is for.
    if (!Rules.SearchPending()) {
        Shortest->Cancel();
        SearchWait->stop();
        ShowBusyCursor(false);
    }
    if (shown.Draw) ShowChanges();
    if (shown.Told.What != Happened::Nothing)
        emit told(QString::fromStdString(Message(shown.Told)));
}

void GameWindow::SetAutoBox(bool checked) {
    // Qt runs the box's toggled signal, and so chkAuto_Click, nested inside setChecked,
    // while the handler that changes the box is still at work. The program's own changes
    // hold the signal back instead: chkAuto_Click runs for the player's changes alone,
    // and the mode that the game sets stays as it is.
    const QSignalBlocker quiet(chkAuto);
    chkAuto->setChecked(checked);
}

QRect GameWindow::CellRect(CellPos cell) {
    const int left = TileOrigin(cell.X), top = TileOrigin(cell.Y);
    return QRect(QPoint(TwipsToPixels(left), TwipsToPixels(top)),
                 QPoint(TwipsToPixels(left + TileTwips), TwipsToPixels(top + TileTwips)));
}

QString GameWindow::BoardSpeech() const {
    return QString::fromStdString(::BoardSpeech(ShownBoard(), Counter.toStdString()));
}

void GameWindow::DrawPicture() {
    const Slide& slide = CurrentSlide();
    DrawTable(Surf, Sliding() ? slide.FromBoard() : slide.ToBoard());
    PrintCounter(Surf, Counter);
    if (Sliding()) DrawSlideFrames(Surf, slide, 1, slide.Step());
}

void GameWindow::RepaintChanges() {
    const QRect changed = Surf.TakeDirty();
    if (!changed.isEmpty()) update(changed);
}

void GameWindow::ShowChanges() {
    RepaintChanges();
    emit shownChanged();
}

void GameWindow::MatchRatio() {
    const qreal ratio = devicePixelRatioF();
    if (ratio == Surf.Ratio()) return;
    Surf = WindowSurface(ratio);
    DrawPicture();
    Surf.TakeDirty();
    update();
}

bool GameWindow::event(QEvent* event) {
    // Qt 6.4 tells a widget that its window moved to another screen by this event alone.
    if (event->type() == QEvent::ScreenChangeInternal) MatchRatio();
    return QWidget::event(event);
}

void GameWindow::paintEvent(QPaintEvent* event) {
    // A ratio that changed without a change of screen shows first here.
    MatchRatio();
    QPainter painter(this);
    const qreal ratio = Surf.Ratio();
    // Each logical pixel is copied from its device pixels of the surface, so nothing is scaled
    // on a display of the surface's own ratio.
    for (const QRect& r : event->region()) {
        const QRectF source(r.left() * ratio, r.top() * ratio, r.width() * ratio,
                            r.height() * ratio);
        painter.drawImage(QRectF(r), Surf.Image(), source);
    }
}

void GameWindow::mousePressEvent(QMouseEvent* event) {
    PressOnClient = true;
    event->accept();
}

void GameWindow::mouseReleaseEvent(QMouseEvent* event) {
    const bool counts = PressOnClient;
    if (event->buttons() == Qt::NoButton) PressOnClient = false;
    event->accept();
    if (!counts) return;
    Form_MouseUp(PixelsToTwips(event->position().x()), PixelsToTwips(event->position().y()));
}

void GameWindow::keyPressEvent(QKeyEvent* event) {
    const KeyAction action = ActionForKey(*event);
    if (action == KeyAction::None) return QWidget::keyPressEvent(event);
    Form_KeyDown(action);
}

bool GameWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == TabStop && event->type() == QEvent::FocusIn) emit told(BoardSpeech());
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const KeyAction action = ActionForKey(*static_cast<QKeyEvent*>(event));
    // Escape goes to the control first: one held down by Space takes it to cancel the press,
    // any other passes it on to keyPressEvent.
    if (action == KeyAction::None || action == KeyAction::StopPlayback) return false;
    Form_KeyDown(action);
    return true;
}
