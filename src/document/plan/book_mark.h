#pragma once

#include "document/plan/calendar_layer_types.h"
#include "foundation/types.h"

#include <QString>
#include <QStringList>

class TKX_BarDocument;
class TKX_TextFile;

// What row and date bookmarks share: name, colour, type, paint order and the lines of their
// file section that the reader did not know.
class TKX_BookMark
{
public:
    TKX_BookMark(const QString &name, TColor color) : m_name(name), m_color(color) {}
    virtual ~TKX_BookMark() = default;
    TKX_BookMark(const TKX_BookMark &) = delete;
    TKX_BookMark &operator=(const TKX_BookMark &) = delete;

    // The document of the bookmark's list; null without one.
    virtual TKX_BarDocument *Document() const = 0;

    QString Name() const { return m_name; }
    TColor Color() const { return m_color; }
    // Store a changed value and repaint the chart.
    void SetName(const QString &name);
    void SetColor(TColor color);
    // Carried and stored; nothing reads it.
    int Type = 0;
    void SetType(int type) { Type = type; }
    TKX_PaintOrder OrderOfPaint = gBehind;
    // An unbound bookmark is not registered at its row or day.
    bool Unbound = false;
    QStringList ExtraLines;
    // Adds the line unless it is kept already.
    void AddExtraLine(const QString &line);

    // The name for a bookmark added without one: the prefix, a blank and its index.
    static QString DefaultName(const QString &name, const QString &prefix, int index);

protected:
    // The keys after the bookmark's own ones: Type, Color, OrderOfPaint, Name, then the extra
    // lines. Answers the file's I/O result.
    int WriteCommonKeys(TKX_TextFile &file) const;
    // Applies Type, Color, OrderOfPaint or Name (key in upper case); any other key is kept as
    // an extra line.
    void ReadCommonKey(const QString &key, const QString &value);
    void RepaintChart() const;

private:
    QString m_name;
    TColor m_color;
};
