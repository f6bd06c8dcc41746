#pragma once

#include <QString>
#include <QStringList>

class TKX_BarDocument;
class TKX_Label;
class TKX_LabelLink;
class TKX_Shape;

// The plan-file sections of the annotations: [Shape<n>], [Label<n>] and [LLabelLink<n>].
// Writers append the section's lines; readers take one key line at a time, with the section
// name and the key in upper case, as the plan reader dispatches them. Keys are recognised by
// their beginning; keys a reader does not know stay with their object as extra lines and are
// written back after the known keys.
class TKX_AnnotationSections
{
public:
    explicit TKX_AnnotationSections(TKX_BarDocument &document) : m_document(document) {}

    // Date format of the text dates of the file being read ("dd.mm.yyyy" until the file
    // names its own).
    QString DateFormat = QStringLiteral("dd.mm.yyyy");

    void WriteShapeSection(int index, QStringList &lines) const;
    void WriteLabelSection(int index, QStringList &lines) const;
    void WriteLabelLinkSection(int index, QStringList &lines) const;
    // All three kinds, the shapes first, each numbered from 0 in list order.
    void WriteSections(QStringList &lines) const;

    // A section number beyond the list appends an object with placeholder values that the
    // keys then overwrite.
    void ReadShapeKey(const QString &section, const QString &key, const QString &value);
    void ReadLabelKey(const QString &section, const QString &key, const QString &value);
    void ReadLabelLinkKey(const QString &section, const QString &key, const QString &value);
    // Hands a key line to the reader of its section; false when the section is none of the
    // three (the caller reads it elsewhere).
    bool ReadKey(const QString &section, const QString &key, const QString &value);
    // After the whole file was read: leader lines without label or bar are dropped.
    void FinishReading();

    // A label caption as one line of the file: line breaks become "|", and a "|" of the text
    // the RTF escape \'7c, so that it comes back as itself.
    static QString EncodeCaption(const QString &caption);
    static QString DecodeCaption(const QString &value);
    // The number in a section name ("[Shape12]" → 12); -1 when there is none.
    static int SectionNumber(const QString &section);

private:
    TKX_Shape *ShapeOfSection(const QString &section);
    TKX_Label *LabelOfSection(const QString &section);
    TKX_LabelLink *LinkOfSection(const QString &section);
    bool ReadDate(const QString &key, const QString &name, const QString &value, double &date) const;

    TKX_BarDocument &m_document;
    // The object the section being read stands for, so that every key of one section reaches
    // the same object (also when its number lay beyond the list).
    QString m_section;
    void *m_object = nullptr;
};
