#pragma once
// A window on a 1024 × 768 shop-floor PC: the screen less a task bar and a
// window frame. Data (a long name) must never make a window wider than that.
#include <QSize>
#include <QString>

class QWidget;

namespace screenfit {

inline constexpr QSize kRoom(1024 - 8, 740 - 30);

// A name of `n` characters, Polish letters and wide ones among them.
QString LongName(int n = 200);

// `w` shown at the room's size: its least size fits the room, and every
// button of it lies whole inside the window. Failures are gtest failures.
void ExpectFits(QWidget *w);

}  // namespace screenfit
