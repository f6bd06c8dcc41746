// The exchange component's road to scheduling databases: the file is read whole into memory,
// changed there and written whole through a temporary file, so that a failure never leaves a
// database half written; values are handed over as values, never as statement text.

#include "document/plan/bar_document.h"
#include "exchange/ie_bar_document.h"
#include "exchange/msp_export.h"
#include "exchange/msp_import.h"
#include "exchange/msp_schema.h"
#include "foundation/prompt.h"
#include "platform/jet_database.h"

#include <QFileInfo>

#include <exception>

namespace
{

void IeMdbTell(const QString &text)
{
    CurrentPrompt().Ask(pkWarning, text, pbOK, prOK);
}

// A reason goes on a second line below the general warning; without one the warning stands alone,
// with no dangling line break.
QString IeMdbFailure(const QString &reason)
{
    return reason.isEmpty() ? TKX_IEBarDocument::WriteFailureText()
                            : TKX_IEBarDocument::WriteFailureText() + QStringLiteral("\r\n") + reason;
}

} // namespace

// An existing file is first read into db, so its other projects survive the rewrite; a missing one
// starts from the empty db. Without OnMDBOver an existing file gets the preset, which is
// otOverwriteProject for project 1.
int TKX_IEBarDocument::ExportMdb(const QString &fileName)
{
    if (fileName.isEmpty() || DefaultMDB.isEmpty())
        return 0;
    try {
        TKX_JetDatabase db;
        int type = otOverwriteProject;
        int projectId = 1;
        QString projectName;
        if (QFileInfo::exists(fileName)) {
            QString error;
            // A file that cannot be read as a database is never written over.
            if (!TKX_ReadJetDatabase(fileName, db, &error)) {
                IeMdbTell(IeMdbFailure(error));
                return -1;
            }
            QStringList projects = MspProjectList(db);
            if (OnMDBOver)
                OnMDBOver(type, projects, projectId, projectName);
            // A cancel returns 0 just as a success does, and the file has not been touched yet.
            if (projectId == -1)
                return 0;
            // Replacing drops all that was read, so the id the handler left no longer names a
            // project and is reset.
            if (type == otReplaceFile) {
                db = TKX_JetDatabase();
                projectId = 0;
            }
        }
        // For a new or replaced file db is still empty here, so the schema has to be completed
        // before the exporter writes into it.
        MspCompleteSchema(db);
        TKX_MspExport exporter(*BarDocument, db);
        exporter.onProgress = onProgress;
        exporter.Write(TKX_OverType(type), projectId, projectName);
        QString error;
        if (!TKX_WriteJetDatabase(fileName, db, &error)) {
            IeMdbTell(IeMdbFailure(error));
            return -1;
        }
        return 0;
    } catch (const std::exception &e) {
        IeMdbTell(IeMdbFailure(QString::fromLocal8Bit(e.what())));
        return -1;
    }
}

void TKX_IEBarDocument::ImportMdb(const QString &fileName)
{
    // Set first, so that the early returns for a missing or unreadable file report a refusal. The
    // two file names are cleared so that those of an earlier import do not linger.
    m_mdbOutcome = miRefused;
    m_mdbProfileFile.clear();
    m_mdbCalendarFile.clear();
    if (!QFileInfo::exists(fileName))
        return;
    TKX_BarDocument &document = *BarDocument;
    TKX_JetDatabase db;
    QString error;
    if (!TKX_ReadJetDatabase(fileName, db, &error)) {
        IeMdbTell(MspUnsupportedText(QStringLiteral("Unbekanntes Microsoft Project Format")) +
                  (error.isEmpty() ? QString() : QStringLiteral("\r\n") + error));
        return;
    }
    try {
        TKX_MspImport importer(document, db);
        importer.onMDBProjects = onMDBProjects;
        importer.onProgress = onProgress;
        switch (importer.Run()) {
        case TKX_MspImport::Imported: m_mdbOutcome = miImported; break;
        case TKX_MspImport::Cancelled: m_mdbOutcome = miCancelled; break;
        case TKX_MspImport::NoProjects:
            IeMdbTell(MspUnsupportedText(MspFormatText(db)));
            m_mdbOutcome = miRefused;
            break;
        }
        // Taken over after a cancelled or refused run as well; only an exception leaves both names
        // empty.
        m_mdbProfileFile = importer.ProfileFile();
        m_mdbCalendarFile = importer.CalendarFile();
    } catch (const std::exception &) {
        // What was built so far stays.
        IeMdbTell(WriteFailureText());
        m_mdbOutcome = miFailed;
    }
    // Reached after a caught exception too, because the bars built up to then remain in the
    // document and the grid has to match them.
    document.Recalculate(true);
    document.RebuildGrid();
}
