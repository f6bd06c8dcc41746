#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The in-memory image of one of the program's INI-style files. Every file of the program goes
// through this one class:
// - sections and keys compare without regard to case;
// - a value is the text after the first "=" (kept as it stands), the key the text before it,
//   trimmed;
// - the order of sections and lines is kept, and so is every line the program does not know
//   (comments, lines without "=", unknown keys), so that a file read and written again is the
//   same where nothing changed;
// - numbered keys ("Spalte1", "Spalte2", ...) are read up to the first missing number;
// - files are Windows-1252 with CR LF, read with LF or CR LF, and saved atomically.
class TKX_IniFile
{
public:
    TKX_IniFile();
    // Reads the file when it exists; a missing file gives an empty image with that name.
    explicit TKX_IniFile(const QString &fileName);
    ~TKX_IniFile();
    TKX_IniFile(const TKX_IniFile &other);
    TKX_IniFile &operator=(const TKX_IniFile &other);
    TKX_IniFile(TKX_IniFile &&) noexcept;
    TKX_IniFile &operator=(TKX_IniFile &&) noexcept;

    // Replaces the image with the file's contents. False (and an empty image) when the file
    // cannot be read.
    bool Load(const QString &fileName);
    void LoadFromText(const QString &text);
    void LoadFromLines(const QStringList &lines);

    // The image as lines and as CR LF text.
    QStringList ToLines() const;
    QString ToText() const;

    // Saves to the file name it was loaded from or given; atomic, a failure keeps the old file.
    bool Save(QString *error = nullptr) const;
    bool SaveAs(const QString &fileName, QString *error = nullptr);

    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &fileName) { m_fileName = fileName; }

    void Clear();

    // Reading. A missing key reads as the default.
    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;
    QString ReadString(const QString &section, const QString &key, const QString &def = QString()) const;
    // Whole numbers; text that is no number reads as the default.
    int ReadInteger(const QString &section, const QString &key, int def = 0) const;
    // A stored count of numbered keys, at most the number of lines the section has (so that a
    // damaged count cannot drive a reader beyond the keys there are); 0 when missing, no number
    // or negative.
    int ReadCount(const QString &section, const QString &key) const;
    // Booleans as the plan-related files store them: "0" is false, any other text true.
    bool ReadBool(const QString &section, const QString &key, bool def = false) const;

    // Section names in file order.
    QStringList ReadSections() const;
    // Keys of a section in file order (lines without "=" left out).
    QStringList ReadSection(const QString &section) const;
    // "key=value" lines of a section in file order (lines without "=" left out).
    QStringList ReadSectionValues(const QString &section) const;
    // Every line of a section as it stands (also those without "="), blank lines left out.
    QStringList ReadSectionLines(const QString &section) const;
    // Values of prefix+first, prefix+(first+1), ... up to the first missing number.
    QStringList ReadNumbered(const QString &section, const QString &prefix, int first = 1) const;

    // Writing. A new key goes to the end of its section, a new section to the end of the file.
    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
    // Stored as "1" and "0".
    void WriteBool(const QString &section, const QString &key, bool value);
    // Replaces the numbered keys prefix+first... with the values, numbered without gaps; older
    // numbered keys beyond the new count are removed.
    void WriteNumbered(const QString &section, const QString &prefix, const QStringList &values,
                       int first = 1);
    // Replaces a section's lines as they stand (creating it at the end when missing).
    void WriteSectionLines(const QString &section, const QStringList &lines);
    void EraseSection(const QString &section);
    void DeleteKey(const QString &section, const QString &key);

private:
    struct Line {
        QString key;   // empty for a line without "="
        QString value; // text after the first "="; for a line without "=", the line itself
    };
    struct Section {
        QString name; // as written in the file; empty for lines before the first section
        bool headerless = false; // the lines before the first section header
        std::vector<Line> lines;
        QHash<QString, int> index; // lower-case key -> first line with it
        void Reindex();
        int Find(const QString &key) const;
    };

    Section *FindSection(const QString &name);
    const Section *FindSection(const QString &name) const;
    Section &SectionFor(const QString &name);
    void ReindexSections();

    QString m_fileName;
    std::vector<std::unique_ptr<Section>> m_sections;
    QHash<QString, int> m_sectionIndex; // lower-case name -> position
};
