#pragma once

#include "document/planfile/plan_file_reader.h"
#include "document/planfile/plan_file_writer.h"
#include "plan_file_fixture.h"

#include "common/test_support.h"
#include "document/bars/calendar_field.h"
#include "document/bars/calendar_field_list.h"
#include "document/plan/bar_document.h"
#include "document/plan/loading_error.h"
#include "foundation/text_codec.h"

#include <memory>
#include <utility>
#include <vector>

// What the tests of plans read and written again share: the plan as bytes and text, its loading
// errors, a line of its text changed, and a plan read into a new document and written again.
namespace planroundtrip
{

inline QString Text(const QByteArray &bytes)
{
    return DecodeWindows1252(bytes);
}

inline QByteArray Bytes(const QString &text)
{
    return EncodeWindows1252(text);
}

inline std::vector<std::pair<int, QString>> Errors(const TKX_BarDocument &document)
{
    std::vector<std::pair<int, QString>> errors;
    for (int i = 0; i < document.LoadingErrors().Count(); ++i)
        errors.emplace_back(document.LoadingErrors().GetItem(i)->Code,
                            document.LoadingErrors().GetItem(i)->Text);
    return errors;
}

// The text with the first line that begins with the key replaced by the key and the value.
inline QString WithLine(QString text, const QString &key, const QString &value)
{
    const qsizetype at = text.indexOf(QStringLiteral("\r\n") + key);
    EXPECT_GE(at, 0) << key.toStdString();
    const qsizetype end = text.indexOf(QStringLiteral("\r\n"), at + 2);
    return text.replace(at + 2, end - at - 2, key + value);
}

} // namespace planroundtrip

class PlanRoundTripTest : public PlanFileTest
{
protected:
    QByteArray Written(TKX_BarDocument &document) const
    {
        return TKX_PlanFileWriter(document).WritePlanBytes(QString::fromLatin1(kPlanType), false);
    }

    // The plan read from the bytes into a new document, then written again.
    QByteArray ReadAndWrite(const QByteArray &bytes, std::unique_ptr<TKX_BarDocument> *kept = nullptr) const
    {
        auto loaded = planfiletest::NewDocument();
        TKX_PlanFileReader(*loaded).ReadPlanBytes(bytes);
        const QByteArray again = Written(*loaded);
        if (kept)
            *kept = std::move(loaded);
        return again;
    }
};

// Plans loaded from files the way the user opens them.
class PlanOpeningTest : public PlanRoundTripTest
{
protected:
    std::unique_ptr<TKX_BarDocument> LoadingDocument() const
    {
        auto document = planfiletest::NewDocument();
        document->ComputerName = QStringLiteral("BAU-PC1");
        document->SetUndoFolder(m_dir.filePath(QStringLiteral("temp")));
        return document;
    }

    QString Path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
};
