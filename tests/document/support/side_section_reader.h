#pragma once

#include "foundation/text_file.h"

#include <QString>
#include <QStringList>

#include <functional>

// Feeds the key lines of written plan-file sections to a reader as the plan reader does: the
// section header and the key in upper case, the value as written.
inline void ReadSections(
    const QString &text,
    const std::function<void(const QString &section, const QString &key, const QString &value)> &reader)
{
    TKX_TextFile file;
    file.OpenReadText(text);
    QString line;
    QString section;
    while (file.ReadLine(line)) {
        if (line.startsWith(QLatin1Char('['))) {
            section = line.toUpper();
            continue;
        }
        if (line.isEmpty())
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString key = equals < 0 ? QString() : line.left(equals).toUpper();
        reader(section, key, equals < 0 ? QString() : line.mid(equals + 1));
    }
}

// What a writer puts into a file, as text.
template <typename Writer> QString WrittenText(Writer &&write)
{
    TKX_TextFile file;
    file.OpenWriteMemory();
    write(file);
    file.Close();
    return file.Text();
}
