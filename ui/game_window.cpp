#include "ui/game_window.h"

#include "core/history.h"
#include "core/shuffle.h"
#include "ui/accessible.h"
#include "ui/icon.h"
#include "ui/render.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <algorithm>
#include <cmath>

namespace {

// Places a control by its twips rectangle.
void PlaceControl(QWidget* control, int left, int top, int width, int height) {
    control->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                         TwipsToPixels(height));
}

} // namespace

QString CounterFor(int turn) {
    return QStringLiteral("Ход ") + QString::number(turn);
}

QString CounterFor(int shown, int last) {
    return CounterFor(shown) + QLatin1Char('/') + QString::number(last);
}

GameWindow::GameWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      Surf(devicePixelRatioF(), QApplication::palette().color(QPalette::Button),
           QApplication::palette().color(QPalette::ButtonText)) {
    setWindowTitle(QStringLiteral("Сдвигайка"));
    setWindowIcon(GameIcon());
    setFixedSize(TwipsToPixels(ClientTwips), TwipsToPixels(ClientTwips));
    // The window's own font, inherited by the controls, is the counter's.
    setFont(StandInFont(QStringLiteral("MS Sans Serif"), PointsToPixels(8, 1)));

    cmdNewGame = new QPushButton(QStringLiteral("Новая игра"), this);
    PlaceControl(cmdNewGame, 120, 120, 1455, 375);
    chkAuto = new QCheckBox(QStringLiteral("Автоматическое решение"), this);
    PlaceControl(chkAuto, 1680, 180, 2295, 255);
    cmdBack = new QPushButton(QStringLiteral("Назад"), this);
    PlaceControl(cmdBack, 840, 3600, 1455, 375);
    setTabOrder(cmdNewGame, chkAuto);
    setTabOrder(chkAuto, cmdBack);
    cmdNewGame->setFocus();
    for (QWidget* control : {static_cast<QWidget*>(cmdNewGame), static_cast<QWidget*>(chkAuto),
                             static_cast<QWidget*>(cmdBack)})
        control->installEventFilter(this);
    MakeAccessible(*this);

    tmrMove.setInterval(30);
    tmrMove.setTimerType(Qt::PreciseTimer);
    tmrAutoPlay.setInterval(500);
    tmrAutoPlay.setTimerType(Qt::PreciseTimer);

    connect(cmdNewGame, &QPushButton::clicked, this, &GameWindow::cmdNewGame_Click);
    connect(cmdBack, &QPushButton::clicked, this, &GameWindow::cmdBack_Click);
    // toggled also runs, nested, when the program sets the box itself.
    connect(chkAuto, &QCheckBox::toggled, this, &GameWindow::chkAuto_Click);
    connect(&tmrMove, &QTimer::timeout, this, &GameWindow::tmrMove_Timer);
    connect(&tmrAutoPlay, &QTimer::timeout, this, &GameWindow::tmrAutoPlay_Timer);

    Form_Load();
}

void GameWindow::Form_Load() {
    cmdNewGame_Click();
}

void GameWindow::cmdNewGame_Click() {
    if (chkAuto->isChecked()) return;
    // A slide of the previous game must not paint over the new board.
    tmrMove.stop();
    Turn = 0;
    RedoLimit = 0;
    BoardLocked = false;
    ShuffleTable(true);
    DrawTable(Surf, 0);
    PrintCounter(CounterFor(0));
    ShowChanges();
}

void GameWindow::cmdBack_Click() {
    if (Turn <= 0 || chkAuto->isChecked()) return;
    RedoLimit = std::max(RedoLimit, Turn);
    --Turn;
    BoardLocked = false;
    DrawTable(Surf, static_cast<int16_t>(Turn + 1));
    PrintCounter(CounterFor(Turn));
    StartSlide(static_cast<int16_t>(Turn + 1), Turn);
    ShowChanges();
}

void GameWindow::Form_MouseUp(int16_t Button, int16_t Shift, float X, float Y) {
    // Every mouse button and shift state slides tiles alike.
    (void)Button;
    (void)Shift;
    // Only inside the inner frame; a release on its line does nothing.
    if (!(X > 840 && X < 3240 && Y > 840 && Y < 3240)) return;
    SlideTile(MakePos(static_cast<int16_t>(std::floor((X - 840) / 600)),
                      static_cast<int16_t>(std::floor((Y - 840) / 600))));
}

bool GameWindow::SlideTile(CellPos cell) {
    if (BoardLocked) return false;
    // Only a tile straight next to the blank moves: MakeTurn refuses the blank itself, any
    // other tile, a cell off the board, and every move once the history is full.
    if (!MakeTurn(cell)) return false;
    // A new move leaves nothing to step forward to.
    RedoLimit = Turn;

    DrawTable(Surf, static_cast<int16_t>(Turn - 1));
    if (IsSolved(Turn)) {
        ShownTurn = Turn;
        PrintCounter(CounterFor(ShownTurn, Turn));
        BoardLocked = true;
    } else {
        PrintCounter(CounterFor(Turn));
    }
    StartSlide(static_cast<int16_t>(Turn - 1), Turn);
    ShowChanges();
    return true;
}

void GameWindow::Redo() {
    if (Turn >= RedoLimit) return;
    const int16_t limit = RedoLimit;
    // The tile to move stands where the next board has its blank.
    if (SlideTile(FindBlank(Turn + 1))) RedoLimit = limit;
}

void GameWindow::Form_KeyDown(KeyAction action) {
    switch (action) {
    case KeyAction::SlideLeft:
    case KeyAction::SlideRight:
    case KeyAction::SlideUp:
    case KeyAction::SlideDown:
        SlideTile(TileForArrow(FindBlank(Turn), action));
        break;
    case KeyAction::NewGame:
        cmdNewGame_Click();
        break;
    case KeyAction::Back:
        cmdBack_Click();
        break;
    case KeyAction::Redo:
        Redo();
        break;
    case KeyAction::StopPlayback:
        if (tmrAutoPlay.isActive()) chkAuto->setChecked(false);
        break;
    case KeyAction::PressFocused:
        if (auto* button = qobject_cast<QAbstractButton*>(focusWidget())) button->click();
        break;
    case KeyAction::None:
        break;
    }
}

void GameWindow::PrintCounter(const QString& text) {
    Surf.Print(text);
    CounterText = text;
}

void GameWindow::StartSlide(int16_t from, int16_t to) {
    SlideTurns[1] = from;
    SlideTurns[2] = to;
    SlideStep = 0;
    tmrMove.start();
}

void GameWindow::FinishSlide() {
    while (tmrMove.isActive()) tmrMove_Timer();
}

void GameWindow::ShowChanges() {
    const QRect changed = Surf.TakeDirty();
    if (!changed.isEmpty()) update(changed);
    AnnounceChanges(*this);
}

void GameWindow::paintEvent(QPaintEvent* event) {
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
    const float x = PixelsToTwips(event->position().x());
    const float y = PixelsToTwips(event->position().y());
    // The button, and Shift, Ctrl and Alt, each as bits 1, 2 and 4.
    const auto button = static_cast<int16_t>(event->button());
    const auto shift = static_cast<int16_t>((event->modifiers().toInt() >> 25) & 7);
    Form_MouseUp(button, shift, x, y);
}

void GameWindow::keyPressEvent(QKeyEvent* event) {
    const KeyAction action = ActionForKey(*event);
    if (action == KeyAction::None) return QWidget::keyPressEvent(event);
    Form_KeyDown(action);
}

bool GameWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const KeyAction action = ActionForKey(*static_cast<QKeyEvent*>(event));
    if (action == KeyAction::None) return false;
    Form_KeyDown(action);
    return true;
}
