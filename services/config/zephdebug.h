#pragma once
// Diagnostics of a debug run: messages, tick timings, three counters, a
// dataset dump, a text page and a picture, shown in the debug window. Every
// operation does nothing unless debugging is switched on (CFG.A.Use_Debug,
// from "_debug.ini" in the program's folder).
#include <QElapsedTimer>
#include <QImage>
#include <QStringList>

#include <array>

class TZephConfig;
class TFibDataSet;

// What shows the diagnostics (the debug window implements it).
class TXZephDebugView {
public:
    virtual ~TXZephDebugView() = default;
    // Puts lines on top of the message page, clearing it first when asked.
    virtual void PutMessages(const QStringList &lines, bool clear) = 0;
    // The page's "Czyść zawsze" box.
    virtual bool ClearAlways() const = 0;
    virtual void ShowCounter(int nr, int value) = 0;
    virtual void PutUserText(const QStringList &lines) = 0;
    virtual void PutImage(const QImage &img) = 0;
    // The program's timers as "name: class" lines.
    virtual QStringList TimerList() const = 0;
};

class TXZephDebug {
public:
    explicit TXZephDebug(const TZephConfig &cfg);

    TXZephDebugView *View = nullptr;  // not owned

    void SMessage(const QString &s, bool aClear);
    void SMessageTime(const QString &s, bool aClear);  // "hh:nn:ss>> " + s
    void Ticks_Start();
    // "Tick: " + count + "  " + text + " " + milliseconds since the previous tick ("# ###").
    void Ticks(const QString &aText);
    void IncCount(int nr);    // counters 1..3
    void ResetCount(int nr);  // the counter's "X" button
    int Count(int nr) const;
    // Name, select text, parameters ("P:" name "  V:" value) and field names.
    void LogFIBDataSet(const TFibDataSet &ds, bool aClear);
    void UserSL(const QStringList &st);
    void SBMP(const QImage &bmp);
    void WindowList();

    bool Active() const;

private:
    const TZephConfig &m_cfg;
    std::array<int, 4> m_count{};
    int m_ticks = 0;
    QElapsedTimer m_tick;
};
