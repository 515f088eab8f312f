#pragma once
// Helpers of the forms tests: act on the next modal dialog, find controls.
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>

namespace formstest {

// Runs fn on the next modal dialog as soon as it is shown (the caller then
// starts the dialog with exec()).
inline void WhenModal(std::function<void(QDialog *)> fn)
{
    auto *t = new QTimer;
    t->setInterval(5);
    QObject::connect(t, &QTimer::timeout, [t, fn] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            t->stop();
            t->deleteLater();
            fn(d);
        }
    });
    t->start();
}

template <typename T = QWidget>
T *Find(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QString::fromUtf8(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

inline void Click(QWidget *w, const char *name)
{
    if (auto *b = Find<QPushButton>(w, name))
        b->click();
}

}  // namespace formstest
