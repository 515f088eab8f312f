#pragma once
// The OEE figures as JSON (the command-line figures): keys are the field
// names, single-precision values are printed in the shortest form that reads
// back to the same float.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class TOEEEngine;

// A small streaming JSON writer (compact, UTF-8 once converted).
class TJsonOut {
public:
    TJsonOut &beginObject(const char *key = nullptr);
    TJsonOut &endObject();
    TJsonOut &beginArray(const char *key = nullptr);
    TJsonOut &endArray();

    TJsonOut &value(const char *key, const QString &v);
    TJsonOut &value(const char *key, const char *v) { return value(key, QString::fromUtf8(v)); }
    TJsonOut &value(const char *key, bool v);
    TJsonOut &value(const char *key, std::int64_t v);
    TJsonOut &value(const char *key, std::int32_t v) { return value(key, std::int64_t(v)); }
    TJsonOut &value(const char *key, std::uint32_t v) { return value(key, std::int64_t(v)); }
    TJsonOut &value(const char *key, std::uint16_t v) { return value(key, std::int64_t(v)); }
    TJsonOut &value(const char *key, std::uint8_t v) { return value(key, std::int64_t(v)); }
    TJsonOut &value(const char *key, long long v) { return value(key, std::int64_t(v)); }
    TJsonOut &value(const char *key, float v);
    TJsonOut &value(const char *key, double v);

    // Array elements.
    template <class T>
    TJsonOut &item(const T &v) { return value(nullptr, v); }

    const QString &text() const { return m_out; }

    static QString Quote(const QString &s);
    // Shortest decimal text that reads back as the same float; null when not finite.
    static QString FloatText(float v);

private:
    void prefix(const char *key);
    QString m_out;
    std::vector<bool> m_first;  // per open container: no element written yet
};

// {"COP":{…},"Dostepnosc":{…},"Wykorzystanie":{…},"Jakosc":{…},"OEE":{…},"UR":{…}}
void OEEEngineToJson(TJsonOut &j, const TOEEEngine &e, const char *key = nullptr);
